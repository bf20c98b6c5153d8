// The main window's menu bar and bars as a screen reader meets them: pyatspi on a private
// accessibility bus reads the menus and each bar's caption and buttons.
#include "tests/editor/EditorFixture.h"
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "toolbar/Toolbar.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace editortest {
namespace {

// What the surface holds in a bar, as a reader names it: captions without '&', separators
// by their role.
QStringList namesIn(editor::MenuSurface& m, editor::MenuSurface::Item bar)
{
    QStringList out;
    for (int i = 0; i < m.count(bar); ++i)
        out << (m.isSeparator(m.itemAt(bar, i)) ? QStringLiteral("<separator>")
                                                : QString(m.captionAt(bar, i)).remove(QLatin1Char('&')));
    return out;
}

QStringList namesIn(const QJsonArray& items)
{
    QStringList out;
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        out << (o["role"].toString() == QStringLiteral("separator") ? QStringLiteral("<separator>") : o["name"].toString());
    }
    return out;
}

TEST(EditorOnTheBus, AScreenReaderReadsTheMenuBarAndTheThreeBarsWithTheirCaptions)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("/usr/bin/python3"), QStringLiteral("python3-pyatspi")));
    toolbar::initialize();
    {
        EditorFixture f;
        f.start();
        f.window->show();
        ASSERT_TRUE(testsupport::waitUntil([] { return QAccessible::isActive(); }));

        QProcess client;
        client.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(MURELD_SOURCE_DIR "/tests/editor/atspi_bars.py"), QCoreApplication::applicationName()});
        ASSERT_TRUE(client.waitForStarted());
        // The client's calls are answered by this thread's event loop.
        ASSERT_TRUE(testsupport::waitUntil([&] { return client.state() == QProcess::NotRunning; }, 60000));
        const QByteArray err = client.readAllStandardError();
        ASSERT_EQ(client.exitCode(), 0) << err.constData();
        const QByteArray json = client.readAllStandardOutput();
        SCOPED_TRACE(json.constData());
        const QJsonObject out = QJsonDocument::fromJson(json).object();
        ASSERT_FALSE(out.isEmpty()) << err.constData();

        editor::MenuSurface& m = f.window->Menus();
        QStringList menus;
        for (const QJsonValue& v : out["menus"].toArray())
            menus << v.toObject()["name"].toString();
        EXPECT_EQ(menus, (QStringList{QStringLiteral("File"), QStringLiteral("View"), QStringLiteral("Edit"),
                                      QStringLiteral("Operation"), QStringLiteral("Filters"), QStringLiteral("Feature"),
                                      QStringLiteral("Tools"), QStringLiteral("Help")}));
        EXPECT_EQ(menus, namesIn(m, m.menuBar()));

        const QJsonArray bars = out["toolbars"].toArray();
        const char* const captions[] = {"Miravel Editor XP Mian Bar", "operation Bar", "Filters Bar"};
        const char* const names[] = {"TBToolbar2", "TBToolbar3", "TBToolbar4"};
        ASSERT_EQ(bars.size(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(names[i]);
            const QJsonObject bar = bars[i].toObject();
            EXPECT_EQ(bar["name"].toString(), QString::fromLatin1(captions[i]));
            const QStringList items = namesIn(bar["items"].toArray());
            EXPECT_EQ(items, namesIn(m, m.find(QString::fromLatin1(names[i]))));
            EXPECT_GT(items.size(), 6);
        }
    }
    toolbar::shutdown();
}

} // namespace
} // namespace editortest
