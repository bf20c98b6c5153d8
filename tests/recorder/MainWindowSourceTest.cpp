// The main window's sound source menu and input volume against the sound server's inputs.
#include "tests/recorder/MainWindowTestSupport.h"

using namespace recorder;

TEST_F(MainWindow, TheSourceMenuListsTheServersInputsAndMarksTheOneThatIsOn)
{
    QStringList names;
    for (QAction* a : window->sourcepopmenu->actions())
        names << a->text();
    ASSERT_GE(names.size(), 2) << names.join(u',').toStdString();
    ASSERT_GE(window->SelectedInput(), 0);
    const QString on = names[window->SelectedInput()];
    EXPECT_TRUE(on.contains(QStringLiteral("mic_in"), Qt::CaseInsensitive) || on.contains(QStringLiteral("Null")))
        << on.toStdString();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.contains(QStringLiteral("Monitor")); }));
}

TEST_F(MainWindow, VolumeButtonsSetTheSourceVolumeInStepsOfFiveAndStoreIt)
{
    // Nothing stored: the gauge starts from the input's own volume.
    EXPECT_EQ(window->RecordVolume(), 100);
    window->btnvdownClick();
    ASSERT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral("95%")); }, 3000))
        << sourceVolume(QStringLiteral("mic_in")).toStdString();
    EXPECT_EQ(ReadRecordVolume(SettingsFile()), 95);
    for (int i = 0; i < 19; ++i)
        window->btnvdownClick();
    EXPECT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral(" 0%")); }, 3000));
    EXPECT_EQ(ReadRecordVolume(SettingsFile()), 0);
    EXPECT_EQ(window->sourcevoluem->toolTip(), QStringLiteral("0"));
}

// Picking another input and then the first again: the gauge and its buttons act on the input
// that records, which is the one picked last.
TEST_F(MainWindow, VolumeButtonsActOnTheInputThatRecords)
{
    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("mic_in"), QStringLiteral("70%")});
    const int other = sharedPulse().addNullSource(QStringLiteral("other_in"));
    ASSERT_TRUE(recorderSees([](const audio::ServerSnapshot& s) {
        const audio::ServerSource* mic = sourceNamed(s, "mic_in");
        return mic && mic->volume == 70 && sourceNamed(s, "other_in");
    }));
    window.reset();
    window = std::make_unique<Tfrmmain>();
    ASSERT_TRUE(window->FormCreate());
    window->show();
    ASSERT_TRUE(window->FormShow());
    EXPECT_EQ(window->RecordVolume(), 70);
    window->btnsourceClick();  // the menu as the server has it now
    window->sourcepopmenu->hide();
    int mic = -1, second = -1;
    const QList<QAction*> items = window->sourcepopmenu->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->text().contains(QStringLiteral("mic_in")))
            mic = i;
        if (items[i]->text().contains(QStringLiteral("other_in")))
            second = i;
    }
    ASSERT_GE(mic, 0);
    ASSERT_GE(second, 0);
    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("other_in"), QStringLiteral("40%")});
    items[second]->trigger();
    items[mic]->trigger();
    ASSERT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("other_in")).contains(QStringLiteral("70%")); }, 3000));
    window->btnvupClick();
    ASSERT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral("75%")); }, 3000))
        << sourceVolume(QStringLiteral("mic_in")).toStdString();
    EXPECT_TRUE(sourceVolume(QStringLiteral("other_in")).contains(QStringLiteral("70%")));
    sharedPulse().unloadModule(other);
}

