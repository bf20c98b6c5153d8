#include "editor/frmoptions.h"

#include "editor/RadioGroup.h"
#include "editor/frmmain.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/QtColor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>

namespace editor {

namespace {

using Colors = audioeditor::IAudioEditor2Colors;

struct ColorItem {
    const char* name;
    gui::TColor (Colors::*get)() const;
    void (Colors::*put)(gui::TColor);
};

const ColorItem kColors[] = {
    {"Digital Waveform", &Colors::DigitalWaveform, &Colors::SetDigitalWaveform},
    {"Analog Waveform", &Colors::AnalogWaveform, &Colors::SetAnalogWaveform},
    {"Background", &Colors::Background, &Colors::SetBackground},
    {"Center Line", &Colors::CenterLine, &Colors::SetCenterLine},
    {"Selected  Digital Waveform", &Colors::SelectedDigitalWaveform, &Colors::SetSelectedDigitalWaveform},
    {"Selected Analog Waveform", &Colors::SelectedAnalogWaveform, &Colors::SetSelectedAnalogWaveform},
    {"Selected Background", &Colors::SelectedBackground, &Colors::SetSelectedBackground},
    {"Selected Center Line", &Colors::SelectedCenterLine, &Colors::SetSelectedCenterLine},
    {"Grid", &Colors::GridColor, &Colors::SetGridColor},
    {"Cursor", &Colors::CursorColor, &Colors::SetCursorColor},
    {"Play Cursor", &Colors::PlayCursor, &Colors::SetPlayCursor},
    {"Boundary", &Colors::Boundary, &Colors::SetBoundary},
    {"Scale", &Colors::ScaleColor, &Colors::SetScaleColor},
    {"Font", &Colors::FontColor, &Colors::SetFontColor},
    {"CueMarker", &Colors::CueMarker, &Colors::SetCueMarker},
    {"RangeMarker", &Colors::RangeMarker, &Colors::SetRangeMarker},
    {"RangeMarkerBackground", &Colors::RangeMarkerBackground, &Colors::SetRangeMarkerBackground},
};

QSpinBox* NewSpin(int min, int max, int step, QWidget* parent, const char* name)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    spin->setSingleStep(step);
    return spin;
}

QCheckBox* NewCheck(const QString& caption, QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QComboBox* NewList(const QStringList& items, QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    return list;
}

} // namespace

TfrmOptions::TfrmOptions(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : QDialog(&main), FEditor(editor), FMain(main)
{
    BuildForm();
}

void TfrmOptions::BuildForm()
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Options"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);
    layout->addWidget(PageControl1);
    PageControl1->addTab(BuildSystemPage(), tr("System"));
    PageControl1->addTab(BuildScalesPage(), tr("Scales"));
    PageControl1->addTab(BuildColorsPage(), tr("Colors"));
    PageControl1->addTab(BuildDataPage(), tr("Data"));
    PageControl1->addTab(BuildRecordingPage(), tr("Recording"));
    layout->addLayout(BuildOkRow());
    // Every change is written at once, also a change made while the dialog is filled.
    ConnectSpinWriters();
    ConnectCheckWriters();
    ConnectChoiceWriters();
    ConnectButtons();
}

QWidget* TfrmOptions::BuildSystemPage()
{
    auto* system = new QWidget;
    auto* sys = new QVBoxLayout(system);
    auto* buffer = new QGroupBox(tr("Play/Record Buffer"), system);
    auto* bl = new QGridLayout(buffer);
    spinBufSize = NewSpin(100, 10000, 10, buffer, "spinBufSize");
    spinBufCount = NewSpin(1, 100, 10, buffer, "spinBufCount");
    spinBufTick = NewSpin(10, 1000, 1, buffer, "spinBufTick");
    bl->addWidget(new QLabel(tr("Total Buffer Size"), buffer), 0, 0);
    bl->addWidget(spinBufSize, 0, 1);
    bl->addWidget(new QLabel(tr("ms, using"), buffer), 0, 2);
    bl->addWidget(spinBufCount, 0, 3);
    bl->addWidget(new QLabel(tr("buffers, with tick"), buffer), 1, 0);
    bl->addWidget(spinBufTick, 1, 1);
    bl->addWidget(new QLabel(tr("ms"), buffer), 1, 2);
    sys->addWidget(buffer);
    auto* temp = new QGroupBox(tr("Tempory Directory"), system);
    auto* tl = new QHBoxLayout(temp);
    txtTempDir = new QLineEdit(temp);
    txtTempDir->setObjectName(QStringLiteral("txtTempDir"));
    btnTempDir = new QPushButton(QStringLiteral("..."), temp);
    btnTempDir->setObjectName(QStringLiteral("btnTempDir"));
    btnTempDir->setFixedWidth(32);
    tl->addWidget(txtTempDir);
    tl->addWidget(btnTempDir);
    sys->addWidget(temp);
    auto* undo = new QHBoxLayout;
    spinUndoRedo = NewSpin(1, 10000, 1, system, "spinUndoRedo");
    undo->addWidget(new QLabel(tr("Undo/Redo Count"), system));
    undo->addWidget(spinUndoRedo);
    undo->addStretch();
    sys->addLayout(undo);
    chSENAI = NewCheck(tr("Save Extra Non-Audio Inforamtion"), system, "chSENAI");
    sys->addWidget(chSENAI);
    sys->addStretch();
    return system;
}

QWidget* TfrmOptions::BuildScalesPage()
{
    auto* scales = new QWidget;
    auto* sc = new QGridLayout(scales);
    auto scaleGroup = [&](const QString& caption, QCheckBox*& visible, QCheckBox*& grid, QComboBox*& type,
                          const QStringList& types, QPushButton*& font, const char* prefix) {
        auto* group = new QGroupBox(caption, scales);
        auto* form = new QFormLayout(group);
        visible = NewCheck(tr("Visible"), group, QByteArray("ch" + QByteArray(prefix) + "Enable").constData());
        grid = NewCheck(tr("Grid"), group, QByteArray("ch" + QByteArray(prefix) + "Grid").constData());
        form->addRow(visible);
        form->addRow(grid);
        type = NewList(types, group, QByteArray("cmb" + QByteArray(prefix) + "Type").constData());
        form->addRow(tr("Scale Type"), type);
        font = new QPushButton(tr("Font"), group);
        font->setObjectName(QStringLiteral("btn%1Font").arg(QLatin1String(prefix)));
        return std::pair{group, form};
    };
    auto [hGroup, hForm] = scaleGroup(tr("Horizontal scale"), chHSEnable, chHSGrid, cmbHSType,
                                      {tr("Samples"), tr("Millisecond")}, btnHSFont, "HS");
    hForm->addRow(btnHSFont);
    auto [vGroup, vForm] = scaleGroup(tr("Vrtical scale"), chVSEnable, chVSGrid, cmbVSType,
                                      {tr("Samples"), tr("Normal Value"), tr("dB Value")}, btnVSFont, "VS");
    cmbVSOrien = NewList({tr("Right"), tr("Left")}, vGroup, "cmbVSOrien");
    vForm->addRow(tr("Scale Orientation"), cmbVSOrien);
    vForm->addRow(btnVSFont);
    sc->addWidget(hGroup, 0, 0);
    sc->addWidget(vGroup, 0, 1);
    rgBorder = new TRadioGroup(tr("Border"), {tr("Type 0"), tr("Type 1"), tr("Type 2"), tr("Type 3"), tr("Type 4")}, 1,
                               scales);
    rgBorder->setObjectName(QStringLiteral("rgBorder"));
    sc->addWidget(rgBorder, 1, 0);
    auto* markers = new QGroupBox(tr("Markers"), scales);
    auto* ml = new QVBoxLayout(markers);
    chMarkerBar = NewCheck(tr("Bar Enabled"), markers, "chMarkerBar");
    chMarkerBackground = NewCheck(tr("Background Enabled"), markers, "chMarkerBackground");
    ml->addWidget(chMarkerBar);
    ml->addWidget(chMarkerBackground);
    ml->addStretch();
    sc->addWidget(markers, 1, 1);
    return scales;
}

QWidget* TfrmOptions::BuildColorsPage()
{
    auto* colors = new QWidget;
    auto* cl = new QHBoxLayout(colors);
    lstColors = new QListWidget(colors);
    lstColors->setObjectName(QStringLiteral("lstColors"));
    for (const ColorItem& item : kColors)
        lstColors->addItem(tr(item.name));
    cl->addWidget(lstColors);
    auto* cr = new QVBoxLayout;
    pnlColor = new QFrame(colors);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setFrameShape(QFrame::Panel);
    pnlColor->setFrameShadow(QFrame::Sunken);
    pnlColor->setFixedSize(96, 64);
    pnlColor->setAutoFillBackground(true);
    btnChangeColor = new QPushButton(tr("Change Color"), colors);
    btnChangeColor->setObjectName(QStringLiteral("btnChangeColor"));
    cr->addWidget(pnlColor);
    cr->addWidget(btnChangeColor);
    cr->addStretch();
    cl->addLayout(cr);
    return colors;
}

QWidget* TfrmOptions::BuildDataPage()
{
    auto* data = new QWidget;
    auto* dl = new QVBoxLayout(data);
    chSmooth = NewCheck(tr("Smooth all edit boundaries by crossfading"), data, "chSmooth");
    dl->addWidget(chSmooth);
    auto* cross = new QHBoxLayout;
    lblCrossfadeTime = new QLabel(tr("Crossfade Time"), data);
    spinCrossfadeTime = NewSpin(5, 100, 1, data, "spinCrossfadeTime");
    lblCrossfadeMs = new QLabel(tr("ms"), data);
    cross->addWidget(lblCrossfadeTime);
    cross->addWidget(spinCrossfadeTime);
    cross->addWidget(lblCrossfadeMs);
    cross->addStretch();
    dl->addLayout(cross);
    dl->addStretch();
    return data;
}

QWidget* TfrmOptions::BuildRecordingPage()
{
    auto* recording = new QWidget;
    auto* rl = new QGridLayout(recording);
    auto* accu = new QGroupBox(tr("Accu Control"), recording);
    auto* al = new QVBoxLayout(accu);
    chAccuEnabled = NewCheck(tr("Enabled"), accu, "chAccuEnabled");
    al->addWidget(chAccuEnabled);
    auto timeLevel = [&](const QString& caption, int maxTime, QSpinBox*& time, QSpinBox*& level, const char* t,
                         const char* l) {
        auto* group = new QGroupBox(caption, accu);
        auto* form = new QFormLayout(group);
        time = NewSpin(10, maxTime, 1, group, t);
        level = NewSpin(-90, 0, 1, group, l);
        form->addRow(tr("Time:"), time);
        form->addRow(tr("Level:"), level);
        al->addWidget(group);
        return group;
    };
    grpAttack = timeLevel(tr("Attack"), 5000, spinAttackTime, spinAttackLevel, "spinAttackTime", "spinAttackLevel");
    grpRelease = timeLevel(tr("Release"), 10000, spinReleaseTime, spinReleaseLevel, "spinReleaseTime", "spinReleaseLevel");
    rl->addWidget(accu, 0, 0, 2, 1);
    auto* agc = new QGroupBox(tr("Auto Gain Control"), recording);
    auto* gl = new QGridLayout(agc);
    chAGCEnabled = NewCheck(tr("Enabled"), agc, "chAGCEnabled");
    gl->addWidget(chAGCEnabled, 0, 0, 1, 2);
    spinAgcLow = NewSpin(INT_MIN, INT_MAX, 1, agc, "spinAgcLow");
    spinAgcHigh = NewSpin(INT_MIN, INT_MAX, 1, agc, "spinAgcHigh");
    spinAgcRate = NewSpin(INT_MIN, INT_MAX, 1, agc, "spinAgcRate");
    lblAgcLow = new QLabel(tr("Low Level:"), agc);
    lblAgcHigh = new QLabel(tr("High Level:"), agc);
    lblAgcRate = new QLabel(tr("AttackTime:"), agc);
    gl->addWidget(lblAgcLow, 1, 0);
    gl->addWidget(spinAgcLow, 1, 1);
    gl->addWidget(lblAgcHigh, 2, 0);
    gl->addWidget(spinAgcHigh, 2, 1);
    gl->addWidget(lblAgcRate, 3, 0);
    gl->addWidget(spinAgcRate, 3, 1);
    rl->addWidget(agc, 0, 1);
    rgVisualization = new TRadioGroup(tr("Visualization Type"), {tr("Type 1"), tr("Type 2")}, 2, recording);
    rgVisualization->setObjectName(QStringLiteral("rgVisualization"));
    rl->addWidget(rgVisualization, 1, 1);
    return recording;
}

QHBoxLayout* TfrmOptions::BuildOkRow()
{
    auto* close = new QHBoxLayout;
    close->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    close->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    return close;
}

void TfrmOptions::ConnectSpinWriters()
{
    audioeditor::IAudioEditor2& e = FEditor;
    auto both = [&e](void (audioeditor::IAudioEditor2Device::*set)(int)) {
        return [&e, set](int v) {
            (e.InputDevice().*set)(v);
            (e.OutputDevice().*set)(v);
        };
    };
    auto spin = [&](QSpinBox* box, std::function<void(int)> write) {
        connect(box, &QSpinBox::valueChanged, this, [write](int v) { gui::guarded([&] { write(v); }); });
        FWriters.insert(box, std::move(write));
    };
    spin(spinBufSize, both(&audioeditor::IAudioEditor2Device::SetBufferSize));
    spin(spinBufCount, both(&audioeditor::IAudioEditor2Device::SetBufferCount));
    spin(spinBufTick, both(&audioeditor::IAudioEditor2Device::SetBufferTick));
    spin(spinUndoRedo, [&e](int v) { e.SetUndoRedoCount(v); });
    spin(spinCrossfadeTime, [&e](int v) { e.Transform().SetCrossfadeTime(v); });
    spin(spinAttackTime, [&e](int v) { e.Recorder().SetAttackTime(v); });
    spin(spinAttackLevel, [&e](int v) { e.Recorder().SetAttackLevel(v); });
    spin(spinReleaseTime, [&e](int v) { e.Recorder().SetReleaseTime(v); });
    spin(spinReleaseLevel, [&e](int v) { e.Recorder().SetReleaseLevel(v); });
    spin(spinAgcLow, [&e](int v) { e.Recorder().SetAgcLowLevel(v); });
    spin(spinAgcHigh, [&e](int v) { e.Recorder().SetAgcHighLevel(v); });
    spin(spinAgcRate, [&e](int v) { e.Recorder().SetAgcRate(v); });
}

void TfrmOptions::ConnectCheckWriters()
{
    audioeditor::IAudioEditor2& e = FEditor;
    auto check = [&](QCheckBox* box, std::function<void(bool)> write) {
        connect(box, &QCheckBox::toggled, this, [write](bool v) { gui::guarded([&] { write(v); }); });
    };
    check(chSENAI, [&e](bool v) { e.FileInfo().SetSaveExtraInfo(v); });
    check(chHSEnable, [&e](bool v) { e.ScaleX().SetVisible(v); });
    check(chHSGrid, [&e](bool v) { e.ScaleX().SetGrid(v); });
    check(chVSEnable, [&e](bool v) { e.ScaleY().SetVisible(v); });
    check(chVSGrid, [&e](bool v) { e.ScaleY().SetGrid(v); });
    check(chMarkerBar, [&e](bool v) { e.SetMarkerBarEnabled(v); });
    check(chMarkerBackground, [&e](bool v) { e.SetMarkerBackgroundEnabled(v); });
    check(chSmooth, [this, &e](bool v) {
        e.Transform().SetSmoothing(v);
        chSmoothClick();
    });
    check(chAccuEnabled, [this, &e](bool v) {
        e.Recorder().SetAccuEnabled(v);
        chAccuEnabledClick();
    });
    check(chAGCEnabled, [this, &e](bool v) {
        e.Recorder().SetAgcEnabled(v);
        chAGCEnabledClick();
    });
}

void TfrmOptions::ConnectChoiceWriters()
{
    audioeditor::IAudioEditor2& e = FEditor;
    rgBorder->OnClick = [this, &e] { gui::guarded([&] { e.SetTypeBorder(rgBorder->ItemIndex()); }); };
    rgVisualization->OnClick = [this, &e] {
        gui::guarded([&] { e.SetRecordVisualizationType(rgVisualization->ItemIndex() + 1); });
    };
    // The lists write only what the user chooses, not what the dialog shows.
    auto list = [&](QComboBox* box, std::function<void(int)> write) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, write](int index) {
            if (!FFillingLists)
                gui::guarded([&] { write(index); });
        });
    };
    list(cmbHSType, [&e](int i) { e.ScaleX().SetScaleType(i + 1); });
    list(cmbVSType, [&e](int i) { e.ScaleY().SetScaleType(i + 1); });
    list(cmbVSOrien, [&e](int i) { e.ScaleY().SetOrientation(i + 1); });
}

