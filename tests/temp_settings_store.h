#pragma once

// TempSettingsStore: a fixture that gives each test an empty settings store of
// its own, never the user's real settings, with the error switch on as at
// program start. Where the store lives, and so how it can be damaged, differs
// between the systems; each system's part offers the same names:
//   StoreDamage        the ways the store can be unusable, Missing (nothing
//                      stored yet) among them
//   StoreDamages       each of them with its name
//   TempSettingsStore  the fixture; Damage(d) breaks the store that way, so
//                      that the values MD5Klein and MD5Gruppe cannot be read

#include "platform/stregini.h"

#include <vector>

// Turns the process-wide error switch on and puts back what it was when done,
// so that no test hands its switch on to the next.
class ErrorSwitchOn {
public:
    ErrorSwitchOn() { TStRegIni::SetErrorSwitch(true); }
    ~ErrorSwitchOn() { TStRegIni::SetErrorSwitch(saved_); }
    ErrorSwitchOn(const ErrorSwitchOn&) = delete;
    ErrorSwitchOn& operator=(const ErrorSwitchOn&) = delete;

private:
    bool saved_ = TStRegIni::ErrorSwitch();
};

// The store as the program opens it: the current user's, at the program's key.
inline TStRegIni OpenUserStore()
{
    TStRegIni store("C_USERS", true);
    store.SetCurSubKey("Software\\Morvelan");
    return store;
}

enum class StoreDamage;

struct NamedStoreDamage {
    StoreDamage damage;
    const char* name;
};

#ifdef _WIN32
#include "temp_settings_store_windows.h"
#else
#include "temp_settings_store_posix.h"
#endif

// Every way the store can be damaged, for parameterised cases.
inline std::vector<StoreDamage> AllStoreDamages()
{
    std::vector<StoreDamage> all;
    for (const NamedStoreDamage& d : StoreDamages)
        all.push_back(d.damage);
    return all;
}

// The damage's name, for test names and messages.
inline const char* DamageName(StoreDamage damage)
{
    for (const NamedStoreDamage& d : StoreDamages)
        if (d.damage == damage)
            return d.name;
    return "?";
}
