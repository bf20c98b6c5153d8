// Sound in and out of documents of every format from the window's buttons, over our own sound
// server. Recording: Record and Stop while the server's source carries a known tone; the document
// is saved through the save road and sox measures what each part of it holds. Playing: every
// channel of a document reaches the sink, mixed down where it has fewer.
#include "tests/editor/RealDialogFixture.h"

#include "editor/RadioGroup.h"
#include "editor/frmmain.h"
#include "platform/audio/Backend.h"
#include "audioeditor/sound/SoundTransport.h"
#include "audioeditor/ui/TAudioEditor2.h"
#include "tests/support/Wait.h"


#include <cmath>
#include <iostream>
#include <mutex>

using namespace editortest;
using testsupport::waitUntil;

namespace {

constexpr double kToneHz = 1000;
constexpr double kToneRms = 0.5 / M_SQRT2;  // a sine of amplitude 0.5
constexpr double kOwnHz = 300;
constexpr double kOwnRms = 0.25 / M_SQRT2;

struct Format {
    int rate;
    int channels;
    int bits;
    const char* codec;  // ffprobe's name for the saved samples
};

const Format kFormats[] = {
    {8000, 1, 8, "pcm_u8"},
    {22050, 1, 16, "pcm_s16le"},
    {44100, 2, 16, "pcm_s16le"},
    {48000, 2, 24, "pcm_s24le"},
};

double dB(double ratio)
{
    return 20 * std::log10(ratio);
}

class RealSound : public RealDialogs {
protected:
    // The default source carries a tone of kToneHz at half of full scale from now on: the
    // server's own sine source, which no client can starve on a loaded machine.
    void startTone()
    {
        FToneSource = sharedPulse().loadModule(QStringLiteral("module-sine-source"),
                                               QStringLiteral("source_name=tone frequency=%1").arg(kToneHz));
        sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("tone")});
    }
    void TearDown() override
    {
        app.reset();
        if (FToneSource >= 0)
            sharedPulse().unloadModule(FToneSource);
        RealDialogs::TearDown();
    }

    QString file(const QString& name, const QStringList& effects, int rate = 44100, int channels = 2)
    {
        const QString path = folder + name;
        EXPECT_TRUE(testsupport::makeSound(path, effects, rate, channels));
        return path;
    }
    void click(const char* item) { w->Menus().click(w->Menus().find(QString::fromLatin1(item))); }

    audioeditor::SoundTransport& sound()
    {
        return dynamic_cast<audioeditor::TAudioEditor2&>(app->Engine()).sound();
    }

    // Record, three seconds of the document's frames captured, Stop: all from the main bar.
    void recordThreeSeconds(int rate)
    {
        click("btnrecord");
        ASSERT_EQ(sound().state(), audioeditor::SoundTransport::State::Recording) << messages.join(u'\n').toStdString();
        ASSERT_TRUE(waitUntil([&] { return sound().recordedFrames() >= 3 * std::int64_t(rate); }, 20000))
            << "recorded " << sound().recordedFrames();
        click("btnstop");
        ASSERT_FALSE(sound().Busy());
    }

    // The document saved as a WAV of its own format through File > Save as... > WAV.
    QString saveAsItIs(const Format& f, const QString& name)
    {
        save(QStringLiteral("WAV"), name, [&](QDialog& d) {
            choose(d, "cmbFrequency", QByteArray::number(f.rate).constData());
            choose(d, "cmbBits", QByteArray::number(f.bits).constData());
            radio(d, "rgChannels", f.channels - 1);
        });
        return folder + name;
    }

    // Checks every channel of [from, from + count) of the saved file against a tone.
    void expectTone(const QString& file, const Format& f, qint64 from, qint64 count, double hz, double rms,
                    const char* what)
    {
        for (int c = 1; c <= f.channels; ++c) {
            SCOPED_TRACE(what);
            SCOPED_TRACE(c);
            const auto m = testsupport::measureTone(file, c, from, count);
            ASSERT_TRUE(m) << file.toStdString();
            EXPECT_NEAR(m->frequency, hz, hz * 0.05);
            EXPECT_NEAR(dB(m->rms / rms), 0.0, 0.5) << "rms " << m->rms;
            std::cout << "  " << what << " channel " << c << ": " << m->frequency << " Hz, "
                      << dB(m->rms * M_SQRT2) << " dBFS peak-equivalent\n";
        }
    }

    // What ffprobe reads of the saved file: the document's own format and length.
    void expectSavedFormat(const QString& file, const Format& f, qint64 frames)
    {
        const QJsonObject s = firstStream(file);
        EXPECT_EQ(s.value(QStringLiteral("codec_name")).toString(), QLatin1String(f.codec));
        EXPECT_EQ(s.value(QStringLiteral("sample_rate")).toString().toInt(), f.rate);
        EXPECT_EQ(s.value(QStringLiteral("channels")).toInt(), f.channels);
        EXPECT_EQ(s.value(QStringLiteral("duration_ts")).toVariant().toLongLong(), frames);
    }

    int FToneSource = -1;
};

} // namespace

