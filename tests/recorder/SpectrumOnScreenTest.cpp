// The spectrum on the screen while a tone records.
#include "tests/recorder/MainWindowTestSupport.h"

using namespace recorder;

// The spectrum on the screen while a 440 Hz tone records: its band rises and the box is
// repainted where bars move, never across the bands the tone leaves dark.
class SpectrumOnScreen : public ::testing::Test, public QObject {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sharedPulse().running());
        resetSettings();
        FSource = sharedPulse().loadModule(QStringLiteral("module-sine-source"),
                                           QStringLiteral("source_name=low_tone frequency=440 "
                                                          "source_properties=device.description=low_tone"));
        sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("low_tone")});
        ASSERT_TRUE(recorderSees([](const audio::ServerSnapshot& s) { return s.defaultSource == "low_tone"; }));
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
    }
    void TearDown() override
    {
        window.reset();
        sharedPulse().unloadModule(FSource);
        EXPECT_TRUE(recorderSees([](const audio::ServerSnapshot& s) { return s.defaultSource != "low_tone"; }));
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && FCounting)
            FPainted.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    // The bar of a band at the picture's bottom row: lit or black.
    bool barLit(int band) const
    {
        return qGray(window->SpectrumView().picture().pixel(4 * band + 3, Spectrum::Height - 2)) > 0;
    }
    std::unique_ptr<Tfrmmain> window;
    int FSource = -1;
    bool FCounting = false;
    std::vector<QRect> FPainted;
};

TEST_F(SpectrumOnScreen, ItsBarsFollowTheSoundAndOnlyWhatMovesIsRepainted)
{
    window->Settings().fresh.format = rfWav;
    window->Settings().fresh.name = QStringLiteral("tone.wav");
    window->Settings().option.outputfolder = false;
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
    // Silence: the bar falls two rows a frame and goes out.
    const std::size_t shown = FPainted.size();
    sharedPulse().pactl({QStringLiteral("set-source-mute"), QStringLiteral("low_tone"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return !barLit(3); }, 10000)) << "the bar stays up";
    EXPECT_GE(FPainted.size() - shown, 5u) << "the fall is not shown frame by frame";
    FCounting = false;
    ASSERT_FALSE(FPainted.empty());
    // What changed lies at the left, the tone's band and its neighbours: never the whole box.
    const int band8 = 4 * 8 + 2;
    for (const QRect& r : FPainted)
        EXPECT_LT(r.right(), band8) << "repainted " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    window->btnstopClick();
}
