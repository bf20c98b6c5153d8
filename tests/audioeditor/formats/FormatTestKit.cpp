#include "tests/audioeditor/formats/FormatTestKit.h"

#include "platform/gui/core/FileIO.h"
#include "platform/gui/core/Result.h"
#include "tests/support/Oracle.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace formatstest {

Audio readWav(const QString& path)
{
    Audio a;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> f(sf_open(QFile::encodeName(path).constData(), SFM_READ, &info),
                                                  &sf_close);
    if (!f)
        return a;
    a.rate = info.samplerate;
    a.channels = info.channels;
    a.frames.resize(std::size_t(info.frames) * std::size_t(info.channels));
    a.frames.resize(std::size_t(sf_readf_float(f.get(), a.frames.data(), info.frames) * info.channels));
    return a;
}

const Audio& sine(const QString& folder, int rate, int channels)
{
    static std::map<QString, Audio> cache;
    const QString path = QDir(folder).filePath(QStringLiteral("sine-%1-%2.wav").arg(rate).arg(channels));
    auto it = cache.find(path);
    if (it == cache.end() || !QFile::exists(path)) {
        EXPECT_TRUE(testsupport::makeSound(path, {QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"),
                                                  QString::number(kToneHz), QStringLiteral("vol"), QStringLiteral("0.5")},
                                           rate, channels));
        it = cache.insert_or_assign(path, readWav(path)).first;
    }
    return it->second;
}

QString save(const audioeditor::SaveFormat& format, const Audio& audio, const QString& path, std::int64_t from,
             std::int64_t to, const std::vector<audioeditor::Marker>& markers)
{
    if (to < 0)
        to = audio.count();
    const gui::Result<void> r = gui::rewriteFileAtomically(path, [&](QIODevice& out) -> QString {
        try {
            auto encoder = audioeditor::FormatEncoder::create(format, audio.rate, audio.channels);
            encoder->setMarkers(markers);
            encoder->begin(out);
            constexpr std::int64_t kBlock = 10000;  // odd against every codec's frame size
            for (std::int64_t at = from; at < to; at += kBlock)
                encoder->write(audio.frames.data() + at * audio.channels, std::size_t(std::min(kBlock, to - at)));
            encoder->finish();
            return {};
        } catch (const gui::Exception& e) {
            return e.Message();
        }
    });
    return r.error();
}

namespace {

Audio fromF32(const QByteArray& bytes, int rate, int channels)
{
    Audio a;
    a.rate = rate;
    a.channels = channels;
    a.frames.resize(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(a.frames.data(), bytes.constData(), a.frames.size() * sizeof(float));
    return a;
}

} // namespace

Audio decodeWithFfmpeg(const QString& path)
{
    const QJsonObject probe = testsupport::ffprobe(path);
    const QJsonObject stream = probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
    const int rate = stream.value(QStringLiteral("sample_rate")).toString().toInt();
    const int channels = stream.value(QStringLiteral("channels")).toInt();
    const auto r = testsupport::runProcess(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                                       QStringLiteral("-i"), path, QStringLiteral("-f"),
                                                                       QStringLiteral("f32le"), QStringLiteral("-")});
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return fromF32(r.out, rate, channels);
}

Audio decodeWithSox(const QString& path, const QStringList& typeArgs, int rate, int channels)
{
    testsupport::requireTool(QStringLiteral("sox"), QStringLiteral("sox"));
    QStringList args = typeArgs;
    args << QStringLiteral("-r") << QString::number(rate) << QStringLiteral("-c") << QString::number(channels) << path
         << QStringLiteral("-t") << QStringLiteral("f32") << QStringLiteral("-");
    const auto r = testsupport::runProcess(QStringLiteral("sox"), args);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return fromF32(r.out, rate, channels);
}

double toneSnr(const Audio& a)
{
    const std::int64_t n = a.count();
    if (n < 100 || a.rate <= 0)
        return -100;
    const std::int64_t from = n / 10, to = n - n / 10;
    const double w = 2 * std::acos(-1.0) * kToneHz / a.rate;
    double worst = 1000;
    for (int c = 0; c < a.channels; ++c) {
        double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
        for (std::int64_t i = from; i < to; ++i) {
            const double s = std::sin(w * double(i)), k = std::cos(w * double(i));
            const double x = a.frames[std::size_t(i * a.channels + c)];
            ss += s * s;
            cc += k * k;
            sc += s * k;
            xs += x * s;
            xc += x * k;
        }
        const double det = ss * cc - sc * sc;
        const double A = (xs * cc - xc * sc) / det, B = (xc * ss - xs * sc) / det;
        double signal = 0, residual = 0;
        for (std::int64_t i = from; i < to; ++i) {
            const double fit = A * std::sin(w * double(i)) + B * std::cos(w * double(i));
            const double x = a.frames[std::size_t(i * a.channels + c)];
            signal += fit * fit;
            residual += (x - fit) * (x - fit);
        }
        worst = std::min(worst, 10 * std::log10(signal / std::max(residual, 1e-20)));
    }
    return worst;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace formatstest
