#include "toolbar/Toolbar.h"

#include "platform/gui/AppHooks.h"
#include "platform/gui/SystemSettings.h"
#include "toolbar/Accessibility.h"
#include "toolbar/AppKeys.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/Hooks.h"
#include "toolbar/Item.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/ModalLoop.h"
#include "toolbar/ModalHandler.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>

#include <algorithm>

namespace toolbar {
namespace {
QFont* g_toolbarFont = nullptr;
gui::AppHooks::Handle* g_fontWatch = nullptr;
bool g_keyMenu = false;
} // namespace

QFont ToolbarFont()
{
    return g_toolbarFont ? *g_toolbarFont : gui::systemSettings().MenuFont;
}

void RefreshToolbarFont()
{
    ClearTextMeasures();
    if (g_toolbarFont)
        *g_toolbarFont = gui::systemSettings().MenuFont;
}

void initialize()
{
    InstallAccessibility();
    if (!g_toolbarFont)
        g_toolbarFont = new QFont(gui::systemSettings().MenuFont);
    if (!g_fontWatch && QCoreApplication::instance())
        g_fontWatch = new gui::AppHooks::Handle(gui::AppHooks::instance().addHook([](QObject* receiver, QEvent* event) {
            if (event->type() == QEvent::ApplicationFontChange && receiver == QCoreApplication::instance())
                RefreshToolbarFont();
            return false;
        }));
    if (!g_keyMenu && QCoreApplication::instance()) {
        AddKeyMenuUser();
        g_keyMenu = true;
    }
}

void shutdown()
{
    UninstallAccessibility();
    delete g_fontWatch;
    g_fontWatch = nullptr;
    if (g_keyMenu) {
        RemoveKeyMenuUser();
        g_keyMenu = false;
    }
    delete g_toolbarFont;
    g_toolbarFont = nullptr;
    DestroyDeferredClickReceiver();
    UninstallHooks();
    ClearTextMeasures();
}

// ---- the toolbar --------------------------------------------------------------------

namespace {

TTBViewOrientation orientationOf(int dockType)
{
    switch (dockType) {
    case dtLeftRight:
        return tbvoVertical;
    case dtFloating:
        return tbvoFloating;
    default:
        return tbvoHorizontal;
    }
}

} // namespace

TTBCustomToolbar::TTBCustomToolbar(gui::Component* AOwner, const TTBToolbarClasses& classes)
    : TTBCustomDockableWindow(AOwner)
{
    SetResizeStyle({});
    FRootItem = classes.RootItem ? classes.RootItem(this) : std::make_unique<TTBRootItem>(this);
    FRootItem->SetParentComponent(this);
    FChevron = classes.ChevronItem ? classes.ChevronItem(this) : std::make_unique<TTBChevronItem>(this);
    FChevron->SetLinkSubitems(FRootItem.get());
    FView = classes.View ? classes.View(this, FRootItem.get()) : std::make_unique<TTBToolbarView>(this, FRootItem.get(), this);
    // The toolbar frees these itself, view first, while it is still whole.
    RemoveComponent(FView.get());
    RemoveComponent(FChevron.get());
    RemoveComponent(FRootItem.get());
    FView->BackgroundColor = int(gui::clBtnFace);
    SetColor(gui::clBtnFace);
    resize(23, 22);
}

TTBCustomToolbar::~TTBCustomToolbar()
{
    if (FHasAppHook)
        RemoveShortCutToolbar(this);
    FView.reset();
    FChevron.reset();
    FRootItem.reset();
}

TTBControlItem* TTBCustomToolbar::CreateControlItem(int Index, QWidget* Control)
{
    auto* item = new TTBControlItem(Owner(), Control);
    FRootItem->InsertItem(Index, item);
    return item;
}

void TTBCustomToolbar::Loaded()
{
    // Child controls no control item hosts yet get one at the end.
    for (QObject* o : children())
        HostChildControl(qobject_cast<QWidget*>(o));
    TTBCustomDockableWindow::Loaded();
}

void TTBCustomToolbar::HostChildControl(QWidget* c)
{
    if (!c || c->isWindow())
        return;
    for (int i = 0; i < FRootItem->Count(); ++i)
        if (auto* ci = dynamic_cast<TTBControlItem*>(FRootItem->ItemAt(i)); ci && ci->Control() == c)
            return;
    CreateControlItem(FRootItem->Count(), c);
}

// ---- layout -----------------------------------------------------------------------

void TTBCustomToolbar::UpdateViewProperties()
{
    FView->Orientation = orientationOf(DockTypeOf(CurrentDock(), Floating()));
    FView->ChevronSize = 12;
    if (Docked() || Floating()) {
        FView->ChevronOffset = ChevronOffsetFor(CurrentDock());
        FView->WrapOffset = WrapOffsetFor(CurrentDock());
        return;
    }
    FView->ChevronOffset = 0;
    FView->WrapOffset = 0;
    if (!AutoResize()) {
        gui::TPoint nc;
        GetDockedNCSize(nc);
        if (FShrinkMode == tbsmChevron)
            FView->ChevronOffset = width() - nc.X;
        else if (FShrinkMode == tbsmWrap)
            FView->WrapOffset = width() - nc.X;
    }
}

int TTBCustomToolbar::WrapOffsetFor(const TTBDock* Dock) const
{
    if (!Dock)
        return FFloatRightX;
    if (FShrinkMode != tbsmWrap)
        return 0;
    gui::TPoint nc;
    GetDockedNCSize(nc);
    const gui::TRect inner = Dock->ClientBounds();
    return Dock->Vertical() ? inner.Height() - nc.Y : inner.Width() - nc.X;
}

int TTBCustomToolbar::ChevronOffsetFor(const TTBDock* Dock) const
{
    if (FShrinkMode != tbsmChevron || !Docked() || !Dock || Dock != CurrentDock())
        return 0;
    gui::TPoint nc;
    GetDockedNCSize(nc);
    return std::max(0, CurrentSize - (Dock->Vertical() ? nc.Y : nc.X));
}

void TTBCustomToolbar::CalcLayout(bool MoveItems, int DockType, gui::TPoint& Size, TTBDock* Dock, bool)
{
    if (MoveItems) {
        UpdateViewProperties();
        ++FCalcLayoutDepth;
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{FCalcLayoutDepth};
        FView->RecalcPositions();
        WrappedLines = FView->WrappedLines;
        Size = FContentSize;
        return;
    }
    Size = {0, 0};
    const TTBLayoutResult r = FView->LayoutViewers(false, orientationOf(DockType), ChevronOffsetFor(Dock), 12,
                                                   WrapOffsetFor(Dock));
    WrappedLines = r.WrappedLines;
    Size = r.TotalSize;
    if (Dock)
        FWrappedSize = r.TotalSize;
}

void TTBCustomToolbar::GetBaseSize(gui::TPoint& Size)
{
    FView->ValidatePositions();
    Size = BaseSize;
    // A shrunk wrap toolbar is as thick as its lines: the dock sizes the row by that.
    if (FShrinkMode == tbsmWrap && Docked() && CurrentDock() && CurrentSize != 0) {
        if (CurrentDock()->Vertical())
            Size.X = std::max(Size.X, FWrappedSize.X);
        else
            Size.Y = std::max(Size.Y, FWrappedSize.Y);
    }
}

void TTBCustomToolbar::GetMinimumLength(int& Len)
{
    Len = 0;
    for (int i = 0; i < FView->ViewerCount(); ++i)
        if (FView->Viewers(i)->Item() == FChevron.get()) {
            Len = FView->ChevronSize > 0 ? FView->ChevronSize : 12;
            break;
        }
    gui::TPoint nc;
    GetDockedNCSize(nc);
    const bool vertical = CurrentDock() && CurrentDock()->Vertical();
    Len += (vertical ? nc.Y : nc.X) + 12;
}

void TTBCustomToolbar::ViewSizeToContent(gui::TPoint baseSize, int width, int height)
{
    BaseSize = baseSize;
    FContentSize = {width, height};
    // Not while the constructor builds the view.
    if (FView && FCalcLayoutDepth == 0 && CanResizeToContent())
        ChangeSize(width, height);
}

QFont TTBCustomToolbar::ToolbarViewFont() const { return FSystemFont ? ToolbarFont() : font(); }

void TTBCustomToolbar::ViewPositionsInvalidated()
{
    CurrentSize = 0;
    // The next layout is the unshrunk one; the dock shrinks it again if it must.
    if (FView)
        UpdateViewProperties();
}

void TTBCustomToolbar::BeginViewPositions() { ++PositionsDepth; }

void TTBCustomToolbar::EndViewPositions() { --PositionsDepth; }

void TTBCustomToolbar::AdjustViewTotal(gui::TPoint& total)
{
    if (!FView)
        return;
    const bool vertical = FView->Orientation == tbvoVertical;
    if (Docked() && CurrentDock()) {
        const int others = CurrentDock()->RowThicknessOfOthers(EffectiveRow, this);
        (vertical ? total.X : total.Y) = std::max(vertical ? total.X : total.Y, others);
    }
    if (FullSize())
        (vertical ? total.Y : total.X) = std::max(vertical ? total.Y : total.X, FView->WrapOffset);
}

void TTBCustomToolbar::GetFloatingSizes(std::vector<TTBFloatingSize>& List)
{
    const gui::TRect margins = FView->ViewMargins(tbvoFloating);
    const int keep = FFloatRightX;
    struct Restore {
        int& field;
        int value;
        ~Restore() { field = value; }
    } restore{FFloatRightX, keep};
    List = FloatingSizesOf(margins.Left + margins.Right, [this](int floatRightX, int& contentWidth) {
        FFloatRightX = floatRightX;
        const TTBLayoutResult r = FView->LayoutViewers(false, tbvoFloating, 0, 12, floatRightX);
        contentWidth = r.ContentExtent.X;
        return TTBFloatingSize{r.TotalSize.X, r.TotalSize.Y, r.WrappedLines};
    });
}

void TTBCustomToolbar::SetFloatRightX(int Value)
{
    if (FFloatRightX == Value)
        return;
    FFloatRightX = Value;
    if (Floating()) {
        UpdateViewProperties();
        Rearrange();
    }
}

void TTBCustomToolbar::ResizeBegin(int SizeHandle)
{
    TTBFloatingWindowParent* frame = FloatingParent();
    if (!frame)
        return;
    std::vector<TTBFloatingSize> sizes;
    GetFloatingSizes(sizes);
    const int growX = frame->width() - width(), growY = frame->height() - height();
    for (TTBFloatingSize& s : sizes) {
        s.Width += growX;
        s.Height += growY;
    }
    const gui::TRect start = gui::TRect::fromQRect(frame->geometry());
    FFloatResize = std::make_unique<TTBFloatResize>(TTBSizeHandle(SizeHandle), start, frame->ClientBounds().Left,
                                                    FFloatRightX, std::move(sizes));
}

void TTBCustomToolbar::ResizeTrack(gui::TRect& NewRect, const gui::TRect& StartRect)
{
    if (!FFloatResize)
        return;
    const QPoint cursor = LastMessagePos();
    FFloatResize->Track({cursor.x(), cursor.y()}, NewRect, StartRect);
}

void TTBCustomToolbar::ResizeTrackAccept()
{
    if (FFloatResize)
        SetFloatRightX(FFloatResize->NewFloatRightX());
}

void TTBCustomToolbar::ResizeEnd() { FFloatResize.reset(); }

// ---- properties -------------------------------------------------------------------

void TTBCustomToolbar::SetChevronHint(const QString& Value)
{
    FChevron->SetHint(Value);
    FChevron->SetCaption(ChevronCaptionOf(Value));
}

TTBChevronPriorityForNewItems TTBCustomToolbar::ChevronPriorityForNewItems() const
{
    return FView->NewItemsHighPriority ? tbcpHighest : tbcpLowest;
}

void TTBCustomToolbar::SetChevronPriorityForNewItems(TTBChevronPriorityForNewItems Value)
{
    FView->NewItemsHighPriority = Value == tbcpHighest;
}

void TTBCustomToolbar::SetMenuBar(bool Value)
{
    if (FMenuBar == Value)
        return;
    FMenuBar = Value;
    SetMenuEvents(Value);
    if (Value)
        FView->Style |= vstMenuBar | vstHonourKeyboardCues;
    else
        FView->Style &= ~(vstMenuBar | vstHonourKeyboardCues);
    if (!ComponentState().contains(gui::csLoading)) {
        SetFullSize(Value);
        SetShrinkMode(Value ? tbsmWrap : tbsmChevron);
        SetCloseButton(!Value);
        SetProcessShortCuts(Value);
    }
    UpdateAppHook();
}

void TTBCustomToolbar::SetProcessShortCuts(bool Value)
{
    if (FProcessShortCuts == Value)
        return;
    FProcessShortCuts = Value;
    UpdateAppHook();
}

void TTBCustomToolbar::SetShrinkMode(TTBShrinkMode Value)
{
    if (FShrinkMode == Value)
        return;
    FShrinkMode = Value;
    if (Docked())
        CurrentDock()->ArrangeToolbars();
    else
        Rearrange();
}

void TTBCustomToolbar::SetSystemFont(bool Value)
{
    if (FSystemFont == Value)
        return;
    FSystemFont = Value;
    FView->InvalidatePositions();
    Rearrange();
}

void TTBCustomToolbar::UpdateAppHook()
{
    const bool needs = FProcessShortCuts || FMenuBar;
    if (needs == FHasAppHook)
        return;
    FHasAppHook = needs;
    if (needs)
        AddShortCutToolbar(this);
    else
        RemoveShortCutToolbar(this);
}

// ---- keys ---------------------------------------------------------------------------

bool TTBCustomToolbar::KeyboardOpen(QChar Key, bool RequirePrefix)
{
    FView->SetAccelsVisible(true);
    TTBItemViewer* chosen = nullptr;
    int options = 0;
    if (Key.isNull()) {
        chosen = FView->FirstSelectable();
    } else {
        bool unique = false;
        TTBItemViewer* v = FView->FindAccelerator(nullptr, QString(Key), unique, false);
        if (v && RequirePrefix && GetAccelChar(v->CaptionText()).isEmpty())
            v = nullptr;
        if (v && v->Item()->Enabled()) {
            if (unique) {
                chosen = v;
                options = 2;
            } else if (FMenuBar) {
                chosen = v;
            }
        }
    }
    if (!chosen) {
        FView->SetAccelsVisible(false);
        return false;
    }
    FView->Select(chosen, false);
    FView->EnterModalLoop(options);
    return true;
}

bool TTBCustomToolbar::KeyMenu(QChar key)
{
    if (!FMenuBar || !isEnabled() || !Showing() || key == QChar(' ') || gui::ModalLoop::RunningCount() > 0)
        return false;
    if (!KeyboardOpen(key.toLower(), false) && key != QChar('-'))
        MenuBeep();
    return true;
}

std::intptr_t TTBCustomToolbar::MenuKeyMessage(int Msg, std::intptr_t WParam, std::intptr_t LParam)
{
    if (Msg == WM_SYSCOMMAND && (WParam & 0xFFF0) == SC_KEYMENU)
        return KeyMenu(LParam ? QChar(char16_t(LParam)) : QChar()) ? 1 : 0;
    return 0;
}

bool TTBCustomToolbar::TryShortCut(gui::TShortCut shortCut)
{
    if (!FProcessShortCuts || !isEnabled())
        return false;
    bool handled = false;
    if (OnShortCut)
        OnShortCut(this, shortCut, handled);
    return handled || FRootItem->ProcessShortCut(shortCut);
}

// ---- mouse, hints and painting ------------------------------------------------------

bool TTBCustomToolbar::HitsItem(gui::TPoint P) const
{
    TTBItemViewer* v = FView->ViewerFromPoint(P);
    return v && !(v->Item()->ItemStyle() & tbisNoClick);
}

bool TTBCustomToolbar::HitsContent(gui::TPoint P) const
{
    return TTBCustomDockableWindow::HitsContent(P) || HitsItem(P);
}

void TTBCustomToolbar::MouseDown(Qt::MouseButton Button, unsigned Shift, int X, int Y)
{
    QWidget* parentBefore = parentWidget();
    TTBCustomDockableWindow::MouseDown(Button, Shift, X, Y);
    if (parentWidget() != parentBefore || Button != Qt::LeftButton || !HitsItem({X, Y}))
        return;
    InMouseDown = true;
    struct Leave {
        bool& f;
        ~Leave() { f = false; }
    } leave{InMouseDown};
    FView->HandleMouseMove(LastMessagePos(), true);
    FView->EnterModalLoop(1);
}

void TTBCustomToolbar::MouseMove(unsigned, int, int)
{
    FView->HandleMouseMove(LastMessagePos(), true);
    TTBItemViewer* hot = FView->Selected();
    FHint = (!hot || hot->Item()->EffectiveOptions().contains(tboLongHintInMenuOnly)) ? QString() : hot->Item()->Hint();
}

void TTBCustomToolbar::leaveEvent(QEvent* event)
{
    TTBCustomDockableWindow::leaveEvent(event);
    if (FView && !InMouseDown && !(FView->State & vsTracking))
        FView->HandleMouseMove(std::nullopt, false);
}

void TTBCustomToolbar::PaintClient(gui::Canvas& canvas)
{
    if (FView)
        FView->DrawAllItems(canvas);
}

void TTBCustomToolbar::AlignControls()
{
    if (PositionsDepth == 0)
        Rearrange();
}

bool TTBCustomToolbar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (FView && watched->parent() == this)
            AlignControls();
        break;
    default:
        break;
    }
    return TTBCustomDockableWindow::eventFilter(watched, event);
}


