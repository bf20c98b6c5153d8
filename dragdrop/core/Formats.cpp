#include "dragdrop/core/Formats.h"

#include "dragdrop/core/VirtualFileFormats.h"
#include "platform/ole/core/StructuredStorage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dragdrop {

namespace {

constexpr std::int64_t kChunk = 1048576;
constexpr std::uint64_t kMaxMediumSize = 0xFFFFFFFFu;

ole::ClipFormat named(const char* name)
{
    return ole::RegisterClipboardFormat(QString::fromLatin1(name));
}

bool streamSize(ole::Stream& stream, std::int64_t& size)
{
    ole::StatStg stat;
    if (ole::FAILED(stream.Stat(stat)) || stat.cbSize > kMaxMediumSize)
        return false;
    size = static_cast<std::int64_t>(stat.cbSize);
    return true;
}

}  // namespace

// --- TCustomSimpleClipboardFormat ----------------------------------------------------------

const TClassInfo& TCustomSimpleClipboardFormat::StaticClass()
{
    static const TClassInfo info{"TCustomSimpleClipboardFormat", &TClipboardFormat::StaticClass(), nullptr,
                                 ReadDirection, nullptr};
    return info;
}

bool TCustomSimpleClipboardFormat::ReadFromMedium(const ole::StgMedium& medium)
{
    switch (medium.tymed) {
    case ole::TYMED_HGLOBAL: {
        const std::int64_t size = medium.hGlobal.Size();
        return size <= 0 || ReadMediumBytes(medium, size);
    }
    case ole::TYMED_ISTREAM: {
        std::int64_t size = 0;
        if (!medium.pstm || !streamSize(*medium.pstm, size))
            return false;
        return size <= 0 || ReadMediumBytes(medium, size);
    }
    case ole::TYMED_ISTORAGE: {
        ole::StgMedium temporary;
        temporary.tymed = ole::TYMED_ISTREAM;
        temporary.pstm = StorageToStream(medium.pstg);
        std::int64_t size = 0;
        if (!temporary.pstm || !streamSize(*temporary.pstm, size))
            return false;
        return size <= 0 || ReadMediumBytes(temporary, size);
    }
    default:
        return false;
    }
}

bool TCustomSimpleClipboardFormat::ReadMediumBytes(const ole::StgMedium& medium, std::int64_t size)
{
    if (size < 1)
        return false;
    if (medium.tymed == ole::TYMED_HGLOBAL) {
        const gui::ByteView view = medium.hGlobal.View();
        return view.size() >= size && ReadData(view.data(), size);
    }
    if (medium.tymed != ole::TYMED_ISTREAM || !medium.pstm)
        return false;
    QByteArray buffer;
    try {
        buffer.reserve(static_cast<qsizetype>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (ole::FAILED(medium.pstm->Seek(0, ole::STREAM_SEEK_SET, nullptr)))
        return false;
    std::vector<char> transfer(static_cast<std::size_t>(kChunk));
    while (buffer.size() < size) {
        const auto want = static_cast<std::uint32_t>(std::min<std::int64_t>(kChunk, size - buffer.size()));
        std::uint32_t got = 0;
        if (ole::FAILED(medium.pstm->Read(transfer.data(), want, &got)))
            return false;
        if (got == 0)
            break;
        buffer.append(transfer.data(), std::min(got, want));
    }
    // A stream that ends early hands over what it had, never the unread tail.
    return ReadData(buffer.constData(), buffer.size());
}

bool TCustomSimpleClipboardFormat::CopyMediumBytes(const ole::StgMedium& medium, std::int64_t size, char* buffer)
{
    if (!buffer || size < 1)
        return false;
    if (medium.tymed == ole::TYMED_HGLOBAL) {
        const gui::ByteView view = medium.hGlobal.View();
        if (view.empty())
            return false;
        std::memcpy(buffer, view.data(), static_cast<std::size_t>(std::min(size, view.size())));
        return true;
    }
    if (medium.tymed != ole::TYMED_ISTREAM || !medium.pstm
        || ole::FAILED(medium.pstm->Seek(0, ole::STREAM_SEEK_SET, nullptr)))
        return false;
    std::int64_t done = 0;
    while (done < size) {
        const auto want = static_cast<std::uint32_t>(std::min<std::int64_t>(kChunk, size - done));
        std::uint32_t got = 0;
        if (ole::FAILED(medium.pstm->Read(buffer + done, want, &got)))
            return false;
        if (got == 0)
            break;
        done += std::min(got, want);
    }
    return true;
}

bool TCustomSimpleClipboardFormat::WriteToMedium(const ole::FormatEtc& formatEtc, ole::StgMedium& medium)
{
    const std::int64_t size = GetSize();
    if (size <= 0)
        return false;
    const std::uint32_t own = FFormatEtc.tymed;
    try {
        if (formatEtc.tymed != 0xFFFFFFFFu && (formatEtc.tymed & own & ole::TYMED_ISTREAM)) {
            ole::HGlobal block = ole::HGlobal::Alloc(size);
            if (!block || !WriteData(block.Lock(), size))
                return false;
            auto stream = ole::CreateStreamOnHGlobal(block);
            stream->Seek(0, ole::STREAM_SEEK_END, nullptr);
            medium.tymed = ole::TYMED_ISTREAM;
            medium.pstm = std::make_shared<TFixedStreamAdapter>(std::move(stream));
            return true;
        }
        if (formatEtc.tymed & own & ole::TYMED_HGLOBAL) {
            ole::HGlobal block = ole::HGlobal::Alloc(size);
            if (!block || !WriteData(block.Lock(), size))
                return false;
            medium.tymed = ole::TYMED_HGLOBAL;
            medium.hGlobal = block;
            return true;
        }
    } catch (const std::exception&) {
        ole::ReleaseStgMedium(medium);
    }
    return false;
}

// --- content bases -------------------------------------------------------------------------

const TClassInfo& TCustomAnsiStringClipboardFormat::StaticClass()
{
    static const TClassInfo info{"TCustomAnsiStringClipboardFormat", &TCustomSimpleClipboardFormat::StaticClass(),
                                 nullptr, ReadDirection, nullptr};
    return info;
}

bool TCustomAnsiStringClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    FData = size > 0 ? QByteArray(buffer, static_cast<qsizetype>(size)) : QByteArray();
    if (FTrimZeroes) {
        const qsizetype zero = FData.indexOf('\0');
        if (zero >= 0)
            FData.truncate(zero);
    }
    return true;
}

bool TCustomAnsiStringClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    if (size < 0 || size > FData.size() + 1)
        return false;
    const std::int64_t copy = std::min<std::int64_t>(size, FData.size());
    std::memcpy(buffer, FData.constData(), static_cast<std::size_t>(copy));
    if (size > copy)
        buffer[copy] = '\0';
    return true;
}

