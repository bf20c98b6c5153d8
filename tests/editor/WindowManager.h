#pragma once
// openbox on the test binary's X server, for tests that close windows as a user does.
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace editortest {

// Started once per binary; true once it manages windows.
inline bool startWindowManager()
{
    static std::unique_ptr<testsupport::ChildProcess> wm;
    if (wm && wm->running())
        return true;
    if (!testsupport::requireTool(QStringLiteral("openbox"), QStringLiteral("openbox")))
        return false;
    wm = std::make_unique<testsupport::ChildProcess>();
    if (!wm->start({QStringLiteral("openbox")}))
        return false;
    // Windows mapped before the window manager runs are taken over late: wait for it.
    return testsupport::waitUntil(
        [] {
            return testsupport::runProcess(QStringLiteral("xprop"),
                                           {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, 5000)
                .out.contains("window id");
        },
        10000);
}

// Shows a form of this process, waits until the window manager took it over (a window mapped
// while it was still starting up is not managed: shown again) and activates it as a user does.
inline bool showActive(QWidget& form)
{
    const QString id = QString::number(form.winId());
    const auto managed = [&] {
        return testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")},
                                       5000)
            .out.contains('=');
    };
    form.show();
    for (int attempt = 0; attempt < 5 && !testsupport::waitUntil(managed, 2000); ++attempt) {
        form.hide();
        form.show();
    }
    if (!managed())
        return false;
    testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}, 10000);
    return testsupport::waitUntil([&] { return QApplication::activeWindow() == &form; });
}

// xdotool's answer, trimmed.
inline QString xdotool(const QStringList& args)
{
    return QString::fromUtf8(testsupport::runProcess(QStringLiteral("xdotool"), args, 10000).out).trimmed();
}

// Keys typed into a window once it is active, a little apart as a person types.
inline void keys(const QString& window, const QStringList& sequence)
{
    xdotool(QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                        QStringLiteral("--delay"), QStringLiteral("60")} +
            sequence);
}

// The keys that open a menu entry: the Help menu by its mnemonic, left to the menu, down to the
// entry (separators are skipped).
inline QStringList menuKeys(int menusLeftOfHelp, int entry)
{
    QStringList k{QStringLiteral("alt+h")};
    for (int i = 0; i < menusLeftOfHelp; ++i)
        k << QStringLiteral("Left");
    for (int i = 0; i < entry; ++i)
        k << QStringLiteral("Down");
    k << QStringLiteral("Return");
    return k;
}

// The ids of visible top-level windows with that exact title.
inline QStringList windowsNamed(const QString& title)
{
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QStringLiteral("^%1$").arg(title)},
        5000);
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

// Whether openbox shows title whole in the title bar of a window that wide: it writes titles in
// bold 8 point sans, and its icon, three buttons and paddings take about 120 pixels (it cuts
// "PCM Settings" at 192).
inline bool titleFits(const QString& title, int width)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 120 <= width;
}

// What the window manager lets the user do with a window (_NET_WM_ALLOWED_ACTIONS as xprop
// prints it), once it has taken the window over.
inline QByteArray allowedActions(const QString& window)
{
    QByteArray out;
    testsupport::waitUntil(
        [&] {
            out = testsupport::runProcess(QStringLiteral("xprop"),
                                          {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")}, 5000)
                      .out;
            return out.contains("_NET_WM_ACTION_CLOSE");
        },
        10000);
    return out;
}

// Where a window is on the screen and its size.
inline QRect windowGeometry(const QString& window)
{
    const QString text = QString::fromUtf8(
        testsupport::runProcess(QStringLiteral("xdotool"),
                                {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, 5000)
            .out);
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : text.split(u'\n')) {
        const int value = line.section(u'=', 1).toInt();
        if (line.startsWith(QLatin1String("X=")))
            x = value;
        if (line.startsWith(QLatin1String("Y=")))
            y = value;
        if (line.startsWith(QLatin1String("WIDTH=")))
            w = value;
        if (line.startsWith(QLatin1String("HEIGHT=")))
            h = value;
    }
    return {x, y, w, h};
}

inline QSize windowSize(const QString& window)
{
    return windowGeometry(window).size();
}

// The centre of a window on the screen.
inline QPoint windowCentre(const QString& window)
{
    return windowGeometry(window).center();
}

// A drag with the real pointer: pressed at from, moved to in steps, left held there.
inline void pressAndMove(QPoint from, QPoint to)
{
    auto xdo = [](const QStringList& args) { testsupport::runProcess(QStringLiteral("xdotool"), args, 5000); };
    xdo({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 20; ++step) {
        const QPoint at = from + (to - from) * step / 20;
        xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
}

// A program run for the length of a test: terminated at the end, killed when it lingers.
// The status bar's panel texts of the running tarnix as pyatspi reads them; empty until it is on
// the bus.
inline QStringList statusTexts()
{
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("/usr/bin/python3"), {QStringLiteral(MURELD_SOURCE_DIR "/tests/editor/atspi_status.py")}, 20000);
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array())
        out << v.toString();
    return out;
}

struct Program {
    QProcess process;
    Program(const QString& program, const QStringList& args,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProgram(program);
        process.setArguments(args);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }
};

} // namespace editortest
