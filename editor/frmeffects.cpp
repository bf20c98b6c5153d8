#include "editor/frmeffects.h"

#include "editor/DialogParts.h"
#include "editor/RadioGroup.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

namespace {

QString T(const char* text) { return QObject::tr(text); }

TEffectControl UpDown(const char* name, const char* label, int min, int max, int value, const char* note = nullptr)
{
    return {QString::fromLatin1(name), ekUpDown, T(label), min, max, value, 0, {}, note ? T(note) : QString()};
}

TEffectControl Bar(const char* name, const char* label, int min, int max, int value, int tick = 0,
                   const char* note = nullptr)
{
    return {QString::fromLatin1(name), ekBar, T(label), min, max, value, tick, {}, note ? T(note) : QString()};
}

const QString kCancel = QStringLiteral("&Cancel");
const QString kCacel = QStringLiteral("&Cacel");

std::vector<TEffectControl> SixBars()
{
    return {Bar("tbDelayRate", "Delay Rate:", 0, 100, 20, 10),   Bar("tbMixDepth", "Mix Depth:", 0, 100, 30, 10),
            Bar("tbFeedBack", "FeedBack Gain:", 0, 100, 10, 10), Bar("tbSweepDepth", "Sweep Depth:", 0, 100, 50, 10),
            Bar("tbSweepRate", "Sweep Rate:", 0, 100, 5, 10),    Bar("tbSweepPhase", "Sweep Phase:", 0, 100, 0, 10)};
}

float F(const TEffectDialog& d, const char* control) { return float(d.Value(QString::fromLatin1(control))); }

} // namespace

const std::vector<TEffectForm>& EffectForms()
{
    static const std::vector<TEffectForm> forms = {
        {QStringLiteral("frmmix"), T("Mix Action"), kCacel, true, 1,
         {UpDown("us", "Amplify Select:", 0, 100, 50), UpDown("up", "Amplify Paste:", 0, 100, 50)}},
        {QStringLiteral("frmAmplifyPlus"), T("Amplify + Action"), kCancel, false, 1,
         {UpDown("ua", "Amplify Plus:", 100, 200, 140, "Varies from 100 to 200")}},
        {QStringLiteral("frmfade"), T("Fade In Action"), kCacel, true, 1,
         {UpDown("ul", "Amplify Left:", 0, 100, 0), UpDown("ur", "Amplify Right:", 0, 100, 100)}},
        {QStringLiteral("frmnorm"), T("Normailize Action"), kCacel, true, 1,
         {UpDown("un", "Normalization:", 0, 100, 80),
          {QStringLiteral("chAdjust"), ekCheck, T("Adjust"), 0, 1, 1, 0, {}}}},
        {QStringLiteral("frmFlanger"), T("Flanger Action"), kCancel, true, 1, SixBars()},
        {QStringLiteral("frmVibrato"), T("Vibrato Action"), kCancel, true, 1,
         {Bar("tbSweepDepth", "Sweep Depth:", 0, 100, 30, 10), Bar("tbSweepFrequency", "Sweep Frequency:", 0, 100, 3, 10),
          Bar("tbSweepPhase", "Sweep Phase:", 0, 100, 0, 10)}},
        {QStringLiteral("frmDelay"), T("Delay Action"), kCancel, true, 1,
         {Bar("tbDelayTime", "Delay Time:", 0, 1000, 120, 100, "milliseconds Varies from 0 to 1000 default 120"),
          Bar("tbMixDepth", "Mix Depth:", 0, 100, 30, 10), Bar("tbFeedBack", "FeedBack Gain:", 0, 100, 10, 10)}},
        {QStringLiteral("frmInsertSilence"), T("Insert Silence Action"), kCancel, true, 1,
         {Bar("tbValue", "Millisec:", 0, 1000, 320, 100, "milliseconds Varies from 0 to 1000 default 320")}},
        {QStringLiteral("frmlowshelf"), T("High Shelf Filter Action"), kCancel, true, 100,
         {UpDown("ugain", "db Gain:", -92, 0, -10), Bar("tbSteepness", "Steepness:", 1, 10000, 10000, 500)}},
        {QStringLiteral("frmAddNoise"), T("Add Noise Action"), kCancel, true, 1,
         {UpDown("ulevel", "Noise Level:", -92, 0, -10),
          {QStringLiteral("rgNoiseType"), ekRadio, T("Noise Type"), 0, 1, 0, 0, {T("white Noise"), T("Gaussian Noise")}}}},
        {QStringLiteral("frmCompressor"), T("Compressor Action"), kCancel, false, 1,
         {UpDown("uthreshold", "dbThreshold:", -92, 0, -10),
          Bar("tbRate", "Compression Rate:", 1, 100, 50, 10, "Varies from 1 (minimal effect) to 100 (maximal effect).")}},
        {QStringLiteral("frmTrim"), T("Trim Action"), kCancel, true, 1,
         {UpDown("ulevel", "db Trim Level:", -92, 0, -10), Bar("tbFadeTime", "Fade Time:", 1, 200, 100, 10),
          {QStringLiteral("cmbTrimParam"), ekList, T("Trim Param:"), 0, 2, 2, 0,
           {QStringLiteral("Trim_Left"), QStringLiteral("Trim_Right"), QStringLiteral("Trim_Both")}}}},
        {QStringLiteral("frmtime"), T("Time Stretch Action"), kCancel, true, 1, {Bar("tbRate", "Rate:", 1, 200, 150, 10)}},
        {QStringLiteral("frmmixchannel"), T("Mix Stereo Channels Action"), kCancel, true, 1,
         {Bar("tbLL", "AmpLL:", 0, 100, 30, 10), Bar("tbLR", "AmpLR:", 0, 100, 40, 10), Bar("tbRL", "AmpRL:", 0, 100, 30, 10),
          Bar("tbRR", "AmpRR:", 0, 100, 40, 10)}},
    };
    return forms;
}