const TClassInfo& TCustomStringListClipboardFormat::StaticClass()
{
    static const TClassInfo info{"TCustomStringListClipboardFormat", &TCustomSimpleClipboardFormat::StaticClass(),
                                 nullptr, ReadDirection, nullptr};
    return info;
}

bool TCustomStringListClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    FLines.clear();
    const char* end = buffer + size;
    const char* zero = static_cast<const char*>(std::memchr(buffer, 0, static_cast<std::size_t>(size)));
    if (zero)
        end = zero;
    const char* p = buffer;
    while (p < end) {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        FLines << QString::fromUtf8(start, static_cast<qsizetype>(p - start));
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    return true;
}

QByteArray TCustomStringListClipboardFormat::joined() const
{
    QByteArray out;
    for (const QString& line : FLines)
        out += line.toUtf8() + "\r\n";
    return out;
}

std::int64_t TCustomStringListClipboardFormat::GetSize()
{
    return joined().size() + 1;
}

bool TCustomStringListClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    const QByteArray text = joined();
    if (size != text.size() + 1)
        return false;
    std::memcpy(buffer, text.constData(), static_cast<std::size_t>(text.size()));
    buffer[text.size()] = '\0';
    return true;
}

const TClassInfo& TCustomDWORDClipboardFormat::StaticClass()
{
    static const TClassInfo info{"TCustomDWORDClipboardFormat", &TCustomSimpleClipboardFormat::StaticClass(), nullptr,
                                 ReadDirection, nullptr};
    return info;
}

bool TCustomDWORDClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    const auto value = gui::ByteView(buffer, size).u32le(0);
    if (!value)
        return false;
    FValue = *value;
    return true;
}

bool TCustomDWORDClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    if (size != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        buffer[i] = static_cast<char>((FValue >> (8 * i)) & 0xFF);
    return true;
}

// --- feedback formats ----------------------------------------------------------------------

#define DRAGDROP_DWORD_FORMAT(Class, FormatName, Directions)                                                           \
    const TClassInfo& Class::StaticClass()                                                                             \
    {                                                                                                                  \
        static const TClassInfo info{#Class, &TCustomDWORDClipboardFormat::StaticClass(), CreateFormat<Class>,         \
                                     Directions, nullptr};                                                             \
        return info;                                                                                                   \
    }                                                                                                                  \
    ole::ClipFormat Class::GetClipboardFormat()                                                                        \
    {                                                                                                                  \
        static const ole::ClipFormat format = named(FormatName);                                                       \
        return format;                                                                                                 \
    }

