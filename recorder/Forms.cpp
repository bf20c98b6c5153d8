#include "recorder/Forms.h"

namespace recorder {

Tfrmmain* frmmain = nullptr;
QWidget* MainForm = nullptr;

} // namespace recorder