// The gauge is the input's real volume: at start, whatever was stored, after a change made
// elsewhere (pactl), and the "+" and "-" buttons step from it; the wizard shows the same.
TEST_F(MainWindow, TheGaugeAndTheWizardShowTheInputsRealVolume)
{
    window.reset();
    {
        gui::IniFile ini = SettingsFile();
        WriteRecordVolume(ini, 30);
    }
    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("mic_in"), QStringLiteral("60%")});
    ASSERT_TRUE(recorderSees([](const audio::ServerSnapshot& s) {
        const audio::ServerSource* mic = sourceNamed(s, "mic_in");
        return mic && mic->volume == 60;
    }));
    window = std::make_unique<Tfrmmain>();
    ASSERT_TRUE(window->FormCreate());
    window->show();
    ASSERT_TRUE(window->FormShow());
    EXPECT_EQ(window->sourcevoluem->Progress(), 60);
    EXPECT_EQ(window->sourcevoluem->toolTip(), QStringLiteral("60"));
    window->btnvupClick();
    EXPECT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral("65%")); }, 3000))
        << sourceVolume(QStringLiteral("mic_in")).toStdString();

    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("mic_in"), QStringLiteral("40%")});
    EXPECT_TRUE(waitUntil([&] { return window->sourcevoluem->Progress() == 40; }, 5000))
        << window->sourcevoluem->Progress();
    EXPECT_EQ(window->sourcevoluem->toolTip(), QStringLiteral("40"));
    window->btnvdownClick();
    EXPECT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral("35%")); }, 3000))
        << sourceVolume(QStringLiteral("mic_in")).toStdString();

    Tfrmwiz wizard(window->Settings());
    wizard.SelectedInput = [&] { return window->SelectedInput(); };
    wizard.RecordVolume = [&] { return window->RecordVolume(); };
    wizard.show();
    EXPECT_EQ(wizard.sourcevolume->value(), 35);
    wizard.nbtn->click();  // the input's page, the device open again
    EXPECT_EQ(wizard.sourcevolume->value(), 35);
    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("mic_in"), QStringLiteral("50%")});
    EXPECT_TRUE(waitUntil([&] { return wizard.sourcevolume->value() == 50; }, 5000)) << wizard.sourcevolume->value();
    EXPECT_TRUE(waitUntil([&] { return window->sourcevoluem->Progress() == 50; }, 5000));
    wizard.hide();
}

// An input that appears while the recorder runs is in the source menu the next time it opens.
TEST_F(MainWindow, TheSourceMenuShowsInputsThatAppearedMeanwhile)
{
    const int late = sharedPulse().addNullSource(QStringLiteral("late_in"));
    auto listed = [&] {
        for (QAction* a : window->sourcepopmenu->actions())
            if (a->text().contains(QStringLiteral("late_in")) || a->text().contains(QStringLiteral("Null Input (")))
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] {
        window->btnsourceClick();
        window->sourcepopmenu->hide();
        return listed();
    }, 5000));
    sharedPulse().unloadModule(late);
}

// The sound server restarts without an input it had: while none runs the source menu offers
// nothing, and once one runs it offers that server's inputs, not the old ones.
TEST_F(MainWindow, AfterTheSoundServerRestartsTheSourceMenuListsOnlyItsInputs)
{
    auto listed = [&] {
        window->btnsourceClick();
        window->sourcepopmenu->hide();
        // Gone from the screen before it may pop up again.
        EXPECT_TRUE(waitUntil([&] {
            const QWindow* w = window->sourcepopmenu->windowHandle();
            return !w || !w->isExposed();
        }, 5000));
        QStringList names;
        for (QAction* a : window->sourcepopmenu->actions())
            names << a->text();
        return names;
    };
    ASSERT_TRUE(listed().contains(QStringLiteral("Null Input"))) << listed().join(u',').toStdString();
    testsupport::stopSharedPulse();
    FSource = -1;
    EXPECT_TRUE(waitUntil([&] { return listed().isEmpty(); }, 5000)) << listed().join(u',').toStdString();

    ASSERT_TRUE(sharedPulse().running());
    const int back = sharedPulse().loadModule(QStringLiteral("module-null-source"),
                                              QStringLiteral("source_name=back_in description=BackIn"));
    QStringList names;
    EXPECT_TRUE(waitUntil([&] { return (names = listed()).contains(QStringLiteral("BackIn")); }, 5000))
        << names.join(u',').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Null Input"))) << names.join(u',').toStdString();
    sharedPulse().unloadModule(back);
}
