#pragma once
// The pictures drawn for the skin (assets/skin), compiled into the library.
#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QString>

namespace skin {

// A picture by name; null when there is none. The pictures (assets/skin, drawn by
// assets/src/skinart.cpp) are:
//   face                      the 377 x 131 main window (fuchsia outside the shape)
//   <button>_up/_active/_down/_disabled   for btnnew, btnrecord, btnstop, btnpause, btnplay,
//       btnoption, btnschedule, btneditor, btnwiz, btnoutput, btnvup, btnvdown, btnsource,
//       btnabout (CorvelButton13), btnhelp (CorvelButton15), btnmini, btnclose; each drawn at
//       its size in the main window's layout, key colour bottom-left
//   soundcheck_on/_off/_disabled  the switch, 44 x 31
//   gauge_tile                the volume gauge's tile (the gauge is vertical, 10 x 89)
//   playvol_thumb, playvol_ruler  slider pictures that fit the 9-pixel position slider
//   W95_HTB, W95_HRL, W95_VTB, W95_VRL  the slider's own pictures (olive key); hand_cursor
//   image2 .. image5          the markers round the editor button (8 x 13)
//   hint_wallpaper, hint_glyph  the skinned hint
//   CHECKBOX                  the check box's mark (7 x 7, black on fuchsia)
//   mureld_16/22/24/32/48, tray_recording_0..3, source_off, source_on, menu_bar,
//   tasks_0..9 (Refresh, Delete, Properties, New, Run, Details, Large, Small, List, Target),
//   wizard                    icons and the scheduling wizard's picture (120 x 234)
QImage skinPicture(const QString& name);
// The stored outline of the face ("RgnData").
QByteArray faceRgnData();
// The hand shown over slider thumbs.
QCursor handCursor();

} // namespace skin
