#include "tests/audiotags/TagTestFiles.h"

#include "audiotags/OggVorbis.h"
#include "tests/support/Oracle.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tagtest {

QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QJsonObject mutagenDump(const QString& path)
{
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(MURELD_SOURCE_DIR "/tests/audiotags/mutagen_dump.py"), path});
    if (!r.ok()) {
        ADD_FAILURE() << "mutagen failed on " << path.toStdString() << ": " << r.err.toStdString()
                      << " (apt-get install python3-mutagen)";
        return {};
    }
    return QJsonDocument::fromJson(r.out).object();
}

QString decodedMd5(const QString& path)
{
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                   QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                   QStringLiteral("md5"), QStringLiteral("-")});
    return r.ok() ? QString::fromLatin1(r.out.trimmed()) : QString();
}

QString makeMp3(const QString& dir, const QString& name, const QStringList& lameArgs, double seconds, int rate,
                int channels)
{
    if (!testsupport::requireTool(QStringLiteral("lame"), QStringLiteral("lame")))
        return {};
    const QString wav = QDir(dir).filePath(name + QStringLiteral(".wav"));
    if (!testsupport::makeSound(wav, {QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
                                      QStringLiteral("300-3000")},
                                rate, channels))
        return {};
    const QString out = QDir(dir).filePath(name);
    QStringList args{QStringLiteral("--quiet")};
    args << lameArgs << wav << out;
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("lame"), args);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    QFile::remove(wav);
    return out;
}

QString makeWithFfmpeg(const QString& dir, const QString& name, const QStringList& outputArgs, double seconds,
                       int rate, int channels)
{
    if (!testsupport::requireTool(QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg")))
        return {};
    const QString out = QDir(dir).filePath(name);
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds),
                     QStringLiteral("-ac"), QString::number(channels)};
    args << outputArgs << out;
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("ffmpeg"), args);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return out;
}

QByteArray mpegHeader(const FrameSpec& s)
{
    QByteArray h(4, '\0');
    h[0] = static_cast<char>(0xFF);
    h[1] = static_cast<char>(0xE0 | (s.version << 3) | (s.layer << 1) | 1);  // no CRC
    h[2] = static_cast<char>((s.bitrateIndex << 4) | (s.sampleRateIndex << 2) | (s.padding ? 2 : 0));
    h[3] = static_cast<char>(s.mode << 6);
    return h;
}

int mpegFrameLength(const FrameSpec& s)
{
    static const int rates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int v1[3][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                  {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                  {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}};
    static const int v2[3][16] = {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                  {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}};
    const int hz = rates[s.version][s.sampleRateIndex];
    const int kbps = (s.version == 3 ? v1 : v2)[s.layer - 1][s.bitrateIndex];
    if (s.layer == 3)
        return (12 * kbps * 1000 / hz + (s.padding ? 1 : 0)) * 4;
    const int samples = s.layer == 2 || s.version == 3 ? 1152 : 576;
    return samples / 8 * kbps * 1000 / hz + (s.padding ? 1 : 0);
}

QByteArray mpegFrames(const FrameSpec& spec, int count)
{
    QByteArray frame = mpegHeader(spec);
    frame.append(QByteArray(mpegFrameLength(spec) - 4, '\0'));
    return frame.repeated(count);
}

namespace {
void putBE32(QByteArray& b, int offset, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}
} // namespace

QByteArray xingFrame(const FrameSpec& spec, quint32 flags, quint32 frames, quint32 bytes)
{
    QByteArray f = mpegFrames(spec, 1);
    const bool mono = spec.mode == 3;
    const int at = spec.version == 3 ? (mono ? 21 : 36) : (mono ? 13 : 21);
    f.replace(at, 4, "Xing");
    putBE32(f, at + 4, flags);
    int p = at + 8;
    if (flags & 1) {
        putBE32(f, p, frames);
        p += 4;
    }
    if (flags & 2) {
        putBE32(f, p, bytes);
        p += 4;
    }
    if (flags & 4) {
        for (int i = 0; i < 100; ++i)
            f[p + i] = static_cast<char>(i * 256 / 100);
        p += 100;
    }
    if (flags & 8) {
        putBE32(f, p, 57);
        p += 4;
    }
    return f;
}

QByteArray vbriFrame(const FrameSpec& spec, quint32 frames, quint32 bytes)
{
    QByteArray f = mpegFrames(spec, 1);
    f.replace(36, 4, "VBRI");
    f[40] = 0;
    f[41] = 1;  // version
    f[45] = 75; // quality
    putBE32(f, 46, bytes);
    putBE32(f, 50, frames);
    return f;
}

QByteArray syncSafe(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (21 - 7 * i)) & 0x7F);
    return b;
}

