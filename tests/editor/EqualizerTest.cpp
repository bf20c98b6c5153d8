// The equalizer and FFT filter dialog: presets, labels, the two arrays and the two modes.
#include "editor/DialogParts.h"
#include "editor/frmeq.h"
#include "audioeditor/dsp/Contract.h"
#include "tests/editor/DialogFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using editortest::DialogFixture;

namespace {

std::vector<int> positions(const editor::Tfrmeq& eq)
{
    std::vector<int> out;
    for (auto* s : eq.eq)
        out.push_back(s->value());
    return out;
}

QStringList labels(const editor::Tfrmeq& eq)
{
    QStringList out;
    for (auto* l : eq.lab)
        out << l->text();
    return out;
}

} // namespace

TEST(Equalizer, PresetsSetTheSlidersToTheTableAndTheLabelsShowTheBoost)
{
    struct Row {
        const char* preset;
        std::vector<int> positions;
        QStringList labels;
    };
    const Row rows[] = {
        {"Full Bass", {-50, -50, -50, -30, -10, 10, 30, 50, 50, 50}, {"10", "10", "10", "6", "2", "-2", "-6", "-10", "-10", "-10"}},
        {"Full Treble", {50, 50, 50, 20, -10, -50, -80, -80, -80, -90}, {"-10", "-10", "-10", "-4", "2", "10", "16", "16", "16", "18"}},
        {"Dance", {-50, -40, -20, 5, 0, 20, 30, 20, 0, 0}, {"10", "8", "4", "-1", "0", "-4", "-6", "-4", "0", "0"}},
        {"(Default)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
    };
    DialogFixture f;
    editor::Tfrmeq& eq = *f.dialogs->Equalizer();
    ASSERT_EQ(eq.cmbEqualizerPreset->count(), 19);
    EXPECT_EQ(eq.cmbEqualizerPreset->currentText(), QStringLiteral("(Default)"));
    EXPECT_EQ(eq.cmbEqualizerPreset->itemText(7), QStringLiteral("Labtop"));
    EXPECT_EQ(eq.cmbEqualizerPreset->itemText(18), QStringLiteral("Techno"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.preset);
        eq.cmbEqualizerPreset->setCurrentText(QString::fromLatin1(row.preset));
        EXPECT_EQ(positions(eq), row.positions);
        EXPECT_EQ(labels(eq), row.labels);
    }
    // A slider moved by hand relabels.
    eq.eq[3]->setValue(-7);
    EXPECT_EQ(eq.lab[3]->text(), QStringLiteral("1"));
    eq.eq[3]->setValue(-8);
    EXPECT_EQ(eq.lab[3]->text(), QStringLiteral("2"));
}

TEST(Equalizer, EqualizerModeHandsOverTheGainCurveAndTheBandPoints)
{
    namespace dsp = audioeditor::dsp;
    DialogFixture f;
    f.start();
    editor::Tfrmeq& eq = *f.dialogs->Equalizer();
    f.use(QStringLiteral("mnuEqualizer_OLD"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Equalizer Action"));
        EXPECT_FALSE(eq.UpDown1->isHidden());
        eq.Button2Click();
        return d.result();
    });
    ASSERT_EQ(f.actions(), QStringList{QStringLiteral("Transform.Equalize([1025],[1025])")});
    for (const auto& array : f.fake.LastArrays())
        EXPECT_EQ(array, std::vector<float>(1025, 0.0f));

    eq.cmbEqualizerPreset->setCurrentText(QStringLiteral("Rock"));
    eq.UpDown1->SetPosition(-7);
    f.fake.ClearCalls();
    f.use(QStringLiteral("mnuEqualizer_OLD"), [&](QDialog& d) {
        eq.Button2Click();
        return d.result();
    });
    const auto& arrays = f.fake.LastArrays();
    ASSERT_EQ(arrays.size(), 2u);
    EXPECT_EQ(arrays[0], std::vector<float>(1025, -7.0f));
    std::vector<float> expected(1025, 0.0f);
    const int rock[10] = {-40, -30, 30, 40, 20, -20, -40, -40, -40, -40};
    for (int n = 0; n < 10; ++n)
        expected[dsp::kEqualizerBandPoints[n]] = float(rock[n]);
    EXPECT_EQ(arrays[1], expected);
}

TEST(Equalizer, FftModeHidesTheGainAndHandsOverTheCurveWithTheSliders)
{
    DialogFixture f;
    f.start();
    editor::Tfrmeq& eq = *f.dialogs->Equalizer();
    eq.eq[4]->setValue(40);
    f.use(QStringLiteral("tbFFT"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("FFT Action"));
        EXPECT_TRUE(eq.UpDown1->isHidden());
        EXPECT_TRUE(eq.Label10->isHidden());
        EXPECT_EQ(eq.Tag(), 1);
        eq.Button2Click();
        return d.result();
    });
    ASSERT_EQ(f.actions(), QStringList{QStringLiteral("Transform.FftFilter([512])")});
    const std::vector<float>& c = f.fake.LastArrays().at(0);
    ASSERT_EQ(c.size(), 512u);
    const std::pair<int, float> points[] = {{0, 0.0f},  {1, 0.0f},   {2, 0.51f}, {14, 40.0f}, {50, 0.0f},
                                            {100, 1.0f}, {279, 0.0f}, {280, float(1.0 + 180 / 411.0 * 0.5)},
                                            {511, 1.5f}};
    for (const auto& [i, v] : points)
        EXPECT_NEAR(c[i], v, 1e-6) << "point " << i;

    // Equalizer mode shows the gain again; Cancel stops a preview.
    f.fake.ClearCalls();
    f.use(QStringLiteral("mnuEqualizer_OLD"), [&](QDialog& d) {
        EXPECT_FALSE(eq.UpDown1->isHidden());
        eq.Button1->click();
        return d.result();
    });
    EXPECT_EQ(f.actions(), QStringList{QStringLiteral("Stop()")});
}
