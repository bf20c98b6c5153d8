#pragma once
// Data transfer in the shape OLE gave it: result codes, format descriptors, storage media, shared
// memory blocks, streams and the data-object interface. Format numbers are local to this process;
// only their names ever leave it.
#include "platform/gui/core/ByteView.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ole {

using HResult = std::int32_t;

// Drop effects and the key bits a drag reports.
constexpr std::uint32_t DROPEFFECT_NONE = 0;
constexpr std::uint32_t DROPEFFECT_COPY = 1;
constexpr std::uint32_t DROPEFFECT_MOVE = 2;
constexpr std::uint32_t DROPEFFECT_LINK = 4;
constexpr std::uint32_t DROPEFFECT_SCROLL = 0x80000000u;

constexpr std::uint32_t MK_LBUTTON = 0x01;
constexpr std::uint32_t MK_RBUTTON = 0x02;
constexpr std::uint32_t MK_SHIFT = 0x04;
constexpr std::uint32_t MK_CONTROL = 0x08;
constexpr std::uint32_t MK_MBUTTON = 0x10;
constexpr std::uint32_t MK_ALT = 0x20;

constexpr HResult S_OK = 0;
constexpr HResult S_FALSE = 1;
constexpr HResult E_NOTIMPL = static_cast<HResult>(0x80004001u);
constexpr HResult E_NOINTERFACE = static_cast<HResult>(0x80004002u);
constexpr HResult E_POINTER = static_cast<HResult>(0x80004003u);
constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
constexpr HResult E_UNEXPECTED = static_cast<HResult>(0x8000FFFFu);
constexpr HResult E_OUTOFMEMORY = static_cast<HResult>(0x8007000Eu);
constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057u);
constexpr HResult DV_E_FORMATETC = static_cast<HResult>(0x80040064u);
constexpr HResult DV_E_LINDEX = static_cast<HResult>(0x80040068u);
constexpr HResult DV_E_TYMED = static_cast<HResult>(0x80040069u);
constexpr HResult DV_E_CLIPFORMAT = static_cast<HResult>(0x8004006Au);
constexpr HResult DV_E_DVASPECT = static_cast<HResult>(0x8004006Bu);
constexpr HResult STG_E_INVALIDFUNCTION = static_cast<HResult>(0x80030001u);
constexpr HResult STG_E_FILENOTFOUND = static_cast<HResult>(0x80030002u);
constexpr HResult STG_E_INVALIDPOINTER = static_cast<HResult>(0x80030009u);
constexpr HResult STG_E_MEDIUMFULL = static_cast<HResult>(0x80030070u);
constexpr HResult STG_E_FILEALREADYEXISTS = static_cast<HResult>(0x80030050u);
constexpr HResult CLIPBRD_E_CANT_OPEN = static_cast<HResult>(0x800401D0u);
constexpr HResult DRAGDROP_E_NOTREGISTERED = static_cast<HResult>(0x80040100u);
constexpr HResult DRAGDROP_E_ALREADYREGISTERED = static_cast<HResult>(0x80040101u);

constexpr bool SUCCEEDED(HResult hr) { return hr >= 0; }
constexpr bool FAILED(HResult hr) { return hr < 0; }

// Nothing to set up here: a counter, S_OK for the first call and S_FALSE after it.
HResult OleInitialize();
void OleUninitialize();
int OleInitializeCount();

using ClipFormat = std::uint16_t;

constexpr ClipFormat CF_TEXT = 1;
constexpr ClipFormat CF_BITMAP = 2;
constexpr ClipFormat CF_METAFILEPICT = 3;
constexpr ClipFormat CF_SYLK = 4;
constexpr ClipFormat CF_DIF = 5;
constexpr ClipFormat CF_TIFF = 6;
constexpr ClipFormat CF_OEMTEXT = 7;
constexpr ClipFormat CF_DIB = 8;
constexpr ClipFormat CF_PALETTE = 9;
constexpr ClipFormat CF_PENDATA = 10;
constexpr ClipFormat CF_RIFF = 11;
constexpr ClipFormat CF_WAVE = 12;
constexpr ClipFormat CF_UNICODETEXT = 13;
constexpr ClipFormat CF_ENHMETAFILE = 14;
constexpr ClipFormat CF_HDROP = 15;
constexpr ClipFormat CF_LOCALE = 16;
constexpr ClipFormat CF_DIBV5 = 17;
constexpr ClipFormat CF_MAX_XP = 18;
constexpr ClipFormat CF_OWNERDISPLAY = 128;
constexpr ClipFormat CF_DSPTEXT = 129;
constexpr ClipFormat CF_DSPBITMAP = 130;
constexpr ClipFormat CF_DSPMETAFILEPICT = 131;
constexpr ClipFormat CF_DSPENHMETAFILE = 142;

