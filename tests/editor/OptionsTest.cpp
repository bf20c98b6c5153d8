// The options dialog bound to the engine: what it reads, shows, writes back and enables.
#include "editor/RadioGroup.h"
#include "editor/frmoptions.h"
#include "tests/editor/DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using editortest::DialogFixture;

namespace {

// The options dialog opened from its menu item; `act` runs while it shows.
void openOptions(DialogFixture& f, const std::function<void(editor::TfrmOptions&)>& act = {})
{
    f.use(QStringLiteral("mnuOptions_OLD"), [&](QDialog& d) {
        if (act)
            act(dynamic_cast<editor::TfrmOptions&>(d));
        return int(QDialog::Accepted);
    });
}

} // namespace

TEST(Options, OpeningWritesBackWhatFillingChangedAndNothingElse)
{
    DialogFixture f;
    f.start();
    const QMap<QString, QVariant> engine = {
        {"InputDevice.BufferSize", 800},   {"InputDevice.BufferCount", 4},   {"InputDevice.BufferTick", 40},
        {"OutputDevice.BufferSize", 300},  {"OutputDevice.BufferCount", 2},  {"OutputDevice.BufferTick", 20},
        {"TempDirectory", "/var/tmp"},     {"UndoRedoCount", 0},             {"FileInfo.SaveExtraInfo", true},
        {"ScaleX.Grid", true},             {"ScaleY.Grid", false},           {"ScaleX.Visible", false},
        {"ScaleY.Visible", true},          {"TypeBorder", 2},                {"ScaleX.ScaleType", 2},
        {"ScaleY.ScaleType", 3},           {"ScaleY.Orientation", 2},        {"MarkerBarEnabled", true},
        {"MarkerBackgroundEnabled", false}, {"Transform.Smoothing", true},   {"Transform.CrossfadeTime", 250},
        {"RecordVisualizationType", 2},    {"Recorder.AccuEnabled", true},   {"Recorder.AttackTime", 100},
        {"Recorder.ReleaseTime", 1000},    {"Recorder.AttackLevel", -120},   {"Recorder.ReleaseLevel", -40},
        {"Recorder.AgcLowLevel", -20},     {"Recorder.AgcHighLevel", -6},    {"Recorder.AgcRate", 500},
        {"Recorder.AgcEnabled", true},
    };
    for (auto it = engine.begin(); it != engine.end(); ++it)
        f.fake.SetValue(it.key(), it.value());
    f.fake.ClearCalls();
    editor::TfrmOptions* shown = nullptr;
    openOptions(f, [&](editor::TfrmOptions& d) { shown = &d; });
    ASSERT_NE(shown, nullptr);
    // The output device takes the input's buffers; clamped values go back clamped; the boxes
    // that changed from their layout state write themselves; the lists write nothing.
    EXPECT_EQ(f.actions(), (QStringList{
                               "InputDevice.SetBufferSize(800)",     "OutputDevice.SetBufferSize(800)",
                               "InputDevice.SetBufferCount(4)",      "OutputDevice.SetBufferCount(4)",
                               "InputDevice.SetBufferTick(40)",      "OutputDevice.SetBufferTick(40)",
                               "SetUndoRedoCount(1)",                "FileInfo.SetSaveExtraInfo(true)",
                               "ScaleX.SetGrid(true)",               "ScaleY.SetVisible(true)",
                               "SetTypeBorder(2)",                   "SetMarkerBarEnabled(true)",
                               "Transform.SetSmoothing(true)",       "Transform.SetCrossfadeTime(100)",
                               "SetRecordVisualizationType(2)",      "Recorder.SetAccuEnabled(true)",
                               "Recorder.SetAttackTime(100)",        "Recorder.SetReleaseTime(1000)",
                               "Recorder.SetAttackLevel(-90)",       "Recorder.SetReleaseLevel(-40)",
                               "Recorder.SetAgcLowLevel(-20)",       "Recorder.SetAgcHighLevel(-6)",
                               "Recorder.SetAgcRate(500)",           "Recorder.SetAgcEnabled(true)",
                           }));
    EXPECT_EQ(shown->txtTempDir->text(), QStringLiteral("/var/tmp"));
    EXPECT_EQ(shown->cmbHSType->currentIndex(), 1);
    EXPECT_EQ(shown->cmbVSType->currentIndex(), 2);
    EXPECT_EQ(shown->cmbVSOrien->currentIndex(), 1);
    EXPECT_EQ(shown->spinAttackLevel->value(), -90);

    // Opened again with the engine still out of range: the box already shows the clamped
    // value, so no change signal comes, and the dialog writes it back itself.
    f.fake.SetValue(QStringLiteral("Recorder.AttackLevel"), -120);
    f.fake.SetValue(QStringLiteral("Transform.CrossfadeTime"), 3);
    f.fake.ClearCalls();
    openOptions(f);
    EXPECT_TRUE(f.actions().contains(QStringLiteral("Recorder.SetAttackLevel(-90)")));
    EXPECT_TRUE(f.actions().contains(QStringLiteral("Transform.SetCrossfadeTime(5)")));
    EXPECT_EQ(f.actions().size(), 2) << f.actions().join(u' ').toStdString();
}

