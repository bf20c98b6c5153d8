#pragma once
// The help binding: shows our HTML help pages with the desktop's opener (xdg-open).
#include <QString>

class QObject;

namespace editor {

constexpr int HH_DISPLAY_TOPIC = 0;
constexpr int HH_INITIALIZE = 28;

// Binds the opener on first use, then performs command on file (HH_DISPLAY_TOPIC
// opens it). Nonzero when the page was handed to the opener. Raises gui::Exception
// when no opener exists or it cannot be started; a later call then tries again.
int HtmlHelpCall(QObject* window, const QString& file, int command, quintptr data);

namespace detail {
// Forgets the binding, so a test can bind again under another PATH.
void resetHtmlHelpBinding();
} // namespace detail

} // namespace editor
