// Every output format saved from a sox-made sine and checked by an outside tool; the format
// calls' refusals and checks against what the encoders accept; failures that save nothing.
#include "platform/audio/av/WmaEncoder.h"
#include "audioeditor/formats/FileFormatState.h"
#include "audioeditor/formats/FormatEncoder.h"
#include "audioeditor/formats/WavMarkers.h"
#include "platform/gui/core/Result.h"
#include "tests/audioeditor/formats/FormatTestKit.h"
#include "tests/support/Oracle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace audioeditor;
using namespace formatstest;

namespace {

enum class Oracle { Ffprobe, Sox, RawAdpcm };

struct Entry {
    const char* name;
    std::function<void(FileFormatState&)> set;
    const char* extension;
    Oracle oracle;
    const char* codec;     // ffprobe's codec name
    QStringList soxType;   // headerless: sox's type arguments
    int rate;
    int channels;
    double minSnr;         // dB of the decoded tone
    double slack;          // seconds the decoded length may differ by
};

IAudioEditor2LameEnc vbrMp3()
{
    TAudioEditor2LameEnc s;
    s.SetSampleRate(44100);
    s.SetChannels(2);
    s.SetVbrMethod(0);
    s.SetVbrQuality(4);
    s.SetWriteVbrHeader(true);
    return s;
}

IAudioEditor2LameEnc cbr320()
{
    IAudioEditor2LameEnc s;
    s.SetBitrate(320);
    return s;
}

QStringList sox(std::initializer_list<const char*> args)
{
    QStringList l;
    for (const char* a : args)
        l << QString::fromLatin1(a);
    return l;
}

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> table{
        {"WAV", [](FileFormatState& s) { s.SetPcm(22050, 2, 16); }, "wav", Oracle::Ffprobe, "pcm_s16le", {}, 22050, 2, 60, 0.01},
        {"ADPCM", [](FileFormatState& s) { s.SetAdpcm(44100, 2); }, "pcm", Oracle::Ffprobe, "adpcm_ima_wav", {}, 44100, 2, 20, 0.05},
        {"GSM", [](FileFormatState& s) { s.SetGsm(8000); }, "gsm", Oracle::Sox, "", sox({"-t", "gsm"}), 8000, 1, 3, 0.03},
        {"VOX", [](FileFormatState& s) { s.SetVox(16000); }, "vox", Oracle::Sox, "", sox({"-t", "vox"}), 16000, 1, 10, 0.01},
        {"RAW", [](FileFormatState& s) { s.SetRaw(rcPcm, 32000, 1, 16); }, "raw", Oracle::Sox, "",
         sox({"-t", "raw", "-e", "signed", "-b", "16", "-L"}), 32000, 1, 60, 0.01},
        {"A-LAW", [](FileFormatState& s) { s.SetALaw(8000, 1); }, "raw", Oracle::Sox, "", sox({"-t", "raw", "-e", "a-law", "-b", "8"}),
         8000, 1, 25, 0.01},
        {"U-LAW", [](FileFormatState& s) { s.SetULaw(11025, 2); }, "raw", Oracle::Sox, "", sox({"-t", "raw", "-e", "u-law", "-b", "8"}),
         11025, 2, 25, 0.01},
        {"G721", [](FileFormatState& s) { s.SetG721(8000); }, "721", Oracle::Ffprobe, "adpcm_g726", {}, 8000, 1, 15, 0.01},
        {"G723", [](FileFormatState& s) { s.SetG723(44100, 3); }, "723", Oracle::Ffprobe, "adpcm_g726", {}, 44100, 1, 8, 0.01},
        {"G726", [](FileFormatState& s) { s.SetG726(16000, 5); }, "726", Oracle::Ffprobe, "adpcm_g726", {}, 16000, 1, 20, 0.01},
        {"DSP", [](FileFormatState& s) { s.SetDsp(); }, "wav", Oracle::Ffprobe, "pcm_s16le", {}, 44100, 2, 60, 0.01},
        {"MP2", [](FileFormatState& s) { s.SetMp2(48000, 192, mp2JointStereo); }, "mp2", Oracle::Ffprobe, "mp2", {}, 48000, 2, 20, 0.08},
        {"MP3", [](FileFormatState& s) { s.SetMp3Encoder(vbrMp3()); }, "mp3", Oracle::Ffprobe, "mp3", {}, 44100, 2, 20, 0.08},
        {"OGG", [](FileFormatState& s) { s.SetOgg(44100, 2, 128, 0, 0, 0); }, "ogg", Oracle::Ffprobe, "vorbis", {}, 44100, 2, 20, 0.02},
        {"WMA", [](FileFormatState& s) { s.SetWmaFormat(10); }, "wma", Oracle::Ffprobe, "wmav2", {}, 44100, 2, 15, 0.12},
    };
    return table;
}

