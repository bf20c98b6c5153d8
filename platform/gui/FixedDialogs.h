#pragma once
// A dialog whose size is fixed has only a close button in its title bar.
class QWidget;

namespace gui {

// A top-level dialog or tool window with a title bar whose size cannot change.
bool isFixedSizeDialog(const QWidget& window);

// Asks the window manager for a title bar with only a close button (no minimize, no maximize)
// on a top-level window; call before the window is mapped. The toolkit's Motif hints ask that
// already, but openbox draws both buttons on every dialog and utility window whatever they
// say, and leaves them off only its toolbar windows: there the window is typed a toolbar
// first, its own type second.
void askForCloseButtonOnly(QWidget* window);

// From now on, for the application's life, each fixed-size dialog asks for a close button
// only as it is shown (the programs' Application calls this). GUI thread.
void closeButtonOnlyOnFixedDialogs();

} // namespace gui