DRAGDROP_DWORD_FORMAT(TPreferredDropEffectClipboardFormat, "Preferred DropEffect", ReadDirection)
DRAGDROP_DWORD_FORMAT(TPerformedDropEffectClipboardFormat, "Performed DropEffect", WriteDirection)
DRAGDROP_DWORD_FORMAT(TLogicalPerformedDropEffectClipboardFormat, "Logical Performed DropEffect", WriteDirection)
DRAGDROP_DWORD_FORMAT(TPasteSucceededClipboardFormat, "Paste Succeeded", WriteDirection)
DRAGDROP_DWORD_FORMAT(TInShellDragLoopClipboardFormat, "InShellDragLoop", ReadDirection)
#undef DRAGDROP_DWORD_FORMAT

const TClassInfo& TTargetCLSIDClipboardFormat::StaticClass()
{
    static const TClassInfo info{"TTargetCLSIDClipboardFormat", &TCustomSimpleClipboardFormat::StaticClass(),
                                 CreateFormat<TTargetCLSIDClipboardFormat>, WriteDirection, nullptr};
    return info;
}

ole::ClipFormat TTargetCLSIDClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = named("TargetCLSID");
    return format;
}

bool TTargetCLSIDClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    if (size != 16)
        return false;
    std::memcpy(FCLSID.data(), buffer, 16);
    return true;
}

bool TTargetCLSIDClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    if (size != 16)
        return false;
    std::memcpy(buffer, FCLSID.data(), 16);
    return true;
}

// --- TFeedbackDataFormat -------------------------------------------------------------------

namespace {

void registerFeedbackConversions()
{
    const TClassInfo* self = &TFeedbackDataFormat::StaticClass();
    for (const TClassInfo* c : {&TPreferredDropEffectClipboardFormat::StaticClass(),
                                &TPerformedDropEffectClipboardFormat::StaticClass(),
                                &TPasteSucceededClipboardFormat::StaticClass(),
                                &TInShellDragLoopClipboardFormat::StaticClass(),
                                &TTargetCLSIDClipboardFormat::StaticClass(),
                                &TLogicalPerformedDropEffectClipboardFormat::StaticClass()})
        RegisterConversion(self, c, 0, TargetScope | SourceScope);
}

}  // namespace

const TClassInfo& TFeedbackDataFormat::StaticClass()
{
    static const TClassInfo info{"TFeedbackDataFormat", &TCustomDataFormat::StaticClass(), nullptr, ReadDirection,
                                 registerFeedbackConversions};
    return info;
}

bool TFeedbackDataFormat::LoadFromClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TPreferredDropEffectClipboardFormat*>(&format))
        PreferredDropEffect = f->Value();
    else if (auto* f = dynamic_cast<TPerformedDropEffectClipboardFormat*>(&format))
        PerformedDropEffect = f->Value();
    else if (auto* f = dynamic_cast<TLogicalPerformedDropEffectClipboardFormat*>(&format))
        LogicalPerformedDropEffect = f->Value();
    else if (auto* f = dynamic_cast<TPasteSucceededClipboardFormat*>(&format))
        PasteSucceeded = f->Value();
    else if (auto* f = dynamic_cast<TTargetCLSIDClipboardFormat*>(&format))
        TargetCLSID = f->CLSID();
    else if (auto* f = dynamic_cast<TInShellDragLoopClipboardFormat*>(&format)) {
        InShellDragLoop = f->InShellDragLoop();
        GotInShellDragLoop = true;
    } else
        return TCustomDataFormat::LoadFromClipboardFormat(format);
    return true;
}

bool TFeedbackDataFormat::SaveToClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TPreferredDropEffectClipboardFormat*>(&format))
        f->SetValue(PreferredDropEffect);
    else if (auto* f = dynamic_cast<TPerformedDropEffectClipboardFormat*>(&format))
        f->SetValue(PerformedDropEffect);
    else if (auto* f = dynamic_cast<TLogicalPerformedDropEffectClipboardFormat*>(&format))
        f->SetValue(LogicalPerformedDropEffect);
    else if (auto* f = dynamic_cast<TPasteSucceededClipboardFormat*>(&format))
        f->SetValue(PasteSucceeded);
    else if (auto* f = dynamic_cast<TTargetCLSIDClipboardFormat*>(&format))
        f->SetCLSID(TargetCLSID);
    else if (auto* f = dynamic_cast<TInShellDragLoopClipboardFormat*>(&format))
        f->SetInShellDragLoop(InShellDragLoop);
    else
        return TCustomDataFormat::SaveToClipboardFormat(format);
    return true;
}

