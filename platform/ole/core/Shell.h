#pragma once
// Item identifier lists: [u16 size][u8 kind][payload] items ended by a u16 zero. A file-system
// item holds one path component (UTF-8); a URI item holds a whole address that is no local file
// and has no path. The empty list is the root of the namespace, "/".
#include "platform/gui/core/ByteView.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ole::shell {

constexpr std::uint8_t kFileItem = 0x31;
constexpr std::uint8_t kUriItem = 0x70;

// The list's size with its terminator; none when it does not end inside the block.
std::optional<std::int64_t> ILGetSize(gui::ByteView list);
// A copy of the list up to its terminator; none when it does not end inside the block.
std::optional<QByteArray> ILClone(gui::ByteView list);
// An absolute path or file: URL gives one item per component; another address one URI item;
// anything else (a relative path) none.
std::optional<QByteArray> ParseDisplayName(const QString& name);
// The path of a list of file-system items; empty for a URI item or a malformed list.
QString SHGetPathFromIDList(gui::ByteView list);

// The list of the folder every name lies in (a name's folder is what precedes its last '/'); the
// shared part ends before the first address item, as two addresses never share a folder. None
// when a folder has no list; `failed` then holds that folder.
std::optional<QByteArray> GetCommonParent(const QStringList& names, QString* failed = nullptr);
// The common parent's list, then each name's list relative to it; none for no names or a name
// without a list.
std::optional<std::vector<QByteArray>> NamesToIDLists(const QStringList& names);
// The "Shell IDList Array" block of `lists` (parent first): a count, the offsets, the lists.
QByteArray WriteIDListArray(const std::vector<QByteArray>& lists);

}  // namespace ole::shell
