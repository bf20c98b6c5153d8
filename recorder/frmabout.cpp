#include "recorder/frmabout.h"

#include "platform/gui/MessageBox.h"
#include "platform/shell/DesktopOpen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace recorder {

Tfrmabout::Tfrmabout(QWidget* parent) : QDialog(parent)
{
    BuildForm();
}

void Tfrmabout::BuildForm()
{
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(tr("About Miravel Recorder XP"));
    gui::keepTitleWhole(this);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Miravel Recorder XP"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(new QLabel(tr("Version %1").arg(QApplication::applicationVersion()), this));
    layout->addWidget(new QLabel(tr("Records sound to WAV, MP3, OGG and WMA files."), this));

    auto link = [this](const QString& text) {
        auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), this);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    lweb = link(WebSite);
    lmail = link(SupportMail);
    lweb->setObjectName(QStringLiteral("lweb"));
    lmail->setObjectName(QStringLiteral("lmail"));
    connect(lweb, &QLabel::linkActivated, this, [this] { lwebClick(); });
    connect(lmail, &QLabel::linkActivated, this, [this] { lmailClick(); });
    layout->addWidget(lweb);
    layout->addWidget(lmail);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnok = new QPushButton(tr("Ok"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnok);
    layout->addLayout(buttons);
}

void Tfrmabout::lwebClick()
{
    shell::OpenOnDesktop(this, QStringLiteral("xdg-open"), {WebSite}, WebSite);
}

void Tfrmabout::lmailClick()
{
    shell::OpenOnDesktop(this, QStringLiteral("xdg-open"), {QStringLiteral("mailto:") + SupportMail}, SupportMail);
}

} // namespace recorder