class SaveFormats : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {
protected:
    QTemporaryDir dir;
};

// Wraps headerless ADPCM blocks in a WAV header of the stated block size for ffmpeg.
QString wrapAdpcm(const QString& raw, int codec, int rate, int channels, int blockAlign)
{
    QFile in(raw);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray data = in.readAll();
    QByteArray fmt;
    auto p16 = [&](int v) { char c[2]; qToLittleEndian<quint16>(quint16(v), c); fmt.append(c, 2); };
    auto p32 = [&](quint32 v) { char c[4]; qToLittleEndian<quint32>(v, c); fmt.append(c, 4); };
    const bool ima = codec == rcImaAdpcm;
    const int header = (ima ? 4 : 7) * channels;
    const int samplesPerBlock = ima ? (blockAlign - header) * 8 / (4 * channels) + 1 : (blockAlign - header) * 2 / channels + 2;
    p16(ima ? 0x11 : 0x02);
    p16(channels);
    p32(quint32(rate));
    p32(quint32(std::int64_t(rate) * blockAlign / samplesPerBlock));
    p16(blockAlign);
    p16(4);
    if (ima) {
        p16(2);
        p16(samplesPerBlock);
    } else {
        static const int coef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
        p16(32);
        p16(samplesPerBlock);
        p16(7);
        for (const auto& c : coef) {
            p16(c[0]);
            p16(c[1]);
        }
    }
    QByteArray wav("RIFF");
    QByteArray body("WAVEfmt ");
    char c[4];
    qToLittleEndian<quint32>(quint32(fmt.size()), c);
    body.append(c, 4).append(fmt).append("data");
    qToLittleEndian<quint32>(quint32(data.size()), c);
    body.append(c, 4).append(data);
    qToLittleEndian<quint32>(quint32(body.size()), c);
    wav.append(c, 4).append(body);
    const QString path = raw + QStringLiteral(".wav");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(wav);
    return path;
}

struct Checked {
    Audio decoded;
    QJsonObject stream;
};

Checked checkFile(const Entry& e, const QString& path)
{
    Checked c;
    if (e.oracle == Oracle::Ffprobe) {
        const QJsonObject probe = testsupport::ffprobe(path);
        c.stream = probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
        EXPECT_EQ(c.stream.value(QStringLiteral("codec_name")).toString().toStdString(), e.codec);
        EXPECT_EQ(c.stream.value(QStringLiteral("sample_rate")).toString().toInt(), e.rate);
        EXPECT_EQ(c.stream.value(QStringLiteral("channels")).toInt(), e.channels);
        c.decoded = decodeWithFfmpeg(path);
    } else {
        c.decoded = decodeWithSox(path, e.soxType, e.rate, e.channels);
    }
    return c;
}

TEST_P(SaveFormats, SavedFileIsTheFormatAndHoldsTheTone)
{
    const auto [index, selection] = GetParam();
    const Entry& e = entries()[index];
    const Audio& src = sine(dir.path());
    ASSERT_EQ(src.count(), 88200);
    FileFormatState state;
    e.set(state);
    EXPECT_FALSE(state.Description().isEmpty());
    const QString path = dir.filePath(QStringLiteral("out.%1").arg(QLatin1String(e.extension)));
    const std::int64_t from = selection ? 22050 : 0, to = selection ? 66150 : src.count();
    ASSERT_EQ(save(state.format(), src, path, from, to), QString());
    const Checked c = checkFile(e, path);
    ASSERT_EQ(c.decoded.channels, e.channels);
    const double seconds = double(to - from) / src.rate;
    EXPECT_NEAR(double(c.decoded.count()) / c.decoded.rate, seconds, e.slack);
    EXPECT_GT(toneSnr(c.decoded), e.minSnr);
}

INSTANTIATE_TEST_SUITE_P(Entries, SaveFormats,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 15), ::testing::Bool()),
                         [](const auto& info) {
                             std::string n = entries()[std::get<0>(info.param)].name;
                             std::erase(n, '-');
                             return n + (std::get<1>(info.param) ? "_Selection" : "_Whole");
                         });

// Format details the table above does not reach.

