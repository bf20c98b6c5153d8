#pragma once
// Read-only files that ship beside a program (help pages).
#include <QString>

namespace shell {

// The data folder of program ("mureld", "tarnix"): $<PROGRAM>_DATA_DIR when set, else
// <exe dir>/../share/<program> when it exists, else the source tree's assets when it
// exists; empty when none is found.
QString dataPath(const QString& program);

// The program's help start page: <data folder>/help/<program>/index.html.
QString helpFile(const QString& program);

} // namespace shell
