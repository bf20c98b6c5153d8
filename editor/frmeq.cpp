#include "editor/frmeq.h"

#include "editor/DialogParts.h"
#include "audioeditor/IAudioEditor2.h"
#include "audioeditor/dsp/Contract.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace editor {

namespace dsp = audioeditor::dsp;

const std::array<TEqPreset, 19>& EqualizerPresets()
{
    static const std::array<TEqPreset, 19> presets = {{
        {"(Default)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Classical", {0, 0, 0, 0, 0, -10, 40, 40, 40, 50}},
        {"Club", {0, 0, -10, -20, -20, -20, -10, 0, 0, 0}},
        {"Dance", {-50, -40, -20, 5, 0, 20, 30, 20, 0, 0}},
        {"Full Bass", {-50, -50, -50, -30, -10, 10, 30, 50, 50, 50}},
        {"Full Bass & Treble", {-30, -20, 0, 30, 20, -10, -40, -50, -50, -50}},
        {"Full Treble", {50, 50, 50, 20, -10, -50, -80, -80, -80, -90}},
        {"Labtop", {-15, -50, -25, 20, 10, -5, -15, -30, -50, -60}},
        {"Large Hall", {-50, -50, -30, -20, 0, 20, 30, 30, 0, 0}},
        {"Live", {30, 0, -10, -15, -20, -20, -10, -5, -5, 0}},
        {"Loudness", {-90, -70, -50, -20, 0, -10, -20, -50, -70, -90}},
        {"Party", {-30, -30, 0, 0, 0, 0, 0, 0, -30, -30}},
        {"Pop", {10, -15, -25, -25, -15, 10, 20, 20, 10, 10}},
        {"Reggae", {0, 0, 5, 30, 0, -30, -30, 0, 0, 0}},
        {"Rock", {-40, -30, 30, 40, 20, -20, -40, -40, -40, -40}},
        {"Ska", {10, 20, 10, 0, -10, -20, -30, -35, -30, -25}},
        {"Soft", {-15, -5, 5, 15, 5, -15, -30, -40, -45, -50}},
        {"Soft Rock", {-15, -15, -10, 5, 15, 25, 15, 5, -10, -30}},
        {"Techno", {-30, -30, 0, 30, 20, 0, -20, -30, -30, -20}},
    }};
    return presets;
}

Tfrmeq::Tfrmeq(audioeditor::IAudioEditor2& editor, QWidget* parent) : QDialog(parent), FEditor(editor)
{
    BuildForm();
    // FormCreate: the names in table order, the first chosen; the sliders keep their layout.
    const QSignalBlocker block(cmbEqualizerPreset);
    for (const TEqPreset& p : EqualizerPresets())
        cmbEqualizerPreset->addItem(tr(p.name));
    cmbEqualizerPreset->setCurrentIndex(0);
}