TEST(SaveFormatDetails, WavWidthsAndTheValidBitsOfNarrowSamples)
{
    QTemporaryDir dir;
    const Audio& src = sine(dir.path());
    struct Row {
        int bits;
        const char* codec;
        double minSnr;
    };
    for (const Row& r : {Row{8, "pcm_u8", 35}, Row{24, "pcm_s24le", 90}, Row{32, "pcm_s32le", 90}, Row{2, "pcm_u8", 3},
                         Row{4, "pcm_u8", 14}, Row{6, "pcm_u8", 25}}) {
        SCOPED_TRACE(r.bits);
        const QString path = dir.filePath(QStringLiteral("w%1.wav").arg(r.bits));
        ASSERT_EQ(save(SaveFormat::Pcm(44100, 1, r.bits), src, path), QString());
        const QJsonObject s = testsupport::ffprobe(path).value(QStringLiteral("streams")).toArray().at(0).toObject();
        EXPECT_EQ(s.value(QStringLiteral("codec_name")).toString().toStdString(), r.codec);
        EXPECT_EQ(s.value(QStringLiteral("channels")).toInt(), 1);
        const Audio decoded = decodeWithFfmpeg(path);
        EXPECT_NEAR(decoded.count(), 88200, 1);
        EXPECT_GT(toneSnr(decoded), r.minSnr);
        if (r.bits < 8) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray head = f.read(64);
            EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 20), 0xFFFE);            // extensible
            EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 34), 8);                 // container
            EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 38), quint16(r.bits));  // valid bits
            // Only the valid bits are used.
            ASSERT_TRUE(f.seek(68));  // past the data chunk's header
            const QByteArray data = f.readAll();
            const int unused = (1 << (8 - r.bits)) - 1;
            EXPECT_TRUE(std::all_of(data.begin(), data.end(), [&](char b) { return (quint8(b) & unused) == 0; }));
        }
    }
}

TEST(SaveFormatDetails, RawCodecsReadBackWithTheirStatedLayout)
{
    QTemporaryDir dir;
    const Audio& src = sine(dir.path());
    struct Row {
        int codec, rate, channels, bits;
        QStringList soxType;
        double minSnr;
    };
    const std::vector<Row> rows{
        {rcPcm, 44100, 2, 8, sox({"-t", "raw", "-e", "unsigned", "-b", "8"}), 35},
        {rcPcm, 22050, 2, 24, sox({"-t", "raw", "-e", "signed", "-b", "24", "-L"}), 90},
        {rcPcm, 48000, 1, 32, sox({"-t", "raw", "-e", "signed", "-b", "32", "-L"}), 90},
        {rcALaw, 16000, 2, 0, sox({"-t", "raw", "-e", "a-law", "-b", "8"}), 25},
        {rcULaw, 8000, 1, 0, sox({"-t", "raw", "-e", "u-law", "-b", "8"}), 25},
        {rcGsm, 8000, 1, 0, sox({"-t", "gsm"}), 3},
        {rcImaAdpcm, 22050, 2, 0, {}, 20},
        {rcMsAdpcm, 44100, 1, 0, {}, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.codec);
        const SaveFormat f = SaveFormat::Raw(r.codec, r.rate, r.channels, r.bits);
        const QString path = dir.filePath(QStringLiteral("r%1-%2.raw").arg(r.codec).arg(r.bits));
        ASSERT_EQ(save(f, src, path), QString());
        Audio decoded;
        if (r.codec >= rcImaAdpcm) {
            ASSERT_GT(f.blockAlign, 0);
            EXPECT_TRUE(f.description.contains(QStringLiteral("%1-byte blocks").arg(f.blockAlign)));
            EXPECT_EQ(QFileInfo(path).size() % f.blockAlign, 0);
            decoded = decodeWithFfmpeg(wrapAdpcm(path, r.codec, r.rate, r.channels, f.blockAlign));
            EXPECT_EQ(decoded.rate, r.rate);
            EXPECT_NEAR(double(decoded.count()) / r.rate, 2.0, 0.1);
        } else {
            decoded = decodeWithSox(path, r.soxType, r.rate, r.channels);
            EXPECT_NEAR(double(decoded.count()) / r.rate, 2.0, 0.03);
        }
        EXPECT_GT(toneSnr(decoded), r.minSnr);
    }
}

TEST(SaveFormatDetails, Mp3VbrHeaderAndWmaStreamSeenByMutagen)
{
    QTemporaryDir dir;
    const Audio& src = sine(dir.path());
    const QString mp3 = dir.filePath(QStringLiteral("v.mp3"));
    ASSERT_EQ(save(SaveFormat::Mp3(vbrMp3()), src, mp3), QString());
    auto r = testsupport::mutagen(QStringLiteral("import sys, mutagen.mp3 as m\n"
                                                 "i = m.MP3(sys.argv[1]).info\n"
                                                 "print(i.bitrate_mode == m.BitrateMode.VBR, i.encoder_info, round(i.length, 1))"),
                                  mp3);
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("True LAME 3.100")) << r.out.toStdString();
    EXPECT_TRUE(r.out.trimmed().endsWith(" 2.0")) << r.out.toStdString();

    // Without the header flag the file starts with audio, no Xing/Info frame.
    IAudioEditor2LameEnc cbr;
    cbr.SetBitrate(96);
    const QString plain = dir.filePath(QStringLiteral("c.mp3"));
    ASSERT_EQ(save(SaveFormat::Mp3(cbr), src, plain), QString());
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.read(1024);
    EXPECT_FALSE(first.contains("Xing") || first.contains("Info"));
    const QJsonObject s = testsupport::ffprobe(plain).value(QStringLiteral("streams")).toArray().at(0).toObject();
    EXPECT_EQ(s.value(QStringLiteral("bit_rate")).toString().toInt(), 96000);

    const QString wma = dir.filePath(QStringLiteral("w.wma"));
    ASSERT_EQ(save(SaveFormat::Wma(10), src, wma), QString());
    r = testsupport::mutagen(QStringLiteral("import sys, mutagen.asf as a\n"
                                            "i = a.ASF(sys.argv[1]).info\n"
                                            "print(i.sample_rate, i.channels, i.bitrate // 1000)"),
                             wma);
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().toStdString(), "44100 2 128");
}

