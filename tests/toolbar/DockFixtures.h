#pragma once
// A form with a top and a left dock, and bars whose content has a fixed size.
#include "platform/gui/Component.h"
#include "platform/gui/Monitors.h"
#include "platform/gui/SystemSettings.h"
#include "tests/support/Wait.h"
#include "toolbar/Dock.h"
#include "toolbar/DockableWindow.h"
#include "toolbar/FloatingWindow.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tbtest {

// Content of W x H along a horizontal dock (turned on a vertical one), floating too.
class FakeBar : public toolbar::TTBCustomDockableWindow {
public:
    FakeBar(gui::Component* owner, int w, int h) : toolbar::TTBCustomDockableWindow(owner), W(w), H(h) {}
    int W, H;
    toolbar::TTBShrinkMode Mode = toolbar::tbsmNone;
    int MinLen = 0;
    int MinClientWidth = 0, MinClientHeight = 0;
    int MouseUps = 0;

    void CalcLayout(bool, int DockType, gui::TPoint& Size, toolbar::TTBDock*, bool) override
    {
        Size = DockType == toolbar::dtLeftRight ? gui::TPoint{H, W} : gui::TPoint{W, H};
    }
    void GetBaseSize(gui::TPoint& Size) override
    {
        Size = CurrentDock() && CurrentDock()->Vertical() ? gui::TPoint{H, W} : gui::TPoint{W, H};
    }
    void GetMinimumLength(int& Len) override { Len = MinLen; }
    toolbar::TTBShrinkMode GetShrinkMode() const override { return Mode; }
    void MouseUp(Qt::MouseButton, unsigned, int, int) override { ++MouseUps; }
    void GetResizeLimits(int& MinWidth, int& MinHeight, int&, int&) override
    {
        MinWidth = MinClientWidth;
        MinHeight = MinClientHeight;
    }
};

using Form = gui::ComponentOf<QWidget>;

class DockForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        build();
        form->activateWindow();
        ASSERT_TRUE(testsupport::waitUntil([this] { return QApplication::activeWindow() == form; }));
    }
    void build()
    {
        form = new Form(nullptr);
        form->SetName("Form1");
        form->setGeometry(100, 100, 600, 400);
        top = new toolbar::TTBDock(form, form);
        top->SetName("TopDock");
        left = new toolbar::TTBDock(form, nullptr);
        left->SetPosition(toolbar::dpLeft);
        left->SetParent(form);
        left->SetName("LeftDock");
        form->show();
    }
    void TearDown() override
    {
        freeForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void freeForm()
    {
        if (form)
            form->Free();
        form = nullptr;
    }
    FakeBar* addBar(int w, int h, toolbar::TTBDock* dock)
    {
        auto* b = new FakeBar(form, w, h);
        b->SetName(QStringLiteral("Bar%1").arg(++FCount));
        b->SetCaption(b->Name());
        b->SetParent(dock);
        return b;
    }

    gui::FakeMonitors screens{{{gui::Rect(0, 0, 1280, 1024), gui::Rect(0, 0, 1280, 1000)}}};
    gui::FakeSystemSettings settings;
    Form* form = nullptr;
    toolbar::TTBDock* top = nullptr;
    toolbar::TTBDock* left = nullptr;

private:
    int FCount = 0;
};

} // namespace tbtest
