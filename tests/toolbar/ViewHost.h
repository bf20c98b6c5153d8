#pragma once
// A plain window showing one view, driven by direct calls: the test and demo host.
#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/Window.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <QMouseEvent>

#include <memory>

namespace tbtest {

class HostWindow;

// A view that sizes its window to its content.
class HostView : public toolbar::TTBView {
public:
    using toolbar::TTBView::TTBView;
    void SizeToContent(int w, int h) override;
    toolbar::TTBCustomItem* Chevron = nullptr;
    toolbar::TTBCustomItem* ChevronItem() const override { return Chevron; }
};

class HostWindow : public gui::Window {
public:
    HostWindow(toolbar::TTBCustomItem* root, bool toolbar, toolbar::TTBView* parentView = nullptr,
               QWidget* parent = nullptr, bool usePriorityList = false)
        : gui::Window(parent)
    {
        gui::setControlColor(this, toolbar ? gui::clBtnFace : gui::clMenu);
        view = std::make_unique<HostView>(nullptr, parentView, root, this, toolbar, false, usePriorityList);
    }
    ~HostWindow() override { view.reset(); }
    std::unique_ptr<HostView> view;
    bool autoSize = true;

protected:
    void PaintClient(gui::Canvas& canvas) override { view->DrawAllItems(canvas); }
    void ClientMouseEvent(QMouseEvent* e, QPoint p) override
    {
        toolbar::SetLastMessagePos(e->globalPosition().toPoint());
        view->HandleMouseMove(e->globalPosition().toPoint(), true);
        toolbar::TTBItemViewer* v = view->Selected();
        if (!v)
            return;
        const int x = p.x() - v->BoundsRect.Left, y = p.y() - v->BoundsRect.Top;
        if (e->type() == QEvent::MouseButtonPress)
            v->HandleMouseDown(false, x, y, FDownOnMenu);
        else if (e->type() == QEvent::MouseButtonRelease) {
            v->HandleMouseUp(x, y, FDownOnMenu);
            FDownOnMenu = false;
        }
    }

private:
    bool FDownOnMenu = false;
};

inline void HostView::SizeToContent(int w, int h)
{
    auto* host = static_cast<HostWindow*>(Window());
    if (host && host->autoSize)
        host->resize(w, h);
}

} // namespace tbtest
