#include "editor/frmabout.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/Picture.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/shell/core/DataPath.h"
#include "platform/shell/core/HtmlHelp.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

Tfrmabout* frmabout = nullptr;

Tfrmabout::Tfrmabout(QWidget* parent) : QDialog(parent)
{
    BuildForm();
}

void Tfrmabout::BuildForm()
{
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(tr("About Miravel Editor XP"));
    auto* layout = new QVBoxLayout(this);
    Image1 = new gui::TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->LoadPicture(LogoPicture);
    Image2 = new gui::TImage(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->LoadPicture(BadgePicture);

    auto* head = new QHBoxLayout;
    head->addWidget(Image1, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    ltitle = new QLabel(tr("Miravel Editor XP"), this);
    QFont big = ltitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    ltitle->setFont(big);
    names->addWidget(ltitle);
    lversion = new QLabel(tr("Version %1").arg(QApplication::applicationVersion()), this);
    names->addWidget(lversion);
    names->addStretch();
    head->addLayout(names, 1);
    layout->addLayout(head);

    auto link = [this](const QString& text, const QString& name) {
        auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    lweb = link(WebSite, QStringLiteral("lweb"));
    lmail = link(SupportMail, QStringLiteral("lmail"));
    connect(lweb, &QLabel::linkActivated, this, [this] { lwebClick(); });
    connect(lmail, &QLabel::linkActivated, this, [this] { lmailClick(); });
    auto* contact = new QHBoxLayout;
    contact->addWidget(Image2, 0, Qt::AlignVCenter);
    auto* links = new QVBoxLayout;
    links->addWidget(lweb);
    links->addWidget(lmail);
    contact->addLayout(links, 1);
    layout->addLayout(contact);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(tr("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    gui::keepEveryTitleWhole(this);
}

void Tfrmabout::Button1Click()
{
    accept();
}

void Tfrmabout::lwebClick()
{
    OpenWebSite(this);
}

void Tfrmabout::lmailClick()
{
    OpenSupportMail(this);
}

void OpenWebSite(QWidget* window)
{
    shell::OpenOnDesktop(window, QStringLiteral("xdg-open"), {Tfrmabout::WebSite}, Tfrmabout::WebSite);
}

void OpenSupportMail(QWidget* window)
{
    shell::OpenOnDesktop(window, QStringLiteral("xdg-open"), {QStringLiteral("mailto:") + Tfrmabout::SupportMail},
                         Tfrmabout::SupportMail);
}

void ShowHelp(QWidget* window)
{
    shell::SetHtmlHelpFailed(shell::ErrorBoxOver(window));
    shell::HtmlHelpCall(window, shell::helpFile(QStringLiteral("tarnix")), shell::HH_DISPLAY_TOPIC, 0);
}

} // namespace editor