QByteArray id3v2Raw(int version, int flags, const QByteArray& body, int bodySize)
{
    QByteArray padded = body;
    if (bodySize > padded.size())
        padded.append(QByteArray(bodySize - padded.size(), '\0'));
    QByteArray h("ID3");
    h.append(static_cast<char>(version));
    h.append('\0');
    h.append(static_cast<char>(flags));
    h.append(syncSafe(static_cast<quint32>(padded.size())));
    return h + padded;
}

QByteArray id3Frame(int version, const QByteArray& id, const QByteArray& content, quint16 flags)
{
    QByteArray f = id;
    const auto size = static_cast<quint32>(content.size());
    if (version == 2) {
        f.append(static_cast<char>(size >> 16)).append(static_cast<char>(size >> 8)).append(static_cast<char>(size));
    } else {
        if (version == 4) {
            f.append(syncSafe(size));
        } else {
            QByteArray s(4, '\0');
            putBE32(s, 0, size);
            f.append(s);
        }
        f.append(static_cast<char>(flags >> 8)).append(static_cast<char>(flags & 0xFF));
    }
    return f + content;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray oggPage(quint32 sequence, const QByteArray& lacing, const QByteArray& body, qint64 granule, char flags)
{
    QByteArray p("OggS");
    p.append('\0').append(flags);
    for (int i = 0; i < 8; ++i)
        p.append(static_cast<char>((granule >> (8 * i)) & 0xFF));
    p += le32(0x1234) + le32(sequence) + le32(0);
    p.append(static_cast<char>(lacing.size()));
    p += lacing + body;
    const quint32 crc = audiotags::ogg::PageChecksum(p);
    p.replace(22, 4, le32(crc));
    return p;
}

QByteArray vorbisIdentification(quint32 rate, char channels)
{
    QByteArray id("\x01vorbis", 7);
    id += le32(0) + QByteArray(1, channels) + le32(rate) + le32(0) + le32(128000) + le32(0);
    id.append('\xB8').append('\x01');
    return id;
}

// An Ogg Vorbis file of the three headers and one audio page of the given granule.
QByteArray oggFile(const QByteArray& comment, qint64 samples)
{
    const QByteArray setup("\x05vorbis-setup", 13);
    return oggPage(0, audiotags::ogg::Lacing(30), vorbisIdentification(), 0, 0x02) +
           oggPage(1, audiotags::ogg::Lacing(comment.size()) + audiotags::ogg::Lacing(setup.size()), comment + setup) +
           oggPage(2, audiotags::ogg::Lacing(4000).left(15), QByteArray(15 * 255, 'a'), samples, 0x04);
}

QByteArray commentPacket(const QByteArray& vendor, const QList<QByteArray>& comments, quint32 count)
{
    QByteArray c("\x03vorbis", 7);
    c += le32(static_cast<quint32>(vendor.size())) + vendor;
    c += le32(count == 0xFFFFFFFF ? static_cast<quint32>(comments.size()) : count);
    for (const QByteArray& s : comments)
        c += le32(static_cast<quint32>(s.size())) + s;
    return c + '\x01';
}

} // namespace tagtest
