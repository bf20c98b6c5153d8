#pragma once
// Structured storages: a tree of named storages and streams held in memory, and compound files
// (version 3, 512-byte sectors) written from such a tree into a memory block. Not thread-safe:
// one thread at a time, like the data that carries them.
#include "platform/ole/core/Ole.h"

#include <map>

namespace ole {

constexpr std::uint32_t STGM_READ = 0x0;
constexpr std::uint32_t STGM_WRITE = 0x1;
constexpr std::uint32_t STGM_READWRITE = 0x2;
constexpr std::uint32_t STGM_SHARE_EXCLUSIVE = 0x10;
constexpr std::uint32_t STGM_CREATE = 0x1000;

constexpr HResult STG_E_INVALIDNAME = static_cast<HResult>(0x800300FCu);

class Storage {
public:
    virtual ~Storage() = default;
    // Without STGM_CREATE an existing element of the name is an error; with it, it is replaced.
    // Names are at most 31 UTF-16 units and hold none of / \ : !.
    virtual HResult CreateStream(const QString& name, std::uint32_t mode, std::shared_ptr<Stream>& stream) = 0;
    virtual HResult OpenStream(const QString& name, std::uint32_t mode, std::shared_ptr<Stream>& stream) = 0;
    virtual HResult CreateStorage(const QString& name, std::uint32_t mode, std::shared_ptr<Storage>& storage) = 0;
    virtual HResult OpenStorage(const QString& name, std::uint32_t mode, std::shared_ptr<Storage>& storage) = 0;
    virtual HResult EnumElements(std::vector<StatStg>& elements) = 0;
    virtual HResult Stat(StatStg& stat) = 0;
    // Writes what was built to the medium underneath (nothing to do for a storage in memory).
    virtual HResult Commit() { return S_OK; }
    // Copies every element, storages with all they hold, into `target`, replacing same names.
    HResult CopyTo(Storage& target);
};

// A storage whose elements live only in memory.
std::shared_ptr<Storage> CreateMemoryStorage(const QString& name = QString());

// The byte array a compound file is written to.
class LockBytes {
public:
    explicit LockBytes(HGlobal block) : FBlock(std::move(block)) {}
    const HGlobal& Block() const { return FBlock; }

private:
    HGlobal FBlock;
};

std::shared_ptr<LockBytes> CreateILockBytesOnHGlobal(HGlobal block);
// A new compound file on `lockBytes`; it is written at Commit and when the last reference goes.
HResult StgCreateDocfileOnILockBytes(const std::shared_ptr<LockBytes>& lockBytes, std::uint32_t mode,
                                     std::shared_ptr<Storage>& storage);
// The compound file of a storage's tree: the root entry, its elements below it. Empty when an
// element cannot be read or a stream holds 4 GiB or more.
QByteArray WriteCompoundFile(Storage& root);

}  // namespace ole
