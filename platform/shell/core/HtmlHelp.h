#pragma once
// The help binding: shows our HTML help pages with the desktop's opener (xdg-open).
#include <QString>

#include <functional>

class QObject;

namespace shell {

constexpr int HH_DISPLAY_TOPIC = 0;
constexpr int HH_INITIALIZE = 28;

// Binds the opener on first use, then performs command on file (HH_DISPLAY_TOPIC
// opens it). Nonzero when the page was handed to the opener. Raises gui::Exception
// when no opener exists or it cannot be started; a later call then tries again.
int HtmlHelpCall(QObject* window, const QString& file, int command, quintptr data);
// The opener started but then failed (no handler for the page, say): failed gets the binding's
// text with the opener's reason, on the event loop. Unset: nothing is said.
void SetHtmlHelpFailed(std::function<void(const QString& text)> failed);

namespace detail {
// Forgets the binding, so a test can bind again under another PATH.
void resetHtmlHelpBinding();
} // namespace detail

} // namespace shell
