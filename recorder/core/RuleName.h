#pragma once
// The rule-made file name: prefix, date/time pattern and running number.
#include "recorder/core/RecorderSettings.h"

#include <QDateTime>
#include <QString>

namespace recorder {

// Returns the name relative to the output folder, with the extension of the new-recording
// format, or an empty text when the rule makes no name. The day and hour patterns put the
// file in a sub-folder ("dd/" or "hh/"), which is created when createFolders is set; a folder
// that cannot be made raises gui::Exception "Cannot create " + folder.
QString BuildRuleName(const TRecorderSettings& settings, int fileCounter, const QDateTime& now,
                      bool createFolders = true);

// The file part of a path or name (after the last "/").
QString FilePart(const QString& path);
// The extension of a path including its dot ("" when there is none).
QString ExtensionOf(const QString& path);
// The name with the extension of the format it is written in: a name whose extension (in
// any case) is another gets the format's appended, as the new-recording dialog's Apply does.
QString NameForFormat(const QString& name, int format);
// Creates one folder level when missing; false when it does not exist afterwards.
bool EnsureFolder(const QString& folder);

} // namespace recorder
