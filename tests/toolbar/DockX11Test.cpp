// Docking as a user does it, on our own X server with openbox and a real pointer: a bar
// dragged from the top dock to the left one, out to float and back by a double click, an
// outline drag, the floating bar hidden with its minimized form and back with it, and a click
// on it that leaves the form active. Screenshots of each state land next to the test.
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"
#include "tests/toolbar/DockFixtures.h"
#include "toolbar/Item.h"
#include "toolbar/Toolbar.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace testsupport;
using tbtest::FakeBar;
using toolbar::TTBFloatingWindowParent;

void xdotool(const QStringList& args)
{
    const ProcessResult r = runProcess(QStringLiteral("xdotool"), args, 10000);
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
}

QString xdotoolOut(const QStringList& args)
{
    return QString::fromUtf8(runProcess(QStringLiteral("xdotool"), args, 10000).out).trimmed();
}

// The window manager's state of a top-level window (WM_STATE as xprop prints it).
QByteArray wmState(const QString& window)
{
    return runProcess(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")}, 5000).out;
}

// The X server shows the window (it and its ancestors are mapped).
bool viewable(WId window)
{
    return runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}, 5000)
        .out.contains("IsViewable");
}

void pointerTo(QPoint global)
{
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

void shot(const char* name)
{
    QCoreApplication::processEvents();
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    image.save(QStringLiteral(TOOLBAR_SHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

// The drag loop runs inside the press: what happens during it is set up before the press and
// starts once the loop runs (a timer asks; waiting here would hold the press back).
void whileDragging(FakeBar* bar, std::function<void()> steps)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, bar, steps = std::move(steps)] {
        if (!bar->Dragging())
            return;
        poll->stop();
        poll->deleteLater();
        steps();
    });
    poll->start();
}

// openbox for the whole binary, without session management (it would wait for a manager).
bool startWindowManager()
{
    static ChildProcess wm;
    if (wm.running())
        return true;
    if (!requireTool(QStringLiteral("openbox"), QStringLiteral("openbox"))
        || !wm.start({QStringLiteral("openbox"), QStringLiteral("--sm-disable")}))
        return false;
    return waitUntil(
        [] {
            return runProcess(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                              5000)
                .out.contains("window id");
        },
        10000);
}

class DockX11 : public tbtest::DockForm {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(startWindowManager()) << "openbox did not start";
        build();
        form->setWindowTitle(QStringLiteral("Dock test form"));
        form->move(60, 60);
        // The window manager has taken the form over once it set the frame extents. Right after
        // its start it may still pass a new window by: map it again then.
        const auto managed = [this] {
            return runProcess(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(form->winId()),
                                                       QStringLiteral("_NET_FRAME_EXTENTS")}, 5000)
                .out.contains('=');
        };
        for (int attempt = 0; attempt < 5 && !waitUntil(managed, 2000); ++attempt) {
            form->hide();
            form->show();
        }
        ASSERT_TRUE(managed());
        form->move(60, 60);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(form->winId())});
        ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == form; }));
        bar = addBar(100, 22, top);
        ASSERT_TRUE(waitUntil([this] { return bar->isVisible() && top->height() == 26; }));
    }
    QPoint grip() const { return bar->mapToGlobal(QPoint(4, 10)); }
    void drag(QPoint to, std::function<void()> atTarget)
    {
        pointerTo(grip());
        auto done = std::make_shared<bool>(false);
        whileDragging(bar, [=] {
            pointerTo(to + QPoint(-5, 0));
            pointerTo(to);
            atTarget();
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            *done = true;
        });
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        ASSERT_TRUE(waitUntil([this, done] { return *done && !bar->Dragging(); }, 15000));
    }
    FakeBar* bar = nullptr;
};

