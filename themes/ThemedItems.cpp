#include "themes/ThemedItems.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/SystemSettings.h"
#include "platform/gui/Window.h"
#include "platform/gui/core/Messages.h"
#include "themes/Nexus.h"
#include "themes/ThemedPopup.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/View.h"

#include <QGuiApplication>

#include <algorithm>

namespace themes {

using toolbar::TTBCustomItem;
using toolbar::TTBView;

namespace {

constexpr int RoleButtonDropDownGrid = 58;

TTBKCustomItem* themedItem(TTBCustomItem* item)
{
    return dynamic_cast<TTBKCustomItem*>(item);
}

bool inToolBoxPopup(const TTBView* view)
{
    return IsViewKind(ViewKindOfView(view), vkToolBoxPopup);
}

// Text metrics of a font: tmHeight and tmExternalLeading.
int tmHeight(const QFont& font)
{
    return toolbar::TextHeight(font);
}

int tmExternalLeading(const QFont& font)
{
    return toolbar::ExternalLeading(font);
}

} // namespace

// ---- font settings ------------------------------------------------------------------

void TFontSettings::SetSize(int Value)
{
    set(FSize, std::clamp(Value, 25, 1000));
}

void TFontSettings::Assign(const TFontSettings* Source)
{
    if (!Source)
        throw gui::Exception(QStringLiteral("Cannot assign a nil to a TFontSettings"));
    if (*Source == *this)
        return;
    FBold = Source->FBold;
    FItalic = Source->FItalic;
    FUnderline = Source->FUnderline;
    FStrikeOut = Source->FStrikeOut;
    FSize = Source->FSize;
    FColor = Source->FColor;
    FName = Source->FName;
    if (OnChange)
        OnChange();
}

void ApplyFontSettings(const TFontSettings& Settings, QFont& Font, TColor& FontColor)
{
    if (Settings.Size() != 100) {
        if (Font.pointSize() > 0)
            Font.setPointSize((Font.pointSize() * Settings.Size() + 50) / 100);
        else if (Font.pixelSize() > 0)
            Font.setPixelSize((Font.pixelSize() * Settings.Size() + 50) / 100);
    }
    if (Settings.Color() != gui::clNone)
        FontColor = Settings.Color();
    if (!Settings.Name().isEmpty())
        Font.setFamily(Settings.Name());
    const auto style = [](TTriState s, bool current) { return s == tsDefault ? current : s == tsTrue; };
    Font.setBold(style(Settings.Bold(), Font.bold()));
    Font.setItalic(style(Settings.Italic(), Font.italic()));
    Font.setUnderline(style(Settings.Underline(), Font.underline()));
    Font.setStrikeOut(style(Settings.StrikeOut(), Font.strikeOut()));
}

// ---- shared routines ----------------------------------------------------------------

std::uint32_t ViewKindOf(const QObject* Object)
{
    if (!Object)
        return 0;
    return std::uint32_t(gui::SendMessage(const_cast<QObject*>(Object), WM_VIEW_KIND));
}

std::uint32_t ViewKindOf(const gui::Component* Component)
{
    if (!Component)
        return 0;
    const QObject* object = Component->object();
    if (!object)
        object = dynamic_cast<const QObject*>(Component);
    return ViewKindOf(object);
}

std::uint32_t ViewKindOfView(const TTBView* View)
{
    return View ? ViewKindOf(static_cast<const QObject*>(View->Window())) : 0;
}

TColor EffectiveParentColor(const QWidget* Control)
{
    QWidget* parent = Control ? Control->parentWidget() : nullptr;
    if (!parent)
        return gui::clBtnFace;
    gui::MessageEvent message(WM_EFFECTIVE_COLOR);
    QCoreApplication::sendEvent(parent, &message);
    if (message.Result != 0)
        return TColor(message.WParam);
    return gui::controlColor(parent);
}

void CopyParentBackground(const QWidget* Control, Canvas& canvas, const TRect& Rect)
{
    QWidget* parent = Control->parentWidget();
    if (!parent) {
        canvas.fillRect(Rect, gui::clBtnFace);
        return;
    }
    auto* parentWindow = dynamic_cast<gui::Window*>(parent);
    if (!parentWindow) {
        canvas.fillRect(Rect, EffectiveParentColor(Control));
        return;
    }
    // Where our client origin lies in the parent's client area.
    QPoint origin = Control->pos();
    if (auto* self = dynamic_cast<const gui::Window*>(Control))
        origin += QPoint(self->ClientBounds().Left, self->ClientBounds().Top);
    origin = parentWindow->windowToClient(origin);
    canvas.save();
    canvas.intersectClip(Rect);
    canvas.offsetWindowOrigin(-origin.x(), -origin.y());
    parentWindow->EraseBackgroundInto(canvas);
    canvas.restore();
}

void RefreshFrame(gui::Window* Control)
{
    if (!Control)
        return;
    const TRect before = Control->ClientBounds();
    Control->FrameChanged();
    const TRect after = Control->ClientBounds();
    const int w = Control->width() + before.Width() - after.Width();
    const int h = Control->height() + before.Height() - after.Height();
    if (w != Control->width() || h != Control->height())
        Control->resize(std::max(1, w), std::max(1, h));
    Control->update();
}

void RedrawWithFrame(QWidget* Control)
{
    if (Control)
        Control->update();
}

int MenuImageColumnWidth(const toolbar::TTBItemViewer* Viewer)
{
    TPoint image;
    if (auto* themed = dynamic_cast<const TTBKItemViewer*>(Viewer))
        image = themed->ImageSize();
    if (image.X == 0 || image.Y == 0) {
        if (const gui::ImageList* list = Viewer->ResolveImages())
            image = {list->Width(), list->Height()};
    }
    if (image.X == 0 || image.Y == 0)
        image = {16, 16};
    const QFont font = Viewer->View()->ViewFont();
    EdgeMargins m;
    CurrentTheme()->MarginsFor(2, m);
    const int v = m.Top + m.Bottom;
    const int h = std::max(tmHeight(font) + tmExternalLeading(font) + v, image.Y + v);
    return h * (v + image.X) / (v + image.Y);
}

void PlaceThemedPopup(toolbar::TTBPopupPositionRec& P,
                      const std::function<void(toolbar::TTBPopupPositionRec&)>& Inherited)
{
    if (!CurrentTheme()->BoolMetric(1)) {
        Inherited(P);
        return;
    }
    if (P.AsSubmenu) {
        // The frame, not the first item, lines up with the parent item.
        P.X += P.BorderSize.X;
        P.Y += P.BorderSize.Y;
        P.BorderSize = {0, 0};
        Inherited(P);
        return;
    }
    P.BorderSize = {0, 0};
    if (P.X == P.ParentRect.Right)
        --P.X;
    --P.ParentRect.Right;
    if (P.ParentRect.Left >= P.X + P.Width)
        ++P.X;
    if (P.Y == P.ParentRect.Bottom)
        --P.Y;
    --P.ParentRect.Bottom;
    if (P.ParentRect.Top >= P.Y + P.Height)
        ++P.Y;
    --P.Width;
    --P.Height;
    Inherited(P);
    // The drop-down overlaps its item's edge by one pixel.
    ++P.Width;
    ++P.Height;
}

// ---- items --------------------------------------------------------------------------

TTBKCustomItem::TTBKCustomItem(gui::Component* AOwner)
    : toolbar::TTBCustomItem(AOwner), FFontSettings(std::make_unique<TFontSettings>())
{
    FFontSettings->OnChange = [this] { ItemChanged(true); };
}

TTBKCustomItem::~TTBKCustomItem() = default;

void TTBKCustomItem::SetLayout(TTBKItemLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    ItemChanged(true);
}

void TTBKCustomItem::SetMinHeight(int Value)
{
    if (FMinHeight == Value)
        return;
    FMinHeight = Value;
    ItemChanged(true);
}

void TTBKCustomItem::SetMinWidth(int Value)
{
    if (FMinWidth == Value)
        return;
    FMinWidth = Value;
    ItemChanged(true);
}

void TTBKCustomItem::SetStretch(bool Value)
{
    if (Stretch() == Value)
        return;
    SetItemStyle(Value ? (ItemStyle() | toolbar::tbisStretchAcrossLine) : (ItemStyle() & ~toolbar::tbisStretchAcrossLine));
    ItemChanged(true);
}

gui::Window* TTBKCustomItem::CreateItemPopup(TTBView* ParentView, toolbar::TTBItemViewer* ParentViewer, bool AsSubmenu,
                                             bool SelectFirstItem, bool Customizing, gui::TPoint PopupPoint,
                                             int Alignment)
{
    return toolbar::TTBCustomItem::CreateItemPopup(ParentView, ParentViewer, AsSubmenu,
                                                   FAlwaysSelectFirst || SelectFirstItem, Customizing, PopupPoint,
                                                   Alignment);
}

toolbar::TTBItemViewerClass TTBKCustomItem::ViewerClassFor(TTBView*) const
{
    return &TTBKItemViewer::Create;
}

void TTBKCustomItem::PlacePopupWindow(TTBView* ParentView, toolbar::TTBPopupPositionRec& Placement)
{
    PlaceThemedPopup(Placement, [&](toolbar::TTBPopupPositionRec& p) {
        toolbar::TTBCustomItem::PlacePopupWindow(ParentView, p);
    });
    // No popup of ours hosts a single control, the one kind that stays silent.
    Placement.PlaySound = true;
}

toolbar::TTBPopupWindow* TTBKCustomItem::PopupWindowClass(gui::Component* owner, TTBView* parentView,
                                                         TTBCustomItem* item, bool customizing)
{
    return new TTBKPopupWindow(owner, parentView, item, customizing);
}

TTBKSubmenuItem::TTBKSubmenuItem(gui::Component* AOwner) : TTBKCustomItem(AOwner)
{
    SetItemStyle(ItemStyle() | toolbar::tbisHasSubmenu | toolbar::tbisSubitemsEditable);
}

void TTBKSubmenuItem::SetDropdownCombo(bool Value)
{
    if (DropdownCombo() == Value)
        return;
    SetItemStyle(Value ? (ItemStyle() | toolbar::tbisCombo) : (ItemStyle() & ~toolbar::tbisCombo));
    ItemChanged(true);
}

void TTBKSeparatorItem::SetSize(int Value)
{
    Value = std::max(Value, -1);
    if (FSize == Value)
        return;
    FSize = Value;
    ItemChanged(true);
}

toolbar::TTBItemViewerClass TTBKSeparatorItem::ViewerClassFor(TTBView*) const
{
    return &TTBKSeparatorItemViewer::Create;
}

// ---- the item viewer ----------------------------------------------------------------

TTBKItemViewer::TTBKItemViewer(TTBView* AView, TTBCustomItem* AItem, int AGroupLevel)
    : toolbar::TTBItemViewer(AView, AItem, AGroupLevel)
{
}

bool TTBKItemViewer::UsesToolbarSize() const
{
    return toolbar::TTBItemViewer::UsesToolbarSize() || inToolBoxPopup(View());
}

bool TTBKItemViewer::UsesToolbarStyle() const
{
    return toolbar::TTBItemViewer::UsesToolbarStyle() || inToolBoxPopup(View());
}

int TTBKItemViewer::AccRole() const
{
    const TTBKCustomItem* item = themedItem(Item());
    if (item && item->ToolBoxPopup() && (item->ItemStyle() & toolbar::tbisHasSubmenu))
        return RoleButtonDropDownGrid;
    return toolbar::TTBItemViewer::AccRole();
}

TPoint TTBKItemViewer::ImageSize() const
{
    if (const gui::ImageList* list = ResolveImages())
        return {list->Width(), list->Height()};
    return {0, 0};
}

bool TTBKItemViewer::ShowsImage() const
{
    const toolbar::TTBItemDisplayMode m = Item()->DisplayMode();
    return Item()->ImageIndex() >= 0
        && (m == toolbar::nbdmDefault || m == toolbar::nbdmImageAndText
            || (UsesToolbarStyle() && m == toolbar::nbdmTextOnlyInMenus));
}

unsigned TTBKItemViewer::PrefixFormat() const
{
    const TTBView* v = View();
    if (toolbar::AreKeyboardCuesEnabled() || !(v->Style & toolbar::vstHonourKeyboardCues)
        || (v->State & toolbar::vsAccelsShown))
        return 0;
    return gui::DT_HIDEPREFIX;
}

void TTBKItemViewer::AdjustFont(QFont& Font, TColor& FontColor, int StateFlags)
{
    if (Item()->EffectiveOptions().contains(toolbar::tboDefault))
        Font.setBold(true);
    if (TTBKCustomItem* item = themedItem(Item())) {
        ApplyFontSettings(item->FontSettings(), Font, FontColor);
        if (item->OnAdjustFont)
            item->OnAdjustFont(item, this, Font, FontColor, StateFlags);
    }
}

TPoint TTBKItemViewer::MeasureCaption(Canvas& canvas, const QString& Caption, int StateFlags, bool Rotated,
                                      unsigned Format)
{
    if (Caption.isEmpty())
        return {0, 0};
    QFont font = View()->ViewFont();
    TColor color = canvas.textColor();
    AdjustFont(font, color, StateFlags);
    canvas.setFont(font);
    if (Rotated)
        return {tmHeight(font), toolbar::MeasureTextWidth(font, Caption, true)};
    TRect r = gui::Rect(0, 0, 1, 0);
    canvas.drawText(Caption, r, Format | gui::DT_CALCRECT);
    return {r.Width(), r.Height()};
}

TTBKItemLayout TTBKItemViewer::EffectiveLayout() const
{
    const TTBKCustomItem* item = themedItem(Item());
    const TTBKItemLayout layout = item ? item->Layout() : tbklAuto;
    if (layout != tbklAuto)
        return layout;
    if (Item()->EffectiveOptions().contains(toolbar::tboImageAboveCaption) || View()->Orientation == toolbar::tbvoVertical)
        return tbklGlyphTop;
    return tbklGlyphLeft;
}

void TTBKItemViewer::MeasureSize(Canvas& canvas, int& AWidth, int& AHeight)
{
    TTBKTheme* theme = CurrentTheme();
    const bool T = UsesToolbarStyle();
    const bool vertical = View()->Orientation == toolbar::tbvoVertical;
    const TTBKCustomItem* themed = themedItem(Item());
    const bool autoLayout = !themed || themed->Layout() == tbklAuto;
    const bool imageAbove = Item()->EffectiveOptions().contains(toolbar::tboImageAboveCaption);
    TPoint image = ImageSize();
    if (image.X <= 0 || image.Y <= 0)
        image = {0, 0};
    const int iw = image.X, ih = image.Y;
    const TTBKItemLayout L = EffectiveLayout();

    bool rotated = vertical && T;
    TPoint text{0, 0};
    if (CaptionShown()) {
        if (!autoLayout || imageAbove)
            rotated = false;
        const unsigned format = (rotated || !T) ? gui::DT_SINGLELINE : 0;
        text = MeasureCaption(canvas, CaptionText(), 0, rotated, format);
    } else {
        rotated = false;
    }
    int tw = text.X, th = text.Y;

    if (T) {
        AWidth = 6;
        AHeight = 6;
        if (CaptionShown()) {
            AWidth += tw;
            AHeight += th;
            (rotated ? AHeight : AWidth) += 4;
        }
        if (ShowsImage() && iw > 0 && ih > 0) {
            if (L == tbklGlyphLeft) {
                AWidth += iw + (Wide ? 1 : 0);
                AHeight = std::max(AHeight, ih + 6);
            } else {
                AHeight += ih;
                AWidth = std::max(AWidth, iw + 7);
            }
        }
        const toolbar::TTBItemStyle s = Item()->ItemStyle();
        if (s & toolbar::tbisHasSubmenu) {
            const int arrow = theme->IntMetric(20);
            if (s & toolbar::tbisCombo) {
                AWidth += theme->IntMetric(10);
            } else if (Item()->EffectiveOptions().contains(toolbar::tboDropdownArrow)) {
                if (L == tbklGlyphTop && iw > 0 && !rotated) {
                    if (!vertical) {
                        if (AWidth - 7 < arrow + iw + 2)
                            AWidth = arrow + iw + 9;
                    } else if (AHeight - 7 < arrow + ih + 2) {
                        AHeight = arrow + ih + 9;
                    }
                } else {
                    (vertical ? AHeight : AWidth) += arrow;
                }
            }
        }
    } else {
        th += tmExternalLeading(canvas.font());
        AWidth = tw;
        AHeight = th;
        AHeight = std::max(AHeight, ih == 0 ? 16 : ih);
        EdgeMargins m;
        theme->MarginsFor(2, m);
        AWidth += m.Left + m.Right;
        AHeight += m.Top + m.Bottom;
        AWidth += theme->IntMetric(32) + MenuImageColumnWidth(this) + theme->IntMetric(33) + theme->IntMetric(34);
        const QString sc = Item()->ShortCutDisplayText();
        if (!sc.isEmpty())
            AWidth += toolbar::MeasureTextWidth(canvas.font(), sc, true) + AHeight - 6;
        AWidth += AHeight;
    }
    if (themed) {
        AWidth = std::max(AWidth, themed->MinWidth());
        AHeight = std::max(AHeight, themed->MinHeight());
    }
}

bool TTBKItemViewer::PointInButtonPart(int X, int) const
{
    const toolbar::TTBItemStyle s = Item()->ItemStyle();
    if (!(s & toolbar::tbisCombo))
        return !(s & toolbar::tbisHasSubmenu);
    const int arrow = UsesToolbarStyle() ? CurrentTheme()->IntMetric(10) : gui::systemSettings().MenuCheckWidth;
    return X < BoundsRect.Width() - arrow;
}

void TTBKItemViewer::HandleMouseUp(int X, int Y, bool MouseDownOnMenu)
{
    toolbar::TTBItemViewer::HandleMouseUp(X, Y, MouseDownOnMenu);
    // A press that began elsewhere and ends here carries the button out too; when the
    // inherited handling did already, the same click is recorded again and runs once.
    if (Item()->Enabled() && (!(Item()->ItemStyle() & toolbar::tbisHasSubmenu) || PointInButtonPart(X, Y))
        && View()->MouseOverSelected())
        TriggerItem(true);
}

void TTBKItemViewer::BeforeDrawCaption(Canvas&, const TRect&, bool&, bool, TRect&) {}

void TTBKItemViewer::DrawImage(Canvas& canvas, const TRect& Rect, ItemDrawInfo& Info)
{
    gui::ImageList* list = ResolveImages();
    const int index = Item()->ImageIndex();
    if (!list || index < 0 || index >= list->Count())
        return;
    TTBKTheme* theme = CurrentTheme();
    theme->DrawItemImage(canvas, Rect, Info, list, index);
    TTBKCustomItem* item = themedItem(Item());
    if (item && item->OnDrawImage) {
        const TPoint offset = theme->ImageOffset(canvas, Info, list);
        item->OnDrawImage(item, this, canvas, Rect, offset, ItemStateFlagsOf(Info));
    }
}

namespace {

// One themed item painted, phase by phase: what it shows and how the look is told about it,
// the caption's font and measure, the frame (a button, a split button with its arrow part,
// or a menu row), the caption and shortcut, then the image or check mark.
class ThemedItemPaint final {
public:
    ThemedItemPaint(TTBKItemViewer& Viewer, Canvas& Target, const TRect& ClientAreaRect)
        : V(Viewer), canvas(Target), theme(CurrentTheme()), view(Viewer.View()), item(Viewer.Item()),
          R(ClientAreaRect), fullHeight(ClientAreaRect.Height())
    {
    }