// Mode 2, a file opened: the recording goes in at the cursor, here the end, and the document
// keeps its own part and its format.
TEST_F(RealSound, RecordsIntoAnOpenedFileOfEachFormatAtItsOwnRateAndChannels)
{
    startTone();
    ASSERT_FALSE(HasFatalFailure());
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.rate);
        const QString name = QStringLiteral("own %1 %2 %3.wav").arg(f.rate).arg(f.channels).arg(f.bits);
        ASSERT_TRUE(testsupport::makeSound(folder + name,
                                           {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                            QString::number(kOwnHz), QStringLiteral("vol"), QStringLiteral("0.25")},
                                           f.rate, f.channels, f.bits));
        start(folder + name);
        audioeditor::IAudioEditor2& engine = app->Engine();
        const qint64 before = engine.Position().Length();
        ASSERT_EQ(before, f.rate);
        engine.Position().SetCursor(before);
        recordThreeSeconds(f.rate);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const qint64 after = engine.Position().Length();
        EXPECT_EQ(int(engine.FileInfo().SampleRate()), f.rate);
        EXPECT_EQ(engine.FileInfo().Channels(), f.channels);
        EXPECT_GE(after - before, 3 * qint64(f.rate));
        EXPECT_EQ(w->PanelText(2), QString::number(after)) << "the length panel follows the recording";
        std::cout << "mode 2, " << f.rate << " Hz, " << f.channels << " ch, " << f.bits << " bit: " << before << " + "
                  << after - before << " recorded = " << after << " frames\n";

        const QString saved = saveAsItIs(f, QStringLiteral("saved mode 2 %1.wav").arg(f.rate));
        expectSavedFormat(saved, f, after);
        expectTone(saved, f, 0, before, kOwnHz, kOwnRms, "own part");
        // The first tenth of a second may hold what the server had before the tone reached it.
        expectTone(saved, f, before + f.rate / 10, after - before - f.rate / 10, kToneHz, kToneRms, "recorded part");
        app.reset();
    }
}

// Mode 1, a new recording: the recording becomes the whole document, of the rate and channels
// chosen in the New Recording dialog.
TEST_F(RealSound, RecordsIntoANewRecordingOfEachRateAndChannels)
{
    startTone();
    ASSERT_FALSE(HasFatalFailure());
    start(QString());
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.rate);
        onModal = [&](QDialog& d) {
            d.findChild<editor::TRadioGroup*>(QStringLiteral("rgFrequency"))
                ->SetItemIndex(int(QList<int>{6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}
                                       .indexOf(f.rate)));
            radio(d, "rgCnannels", f.channels - 1);
            d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            return d.result();
        };
        click("btnnew");
        onModal = nullptr;
        audioeditor::IAudioEditor2& engine = app->Engine();
        ASSERT_EQ(int(engine.FileInfo().SampleRate()), f.rate);
        ASSERT_EQ(engine.FileInfo().Channels(), f.channels);
        ASSERT_EQ(engine.Position().Length(), 0);
        recordThreeSeconds(f.rate);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const qint64 after = engine.Position().Length();
        EXPECT_EQ(int(engine.FileInfo().SampleRate()), f.rate);
        EXPECT_EQ(engine.FileInfo().Channels(), f.channels);
        EXPECT_GE(after, 3 * qint64(f.rate));
        EXPECT_EQ(w->PanelText(2), QString::number(after));
        std::cout << "mode 1, " << f.rate << " Hz, " << f.channels << " ch, saved at " << f.bits << " bit: 0 + " << after
                  << " recorded = " << after << " frames\n";

        const QString saved = saveAsItIs(f, QStringLiteral("saved mode 1 %1.wav").arg(f.rate));
        expectSavedFormat(saved, f, after);
        expectTone(saved, f, f.rate / 10, after - f.rate / 10, kToneHz, kToneRms, "recorded part");
        // The next document is new again: nothing is left to save.
        messages.clear();
    }
}

