#pragma once
// Colour, font and hint of a control with the class library's parent rules on top of
// Qt's palette and font inheritance: a control with ParentColor (the default) shows its
// parent's colour, and setting a colour of its own clears ParentColor. Changes reach the
// children as QEvent::PaletteChange / FontChange.
#include "platform/gui/core/Color.h"

#include <QString>

#include <functional>

class QFont;
class QWidget;

namespace gui {

// The control's colour: its own, else (ParentColor) the nearest ancestor's; button face at the top.
TColor controlColor(const QWidget* control);
void setControlColor(QWidget* control, TColor color);
bool parentColor(const QWidget* control);
void setParentColor(QWidget* control, bool value);

bool parentFont(const QWidget* control);
void setControlFont(QWidget* control, const QFont& font);
void setParentFont(QWidget* control, bool value);

// Hints: "short|long". The tooltip shows the short part, the status tip the long one.
QString GetShortHint(const QString& hint);
QString GetLongHint(const QString& hint);
void setHint(QWidget* control, const QString& hint);
QString hint(const QWidget* control);
// The application's hint, as a status tip to the active form (a main window shows it in its
// status bar); empty clears it.
void setApplicationHint(const QString& hint);

// The application's help for a help-context number (F1 in a menu); unset: nothing happens.
using HelpContextHandler = std::function<void(int context)>;
void setHelpContextHandler(HelpContextHandler handler);
void helpContext(int context);

} // namespace gui