TEST(Options, EachChangeIsWrittenToItsSlot)
{
    struct Row {
        const char* what;
        std::function<void(editor::TfrmOptions&)> change;
        QStringList writes;
    };
    const Row rows[] = {
        {"buffer size", [](auto& d) { d.spinBufSize->setValue(1230); },
         {"InputDevice.SetBufferSize(1230)", "OutputDevice.SetBufferSize(1230)"}},
        {"buffer tick", [](auto& d) { d.spinBufTick->setValue(77); },
         {"InputDevice.SetBufferTick(77)", "OutputDevice.SetBufferTick(77)"}},
        {"horizontal grid", [](auto& d) { d.chHSGrid->setChecked(!d.chHSGrid->isChecked()); }, {"ScaleX.SetGrid(true)"}},
        {"vertical grid", [](auto& d) { d.chVSGrid->setChecked(!d.chVSGrid->isChecked()); }, {"ScaleY.SetGrid(true)"}},
        {"vertical type", [](auto& d) { d.cmbVSType->setCurrentIndex(2); }, {"ScaleY.SetScaleType(3)"}},
        {"orientation", [](auto& d) { d.cmbVSOrien->setCurrentIndex(1); }, {"ScaleY.SetOrientation(2)"}},
        {"horizontal type", [](auto& d) { d.cmbHSType->setCurrentIndex(1); }, {"ScaleX.SetScaleType(2)"}},
        {"border", [](auto& d) { d.rgBorder->SetItemIndex(4); }, {"SetTypeBorder(4)"}},
        {"visualization", [](auto& d) { d.rgVisualization->SetItemIndex(1); }, {"SetRecordVisualizationType(2)"}},
        {"undo count", [](auto& d) { d.spinUndoRedo->setValue(42); }, {"SetUndoRedoCount(42)"}},
        {"AGC rate", [](auto& d) { d.spinAgcRate->setValue(-7); }, {"Recorder.SetAgcRate(-7)"}},
        {"temp folder chosen",
         [](auto& d) {
             d.ChooseFolder = [](const QString& start) {
                 EXPECT_EQ(start.toStdString(), "/tmp");
                 return QStringLiteral("/srv/spill");
             };
             d.btnTempDir->click();
         },
         {"SetTempDirectory(\"/srv/spill\")"}},
        {"temp folder cancelled",
         [](auto& d) {
             d.ChooseFolder = [](const QString&) { return QString(); };
             d.txtTempDir->setText(QStringLiteral("typed"));
             d.btnTempDir->click();
             EXPECT_EQ(d.txtTempDir->text().toStdString(), "/tmp");
         },
         {}},
        {"grid colour",
         [](auto& d) {
             d.lstColors->setCurrentRow(8);
             d.ChooseColor = [](const QColor&) { return QColor(255, 0, 0); };
             d.btnChangeColor->click();
         },
         {"Colors.SetGridColor(255)"}},
        {"vertical font",
         [](auto& d) {
             d.ChooseFont = [](QFont& font) {
                 font = QFont(QStringLiteral("DejaVu Sans"), 9);
                 return true;
             };
             d.btnVSFont->click();
         },
         {QStringLiteral("ScaleY.SetFont(\"%1\")").arg(QFont(QStringLiteral("DejaVu Sans"), 9).toString())}},
    };
    DialogFixture f;
    f.start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        f.fake.SetValue(QStringLiteral("TempDirectory"), QStringLiteral("/tmp"));
        openOptions(f, [&](editor::TfrmOptions& d) {
            f.fake.ClearCalls();
            row.change(d);
        });
        EXPECT_EQ(f.actions(), row.writes);
    }
}

TEST(Options, EnabledBoxesGovernTheirControlsAndTheAgcMarkOfTheMainWindow)
{
    DialogFixture f;
    f.start();
    f.window->btnagcTag = 1;
    openOptions(f, [&](editor::TfrmOptions& d) {
        // Layout defaults of the fake: all three off.
        EXPECT_FALSE(d.spinAgcLow->isEnabled());
        EXPECT_FALSE(d.lblAgcRate->isEnabled());
        EXPECT_FALSE(d.spinAttackTime->isEnabled());
        EXPECT_FALSE(d.spinReleaseLevel->isEnabled());
        EXPECT_FALSE(d.spinCrossfadeTime->isEnabled());
        EXPECT_FALSE(f.window->Menus().checked(f.window->btnagc));
        d.chAGCEnabled->setChecked(true);
        EXPECT_TRUE(d.spinAgcHigh->isEnabled());
        EXPECT_TRUE(f.window->Menus().checked(f.window->btnagc));
        d.chAccuEnabled->setChecked(true);
        EXPECT_TRUE(d.spinAttackTime->isEnabled());
        EXPECT_TRUE(d.spinReleaseLevel->isEnabled());
        d.chSmooth->setChecked(true);
        EXPECT_TRUE(d.spinCrossfadeTime->isEnabled());
        d.chAGCEnabled->setChecked(false);
        EXPECT_FALSE(f.window->Menus().checked(f.window->btnagc));
    });
    // The mark only: the button's own state stays where it was.
    EXPECT_EQ(f.window->btnagcTag, 1);
}