const std::vector<TEffectCommand>& EffectCommands()
{
    using E = audioeditor::IAudioEditor2;
    using D = TEffectDialog;
    using C = TDialogCommand;
    auto steep = [](const D& d) { return F(d, "tbSteepness") / 100.0f; };
    auto pass = [](const char* caption, int mode, int value, TDialogCommand command,
                   void (audioeditor::IAudioEditor2Transform::*fn)(float, float)) {
        return TEffectCommand{command, QStringLiteral("frmInsertSilence"), T(caption), mode,
                              {{QStringLiteral("tbValue"), T("Steepness:")},
                               {QStringLiteral("tbValue.note"), T("varies from 0.01 to 100")}},
                              {{QStringLiteral("tbValue"), 1, 10000, value, 500}},
                              [fn](E& e, const D& d, float rate) { (e.Transform().*fn)(rate, F(d, "tbValue") / 100.0f); }};
    };
    using X = audioeditor::IAudioEditor2Transform;
    static const std::vector<TEffectCommand> commands = {
        {C::AmplifyPlusClick, QStringLiteral("frmAmplifyPlus"), T("Amplify + Action"), 0,
         {{QStringLiteral("ua"), T("Amplify Plus:")}, {QStringLiteral("ua.note"), T("Varies from 100 to 200")}},
         {{QStringLiteral("ua"), 100, 200, 140}},
         [](E& e, const D& d, float) { e.Transform().Amplify(F(d, "ua")); }},
        {C::AmplifyMinusClick, QStringLiteral("frmAmplifyPlus"), T("Amplify - Action"), 0,
         {{QStringLiteral("ua"), T("Amplify Minus:")}, {QStringLiteral("ua.note"), T("Varies from 0 to 100")}},
         {{QStringLiteral("ua"), 0, 100, 60}},
         [](E& e, const D& d, float) { e.Transform().Amplify(F(d, "ua")); }},
        {C::FadeInClick, QStringLiteral("frmfade"), T("Fade In Action"), 0, {},
         {{QStringLiteral("ul"), 0, 100, 0}, {QStringLiteral("ur"), 0, 100, 100}},
         [](E& e, const D& d, float) { e.Transform().Fade(F(d, "ul"), F(d, "ur")); }},
        {C::FadeOutClick, QStringLiteral("frmfade"), T("Fade Out Action"), 0, {},
         {{QStringLiteral("ul"), 0, 100, 100}, {QStringLiteral("ur"), 0, 100, 0}},
         [](E& e, const D& d, float) { e.Transform().Fade(F(d, "ul"), F(d, "ur")); }},
        {C::NormalizeClick, QStringLiteral("frmnorm"), T("Normailize Action"), 0, {}, {},
         [](E& e, const D& d, float) { e.Transform().Normalize(F(d, "un"), d.Value(QStringLiteral("chAdjust")) != 0); }},
        {C::FlangerClick, QStringLiteral("frmFlanger"), T("Flanger Action"), 0, {}, {},
         [](E& e, const D& d, float) {
             e.Transform().Flanger(F(d, "tbDelayRate"), F(d, "tbMixDepth"), F(d, "tbFeedBack"), F(d, "tbSweepDepth"),
                                   F(d, "tbSweepRate"), F(d, "tbSweepPhase"));
         }},
        {C::ChorusClick, QStringLiteral("frmFlanger"), T("chorus Action"), 1, {}, {},
         [](E& e, const D& d, float) {
             e.Transform().Chorus(F(d, "tbDelayRate"), F(d, "tbMixDepth"), F(d, "tbFeedBack"), F(d, "tbSweepDepth"),
                                  F(d, "tbSweepRate"), F(d, "tbSweepPhase"));
         }},
        {C::VibratoClick, QStringLiteral("frmVibrato"), T("Vibrato Action"), 0, {}, {},
         [](E& e, const D& d, float) {
             e.Transform().Vibrato(F(d, "tbSweepDepth"), F(d, "tbSweepFrequency"), F(d, "tbSweepPhase"));
         }},
        {C::DelayClick, QStringLiteral("frmDelay"), T("Delay Action"), 0, {}, {},
         [](E& e, const D& d, float) { e.Transform().Delay(F(d, "tbDelayTime"), F(d, "tbMixDepth"), F(d, "tbFeedBack")); }},
        {C::InsertSilenceClick, QStringLiteral("frmInsertSilence"), T("Insert Silence Action"), 0,
         {{QStringLiteral("tbValue"), T("Millisec:")},
          {QStringLiteral("tbValue.note"), T("milliseconds Varies from 0 to 1000 default 320")}},
         {{QStringLiteral("tbValue"), 0, 1000, 320, 100}},
         [](E& e, const D& d, float) { e.Transform().InsertSilence(d.Value(QStringLiteral("tbValue"))); }},
        pass("Notch Filter Action", 1, 10000, C::NotchClick, &X::Notch),
        pass("Band Pass Filter Action", 2, 10000, C::BandPassClick, &X::BandPass),
        pass("High Pass Filter Action", 3, 10000, C::HighPassClick, &X::HighPass),
        pass("Low Pass Filter Action", 4, 5000, C::LowPassClick, &X::LowPass),
        {C::HighShelfClick, QStringLiteral("frmlowshelf"), T("High Shelf Filter Action"), 0, {},
         {{QStringLiteral("ugain"), -92, 0, -10}},
         [steep](E& e, const D& d, float rate) { e.Transform().HighShelf(rate, F(d, "ugain"), steep(d)); }},
        {C::LowShelfClick, QStringLiteral("frmlowshelf"), T("Low Shelf Filter Action"), 1, {},
         {{QStringLiteral("ugain"), -92, 0, -10}},
         [steep](E& e, const D& d, float rate) { e.Transform().LowShelf(rate, F(d, "ugain"), steep(d)); }},
        {C::PeakEqClick, QStringLiteral("frmlowshelf"), T("Peak EQ filter Action"), 2, {},
         {{QStringLiteral("ugain"), 1, 92, 50}},
         [steep](E& e, const D& d, float rate) { e.Transform().PeakEq(F(d, "ugain"), rate, steep(d)); }},
        {C::AddNoiseClick, QStringLiteral("frmAddNoise"), T("Add Noise Action"), 0, {}, {},
         [](E& e, const D& d, float) { e.Transform().AddNoise(F(d, "ulevel"), d.Value(QStringLiteral("rgNoiseType")) + 1); }},
        {C::CompressorClick, QStringLiteral("frmCompressor"), T("Compressor Action"), 0, {}, {},
         [](E& e, const D& d, float) { e.Transform().Compress(F(d, "uthreshold"), F(d, "tbRate"), 100.0f); }},
        {C::ExpanderClick, QStringLiteral("frmCompressor"), T("Expander Action"), 1, {}, {},
         [](E& e, const D& d, float) { e.Transform().Expand(F(d, "uthreshold"), F(d, "tbRate"), 100.0f); }},
        {C::TrimClick, QStringLiteral("frmTrim"), T("Trim Action"), 0, {}, {},
         [](E& e, const D& d, float) {
             e.Transform().Trim(F(d, "ulevel"), F(d, "tbFadeTime"), d.Value(QStringLiteral("cmbTrimParam")));
         }},
        {C::TimeStretchClick, QStringLiteral("frmtime"), T("Time Stretch Action"), 0, {},
         {{QStringLiteral("tbRate"), 1, 200, 150}}, [](E& e, const D& d, float) { e.Transform().TimeStretch(F(d, "tbRate")); }},
        {C::ResampleClick, QStringLiteral("frmtime"), T("Resample Action"), 1, {},
         {{QStringLiteral("tbRate"), 50, 150, 125}}, [](E& e, const D& d, float) { e.Transform().Resample(F(d, "tbRate")); }},
        {C::PitchShiftClick, QStringLiteral("frmtime"), T("Pitch Shift Action"), 2, {},
         {{QStringLiteral("tbRate"), 1, 200, 150}}, [](E& e, const D& d, float) { e.Transform().PitchShift(F(d, "tbRate")); }},
        {C::MixStereoChannelsClick, QStringLiteral("frmmixchannel"), T("Mix Stereo Channels Action"), 0, {}, {},
         [](E& e, const D& d, float) { e.Transform().MixChannels(F(d, "tbLL"), F(d, "tbLR"), F(d, "tbRL"), F(d, "tbRR")); }},
        {C::btnpastemixClick, QStringLiteral("frmmix"), T("Mix Action"), 0, {}, {},
         [](E& e, const D& d, float) { e.MixPaste(F(d, "us"), F(d, "up")); }},
    };
    return commands;
}

