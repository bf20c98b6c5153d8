#include "platform/shell/HotKeys.h"

#include "platform/gui/core/Keys.h"
#include "tests/support/Oracle.h"
#include "tests/support/Xvfb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace shell;

namespace {

void xdotool(const QStringList& args)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
    const auto r = testsupport::runProcess(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
}

// Serves events until the spy has count signals or a second passed.
bool waitFor(QSignalSpy& spy, int count)
{
    QElapsedTimer t;
    t.start();
    while (spy.count() < count && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return spy.count() >= count;
}

} // namespace

TEST(HotKeys, AGrabbedCombinationFiresOncePerPressWhateverTheLockKeys)
{
    HotKeys keys;
    QSignalSpy spy(&keys, &HotKeys::hotKey);
    ASSERT_TRUE(keys.RegisterHotKey(3, gui::MOD_ALT, gui::VK_F3));
    ASSERT_TRUE(keys.RegisterHotKey(1, gui::MOD_ALT, gui::VK_F1));
    QCoreApplication::processEvents();

    xdotool({QStringLiteral("key"), QStringLiteral("alt+F3")});
    ASSERT_TRUE(waitFor(spy, 1));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 3);

    // Caps Lock and Num Lock on: the same combination still reaches us.
    xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock")});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F1")});
    ASSERT_TRUE(waitFor(spy, 1));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 1);
    xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock")});

    // Other modifiers are another combination.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+F3")});
    EXPECT_FALSE(waitFor(spy, 1));

    EXPECT_TRUE(keys.UnregisterHotKey(3));
    EXPECT_FALSE(keys.UnregisterHotKey(3));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F3")});
    EXPECT_FALSE(waitFor(spy, 1));
}

TEST(HotKeys, EveryPressOfTheSameCombinationFires)
{
    HotKeys keys;
    QSignalSpy spy(&keys, &HotKeys::hotKey);
    ASSERT_TRUE(keys.RegisterHotKey(2, gui::MOD_ALT, gui::VK_F2));
    QCoreApplication::processEvents();
    for (int press = 1; press <= 3; ++press) {
        xdotool({QStringLiteral("key"), QStringLiteral("alt+F2")});
        ASSERT_TRUE(waitFor(spy, press)) << "press " << press;
    }
    // Held down, the key repeats; a repeat is no new press.
    xdotool({QStringLiteral("keydown"), QStringLiteral("alt+F2")});
    xdotool({QStringLiteral("keydown"), QStringLiteral("F2")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt+F2")});
    EXPECT_TRUE(waitFor(spy, 4));
    EXPECT_FALSE(waitFor(spy, 5));
}

TEST(HotKeys, ACombinationAnotherProgramHoldsIsNotRegistered)
{
    // Another X client takes Ctrl+Shift+F5 first.
    xcb_connection_t* other = xcb_connect(testsupport::sharedXvfb()->display().toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, gui::keysymFromVk(gui::VK_F1 + 4));
    ASSERT_TRUE(codes);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, codes[0],
                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);
    std::free(codes);

    HotKeys keys;
    EXPECT_FALSE(keys.RegisterHotKey(7, gui::MOD_CONTROL | gui::MOD_SHIFT, gui::VK_F1 + 4));
    EXPECT_FALSE(keys.isRegistered(7));
    EXPECT_TRUE(keys.RegisterHotKey(8, gui::MOD_CONTROL | gui::MOD_SHIFT, gui::VK_F1 + 5));

    xcb_key_symbols_free(syms);
    xcb_disconnect(other);
}