// Named formats get numbers from 0xC000 up; names compare without regard to case, as on Windows.
// Answers 0 for an empty name or when the numbers are used up.
ClipFormat RegisterClipboardFormat(const QString& name);
// The registered name, cut to `maxChars` characters; empty for a predefined or unknown number.
QString GetClipboardFormatName(ClipFormat format, int maxChars = 255);

constexpr std::uint32_t TYMED_NULL = 0;
constexpr std::uint32_t TYMED_HGLOBAL = 1;
constexpr std::uint32_t TYMED_FILE = 2;
constexpr std::uint32_t TYMED_ISTREAM = 4;
constexpr std::uint32_t TYMED_ISTORAGE = 8;

constexpr std::uint32_t DVASPECT_CONTENT = 1;

constexpr std::uint32_t DATADIR_GET = 1;
constexpr std::uint32_t DATADIR_SET = 2;

struct FormatEtc {
    ClipFormat cfFormat = 0;
    const void* ptd = nullptr;
    std::uint32_t dwAspect = DVASPECT_CONTENT;
    std::int32_t lindex = -1;
    std::uint32_t tymed = TYMED_NULL;
};

// A movable memory block shared by every copy of its handle. A null handle has no block.
class HGlobal {
public:
    HGlobal() = default;
    // A zero-filled block; null when the size is negative or cannot be had.
    static HGlobal Alloc(std::int64_t size);
    static HGlobal FromBytes(const QByteArray& bytes);

    bool isNull() const { return !FBlock; }
    explicit operator bool() const { return !isNull(); }
    std::int64_t Size() const;
    char* Lock() const;
    // Keeps the content up to the smaller size; new bytes are zero.
    bool ReAlloc(std::int64_t size) const;
    gui::ByteView View() const;
    QByteArray Bytes() const;
    bool operator==(const HGlobal& other) const { return FBlock == other.FBlock; }

private:
    std::shared_ptr<std::vector<char>> FBlock;
};

struct StatStg {
    QString pwcsName;
    std::uint32_t type = 0;  // STGTY_*
    std::uint64_t cbSize = 0;
};

constexpr std::uint32_t STGTY_STORAGE = 1;
constexpr std::uint32_t STGTY_STREAM = 2;

constexpr std::uint32_t STREAM_SEEK_SET = 0;
constexpr std::uint32_t STREAM_SEEK_CUR = 1;
constexpr std::uint32_t STREAM_SEEK_END = 2;

class Stream {
public:
    virtual ~Stream() = default;
    // `read`/`written` may be null. A short count is not an error.
    virtual HResult Read(void* buffer, std::uint32_t count, std::uint32_t* read) = 0;
    virtual HResult Write(const void* buffer, std::uint32_t count, std::uint32_t* written) = 0;
    virtual HResult Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) = 0;
    virtual HResult SetSize(std::uint64_t size) = 0;
    virtual HResult Stat(StatStg& stat) = 0;
    // Copies up to `count` bytes from the current position (all of the rest for UINT64_MAX).
    virtual HResult CopyTo(Stream& target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written);
};

// A stream over an HGlobal whose block grows as it is written. Every stream made on one handle
// shares its bytes but keeps its own position.
std::shared_ptr<Stream> CreateStreamOnHGlobal(HGlobal block = HGlobal());
// The block under a stream made by CreateStreamOnHGlobal; null for other streams.
HGlobal GetHGlobalFromStream(const std::shared_ptr<Stream>& stream);

class Storage;

struct StgMedium {
    std::uint32_t tymed = TYMED_NULL;
    HGlobal hGlobal;
    std::shared_ptr<Stream> pstm;
    std::shared_ptr<Storage> pstg;
};

void ReleaseStgMedium(StgMedium& medium);

class DataObject {
public:
    virtual ~DataObject() = default;
    virtual HResult GetData(const FormatEtc& format, StgMedium& medium) = 0;
    virtual HResult QueryGetData(const FormatEtc& format) = 0;
    // With `release` the object takes the medium; otherwise it copies what it keeps.
    virtual HResult SetData(const FormatEtc& format, StgMedium& medium, bool release) = 0;
    virtual HResult EnumFormatEtc(std::uint32_t direction, std::vector<FormatEtc>& formats) = 0;
    // Whether other threads may call it (data read from another program must be read on the GUI thread).
    virtual bool freeThreaded() const { return false; }
};

}  // namespace ole
