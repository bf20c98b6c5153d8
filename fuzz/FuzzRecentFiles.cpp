// The editor's recent-file list (openlist.ini) as another program or a damaged disk may leave
// it: a few paths come out, none empty, and the list written back reads back the same. Any
// names written (the input cut at '|', line breaks and all, as file names may hold them) read
// back as names of that list only, never as other paths.
#include "editor/RecentList.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    constexpr int kCount = 4;
    const QStringList paths = editor::ParseRecentList(bytes, kCount);
    if (paths.size() > kCount)
        __builtin_trap();
    for (const QString& path : paths)
        if (path.isEmpty() || path.contains(u'\n'))
            __builtin_trap();
    if (editor::ParseRecentList(editor::FormatRecentList(paths), kCount) != paths)
        __builtin_trap();

    const QStringList names = QString::fromUtf8(bytes).split(u'|');
    const QStringList back = editor::ParseRecentList(editor::FormatRecentList(names), int(names.size()));
    for (const QString& name : back)
        if (!names.contains(name))
            __builtin_trap();
    return 0;
}
