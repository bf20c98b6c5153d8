// The built tarnix switched through Tools > Skin from the keyboard, on an X server, window
// manager and (in some cases) compositor of the test's own: where the popups' drop shadows
// stand, seen by the window system; shots of each look for a person to judge.
#include "platform/gui/Platform.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <QRect>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using editortest::windowsNamed;

const QString Title = QStringLiteral("Miravel Editor XP");
constexpr int Strip = 4; // a shadow strip's thickness
constexpr int Cycles = 25; // a hundred switches

void xdo(const QStringList& args)
{
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("xdotool"), args, 10000);
    ASSERT_EQ(r.exitCode, 0) << args.join(u' ').toStdString();
}

// The program's mapped windows straight under the root: its popups and shadow strips (its
// main window sits inside the window manager's frame).
QList<QRect> windowsOnRoot(qint64 pid)
{
    const QSet<QString> visible = [&] {
        QSet<QString> ids;
        const auto r = testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                          QStringLiteral("--pid"), QString::number(pid)},
                                               5000);
        for (const QString& id : QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts))
            ids.insert(QStringLiteral("0x%1").arg(id.toULongLong(), 0, 16));
        return ids;
    }();
    QList<QRect> out;
    static const QRegularExpression line(QStringLiteral("^\\s+(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)\\s+\\+"));
    const auto run = testsupport::runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}, 5000);
    for (const QString& l : QString::fromUtf8(run.out).split(u'\n')) {
        const auto m = line.match(l);
        if (!m.hasMatch() || !visible.contains(m.captured(1)))
            continue;
        const QRect r(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (r.width() > 1 && r.height() > 1)
            out << r;
    }
    return out;
}

// Every window straight under the root, mapped or not, as xwininfo lists it.
QStringList rootWindows()
{
    const auto run = testsupport::runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}, 5000);
    static const QRegularExpression window(QStringLiteral("^\\s+0x[0-9a-f]+ "));
    QStringList out;
    for (const QString& l : QString::fromUtf8(run.out).split(u'\n'))
        if (window.match(l).hasMatch())
            out << l.trimmed();
    return out;
}

bool isStrip(const QRect& r)
{
    return std::min(r.width(), r.height()) == Strip && std::max(r.width(), r.height()) > Strip;
}

struct Shown {
    QList<QRect> popups;
    QList<QRect> strips;
};

Shown shown(qint64 pid)
{
    Shown s;
    for (const QRect& r : windowsOnRoot(pid))
        (isStrip(r) ? s.strips : s.popups) << r;
    return s;
}

QString text(const QList<QRect>& rects)
{
    QStringList parts;
    for (const QRect& r : rects)
        parts << QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    return parts.join(u' ');
}

// The strips a popup has: right of it, under it, right of the button above it, and any lying
// along its top edge (between it and the button that dropped it).
struct Around {
    bool right = false, under = false, rightOfButton = false, alongTop = false;
};

Around around(const QRect& p, const QList<QRect>& strips)
{
    Around a;
    const int right = p.x() + p.width(), bottom = p.y() + p.height();
    for (const QRect& s : strips) {
        const bool vertical = s.height() > s.width();
        if (vertical && s.x() == right && s.y() >= p.y() && s.y() < bottom && s.y() + s.height() <= bottom + Strip)
            a.right = true;
        if (!vertical && s.y() == bottom && s.x() > p.x() && s.x() < right)
            a.under = true;
        if (vertical && s.y() < p.y() && s.y() + s.height() <= p.y() + 1 && s.x() > p.x() && s.x() < right)
            a.rightOfButton = true;
        if (!vertical && std::abs(s.y() - p.y()) <= Strip && s.x() < right && s.x() + s.width() > p.x())
            a.alongTop = true;
    }
    return a;
}