void TFeedbackDataFormat::Clear()
{
    Changing();
    PreferredDropEffect = 0;
    PerformedDropEffect = 0;
    LogicalPerformedDropEffect = 0;
    PasteSucceeded = 0;
    InShellDragLoop = false;
    GotInShellDragLoop = false;
    TargetCLSID = GUID_NULL;
}

bool TFeedbackDataFormat::HasData()
{
    return PreferredDropEffect != 0 || PerformedDropEffect != 0 || PasteSucceeded != 0 || GotInShellDragLoop;
}

bool TFeedbackDataFormat::NeedsData()
{
    return !(PreferredDropEffect != 0 && PerformedDropEffect != 0 && PasteSucceeded != 0 && GotInShellDragLoop);
}

// --- TFixedStreamAdapter -------------------------------------------------------------------

ole::HResult TFixedStreamAdapter::Read(void* buffer, std::uint32_t count, std::uint32_t* read)
{
    if (!FPositioned) {
        const ole::HResult hr = Seek(0, ole::STREAM_SEEK_SET, nullptr);
        if (ole::FAILED(hr))
            return hr;
    }
    return FStream->Read(buffer, count, read);
}

ole::HResult TFixedStreamAdapter::Write(const void* buffer, std::uint32_t count, std::uint32_t* written)
{
    return FStream->Write(buffer, count, written);
}

ole::HResult TFixedStreamAdapter::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition)
{
    const ole::HResult hr = FStream->Seek(move, origin, newPosition);
    FPositioned = true;
    return hr;
}

ole::HResult TFixedStreamAdapter::Stat(ole::StatStg& stat)
{
    const ole::HResult hr = FStream->Stat(stat);
    stat.pwcsName.clear();
    return hr;
}

ole::HResult TFixedStreamAdapter::CopyTo(ole::Stream& target, std::uint64_t count, std::uint64_t* read,
                                         std::uint64_t* written)
{
    std::uint64_t totalRead = 0;
    std::uint64_t totalWritten = 0;
    ole::HResult result = ole::S_OK;
    try {
        if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            ole::StatStg stat;
            std::uint64_t position = 0;
            if (ole::FAILED(result = FStream->Stat(stat))
                || ole::FAILED(result = FStream->Seek(0, ole::STREAM_SEEK_CUR, &position)))
                return result;
            if (position == stat.cbSize) {
                FStream->Seek(0, ole::STREAM_SEEK_SET, nullptr);
                position = 0;
            }
            count = stat.cbSize - std::min(position, stat.cbSize);
        }
        std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, kChunk)));
        while (count > 0) {
            const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(buffer.size(), count));
            std::uint32_t got = 0;
            result = FStream->Read(buffer.data(), want, &got);
            if (ole::FAILED(result) || got == 0)
                break;
            totalRead += got;
            std::uint32_t put = 0;
            result = target.Write(buffer.data(), got, &put);
            totalWritten += put;
            if (ole::SUCCEEDED(result) && put < got)
                result = ole::E_FAIL;
            if (ole::FAILED(result))
                break;
            count -= put;
        }
    } catch (const std::exception&) {
        result = ole::E_UNEXPECTED;
    }
    if (read)
        *read = totalRead;
    if (written)
        *written = totalWritten;
    return ole::FAILED(result) ? result : ole::S_OK;
}

std::shared_ptr<ole::Stream> StorageToStream(const std::shared_ptr<ole::Storage>& storage)
{
    if (!storage)
        return nullptr;
    const ole::HGlobal block = ole::HGlobal::Alloc(0);
    const auto lockBytes = ole::CreateILockBytesOnHGlobal(block);
    std::shared_ptr<ole::Storage> file;
    if (!block
        || ole::FAILED(ole::StgCreateDocfileOnILockBytes(
            lockBytes, ole::STGM_CREATE | ole::STGM_READWRITE | ole::STGM_SHARE_EXCLUSIVE, file))
        || ole::FAILED(storage->CopyTo(*file)) || ole::FAILED(file->Commit()))
        return nullptr;
    file.reset();
    return ole::CreateStreamOnHGlobal(block);
}

void RegisterFormatsUnit()
{
    RegisterDataFormatClass(&TDataStreamDataFormat::StaticClass());
    RegisterDataFormatClass(&TFeedbackDataFormat::StaticClass());
    for (const TClassInfo* c : {&TPreferredDropEffectClipboardFormat::StaticClass(),
                                &TPerformedDropEffectClipboardFormat::StaticClass(),
                                &TLogicalPerformedDropEffectClipboardFormat::StaticClass(),
                                &TPasteSucceededClipboardFormat::StaticClass(),
                                &TInShellDragLoopClipboardFormat::StaticClass(),
                                &TTargetCLSIDClipboardFormat::StaticClass()})
        TClipboardFormat::RegisterFormatClass(c);
}

}  // namespace dragdrop
