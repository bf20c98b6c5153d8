// Showing the tag dialogs on files with large tags: an ID3v2 tag holding a 1 MB picture, an
// Ogg comment list of 1000 entries, a WMA file with 1000 long attributes in its header.
// Each run is what File Information does: the reader loads the file, the dialog is handed it
// and shown (filled), the events are served, the dialog hidden. Median wall time, since
// staying interactive is the target (--smoke: one run each).
#include "audiotags/MPEGaudio.h"
#include "audiotags/OggVorbis.h"
#include "audiotags/WMAfile.h"
#include "audiotags/ui/MPEGFileInfoForm.h"
#include "audiotags/ui/OggVorbisInfoForm.h"
#include "audiotags/ui/WMAInfoForm.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
QString g_mp3, g_ogg, g_wma;

QByteArray be32(quint32 v)
{
    const char b[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}
QByteArray le32(quint32 v)
{
    const char b[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(b, 4);
}
QByteArray syncSafe(quint32 v)
{
    const char b[] = {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
    return QByteArray(b, 4);
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ID3v2.3 with a few text frames and a 1 MB APIC, then 400 silent MPEG-1 Layer III frames.
QByteArray bigPictureMp3()
{
    auto frame = [](const char* id, const QByteArray& data) { return QByteArray(id) + be32(quint32(data.size())) + QByteArray(2, '\0') + data; };
    QByteArray frames = frame("TIT2", QByteArray(1, '\0') + "A title") + frame("TPE1", QByteArray(1, '\0') + "An artist") +
                        frame("TCON", QByteArray(1, '\0') + "(17)") +
                        frame("APIC", QByteArray(1, '\0') + "image/jpeg" + QByteArray(1, '\0') + '\x03' + QByteArray(1, '\0') +
                                          QByteArray(1 << 20, '\x5A'));
    QByteArray tag = "ID3" + QByteArray("\x03\x00\x00", 3) + syncSafe(quint32(frames.size())) + frames;
    const QByteArray header("\xFF\xFB\x90\x00", 4);  // 128 kbit/s, 44.1 kHz: 417 bytes a frame
    QByteArray audio;
    for (int i = 0; i < 400; ++i)
        audio += header + QByteArray(413, '\0');
    return tag + audio;
}

QByteArray oggPage(quint32 sequence, const QByteArray& lacing, const QByteArray& body, qint64 granule, char flags)
{
    QByteArray page = "OggS" + QByteArray(1, '\0') + QByteArray(1, flags);
    for (int i = 0; i < 8; ++i)
        page += char((quint64(granule) >> (8 * i)) & 0xFF);
    page += le32(0x1234) + le32(sequence) + le32(0) + QByteArray(1, char(lacing.size())) + lacing + body;
    const quint32 crc = audiotags::ogg::PageChecksum(page);
    page.replace(22, 4, le32(crc));
    return page;
}

// The three Vorbis header packets with 1000 comments, spread over pages as a muxer does, and
// 60 s of claimed audio.
QByteArray bigCommentOgg()
{
    QByteArray id("\x01vorbis", 7);
    id += le32(0) + QByteArray(1, '\x02') + le32(44100) + le32(0) + le32(128000) + le32(0) + QByteArray("\xB8\x01", 2);
    QByteArray comment("\x03vorbis", 7);
    const QByteArray vendor = "Xiph.Org libVorbis I 20200704 (Reducing Environment)";
    comment += le32(quint32(vendor.size())) + vendor + le32(1000);
    for (int i = 0; i < 1000; ++i) {
        const QByteArray c = "EXTRA" + QByteArray::number(i) + "=value number " + QByteArray::number(i) + " of the long list";
        comment += le32(quint32(c.size())) + c;
    }
    comment += '\x01';
    const QByteArray setup("\x05vorbis-setup", 13);
    QByteArray out = oggPage(0, audiotags::ogg::Lacing(id.size()), id, 0, 0x02);
    const QByteArray packets = comment + setup;
    QByteArray lacing = audiotags::ogg::Lacing(comment.size()) + audiotags::ogg::Lacing(setup.size());
    quint32 sequence = 1;
    qsizetype at = 0;
    bool continued = false;
    while (!lacing.isEmpty()) {
        const QByteArray part = lacing.left(255);
        lacing.remove(0, part.size());
        qsizetype bytes = 0;
        for (char l : part)
            bytes += quint8(l);
        out += oggPage(sequence++, part, packets.mid(at, bytes), 0, continued ? 0x01 : 0);
        continued = quint8(part.back()) == 255;
        at += bytes;
    }
    out += oggPage(sequence, audiotags::ogg::Lacing(4000).left(15), QByteArray(15 * 255, 'a'), 60 * 44100, 0x04);
    return out;
}

bool makeFiles()
{
    g_dir = std::make_unique<QTemporaryDir>();
    g_mp3 = g_dir->filePath(QStringLiteral("picture.mp3"));
    g_ogg = g_dir->filePath(QStringLiteral("comments.ogg"));
    g_wma = g_dir->filePath(QStringLiteral("attributes.wma"));
    if (!write(g_mp3, bigPictureMp3()) || !write(g_ogg, bigCommentOgg()))
        return false;
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                     QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=5"), QStringLiteral("-c:a"),
                     QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("128k")};
    for (int i = 0; i < 1000; ++i)
        args << QStringLiteral("-metadata") << QStringLiteral("extra%1=%2").arg(i).arg(QString(40, u'v'));
    args << QStringLiteral("-metadata") << QStringLiteral("title=A title") << g_wma;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

template <typename Reader, typename Form>
void showDialog(benchmark::State& state, const QString* path)
{
    Form form;
    form.setAttribute(Qt::WA_DontShowOnScreen);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Reader reader;
        reader.LoadStreamFile(*path);
        form.SetSource(*path, reader);
        form.show();
        QApplication::processEvents();
        form.hide();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gui::MessageBoxAnswerer quiet([](const gui::MessageBoxRequest&) { return gui::mrOk; });
    std::vector<char*> args;
    bool smoke = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            args.push_back(argv[i]);
    }
    if (!makeFiles()) {
        std::fprintf(stderr, "cannot make the files (ffmpeg needed)\n");
        return 1;
    }
    auto reg = [&](const char* name, void (*fn)(benchmark::State&, const QString*), const QString* path) {
        benchmark::RegisterBenchmark(name, fn, path)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(smoke ? 1 : 5)
            ->Repetitions(smoke ? 1 : 5)
            ->ReportAggregatesOnly(!smoke);
    };
    reg("show/mpeg_1MB_picture", &showDialog<audiotags::TMPEGaudio, audiotags::TMPEGFileInfoForm>, &g_mp3);
    reg("show/ogg_1000_comments", &showDialog<audiotags::TOggVorbis, audiotags::TOggVorbisInfoForm>, &g_ogg);
    reg("show/wma_1000_attributes", &showDialog<audiotags::TWMAfile, audiotags::TWMAInfoForm>, &g_wma);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
