// The recorder's settings file as a user, another program or a damaged disk may leave it. What
// the recorder reads from it, written back into that same file, reads back the same; the history
// count never exceeds the entries the list holds.
#include "fuzz/FuzzFile.h"
#include "platform/gui/core/IniFile.h"
#include "recorder/core/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace recorder;

namespace {

struct Read {
    TOptionSettings option;
    TWmaSettings wma;
    TNewSettings fresh;
    int volume = 0;
    THotKeySettings keys[3];
    bool operator==(const Read&) const = default;
};

Read readAll(const gui::IniFile& ini)
{
    Read r{TOptionSettings::Read(ini), TWmaSettings::Read(ini), TNewSettings::Read(ini), ReadRecordVolume(ini), {}};
    for (int a = 0; a < 3; ++a)
        r.keys[a] = ReadHotKeyForOptions(ini, THotKeyAction(a));
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::inputFile(data, size);
    // Each input rewrites the same file at once; a time of its own tells the reader it changed.
    static long serial = 0;
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000 + ++serial, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    gui::IniFile ini(path);
    const Read before = readAll(ini);
    const int count = ReadHistoryCount(ini);
    if (count < 0 || count > ini.ReadSection(QStringLiteral("recordlist")).size())
        __builtin_trap();
    for (int k = 1; k <= count; ++k)
        (void)ReadHistoryEntry(ini, k);
    (void)ReadHotKeyForRegistering(ini, haStart);
    // Written into the same file, among whatever else it holds.
    before.option.Write(ini);
    before.wma.Write(ini);
    before.fresh.Write(ini);
    WriteRecordVolume(ini, before.volume);
    for (int a = 0; a < 3; ++a)
        WriteHotKey(ini, THotKeyAction(a), before.keys[a]);
    if (!(readAll(ini) == before))
        __builtin_trap();
    AddToHistory(ini, QStringLiteral("/tmp/take.wav"), false);
    if (ReadHistoryEntry(ini, ReadHistoryCount(ini)) != QStringLiteral("/tmp/take.wav"))
        __builtin_trap();
    return 0;
}
