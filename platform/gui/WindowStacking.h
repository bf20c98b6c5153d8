#pragma once
// Stacking of our own top-level windows where the window system lets us say it.
class QWidget;

namespace gui {

// Puts window directly under above (drop shadows under their popup). False where the
// window system cannot do it (the window then stays where the system put it).
bool stackWindowBelow(QWidget* window, QWidget* above);

} // namespace gui