TEST_F(DockX11, DragToTheLeftDockOutToFloatAndBackByDoubleClick)
{
    const QPoint leftZone = form->mapToGlobal(QPoint(3, 200));
    drag(leftZone, [this] {
        waitUntil([this] { return bar->CurrentDock() == left; });
        shot("dock_drag_left");
    });
    EXPECT_EQ(bar->CurrentDock(), left);
    EXPECT_EQ(left->width(), 26);

    const QPoint away = form->mapToGlobal(QPoint(form->width() + 150, 120));
    drag(away, [this] { waitUntil([this] { return bar->Floating(); }); });
    ASSERT_TRUE(bar->Floating());
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    ASSERT_TRUE(waitUntil([fp] { return fp->isVisible(); }));
    shot("dock_floating");
    EXPECT_EQ(left->width(), 0);

    const gui::TRect cap = fp->CaptionRect(true, true);
    pointerTo(fp->mapToGlobal(QPoint(cap.Left + 20, cap.Top + 6)));
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("60"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([this] { return bar->CurrentDock() == left; }));
    shot("dock_back_left");
}

TEST_F(DockX11, CtrlHeldDuringADragFloatsOverADock)
{
    const QPoint along = grip() + QPoint(40, 0);
    bool floatedWithCtrl = false, dockedAgain = false;
    drag(along, [&] {
        xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")});
        floatedWithCtrl = waitUntil([this] { return bar->Floating(); }, 5000);
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
        dockedAgain = waitUntil([this] { return bar->CurrentDock() == top; }, 5000);
    });
    EXPECT_TRUE(floatedWithCtrl);
    EXPECT_TRUE(dockedAgain);
    EXPECT_EQ(bar->CurrentDock(), top);
}

TEST_F(DockX11, OutlineDragShowsTheFrameAndMovesOnlyOnRelease)
{
    bar->SetSmoothDrag(false);
    const QPoint leftZone = form->mapToGlobal(QPoint(3, 200));
    bool outlineSeen = false, stillInTop = false;
    drag(leftZone, [&] {
        outlineSeen = waitUntil(
            [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String("toolbar_drag_outline") && w->isVisible())
                        return true;
                return false;
            },
            5000);
        stillInTop = bar->CurrentDock() == top;
        shot("dock_outline_drag");
    });
    EXPECT_TRUE(outlineSeen);
    EXPECT_TRUE(stillInTop);
    EXPECT_EQ(bar->CurrentDock(), left);
}

// The width of a top-level window as the X server has it.
int serverWidth(WId window)
{
    const QByteArray out = runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}, 5000).out;
    const int at = out.indexOf("Width:");
    return at < 0 ? -1 : out.mid(at + 6, out.indexOf('\n', at) - at - 6).trimmed().toInt();
}