const TEffectCommand* FindEffectCommand(TDialogCommand command)
{
    for (const TEffectCommand& c : EffectCommands())
        if (c.command == command)
            return &c;
    return nullptr;
}

TEffectDialog::TEffectDialog(const TEffectForm& form, audioeditor::IAudioEditor2& editor, QWidget* parent)
    : QDialog(parent), FForm(form), FEditor(editor)
{
    BuildForm();
}

void TEffectDialog::BuildForm()
{
    setObjectName(FForm.name);
    setWindowTitle(FForm.caption);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const TEffectControl& c : FForm.controls) {
        QWidget* w = nullptr;
        QLabel* label = nullptr;
        if (c.kind != ekCheck && c.kind != ekRadio) {
            label = new QLabel(c.label, this);
            grid->addWidget(label, row, 0);
        }
        switch (c.kind) {
        case ekUpDown: {
            auto* u = new TUpDown(this);
            u->SetRange(c.min, c.max);
            u->SetPosition(c.value);
            w = u;
            break;
        }
        case ekBar: {
            auto* b = new TTrackBar(Qt::Horizontal, this);
            b->setRange(c.min, c.max);
            b->setValue(c.value);
            if (c.tick > 0)
                b->SetFrequency(c.tick);
            b->SetHintDivisor(FForm.hintDivisor);
            b->setMinimumWidth(220);
            w = b;
            break;
        }
        case ekCheck: {
            auto* box = new QCheckBox(c.label, this);
            box->setChecked(c.value != 0);
            w = box;
            break;
        }
        case ekRadio: {
            auto* g = new TRadioGroup(c.label, c.items, 1, this);
            g->SetItemIndex(c.value);
            w = g;
            break;
        }
        case ekList: {
            auto* list = new QComboBox(this);
            list->addItems(c.items);
            list->setCurrentIndex(c.value);
            w = list;
            break;
        }
        }
        w->setObjectName(c.name);
        grid->addWidget(w, row, label ? 1 : 0, 1, label ? 1 : 2);
        ++row;
        FControls.insert(c.name, w);
        if (label) {
            label->setBuddy(w);
            FLabels.insert(c.name, label);
        }
        if (!c.note.isEmpty() || c.kind == ekUpDown || c.kind == ekBar) {
            auto* note = new QLabel(c.note, this);
            note->setVisible(!c.note.isEmpty());
            grid->addWidget(note, row++, 1);
            FNotes.insert(c.name, note);
        }
    }
    layout->addLayout(grid);
    const TButtonRow buttons = AddButtonRow(layout, tr("&Ok"), FForm.cancelCaption);
    connect(buttons.ok, &QPushButton::clicked, this, [this] { gui::guarded([this] { Button1Click(); }); });
    connect(buttons.cancel, &QPushButton::clicked, this, [this] { reject(); });
    layout->setSizeConstraint(QLayout::SetFixedSize);
    gui::keepEveryTitleWhole(this);
}