namespace {

// The frames a sink's monitor hands over, at the sink's channel count.
struct Monitor {
    std::mutex lock;
    std::vector<std::int16_t> samples;
    audio::HRECORD handle = 0;
    Monitor(const QByteArray& source, int channels)
    {
        handle = audio::backend().recordStartFrom({source}, 44100, audio::DWORD(channels),
                                                  [this](audio::HRECORD, const void* b, audio::DWORD bytes, void*) {
                                                      const auto* s = static_cast<const std::int16_t*>(b);
                                                      std::lock_guard guard(lock);
                                                      samples.insert(samples.end(), s, s + bytes / 2);
                                                      return audio::kTrue;
                                                  },
                                                  nullptr);
    }
    ~Monitor()
    {
        if (handle)
            audio::backend().stop(handle);
    }
    // What was heard, as a WAV file sox reads.
    QString save(const QString& path, int channels)
    {
        audio::backend().stop(handle);
        handle = 0;
        const QString raw = path + QStringLiteral(".raw");
        QFile f(raw);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2));
        f.close();
        testsupport::runProcess(QStringLiteral("sox"),
                                {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"), QStringLiteral("44100"),
                                 QStringLiteral("-e"), QStringLiteral("signed"), QStringLiteral("-b"), QStringLiteral("16"),
                                 QStringLiteral("-c"), QString::number(channels), raw, path});
        return path;
    }
};

} // namespace

// A document of four channels, a tone of its own on each: all four reach a sink of four channels
// one to one, and a stereo sink with the even channels on the left and the odd ones on the right.
TEST_F(RealSound, PlayHearsEveryChannelOfADocumentMixedDownWhereTheDeviceHasFewer)
{
    const int tones[4] = {300, 500, 700, 900};
    const QString four = file(QStringLiteral("four channels.wav"),
                              {QStringLiteral("synth"), QStringLiteral("1.5"), QStringLiteral("sine"), QStringLiteral("300"),
                               QStringLiteral("sine"), QStringLiteral("500"), QStringLiteral("sine"), QStringLiteral("700"),
                               QStringLiteral("sine"), QStringLiteral("900"), QStringLiteral("vol"), QStringLiteral("0.4")},
                              44100, 4);
    struct Sink {
        const char* arguments;
        int channels;
        std::vector<std::vector<int>> heard;  // per sink channel: the document channels in it
    };
    const Sink sinks[] = {
        {"sink_name=quad channels=4 channel_map=front-left,front-right,front-center,lfe", 4, {{0}, {1}, {2}, {3}}},
        {"sink_name=quad channels=2", 2, {{0, 2}, {1, 3}}},
    };
    for (const Sink& sink : sinks) {
        SCOPED_TRACE(sink.arguments);
        const int module = sharedPulse().loadModule(QStringLiteral("module-null-sink"), QString::fromLatin1(sink.arguments));
        sharedPulse().pactl({QStringLiteral("set-default-sink"), QStringLiteral("quad")});
        ASSERT_TRUE(waitUntil([] {
            const auto snap = audio::backend().serverSnapshot();
            return snap && snap->defaultSink == "quad";
        })) << "the sound layer does not see the sink";
        start(four);
        Monitor monitor("quad.monitor", sink.channels);
        ASSERT_NE(monitor.handle, 0u) << audio::lastErrorText().toStdString();
        click("btnplay");
        auto& sound = dynamic_cast<audioeditor::TAudioEditor2&>(app->Engine()).sound();
        EXPECT_TRUE(sound.Busy()) << messages.join(u'\n').toStdString();
        ASSERT_TRUE(waitUntil([&] { return !sound.Busy(); }, 20000));
        const QString heard = monitor.save(folder + QStringLiteral("heard %1.wav").arg(sink.channels), sink.channels);
        for (int c = 0; c < sink.channels; ++c)
            for (int doc = 0; doc < 4; ++doc) {
                SCOPED_TRACE(QStringLiteral("sink channel %1, document channel %2").arg(c).arg(doc).toStdString());
                const int hz = tones[doc];
                const auto m = testsupport::measureTone(
                    heard, c + 1, 0, 0,
                    {QStringLiteral("sinc"), QStringLiteral("-n"), QStringLiteral("4096"),
                     QStringLiteral("%1-%2").arg(hz - 30).arg(hz + 30)});
                ASSERT_TRUE(m);
                const bool expected = std::count(sink.heard[c].begin(), sink.heard[c].end(), doc) > 0;
                if (expected)
                    EXPECT_GT(m->rms, 0.03) << "missing";
                else
                    EXPECT_LT(m->rms, 0.003) << "not meant for this channel";
            }
        app.reset();
        sharedPulse().unloadModule(module);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
