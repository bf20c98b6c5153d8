#include "recorder/frmnew.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/ExceptionGuard.h"
#include "recorder/core/FormatDescription.h"
#include "recorder/core/RuleName.h"
#include "recorder/frmoption.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace recorder {

Tfrmnew* frmnew = nullptr;

Tfrmnew::Tfrmnew(TRecorderSettings& settings, QWidget* parent) : QDialog(parent), FSettings(settings)
{
    BuildForm();
    FormCreate();
}

Tfrmnew::~Tfrmnew()
{
    if (frmnew == this)
        frmnew = nullptr;
}

void Tfrmnew::BuildForm()
{
    setObjectName(QStringLiteral("frmnew"));
    setWindowTitle(tr("Create a new recording work..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    efile = new QLineEdit(this);
    efile->setObjectName(QStringLiteral("efile"));
    fromatcom = new QComboBox(this);
    fromatcom->setObjectName(QStringLiteral("fromatcom"));
    fromatcom->addItems(lists::formatNames());
    rulecheck = NewDxCheckbox(tr("Enabled name rule"), this);
    rulecheck->setObjectName(QStringLiteral("rulecheck"));
    overcheck = NewDxCheckbox(tr("OverWrite When file exists"), this);
    overcheck->setObjectName(QStringLiteral("overcheck"));
    savecheck = NewDxCheckbox(tr("Save Settings"), this);
    savecheck->setObjectName(QStringLiteral("savecheck"));
    dxButton1 = NewDxButton(tr("Cancel"), this);
    dxButton2 = NewDxButton(tr("Apply"), this);
    dxButton3 = NewDxButton(tr("Settings"), this);
    dxButton5 = NewDxButton(tr("More..."), this);
    dxButton1->setObjectName(QStringLiteral("dxButton1"));
    dxButton2->setObjectName(QStringLiteral("dxButton2"));
    dxButton3->setObjectName(QStringLiteral("dxButton3"));
    dxButton5->setObjectName(QStringLiteral("dxButton5"));
    dxButton2->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("File name for saving the recording"), this));
    layout->addWidget(efile);
    auto* format = new QHBoxLayout;
    format->addWidget(new QLabel(tr("Output Format:"), this));
    format->addWidget(fromatcom, 1);
    format->addWidget(dxButton3);
    layout->addLayout(format);
    auto* rule = new QHBoxLayout;
    rule->addWidget(rulecheck, 1);
    rule->addWidget(dxButton5);
    layout->addLayout(rule);
    layout->addWidget(overcheck);
    layout->addWidget(savecheck);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dxButton2);
    buttons->addWidget(dxButton1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    gui::keepTitleWhole(this);

    auto on = [this](void (Tfrmnew::*handler)()) {
        return [this, handler] { gui::guarded([&] { (this->*handler)(); }); };
    };
    connect(dxButton1, &QPushButton::clicked, this, on(&Tfrmnew::dxButton1Click));
    connect(dxButton2, &QPushButton::clicked, this, on(&Tfrmnew::dxButton2Click));
    connect(dxButton3, &QPushButton::clicked, this, on(&Tfrmnew::dxButton3Click));
    connect(dxButton5, &QPushButton::clicked, this, on(&Tfrmnew::dxButton5Click));
    connect(fromatcom, &QComboBox::activated, this, on(&Tfrmnew::fromatcomClick));
    connect(rulecheck, &QAbstractButton::clicked, this, on(&Tfrmnew::rulecheckClick));

    connect(efile, &QLineEdit::textChanged, this, [this] { SyncModel(); });
    connect(fromatcom, &QComboBox::currentIndexChanged, this, [this] { SyncModel(); });
    connect(rulecheck, &QAbstractButton::toggled, this, [this] { SyncModel(); });
    connect(overcheck, &QAbstractButton::toggled, this, [this] { SyncModel(); });
}

void Tfrmnew::SyncModel()
{
    FSettings.fresh.format = fromatcom->currentIndex();
    FSettings.fresh.name = efile->text();
    FSettings.fresh.over = overcheck->isChecked();
    FSettings.fresh.namerule = rulecheck->isChecked();
}

void Tfrmnew::FormCreate()
{
    LoadNewSettings();
}

void Tfrmnew::LoadNewSettings()
{
    const TNewSettings s = TNewSettings::Read(SettingsFile());
    fromatcom->setCurrentIndex(s.format);
    efile->setText(s.name);
    overcheck->setChecked(s.over);
    rulecheck->setChecked(s.namerule);
    SyncModel();
}

void Tfrmnew::SaveNewSettings()
{
    gui::IniFile ini = SettingsFile();
    TNewSettings{fromatcom->currentIndex(), efile->text(), overcheck->isChecked(), rulecheck->isChecked()}.Write(ini);
}

QString Tfrmnew::BuildRuleName() const
{
    if (BuildRuleNameHook)
        return BuildRuleNameHook();
    // A preview only: the sub-folder of a day or hour pattern is made when a recording starts.
    return recorder::BuildRuleName(FSettings, 1, QDateTime::currentDateTime(), false);
}

void Tfrmnew::ShowRuleName()
{
    efile->setEnabled(!rulecheck->isChecked());
    if (rulecheck->isChecked())
        efile->setText(BuildRuleName());
}

void Tfrmnew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    gui::guarded([this] { FormShow(); });
}

void Tfrmnew::FormShow()
{
    LoadNewSettings();
    ShowRuleName();
}

void Tfrmnew::rulecheckClick()
{
    ShowRuleName();
}

void Tfrmnew::fromatcomClick()
{
    const QString ext = lists::item(lists::formatExtensions(), fromatcom->currentIndex());
    if (!ext.isEmpty())
        efile->setText(ChangeFileExt(efile->text(), ext));
}

void Tfrmnew::dxButton2Click()
{
    const int format = fromatcom->currentIndex();
    efile->setText(NameForFormat(efile->text(), format));
    Setlname(efile->text());
    if (frmoption)
        Setlinfo(frmoption->FormatDescription(format));
    if (savecheck->isChecked())
        SaveNewSettings();
    accept();
}

void Tfrmnew::dxButton1Click()
{
    reject();
}

void Tfrmnew::reject()
{
    LoadNewSettings();
    // Back to the stored choice: the face shows the file and format the next Record makes.
    ShowRuleName();
    Setlname(efile->text());
    Setlinfo(FormatDescription(fromatcom->currentIndex(), FSettings.option, FSettings.wma));
    QDialog::reject();
}

void Tfrmnew::dxButton3Click()
{
    ShowFormatSettings(fromatcom->currentIndex());
}

void Tfrmnew::dxButton5Click()
{
    ShowNameRuleSettings();
}

void ShowFormatSettings(int format)
{
    if (!frmoption)
        return;
    if (format >= rfWav && format <= rfOgg) {
        static constexpr int pageOf[] = {Tfrmoption::opWav, Tfrmoption::opMp3, Tfrmoption::opWma, Tfrmoption::opOgg};
        if (format == rfWma && frmoption->wmavbr->isChecked()) {
            frmoption->RefreshWmaRates();
            frmoption->wmavbrClick();
        }
        frmoption->ShowPage(pageOf[format]);
    }
    frmoption->exec();
}

void ShowNameRuleSettings()
{
    if (!frmoption)
        return;
    frmoption->ShowPage(Tfrmoption::opName);
    frmoption->exec();
}

} // namespace recorder
