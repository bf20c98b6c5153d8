// tagdump: for each file named, one JSON object on one line with every getter of every
// reader that accepts the file, under both the editor and the recorder profile.
// A test tool: the differential tests and the benchmark call it.
#include "audiotags/MPEGaudio.h"
#include "audiotags/OggVorbis.h"
#include "audiotags/WMAfile.h"
#include "audiotags/WmaAttributes.h"
#ifdef TAGDUMP_WAV
#include "recorder/core/WavHeaderReader.h"
#endif

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <utility>

using namespace audiotags;

namespace {

QJsonValue number(double v)
{
    return QJsonValue(v);
}

QJsonObject id3v1(const TID3v1& t)
{
    return {{"Exists", t.Exists()},         {"VersionID", t.VersionID()},   {"Title", t.Title()},
            {"Artist", t.Artist()},         {"Album", t.Album()},           {"Year", t.Year()},
            {"Comment", t.Comment()},       {"Track", t.Track()},           {"GenreID", t.GenreID()},
            {"Genre", t.Genre()},           {"LyricsExists", t.LyricsExists()}, {"LyricsSize", t.LyricsSize()},
            {"ExtTitle", t.ExtTitle()},     {"ExtArtist", t.ExtArtist()},   {"ExtAlbum", t.ExtAlbum()},
            {"ExtComment", t.ExtComment()}, {"Author", t.Author()},         {"Lyrics", t.Lyrics()},
            {"Image", t.Image()},           {"TotalTagSize", number(double(t.TotalTagSize()))}};
}

QJsonObject id3v2(const TID3v2& t)
{
    QJsonArray others;
    for (const TID3v2Frame& f : t.OtherFrames())
        others.append(QString::fromLatin1(f.ID));
    return {{"Exists", t.Exists()},       {"VersionID", t.VersionID()}, {"Size", number(double(t.Size()))},
            {"Title", t.Title()},         {"Artist", t.Artist()},       {"Album", t.Album()},
            {"Track", t.Track()},         {"TrackString", t.TrackString()}, {"Year", t.Year()},
            {"Genre", t.Genre()},         {"Comment", t.Comment()},     {"Composer", t.Composer()},
            {"Encoder", t.Encoder()},     {"Copyright", t.Copyright()}, {"Language", t.Language()},
            {"Link", t.Link()},           {"SizeText", t.SizeText()},   {"OrigArtist", t.OrigArtist()},
            {"OtherFrames", others}};
}

QJsonObject dumpMpeg(const QString& path, TReaderProfile profile, bool& accepted)
{
    TMPEGaudio m(profile);
    const bool loaded = m.LoadStreamFile(path);
    accepted = loaded && m.IsValidStream();
    if (!accepted)
        return {{"Loaded", loaded}, {"IsValidStream", false}};
    const FrameData& f = m.Frame();
    const VBRData& v = m.VBR();
    return {{"Loaded", loaded},
            {"FileLength", number(double(m.FileLength()))},
            {"VendorTag", QString::fromLatin1(m.VendorTag())},
            {"VBR", QJsonObject{{"Found", v.Found}, {"ID", QString::fromLatin1(v.ID)}, {"Frames", v.Frames},
                                {"Bytes", v.Bytes}, {"Scale", v.Scale}, {"VendorID", QString::fromLatin1(v.VendorID)}}},
            {"Frame", QJsonObject{{"Found", f.Found}, {"Position", number(double(f.Position))}, {"Size", f.Size},
                                  {"ZeroSideBytes", f.ZeroSideBytes}, {"VersionID", f.VersionID}, {"LayerID", f.LayerID},
                                  {"ProtectionBit", f.ProtectionBit}, {"BitRateID", f.BitRateID},
                                  {"SampleRateID", f.SampleRateID}, {"PaddingBit", f.PaddingBit},
                                  {"PrivateBit", f.PrivateBit}, {"ModeID", f.ModeID},
                                  {"ModeExtensionID", f.ModeExtensionID}, {"CopyrightBit", f.CopyrightBit},
                                  {"OriginalBit", f.OriginalBit}, {"EmphasisID", f.EmphasisID}}},
            {"Version", QString::fromLatin1(MPEG_VERSION[f.VersionID & 3])},
            {"Layer", QString::fromLatin1(MPEG_LAYER[f.LayerID & 3])},
            {"Emphasis", QString::fromLatin1(MPEG_EMPHASIS[f.EmphasisID & 3])},
            {"AudioStart", number(double(m.AudioStart()))},
            {"AudioEnd", number(double(m.AudioEnd()))},
            {"BitRate", m.BitRate()},
            {"SampleRate", m.SampleRate()},
            {"ChannelModeName", m.ChannelModeName()},
            {"FrameCount", number(double(m.FrameCount()))},
            {"Duration", m.Duration()},
            {"EncoderID", m.EncoderID()},
            {"EncoderName", m.EncoderName()},
            {"IsValidStream", m.IsValidStream()},
            {"ID3v1", id3v1(m.ID3v1())},
            {"ID3v2", id3v2(m.ID3v2())}};
}

QJsonObject dumpOgg(const QString& path, TReaderProfile profile, bool& accepted)
{
    TOggVorbis o(profile);
    const bool loaded = o.LoadStreamFile(path);
    accepted = loaded && o.IsValidStream();
    if (!accepted)
        return {{"Loaded", loaded}, {"IsValidStream", false}};
    return {{"Loaded", loaded},
            {"FileSize", number(double(o.FileSize()))},
            {"Channels", o.Channels()},
            {"ChannelModeName", o.ChannelModeName()},
            {"SampleRate", o.SampleRate()},
            {"BitRateNominal", o.BitRateNominal()},
            {"Samples", number(double(o.Samples()))},
            {"ID3v2Size", number(double(o.ID3v2Size()))},
            {"Title", o.Title()},
            {"Artist", o.Artist()},
            {"Album", o.Album()},
            {"Track", o.Track()},
            {"Date", o.Date()},
            {"Genre", o.Genre()},
            {"Comment", o.Comment()},
            {"Vendor", o.Vendor()},
            {"StreamVersion", o.StreamVersion()},
            {"SerialNumber", number(o.SerialNumber())},
            {"ExtraTags", QJsonArray::fromStringList(o.ExtraTags().split(QChar(0), Qt::SkipEmptyParts))},
            {"Duration", o.Duration()},
            {"BitRate", o.BitRate()},
            {"IsValidStream", o.IsValidStream()}};
}

QJsonObject dumpWma(const QString& path, TReaderProfile profile, bool& accepted)
{
    TWMAfile w(profile);
    const bool loaded = w.LoadStreamFile(path);
    accepted = loaded && w.Valid();
    if (!accepted)
        return {{"Loaded", loaded}, {"Valid", false}};
    QJsonObject o{{"Loaded", loaded},        {"Valid", w.Valid()},         {"FileSize", number(double(w.FileSize()))},
                  {"Channels", w.Channels()}, {"ChannelModeName", w.ChannelModeName()}, {"SampleRate", w.SampleRate()},
                  {"Duration", w.Duration()}, {"BitRate", w.BitRate()},     {"Title", w.Title()},
                  {"Artist", w.Artist()},     {"Album", w.Album()},         {"Track", w.Track()},
                  {"Year", w.Year()},         {"Genre", w.Genre()},         {"Comment", w.Comment()}};
    if (profile == rpEditor) {
        TTagsData d;
        if (LoadWmaAttributes(path, d))
            o.insert("Attributes", QJsonObject{{"EncodedBy", d.EncodedBy},   {"SdkVersion", d.SdkVersion},
                                               {"Genre", d.Genre},           {"Author", d.Author},
                                               {"Title", d.Title},           {"AlbumTitle", d.AlbumTitle},
                                               {"Composer", d.Composer},     {"Url", d.Url},
                                               {"TrackNumber", d.TrackNumber}, {"Year", d.Year},
                                               {"Copyright", d.Copyright},   {"Description", d.Description},
                                               {"Lyrics", d.Lyrics},         {"BitRateBps", d.BitRateBps},
                                               {"FileSizeBytes", number(double(d.FileSizeBytes))},
                                               {"DurationSeconds", d.DurationSeconds}, {"IsVBR", d.IsVBR}});
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const QString& path : app.arguments().mid(1)) {
        QJsonObject out{{"path", path}};
        bool valid = false;
        try {
            using Reader = QJsonObject (*)(const QString&, TReaderProfile, bool&);
            const std::pair<const char*, Reader> readers[] = {{"mpeg", &dumpMpeg}, {"ogg", &dumpOgg}, {"wma", &dumpWma}};
            for (const auto& [name, reader] : readers) {
                bool editorAccepts = false, recorderAccepts = false;
                const QJsonObject editor = reader(path, rpEditor, editorAccepts);
                const QJsonObject recorder = reader(path, rpRecorder, recorderAccepts);
                if (editorAccepts || recorderAccepts)
                    out.insert(QLatin1String(name), QJsonObject{{"editor", editor}, {"recorder", recorder}});
                valid = valid || editorAccepts || recorderAccepts;
            }
#ifdef TAGDUMP_WAV
            recorder::TWAVfile wav;
            if (wav.LoadWavFile(path) && wav.Valid) {
                out.insert("wav", QJsonObject{{"FormatID", wav.FormatID},         {"Channels", wav.Channels},
                                              {"ChannelModeName", wav.ChannelModeName()},
                                              {"SampleRate", wav.SampleRate},     {"BytesPerSecond", wav.BytesPerSecond},
                                              {"BlockAlign", wav.BlockAlign},     {"BitsPerSample", wav.BitsPerSample},
                                              {"SampleNumber", number(double(wav.SampleNumber))},
                                              {"HeaderSize", number(double(wav.HeaderSize))},
                                              {"FileSize", number(double(wav.FileSize))}, {"Duration", wav.Duration()}});
                valid = true;
            }
#endif
        } catch (const std::exception&) {
            valid = false;
        }
        out.insert("valid", valid);
        std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}
