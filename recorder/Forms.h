#pragma once
// The recorder's forms that have no header of their own to name them, reachable by their
// global names while the application runs. The application object sets and clears them.
class QWidget;

namespace recorder {

class Tfrmmain;

extern Tfrmmain* frmmain;
extern QWidget* MainForm;  // the task-list window

} // namespace recorder
