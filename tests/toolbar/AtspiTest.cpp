// The demo's menus as a screen reader meets them: an outside AT-SPI client (pyatspi) on a
// private accessibility bus, and the events a menu loop raises, seen by an update handler
// while the bridge is active.
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/toolbar/Demo.h"
#include "toolbar/Accessibility.h"
#include "toolbar/Popup.h"
#include "toolbar/Toolbar.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

class DemoOnTheBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        toolbar::initialize();
        demo = std::make_unique<tbtest::Demo>();
        demo->form.move(30, 30);
        demo->form.show();
        demo->form.activateWindow();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == &demo->form; }));
        // Qt's bridge asks the session bus for the accessibility bus and turns on when it answers.
        ASSERT_TRUE(testsupport::waitUntil([] { return QAccessible::isActive(); }));
    }
    void TearDown() override
    {
        demo.reset();
        toolbar::shutdown();
    }
    static toolbar::TTBPopupWindow* openPopup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<toolbar::TTBPopupWindow*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }
    std::unique_ptr<tbtest::Demo> demo;
};

QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& s : v.toArray())
        out << s.toString();
    return out;
}

TEST_F(DemoOnTheBus, AScreenReaderReadsAndDrivesTheMenuBar)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("/usr/bin/python3"), QStringLiteral("python3-pyatspi")));
    QProcess client;
    client.setProcessChannelMode(QProcess::SeparateChannels);
    client.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(MURELD_SOURCE_DIR "/tests/toolbar/atspi_menus.py"), QCoreApplication::applicationName()});
    ASSERT_TRUE(client.waitForStarted());
    // The client's calls are answered by this thread's event loop, also inside the menu loop.
    ASSERT_TRUE(testsupport::waitUntil([&] { return client.state() == QProcess::NotRunning; }, 60000));
    const QByteArray err = client.readAllStandardError();
    ASSERT_EQ(client.exitCode(), 0) << err.constData();
    const QByteArray json = client.readAllStandardOutput();
    SCOPED_TRACE(json.constData());
    const QJsonObject out = QJsonDocument::fromJson(json).object();
    ASSERT_FALSE(out.isEmpty()) << err.constData();

    EXPECT_EQ(out["bar"].toObject()["role"].toString(), QStringLiteral("menu bar"));
    const QJsonArray menus = out["menus"].toArray();
    ASSERT_EQ(menus.size(), 3);
    const char* const names[] = {"File", "Edit", "View"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject m = menus[i].toObject();
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(m["name"].toString(), QString::fromLatin1(names[i]));
        EXPECT_EQ(m["role"].toString(), QStringLiteral("menu item"));
        // Qt's bridge passes "has popup" on as "expandable".
        EXPECT_TRUE(strings(m["states"]).contains(QStringLiteral("expandable")));
        EXPECT_TRUE(strings(m["states"]).contains(QStringLiteral("enabled")));
        EXPECT_EQ(m["action"].toString(), QStringLiteral("Open"));
    }
    EXPECT_EQ(menus[0].toObject()["keys"].toString(), QStringLiteral("Alt+f"));

    // The toolbar's Loop button is checked; Save is disabled.
    bool loopChecked = false, saveDisabled = false;
    for (const QJsonValue& b : out["buttons"].toArray()) {
        const QJsonObject o = b.toObject();
        if (o["name"].toString() == QStringLiteral("Loop"))
            loopChecked = strings(o["states"]).contains(QStringLiteral("checked"));
        if (o["name"].toString() == QStringLiteral("Save"))
            saveDisabled = !strings(o["states"]).contains(QStringLiteral("enabled"));
    }
    EXPECT_TRUE(loopChecked);
    EXPECT_TRUE(saveDisabled);

    // doAction returned (before the loop ran, or the client would have waited for it to end).
    EXPECT_TRUE(out["returned"].toBool());
    EXPECT_EQ(out["popup"].toObject()["role"].toString(), QStringLiteral("popup menu"));
    EXPECT_EQ(out["popup"].toObject()["name"].toString(), QStringLiteral("File"));
    const QJsonArray items = out["items"].toArray();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].toObject()["name"].toString(), QStringLiteral("New"));
    EXPECT_EQ(items[0].toObject()["keys"].toString(), QStringLiteral("n;Ctrl+N"));
    EXPECT_TRUE(strings(items[2].toObject()["states"]).contains(QStringLiteral("expandable")));
    EXPECT_EQ(items[3].toObject()["role"].toString(), QStringLiteral("separator"));
    EXPECT_EQ(out["close"].toString(), QStringLiteral("Close"));
    // The item of the closed menu is gone for the client, and nothing crashed.
    const QJsonObject held = out["held"].toObject();
    EXPECT_TRUE(held["role"].toString().startsWith(QStringLiteral("error")));
    EXPECT_EQ(strings(held["states"]), QStringList{QStringLiteral("defunct")});
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_FALSE(demo->menuBar->view->State & toolbar::vsTracking);
}

struct Seen {
    QAccessible::Event type;
    QObject* object;
    int child;
};
std::vector<Seen>* g_seen = nullptr;
void record(QAccessibleEvent* e)
{
    if (g_seen)
        g_seen->push_back({e->type(), e->object(), e->child()});
}

// What a reader hears when File is opened from the keyboard and the menu is left: the loop
// starts, File gets the focus, its popup starts with New focused, Down moves the focus to
// Open, the popup ends, the loop ends.
TEST_F(DemoOnTheBus, AMenuLoopAnnouncesItsMenusAndTheFocus)
{
    std::vector<Seen> seen;
    g_seen = &seen;
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&record);
    toolbar::TTBView* bar = demo->menuBar->view.get();
    QWidget* popupWindow = nullptr;
    QTimer::singleShot(0, qApp, [&] {
        popupWindow = openPopup();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    bar->Select(bar->Viewers(0), false);
    bar->EnterModalLoop(2);
    QAccessible::installUpdateHandler(previous);
    g_seen = nullptr;

    std::vector<Seen> order;
    for (const Seen& s : seen)
        if (s.type == QAccessible::MenuStart || s.type == QAccessible::MenuEnd || s.type == QAccessible::PopupMenuStart
            || s.type == QAccessible::PopupMenuEnd || s.type == QAccessible::Focus)
            order.push_back(s);
    QWidget* barWindow = demo->menuBar;
    const std::vector<Seen> expected = {
        {QAccessible::MenuStart, barWindow, -1},      {QAccessible::Focus, barWindow, 0},
        {QAccessible::PopupMenuStart, popupWindow, -1}, {QAccessible::Focus, popupWindow, 0},
        {QAccessible::Focus, popupWindow, 1},           {QAccessible::PopupMenuEnd, popupWindow, -1},
        {QAccessible::Focus, barWindow, 0},           {QAccessible::MenuEnd, barWindow, -1},
    };
    ASSERT_NE(popupWindow, nullptr);
    ASSERT_EQ(order.size(), expected.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(order[i].type, expected[i].type);
        EXPECT_EQ(order[i].object, expected[i].object);
        EXPECT_EQ(order[i].child, expected[i].child);
    }
}

} // namespace
