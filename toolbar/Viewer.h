#pragma once
// One item as shown in one view: measures it, paints it in the classic look, reacts to the
// mouse and carries it out.
#include "platform/gui/core/Rect.h"
#include "toolbar/Item.h"

#include <QString>

class QHelpEvent;

namespace gui {
class Window;
class Canvas;
class ImageList;
} // namespace gui

namespace toolbar {

// Viewer state bits.
constexpr std::uint8_t tbvsNeedsOffscreenPaint = 0x01, tbvsLineSep = 0x02;

// Accessible roles.
constexpr int ROLE_SYSTEM_CLIENT = 10, ROLE_SYSTEM_MENUITEM = 12, ROLE_SYSTEM_SEPARATOR = 21,
              ROLE_SYSTEM_PUSHBUTTON = 43, ROLE_SYSTEM_BUTTONMENU = 57;

class TTBItemViewer {
public:
    TTBItemViewer(TTBView* AView, TTBCustomItem* AItem, int AGroupLevel);
    virtual ~TTBItemViewer();
    TTBItemViewer(const TTBItemViewer&) = delete;
    TTBItemViewer& operator=(const TTBItemViewer&) = delete;

    static TTBItemViewer* Create(TTBView* view, TTBCustomItem* item, int groupLevel)
    {
        return new TTBItemViewer(view, item, groupLevel);
    }

    gui::TRect BoundsRect;
    bool Clipped = false;
    int GroupLevel = 0;
    bool OffEdge = false;
    bool Show = false;
    std::uint8_t State = 0;
    // The accessibility cache's id of this viewer's object (0: none made yet).
    unsigned AccObjectId = 0;

    TTBCustomItem* Item() const { return FItem; }
    TTBView* View() const { return FView; }

    virtual void MeasureSize(gui::Canvas& canvas, int& AWidth, int& AHeight);
    virtual bool ExecuteItem();
    virtual void DrawCaptionText(gui::Canvas& canvas, gui::TRect rect, const QString& caption, bool disabledShadow,
                                 unsigned format);
    virtual void SelectionEntered(TTBItemViewer* previous);
    virtual int AccRole() const;
    virtual bool AccValueText(QString&) const { return false; }
    virtual QString CaptionText() const;
    virtual bool UsesToolbarSize() const;
    virtual bool PointInButtonPart(int X, int Y) const;
    virtual void HandleKeyDown(int&, unsigned) {}
    virtual void SelectionLeft();
    virtual void PressReleased();
    virtual void HandleMouseDown(bool doubleClick, int X, int Y, bool& MouseDownOnMenu);
    virtual void HandleMouseMove(int, int) {}
    virtual void HandleMouseUp(int X, int Y, bool MouseDownOnMenu);
    virtual void HandleMouseWheel(int, int, int, bool&) {}
    virtual void PaintItem(gui::Canvas& canvas, const gui::TRect& ClientAreaRect, bool IsSelected, bool IsPushed,
                           bool UseDisabledShadow);
    virtual bool UsesSameWidth() const;
    virtual bool UsesToolbarStyle() const;

    bool CaptionShown() const;
    bool ImageShown() const;
    bool IsRotated() const;
    gui::ImageList* ResolveImages() const;
    int IndexInView() const;
    void TriggerItem(bool givePriority);
    QString BuildViewerHint() const;
    bool IsAccessible() const { return Show || OffEdge || Clipped; }
    QPoint ScreenToClient(QPoint screen) const;

protected:
    // Captions are drawn through these formats.
    unsigned captionFormat(unsigned base) const;

private:
    TTBView* FView;
    TTBCustomItem* FItem;
};

class TTBSeparatorItemViewer : public TTBItemViewer {
public:
    using TTBItemViewer::TTBItemViewer;
    static TTBItemViewer* Create(TTBView* view, TTBCustomItem* item, int groupLevel)
    {
        return new TTBSeparatorItemViewer(view, item, groupLevel);
    }
    void MeasureSize(gui::Canvas& canvas, int& AWidth, int& AHeight) override;
    void PaintItem(gui::Canvas& canvas, const gui::TRect& ClientAreaRect, bool IsSelected, bool IsPushed,
                   bool UseDisabledShadow) override;
    bool UsesSameWidth() const override { return false; }
};

// Answers a window's tool-tip request with the viewer's hint, held over the viewer's bounds;
// no viewer or no hint hides the tip and leaves the event ignored.
void ShowViewerHint(gui::Window& window, QHelpEvent* help, TTBItemViewer* viewer);

} // namespace toolbar
