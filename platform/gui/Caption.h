#pragma once
// Window-frame pieces drawn on a Canvas: the small caption bar and the caption buttons, in the
// classic colours.
#include "platform/gui/Canvas.h"

namespace gui {

// DrawCaption flags.
constexpr unsigned DC_ACTIVE = 0x1;
constexpr unsigned DC_SMALLCAP = 0x2;
constexpr unsigned DC_TEXT = 0x8;
constexpr unsigned DC_GRADIENT = 0x20;

// DrawFrameControl types and states.
constexpr unsigned DFC_CAPTION = 1;
constexpr unsigned DFCS_CAPTIONCLOSE = 0x0;
constexpr unsigned DFCS_PUSHED = 0x200;

// The caption bar: active or inactive caption colour, with DC_GRADIENT running into the
// gradient caption colour at the right; with DC_TEXT the text in the caption text colour,
// vertically centred, cut with an ellipsis.
bool DrawCaption(Canvas& canvas, const TRect& rect, const QString& text, const QFont& font, unsigned flags);
// DFC_CAPTION with DFCS_CAPTIONCLOSE: a raised button (sunken with DFCS_PUSHED, the cross one
// pixel right and down) with a two-pixel cross in button text.
bool DrawFrameControl(Canvas& canvas, const TRect& rect, unsigned type, unsigned state);

} // namespace gui
