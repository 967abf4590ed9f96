#include "qorfunk.h"

#include "platform/stregini.h"

ShortText ReadSetting(TStRegIni& store, const ShortText& name, const ShortText& defaultValue)
{
    const ShortText80 shortName = name;
    const ShortText80 shortDefault = defaultValue;
    ShortText result = shortDefault;
    // With the switch off the store answers failures with the default; the
    // catch covers whatever else may escape, down to a failed allocation.
    TStRegIni::SetErrorSwitch(false);
    try {
        result = ShortText(store.ReadString(shortName.view(), shortDefault.view()));
    } catch (...) {
        result = shortDefault;
    }
    TStRegIni::SetErrorSwitch(true);
    return result;
}

void WriteSetting(TStRegIni& store, const ShortText& name, const ShortText& value)
{
    const ShortText80 shortName = name;
    try {
        store.WriteString(shortName.view(), value.view());
    } catch (...) {
        // A lost setting costs the user a preset next time; nothing to tell.
    }
}
