#pragma once
#include <QString>

namespace recorder {

// The sound editor: the `tarnix` beside this program, else the one on PATH.
QString EditorProgram();

} // namespace recorder
