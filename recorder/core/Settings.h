#pragma once
// The recorder's settings file: every section and key with its default, and the readers
// and writers the windows and dialogs call. Each function opens the file, reads or writes
// exactly its keys and closes it again; nothing is cached.
#include "platform/gui/core/IniFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace recorder {

// $XDG_CONFIG_HOME/mureld/mureld.ini
QString SettingsFileName();
// The settings file at its usual place.
gui::IniFile SettingsFile();
// The home folder + "/output/", the output folder before the user picks one.
QString DefaultOutputFolder();

// [option]: indexes into the options dialog's lists, switches and texts.
struct TOptionSettings {
    int wavhz = 5;
    int wavchannel = 0;
    int wavbit = 1;
    int mp3rate = 7;
    int mp3bit = 11;
    int mp3mode = 2;
    int mp3preset = 0;
    int encodemode = 0;
    int mp3vbrquality = 5;
    int mp3quality = 1;
    int oggrate = 1;
    int oggchannel = 1;
    int oggbit = 3;
    bool prefix = true;
    int time = 0;        // the name pattern
    bool timeon = false; // the Date/Time switch
    bool number = true;
    QString prefixstring = QStringLiteral("rectest");
    QString output = DefaultOutputFolder();
    bool outputfolder = true;
    bool stop = false;
    bool newfile = false; // key "new"
    QString stopvalue = QStringLiteral("60");
    bool slientstop = false;
    QString slientvalue = QStringLiteral("10");
    bool slientnew = false;

    friend bool operator==(const TOptionSettings&, const TOptionSettings&) = default;

    static TOptionSettings Read(const gui::IniFile& ini);
    void Write(gui::IniFile& ini) const;
};

// [wma]
struct TWmaSettings {
    int rate = 1;
    int channel = 1;
    int bit = 128000;
    int quality = 0;
    bool vbr = false;

    friend bool operator==(const TWmaSettings&, const TWmaSettings&) = default;

    static TWmaSettings Read(const gui::IniFile& ini);
    void Write(gui::IniFile& ini) const;
};

// [new] as the new-recording dialog loads and saves it.
struct TNewSettings {
    int format = 1;
    QString name = QStringLiteral("rectest.mp3");
    bool over = false;
    bool namerule = false;

    friend bool operator==(const TNewSettings&, const TNewSettings&) = default;

    static TNewSettings Read(const gui::IniFile& ini);
    void Write(gui::IniFile& ini) const;
};

// The wizard's Finish: the keys of [new] the user changed there, the record volume among them.
struct TNewChanges {
    std::optional<int> format;
    std::optional<QString> name;
    std::optional<bool> over;
    std::optional<bool> namerule;
};
void WriteWizardSettings(gui::IniFile& ini, const TNewChanges& changes, std::optional<int> recordVolume);

// [new] recordvoluem, 0..100; none: what a missing or out-of-range value gives (the
// source's own volume where known).
int ReadRecordVolume(const gui::IniFile& ini, int none = 50);
void WriteRecordVolume(gui::IniFile& ini, int volume);

// The record, pause and stop hot keys: [keystart], [keypause], [keystop].
enum THotKeyAction : std::uint8_t { haStart, haPause, haStop };
constexpr int HotKeyF1 = 36; // key-table index of F1; F2 and F3 follow
constexpr int kHotKeyCount = 48; // "0".."9", "A".."Z", F1..F12

struct THotKeySettings {
    bool keyctrl = false;
    bool keyshift = false;
    bool keyalt = false;
    int hotkey = 0; // key-table index

    friend bool operator==(const THotKeySettings&, const THotKeySettings&) = default;
};

QString HotKeySection(THotKeyAction action);
// What registering reads: defaults off and index 0, but a section without a keyctrl value
// gives Alt with F1, F2 or F3.
THotKeySettings ReadHotKeyForRegistering(const gui::IniFile& ini, THotKeyAction action);
// What the options dialog reads: defaults Alt and index 36 for every action.
THotKeySettings ReadHotKeyForOptions(const gui::IniFile& ini, THotKeyAction action);
void WriteHotKey(gui::IniFile& ini, THotKeyAction action, const THotKeySettings& keys);

// The history: [recordnum] number and [recordlist] "1" .. number, oldest first. The count is
// at most the number of keys the list has.
int ReadHistoryCount(const gui::IniFile& ini);
// Entry index (1-based); empty when missing.
QString ReadHistoryEntry(const gui::IniFile& ini, int index);
// After a recording started: a new entry unless the file was overwritten, and then only
// when the history is empty.
void AddToHistory(gui::IniFile& ini, const QString& path, bool overwritten);
// Counts the history down to nothing; the entries stay and are overwritten as new ones come.
void ClearHistory(gui::IniFile& ini);

} // namespace recorder