    void Run(bool IsSelected, bool IsPushed)
    {
        Describe(IsSelected, IsPushed);
        PrepareCaption();
        EdgeMargins M;
        theme->MarginsFor(2, M);
        if (T) {
            DrawButtonFrame();
            gui::InflateRect(R, -2, -2);
        } else {
            theme->DrawMenuItem(canvas, R, info);
            R = gui::Rect(R.Left + M.Left, R.Top + M.Top, R.Right - M.Right, R.Bottom - M.Bottom);
        }
        if (captionShown) {
            if (T)
                DrawButtonCaption();
            else
                DrawMenuCaption(M);
        }
        if (hasImage || (!T && info.Checked))
            DrawGlyph();
    }

private:
    // What the item shows and how the look is told: style, state, image size.
    void Describe(bool IsSelected, bool IsPushed)
    {
        // A split item shows its arrow part pressed while its popup is open.
        T = V.UsesToolbarStyle();
        const toolbar::TTBItemStyle style = item->ItemStyle();
        S = style & toolbar::tbisCombo;
        const bool hasSubmenu = style & toolbar::tbisHasSubmenu;
        arrowPushed = IsPushed && S && !view->PressActive();
        if (arrowPushed)
            IsPushed = false;

        TPoint image{0, 0};
        if (V.ShowsImage())
            image = V.ImageSize();
        hasImage = image.X >= 1 && image.Y >= 1;
        if (!hasImage)
            image = {0, 0};
        iw = image.X;
        ih = image.Y;

        info.ViewKind = ViewKindOfView(view);
        if (T)
            info.ItemFlags |= ifToolbarStyle;
        if (S)
            info.ItemFlags |= ifSplit;
        if (hasSubmenu)
            info.ItemFlags |= ifSubmenu;
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            info.ItemFlags |= ifAppActive;
        info.Enabled = item->Enabled() || view->Customizing();
        info.Pushed = IsPushed;
        info.Checked = item->Checked();
        info.HasImage = hasImage;
        info.ImageWidth = iw;
        info.ImageHeight = ih;
        if (IsSelected)
            info.HoverKind = info.Enabled ? 2 : (!view->MouseOverSelected() ? 1 : 0);
        info.SubmenuOpen = T && (((view->State & toolbar::vsTracking) && view->OpenViewer()) || hasSubmenu)
            && ((S && arrowPushed) || (IsPushed && !S));
        vertical = view->Orientation == toolbar::tbvoVertical;
        info.Vertical = vertical && !S;
        info.MenuImageColumn = MenuImageColumnWidth(&V);

        const TTBKCustomItem* themed = themedItem(item);
        L = V.EffectiveLayout();
        autoLayout = !themed || themed->Layout() == tbklAuto;
        imageAbove = item->EffectiveOptions().contains(toolbar::tboImageAboveCaption);
        hasArrow = hasSubmenu && (S || item->EffectiveOptions().contains(toolbar::tboDropdownArrow));
    }

