#include "platform/gui/Control.h"

#include "platform/gui/QtColor.h"

#include <QApplication>
#include <QFont>
#include <QStatusTipEvent>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace gui {
namespace {
constexpr const char* ColorProperty = "gui_Color";
constexpr const char* HintProperty = "gui_Hint";
} // namespace

TColor controlColor(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant own = w->property(ColorProperty);
        if (own.isValid())
            return TColor(own.toInt());
    }
    return clBtnFace;
}

bool parentColor(const QWidget* control)
{
    return !control->property(ColorProperty).isValid();
}

void setControlColor(QWidget* control, TColor color)
{
    control->setProperty(ColorProperty, QVariant(int(color)));
    QPalette pal = control->palette();
    if (color == clNone) {
        pal.setBrush(QPalette::Window, Qt::NoBrush);
    } else {
        pal.setColor(QPalette::Window, toQColor(color));
        pal.setColor(QPalette::Base, toQColor(color));
    }
    control->setPalette(pal);
}

void setParentColor(QWidget* control, bool value)
{
    if (value == parentColor(control))
        return;
    if (!value) {
        setControlColor(control, controlColor(control));
        return;
    }
    control->setProperty(ColorProperty, QVariant());
    // A palette with nothing resolved inherits everything from the parent again.
    control->setPalette(QPalette());
}

bool parentFont(const QWidget* control)
{
    return !control->testAttribute(Qt::WA_SetFont);
}

void setControlFont(QWidget* control, const QFont& font)
{
    control->setFont(font);
    control->setAttribute(Qt::WA_SetFont, true);
}

void setParentFont(QWidget* control, bool value)
{
    if (value == parentFont(control))
        return;
    if (value)
        control->setFont(QFont()); // nothing resolved: follows the parent again
    else
        setControlFont(control, control->font());
}

QString GetShortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString GetLongHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void setHint(QWidget* control, const QString& hint)
{
    control->setProperty(HintProperty, hint);
    control->setToolTip(GetShortHint(hint));
    control->setStatusTip(GetLongHint(hint));
}

QString hint(const QWidget* control)
{
    return control->property(HintProperty).toString();
}

namespace {
HelpContextHandler& helpHandler()
{
    static HelpContextHandler handler;
    return handler;
}
} // namespace

void setHelpContextHandler(HelpContextHandler handler) { helpHandler() = std::move(handler); }

void helpContext(int context)
{
    if (helpHandler())
        helpHandler()(context);
}

void setApplicationHint(const QString& hint)
{
    if (QWidget* form = QApplication::activeWindow()) {
        QStatusTipEvent tip(hint);
        QCoreApplication::sendEvent(form, &tip);
    }
}

} // namespace gui