bool TTBCustomToolbar::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        // The items' places follow the size and visibility of the controls among them, as
        // the content of a floating bar does its frame.
        if (auto* c = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()); c && !c->isWindow()) {
            if (event->type() == QEvent::ChildAdded)
                c->installEventFilter(this);
            else
                c->removeEventFilter(this);
        }
    }
    if (!FView)
        return TTBCustomDockableWindow::event(event);
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint client = windowToClient(help->pos());
        ShowViewerHint(*this, help, FView->ViewerFromPoint({client.x(), client.y()}));
        return true;
    }
    case QEvent::ChildRemoved: {
        // A control taken away frees the items that hosted it, the control staying whole.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        for (int i = FRootItem->Count() - 1; i >= 0; --i)
            if (auto* ci = dynamic_cast<TTBControlItem*>(FRootItem->ItemAt(i)); ci && ci->Control() == child) {
                ci->SetDontFreeControl(true);
                ci->Free();
            }
        break;
    }
    case QEvent::ChildAdded:
        if (!ComponentState().contains(gui::csLoading))
            HostChildControl(qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()));
        break;
    case QEvent::FontChange:
        if (!FSystemFont) {
            FView->InvalidatePositions();
            AlignControls();
        }
        break;
    case QEvent::PaletteChange:
        FView->BackgroundColor = int(Color());
        break;
    default:
        break;
    }
    return TTBCustomDockableWindow::event(event);
}

} // namespace toolbar
