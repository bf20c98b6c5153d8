#pragma once
// Helpers the menu and toolbar painting shares: the submenu delay, vertical captions, the
// menu-arrow glyph, text widths and the inverted drag frame.
#include "platform/gui/Canvas.h"
#include "toolbar/core/SortAndCaptions.h"

#include <QFont>
#include <QImage>

namespace toolbar {

// Milliseconds before a submenu opens or closes on hover.
int MenuShowDelayMs();
bool AreFlatMenusEnabled();
bool AreKeyboardCuesEnabled();
bool ApplicationHasActiveWindow();

// Text measures of a font, remembered (a layout measures the same captions again and again).
int MeasureTextWidth(const QFont& font, const QString& text, bool stripAccel);
int TextHeight(const QFont& font);
int ExternalLeading(const QFont& font);
// Forgets what was measured (shutdown, font changes).
void ClearTextMeasures();
// The font for captions that run top to bottom (the same font; the canvas turns it).
QFont CreateVerticalFont(const QFont& font);
// A caption top to bottom in rect (DT_NOPREFIX, DT_END_ELLIPSIS, DT_CENTER, DT_NOCLIP,
// DT_HIDEPREFIX are honoured).
void DrawVerticalText(gui::Canvas& canvas, const QString& caption, const gui::TRect& rect, unsigned format);

// Our own submenu arrow: a 1-bit glyph (set bits are the arrow), as big as its box allows.
QImage MenuArrowGlyph(int width, int height);

// Inverts the frame bands (rect minus rect shrunk by the widths) with the pattern; drawing the
// same frame twice restores what was there. With one brush only the difference is inverted.
void DrawInvertRects(gui::Canvas& canvas, const gui::TRect* newRect, const gui::TRect* oldRect,
                     const gui::Pattern8x8* newBrush, const gui::Pattern8x8* oldBrush, gui::TPoint newSize,
                     gui::TPoint oldSize);
void DrawHalftoneInvertRect(gui::Canvas& canvas, const gui::TRect* newRect, const gui::TRect* oldRect,
                            gui::TPoint newSize, gui::TPoint oldSize);

} // namespace toolbar