void TEffectDialog::Prepare(const TEffectCommand& command)
{
    FCommand = &command;
    FTag = command.mode;
    setWindowTitle(command.caption);
    for (auto it = command.labels.begin(); it != command.labels.end(); ++it) {
        const QString& key = it.key();
        if (key.endsWith(QLatin1String(".note"))) {
            if (QLabel* note = FNotes.value(key.chopped(5))) {
                note->setText(it.value());
                note->setVisible(!it.value().isEmpty());
            }
        } else if (QLabel* label = FLabels.value(key)) {
            label->setText(it.value());
        }
    }
    for (const TEffectPreset& p : command.presets) {
        QWidget* w = FControls.value(p.control);
        if (auto* u = dynamic_cast<TUpDown*>(w)) {
            u->SetRange(p.min, p.max);
            u->SetPosition(p.value);
        } else if (auto* b = dynamic_cast<TTrackBar*>(w)) {
            b->setRange(p.min, p.max);
            b->setValue(p.value);
            if (p.tick > 0)
                b->SetFrequency(p.tick);
        }
    }
}

int TEffectDialog::Value(const QString& control) const
{
    QWidget* w = FControls.value(control);
    if (auto* u = dynamic_cast<TUpDown*>(w))
        return u->Position();
    if (auto* b = dynamic_cast<TTrackBar*>(w))
        return b->value();
    if (auto* c = dynamic_cast<QCheckBox*>(w))
        return c->isChecked() ? 1 : 0;
    if (auto* g = dynamic_cast<TRadioGroup*>(w))
        return g->ItemIndex();
    if (auto* l = dynamic_cast<QComboBox*>(w))
        return l->currentIndex();
    return 0;
}

void TEffectDialog::SetValue(const QString& control, int value)
{
    QWidget* w = FControls.value(control);
    if (auto* u = dynamic_cast<TUpDown*>(w))
        u->SetPosition(value);
    else if (auto* b = dynamic_cast<TTrackBar*>(w))
        b->setValue(value);
    else if (auto* c = dynamic_cast<QCheckBox*>(w))
        c->setChecked(value != 0);
    else if (auto* g = dynamic_cast<TRadioGroup*>(w))
        g->SetItemIndex(value);
    else if (auto* l = dynamic_cast<QComboBox*>(w))
        l->setCurrentIndex(value);
}

void TEffectDialog::Button1Click()
{
    if (FCommand && FCommand->call)
        FCommand->call(FEditor, *this, float(double(FEditor.FileInfo().SampleRate()) / 100.0));
    accept();
}

void TEffectDialog::Button2Click()
{
    // Cancel also ends a preview the engine may be playing.
    if (FForm.stopOnCancel)
        FEditor.Stop();
}

void TEffectDialog::reject()
{
    gui::guarded([this] { Button2Click(); });
    QDialog::reject();
}

} // namespace editor
