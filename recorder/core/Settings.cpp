#include "recorder/core/Settings.h"

#include "recorder/core/RecorderSettings.h"
#include "recorder/core/RuleName.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace recorder {

namespace {
QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Section names (functions: no Qt object lives at namespace scope).
QString Option() { return QStringLiteral("option"); }
QString Wma() { return QStringLiteral("wma"); }
QString New() { return QStringLiteral("new"); }
QString RecordNum() { return QStringLiteral("recordnum"); }
QString RecordList() { return QStringLiteral("recordlist"); }

int inRange(int value, qsizetype count, int def)
{
    return value >= 0 && value < count ? value : def;
}
} // namespace

QString SettingsFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/mureld/mureld.ini");
}

gui::IniFile SettingsFile()
{
    return gui::IniFile(SettingsFileName());
}

QString DefaultOutputFolder()
{
    return QDir::homePath() + QStringLiteral("/output/");
}

TOptionSettings TOptionSettings::Read(const gui::IniFile& ini)
{
    const TOptionSettings d;
    TOptionSettings s;
    // An index outside its list reads as the first-run value, so dialog, face and recording agree.
    auto index = [&](const char* name, int def, const QStringList& list) {
        return inRange(ini.ReadInteger(Option(), key(name), def), list.size(), def);
    };
    auto boolean = [&](const char* name, bool def) { return ini.ReadBool(Option(), key(name), def); };
    auto text = [&](const char* name, const QString& def) { return ini.ReadString(Option(), key(name), def); };
    // The seconds boxes hold digits or nothing (no rule).
    auto seconds = [](const QString& value, const QString& def) {
        return value.isEmpty() || SecondsValue(value) >= 0 ? value : def;
    };
    s.wavhz = index("wavhz", d.wavhz, lists::wavRates());
    s.wavchannel = index("wavchannel", d.wavchannel, lists::wavModes());
    s.wavbit = index("wavbit", d.wavbit, lists::wavBits());
    s.mp3rate = index("mp3rate", d.mp3rate, lists::mp3Rates());
    s.mp3bit = index("mp3bit", d.mp3bit, lists::mp3Bits());
    s.mp3mode = index("mp3mode", d.mp3mode, lists::mp3Modes());
    s.mp3preset = index("mp3preset", d.mp3preset, lists::presetNames());
    s.encodemode = index("encodemode", d.encodemode, lists::encodeModes());
    s.mp3vbrquality = index("mp3vbrquality", d.mp3vbrquality, lists::mp3VbrQualities());
    s.mp3quality = index("mp3quality", d.mp3quality, lists::mp3Qualities());
    s.oggrate = index("oggrate", d.oggrate, lists::oggRates());
    s.oggchannel = index("oggchannel", d.oggchannel, lists::oggModes());
    s.oggbit = index("oggbit", d.oggbit, lists::oggBits());
    s.prefix = boolean("prefix", d.prefix);
    s.time = index("time", d.time, lists::timePatterns());
    s.timeon = boolean("timeon", d.timeon);
    s.number = boolean("number", d.number);
    s.prefixstring = text("prefixstring", d.prefixstring);
    if (!PrefixAllowed(s.prefixstring))
        s.prefixstring = d.prefixstring;
    s.output = text("output", d.output);
    s.outputfolder = boolean("outputfolder", d.outputfolder);
    s.stop = boolean("stop", d.stop);
    s.newfile = boolean("new", d.newfile);
    s.stopvalue = seconds(text("stopvalue", d.stopvalue), d.stopvalue);
    s.slientstop = boolean("slientstop", d.slientstop);
    s.slientvalue = seconds(text("slientvalue", d.slientvalue), d.slientvalue);
    s.slientnew = boolean("slientnew", d.slientnew);
    return s;
}

void TOptionSettings::Write(gui::IniFile& ini) const
{
    auto integer = [&](const char* name, int v) { ini.WriteInteger(Option(), key(name), v); };
    auto boolean = [&](const char* name, bool v) { ini.WriteBool(Option(), key(name), v); };
    auto text = [&](const char* name, const QString& v) { ini.WriteString(Option(), key(name), v); };
    integer("wavhz", wavhz);
    integer("wavchannel", wavchannel);
    integer("wavbit", wavbit);
    integer("mp3rate", mp3rate);
    integer("mp3bit", mp3bit);
    integer("mp3mode", mp3mode);
    integer("mp3preset", mp3preset);
    integer("encodemode", encodemode);
    integer("mp3vbrquality", mp3vbrquality);
    integer("mp3quality", mp3quality);
    integer("oggrate", oggrate);
    integer("oggchannel", oggchannel);
    integer("oggbit", oggbit);
    boolean("prefix", prefix);
    integer("time", time);
    boolean("timeon", timeon);
    boolean("number", number);
    text("prefixstring", prefixstring);
    text("output", output);
    boolean("outputfolder", outputfolder);
    boolean("stop", stop);
    boolean("new", newfile);
    text("stopvalue", stopvalue);
    boolean("slientstop", slientstop);
    text("slientvalue", slientvalue);
    boolean("slientnew", slientnew);
}

TWmaSettings TWmaSettings::Read(const gui::IniFile& ini)
{
    const TWmaSettings d;
    TWmaSettings s;
    s.rate = inRange(ini.ReadInteger(Wma(), key("rate"), d.rate), lists::wmaRates().size(), d.rate);
    s.channel = inRange(ini.ReadInteger(Wma(), key("channel"), d.channel), lists::wmaChannels().size(), d.channel);
    s.bit = ini.ReadInteger(Wma(), key("bit"), d.bit);
    if (s.bit <= 0)
        s.bit = d.bit;
    s.quality = inRange(ini.ReadInteger(Wma(), key("quality"), d.quality), 101, d.quality);
    s.vbr = ini.ReadBool(Wma(), key("vbr"), d.vbr);
    return s;
}

