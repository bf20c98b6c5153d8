#include "platform/gui/Caption.h"

#include <algorithm>

namespace gui {

bool DrawCaption(Canvas& canvas, const TRect& rect, const QString& text, const QFont& font, unsigned flags)
{
    if (IsRectEmpty(rect))
        return false;
    const bool active = flags & DC_ACTIVE;
    const TColor from = ColorToRGB(active ? clActiveCaption : clInactiveCaption);
    if (flags & DC_GRADIENT) {
        const TColor to = ColorToRGB(active ? clGradientActiveCaption : clGradientInactiveCaption);
        const int w = rect.Width();
        const auto at = [w](int a, int b, int x) { return w > 1 ? a + (b - a) * x / (w - 1) : a; };
        for (int x = 0; x < w; ++x)
            canvas.fillRect(Rect(rect.Left + x, rect.Top, rect.Left + x + 1, rect.Bottom),
                            RGB(at(GetRValue(from), GetRValue(to), x), at(GetGValue(from), GetGValue(to), x),
                                at(GetBValue(from), GetBValue(to), x)));
    } else {
        canvas.fillRect(rect, from);
    }
    if ((flags & DC_TEXT) && !text.isEmpty()) {
        canvas.save();
        canvas.setFont(font);
        canvas.setTextColor(active ? clCaptionText : clInactiveCaptionText);
        canvas.setTextBackground(clNone);
        TRect r = rect;
        r.Left += 2;
        r.Right -= 1;
        canvas.drawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        canvas.restore();
    }
    return true;
}

bool DrawFrameControl(Canvas& canvas, const TRect& rect, unsigned type, unsigned state)
{
    if (type != DFC_CAPTION || (state & 0xFF) != DFCS_CAPTIONCLOSE || IsRectEmpty(rect))
        return false;
    const bool pushed = state & DFCS_PUSHED;
    TRect face = rect;
    canvas.drawEdge(face, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    // The cross fills the face less a margin, one column wider than tall.
    const int side = std::min(rect.Width(), rect.Height());
    const int n = std::max(2, side - 6);
    const int x0 = rect.Left + (rect.Width() - n) / 2 + (pushed ? 1 : 0);
    const int y0 = rect.Top + (rect.Height() - (n - 1)) / 2 + (pushed ? 1 : 0);
    const TColor ink = clBtnText;
    for (int i = 0; i < n - 1; ++i) {
        canvas.fillRect(Rect(x0 + i, y0 + i, x0 + i + 2, y0 + i + 1), ink);
        canvas.fillRect(Rect(x0 + n - 2 - i, y0 + i, x0 + n - i, y0 + i + 1), ink);
    }
    return true;
}

} // namespace gui
