#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QTemporaryDir>

#include <cstdlib>
#include <unistd.h>

namespace testsupport {
namespace {
Sandbox g_box;

void setEnv(const char* key, const QString& value)
{
    ::setenv(key, QFile::encodeName(value).constData(), 1);
}

void writeStub(const QString& name)
{
    // Each argument on its own field; a newline inside an argument is escaped.
    const QString path = g_box.stubDir + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    QTextStream out(&f);
    out << "#!/bin/sh\n"
           "log=\"${MURELD_STUB_LOG:-" << g_box.stubLog << "}\"\n"
           // One write per call, so a reader never sees half a line.
           "line=$(basename \"$0\")\n"
           "for a in \"$@\"; do line=\"$line$(printf '\\t%s' \"$(printf '%s' \"$a\" | sed ':a;N;$!ba;s/\\n/\\\\n/g')\")\"; done\n"
           "printf '%s\\n' \"$line\" >> \"$log\"\n"
           "exit ${MURELD_STUB_STATUS:-0}\n";
    out.flush();
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}
} // namespace

void setUpSandbox(const char* label)
{
    // Short root: socket paths (pulse, X) must stay under 108 bytes.
    char tmpl[] = "/tmp/mt-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (!made)
        std::abort();
    g_box.root = QString::fromLocal8Bit(made);
    auto sub = [](const QString& name) {
        const QString p = g_box.root + u'/' + name;
        QDir().mkpath(p);
        return p;
    };
    g_box.home = sub(QStringLiteral("home"));
    g_box.configHome = sub(QStringLiteral("home/.config"));
    g_box.dataHome = sub(QStringLiteral("home/.local/share"));
    g_box.stateHome = sub(QStringLiteral("home/.local/state"));
    g_box.cacheHome = sub(QStringLiteral("home/.cache"));
    g_box.runtimeDir = sub(QStringLiteral("run"));
    QFile::setPermissions(g_box.runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    g_box.stubDir = sub(QStringLiteral("bin"));
    g_box.stubLog = g_box.root + QStringLiteral("/stub.log");

    setEnv("HOME", g_box.home);
    setEnv("XDG_CONFIG_HOME", g_box.configHome);
    setEnv("XDG_DATA_HOME", g_box.dataHome);
    setEnv("XDG_STATE_HOME", g_box.stateHome);
    setEnv("XDG_CACHE_HOME", g_box.cacheHome);
    setEnv("XDG_RUNTIME_DIR", g_box.runtimeDir);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("TZ", "UTC", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    ::setenv("QT_FONT_DPI", "96", 1);
    ::unsetenv("QT_SCREEN_SCALE_FACTORS");
    ::unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    ::unsetenv("QT_ENABLE_HIGHDPI_SCALING");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SESSION_MANAGER");
    ::setenv("PULSE_SERVER", (g_box.root + QStringLiteral("/no-pulse")).toLocal8Bit().constData(), 1);
    setEnv("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=") + g_box.root + QStringLiteral("/no-bus"));
    ::setenv("QT_ACCESSIBILITY", "0", 1);
    // sox seeds its dither afresh on every run: a test file it makes would differ each time, and
    // a reader's search through the audio could meet a false frame once in a few hundred runs.
    ::setenv("SOX_OPTS", "-R", 1);
    if (std::string(label) == "x11" || std::string(label) == "atspi")
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    else
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // Fonts: DejaVu only, so text metrics are the same on every machine.
    const QString fontsConf = g_box.root + QStringLiteral("/fonts.conf");
    {
        QFile f(fontsConf);
        if (f.open(QIODevice::WriteOnly)) {
            QTextStream out(&f);
            out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                   "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                   "  <cachedir>" << g_box.cacheHome << "/fontconfig</cachedir>\n"
                   "  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
                   "  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>\n"
                   "</fontconfig>\n";
        }
    }
    setEnv("FONTCONFIG_FILE", fontsConf);

    for (const char* stub : {"xdg-open", "xdg-email", "crontab"})
        writeStub(QString::fromLatin1(stub));
    const QByteArray oldPath = qgetenv("PATH");
    setEnv("PATH", g_box.stubDir + u':' + QString::fromLocal8Bit(oldPath.isEmpty() ? QByteArray("/usr/bin:/bin") : oldPath));
    setEnv("MURELD_STUB_LOG", g_box.stubLog);
    setEnv("MURELD_DATA_DIR", QStringLiteral(MURELD_SOURCE_DIR "/assets"));
    setEnv("TARNIX_DATA_DIR", QStringLiteral(MURELD_SOURCE_DIR "/assets"));
}

const Sandbox& sandbox() { return g_box; }

void removeSandbox()
{
    if (g_box.root.isEmpty() || qEnvironmentVariableIsSet("MURELD_KEEP_SANDBOX"))
        return;
    QDir(g_box.root).removeRecursively();
}

QList<QStringList> stubCalls()
{
    QList<QStringList> calls;
    QFile f(g_box.stubLog);
    if (!f.open(QIODevice::ReadOnly))
        return calls;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        QStringList fields;
        for (const QByteArray& field : line.split('\t'))
            fields << QString::fromUtf8(field).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        calls << fields;
    }
    return calls;
}

void clearStubCalls() { QFile::remove(g_box.stubLog); }

QString makeTempDir(const QString& hint)
{
    static int counter = 0;
    const QString p = g_box.root + QStringLiteral("/w/") + hint + u'-' + QString::number(++counter);
    QDir(p).removeRecursively();
    QDir().mkpath(p);
    return p;
}

} // namespace testsupport
