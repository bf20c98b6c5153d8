#pragma once
// Small items for the view tests: fixed-size viewers and a submenu whose popup is recorded.
#include "tests/toolbar/ViewHost.h"
#include "toolbar/Item.h"

#include <vector>

namespace tbtest {

class FixedViewer : public toolbar::TTBItemViewer {
public:
    using toolbar::TTBItemViewer::TTBItemViewer;
    static toolbar::TTBItemViewer* Create(toolbar::TTBView* v, toolbar::TTBCustomItem* i, int level)
    {
        return new FixedViewer(v, i, level);
    }
    void MeasureSize(gui::Canvas&, int& w, int& h) override;
};

// An item measured as w x h, whatever it shows.
class FixedItem : public toolbar::TTBCustomItem {
public:
    FixedItem(int width, int height, const char* caption = "") : W(width), H(height)
    {
        SetCaption(QString::fromUtf8(caption));
    }
    toolbar::TTBItemViewerClass ViewerClassFor(toolbar::TTBView*) const override { return &FixedViewer::Create; }
    int W, H;
};

inline void FixedViewer::MeasureSize(gui::Canvas&, int& w, int& h)
{
    const auto* item = static_cast<const FixedItem*>(Item());
    w = item->W;
    h = item->H;
}

// A submenu whose popup is a host window of its children; every call is recorded.
class PopupItem : public toolbar::TTBSubmenuItem {
public:
    explicit PopupItem(const char* caption = "") { SetCaption(QString::fromUtf8(caption)); }
    struct Call {
        bool asSubmenu;
        bool selectFirst;
    };
    std::vector<Call> calls;
    HostWindow* popup = nullptr;

    gui::Window* CreateItemPopup(toolbar::TTBView* parentView, toolbar::TTBItemViewer* parentViewer, bool asSubmenu,
                                 bool selectFirst, bool, gui::TPoint, int) override
    {
        FirePopup(this, false);
        calls.push_back({asSubmenu, selectFirst});
        auto* window = new HostWindow(this, false, parentView);
        popup = window;
        QObject::connect(window, &QObject::destroyed, [this, window] {
            if (popup == window)
                popup = nullptr;
        });
        window->view->ValidatePositions();
        if (selectFirst)
            window->view->Select(window->view->FirstSelectable());
        if (parentView)
            parentView->SetOpenPopup(parentViewer, window, window->view.get());
        return window;
    }
};

} // namespace tbtest
