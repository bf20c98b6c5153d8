// The spectrum on the screen while a tone records.
#include "tests/recorder/MainWindowTestSupport.h"

#include "platform/gui/TimedFrames.h"
#include "skin/CorvelForm.h"
#include "skin/core/CorvelTimer.h"

#include <QDeadlineTimer>
#include <QPainter>
#include <QScreen>

#include <chrono>
#include <map>
#include <thread>

using namespace recorder;

// The spectrum on the screen while a 440 Hz tone records: its band rises and falls on the
// screen, the frames of a moving picture reach the X server several at a time (the server
// shows each at its time), and what is drawn is where bars move, never across the bands the
// tone leaves dark.
// The tone's source hands its audio over every two seconds, whatever the reader asks for.
class SpectrumOnScreen : public ::testing::Test, public QObject {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sharedPulse().running());
        resetSettings();
        loadTone();
        sharedPulse().pactl({QStringLiteral("set-default-source"), FSourceName});
        ASSERT_TRUE(recorderSees([&](const audio::ServerSnapshot& s) { return s.defaultSource == FSourceName.toUtf8(); }));
        window = std::make_unique<Tfrmmain>();
        ASSERT_TRUE(window->FormCreate());
        window->show();
        ASSERT_TRUE(window->FormShow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The tone's input chosen in the source menu, whatever an earlier window recorded from.
        window->btnsourceClick();
        window->sourcepopmenu->hide();
        const QList<QAction*> items = window->sourcepopmenu->actions();
        const auto tone = std::find_if(items.begin(), items.end(),
                                       [](const QAction* a) { return a->text().contains(QStringLiteral("low_tone")); });
        ASSERT_NE(tone, items.end());
        (*tone)->trigger();
        window->GaugePaintBox->installEventFilter(this);
        window->Settings().fresh.format = rfWav;
        window->Settings().fresh.name = QStringLiteral("tone.wav");
        window->Settings().option.outputfolder = false;
    }
    void TearDown() override
    {
        window.reset();
        for (auto m = FModules.rbegin(); m != FModules.rend(); ++m)
            sharedPulse().unloadModule(*m);
        EXPECT_TRUE(recorderSees([&](const audio::ServerSnapshot& s) { return s.defaultSource != FSourceName.toUtf8(); }));
    }
    virtual void loadTone()
    {
        FModules.push_back(sharedPulse().loadModule(QStringLiteral("module-sine-source"),
                                                    QStringLiteral("source_name=low_tone frequency=440 "
                                                                   "source_properties=device.description=low_tone")));
    }
    // The face's time and size as the X server shows them.
    QImage faceOnScreen() const
    {
        const QRect r = window->FaceRect();
        return window->screen()->grabWindow(window->winId(), r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && dynamic_cast<skin::TCorvelTimer*>(watched))
            ++FClockTicks;
        if (event->type() != QEvent::Paint || !FCounting)
            return false;
        if (watched == window->GaugePaintBox)
            FPainted.push_back(static_cast<QPaintEvent*>(event)->rect());
        else if (auto* label = qobject_cast<QLabel*>(watched))
            FLabelPaints[label].push_back(label->text());
        else
            ++FOtherPaints[watched->objectName()];
        return false;
    }
    // The bar of a band at the picture's bottom row as the X server shows it: lit or black.
    bool barLit(int band) const
    {
        const QPoint at = window->GaugePaintBox->mapTo(window.get(), QPoint(4 * band + 3, Spectrum::Height - 2));
        const QImage shown = window->screen()->grabWindow(window->winId(), at.x(), at.y(), 1, 1).toImage();
        return !shown.isNull() && qGray(shown.pixel(0, 0)) > 0;
    }
    std::unique_ptr<Tfrmmain> window;
    QString FSourceName = QStringLiteral("low_tone");
    std::vector<int> FModules;
    bool FCounting = false;
    int FClockTicks = 0;  // of the window's clocks, while the filter is on the application
    std::vector<QRect> FPainted;
    std::map<QLabel*, QStringList> FLabelPaints;  // the text at each paint
    std::map<QString, int> FOtherPaints;
};

