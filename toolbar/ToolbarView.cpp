#include "toolbar/ToolbarView.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"

#include <QImage>

namespace toolbar {

const QString STBChevronHint = QStringLiteral("More Buttons|");

IToolbarViewHost& ToolbarOf(gui::Component* owner)
{
    auto* host = dynamic_cast<IToolbarViewHost*>(owner);
    if (!host)
        throw gui::Exception(QStringLiteral("Invalid class typecast"));
    return *host;
}

TTBToolbarView::TTBToolbarView(gui::Component* AOwner, TTBCustomItem* AParentItem, gui::Window* AWindow)
    : TTBView(AOwner, nullptr, AParentItem, AWindow, true, false, true), FToolbar(ToolbarOf(AOwner))
{
    // The base class built its viewers before the chevron could be asked for.
    RecreateAllViewers();
}

void TTBToolbarView::SizeToContent(int w, int h) { FToolbar.ViewSizeToContent(BaseSize, w, h); }

void TTBToolbarView::RecalcPositions()
{
    FToolbar.BeginViewPositions();
    struct End {
        IToolbarViewHost& t;
        ~End() { t.EndViewPositions(); }
    } end{FToolbar};
    TTBView::RecalcPositions();
}

void TTBToolbarView::InvalidatePositions()
{
    FToolbar.ViewPositionsInvalidated();
    TTBView::InvalidatePositions();
}

QString ChevronCaptionOf(const QString& hint)
{
    QString caption = gui::GetShortHint(hint);
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

TTBChevronItem::TTBChevronItem(gui::Component* AOwner) : TTBCustomItem(AOwner), FToolbar(ToolbarOf(AOwner))
{
    SetItemStyle(ItemStyle() | tbisHasSubmenu | tbisNoAutoOpen);
    SetHint(STBChevronHint);
    SetCaption(ChevronCaptionOf(STBChevronHint));
}

TTBItemViewerClass TTBChevronItem::ViewerClassFor(TTBView*) const { return &TTBChevronItemViewer::Create; }

namespace {

// Two right angles pointing right, or two pointing down in a vertical view (one byte a row,
// the leftmost pixel in the high bit).
constexpr unsigned char kHorizontalGlyph[8] = {0xCC, 0x66, 0x33, 0x66, 0xCC, 0x00, 0x00, 0x00};
constexpr unsigned char kVerticalGlyph[8] = {0x88, 0xD8, 0x70, 0x20, 0x88, 0xD8, 0x70, 0x20};

QImage chevronGlyph(bool vertical, int width, int height)
{
    const unsigned char* rows = vertical ? kVerticalGlyph : kHorizontalGlyph;
    QImage glyph(width, height, QImage::Format_Mono);
    glyph.setColor(0, qRgb(255, 255, 255));
    glyph.setColor(1, qRgb(0, 0, 0));
    glyph.fill(0);
    for (int y = 0; y < height && y < 8; ++y)
        for (int x = 0; x < width && x < 8; ++x)
            if (rows[y] & (0x80 >> x))
                glyph.setPixel(x, y, 1);
    return glyph;
}

} // namespace

void TTBChevronItemViewer::PaintItem(gui::Canvas& canvas, const gui::TRect& R, bool IsSelected, bool IsPushed, bool)
{
    const bool enabled = Item()->Enabled();
    if (enabled && !View()->Customizing()) {
        gui::TRect edge = R;
        if (IsPushed)
            canvas.drawEdge(edge, gui::BDR_SUNKENOUTER, gui::BF_RECT);
        else if (IsSelected)
            canvas.drawEdge(edge, gui::BDR_RAISEDINNER, gui::BF_RECT);
    }
    const bool vertical = View()->Orientation == tbvoVertical;
    gui::TRect area = vertical ? gui::Rect(R.Right - 9, R.Top + 2, R.Right - 4, R.Top + 10)
                               : gui::Rect(R.Left + 2, 4, R.Left + 10, 9);
    if (IsPushed)
        gui::OffsetRect(area, 1, 1);
    const QImage glyph = chevronGlyph(vertical, area.Width(), area.Height());
    if (enabled) {
        canvas.maskBlit(area.TopLeft(), glyph, gui::clBtnText);
    } else {
        canvas.maskBlit(gui::Point(area.Left, area.Top + 1), glyph, gui::clBtnHighlight);
        canvas.maskBlit(area.TopLeft(), glyph, gui::clBtnShadow);
    }
}

} // namespace toolbar
