#pragma once
// Path helpers shared by both programs. Separators are '/'; the "drive part" of an
// absolute path is "/", and a relative path has none.
#include <QString>

namespace editor {

constexpr int CSIDL_PERSONAL = 5; // the user's documents

// An empty path comes back unchanged. add: append '/' unless it ends in one;
// otherwise remove one final '/', except the only separator of the root "/".
QString SetTrailingBackslash(const QString& path, bool add);

// The first n + 1 components of path, each with its '/'; empty when path has fewer.
// For "a/b/c/": n = 0 gives "a/", n = 2 "a/b/c/", n = 3 "".
QString PathPrefixUpTo(int n, const QString& path);

// The folder for a folder id; empty for ids we have no folder for.
QString GetSpecialFolderPath(int folderId);
QString GetMyDocumentsPath();

// Creates every missing level of path. False for a relative path or when a level
// cannot be made (the levels made before stay). Never throws.
bool ForceFolders(const QString& path);

} // namespace editor