TEST(SaveFormatDetails, OgginfoPassesManagedAndQualityFiles)
{
    testsupport::requireTool(QStringLiteral("ogginfo"), QStringLiteral("vorbis-tools"));
    QTemporaryDir dir;
    const Audio& src = sine(dir.path());
    struct Row {
        int rate, channels, nominal, minimum, maximum, quality;
    };
    for (const Row& r : {Row{44100, 2, 128, 0, 0, 0}, Row{22050, 1, 48, 32, 64, 0}, Row{48000, 2, 160, 0, 0, 700}}) {
        const QString path = dir.filePath(QStringLiteral("o%1-%2.ogg").arg(r.rate).arg(r.quality));
        ASSERT_EQ(save(SaveFormat::Ogg(r.rate, r.channels, r.nominal, r.minimum, r.maximum, r.quality), src, path), QString());
        const auto info = testsupport::runProcess(QStringLiteral("ogginfo"), {path});
        EXPECT_TRUE(info.ok()) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(QStringLiteral("Rate: %1").arg(r.rate).toUtf8())) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(QStringLiteral("Channels: %1").arg(r.channels).toUtf8()));
    }
}

TEST(SaveFormatDetails, WmaTableRowsAreOnesTheEncoderOffers)
{
    for (int n = 1; n <= kWmaFormats; ++n) {
        const SaveFormat f = SaveFormat::Wma(n);
        const auto offered = audio::av::WmaEncoder::rates(audio::DWORD(f.rate), audio::DWORD(f.channels), false);
        EXPECT_NE(std::find(offered.begin(), offered.end(), audio::DWORD(kWmaTable[std::size_t(n - 1)].kbps) * 1000),
                  offered.end())
            << n;
    }
    EXPECT_EQ(SaveFormat::Wma(10).description, QStringLiteral("Windows Media Audio (wmav2), 128 kbps, 44100 Hz, stereo"));
}

// ---- the checks against the libraries' own rules ----------------------------------------