    // The caption's font, colour, format and size; whether the arrow sits under the image.
    void PrepareCaption()
    {
        stateFlags = ItemStateFlagsOf(info);
        QFont font = view->ViewFont();
        captionColor = theme->ItemTextColor(info);
        V.AdjustFont(font, captionColor, stateFlags);
        canvas.setFont(font);
        canvas.setTextColor(captionColor);

        format = V.PrefixFormat();
        TPoint text{0, 0};
        captionShown = V.CaptionShown();
        if (captionShown) {
            caption = V.CaptionText();
            rotated = vertical && T;
            if (!autoLayout || imageAbove)
                rotated = false;
            if (rotated || !T)
                format |= gui::DT_SINGLELINE;
            text = V.MeasureCaption(canvas, caption, stateFlags, rotated, format);
        } else {
            stateFlags = 0;
        }
        tw = text.X;
        th = text.Y;
        arrowBelow = hasArrow && !S && T && (L == tbklGlyphTop || (autoLayout && imageAbove)) && iw >= 1
            && !rotated && tw >= 1;
    }

    // Where a drop-down arrow goes: a split item's own part, under the image, or at the end.
    TRect ArrowRect()
    {
        TRect A{};
        if (!hasArrow)
            return A;
        info.SplitPart = 1;
        const int arrow = theme->IntMetric(20), gap = theme->IntMetric(21);
        if (S) {
            info.SplitPart = 2;
            A = R;
            A.Left = R.Right - theme->IntMetric(10);
            R.Right = A.Left;
        } else if (arrowBelow) {
            A.Right = (R.Left + R.Right + arrow + iw + 4) / 2;
            A.Left = A.Right - arrow;
            A.Top = (R.Top + R.Bottom - ih - th - 2) / 2;
            A.Bottom = A.Top + ih;
        } else if (vertical) {
            A = gui::Rect(0, R.Bottom - arrow - gap, R.Right, R.Bottom - gap);
        } else {
            A = gui::Rect(R.Right - arrow - gap, 0, R.Right - gap, R.Bottom);
        }
        return A;
    }