// A floating toolbar's window follows its content while it floats: a control among its buttons
// grows, shrinks, hides and shows again, and each time the window on the screen is as wide as the
// items need, the last button inside it.
TEST_F(DockX11, AFloatingToolbarsWindowFollowsTheSizeOfItsContent)
{
    ASSERT_TRUE(requireTool(QStringLiteral("xwininfo"), QStringLiteral("x11-utils")));
    auto* tools = new toolbar::TTBCustomToolbar(form);
    tools->SetName(QStringLiteral("Tools"));
    tools->SetCaption(QStringLiteral("Tools"));
    auto* field = new QWidget(tools);
    field->setAutoFillBackground(true);
    field->setPalette(QPalette(Qt::darkCyan));
    field->resize(60, 18);
    std::vector<toolbar::TTBCustomItem*> buttons;
    for (const char* caption : {"One", "Two", "Three"}) {
        buttons.push_back(new toolbar::TTBCustomItem(form));
        buttons.back()->SetCaption(QString::fromLatin1(caption));
        tools->Items()->AppendItem(buttons.back());
    }
    tools->SetParent(top);
    tools->SetFloatingPosition(gui::Bounds(450, 300, 0, 0));
    tools->SetFloating(true);
    TTBFloatingWindowParent* fp = tools->FloatingParent();
    ASSERT_TRUE(fp);
    ASSERT_TRUE(waitUntil([fp] { return fp->isVisible() && viewable(fp->winId()); }));

    const auto needed = [tools] {
        gui::TPoint size, tl, br;
        tools->CalcLayout(false, toolbar::dtFloating, size, nullptr, true);
        tools->GetFloatingNCSize(tl, br);
        return size.X + tl.X + br.X;
    };
    // Where a shown button lies in the toolbar's client area.
    const auto placeOf = [tools](const toolbar::TTBCustomItem* item) {
        toolbar::TTBView* view = tools->View();
        for (int i = 0; i < view->ViewerCount(); ++i)
            if (view->Viewers(i)->Item() == item && view->Viewers(i)->Show)
                return view->Viewers(i)->BoundsRect;
        return gui::TRect{};
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"grows", [field] { field->resize(160, 18); }},
        {"shrinks", [field] { field->resize(30, 18); }},
        {"hidden", [field] { field->hide(); }},
        {"shown", [field] { field->show(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = needed();
        step.change();
        ASSERT_NE(needed(), before) << "the step did not change what the items need";
        const bool fits = waitUntil([&] { return serverWidth(fp->winId()) == needed(); }, 5000);
        shot(QStringLiteral("float_content_%1").arg(QLatin1String(step.name)).toLatin1().constData());
        EXPECT_TRUE(fits) << "window " << serverWidth(fp->winId()) << " wide, the items need " << needed();
        EXPECT_EQ(tools->width(), fp->ClientBounds().Width());
        // The buttons after the control, the last one inside the window.
        const gui::TRect first = placeOf(buttons.front()), end = placeOf(buttons.back());
        if (field->isVisible()) {
            EXPECT_GE(first.Left, tools->windowToClient(field->geometry().topRight()).x()) << "the control covers a button";
        }
        EXPECT_GT(end.Right, 0);
        EXPECT_LE(end.Right, tools->ClientBounds().Width()) << "the last button is cut off";
        EXPECT_LE(tools->geometry().right(), fp->ClientBounds().Right) << "the toolbar is cut off";
    }
}

// The form restored by the window manager comes back with its bar on the screen, and stays
// restored: the bar, minimized by the window manager with its form, is not shown minimized
// again (which would take the form back down with it).
TEST_F(DockX11, MinimizingTheFormHidesTheFloatingBar)
{
    bar->SetFloatingPosition(gui::Bounds(500, 300, 0, 0));
    bar->SetFloating(true);
    ASSERT_TRUE(requireTool(QStringLiteral("xwininfo"), QStringLiteral("x11-utils")));
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    ASSERT_TRUE(waitUntil([fp] { return fp->isVisible(); }));
    const QString formId = QString::number(form->winId());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), formId});
        EXPECT_TRUE(waitUntil([fp] { return !fp->isVisible(); }));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), formId});
        EXPECT_TRUE(waitUntil([&] {
            return fp->isVisible() && viewable(fp->winId()) && wmState(formId).contains("Normal")
                   && QApplication::activeWindow() == form;
        })) << "form: " << wmState(formId).simplified().constData();
    }
}

TEST_F(DockX11, AClickOnTheFloatingBarLeavesTheFormActive)
{
    bar->SetFloatingPosition(gui::Bounds(500, 300, 0, 0));
    bar->SetFloating(true);
    TTBFloatingWindowParent* fp = bar->FloatingParent();
    ASSERT_TRUE(waitUntil([fp] { return fp->isVisible(); }));
    const QString formId = QString::number(form->winId());
    ASSERT_TRUE(waitUntil([&] { return xdotoolOut({QStringLiteral("getactivewindow")}) == formId; }));
    pointerTo(bar->mapToGlobal(QPoint(50, 10)));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([this] { return bar->MouseUps == 1; }));
    EXPECT_EQ(xdotoolOut({QStringLiteral("getactivewindow")}), formId);
    EXPECT_EQ(QApplication::activeWindow(), form);
    EXPECT_TRUE(fp->isVisible());
}

} // namespace