void TfrmOptions::ConnectButtons()
{
    auto guard = [](auto fn) { return [fn](auto&&...) { gui::guarded(fn); }; };
    connect(btnTempDir, &QPushButton::clicked, this, guard([this] { btnTempDirClick(); }));
    connect(btnChangeColor, &QPushButton::clicked, this, guard([this] { btnChangeColorClick(); }));
    connect(lstColors, &QListWidget::currentRowChanged, this, guard([this] { lstColorsClick(); }));
    connect(btnHSFont, &QPushButton::clicked, this, guard([this] { FontClick(true); }));
    connect(btnVSFont, &QPushButton::clicked, this, guard([this] { FontClick(false); }));
}

void TfrmOptions::Fill(QSpinBox* spin, int value)
{
    const int before = spin->value();
    spin->setValue(value);
    // setValue is silent when the clamped value is the one already shown.
    if (spin->value() != value && spin->value() == before)
        FWriters.value(spin)(spin->value());
}

void TfrmOptions::FormShow()
{
    audioeditor::IAudioEditor2& e = FEditor;
    FColors = &e.Colors();
    {
        const QSignalBlocker block(lstColors);
        lstColors->setCurrentRow(0);
    }
    ShowColor();
    audioeditor::IAudioEditor2Device& input = e.InputDevice();
    Fill(spinBufSize, input.BufferSize());
    Fill(spinBufCount, input.BufferCount());
    Fill(spinBufTick, input.BufferTick());
    txtTempDir->setText(e.TempDirectory());
    Fill(spinUndoRedo, e.UndoRedoCount());
    chSENAI->setChecked(e.FileInfo().SaveExtraInfo());
    chHSGrid->setChecked(e.ScaleX().Grid());
    chVSGrid->setChecked(e.ScaleY().Grid());
    chHSEnable->setChecked(e.ScaleX().Visible());
    chVSEnable->setChecked(e.ScaleY().Visible());
    rgBorder->SetItemIndex(e.TypeBorder());
    FFillingLists = true;
    cmbHSType->setCurrentIndex(e.ScaleX().ScaleType() - 1);
    cmbVSType->setCurrentIndex(e.ScaleY().ScaleType() - 1);
    cmbVSOrien->setCurrentIndex(e.ScaleY().Orientation() - 1);
    FFillingLists = false;
    chMarkerBar->setChecked(e.MarkerBarEnabled());
    chMarkerBackground->setChecked(e.MarkerBackgroundEnabled());
    chSmooth->setChecked(e.Transform().Smoothing());
    Fill(spinCrossfadeTime, e.Transform().CrossfadeTime());
    rgVisualization->SetItemIndex(e.RecordVisualizationType() - 1);
    audioeditor::IAudioEditor2Recorder& r = e.Recorder();
    chAccuEnabled->setChecked(r.AccuEnabled());
    Fill(spinAttackTime, r.AttackTime());
    Fill(spinReleaseTime, r.ReleaseTime());
    Fill(spinAttackLevel, r.AttackLevel());
    Fill(spinReleaseLevel, r.ReleaseLevel());
    Fill(spinAgcLow, r.AgcLowLevel());
    Fill(spinAgcHigh, r.AgcHighLevel());
    Fill(spinAgcRate, r.AgcRate());
    chAGCEnabled->setChecked(r.AgcEnabled());
    chAGCEnabledClick();
    chAccuEnabledClick();
    chSmoothClick();
}

