#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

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

int titleBarWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    // The title's text, the window icon and the three buttons of a usual title bar.
    return QFontMetrics(font).horizontalAdvance(title) + 130;
}

void keepTitleWhole(QWidget* window)
{
    const int width = titleBarWidth(window->windowTitle());
    // A layout that fixes the window to its own size hint ignores a minimum width: its hint
    // has to hold the title.
    auto* box = qobject_cast<QVBoxLayout*>(window->layout());
    if (box && box->sizeConstraint() == QLayout::SetFixedSize) {
        // Each strut stays in the layout: add one only for a title wider than any before.
        const char* const kStrut = "titleStrut";
        if (width > box->property(kStrut).toInt()) {
            const QMargins m = box->contentsMargins();
            box->addStrut(width - m.left() - m.right());
            box->setProperty(kStrut, width);
        }
        return;
    }
    window->setMinimumWidth(std::max(window->minimumWidth(), width));
}

namespace {
class TitleKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType())
            keepTitleWhole(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void keepEveryTitleWhole(QWidget* window)
{
    keepTitleWhole(window);
    window->installEventFilter(new TitleKeeper(window));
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
    // A message box sizes itself to its text: a spacer keeps its title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(r.caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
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
