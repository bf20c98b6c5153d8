#include "toolbar/Viewer.h"

#include "toolbar/Accessibility.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/SystemSettings.h"
#include "platform/gui/Window.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/View.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>

namespace toolbar {
namespace {

int externalLeading(const QFont& font)
{
    return ExternalLeading(font);
}

int menuCheckWidth()
{
    return gui::systemSettings().MenuCheckWidth;
}

// The drop-down triangle, five pixels wide, pointing down (or right when turned).
void drawDropArrow(gui::Canvas& c, const gui::TRect& a, bool rotated, gui::TColor color)
{
    const int cx = a.Left + a.Width() / 2, cy = a.Top + a.Height() / 2;
    for (int i = 0; i < 3; ++i) {
        if (rotated)
            c.fillRect(gui::Rect(cx - 1 + i, cy - 2 + i, cx + i, cy + 3 - i), color);
        else
            c.fillRect(gui::Rect(cx - 2 + i, cy - 1 + i, cx + 3 - i, cy + i), color);
    }
}

// How a toolbar button is to look.
struct ButtonFace {
    bool Selected, Pushed, ShowEnabled, Checked, Combo, DropArrow, Rotated, ButtonPressed;
};

// A toolbar button's edges, drop-down arrow and checked pattern; W shrinks to where its
// content goes.
void drawButtonFace(gui::Canvas& canvas, const gui::TRect& R, gui::TRect& W, const ButtonFace& f,
                    bool UseDisabledShadow)
{
    gui::TRect A{};
    if (f.DropArrow) {
        if (f.Combo) {
            A = gui::Rect(R.Right - 11, R.Top, R.Right - 2, R.Bottom);
            W.Right = R.Right - 11;
        } else if (f.Rotated) {
            A = gui::Rect(0, R.Bottom - 11, R.Right, R.Bottom - 3);
        } else {
            A = gui::Rect(R.Right - 11, 0, R.Right - 3, R.Bottom);
        }
    }
    if ((f.Selected && f.ShowEnabled) || f.Checked) {
        if (f.Combo) {
            gui::TRect main = W;
            canvas.drawEdge(main, ((f.Pushed && f.ButtonPressed) || f.Checked) ? gui::BDR_SUNKENOUTER : gui::BDR_RAISEDINNER,
                            gui::BF_RECT);
            if (f.Selected) {
                gui::TRect arrow = gui::Rect(W.Right, R.Top, R.Right, R.Bottom);
                canvas.drawEdge(arrow, (f.Pushed && !f.ButtonPressed) ? gui::BDR_SUNKENOUTER : gui::BDR_RAISEDINNER,
                                gui::BF_RECT);
            }
        } else {
            gui::TRect frame = R;
            canvas.drawEdge(frame, (f.Pushed || f.Checked) ? gui::BDR_SUNKENOUTER : gui::BDR_RAISEDINNER, gui::BF_RECT);
        }
    }
    if (f.DropArrow) {
        gui::TRect a = A;
        if (!f.Combo && f.Pushed)
            gui::OffsetRect(a, 1, 1);
        const bool turned = f.Rotated && !f.Combo;
        if (UseDisabledShadow) {
            gui::TRect h = a;
            gui::OffsetRect(h, 1, 1);
            drawDropArrow(canvas, h, turned, gui::clBtnHighlight);
            drawDropArrow(canvas, a, turned, gui::clBtnShadow);
        } else {
            drawDropArrow(canvas, a, turned, canvas.textColor());
        }
    }
    gui::InflateRect(W, -1, -1);
    if (f.Checked && !(f.Selected && f.ShowEnabled))
        canvas.ditherFill(W, gui::clBtnFace, gui::clBtnHighlight);
    gui::InflateRect(W, -1, -1);
    if (f.Checked || (f.Pushed && f.Selected && (!f.Combo || f.ButtonPressed)))
        gui::OffsetRect(W, 1, 1);
    if (f.DropArrow && !f.Combo)
        (f.Rotated ? W.Bottom : W.Right) -= 8;
}

// A menu item's check mark, or a radio item's dot, centred in I.
void drawCheckGlyph(gui::Canvas& canvas, const gui::TRect& I, bool radio)
{
    const int cx = I.Left + I.Width() / 2, cy = I.Top + I.Height() / 2;
    canvas.save();
    if (radio) {
        canvas.setPenColor(gui::clBtnText);
        canvas.setBrushColor(gui::clBtnText);
        canvas.roundRect(gui::Rect(cx - 2, cy - 2, cx + 3, cy + 3), 4, 4);
        canvas.setPenColor(gui::clBtnHighlight);
        canvas.setBrushColor(gui::clNone);
        canvas.roundRect(gui::Rect(cx - 3, cy - 3, cx + 4, cy + 4), 6, 6);
    } else {
        const int ox = cx - 2, oy = cy + 1;
        const gui::TPoint dark[] = {{ox - 2, oy - 2}, {ox, oy},         {ox + 4, oy - 4}, {ox + 4, oy - 3},
                                    {ox, oy + 1},     {ox - 2, oy - 1}, {ox - 2, oy - 2}};
        const gui::TPoint light[] = {{ox - 3, oy - 2}, {ox - 3, oy - 1}, {ox, oy + 2}, {ox + 5, oy - 3}, {ox + 5, oy - 5}};
        canvas.setPenColor(gui::clBtnText);
        canvas.polyline(dark);
        canvas.setPenColor(gui::clBtnHighlight);
        canvas.polyline(light);
    }
    canvas.restore();
}

// A menu row's shortcut text and, for a submenu, its arrow (in its own column for a split item).
void drawMenuExtras(TTBItemViewer& v, gui::Canvas& canvas, const gui::TRect& R, const gui::TRect& T, int column,
                    bool hasSub, bool combo, bool IsSelected, bool UseDisabledShadow)
{
    const QString sc = v.Item()->ShortCutDisplayText();
    if (!sc.isEmpty()) {
        gui::TRect r = gui::Rect(column + 3, T.Top, R.Right - R.Height(), T.Bottom);
        v.DrawCaptionText(canvas, r, sc, UseDisabledShadow, gui::DT_RIGHT | gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_NOPREFIX);
    }
    if (hasSub) {
        const int cw = menuCheckWidth();
        gui::TRect box = gui::Rect(R.Right - cw, R.Top, R.Right, R.Bottom);
        if (combo) {
            gui::TRect col = box;
            if (IsSelected && v.Item()->Enabled())
                canvas.drawEdge(col, gui::BDR_SUNKENOUTER, gui::BF_RECT | gui::BF_MIDDLE);
            else
                canvas.drawEdge(col, IsSelected ? gui::BDR_SUNKENOUTER : gui::EDGE_ETCHED, gui::BF_LEFT);
        }
        const QImage glyph = MenuArrowGlyph(cw, cw);
        const gui::TPoint at{box.Left, box.Top + (box.Height() - cw) / 2};
        if (!v.Item()->Enabled() && !v.View()->Customizing()) {
            canvas.maskBlit({at.X + 1, at.Y + 1}, glyph, gui::clBtnHighlight);
            canvas.maskBlit(at, glyph, gui::clBtnShadow);
        } else if (IsSelected && combo) {
            canvas.maskBlit({at.X + 1, at.Y + 1}, glyph, gui::clBtnText);
        } else {
            canvas.maskBlit(at, glyph, canvas.textColor());
        }
    }
}

} // namespace

TTBItemViewer::TTBItemViewer(TTBView* AView, TTBCustomItem* AItem, int AGroupLevel)
    : GroupLevel(AGroupLevel), FView(AView), FItem(AItem)
{
    AddLiveObject();
}

TTBItemViewer::~TTBItemViewer()
{
    DetachViewerAccessible(this);
    ClearDeferredClicksOf(this);
    RemoveLiveObject();
}

bool TTBItemViewer::UsesToolbarSize() const
{
    return FView->IsToolbar() || FItem->EffectiveOptions().contains(tboToolbarSize);
}

bool TTBItemViewer::UsesToolbarStyle() const
{
    return FView->IsToolbar() || FItem->EffectiveOptions().contains(tboToolbarStyle);
}

bool TTBItemViewer::UsesSameWidth() const
{
    const TTBItemOptions o = FItem->EffectiveOptions();
    return o.contains(tboImageAboveCaption) && o.contains(tboSameWidth) && UsesToolbarSize();
}

QString TTBItemViewer::CaptionText() const
{
    const QString c = FItem->Caption();
    const qsizetype tab = c.indexOf(u'\t');
    return tab < 0 ? c : c.left(tab);
}

bool TTBItemViewer::CaptionShown() const
{
    const TTBItemDisplayMode m = FItem->DisplayMode();
    return (!CaptionText().isEmpty()
            && (!UsesToolbarSize() || FItem->ImageIndex() < 0 || m == nbdmTextOnly || m == nbdmImageAndText))
        || FItem->EffectiveOptions().contains(tboImageAboveCaption);
}

bool TTBItemViewer::ImageShown() const
{
    const TTBItemDisplayMode m = FItem->DisplayMode();
    return FItem->ImageIndex() >= 0
        && (m == nbdmDefault || m == nbdmImageAndText || (UsesToolbarStyle() && m == nbdmTextOnlyInMenus));
}

bool TTBItemViewer::IsRotated() const
{
    const TTBItemOptions o = FItem->EffectiveOptions();
    return FView->Orientation == tbvoVertical && !o.contains(tboNoRotation) && !o.contains(tboImageAboveCaption);
}

gui::ImageList* TTBItemViewer::ResolveImages() const
{
    if (FItem->Images())
        return FItem->Images();
    for (TTBView* v = FView; v; v = v->ParentView()) {
        if (v->ItemsContainer() && v->ItemsContainer()->SubMenuImages())
            return v->ItemsContainer()->SubMenuImages();
        if (v->ParentItem() && v->ParentItem()->SubMenuImages())
            return v->ParentItem()->SubMenuImages();
    }
    return nullptr;
}

int TTBItemViewer::IndexInView() const
{
    return FView->IndexOf(this);
}

void TTBItemViewer::TriggerItem(bool givePriority)
{
    if (ExecuteItem() && givePriority)
        FView->MakePriority(this);
}

bool TTBItemViewer::ExecuteItem()
{
    FView->EndModalWithClick(this);
    return true;
}

void TTBItemViewer::SelectionEntered(TTBItemViewer*)
{
    FItem->OnSelect(FItem, this, true);
}

void TTBItemViewer::SelectionLeft()
{
    FItem->OnSelect(FItem, this, false);
}

void TTBItemViewer::PressReleased()
{
    FView->InvalidateViewer(this);
}

int TTBItemViewer::AccRole() const
{
    if (dynamic_cast<TTBControlItem*>(FItem))
        return ROLE_SYSTEM_CLIENT;
    if (FItem->ItemStyle() & tbisIsSeparator)
        return ROLE_SYSTEM_SEPARATOR;
    if (FView->IsPopup() || (FView->Style & vstMenuBar))
        return ROLE_SYSTEM_MENUITEM;
    if (FItem->ItemStyle() & tbisHasSubmenu)
        return ROLE_SYSTEM_BUTTONMENU;
    return ROLE_SYSTEM_PUSHBUTTON;
}

bool TTBItemViewer::PointInButtonPart(int X, int) const
{
    const TTBItemStyle s = FItem->ItemStyle();
    if (!(s & tbisHasSubmenu))
        return true;
    if (!(s & tbisCombo))
        return false;
    return X < BoundsRect.Width() - (UsesToolbarStyle() ? 11 : menuCheckWidth());
}

QPoint TTBItemViewer::ScreenToClient(QPoint screen) const
{
    const QPoint client = FView->Window() ? FView->Window()->windowToClient(FView->Window()->mapFromGlobal(screen)) : screen;
    return client - QPoint(BoundsRect.Left, BoundsRect.Top);
}

QString TTBItemViewer::BuildViewerHint() const
{
    QString hint = gui::GetShortHint(FItem->Hint());
    const TTBItemStyle s = FItem->ItemStyle();
    if (hint.isEmpty() && !FItem->EffectiveOptions().contains(tboNoAutoHint)
        && !((s & tbisHasSubmenu) && !(s & tbisCombo) && CaptionShown()))
        hint = StripTrailingPunctuation(StripAccelChars(CaptionText()));
    if (!hint.isEmpty() && gui::systemSettings().HintShortCuts) {
        const QString sc = FItem->ShortCutDisplayText();
        if (!sc.isEmpty())
            hint = QStringLiteral("%1 (%2)").arg(hint, sc);
    }
    return hint;
}

unsigned TTBItemViewer::captionFormat(unsigned base) const
{
    return FView->HidePrefix() ? (base | gui::DT_HIDEPREFIX) : base;
}

void TTBItemViewer::MeasureSize(gui::Canvas& canvas, int& AWidth, int& AHeight)
{
    const bool toolbarStyle = UsesToolbarStyle();
    gui::ImageList* images = ResolveImages();
    const TTBItemOptions opts = FItem->EffectiveOptions();
    AWidth = AHeight = toolbarStyle ? 6 : 0;
    if (!toolbarStyle || CaptionShown()) {
        const int th = TextHeight(canvas.font());
        const int tw = MeasureTextWidth(canvas.font(), CaptionText(), true);
        if (IsRotated()) {
            AWidth += th;
            AHeight += tw + (toolbarStyle ? 6 : 0);
        } else {
            AHeight += th;
            AWidth += tw + (toolbarStyle ? 6 : 0);
        }
    }
    if (toolbarStyle && ImageShown() && images) {
        if (IsRotated() || opts.contains(tboImageAboveCaption)) {
            AHeight += images->Height();
            AWidth = std::max(AWidth, images->Width() + 7);
        } else {
            AWidth += images->Width() + 1;
            AHeight = std::max(AHeight, images->Height() + 6);
        }
    }
    const TTBItemStyle s = FItem->ItemStyle();
    if (toolbarStyle && (s & tbisHasSubmenu)) {
        if (s & tbisCombo)
            AWidth += 11;
        else if (opts.contains(tboDropdownArrow))
            (FView->Orientation == tbvoVertical ? AHeight : AWidth) += 8;
    }
    if (!toolbarStyle) {
        int rowHeight = TextHeight(canvas.font()) + externalLeading(canvas.font()) + 4;
        int column = rowHeight;
        if (images) {
            rowHeight = std::max(rowHeight, images->Height() + 3);
            column = gui::MulDiv(images->Width() + 3, rowHeight, images->Height() + 3);
        } else {
            column = rowHeight;
        }
        AWidth += column + 6;
        const QString sc = FItem->ShortCutDisplayText();
        if (!sc.isEmpty())
            AWidth += MeasureTextWidth(canvas.font(), sc, false) + rowHeight - 6;
        AWidth += rowHeight;
        AHeight = rowHeight;
    }
}

void TTBItemViewer::DrawCaptionText(gui::Canvas& canvas, gui::TRect rect, const QString& caption, bool disabledShadow,
                                    unsigned format)
{
    const auto draw = [&](gui::TRect r) {
        if (IsRotated())
            DrawVerticalText(canvas, caption, r, format);
        else
            canvas.drawText(caption, r, format);
    };
    if (!disabledShadow) {
        draw(rect);
        return;
    }
    const gui::TColor saved = canvas.textColor();
    canvas.setTextColor(gui::clBtnHighlight);
    gui::TRect shifted = rect;
    gui::OffsetRect(shifted, 1, 1);
    draw(shifted);
    canvas.setTextColor(gui::clBtnShadow);
    draw(rect);
    canvas.setTextColor(saved);
}

void TTBItemViewer::PaintItem(gui::Canvas& canvas, const gui::TRect& R, bool IsSelected, bool IsPushed,
                              bool UseDisabledShadow)
{
    const bool toolbarStyle = UsesToolbarStyle();
    const bool showEnabled = FItem->Enabled() || FView->Customizing();
    const TTBItemStyle s = FItem->ItemStyle();
    const TTBItemOptions opts = FItem->EffectiveOptions();
    const bool hasSub = s & tbisHasSubmenu, combo = s & tbisCombo;
    const bool dropArrow = hasSub && (combo || opts.contains(tboDropdownArrow));
    const bool rotated = IsRotated();
    const bool checked = FItem->Checked();
    gui::ImageList* images = ResolveImages();
    const bool imageShown = ImageShown() && images;
    const int column = images ? gui::MulDiv(images->Width() + 3, R.Height(), images->Height() + 3) : R.Height();
    // A combo's button part is pressed while the press is active; its arrow while its popup is open.
    const bool buttonPressed = IsPushed && FView->PressActive();
    gui::TRect W = R;

    if (toolbarStyle) {
        const ButtonFace face{IsSelected, IsPushed, showEnabled, checked, combo, dropArrow, rotated, buttonPressed};
        drawButtonFace(canvas, R, W, face, UseDisabledShadow);
    } else if (IsSelected) {
        gui::TRect fill = R;
        if (imageShown || checked)
            fill.Left = column + 1;
        if (combo && FItem->Enabled())
            fill.Right -= menuCheckWidth();
        canvas.fillRect(fill);
    }

    canvas.setBrushColor(gui::clNone);
    if (opts.contains(tboDefault)) {
        QFont bold = canvas.font();
        bold.setBold(true);
        canvas.setFont(bold);
    }

    gui::TRect T = W;
    if (CaptionShown()) {
        unsigned format;
        if (toolbarStyle) {
            if (imageShown) {
                if (rotated || opts.contains(tboImageAboveCaption))
                    T.Top += images->Height() + 1;
                else
                    T.Left += images->Width() + 1;
            }
            format = captionFormat(gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
        } else {
            T.Left = column + 3;
            T.Top += externalLeading(canvas.font());
            if (T.Height() - canvas.textHeight() == 4)
                T.Bottom -= 1;
            format = captionFormat(gui::DT_VCENTER | gui::DT_SINGLELINE);
        }
        DrawCaptionText(canvas, T, CaptionText(), UseDisabledShadow, format);
    }

    if (!toolbarStyle)
        drawMenuExtras(*this, canvas, R, T, column, hasSub, combo, IsSelected, UseDisabledShadow);

    if (!imageShown && (toolbarStyle || !checked))
        return;
    gui::TRect I;
    if (toolbarStyle) {
        I = W;
        if (CaptionShown()) {
            if (rotated || opts.contains(tboImageAboveCaption))
                I.Bottom = std::min(I.Bottom, I.Top + images->Height() + 2);
            else
                I.Right = std::min(I.Right, I.Left + images->Width() + 2);
        }
    } else {
        I = gui::Rect(0, R.Top, column, R.Bottom);
        if ((IsSelected && FItem->Enabled()) || checked) {
            gui::TRect edge = I;
            canvas.drawEdge(edge, checked ? gui::BDR_SUNKENOUTER : gui::BDR_RAISEDINNER, gui::BF_RECT | gui::BF_MIDDLE);
        }
        if (checked && !IsSelected) {
            gui::TRect inner = I;
            gui::InflateRect(inner, -1, -1);
            canvas.ditherFill(inner, gui::clBtnFace, gui::clBtnHighlight);
        }
        if (checked)
            gui::OffsetRect(I, 1, 1);
    }
    if (imageShown) {
        const int x = I.Left + (I.Width() - images->Width()) / 2;
        const int y = I.Top + (I.Height() - images->Height()) / 2;
        images->Draw(canvas, x, y, FItem->ImageIndex(), FItem->Enabled());
        return;
    }
    drawCheckGlyph(canvas, I, FItem->RadioItem());
}

void TTBSeparatorItemViewer::MeasureSize(gui::Canvas& canvas, int& AWidth, int& AHeight)
{
    if (UsesToolbarStyle()) {
        AWidth = AHeight = 6;
        return;
    }
    AWidth = 0;
    AHeight = DivRoundUp(2 * TextHeight(canvas.font()), 3);
}

void TTBSeparatorItemViewer::PaintItem(gui::Canvas& canvas, const gui::TRect& R, bool, bool, bool)
{
    if (static_cast<TTBSeparatorItem*>(Item())->Blank())
        return;
    bool horizontal = !UsesToolbarStyle() || View()->Orientation == tbvoVertical;
    const bool lineSep = State & tbvsLineSep;
    if (lineSep)
        horizontal = !horizontal;
    if (horizontal) {
        gui::TRect r = R;
        r.Top = R.Bottom / 2 - 1;
        if (!UsesToolbarStyle()) {
            r.Left += 12;
            r.Right -= 12;
        } else if (lineSep) {
            const int inset = View()->Orientation == tbvoFloating ? 1 : 4;
            r.Left += inset;
            r.Right -= inset;
        }
        canvas.drawEdge(r, gui::EDGE_ETCHED, gui::BF_TOP);
    } else {
        gui::TRect r = R;
        r.Left = R.Right / 2 - 1;
        if (lineSep) {
            r.Top += 4;
            r.Bottom -= 4;
        }
        canvas.drawEdge(r, gui::EDGE_ETCHED, gui::BF_LEFT);
    }
}

void TTBItemViewer::HandleMouseDown(bool doubleClick, int X, int Y, bool& MouseDownOnMenu)
{
    TTBView* view = FView;
    const bool rootToolbar = !view->ParentView() && !view->IsPopup();
    if (!FItem->Enabled()) {
        if (rootToolbar)
            view->EndModal();
        return;
    }
    if (!PointInButtonPart(X, Y)) {
        const bool wasOpen = view->OpenViewer() == this;
        view->OpenChildPopup(false);
        if (!view->OpenViewer())
            return;
        if (wasOpen && rootToolbar)
            MouseDownOnMenu = true;
        if (doubleClick && !(FItem->ItemStyle() & tbisCombo) && view->OpenPopupView()) {
            for (TTBItemViewer* v : view->OpenPopupView()->ViewerList()) {
                TTBCustomItem* it = v->Item();
                if ((v->Show || v->Clipped) && it->EffectiveOptions().contains(tboDefault)
                    && (it->ItemStyle() & tbisSelectable) && it->Enabled() && it->Visible()) {
                    v->TriggerItem(true);
                    break;
                }
            }
        }
    } else if (UsesToolbarStyle()) {
        view->CancelChildPopups();
        view->SetPressActive(true);
        view->InvalidateViewer(this);
    }
}

void TTBItemViewer::HandleMouseUp(int X, int Y, bool MouseDownOnMenu)
{
    TTBView* view = FView;
    const bool wasActive = view->PressActive();
    view->SetPressActive(false);
    if (view->Selected())
        view->Selected()->PressReleased();
    const bool rootToolbar = !view->ParentView() && !view->IsPopup();
    if (view->Selected() == this && view->MouseOverSelected() && FItem->Enabled() && !(FItem->ItemStyle() & tbisNoClick)) {
        if ((FItem->ItemStyle() & tbisHasSubmenu) && !PointInButtonPart(X, Y)) {
            if (MouseDownOnMenu && rootToolbar)
                view->EndModal();
            return;
        }
        if (wasActive || !UsesToolbarStyle()) {
            TriggerItem(true);
            return;
        }
    }
    if (rootToolbar)
        view->EndModal();
}

void ShowViewerHint(gui::Window& window, QHelpEvent* help, TTBItemViewer* viewer)
{
    const QString text = viewer ? viewer->BuildViewerHint() : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        help->ignore();
        return;
    }
    const gui::TRect& b = viewer->BoundsRect;
    QToolTip::showText(help->globalPos(), text, &window,
                       QRect(window.clientToWindow(QPoint(b.Left, b.Top)), QSize(b.Width(), b.Height())));
}

} // namespace toolbar
