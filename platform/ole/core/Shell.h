#pragma once
// Item identifier lists: [u16 size][u8 kind][payload] items ended by a u16 zero. A file-system
// item holds one path component (UTF-8); a URI item holds a whole address that is no local file
// and has no path. The empty list is the root of the namespace, "/".
#include "platform/gui/core/ByteView.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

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

}  // namespace ole::shell
