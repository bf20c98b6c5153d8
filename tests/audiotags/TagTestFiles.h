#pragma once
// Test files for the tag readers: made by public tools at test time or built here byte by byte.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

namespace tagtest {

QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// What mutagen reads (tests/audiotags/mutagen_dump.py).
QJsonObject mutagenDump(const QString& path);
// md5 of the decoded audio (ffmpeg), to show a writer left the payload alone.
QString decodedMd5(const QString& path);
// A tone of the given length encoded by lame with the given options.
QString makeMp3(const QString& dir, const QString& name, const QStringList& lameArgs, double seconds = 2.0,
                int rate = 44100, int channels = 2);
// Any format ffmpeg writes from a tone: codec options and extra arguments as given.
QString makeWithFfmpeg(const QString& dir, const QString& name, const QStringList& outputArgs, double seconds = 2.0,
                       int rate = 44100, int channels = 2);

// MPEG audio frames with empty payload (every decoder plays them as silence).
struct FrameSpec {
    int version = 3;  // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    int layer = 1;    // 1 layer III, 2 layer II, 3 layer I
    int bitrateIndex = 9;
    int sampleRateIndex = 0;
    int mode = 0;     // 3 mono
    bool padding = false;
};
QByteArray mpegHeader(const FrameSpec& spec);
int mpegFrameLength(const FrameSpec& spec);
QByteArray mpegFrames(const FrameSpec& spec, int count);
// One frame carrying a Xing header (flags as given) at the standard offset for spec.
QByteArray xingFrame(const FrameSpec& spec, quint32 flags, quint32 frames, quint32 bytes);
// One frame carrying a VBRI header at offset 36.
QByteArray vbriFrame(const FrameSpec& spec, quint32 frames, quint32 bytes);

// A raw ID3v2 tag: header (version, flags) and the body bytes as given, padded to bodySize.
QByteArray id3v2Raw(int version, int flags, const QByteArray& body, int bodySize = -1);
// A frame of ID3v2.3/2.4 (4-letter ID, 32-bit plain or sync-safe size, flags) or 2.2.
QByteArray id3Frame(int version, const QByteArray& id, const QByteArray& content, quint16 flags = 0);
QByteArray syncSafe(quint32 v);

// Hand-made Ogg Vorbis: pages with correct checksums, and a file of the three header
// packets (the comment packet as given) and one audio page ending at the given granule.
QByteArray le32(quint32 v);
QByteArray oggPage(quint32 sequence, const QByteArray& lacing, const QByteArray& body, qint64 granule = 0,
                   char flags = 0);
QByteArray vorbisIdentification(quint32 rate = 44100, char channels = 2);
QByteArray oggFile(const QByteArray& comment, qint64 samples = 441000);
QByteArray commentPacket(const QByteArray& vendor, const QList<QByteArray>& comments, quint32 count = 0xFFFFFFFF);

} // namespace tagtest

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