const std::vector<int> kDialogRates{6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000};
const std::vector<int> kDialogKbps{8, 16, 24, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

// MPEG audio Layer II: MPEG-1 at 32-48 kHz (two channels not at 32, 48, 56 or 80 kbps, one not
// above 192), MPEG-2 (low sampling frequencies) at 16-24 kHz.
bool layer2Allows(int rate, int kbps, int mode)
{
    static const std::vector<int> mpeg1{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static const std::vector<int> mpeg2{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    auto in = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    if (rate == 32000 || rate == 44100 || rate == 48000) {
        if (mode == mp2Mono)
            return in(mpeg1, kbps) && kbps <= 192;
        return in(mpeg1, kbps) && kbps != 32 && kbps != 48 && kbps != 56 && kbps != 80;
    }
    if (rate == 16000 || rate == 22050 || rate == 24000)
        return in(mpeg2, kbps);
    return false;
}

// The first frame header of an MPEG audio file, as the standard lays it out.
struct MpegHeader {
    int rate = 0;
    int kbps = 0;
    bool mono = false;
    bool layer2 = false;
};
MpegHeader firstFrame(const QString& path)
{
    QFile f(path);
    MpegHeader h;
    if (!f.open(QIODevice::ReadOnly))
        return h;
    const QByteArray b = f.read(4);
    if (b.size() != 4 || quint8(b[0]) != 0xFF || (quint8(b[1]) & 0xE0) != 0xE0)
        return h;
    const int version = (quint8(b[1]) >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2
    h.layer2 = ((quint8(b[1]) >> 1) & 3) == 2;
    static const int l2v1[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
    static const int l2v2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int r1[] = {44100, 48000, 32000, 0}, r2[] = {22050, 24000, 16000, 0};
    const int bi = quint8(b[2]) >> 4, ri = (quint8(b[2]) >> 2) & 3;
    h.kbps = version == 3 ? l2v1[bi] : l2v2[bi];
    h.rate = version == 3 ? r1[ri] : version == 2 ? r2[ri] : 0;
    h.mono = (quint8(b[3]) >> 6) == 3;
    return h;
}

TEST(FormatChecks, Mp2CheckFollowsLayerTwoRatesAndEveryAcceptedRowSaves)
{
    QTemporaryDir dir;
    Audio shortSine = sine(dir.path());
    shortSine.frames.resize(22050 * 2);  // half a second: enough frames at 16 kHz for ffprobe
    int accepted = 0;
    for (int rate : kDialogRates)
        for (int kbps : kDialogKbps)
            for (int mode : {mp2Mono, mp2Stereo, mp2JointStereo}) {
                SCOPED_TRACE(testing::Message() << rate << " Hz " << kbps << " kbps mode " << mode);
                FileFormatState state;
                const bool ok = state.CheckMp2(rate, kbps, mode);
                EXPECT_EQ(ok, layer2Allows(rate, kbps, mode));
                const QString path = dir.filePath(QStringLiteral("c.mp2"));
                QFile::remove(path);
                if (ok) {
                    ++accepted;
                    state.SetMp2(rate, kbps, mode);
                    ASSERT_EQ(save(state.format(), shortSine, path), QString());
                    const MpegHeader h = firstFrame(path);
                    EXPECT_TRUE(h.layer2);
                    EXPECT_EQ(h.rate, rate);
                    EXPECT_EQ(h.kbps, kbps);
                    EXPECT_EQ(h.mono, mode == mp2Mono);
                    if (kbps == 64) {  // ffprobe on one bit rate of each rate and mode
                        const QJsonObject s = testsupport::ffprobe(path).value(QStringLiteral("streams")).toArray().at(0).toObject();
                        EXPECT_EQ(s.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mp2"));
                        EXPECT_EQ(s.value(QStringLiteral("sample_rate")).toString().toInt(), rate);
                        EXPECT_EQ(s.value(QStringLiteral("channels")).toInt(), mode == mp2Mono ? 1 : 2);
                    }
                } else {
                    EXPECT_THROW(state.SetMp2(rate, kbps, mode), gui::Exception);
                    EXPECT_NE(save(state.format(), shortSine, path), QString());
                    EXPECT_FALSE(QFile::exists(path));
                }
            }
    EXPECT_GT(accepted, 60);
}

// oggenc, asked for the same managed bit rates, is the independent judge.
bool oggencAccepts(const QString& wav, const QString& out, int rate, int nominal, int minimum, int maximum)
{
    QStringList args{QStringLiteral("--quiet"), QStringLiteral("--managed"), QStringLiteral("--resample"),
                     QString::number(rate), QStringLiteral("-o"), out};
    if (nominal > 0)
        args << QStringLiteral("-b") << QString::number(nominal);
    if (minimum > 0)
        args << QStringLiteral("-m") << QString::number(minimum);
    if (maximum > 0)
        args << QStringLiteral("-M") << QString::number(maximum);
    args << wav;
    const auto r = testsupport::runProcess(QStringLiteral("oggenc"), args);
    return r.ok() && QFileInfo(out).size() > 0;
}

TEST(FormatChecks, OggCheckAgreesWithOggencOnManagedBitRates)
{
    testsupport::requireTool(QStringLiteral("oggenc"), QStringLiteral("vorbis-tools"));
    QTemporaryDir dir;
    Audio shortSine = sine(dir.path(), 44100, 1);
    shortSine.frames.resize(4410);
    const QString wav = dir.filePath(QStringLiteral("short.wav"));
    ASSERT_TRUE(testsupport::makeSound(wav, sox({"synth", "0.1", "sine", "1000"}), 44100, 1));
    struct Row {
        int rate, nominal, minimum, maximum;
    };
    const std::vector<Row> rows{{44100, 128, 0, 0},   {44100, 8, 0, 0},    {44100, 350, 0, 0},  {8000, 32, 0, 0},
                                {8000, 256, 0, 0},    {22050, 64, 48, 80}, {48000, 320, 0, 0},  {96000, 128, 0, 0},
                                {11025, 16, 0, 0},    {44100, 0, 0, 192},  {44100, 128, 160, 0},
                                {6000, 24, 0, 0},     {32000, 56, 0, 64}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rate << " " << r.nominal << "/" << r.minimum << "/" << r.maximum);
        const QString ref = dir.filePath(QStringLiteral("ref.ogg"));
        QFile::remove(ref);
        const bool expected = oggencAccepts(wav, ref, r.rate, r.nominal, r.minimum, r.maximum);
        FileFormatState state;
        EXPECT_EQ(state.CheckOgg(r.rate, 1, r.nominal, r.minimum, r.maximum), expected);
        const QString path = dir.filePath(QStringLiteral("c.ogg"));
        QFile::remove(path);
        if (expected) {
            state.SetOgg(r.rate, 1, r.nominal, r.minimum, r.maximum, 0);
            EXPECT_EQ(save(state.format(), shortSine, path), QString());
        } else {
            EXPECT_THROW(state.SetOgg(r.rate, 1, r.nominal, r.minimum, r.maximum, 0), gui::Exception);
            EXPECT_NE(save(state.format(), shortSine, path), QString());
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

TEST(FormatChecks, RefusedCallsNameWhatIsAllowedAndKeepTheFormat)
{
    struct Row {
        const char* call;
        std::function<void(FileFormatState&)> set;
        const char* allowed;  // part of the message
    };
    IAudioEditor2LameEnc badRate;
    badRate.SetSampleRate(96000);
    const std::vector<Row> rows{
        {"SetPcm bits", [](FileFormatState& s) { s.SetPcm(44100, 2, 7); }, "2 to 6, 8, 16, 24 or 32"},
        {"SetPcm rate", [](FileFormatState& s) { s.SetPcm(100, 2, 16); }, "4000 to 192000 Hz"},
        {"SetPcm channels", [](FileFormatState& s) { s.SetPcm(44100, 3, 16); }, "1 (mono) or 2 (stereo)"},
        {"SetRaw codec", [](FileFormatState& s) { s.SetRaw(7, 44100, 2, 16); }, "6 (MS ADPCM)"},
        {"SetRaw narrow PCM", [](FileFormatState& s) { s.SetRaw(rcPcm, 44100, 2, 4); }, "8, 16, 24 or 32"},
        {"SetRaw GSM rate", [](FileFormatState& s) { s.SetRaw(rcGsm, 44100, 1, 16); }, "only 8000 Hz mono"},
        {"SetGsm", [](FileFormatState& s) { s.SetGsm(11025); }, "must be 8000 Hz"},
        {"SetG723 bits", [](FileFormatState& s) { s.SetG723(8000, 6); }, "2 to 5"},
        {"SetG726 bits", [](FileFormatState& s) { s.SetG726(8000, 1); }, "2 to 5"},
        {"SetWmaFormat 0", [](FileFormatState& s) { s.SetWmaFormat(0); }, "1 to 47"},
        {"SetWmaFormat 48", [](FileFormatState& s) { s.SetWmaFormat(48); }, "1 to 47"},
        {"SetMp2 rate", [](FileFormatState& s) { s.SetMp2(8000, 64, mp2Stereo); }, "MPEG-1: 32000, 44100, 48000 Hz"},
        {"SetMp2 mode", [](FileFormatState& s) { s.SetMp2(44100, 128, 4); }, "3 (joint stereo)"},
        {"SetOgg quality", [](FileFormatState& s) { s.SetOgg(44100, 2, 128, 0, 0, 1001); }, "0 to 1000"},
        {"SetOgg rate", [](FileFormatState& s) { s.SetOgg(1000, 2, 128, 0, 0, 0); }, "4000 to 192000 Hz"},
        {"SetMp3Encoder rate", [badRate](FileFormatState& s) { s.SetMp3Encoder(badRate); }, "MPEG-1: 32000 to 48000 Hz"},
        {"SetAdpcm channels", [](FileFormatState& s) { s.SetAdpcm(44100, 0); }, "1 (mono) or 2 (stereo)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        FileFormatState state;
        state.SetPcm(22050, 1, 8);
        const QString before = state.Description();
        try {
            r.set(state);
            ADD_FAILURE() << "accepted";
        } catch (const gui::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(r.allowed))) << e.Message().toStdString();
        }
        EXPECT_EQ(state.Description(), before);
        EXPECT_EQ(state.format().kind, SaveKind::Pcm);
    }
}

TEST(FormatChecks, ImportSettingsFollowVoxAndRawCallsUntilReset)
{
    FileFormatState state;
    EXPECT_EQ(state.importSettings().voxRate, 8000);
    state.SetVox(11025);
    state.SetRaw(rcALaw, 16000, 1, 8);
    EXPECT_EQ(state.importSettings(), (ImportSettings{11025, rcALaw, 16000, 1, 8}));
    state.resetImport();
    EXPECT_EQ(state.importSettings(), ImportSettings{});
    // A refused call leaves the import settings too.
    EXPECT_THROW(state.SetVox(10), gui::Exception);
    EXPECT_EQ(state.importSettings().voxRate, 8000);
}

TEST(FormatChecks, HeaderlessFilesReadBackThroughTheImportSettings)
{
    QTemporaryDir dir;
    const Audio& src = sine(dir.path());
    struct Row {
        std::function<void(FileFormatState&)> set;
        const char* name;
        int rate, channels;
        double minSnr;
    };
    const std::vector<Row> rows{
        {[](FileFormatState& s) { s.SetVox(12000); }, "a.vox", 12000, 1, 10},
        {[](FileFormatState& s) { s.SetRaw(rcPcm, 22050, 2, 16); }, "a.raw", 22050, 2, 60},
        {[](FileFormatState& s) { s.SetRaw(rcULaw, 8000, 1, 16); }, "a.pcm", 8000, 1, 25},
        {[](FileFormatState& s) { s.SetGsm(8000); }, "a.gsm", 8000, 1, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FileFormatState state;
        r.set(state);
        const QString path = dir.filePath(QLatin1String(r.name));
        ASSERT_EQ(save(state.format(), src, path), QString());
        ASSERT_TRUE(isHeaderlessName(path));
        const DecodedAudio back = readHeaderless(path, state.importSettings());
        EXPECT_EQ(back.rate, r.rate);
        EXPECT_EQ(back.channels, r.channels);
        Audio a{back.rate, back.channels, back.frames};
        EXPECT_NEAR(double(a.count()) / a.rate, 2.0, 0.03);
        EXPECT_GT(toneSnr(a), r.minSnr);
    }
}

// ---- failures save nothing ------------------------------------------------------------

class FailedSaves : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = dir.filePath(QStringLiteral("take.out"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the earlier take, which must survive");
    }
    void expectUntouched()
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("the earlier take, which must survive"));
        const QStringList left = filesIn(dir.path()).filter(QRegularExpression(QStringLiteral("^(?!sine-)")));
        EXPECT_EQ(left, QStringList{QStringLiteral("take.out")});
    }
    QTemporaryDir dir;
    QString target;
};

TEST_F(FailedSaves, SaveAfterAFailedCheckRaisesAndWritesNothing)
{
    const Audio& src = sine(dir.path());
    FileFormatState state;
    state.SetOgg(44100, 2, 128, 0, 0, 0);
    EXPECT_FALSE(state.CheckMp2(44100, 8, mp2Stereo));
    EXPECT_TRUE(save(state.format(), src, target).contains(QLatin1String("not usable")));
    expectUntouched();
    state.SetMp2(44100, 128, mp2Stereo);  // the next format call makes it usable again
    EXPECT_EQ(save(state.format(), src, target), QString());

    EXPECT_FALSE(state.CheckOgg(8000, 2, 350, 0, 0));
    EXPECT_NE(save(state.format(), src, dir.filePath(QStringLiteral("x.ogg"))), QString());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.ogg"))));
}

TEST_F(FailedSaves, EncoderThatFailsToOpenWritesNothing)
{
    const Audio& src = sine(dir.path());
    SaveFormat mp2 = SaveFormat::Mp2(44100, 128, mp2Stereo);
    mp2.kbps = 999;  // past what the check saw
    EXPECT_NE(save(mp2, src, target), QString());
    expectUntouched();
    SaveFormat g726 = SaveFormat::G726(8000, 4);
    g726.bits = 9;
    EXPECT_NE(save(g726, src, target), QString());
    expectUntouched();
}

// A child with a small file-size limit (SIGXFSZ ignored, so writes fail with EFBIG).
TEST_F(FailedSaves, WriteErrorOfEveryEncoderFamilyWritesNothing)
{
    const Audio& src = sine(dir.path());
    const std::vector<std::pair<const char*, SaveFormat>> formats{
        {"sndfile", SaveFormat::Pcm(44100, 2, 16)}, {"narrow wav", SaveFormat::Pcm(44100, 2, 4)},
        {"ffmpeg mux", SaveFormat::Mp2(44100, 256, mp2Stereo)}, {"ffmpeg raw", SaveFormat::Raw(rcMsAdpcm, 44100, 2, 0)},
        {"lame", SaveFormat::Mp3(cbr320())}, {"vorbis", SaveFormat::Ogg(44100, 2, 256, 0, 0, 0)},
        {"wma", SaveFormat::Wma(1)}, {"g726", SaveFormat::G726(44100, 5)},
    };
    for (const auto& [name, format] : formats) {
        SCOPED_TRACE(name);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            const QString error = save(format, src, target);
            _exit(error.isEmpty() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not report the write error";
        expectUntouched();
    }
}

// ---- markers -----------------------------------------------------------------------------

// An independent reader of the cue and adtl chunks.
const char* const kChunkReader = R"PY(
import json, struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'WAVE'
cues, info, at = [], {}, 12
while at + 8 <= len(data):
    cid, size = data[at:at+4], struct.unpack('<I', data[at+4:at+8])[0]
    body = data[at+8:at+8+size]
    if cid == b'cue ':
        for i in range(struct.unpack('<I', body[:4])[0]):
            ident, pos, chunk, cs, bs, off = struct.unpack('<II4sIII', body[4+24*i:28+24*i])
            cues.append((ident, off, chunk.decode()))
    elif cid == b'LIST' and body[:4] == b'adtl':
        p = 4
        while p + 8 <= len(body):
            sid, ssize = body[p:p+4], struct.unpack('<I', body[p+4:p+8])[0]
            sb = body[p+8:p+8+ssize]
            ident = struct.unpack('<I', sb[:4])[0]
            d = info.setdefault(ident, {})
            if sid in (b'labl', b'note'):
                d[sid.decode()] = sb[4:].split(b'\0')[0].decode()
            elif sid == b'ltxt':
                d['length'], d['purpose'] = struct.unpack('<I4s', sb[4:12])[0], sb[8:12].decode()
                d['ltxt'] = sb[20:].split(b'\0')[0].decode()
            p += 8 + ssize + (ssize & 1)
    at += 8 + size + (size & 1)
print(json.dumps([dict(info.get(i, {}), position=o, chunk=c) for i, o, c in cues]))
)PY";

TEST(WavMarkers, WrittenAsCueAndAdtlChunksAndReadBack)
{
    QTemporaryDir dir;
    const Audio& src = sine(dir.path());
    const std::vector<Marker> markers{{4410, 0, QStringLiteral("Start"), QStringLiteral("first note"), {}},
                                         {22050, 8820, QStringLiteral("Verse \u00e9"), {}, QStringLiteral("region text")},
                                         {66150, 0, {}, {}, {}}};
    struct Row {
        const char* name;
        SaveFormat format;
        double scale;  // file frames per document frame
    };
    for (const Row& r : {Row{"pcm16", SaveFormat::Pcm(44100, 2, 16), 1.0}, Row{"narrow", SaveFormat::Pcm(22050, 1, 5), 0.5},
                         Row{"adpcm", SaveFormat::Adpcm(44100, 1), 1.0}, Row{"dsp", SaveFormat::Dsp(), 1.0}}) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(QStringLiteral("%1.wav").arg(QLatin1String(r.name)));
        ASSERT_EQ(save(r.format, src, path, 0, -1, markers), QString());
        const auto py = testsupport::runProcess(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(kChunkReader), path});
        ASSERT_TRUE(py.ok()) << py.err.toStdString();
        const QJsonArray cues = QJsonDocument::fromJson(py.out).array();
        ASSERT_EQ(cues.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject c = cues.at(i).toObject();
            const Marker& m = markers[std::size_t(i)];
            EXPECT_EQ(c.value(QStringLiteral("position")).toInteger(), std::llround(double(m.position) * r.scale));
            EXPECT_EQ(c.value(QStringLiteral("chunk")).toString(), QStringLiteral("data"));
            EXPECT_EQ(c.value(QStringLiteral("labl")).toString(), m.label);
            EXPECT_EQ(c.value(QStringLiteral("note")).toString(), m.note);
            EXPECT_EQ(c.value(QStringLiteral("length")).toInteger(), std::llround(double(m.length) * r.scale));
            EXPECT_EQ(c.value(QStringLiteral("ltxt")).toString(), m.text);
        }
        // The audio is still whole and readable.
        EXPECT_NEAR(double(decodeWithFfmpeg(path).count()) / (44100 * r.scale), 2.0, 0.05);

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        std::vector<Marker> expected = markers;
        for (Marker& m : expected) {
            m.position = std::llround(double(m.position) * r.scale);
            m.length = std::llround(double(m.length) * r.scale);
        }
        EXPECT_EQ(readWavMarkers(f), expected);
    }
}

TEST(WavMarkers, ReaderSurvivesLyingSizes)
{
    std::vector<Marker> one{{100, 50, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}};
    QByteArray good = QByteArray("RIFF\0\0\0\0WAVE", 12) + cueChunk(one) + adtlListChunk(one);
    qToLittleEndian<quint32>(quint32(good.size() - 8), good.data() + 4);
    struct Row {
        const char* name;
        int offset;
        quint32 value;
    };
    // Offsets: cue size at 16, cue count at 20, LIST size at 16 + 8 + 28 + 4.
    for (const Row& r : {Row{"huge riff", 4, 0xFFFFFFFF}, Row{"huge cue", 16, 0xFFFFFFF0}, Row{"count past end", 20, 1000000},
                         Row{"zero cue", 16, 0}, Row{"huge list", 56, 0x7FFFFFFF}}) {
        SCOPED_TRACE(r.name);
        QByteArray bad = good;
        qToLittleEndian<quint32>(r.value, bad.data() + r.offset);
        QBuffer b(&bad);
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        const auto got = readWavMarkers(b);
        EXPECT_LE(got.size(), 1u);
    }
    QBuffer b(&good);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(readWavMarkers(b), one);
}

} // namespace