TEST_F(SpectrumOnScreen, ItsBarsFollowTheSoundInFramesHandedOverAheadAndOnlyWhatMovesIsDrawn)
{
    ASSERT_FALSE(barLit(3));
    FCounting = true;
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    // 440 Hz lies in band 3 (bins 4 to 6 of 86 Hz each): its bar stands, the high bands stay dark.
    EXPECT_TRUE(waitUntil([&] { return barLit(3); }, 10000))
        << FPainted.size() << " paints; display shown " << window->Engine().DisplayShown() << ", minimized "
        << window->isMinimized() << ", " << window->Engine().BytesWritten() << " bytes written from input "
        << window->SelectedInput();
    EXPECT_FALSE(barLit(12));
    EXPECT_FALSE(barLit(24));
    // Hidden a moment (frames still queued complete without being shown) and back: shown
    // again, the box is drawn whole.
    FCounting = false;
    window->hide();
    const std::int64_t written = window->Engine().BytesWritten();
    ASSERT_TRUE(waitUntil([&] { return window->Engine().BytesWritten() > written + 44100 * 4; }, 10000));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(waitUntil([&] { return barLit(3); }, 10000)) << "the bar is not back";
    FCounting = true;
    // Silence: the bar falls two rows a frame and goes out, every frame of it drawn, the
    // frames whose audio has come handed to the server together.
    const gui::TimedFrames& frames = window->SpectrumFrames();
    const std::size_t painted = FPainted.size();
    const int queued = frames.Queued();
    const int handOvers = frames.HandOvers();
    sharedPulse().pactl({QStringLiteral("set-source-mute"), QStringLiteral("low_tone"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return !barLit(3); }, 10000)) << "the bar stays up";
    const std::size_t drawn = FPainted.size() - painted + std::size_t(frames.Queued() - queued);
    EXPECT_GE(drawn, 5u) << "the fall is not shown frame by frame";
    const int handed = frames.Queued() - queued;
    const int handOverCount = frames.HandOvers() - handOvers;
    EXPECT_GT(handed, 0) << "no frame was handed to the server ahead: each woke the program";
    EXPECT_GE(handed, 2 * handOverCount) << "each frame of the fall woke the program: " << handed << " frames in "
                                         << handOverCount << " hand-overs, " << FPainted.size() - painted << " paints";
    FCounting = false;
    // What changed lies at the left, the tone's band and its neighbours: never the whole box.
    const int band8 = 4 * 8 + 2;
    for (const QRect& r : FPainted)
        EXPECT_LT(r.right(), band8) << "repainted " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_LT(window->SpectrumCovered().right(), band8) << "frames drew up to x " << window->SpectrumCovered().right();
    window->btnstopClick();
}

// The frames are made as the audio comes, not at the window's ticks: the window's thread
// wakes about once a second, for the face's time, and while it is busy the bar still falls
// when the tone goes quiet.
TEST_F(SpectrumOnScreen, ItsFramesAreMadeAsTheAudioComesWhileTheWindowsThreadIsBusy)
{
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    const gui::TimedFrames& frames = window->SpectrumFrames();
    ASSERT_TRUE(waitUntil([&] { return barLit(3); }, 10000));
    QTest::qWait(1500);  // the frames made ready, and a tick of the display's clock after that

    const QString firstTime = window->ltime->text();
    qApp->installEventFilter(this);
    FClockTicks = 0;
    QTest::qWait(4000);
    qApp->removeEventFilter(this);
    EXPECT_NE(window->ltime->text(), firstTime) << "the time stood still";
    // Four seconds: the face's four, the record clock's one, and one to spare.
    EXPECT_LE(FClockTicks, 6) << "the window's clocks ticked " << FClockTicks << " times in four seconds";

    const int queued = frames.Queued();
    sharedPulse().pactl({QStringLiteral("set-source-mute"), QStringLiteral("low_tone"), QStringLiteral("1")});
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_GT(frames.Queued(), queued) << "no frame was made while the window's thread was busy";
    EXPECT_TRUE(waitUntil([&] { return !barLit(3); }, 10000)) << "the bar stays up";
    window->btnstopClick();
}

// While the tone records with the window shown, the time and the size count every second, one
// paint of their own each, never the face beneath them; and what the screen shows of the time
// is what a plain label over the face shows.
TEST_F(SpectrumOnScreen, TheTimeAndSizeCountEverySecondRepaintingOnlyThemselves)
{
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    ASSERT_TRUE(waitUntil([&] { return window->ltime->text() == QStringLiteral("00:00:01"); }, 10000));
    for (QObject* o : std::initializer_list<QObject*>{window->ltime, window->lsize, window->CorvelForm1})
        o->installEventFilter(this);
    FCounting = true;
    ASSERT_TRUE(waitUntil([&] { return window->ltime->text() == QStringLiteral("00:00:05"); }, 10000));
    FCounting = false;
    const QStringList times = FLabelPaints[window->ltime];
    EXPECT_EQ(times, (QStringList{"00:00:02", "00:00:03", "00:00:04", "00:00:05"}))
        << "the time is painted once for each second it shows";
    const QStringList sizes = FLabelPaints[window->lsize];
    EXPECT_EQ(sizes.size(), 4) << sizes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(sizes.size(), QSet<QString>(sizes.begin(), sizes.end()).size()) << "the size counts on every second";
    EXPECT_EQ(FOtherPaints[QStringLiteral("CorvelForm1")], 0) << "the face beneath was painted again for a new text";

    // The screen against a plain label of the same text, font and colour over the face.
    const QRect at = window->ltime->geometry();
    QPixmap expected = window->CorvelForm1->grab(at);
    QLabel plain(window->ltime->text());
    plain.setFont(window->ltime->font());
    plain.setPalette(window->ltime->palette());
    plain.resize(at.size());
    plain.render(&expected, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString shownText = window->ltime->text();
    const QImage shown = window->screen()->grabWindow(window->winId(), at.x(), at.y(), at.width(), at.height()).toImage();
    ASSERT_EQ(window->ltime->text(), shownText) << "the second turned while the screen was read";
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), expected.toImage().convertToFormat(QImage::Format_RGB32));
    window->btnstopClick();
}

