#include "tests/support/Desktop.h"

#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <QDir>
#include <QWidget>

namespace testsupport {

namespace {

QString rootProperty(const char* name)
{
    return QString::fromUtf8(
        runProcess(QStringLiteral("xprop"), {QStringLiteral("-root"), QLatin1String(name)}, 5000).out);
}

} // namespace

bool startWindowManager()
{
    static ChildProcess wm;
    if (wm.running())
        return true;
    if (!requireTool(QStringLiteral("openbox"), QStringLiteral("openbox"))
        || !requireTool(QStringLiteral("xprop"), QStringLiteral("x11-utils"))
        || !wm.start({QStringLiteral("openbox"), QStringLiteral("--sm-disable")}))
        return false;
    return waitUntil([] { return rootProperty("_NET_SUPPORTING_WM_CHECK").contains(QLatin1String("window id")); },
                     10000);
}

bool startTray()
{
    static ChildProcess tray;
    if (tray.running())
        return true;
    return requireTool(QStringLiteral("trayer"), QStringLiteral("trayer"))
           && tray.start({QStringLiteral("trayer"), QStringLiteral("--edge"), QStringLiteral("top"),
                          QStringLiteral("--align"), QStringLiteral("right"), QStringLiteral("--widthtype"),
                          QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24")});
}

bool isManaged(const QWidget& window)
{
    return runProcess(QStringLiteral("xprop"),
                      {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_FRAME_EXTENTS")},
                      5000)
        .out.contains('=');
}

bool showManaged(QWidget& window)
{
    window.show();
    for (int attempt = 0; attempt < 5 && !waitUntil([&] { return isManaged(window); }, 2000); ++attempt) {
        window.hide();
        window.show();
    }
    return isManaged(window);
}

QList<quint64> stackingOrder()
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600003"
    const QString text = rootProperty("_NET_CLIENT_LIST_STACKING");
    QList<quint64> ids;
    const qsizetype hash = text.indexOf(u'#');
    if (hash < 0)
        return ids;
    for (const QString& id : text.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        ids << id.trimmed().toULongLong(nullptr, 16);
    return ids;
}

QString screenshot(const QString& name)
{
    if (!requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")))
        return {};
    const QString folder = QStringLiteral(MURELD_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    const ProcessResult shot =
        runProcess(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}, 20000);
    return shot.ok() ? path : QString();
}

} // namespace testsupport