void TWmaSettings::Write(gui::IniFile& ini) const
{
    ini.WriteInteger(Wma(), key("rate"), rate);
    ini.WriteInteger(Wma(), key("channel"), channel);
    ini.WriteInteger(Wma(), key("bit"), bit);
    ini.WriteInteger(Wma(), key("quality"), quality);
    ini.WriteBool(Wma(), key("vbr"), vbr);
}

TNewSettings TNewSettings::Read(const gui::IniFile& ini)
{
    const TNewSettings d;
    TNewSettings s;
    s.format = inRange(ini.ReadInteger(New(), key("format"), d.format), lists::formatNames().size(), d.format);
    s.name = ini.ReadString(New(), key("name"), d.name);
    // A file name without a folder; its extension is that of the format it is written in.
    if (s.name.isEmpty() || s.name.contains(u'/') || s.name == QLatin1String(".") || s.name == QLatin1String(".."))
        s.name = d.name;
    s.name = NameForFormat(s.name, s.format);
    s.over = ini.ReadBool(New(), key("over"), d.over);
    s.namerule = ini.ReadBool(New(), key("namerule"), d.namerule);
    return s;
}

void TNewSettings::Write(gui::IniFile& ini) const
{
    ini.WriteInteger(New(), key("format"), format);
    ini.WriteString(New(), key("name"), name);
    ini.WriteBool(New(), key("over"), over);
    ini.WriteBool(New(), key("namerule"), namerule);
}

void WriteWizardSettings(gui::IniFile& ini, const TNewChanges& changes, std::optional<int> recordVolume)
{
    if (changes.format)
        ini.WriteInteger(New(), key("format"), *changes.format);
    if (changes.name)
        ini.WriteString(New(), key("name"), *changes.name);
    if (changes.over)
        ini.WriteBool(New(), key("over"), *changes.over);
    if (changes.namerule)
        ini.WriteBool(New(), key("namerule"), *changes.namerule);
    if (recordVolume)
        WriteRecordVolume(ini, *recordVolume);
}

int ReadRecordVolume(const gui::IniFile& ini, int none)
{
    return inRange(ini.ReadInteger(New(), key("recordvoluem"), none), 101, none);
}

void WriteRecordVolume(gui::IniFile& ini, int volume)
{
    ini.WriteInteger(New(), key("recordvoluem"), volume);
}

QString HotKeySection(THotKeyAction action)
{
    switch (action) {
    case haStart:
        return QStringLiteral("keystart");
    case haPause:
        return QStringLiteral("keypause");
    case haStop:
        break;
    }
    return QStringLiteral("keystop");
}

namespace {
THotKeySettings readHotKey(const gui::IniFile& ini, THotKeyAction action, const THotKeySettings& d)
{
    const QString section = HotKeySection(action);
    THotKeySettings keys;
    keys.keyctrl = ini.ReadBool(section, key("keyctrl"), d.keyctrl);
    keys.keyshift = ini.ReadBool(section, key("keyshift"), d.keyshift);
    keys.keyalt = ini.ReadBool(section, key("keyalt"), d.keyalt);
    // A key outside the table is the action's first-run key (F1, F2 or F3).
    keys.hotkey = inRange(ini.ReadInteger(section, key("hotkey"), d.hotkey), kHotKeyCount,
                          HotKeyF1 + static_cast<int>(action));
    return keys;
}
} // namespace

THotKeySettings ReadHotKeyForRegistering(const gui::IniFile& ini, THotKeyAction action)
{
    if (!ini.ValueExists(HotKeySection(action), key("keyctrl")))
        return THotKeySettings{false, false, true, HotKeyF1 + static_cast<int>(action)};
    return readHotKey(ini, action, THotKeySettings{});
}

THotKeySettings ReadHotKeyForOptions(const gui::IniFile& ini, THotKeyAction action)
{
    return readHotKey(ini, action, THotKeySettings{false, false, true, HotKeyF1});
}

void WriteHotKey(gui::IniFile& ini, THotKeyAction action, const THotKeySettings& keys)
{
    const QString section = HotKeySection(action);
    ini.WriteBool(section, key("keyctrl"), keys.keyctrl);
    ini.WriteBool(section, key("keyshift"), keys.keyshift);
    ini.WriteBool(section, key("keyalt"), keys.keyalt);
    ini.WriteInteger(section, key("hotkey"), keys.hotkey);
}

int ReadHistoryCount(const gui::IniFile& ini)
{
    // Never more than the list holds, whatever the count says: entries 1 to n, each of them
    // there, since a reader walks every one and the next recording goes to n + 1.
    const int number = ini.ReadInteger(RecordNum(), key("number"), 0);
    const QStringList names = ini.ReadSection(RecordList());
    const QSet<QString> held(names.cbegin(), names.cend());
    int n = 0;
    while (n < number && held.contains(QString::number(n + 1)))
        ++n;
    return n;
}

QString ReadHistoryEntry(const gui::IniFile& ini, int index)
{
    return ini.ReadString(RecordList(), QString::number(index), QString());
}

void AddToHistory(gui::IniFile& ini, const QString& path, bool overwritten)
{
    const int count = ReadHistoryCount(ini);
    if (overwritten && count > 0)
        return;
    const int entry = overwritten ? 1 : count + 1;
    ini.WriteString(RecordList(), QString::number(entry), path);
    ini.WriteInteger(RecordNum(), key("number"), entry);
}

void ClearHistory(gui::IniFile& ini)
{
    ini.WriteInteger(RecordNum(), key("number"), 0);
}

} // namespace recorder
