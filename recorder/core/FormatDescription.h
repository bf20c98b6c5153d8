#pragma once
// The one-line format text of the main window and the options dialog.
#include "recorder/core/RecorderSettings.h"

#include <QString>

namespace recorder {

QString FormatDescription(int format, const TOptionSettings& options, const TWmaSettings& wma);

} // namespace recorder