void Tfrmeq::BuildForm()
{
    setObjectName(QStringLiteral("frmeq"));
    setWindowTitle(tr(" Equalizer"));
    setWindowFlag(Qt::Tool);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    static const char* const captions[10] = {"60", "170", "310", "600", "1k", "3k", "6k", "12k", "14k", "16k"};
    for (int n = 0; n < 10; ++n) {
        auto* caption = new QLabel(tr(captions[n]), this);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, n);
        eq[n] = new TTrackBar(Qt::Vertical, this);
        eq[n]->setObjectName(QStringLiteral("eq%1").arg(n));
        eq[n]->setRange(-100, 100);
        // The minimum at the top.
        eq[n]->setInvertedAppearance(true);
        eq[n]->SetFrequency(25);
        eq[n]->setTickPosition(QSlider::TicksBothSides);
        eq[n]->setMinimumHeight(140);
        grid->addWidget(eq[n], 1, n, Qt::AlignHCenter);
        lab[n] = new QLabel(QStringLiteral("0"), this);
        lab[n]->setObjectName(QStringLiteral("lab%1").arg(n));
        lab[n]->setAlignment(Qt::AlignCenter);
        grid->addWidget(lab[n], 2, n);
        connect(eq[n], &QSlider::valueChanged, this, [this] { eq0Change(); });
    }
    // The track bars' own hint rule would show the position; this dialog's sliders say "0 %".
    for (TTrackBar* bar : eq)
        connect(bar, &QSlider::valueChanged, bar, [bar] { bar->setToolTip(QStringLiteral("0 %")); });
    for (TTrackBar* bar : eq)
        bar->setToolTip(QStringLiteral("0 %"));
    layout->addLayout(grid);

    auto* row = new QHBoxLayout;
    auto* presetLabel = new QLabel(tr("Preset"), this);
    cmbEqualizerPreset = new QComboBox(this);
    cmbEqualizerPreset->setObjectName(QStringLiteral("cmbEqualizerPreset"));
    presetLabel->setBuddy(cmbEqualizerPreset);
    row->addWidget(presetLabel);
    row->addWidget(cmbEqualizerPreset, 1);
    Label10 = new QLabel(tr("db Gain:"), this);
    Label10->setObjectName(QStringLiteral("Label10"));
    UpDown1 = new TUpDown(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->SetRange(-92, 92);
    UpDown1->SetPosition(0);
    row->addSpacing(12);
    row->addWidget(Label10);
    row->addWidget(UpDown1);
    layout->addLayout(row);
    connect(cmbEqualizerPreset, &QComboBox::currentIndexChanged, this, [this] { cmbEqualizerPresetChange(); });

    const TButtonRow buttons = AddButtonRow(layout, tr("&Ok"), tr("&Cancel"));
    Button2 = buttons.ok;
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = buttons.cancel;
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button2, &QPushButton::clicked, this, [this] { gui::guarded([this] { Button2Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { reject(); });
    layout->setSizeConstraint(QLayout::SetFixedSize);
    gui::keepEveryTitleWhole(this);
}

void Tfrmeq::PrepareEqualizer()
{
    setWindowTitle(tr("Equalizer Action"));
    FTag = 0;
    Label10->setVisible(true);
    UpDown1->setVisible(true);
}

void Tfrmeq::PrepareFft()
{
    setWindowTitle(tr("FFT Action"));
    FTag = 1;
    Label10->setVisible(false);
    UpDown1->setVisible(false);
}

void Tfrmeq::cmbEqualizerPresetChange()
{
    const int row = cmbEqualizerPreset->currentIndex();
    if (row < 0 || row >= int(EqualizerPresets().size()))
        return;
    // Each slider takes the table value itself, so a label shows the boost the engine applies.
    for (int n = 0; n < 10; ++n)
        eq[n]->setValue(EqualizerPresets()[row].bands[n]);
    eq0Change();
}

void Tfrmeq::eq0Change()
{
    for (int n = 0; n < 10; ++n)
        lab[n]->setText(QString::number(int(std::lround(dsp::sliderDb(eq[n]->value())))));
}

std::vector<float> Tfrmeq::GainCurve() const
{
    return std::vector<float>(dsp::kEqualizerPoints, float(UpDown1->Position()));
}

std::vector<float> Tfrmeq::BandPoints() const
{
    std::vector<float> points(dsp::kEqualizerPoints, 0.0f);
    for (int n = 0; n < 10; ++n)
        points[dsp::kEqualizerBandPoints[n]] = float(eq[n]->value());
    return points;
}

std::vector<float> Tfrmeq::FftCurve() const
{
    std::vector<float> curve(dsp::kFftFilterPoints);
    for (int i = 0; i < dsp::kFftFilterPoints; ++i)
        curve[i] = float(dsp::fftNeutralFactor(i));
    for (int n = 0; n < 10; ++n)
        curve[dsp::kFftBandPoints[n]] = float(eq[n]->value());
    return curve;
}

void Tfrmeq::Button2Click()
{
    if (FTag == 0) {
        const std::vector<float> g = GainCurve();
        const std::vector<float> p = BandPoints();
        FEditor.Transform().Equalize(g, p);
    } else {
        const std::vector<float> c = FftCurve();
        FEditor.Transform().FftFilter(c);
    }
    accept();
}

void Tfrmeq::Button1Click()
{
    FEditor.Stop();
}

void Tfrmeq::reject()
{
    gui::guarded([this] { Button1Click(); });
    QDialog::reject();
}

} // namespace editor