void TfrmOptions::chAGCEnabledClick()
{
    const bool on = chAGCEnabled->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{spinAgcLow, spinAgcHigh, spinAgcRate, lblAgcLow, lblAgcHigh, lblAgcRate})
        w->setEnabled(on);
    // Only the mark: the button keeps its own state in its tag.
    FMain.Menus().setChecked(FMain.btnagc, on);
}

void TfrmOptions::chAccuEnabledClick()
{
    grpAttack->setEnabled(chAccuEnabled->isChecked());
    grpRelease->setEnabled(chAccuEnabled->isChecked());
}

void TfrmOptions::chSmoothClick()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblCrossfadeTime, spinCrossfadeTime, lblCrossfadeMs})
        w->setEnabled(chSmooth->isChecked());
}

void TfrmOptions::btnTempDirClick()
{
    const QString chosen = ChooseFolder ? ChooseFolder(txtTempDir->text())
                                        : QFileDialog::getExistingDirectory(this, tr("Select Temp Directory"),
                                                                            txtTempDir->text());
    if (!chosen.isEmpty())
        FEditor.SetTempDirectory(chosen);
    txtTempDir->setText(FEditor.TempDirectory());
}

void TfrmOptions::ShowColor()
{
    const int row = lstColors->currentRow();
    if (row < 0 || row >= int(std::size(kColors)) || !FColors)
        return;
    QPalette palette = pnlColor->palette();
    palette.setColor(QPalette::Window, gui::toQColor((FColors->*kColors[row].get)()));
    pnlColor->setPalette(palette);
}

void TfrmOptions::lstColorsClick()
{
    ShowColor();
}

void TfrmOptions::btnChangeColorClick()
{
    const int row = lstColors->currentRow();
    if (row < 0 || row >= int(std::size(kColors)) || !FColors)
        return;
    const QColor start = pnlColor->palette().color(QPalette::Window);
    const QColor chosen = ChooseColor ? ChooseColor(start) : QColorDialog::getColor(start, this);
    if (!chosen.isValid())
        return;
    QPalette palette = pnlColor->palette();
    palette.setColor(QPalette::Window, chosen);
    pnlColor->setPalette(palette);
    (FColors->*kColors[row].put)(gui::fromQColor(chosen));
}

void TfrmOptions::FontClick(bool horizontal)
{
    audioeditor::IAudioEditor2Scale& scale = horizontal ? FEditor.ScaleX() : FEditor.ScaleY();
    QFont font;
    if (!scale.Font().isEmpty())
        font.fromString(scale.Font());
    bool chosen = false;
    if (ChooseFont) {
        chosen = ChooseFont(font);
    } else {
        font = QFontDialog::getFont(&chosen, font, this);
    }
    if (chosen)
        scale.SetFont(font.toString());
}

} // namespace editor
