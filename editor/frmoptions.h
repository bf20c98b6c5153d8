#pragma once
// The engine's settings, read when the dialog opens and written back at each change.
#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QFont;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace audioeditor {
class IAudioEditor2;
class IAudioEditor2Colors;
}

namespace editor {

class TRadioGroup;
class Tfrmmain;

class TfrmOptions final : public QDialog {
public:
    TfrmOptions(audioeditor::IAudioEditor2& editor, Tfrmmain& main);

    void FormShow();

    // Choosers (tests answer them): a folder ("" = cancelled), a colour (invalid = cancelled),
    // a font (false = cancelled).
    std::function<QString(const QString& start)> ChooseFolder;
    std::function<QColor(const QColor& start)> ChooseColor;
    std::function<bool(QFont& font)> ChooseFont;

    QTabWidget* PageControl1 = nullptr;
    QSpinBox* spinBufSize = nullptr;
    QSpinBox* spinBufCount = nullptr;
    QSpinBox* spinBufTick = nullptr;
    QLineEdit* txtTempDir = nullptr;
    QPushButton* btnTempDir = nullptr;
    QSpinBox* spinUndoRedo = nullptr;
    QCheckBox* chSENAI = nullptr;
    QCheckBox* chHSEnable = nullptr;
    QCheckBox* chHSGrid = nullptr;
    QComboBox* cmbHSType = nullptr;
    QPushButton* btnHSFont = nullptr;
    QCheckBox* chVSEnable = nullptr;
    QCheckBox* chVSGrid = nullptr;
    QComboBox* cmbVSType = nullptr;
    QComboBox* cmbVSOrien = nullptr;
    QPushButton* btnVSFont = nullptr;
    TRadioGroup* rgBorder = nullptr;
    QCheckBox* chMarkerBar = nullptr;
    QCheckBox* chMarkerBackground = nullptr;
    QListWidget* lstColors = nullptr;
    QFrame* pnlColor = nullptr;
    QPushButton* btnChangeColor = nullptr;
    QCheckBox* chSmooth = nullptr;
    QLabel* lblCrossfadeTime = nullptr;
    QSpinBox* spinCrossfadeTime = nullptr;
    QLabel* lblCrossfadeMs = nullptr;
    QCheckBox* chAccuEnabled = nullptr;
    QWidget* grpAttack = nullptr;
    QWidget* grpRelease = nullptr;
    QSpinBox* spinAttackTime = nullptr;
    QSpinBox* spinAttackLevel = nullptr;
    QSpinBox* spinReleaseTime = nullptr;
    QSpinBox* spinReleaseLevel = nullptr;
    QCheckBox* chAGCEnabled = nullptr;
    QSpinBox* spinAgcLow = nullptr;
    QSpinBox* spinAgcHigh = nullptr;
    QSpinBox* spinAgcRate = nullptr;
    QLabel* lblAgcLow = nullptr;
    QLabel* lblAgcHigh = nullptr;
    QLabel* lblAgcRate = nullptr;
    TRadioGroup* rgVisualization = nullptr;

    void chAGCEnabledClick();
    void chAccuEnabledClick();
    void chSmoothClick();
    void btnTempDirClick();
    void btnChangeColorClick();
    void lstColorsClick();
    void FontClick(bool horizontal);

private:
    void BuildForm();
    QWidget* BuildSystemPage();
    QWidget* BuildScalesPage();
    QWidget* BuildColorsPage();
    QWidget* BuildDataPage();
    QWidget* BuildRecordingPage();
    QHBoxLayout* BuildOkRow();
    void ConnectSpinWriters();
    void ConnectCheckWriters();
    void ConnectChoiceWriters();
    void ConnectButtons();
    // Shows a value read from the engine; when clamping changed it but the box did not
    // notice (the clamped value was already shown), writes the clamped value back itself.
    void Fill(QSpinBox* spin, int value);
    void ShowColor();

    audioeditor::IAudioEditor2& FEditor;
    Tfrmmain& FMain;
    audioeditor::IAudioEditor2Colors* FColors = nullptr;
    bool FFillingLists = false;
    QHash<QSpinBox*, std::function<void(int)>> FWriters;
};

} // namespace editor
