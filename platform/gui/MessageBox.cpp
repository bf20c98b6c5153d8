#include "platform/gui/MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace gui {
namespace {

MessageBoxAnswerer* g_answerer = nullptr;

QMessageBox::Icon iconFor(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

namespace {
QString& storedTitle()
{
    static QString title;
    return title;
}
} // namespace

void setApplicationTitle(const QString& title)
{
    storedTitle() = title;
}

QString applicationTitle()
{
    // Kept apart from Qt's display name, which the platform appends to every window title.
    return storedTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : storedTitle();
}

MessageBoxAnswerer::MessageBoxAnswerer(Answer answer) : FAnswer(std::move(answer)), FPrevious(g_answerer)
{
    g_answerer = this;
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    g_answerer = FPrevious;
}

int messageBox(const MessageBoxRequest& request)
{
    MessageBoxRequest r = request;
    if (r.caption.isEmpty())
        r.caption = applicationTitle();
    if (r.buttons.empty())
        r.buttons = TMsgDlgButtons{mbOK};
    if (g_answerer)
        return g_answerer->FAnswer(r);

    QMessageBox box(iconFor(r.type), r.caption, r.text, QMessageBox::NoButton, r.parent);
    struct Choice {
        TMsgDlgBtn button;
        QMessageBox::StandardButton standard;
        int result;
    };
    static constexpr Choice choices[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
    };
    for (const Choice& c : choices)
        if (r.buttons.contains(c.button))
            box.addButton(c.standard);
    const auto clicked = box.exec();
    for (const Choice& c : choices)
        if (clicked == c.standard)
            return c.result;
    // Closed without a button: Cancel when offered, else the single button's answer.
    if (r.buttons.contains(mbCancel))
        return mrCancel;
    return r.buttons.contains(mbOK) ? mrOk : mrNone;
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent)
{
    return messageBox({QString(), text, type, buttons, parent});
}

void ShowMessage(const QString& text, QWidget* parent)
{
    messageBox({QString(), text, mtCustom, TMsgDlgButtons{mbOK}, parent});
}

void errorBox(const QString& text, QWidget* parent)
{
    messageBox({QString(), text, mtError, TMsgDlgButtons{mbOK}, parent});
}

void guardedErrorBox(const QString& text) noexcept
{
    try {
        errorBox(text);
    } catch (...) {
    }
}

} // namespace gui