    void DrawButtonFrame()
    {
        const TRect A = ArrowRect();
        if (S) {
            theme->DrawButton(canvas, R, info);
            const bool pushed = info.Pushed, checked = info.Checked;
            info.Pushed = arrowPushed;
            info.Checked = false;
            info.SplitPart = 3;
            theme->DrawButton(canvas, A, info);
            info.SplitPart = 2;
            info.Pushed = pushed;
            info.Checked = checked;
            return;
        }
        theme->DrawButton(canvas, R, info);
        if (hasArrow) {
            theme->DrawDropDownArrow(canvas, A, info);
            if (!arrowBelow)
                (vertical ? R.Bottom : R.Right) -= theme->IntMetric(20);
        }
    }

    void DrawCaption(const QString& s, TRect P, unsigned f, bool turned)
    {
        canvas.setTextColor(captionColor);
        bool allowed = true;
        V.BeforeDrawCaption(canvas, R, allowed, turned, P);
        if (allowed)
            theme->DrawItemCaption(canvas, P, info, s, f, turned);
    }

    // A button's caption: beside a glyph-left image, under an image, or centred.
    void DrawButtonCaption()
    {
        TRect P;
        unsigned f = format | gui::DT_CENTER | gui::DT_VCENTER;
        if (hasImage && L == tbklGlyphLeft) {
            P.Top = (R.Top + R.Bottom - th) / 2;
            P.Bottom = P.Top + th;
            P.Left = (iw + R.Left + R.Right - tw + 3) / 2;
            P.Right = P.Left + tw;
            f &= ~gui::DT_CENTER;
        } else if (hasImage) {
            P.Top = R.Top + ih + 1 + (rotated ? 3 : 0);
            P.Top = (P.Top + R.Bottom - th) / 2;
            P.Bottom = P.Top + th;
            P.Left = (R.Left + R.Right - tw) / 2;
            P.Right = P.Left + tw;
            f &= ~gui::DT_VCENTER;
        } else {
            P.Left = (R.Left + R.Right - tw) / 2;
            P.Top = (R.Top + R.Bottom - th) / 2;
            P.Right = P.Left + tw;
            P.Bottom = P.Top + th;
        }
        DrawCaption(caption, P, f, rotated);
    }

