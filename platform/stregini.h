#pragma once

// TStRegIni: the current user's settings store, a tree of keys holding named
// text values. Names and values are UTF-8 inside the program.
//
// On Windows it is the registry under HKEY_CURRENT_USER: every value is a
// string value (REG_SZ) holding the UTF-16 form of the text, so values that
// other programs stored there read as text and values written here are plain
// strings for them. A string value ends at its first zero character, as every
// program takes it; text that is not UTF-8 cannot be written, and a value of
// another type is a failure to read.
//
// On other systems it is one file in the user's configuration folder:
//     $XDG_CONFIG_HOME/Morvelan/md5hashwerte.ini   (XDG_CONFIG_HOME defaults to ~/.config)
// The file keeps the registry's layout: key Software\Morvelan appears as the
// section [Software] with entries "Morvelan\<value name>=<text>". Values are
// byte strings there: text that is valid UTF-8 is kept as readable text; any
// other byte string is kept in an escaped byte form, so every value reads
// back exactly as written. Each write reaches the disk before WriteString
// returns, under a lock file and by replacing the whole file at once, so
// several copies of the program may write at the same time without damaging
// the store.

#include <stdexcept>
#include <string>
#include <string_view>

// Raised by a failing store operation while the error switch is on.
class EStRegIniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStRegIni {
public:
    // Opens the store of the root `rootName` in registry mode. The only root
    // is "C_USERS", the current user's store, and only registry mode exists;
    // anything else throws EStRegIniError whatever the error switch says, as
    // there is no store to fall back to. Opening touches nothing, and freeing
    // has nothing left to write: every write is done once WriteString has
    // returned.
    TStRegIni(std::string_view rootName, bool registryMode);

    // The key that later reads and writes address, with "\" between its
    // parts, e.g. "Software\Morvelan". Empty addresses the root itself.
    void SetCurSubKey(std::string_view subKey);

    // The text stored under `name` in the current subkey; `defaultValue` when
    // the subkey or the value does not exist. A store that cannot be read
    // (damaged file, a folder in its place) is a failure: EStRegIniError while
    // the error switch is on, else `defaultValue`; a damaged file stays a
    // failure until it changes on disk. Value names hold no "\" or "/", which
    // would address a deeper key.
    std::string ReadString(std::string_view name, std::string_view defaultValue) const;

    // Stores `value` under `name` in the current subkey, creating the subkey
    // and the store's folder when needed. A store that cannot be read or
    // written is a failure: EStRegIniError while the error switch is on, else
    // the value is lost. A damaged file is left as it is, never overwritten.
    void WriteString(std::string_view name, std::string_view value);

    // The process-wide error switch, on at program start: while it is on, a
    // failing operation throws EStRegIniError; while it is off, it gives its
    // fallback. Used from one thread.
    static void SetErrorSwitch(bool on);
    static bool ErrorSwitch();

private:
    std::string QualifiedName(std::string_view name) const;

    std::string location_; // the store's file (the registry root on Windows), UTF-8
    std::string subKey_;   // parts separated as the system's store addresses them
};
