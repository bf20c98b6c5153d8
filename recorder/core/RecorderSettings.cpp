#include "recorder/core/RecorderSettings.h"


namespace recorder {
namespace lists {

namespace {
QStringList withSuffix(std::initializer_list<int> values, const QString& suffix)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v) + suffix;
    return out;
}
} // namespace

const QStringList& wavRates()
{
    static const QStringList l = withSuffix({8000, 11025, 22050, 24000, 32000, 44100, 48000}, QString());
    return l;
}
const QStringList& wavModes()
{
    static const QStringList l{QStringLiteral("MONO"), QStringLiteral("STEREO")};
    return l;
}
const QStringList& wavBits()
{
    static const QStringList l{QStringLiteral("8"), QStringLiteral("16")};
    return l;
}
const QStringList& mp3Rates()
{
    static const QStringList l =
        withSuffix({8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}, QStringLiteral(" Hz"));
    return l;
}
const QStringList& mp3Bits()
{
    static const QStringList l = withSuffix(
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320}, QStringLiteral(" kbps"));
    return l;
}
const QStringList& mp3Modes()
{
    static const QStringList l{QStringLiteral("Stereo"), QStringLiteral("Joint Stereo"),
                               QStringLiteral("Forced Joint Stereo"), QStringLiteral("Mono")};
    return l;
}
const QStringList& encodeModes()
{
    static const QStringList l{QStringLiteral("CBR"), QStringLiteral("ABR"), QStringLiteral("VBR"),
                               QStringLiteral("PRESET")};
    return l;
}
const QStringList& mp3VbrQualities()
{
    static const QStringList l{QStringLiteral("0 (best)"), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                               QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                               QStringLiteral("9 (poor)")};
    return l;
}
const QStringList& mp3Qualities()
{
    static const QStringList l{QStringLiteral("LOW"), QStringLiteral("MEDIUM"), QStringLiteral("HIGH")};
    return l;
}
const QStringList& presetNames()
{
    static const QStringList l{
        QStringLiteral("NORMAL-QUALITY"), QStringLiteral("LOW-QUALITY"), QStringLiteral("HIGH-QUALITY"),
        QStringLiteral("VOICE-QUALITY"), QStringLiteral("R3MIX"), QStringLiteral("ERYHIGH"),
        QStringLiteral("STANDARD"), QStringLiteral("AST_STANDARD"), QStringLiteral("EXTREME"),
        QStringLiteral("FAST_EXTREME"), QStringLiteral("INSANE"), QStringLiteral("ABR"), QStringLiteral("CBR"),
        QStringLiteral("MEDIUM"), QStringLiteral("FAST_MEDIUM"), QStringLiteral("PHONE"), QStringLiteral("SW"),
        QStringLiteral("AM"), QStringLiteral("FM"), QStringLiteral("VOICE"), QStringLiteral("RADIO"),
        QStringLiteral("TAPE"), QStringLiteral("HIFI"), QStringLiteral("CD"), QStringLiteral("STUDIO")};
    return l;
}
const QStringList& oggRates()
{
    static const QStringList l = withSuffix({48000, 44100, 32000}, QString());
    return l;
}
const QStringList& oggModes()
{
    static const QStringList l{QStringLiteral("Mono"), QStringLiteral("Stereo")};
    return l;
}
const QStringList& oggBits()
{
    static const QStringList l = withSuffix({80, 96, 112, 128, 160, 192, 224, 256, 320, 498}, QString());
    return l;
}
const QStringList& wmaRates()
{
    static const QStringList l = withSuffix({48000, 44100, 32000, 22050, 16000, 11025, 8000}, QString());
    return l;
}
const QStringList& wmaChannels()
{
    static const QStringList l{QStringLiteral("Mono"), QStringLiteral("Stereo")};
    return l;
}
const QStringList& timePatterns()
{
    static const QStringList l{QStringLiteral("hh-nn-ss"), QStringLiteral("dd-hh-nn-ss"),
                               QStringLiteral("mm-dd-hh-nn-ss"), QStringLiteral("yy-mm-hh-nn-ss"),
                               QStringLiteral("dd/hh-nn-ss"), QStringLiteral("hh/nn-ss")};
    return l;
}
const QStringList& formatExtensions()
{
    static const QStringList l{QStringLiteral(".wav"), QStringLiteral(".mp3"), QStringLiteral(".wma"),
                               QStringLiteral(".ogg")};
    return l;
}
const QStringList& formatNames()
{
    static const QStringList l{QStringLiteral("WAV"), QStringLiteral("MP3"), QStringLiteral("WMA"),
                               QStringLiteral("OGG")};
    return l;
}

QString item(const QStringList& list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

int number(const QStringList& list, int index)
{
    const QString text = item(list, index);
    int end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return end ? text.left(end).toInt() : 0;
}

} // namespace lists

QString OutputFolder(const TOptionSettings& o)
{
    if (o.output.trimmed().isEmpty())
        return DefaultOutputFolder();
    return o.output.endsWith(QLatin1Char('/')) ? o.output : o.output + QLatin1Char('/');
}

int WavRate(const TOptionSettings& o) { return lists::number(lists::wavRates(), o.wavhz); }
int WavChannels(const TOptionSettings& o) { return o.wavchannel + 1; }
int WavBits(const TOptionSettings& o) { return lists::number(lists::wavBits(), o.wavbit); }
int Mp3Rate(const TOptionSettings& o) { return lists::number(lists::mp3Rates(), o.mp3rate); }
int Mp3BitRate(const TOptionSettings& o) { return lists::number(lists::mp3Bits(), o.mp3bit); }
int OggRate(const TOptionSettings& o) { return lists::number(lists::oggRates(), o.oggrate); }
int OggChannels(const TOptionSettings& o) { return o.oggchannel == 1 ? 2 : 1; }
int WmaRate(const TWmaSettings& w) { return lists::number(lists::wmaRates(), w.rate); }
int WmaChannels(const TWmaSettings& w) { return w.channel + 1; }

void TRecorderSettings::LoadOptions(const gui::IniFile& ini)
{
    option = TOptionSettings::Read(ini);
    wma = TWmaSettings::Read(ini);
}

void TRecorderSettings::SaveOptions(gui::IniFile& ini) const
{
    option.Write(ini);
    wma.Write(ini);
}

void TRecorderSettings::LoadNew(const gui::IniFile& ini)
{
    fresh = TNewSettings::Read(ini);
}

void TRecorderSettings::SaveNew(gui::IniFile& ini) const
{
    fresh.Write(ini);
}

int SecondsValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return -1;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return t.toInt();
}

bool PrefixAllowed(const QString& prefix)
{
    for (QChar c : prefix)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
            return false;
    return true;
}

} // namespace recorder