    // A menu row's caption after the image column, its shortcut before the submenu arrow.
    void DrawMenuCaption(const EdgeMargins& M)
    {
        format |= gui::DT_VCENTER;
        const TPoint flat = V.MeasureCaption(canvas, caption, stateFlags, false, format);
        const QFont& f = canvas.font();
        const auto menuRect = [&](TRect P) {
            if (R.Height() - tmHeight(f) - tmExternalLeading(f) == M.Bottom)
                --P.Bottom;
            P.Top += tmExternalLeading(f);
            return P;
        };
        TRect P = R;
        P.Left += theme->IntMetric(32) + info.MenuImageColumn + theme->IntMetric(33);
        P = menuRect(P);
        P.Right = P.Left + flat.X;
        DrawCaption(caption, P, format, false);
        const QString sc = item->ShortCutDisplayText();
        if (!sc.isEmpty()) {
            const int sw = toolbar::MeasureTextWidth(f, sc, true);
            TRect Q = R;
            Q.Left = R.Right - R.Height() - sw;
            Q.Right = R.Right - R.Height();
            DrawCaption(sc, menuRect(Q), format, false);
        }
    }

    // The image, or a menu item's check mark (a radio dot for radio items) in its place.
    void DrawGlyph()
    {
        TRect Q = R;
        if (T) {
            if (arrowBelow)
                gui::OffsetRect(Q, -((theme->IntMetric(20) - 1) / 2), 0);
            if (L == tbklGlyphLeft) {
                Q.Right = Q.Left + iw + 2;
            } else {
                Q.Top = (R.Top + R.Bottom - ih - th - 2) / 2;
                Q.Bottom = Q.Top + ih;
            }
        } else {
            Q.Right = Q.Left + fullHeight;
        }
        if (hasImage) {
            const int x = (Q.Left + Q.Right - iw) / 2, y = (Q.Top + Q.Bottom - ih) / 2;
            V.DrawImage(canvas, gui::Rect(x, y, x + iw, y + ih), info);
        } else {
            if (item->RadioItem())
                info.ItemFlags |= ifRadio;
            theme->DrawCheckMark(canvas, Q, info);
        }
    }

