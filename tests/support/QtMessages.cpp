#include "tests/support/QtMessages.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {
namespace {
QMutex g_lock;
QStringList g_expected;
QStringList g_seen;

// Noise of the platform plugins that says nothing about our code.
const char* const kAllowed[] = {
    "This plugin does not support",
    "QStandardPaths: ",
    "propagateSizeHints",
    "Qt: Session management error",
    "qt.qpa.xcb: could not connect to display",
    "XDG_RUNTIME_DIR",
    "QFont::setPointSizeF",
};

void handler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    const QString line = (context.category && qstrcmp(context.category, "default") != 0)
                             ? QString::fromLatin1(context.category) + QStringLiteral(": ") + msg
                             : msg;
    bool fail = false;
    {
        QMutexLocker lock(&g_lock);
        g_seen << line;
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
            fail = true;
            for (const char* allowed : kAllowed)
                if (line.contains(QLatin1String(allowed)))
                    fail = false;
            for (const QString& pattern : std::as_const(g_expected))
                if (QRegularExpression(pattern).match(line).hasMatch())
                    fail = false;
        }
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    if (fail && ::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "unexpected Qt message: " << line.toStdString();
}

class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetQtMessages(); }
    void OnTestEnd(const ::testing::TestInfo&) override { resetQtMessages(); }
};
} // namespace

void installQtMessageGuard()
{
    qInstallMessageHandler(handler);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

void expectQtMessage(const QString& pattern)
{
    QMutexLocker lock(&g_lock);
    g_expected << pattern;
}

QStringList qtMessages()
{
    QMutexLocker lock(&g_lock);
    return g_seen;
}

void resetQtMessages()
{
    QMutexLocker lock(&g_lock);
    g_expected.clear();
    g_seen.clear();
}

} // namespace testsupport
