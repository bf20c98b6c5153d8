#pragma once
// The only ways the programs write files: a whole new content, or a streamed rewrite.
// Both go through a temporary file in the same folder that is flushed to disk and renamed
// over the target, so a failure at any point leaves the original untouched.
#include "platform/gui/core/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QFile;
class QIODevice;

namespace gui {

// Writes bytes as the new content of path (created if missing, with its folder's default
// permissions; an existing file keeps its permissions; a symbolic link is written through).
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Streams a new content for path: produce() writes into out through writeAll() and returns
// an error text on failure (empty on success). The old file is still readable meanwhile.
using Producer = std::function<QString(QIODevice& out)>;
Result<void> rewriteFileAtomically(const QString& path, const Producer& produce);

// A checked write: every byte or a failure (ENOSPC and short writes included).
bool writeAll(QIODevice& out, const QByteArray& bytes);
bool writeAll(QIODevice& out, const char* data, std::int64_t size);

// Why a write to out failed, in words for the user: a full disk as such, naming the folder of
// the file (whatever the device made of it: a buffered write's failure may come without its
// reason), else the device's own text.
QString writeFailure(const QIODevice& out);
// The full-disk part of that alone: empty while the disk under out's file has room.
QString diskFullText(const QIODevice& out);

// A checked positional write to a descriptor (spill files): every byte or a failure with errno set.
bool writeAllAt(int fd, const char* data, std::int64_t size, std::int64_t offset);

// Starts the disk's write-back of a file as its pieces are written, in file order, and flushes
// it from the disk's cache now and then, on a thread of its own (both can wait for the disk),
// so that the fsync that ends a save finds most of the file on the disk and waits only for the
// last of it. Thread: written() on any thread, several at once; the rest on the owner's.
class WriteBehind {
public:
    // fd's bytes before `from` are written; the pieces fill it from there on.
    WriteBehind(int fd, std::int64_t from);
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // size bytes are written at offset.
    void written(std::int64_t offset, std::int64_t size);
    // All pieces are written: starts the write-back of what is left and waits for the thread
    // (not for the disk). The errno of a flush that failed, else 0; such a failure is the file's,
    // and an fsync after it need not tell it again. The destructor alone stops at once.
    int finish();

private:
    struct State;
    std::unique_ptr<State> FState;
};

// Opens path for reading when it is a regular file, and never waits for a FIFO's writer or a
// device: the descriptor (close-on-exec, reads that block as usual on a file), or the reason,
// which names what the path is when it is no file ("it is a named pipe (FIFO), not a file").
Result<int> openRegularFile(const QString& path);
// The same into file, opened read-only; false with the reason in *error.
bool openRegularFile(QFile& file, const QString& path, QString* error = nullptr);

// Reads at most maxBytes from offset; a short file gives what is there.
Result<QByteArray> readFileRange(const QString& path, std::int64_t offset, std::int64_t maxBytes);

namespace testhooks {
// Makes the next checked writes fail once this many bytes went through (-1: never). Tests only.
void failWritesAfter(std::int64_t bytes);
} // namespace testhooks

} // namespace gui