    TTBKItemViewer& V;
    Canvas& canvas;
    TTBKTheme* const theme;
    TTBView* const view;
    TTBCustomItem* const item;
    TRect R;
    const int fullHeight;

    ItemDrawInfo info;
    bool T = false, S = false, arrowPushed = false, vertical = false;
    bool hasImage = false, autoLayout = false, imageAbove = false, hasArrow = false;
    int iw = 0, ih = 0;
    TTBKItemLayout L = tbklAuto;

    int stateFlags = 0;
    TColor captionColor{};
    unsigned format = 0;
    QString caption;
    bool captionShown = false, rotated = false, arrowBelow = false;
    int tw = 0, th = 0;
};

} // namespace

void TTBKItemViewer::PaintItem(Canvas& canvas, const TRect& ClientAreaRect, bool IsSelected, bool IsPushed, bool)
{
    ThemedItemPaint(*this, canvas, ClientAreaRect).Run(IsSelected, IsPushed);
}

// ---- the separator viewer -------------------------------------------------------------

bool TTBKSeparatorItemViewer::UsesToolbarSize() const
{
    return toolbar::TTBSeparatorItemViewer::UsesToolbarSize() || inToolBoxPopup(View());
}

bool TTBKSeparatorItemViewer::UsesToolbarStyle() const
{
    return toolbar::TTBSeparatorItemViewer::UsesToolbarStyle() || inToolBoxPopup(View());
}

void TTBKSeparatorItemViewer::MeasureSize(Canvas& canvas, int& AWidth, int& AHeight)
{
    const auto* item = dynamic_cast<const TTBKSeparatorItem*>(Item());
    const int size = item ? item->Size() : -1;
    if (size >= 0) {
        AWidth = UsesToolbarStyle() ? size : 0;
        AHeight = size;
        return;
    }
    const int s = CurrentTheme()->IntMetric(UsesToolbarStyle() ? 50 : 35);
    if (s < 0) {
        toolbar::TTBSeparatorItemViewer::MeasureSize(canvas, AWidth, AHeight);
        return;
    }
    AWidth = AHeight = s;
}

void TTBKSeparatorItemViewer::PaintItem(Canvas& canvas, const TRect& R, bool, bool IsPushed, bool)
{
    const auto* item = dynamic_cast<const TTBKSeparatorItem*>(Item());
    if (item && item->Size() == 0)
        return;
    const TTBView* view = View();
    const bool T = UsesToolbarStyle();
    ItemDrawInfo info;
    info.ViewKind = ViewKindOfView(view);
    if (T)
        info.ItemFlags |= ifToolbarStyle;
    info.Enabled = !static_cast<const toolbar::TTBSeparatorItem*>(Item())->Blank();
    info.Pushed = IsPushed;
    const bool vertical = view->Orientation == toolbar::tbvoVertical;
    info.Vertical = vertical;
    if (!T)
        info.MenuImageColumn = MenuImageColumnWidth(this);
    const bool lineBreak = State & toolbar::tbvsLineSep;
    bool horizontal = (lineBreak != vertical) || view->IsPopup();
    if (IsViewKind(info.ViewKind, vkChevronPopup))
        horizontal = horizontal && lineBreak;
    CurrentTheme()->DrawSeparator(canvas, R, info, horizontal, lineBreak);
}

} // namespace themes
