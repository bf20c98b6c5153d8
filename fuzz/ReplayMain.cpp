// Replays every file under the folders named (a fuzz target's seed corpus) through the
// target's entry point, so the normal build runs each target's inputs without libFuzzer.
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

char g_tempDir[] = "/tmp/mureld-replay-XXXXXX";

// Runs after every static the targets made at run time is gone: the private temporary
// folder the targets were given must be empty again.
void checkNothingLeftBehind()
{
    QDir dir(QFile::decodeName(g_tempDir));
    const QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : left)
        std::fprintf(stderr, "left behind in the temporary folder: %s\n", qPrintable(name));
    dir.removeRecursively();
    if (!left.isEmpty())
        std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (::mkdtemp(g_tempDir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("TMPDIR", g_tempDir, 1);
    std::atexit(checkNothingLeftBehind);
    int count = 0;
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int i = 1; i < argc; ++i) {
        QDirIterator it(QFile::decodeName(argv[i]), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()));
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
