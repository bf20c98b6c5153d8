#pragma once
// The recorder's settings as the dialogs' controls hold them: drop-down choices are item
// indexes, texts are the texts typed. The engine reads this model; the options and
// new-recording dialogs edit it and load or save it through the settings file (Settings.h).
#include "recorder/core/Settings.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace recorder {

// Output formats, numbered as the new-recording dialog's format list.
enum TRecordFormat : std::int32_t { rfWav = 0, rfMp3 = 1, rfWma = 2, rfOgg = 3 };

// The items of the options dialog's lists, as shown.
namespace lists {
const QStringList& wavRates();       // wavratecom: "8000" ... "48000"
const QStringList& wavModes();       // wavmodecom: "MONO" "STEREO"
const QStringList& wavBits();        // wavbitcom: "8" "16"
const QStringList& mp3Rates();       // mp3ratecom: "8000 Hz" ... "48000 Hz"
const QStringList& mp3Bits();        // mp3bitcom: "8 kbps" ... "320 kbps"
const QStringList& mp3Modes();       // mp3modecom
const QStringList& encodeModes();    // cmode: "CBR" "ABR" "VBR" "PRESET"
const QStringList& mp3VbrQualities();// mp3vbrqualitycom: "0 (best)" ... "9 (poor)"
const QStringList& mp3Qualities();   // CQuality: "LOW" "MEDIUM" "HIGH"
const QStringList& presetNames();    // the 25 preset names of the format description
const QStringList& oggRates();       // oggratecom: "48000" "44100" "32000"
const QStringList& oggModes();       // oggmodecom: "Mono" "Stereo"
const QStringList& oggBits();        // oggbitcom: "80" ... "498"
const QStringList& wmaRates();       // wmaratecom: "48000" ... "8000"
const QStringList& wmaChannels();    // wmachannelcom: "Mono" "Stereo"
const QStringList& timePatterns();   // timecom
const QStringList& formatExtensions(); // ".wav" ".mp3" ".wma" ".ogg"
const QStringList& formatNames();    // fromatcom: "WAV" "MP3" "WMA" "OGG"
// Item at index, or an empty text when the index lies outside the list.
QString item(const QStringList& list, int index);
// The number at the start of an item ("128 kbps" gives 128), 0 when there is none.
int number(const QStringList& list, int index);
} // namespace lists

// Figures shown by the options lists for the chosen indexes.
int WavRate(const TOptionSettings& o);
int WavChannels(const TOptionSettings& o);
int WavBits(const TOptionSettings& o);
int Mp3Rate(const TOptionSettings& o);
int Mp3BitRate(const TOptionSettings& o);   // kbit/s
int OggRate(const TOptionSettings& o);
int OggChannels(const TOptionSettings& o);
int WmaRate(const TWmaSettings& w);
int WmaChannels(const TWmaSettings& w);
// The output folder with its trailing "/" (a folder stored without one still names the
// folder); the default folder when none is stored.
QString OutputFolder(const TOptionSettings& o);

// Everything a recording reads: the options dialog's pages, the WMA settings in force and
// the new-recording dialog.
struct TRecorderSettings {
    TOptionSettings option;
    TWmaSettings wma;
    TNewSettings fresh;

    friend bool operator==(const TRecorderSettings&, const TRecorderSettings&) = default;

    // The options part as the options dialog loads it ([option] and [wma]).
    void LoadOptions(const gui::IniFile& ini);
    // Apply: writes [option] and [wma].
    void SaveOptions(gui::IniFile& ini) const;
    // The new-recording part as that dialog loads it ([new]).
    void LoadNew(const gui::IniFile& ini);
    void SaveNew(gui::IniFile& ini) const;
};

// An ini number as the after-time and after-silence boxes hold it: digits only, else none (-1).
int SecondsValue(const QString& text);
// A prefix of the naming rule as its box accepts it: ASCII letters and digits only.
bool PrefixAllowed(const QString& prefix);

} // namespace recorder
