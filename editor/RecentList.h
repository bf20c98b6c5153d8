#pragma once
// The recent-file list's file (openlist.ini): one path a line, newest first.
#include <QByteArray>
#include <QStringList>

namespace editor {

// The first `count` paths the file lists, whatever else it holds: a line end of another
// system ("\r\n") is taken as one, empty lines are skipped, and only the start of an
// oversized file is read.
QStringList ParseRecentList(const QByteArray& bytes, int count);
// How much of the file is read: room for a few paths of the longest length a path can have.
constexpr qsizetype kRecentListReadLimit = 64 * 1024;

// The file's bytes for paths. A path with a line break in its name cannot be told apart from
// two paths there, so it is left out of the file rather than read back as other files.
QByteArray FormatRecentList(const QStringList& paths);

} // namespace editor
