#include "platform/shell/core/HtmlHelp.h"

#include "platform/gui/core/Result.h"
#include "platform/shell/core/Process.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>

namespace shell {

namespace {

struct HelpBinding {
    QString opener;     // the bound program; empty until bound
    quint32 cookie = 0; // what initialising handed back
};

std::function<void(const QString&)>& failedHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

HelpBinding& binding()
{
    static HelpBinding state;
    return state;
}

QString text(const char* source)
{
    return QCoreApplication::translate("shell", source);
}

// The opener's entry: one start per call. Initialising needs no work here.
int callOpener(const QString& opener, const QString& file, int command, quintptr data)
{
    if (command == HH_INITIALIZE) {
        if (data != 0)
            *reinterpret_cast<quint32*>(data) = 1;
        return 1;
    }
    if (command != HH_DISPLAY_TOPIC)
        return 0;
    if (!QFileInfo(opener).isExecutable())
        return 0;
    shell::startForUser(opener, {file}, [](const QString& reason) {
        if (failedHandler())
            failedHandler()(text("The help viewer could not be started:") + u'\n' + reason);
    });
    return 1;
}

void bind()
{
    HelpBinding& state = binding();
    const QString opener = shell::findProgram(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        throw gui::Exception(text("The help viewer could not be started: xdg-open was not found.") + u'\n'
                             + text("Install xdg-utils to read the help."));
    state.opener = opener;
    callOpener(state.opener, QString(), HH_INITIALIZE, reinterpret_cast<quintptr>(&state.cookie));
}

} // namespace

int HtmlHelpCall(QObject* window, const QString& file, int command, quintptr data)
{
    Q_UNUSED(window);
    HelpBinding& state = binding();
    if (state.opener.isEmpty())
        bind();
    const int result = callOpener(state.opener, file, command, data);
    if (result == 0 && command == HH_DISPLAY_TOPIC) {
        // The bound opener vanished or cannot run: bind afresh next time.
        const QString gone = std::exchange(state.opener, QString());
        throw gui::Exception(text("The help viewer could not be started: %1 cannot be run.").arg(gone));
    }
    return result;
}

void SetHtmlHelpFailed(std::function<void(const QString& text)> failed)
{
    failedHandler() = std::move(failed);
}

namespace detail {
void resetHtmlHelpBinding()
{
    binding() = HelpBinding();
}
} // namespace detail

} // namespace shell