// A plain window of its own, its frames ready to be queued.
class TimedFramesOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.setAttribute(Qt::WA_OpaquePaintEvent);
        w.resize(40, 20);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ASSERT_TRUE(waitUntil([&] { return frames.Ready(); }, 5000)) << "no frames on this display";
    }
    // Whether the screen comes to show picture at part of the window.
    bool shows(const QRect& part, const QImage& picture)
    {
        return waitUntil([&] {
            return w.screen()->grabWindow(w.winId(), part.x(), part.y(), part.width(), part.height()).toImage()
                       .convertToFormat(QImage::Format_RGB32) == picture.convertToFormat(QImage::Format_RGB32);
        }, 3000);
    }
    QWidget w;
    gui::TimedFrames frames{&w};
};

// A frame put together on the server from kept pictures and fills shows exactly what drawing
// the same pieces here shows: each piece where it belongs, cut by its picture's edge and the
// frame's, later pieces over earlier ones; a picture kept again is not sent again.
TEST_F(TimedFramesOnScreen, AComposedFrameShowsWhatItsPiecesDraw)
{
    QImage ramp(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.setPixel(x, y, qRgb(30 * x, 40 * y, 200 - 20 * x));
    QImage stripes(3, 4, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, y % 2 ? qRgb(250, 250, 0) : qRgb(0, 90, 250));
    const int a = frames.Keep(ramp);
    const int b = frames.Keep(stripes);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(frames.Keep(ramp), a);
    const QRect part(2, 1, 30, 16);
    const std::vector<gui::TimedFrames::Piece> pieces{
        {-1, part, {}, qRgb(10, 20, 30)},
        {a, QRect(0, 0, 8, 6), QPoint(3, 2), 0},
        {-1, QRect(6, 4, 5, 2), {}, qRgb(255, 0, 0)},        // over the ramp
        {b, QRect(1, 1, 2, 3), QPoint(20, 5), 0},
        {a, QRect(5, 2, 8, 6), QPoint(12, 10), 0},           // past the ramp's edge: 3 x 4 of it
        {b, QRect(0, 0, 3, 4), QPoint(30, 15), 0},           // past the frame's edge
        {b, QRect(-1, -2, 3, 4), QPoint(24, 2), 0},          // before the stripes' corner: 2 x 2 of them
        {-1, QRect(0, 0, 4, 4), {}, qRgb(0, 255, 0)}};       // mostly outside the frame
    QImage expected(w.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setClipRect(part);
        for (const auto& piece : pieces) {
            if (piece.picture < 0) {
                p.fillRect(piece.from, QColor(piece.colour));
                continue;
            }
            const QImage& from = piece.picture == a ? ramp : stripes;
            const QRect r = piece.from & from.rect();
            p.drawImage(piece.to + (r.topLeft() - piece.from.topLeft()), from, r);
        }
    }
    frames.QueueComposed(part, pieces, QDeadlineTimer::current().deadline());
    frames.Flush();
    EXPECT_TRUE(shows(part, expected.copy(part))) << "the frame on the screen differs from its pieces drawn here";
}

// The display's refresh counter is read again now and then; an answer read long after it came
// (the window hidden meanwhile, nobody asking for frames) is still the server's clock, and
// frames go on being handed over ahead.
TEST_F(TimedFramesOnScreen, AnAnswerReadLongAfterItCameStillSetsTheClock)
{
    // A second after the first reading, the next is asked for...
    QTest::qWait(1200);
    ASSERT_TRUE(frames.Ready());
    // ...and its answer read after longer than any clock difference we accept.
    QTest::qWait(11000);
    EXPECT_TRUE(frames.Ready()) << "the late answer was taken for another clock";
    QImage red(w.size(), QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    frames.Queue(red, red.rect(), QDeadlineTimer::current().deadline() + 50);
    frames.Flush();
    EXPECT_TRUE(shows(red.rect(), red)) << "the frame was not shown";
}

// The tone played into a null sink and recorded from its monitor, which hands the audio over
// at the pace the reader asks for (half a second while shown).
class FaceOnScreen : public SpectrumOnScreen {
protected:
    void loadTone() override
    {
        FSourceName = QStringLiteral("low_tone_out.monitor");
        FModules.push_back(sharedPulse().loadModule(QStringLiteral("module-null-sink"),
                                                    QStringLiteral("sink_name=low_tone_out "
                                                                   "sink_properties=device.description=low_tone_out")));
        FModules.push_back(sharedPulse().loadModule(QStringLiteral("module-sine"),
                                                    QStringLiteral("sink=low_tone_out frequency=440")));
    }
    // What the screen shows of the face's time every 100 ms for a while, the window's thread
    // kept busy meanwhile: the seconds the screen went through (-1: a face of none of them).
    std::vector<std::int64_t> secondsOnScreen(int tenths)
    {
        std::vector<std::int64_t> shown;
        for (int k = 0; k < tenths; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const QImage face = faceOnScreen();
            std::int64_t seen = -1;
            for (std::int64_t n = 0; n < 60 && seen < 0; ++n)
                if (face == window->FaceImage(TRecorderEngine::SizeText(EstimatedSize(rfWav, n, window->Settings())),
                                              TRecorderEngine::TimeText(n)))
                    seen = n;
            if (shown.empty() || shown.back() != seen)
                shown.push_back(seen);
        }
        return shown;
    }
    static std::string listed(const std::vector<std::int64_t>& seconds)
    {
        std::string s;
        for (const std::int64_t n : seconds)
            s += std::to_string(n) + " ";
        return s;
    }
};

// The face's time and size are drawn ahead with the spectrum's frames: the screen counts every
// second while the window's thread is busy, and the window's clocks wake only where a span of
// seconds ends, not every second.
TEST_F(FaceOnScreen, ItsSecondsAreDrawnAheadWithTheSpectrumsFrames)
{
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    ASSERT_TRUE(waitUntil([&] { return barLit(3); }, 10000));
    QTest::qWait(1500);
    // Each second in its turn, none left out, none shown early.
    const std::vector<std::int64_t> busy = secondsOnScreen(60);
    EXPECT_GE(busy.size(), 5u) << "while busy the screen showed " << listed(busy);
    for (std::size_t k = 1; k < busy.size(); ++k)
        EXPECT_EQ(busy[k], busy[k - 1] + 1) << "while busy the screen showed " << listed(busy);

    qApp->installEventFilter(this);
    FClockTicks = 0;
    QTest::qWait(6000);
    qApp->removeEventFilter(this);
    // Six seconds: a span of five seconds ends once, perhaps twice.
    EXPECT_LE(FClockTicks, 3) << "the window's clocks ticked " << FClockTicks << " times in six seconds";
    window->btnstopClick();
}

// The frames of the face have the labels' own pixels, and when the count changes course (a
// pause, a stop) no frame drawn ahead shows a second that did not come.
TEST_F(FaceOnScreen, ItsFramesHaveTheLabelsPixelsAndAPauseOrAStopLeavesTheFaceAsCounted)
{
    const std::pair<const char*, const char*> texts[] = {
        {"0Bytes", "00:00:00"}, {"1.5MB", "00:12:34"}, {"1048MB", "123:59:59"}, {"172KB", "00:00:01"}};
    for (const auto& [size, time] : texts) {
        window->lsize->setText(QLatin1String(size));
        window->ltime->setText(QLatin1String(time));
        const QImage painted = window->grab(window->FaceRect()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(painted == window->FaceImage(QLatin1String(size), QLatin1String(time))) << size << " " << time;
    }

    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    ASSERT_TRUE(waitUntil([&] { return barLit(3); }, 10000));
    const auto faceAsCounted = [&] { return window->FaceImage(window->lsize->text(), window->ltime->text()); };
    QTest::qWait(2500);
    window->btnpauseClick();
    ASSERT_TRUE(window->Engine().Paused());
    const QString paused = window->ltime->text();
    QTest::qWait(1500);
    EXPECT_EQ(window->ltime->text(), paused);
    EXPECT_TRUE(faceOnScreen() == faceAsCounted()) << "paused at " << paused.toStdString();
    window->btnpauseClick();
    ASSERT_FALSE(window->Engine().Paused());
    QTest::qWait(2300);
    window->btnstopClick();
    ASSERT_FALSE(window->Recording());
    QTest::qWait(1500);
    EXPECT_TRUE(faceOnScreen() == faceAsCounted()) << "stopped at " << window->ltime->text().toStdString();
}