class EditorLooks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xwininfo"), QStringLiteral("x11-utils")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")));
        ASSERT_TRUE(editortest::startWindowManager()) << "openbox did not start";
    }
    void SetUp() override
    {
        program = std::make_unique<editortest::Program>(QStringLiteral(TARNIX_PROGRAM), QStringList{});
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(Title).size() == 1; }, 20000)) << "no editor window";
        window = windowsNamed(Title).value(0);
        pid = program->process.processId();
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    }
    void TearDown() override { program.reset(); }

    bool popupsAre(int n) { return shown(pid).popups.size() == n; }

    // Tools > Skin > the index-th theme, from the keyboard; every step waits for its popup.
    void choose(int index)
    {
        xdo({QStringLiteral("key"), QStringLiteral("alt+t")});
        ASSERT_TRUE(testsupport::waitUntil([&] { return popupsAre(1); })) << "Tools did not open";
        // Skin is Tools' last entry.
        xdo({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Right")});
        ASSERT_TRUE(testsupport::waitUntil([&] { return popupsAre(2); })) << "Skin did not open";
        QStringList keys{QStringLiteral("key")};
        for (int i = 0; i < index; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        xdo(keys);
        ASSERT_TRUE(testsupport::waitUntil([&] { return popupsAre(0) && shown(pid).strips.isEmpty(); }));
    }

    // File dropped from the menu bar, once its shadows (as expected) stand.
    Shown openFile(const std::function<bool(const Shown&)>& ready)
    {
        xdo({QStringLiteral("key"), QStringLiteral("alt+f")});
        Shown s;
        EXPECT_TRUE(testsupport::waitUntil([&] {
            s = shown(pid);
            return s.popups.size() == 1 && ready(s);
        })) << "popups " << text(s.popups).toStdString() << " strips " << text(s.strips).toStdString();
        return s;
    }

    void closeMenus()
    {
        xdo({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});
        ASSERT_TRUE(testsupport::waitUntil([&] { return popupsAre(0) && shown(pid).strips.isEmpty(); }));
    }

    static void shot(const QString& name)
    {
        const QString path = QStringLiteral(EDITOR_SHOT_DIR "/looks_%1.png").arg(name);
        EXPECT_TRUE(testsupport::runProcess(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}, 20000).ok());
    }

    std::unique_ptr<editortest::Program> program;
    QString window;
    qint64 pid = 0;
};

// Kind 3 (Stripes) shades the popup alone; kind 2 (OfficeXP, Aluminum) runs the shade around
// the menu bar's button and its drop-down as one shape, so nothing lies between the two.
TEST_F(EditorLooks, PopupShadowsStandRightOfAndUnderAPopupAndNeverBetweenAButtonAndItsDropDown)
{
    struct Row {
        const char* theme;
        int index;
        bool aroundButton;
    };
    const Row rows[] = {{"Stripes", 1, false}, {"OfficeXP", 2, true}, {"Aluminum", 3, true}};
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xcompmgr"), QStringLiteral("xcompmgr")));
    for (const bool composited : {false, true}) {
        testsupport::ChildProcess compositor;
        if (composited) {
            ASSERT_TRUE(compositor.start({QStringLiteral("xcompmgr")}));
            ASSERT_TRUE(testsupport::waitUntil([] { return gui::Platform::compositorActive(); }));
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.theme) + (composited ? " composited" : " plain"));
            choose(row.index);
            const Shown s = openFile([&](const Shown& s) {
                const Around a = around(s.popups.value(0), s.strips);
                return a.right && a.under && a.rightOfButton == row.aroundButton;
            });
            ASSERT_EQ(s.popups.size(), 1);
            const Around a = around(s.popups[0], s.strips);
            EXPECT_TRUE(a.right);
            EXPECT_TRUE(a.under);
            EXPECT_EQ(a.rightOfButton, row.aroundButton);
            EXPECT_FALSE(a.alongTop) << text(s.strips).toStdString();
            EXPECT_EQ(s.strips.size(), row.aroundButton ? 3 : 2) << text(s.strips).toStdString();
            closeMenus();
        }
        if (composited) {
            compositor.stop();
            ASSERT_TRUE(testsupport::waitUntil([] { return !gui::Platform::compositorActive(); }));
        }
    }
}


// Each look on the screen as a user meets it: File open, a submenu, the Skin menu with its
// checked entry, and the waveform's context menu. The shots are for a person to look at.
TEST_F(EditorLooks, ShotsOfEachLook)
{
    const char* themes[] = {"Default", "Stripes", "OfficeXP", "Aluminum"};
    const QPoint waveform = editortest::windowCentre(window);
    for (int index = 0; index < 4; ++index) {
        const QString theme = QString::fromLatin1(themes[index]);
        SCOPED_TRACE(themes[index]);
        choose(index);
        // Shot once the themed popups' shadows stand (the classic look has none of its own, nor
        // has the plain Skin menu).
        const auto shaded = [&](const Shown& s) {
            return int(std::count_if(s.popups.begin(), s.popups.end(), [&](const QRect& p) {
                const Around a = around(p, s.strips);
                return a.right && a.under;
            }));
        };
        const auto popupsSettled = [&](int n, int themed) {
            return testsupport::waitUntil([&] {
                const Shown s = shown(pid);
                return s.popups.size() == n && shaded(s) == (index == 0 ? 0 : themed);
            });
        };
        const auto settled = [&](const Shown& s) { return shaded(s) == (index == 0 ? 0 : 1); };
        openFile(settled);
        shot(theme + QStringLiteral("_file"));
        // New, Open..., Convert Sample Type ..., Save as...: its submenu.
        xdo({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right")});
        ASSERT_TRUE(popupsSettled(2, 2));
        shot(theme + QStringLiteral("_submenu"));
        closeMenus();
        xdo({QStringLiteral("key"), QStringLiteral("alt+t")});
        ASSERT_TRUE(testsupport::waitUntil([&] { return popupsAre(1); }));
        xdo({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Right")});
        ASSERT_TRUE(popupsSettled(2, 1));
        shot(theme + QStringLiteral("_skin"));
        closeMenus();
        xdo({QStringLiteral("mousemove"), QString::number(waveform.x()), QString::number(waveform.y()), QStringLiteral("click"),
             QStringLiteral("3")});
        ASSERT_TRUE(popupsSettled(1, 1));
        shot(theme + QStringLiteral("_context"));
        closeMenus();
    }
}

// Switching looks again and again leaves no window behind. The first round may make what
// is made once (the program's own helpers); every later round ends where that one did.
TEST_F(EditorLooks, CyclingThroughTheLooksLeavesTheWindowCountAsItWas)
{
    QStringList first;
    for (int cycle = 0; cycle < Cycles; ++cycle) {
        for (const int index : {1, 2, 3, 0}) {
            choose(index);
            if (HasFatalFailure())
                return;
        }
        if (cycle == 0)
            first = rootWindows();
    }
    QStringList now;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = rootWindows()).size() == first.size(); }))
        << now.size() << " windows against " << first.size() << ":\n"
        << now.join(u'\n').toStdString() << "\nagainst\n" << first.join(u'\n').toStdString();
}

} // namespace
