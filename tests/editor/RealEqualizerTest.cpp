// An equalizer preset applied through its dialog on the real editor changes each band by what
// its label says.
#include "editor/frmeq.h"
#include "audioeditor/dsp/Contract.h"
#include "tests/editor/RealDialogFixture.h"

#include <QFile>
#include <QLabel>

#include <cmath>
#include <numbers>

using namespace editortest;
namespace dsp = audioeditor::dsp;

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 3.0;
constexpr double kToneAmplitude = 0.02;

double bandHz(int n) { return dsp::pointFrequency(dsp::kEqualizerBandPoints[n], dsp::kEqualizerPoints, kRate); }

// A mono 16-bit WAV holding one sine at each band point above 0 Hz.
bool writeBandTones(const QString& path)
{
    const int frames = int(kRate * kSeconds);
    QByteArray pcm;
    pcm.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        double v = 0;
        for (int n = 1; n < 10; ++n)
            v += kToneAmplitude * std::sin(2 * std::numbers::pi * bandHz(n) * i / kRate);
        const qint16 s = qint16(std::lround(v * 32767));
        pcm.append(char(s & 0xFF)).append(char((s >> 8) & 0xFF));
    }
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    QByteArray wav = "RIFF" + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(kRate) +
                     le32(kRate * 2) + le16(2) + le16(16) + "data" + le32(pcm.size()) + pcm;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// The amplitude of a sine of `hz` in the middle second of the samples (Hann-windowed DFT bin).
double amplitudeAt(const std::vector<float>& x, double hz)
{
    const int n = kRate;
    const int start = int(x.size() / 2) - n / 2;
    double re = 0, im = 0, wsum = 0;
    for (int i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
        const double phase = 2 * std::numbers::pi * hz * i / kRate;
        re += w * x[start + i] * std::cos(phase);
        im -= w * x[start + i] * std::sin(phase);
        wsum += w;
    }
    return 2 * std::hypot(re, im) / wsum;
}

std::vector<float> samplesBySox(const QString& wav)
{
    const QString raw = wav + QStringLiteral(".f32");
    const auto r = testsupport::runProcess(QStringLiteral("sox"), {wav, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
                                                                    QStringLiteral("floating-point"), QStringLiteral("-b"),
                                                                    QStringLiteral("32"), QStringLiteral("-c"), QStringLiteral("1"), raw});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(raw);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    std::vector<float> out(size_t(bytes.size()) / 4);
    std::memcpy(out.data(), bytes.constData(), out.size() * 4);
    return out;
}

} // namespace

TEST_F(RealDialogs, AnEqualizerPresetChangesEachBandByItsLabel)
{
    const QString tones = folder + QStringLiteral("bands.wav");
    ASSERT_TRUE(writeBandTones(tones));
    start(tones);
    for (const char* preset : {"Full Bass", "Rock"}) {
        SCOPED_TRACE(preset);
        QStringList labels;
        onModal = [&](QDialog& d) {
            auto& eq = dynamic_cast<editor::Tfrmeq&>(d);
            eq.cmbEqualizerPreset->setCurrentText(QString::fromLatin1(preset));
            for (QLabel* l : eq.lab)
                labels << l->text();
            eq.Button2Click();
            return d.result();
        };
        w->Menus().click(w->Menus().find(QStringLiteral("mnuEqualizer_OLD")));
        onModal = nullptr;
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const QString out = folder + QString::fromLatin1(preset).replace(u' ', u'_');
        save(QStringLiteral("WAV"), QFileInfo(out).fileName(), [](QDialog& d) { radio(d, "rgChannels", 0); });
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const std::vector<float> after = samplesBySox(out + QStringLiteral(".wav"));
        ASSERT_GT(after.size(), size_t(2 * kRate));
        for (int n = 1; n < 10; ++n) {
            const double db = 20 * std::log10(amplitudeAt(after, bandHz(n)) / kToneAmplitude);
            EXPECT_NEAR(db, labels[n].toDouble(), 1.0) << "band " << n << " at " << bandHz(n) << " Hz";
        }
        // Back to the tones for the next preset.
        w->Menus().click(w->Menus().find(QStringLiteral("btnundo")));
    }
}

namespace {

// A mono 16-bit WAV holding one sine of kToneAmplitude at each of these frequencies.
bool writeTones(const QString& path, const std::vector<double>& hz)
{
    const int frames = int(kRate * kSeconds);
    QByteArray pcm;
    pcm.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        double v = 0;
        for (double f : hz)
            v += kToneAmplitude * std::sin(2 * std::numbers::pi * f * i / kRate);
        const qint16 s = qint16(std::lround(v * 32767));
        pcm.append(char(s & 0xFF)).append(char((s >> 8) & 0xFF));
    }
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    QByteArray wav = "RIFF" + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(kRate) +
                     le32(kRate * 2) + le16(2) + le16(16) + "data" + le32(pcm.size()) + pcm;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

} // namespace

TEST_F(RealDialogs, TheFftFilterWithEverySliderAtZeroLeavesTheSoundAsItIs)
{
    const std::vector<double> hz{50, 200, 1000, 1600, 5000, 10000, 12800, 16000, 20000};
    const QString tones = folder + QStringLiteral("tones.wav");
    ASSERT_TRUE(writeTones(tones, hz));
    start(tones);
    onModal = [&](QDialog& d) {
        auto& eq = dynamic_cast<editor::Tfrmeq&>(d);
        eq.cmbEqualizerPreset->setCurrentText(QStringLiteral("(Default)"));
        for (QLabel* l : eq.lab)
            EXPECT_EQ(l->text(), QStringLiteral("0"));
        eq.Button2Click();
        return d.result();
    };
    w->Menus().click(w->Menus().find(QStringLiteral("tbFFT")));
    onModal = nullptr;
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    save(QStringLiteral("WAV"), QStringLiteral("filtered"), [](QDialog& d) {
        radio(d, "rgChannels", 0);
        choose(d, "cmbBits", "24");
    });
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const std::vector<float> before = samplesBySox(tones);
    const std::vector<float> after = samplesBySox(folder + QStringLiteral("filtered.wav"));
    ASSERT_EQ(after.size(), before.size());
    for (double f : hz)
        EXPECT_NEAR(20 * std::log10(amplitudeAt(after, f) / amplitudeAt(before, f)), 0.0, 0.1) << f << " Hz";
    // Edges included: no sample moves by more than 0.1 dB of the sound's peak.
    float peak = 0, moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        peak = std::max(peak, std::abs(before[i]));
        moved = std::max(moved, std::abs(after[i] - before[i]));
    }
    EXPECT_LT(moved, peak * (std::pow(10.0f, 0.1f / 20) - 1)) << "peak " << peak;
}
