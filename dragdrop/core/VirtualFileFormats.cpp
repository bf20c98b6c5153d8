#include "dragdrop/core/VirtualFileFormats.h"

#include "platform/gui/core/Result.h"
#include "platform/ole/core/CodePages.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <functional>

namespace dragdrop {

namespace {

constexpr TConversionScopes kBoth = TargetScope | SourceScope;

QString tr(const char* text)
{
    return QCoreApplication::translate("DragDropFile", text);
}

ole::ClipFormat fileContentsFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("FileContents"));
    return format;
}

// A name field of `units` UTF-16 units, read up to its first zero.
QString wideName(const char* field, int units)
{
    QString name;
    for (int i = 0; i < units; ++i) {
        const auto unit = static_cast<char16_t>(static_cast<std::uint8_t>(field[2 * i])
                                                | (static_cast<std::uint8_t>(field[2 * i + 1]) << 8));
        if (unit == 0)
            break;
        name.append(QChar(unit));
    }
    return name;
}

// Writes the name cut to 259 units (never half a surrogate pair) and zero-fills the field.
void setWideName(char* field, const QString& name)
{
    qsizetype units = std::min<qsizetype>(name.size(), kMaxPath - 1);
    if (units > 0 && units < name.size() && name[units - 1].isHighSurrogate())
        --units;
    std::memset(field, 0, 2 * kMaxPath);
    std::memcpy(field, name.utf16(), static_cast<std::size_t>(units) * 2);
}

QByteArray ansiNameBytes(const char* field)
{
    const auto end = static_cast<const char*>(std::memchr(field, 0, kMaxPath));
    return QByteArray(field, end ? end - field : kMaxPath);
}

// Writes the name in the ANSI code page cut to 259 bytes on a character boundary.
void setAnsiName(char* field, const QString& name)
{
    QByteArray bytes = ole::cp::WideCharToMultiByte(ole::cp::CP_THREAD_ACP, name);
    if (bytes.size() > kMaxPath - 1) {
        qsizetype cut = kMaxPath - 1;
        while (cut > 0 && (static_cast<std::uint8_t>(bytes[cut]) & 0xC0) == 0x80)
            --cut;  // a UTF-8 continuation byte starts no character
        bytes.truncate(cut);
    }
    std::memset(field, 0, kMaxPath);
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void put32(char* at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The count and names of the source's group descriptor: the ANSI one, else the wide one.
int readDescriptor(ole::DataObject& dataObject, QStringList& names)
{
    names.clear();
    TAnsiFileGroupDescriptorClipboardFormat ansi;
    TUnicodeFileGroupDescriptorClipboardFormat wide;
    TFileGroupDescriptorCustomClipboardFormat* descriptor = nullptr;
    if (ansi.ReadFromDataObject(dataObject) && ansi.HasData())
        descriptor = &ansi;
    else if (wide.ReadFromDataObject(dataObject) && wide.HasData())
        descriptor = &wide;
    if (!descriptor)
        return 0;
    for (int i = 0; i < descriptor->Count(); ++i)
        names << descriptor->GetFilename(i);
    return descriptor->Count();
}

// Requests "FileContents" item by item, as the descriptor counts them (without one, one request at
// -1 for the whole content), until a request fails or `take` answers false; each medium is released.
void readContents(ole::DataObject& dataObject, ole::FormatEtc fe,
                  const std::function<bool(ole::StgMedium&, const QString&)>& take)
{
    QStringList names;
    const int count = readDescriptor(dataObject, names);
    for (int index = count > 0 ? 0 : -1; index < count; ++index) {
        fe.lindex = index;
        ole::StgMedium medium;
        if (ole::FAILED(dataObject.GetData(fe, medium)))
            break;
        const bool more = take(medium, index >= 0 ? names.value(index) : QString());
        ole::ReleaseStgMedium(medium);
        if (!more)
            break;
    }
}

// A copy in memory of what the source stream holds, from its start; the source is rewound after.
std::shared_ptr<ole::Stream> copyStream(ole::Stream& source)
{
    ole::StatStg stat;
    if (ole::FAILED(source.Stat(stat)))
        return nullptr;
    const std::uint32_t size = static_cast<std::uint32_t>(stat.cbSize & 0xFFFFFFFFu);
    auto copy = ole::CreateStreamOnHGlobal();
    source.Seek(0, ole::STREAM_SEEK_SET, nullptr);
    std::vector<char> buffer(std::min<std::uint32_t>(size, 1u << 20));
    std::uint32_t total = 0;
    while (total < size) {
        std::uint32_t got = 0;
        const auto want = std::min<std::uint32_t>(size - total, static_cast<std::uint32_t>(buffer.size()));
        if (ole::FAILED(source.Read(buffer.data(), want, &got)) || got == 0)
            break;
        copy->Write(buffer.data(), got, nullptr);
        total += got;
    }
    source.Seek(0, ole::STREAM_SEEK_SET, nullptr);
    copy->Seek(0, ole::STREAM_SEEK_SET, nullptr);
    return copy;
}

}  // namespace

// --- lists ---------------------------------------------------------------------------------

int TStreamList::Add(std::shared_ptr<ole::Stream> stream, const QString& name)
{
    OnChanging(this);
    FItems.push_back({std::move(stream), name});
    return Count() - 1;
}

void TStreamList::Clear()
{
    OnChanging(this);
    FItems.clear();
}

void TStreamList::TakeFrom(TStreamList& other)
{
    Clear();
    FItems = std::move(other.FItems);
    other.FItems.clear();
}

int TMemoryList::Add(QByteArray block)
{
    FItems.push_back(std::move(block));
    return Count() - 1;
}

void TMemoryList::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
}

void TMemoryList::Clear()
{
    while (!FItems.empty())
        FItems.pop_back();
}

// --- group descriptors ---------------------------------------------------------------------

const TClassInfo& TFileGroupDescriptorCustomClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TFileGroupDescriptorCustomClipboardFormat",
                              &TCustomSimpleClipboardFormat::StaticClass(), nullptr, ReadDirection, nullptr};
    return i;
}

bool TFileGroupDescriptorCustomClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    const gui::ByteView block(buffer, size);
    const auto count = block.u32le(0);
    if (!buffer || !count || size < DescriptorSize(*count))
        return false;
    FBlock = QByteArray(buffer, static_cast<qsizetype>(size));
    return true;
}

bool TFileGroupDescriptorCustomClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    if (FBlock.isEmpty() || !buffer || size < FBlock.size())
        return false;
    std::memcpy(buffer, FBlock.constData(), static_cast<std::size_t>(FBlock.size()));
    return true;
}

int TFileGroupDescriptorCustomClipboardFormat::Count() const
{
    const auto count = gui::ByteView(FBlock).u32le(0);
    if (!count)
        return 0;
    // Only the records the block really holds.
    const std::int64_t record = DescriptorSize(1) - 4;
    return static_cast<int>(std::min<std::int64_t>(*count, (FBlock.size() - 4) / record));
}

std::int64_t TFileGroupDescriptorCustomClipboardFormat::recordOffset(int index, std::int64_t recordSize) const
{
    if (index < 0 || index >= Count())
        throw gui::Exception(tr("Filename index out of bounds (%1)").arg(index));
    return 4 + index * recordSize;
}

const TClassInfo& TAnsiFileGroupDescriptorClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TAnsiFileGroupDescriptorClipboardFormat",
                              &TFileGroupDescriptorCustomClipboardFormat::StaticClass(),
                              CreateFormat<TAnsiFileGroupDescriptorClipboardFormat>, ReadDirection, nullptr};
    return i;
}

ole::ClipFormat TAnsiFileGroupDescriptorClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("FileGroupDescriptor"));
    return format;
}

QString TAnsiFileGroupDescriptorClipboardFormat::GetFilename(int index) const
{
    const std::int64_t at = recordOffset(index, kAnsiFileDescriptorSize) + kFileDescriptorFixedSize;
    return ole::cp::MultiByteToWideChar(ole::cp::CP_THREAD_ACP, ansiNameBytes(FBlock.constData() + at));
}

void TAnsiFileGroupDescriptorClipboardFormat::SetFilename(int index, const QString& name)
{
    const std::int64_t at = recordOffset(index, kAnsiFileDescriptorSize) + kFileDescriptorFixedSize;
    setAnsiName(FBlock.data() + at, name);
}

const TClassInfo& TUnicodeFileGroupDescriptorClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TUnicodeFileGroupDescriptorClipboardFormat",
                              &TFileGroupDescriptorCustomClipboardFormat::StaticClass(),
                              CreateFormat<TUnicodeFileGroupDescriptorClipboardFormat>, ReadDirection, nullptr};
    return i;
}

ole::ClipFormat TUnicodeFileGroupDescriptorClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("FileGroupDescriptorW"));
    return format;
}

QString TUnicodeFileGroupDescriptorClipboardFormat::GetFilename(int index) const
{
    const std::int64_t at = recordOffset(index, kWideFileDescriptorSize) + kFileDescriptorFixedSize;
    return wideName(FBlock.constData() + at, kMaxPath);
}

void TUnicodeFileGroupDescriptorClipboardFormat::SetFilename(int index, const QString& name)
{
    const std::int64_t at = recordOffset(index, kWideFileDescriptorSize) + kFileDescriptorFixedSize;
    setWideName(FBlock.data() + at, name);
}

// --- contents ------------------------------------------------------------------------------

const TClassInfo& TFileContentsClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TFileContentsClipboardFormat", &TCustomAnsiStringClipboardFormat::StaticClass(),
                              CreateFormat<TFileContentsClipboardFormat>, ReadDirection, nullptr};
    return i;
}

TFileContentsClipboardFormat::TFileContentsClipboardFormat()
{
    FFormatEtc.lindex = 0;
}

ole::ClipFormat TFileContentsClipboardFormat::GetClipboardFormat()
{
    return fileContentsFormat();
}

namespace {

void registerContentsStreamConversions()
{
    RegisterConversion(&TDataStreamDataFormat::StaticClass(), &TFileContentsStreamClipboardFormat::StaticClass(), 0,
                       TargetScope);
}

}  // namespace

const TClassInfo& TFileContentsStreamClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TFileContentsStreamClipboardFormat", &TClipboardFormat::StaticClass(),
                              CreateFormat<TFileContentsStreamClipboardFormat>, ReadDirection,
                              registerContentsStreamConversions};
    return i;
}

ole::ClipFormat TFileContentsStreamClipboardFormat::GetClipboardFormat()
{
    return fileContentsFormat();
}

bool TFileContentsStreamClipboardFormat::ReadFromDataObject(ole::DataObject& dataObject)
{
    Clear();
    bool result = false;
    bool failed = false;
    readContents(dataObject, FormatEtc(), [&](ole::StgMedium& medium, const QString& name) {
        std::shared_ptr<ole::Stream> source;
        if (medium.tymed == ole::TYMED_ISTORAGE) {
            source = StorageToStream(medium.pstg);
            if (!source)
                return !(failed = true);
        } else if (medium.tymed == ole::TYMED_ISTREAM) {
            source = medium.pstm;
        }
        if (source) {
            if (auto copy = copyStream(*source)) {
                FStreams.Add(std::move(copy), name);
                result = true;
            }
        }
        return true;
    });
    return result && !failed;
}

bool TFileContentsStreamClipboardFormat::SaveToDataFormat(TCustomDataFormat& dataFormat)
{
    if (auto* f = dynamic_cast<TDataStreamDataFormat*>(&dataFormat)) {
        f->Streams().TakeFrom(FStreams);
        return true;
    }
    return TClipboardFormat::SaveToDataFormat(dataFormat);
}

const TClassInfo& TFileContentsStreamOnDemandClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TFileContentsStreamOnDemandClipboardFormat", &TClipboardFormat::StaticClass(),
                              CreateFormat<TFileContentsStreamOnDemandClipboardFormat>, ReadDirection, nullptr};
    return i;
}

ole::ClipFormat TFileContentsStreamOnDemandClipboardFormat::GetClipboardFormat()
{
    return fileContentsFormat();
}

bool TFileContentsStreamOnDemandClipboardFormat::ReadFromDataObject(ole::DataObject&)
{
    FGotData = true;
    return true;
}

bool TFileContentsStreamOnDemandClipboardFormat::WriteToMedium(const ole::FormatEtc& formatEtc, ole::StgMedium& medium)
{
    const int index = formatEtc.lindex == -1 ? 0 : formatEtc.lindex;
    std::shared_ptr<ole::Stream> stream;
    if (OnGetStream.Assigned() && (formatEtc.tymed & FFormatEtc.tymed) != 0 && index >= 0)
        OnGetStream(this, index, stream);
    if (!stream)
        return false;
    if (formatEtc.tymed & ole::TYMED_ISTREAM) {
        medium.tymed = ole::TYMED_ISTREAM;
        medium.pstm = stream;
        return true;
    }
    if ((formatEtc.tymed & ole::TYMED_HGLOBAL) == 0)
        return false;
    ole::StatStg stat;
    if (ole::FAILED(stream->Stat(stat)) || ole::FAILED(stream->Seek(0, ole::STREAM_SEEK_SET, nullptr)))
        return false;
    const ole::HGlobal block = ole::HGlobal::Alloc(static_cast<std::int64_t>(stat.cbSize & 0xFFFFFFFFu));
    if (!block)
        return false;
    std::int64_t total = 0;
    while (total < block.Size()) {
        std::uint32_t got = 0;
        const auto want = static_cast<std::uint32_t>(std::min<std::int64_t>(block.Size() - total, 1 << 20));
        if (ole::FAILED(stream->Read(block.Lock() + total, want, &got)) || got == 0)
            break;
        total += got;
    }
    if (total != block.Size())
        return false;
    medium.tymed = ole::TYMED_HGLOBAL;
    medium.hGlobal = block;
    return true;
}

bool TFileContentsStreamOnDemandClipboardFormat::LoadFromDataFormat(TCustomDataFormat& dataFormat)
{
    if (dynamic_cast<TVirtualFileStreamDataFormat*>(&dataFormat)) {
        FDataRequested = true;
        return true;
    }
    return TClipboardFormat::LoadFromDataFormat(dataFormat);
}

bool TFileContentsStreamOnDemandClipboardFormat::SaveToDataFormat(TCustomDataFormat& dataFormat)
{
    if (dynamic_cast<TVirtualFileStreamDataFormat*>(&dataFormat))
        return true;
    return TClipboardFormat::SaveToDataFormat(dataFormat);
}

const TClassInfo& TFileContentsStorageClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TFileContentsStorageClipboardFormat", &TClipboardFormat::StaticClass(),
                              CreateFormat<TFileContentsStorageClipboardFormat>, ReadDirection, nullptr};
    return i;
}

ole::ClipFormat TFileContentsStorageClipboardFormat::GetClipboardFormat()
{
    return fileContentsFormat();
}

bool TFileContentsStorageClipboardFormat::ReadFromDataObject(ole::DataObject& dataObject)
{
    Clear();
    readContents(dataObject, FormatEtc(), [this](ole::StgMedium& medium, const QString& name) {
        if (medium.tymed == ole::TYMED_ISTORAGE && medium.pstg)
            FStorages.Add(medium.pstg, name);
        return true;
    });
    return FStorages.Count() > 0;
}

bool TFileContentsStorageClipboardFormat::WriteToMedium(const ole::FormatEtc& formatEtc, ole::StgMedium& medium)
{
    const int index = formatEtc.lindex == -1 ? 0 : formatEtc.lindex;
    if ((formatEtc.tymed & ole::TYMED_ISTORAGE) == 0 || index < 0 || index >= FStorages.Count())
        return TClipboardFormat::WriteToMedium(formatEtc, medium);
    medium.tymed = ole::TYMED_ISTORAGE;
    medium.pstg = FStorages.Items(index);
    return true;
}

// --- name view -----------------------------------------------------------------------------

QString TFileDescriptorToFilenameStrings::Get(int index) const
{
    CheckIndex(index, GetCount());
    return wideName(FFileDescriptors.Items(index).constData() + kFileDescriptorFixedSize, kMaxPath);
}

void TFileDescriptorToFilenameStrings::Insert(int index, const QString& text)
{
    if (index != GetCount())
        return;
    Changing();
    QByteArray record(kWideFileDescriptorSize, '\0');
    setWideName(record.data() + kFileDescriptorFixedSize, text);
    FFileDescriptors.Add(record);
    FObjects.push_back(nullptr);
    Changed();
}

void TFileDescriptorToFilenameStrings::Clear()
{
    Changing();
    FFileDescriptors.Clear();
    FObjects.clear();
    Changed();
}

void TFileDescriptorToFilenameStrings::Delete(int index)
{
    CheckIndex(index, GetCount());
    Changing();
    FFileDescriptors.Delete(index);
    if (index < static_cast<int>(FObjects.size()))
        FObjects.erase(FObjects.begin() + index);
    Changed();
}

void* TFileDescriptorToFilenameStrings::Objects(int index) const
{
    CheckIndex(index, GetCount());
    return index < static_cast<int>(FObjects.size()) ? FObjects[static_cast<std::size_t>(index)] : nullptr;
}

void TFileDescriptorToFilenameStrings::SetObjects(int index, void* object)
{
    CheckIndex(index, GetCount());
    FObjects.resize(static_cast<std::size_t>(GetCount()), nullptr);
    FObjects[static_cast<std::size_t>(index)] = object;
}

void TFileDescriptorToFilenameStrings::Assign(const QStringList& source)
{
    Assign(source, {});
}

void TFileDescriptorToFilenameStrings::Assign(const QStringList& source, const std::vector<void*>& objects)
{
    BeginUpdate();
    Clear();
    for (qsizetype i = 0; i < source.size(); ++i) {
        Insert(GetCount(), source[i]);
        if (static_cast<std::size_t>(i) < objects.size())
            SetObjects(GetCount() - 1, objects[static_cast<std::size_t>(i)]);
    }
    EndUpdate();
}

// --- data formats --------------------------------------------------------------------------

namespace {

void registerVirtualFileConversions()
{
    const TClassInfo* cls = &TVirtualFileStreamDataFormat::StaticClass();
    RegisterConversion(cls, &TFileContentsStreamOnDemandClipboardFormat::StaticClass(), 0, kBoth);
    RegisterConversion(cls, &TAnsiFileGroupDescriptorClipboardFormat::StaticClass(), 1, kBoth);
    RegisterConversion(cls, &TUnicodeFileGroupDescriptorClipboardFormat::StaticClass(), 0, kBoth);
}

template <class T>
T* formatOf(TCustomDataFormat& dataFormat, TClipboardFormats* formats)
{
    TClipboardFormats none(&dataFormat);
    return static_cast<T*>((formats ? formats : &none)->GetFormat(&T::StaticClass()));
}

}  // namespace

const TClassInfo& TVirtualFileStreamDataFormat::StaticClass()
{
    static const TClassInfo i{"TVirtualFileStreamDataFormat", &TCustomDataFormat::StaticClass(), nullptr,
                              ReadDirection, registerVirtualFileConversions};
    return i;
}

TVirtualFileStreamDataFormat::TVirtualFileStreamDataFormat(TDataFormatOwner* owner) : TCustomDataFormat(owner)
{
    TClipboardFormats* formats = owner ? &CompatibleFormats() : nullptr;
    FFileContentsClipboardFormat = formatOf<TFileContentsStreamOnDemandClipboardFormat>(*this, formats);
    FAnsiFileGroupDescriptorClipboardFormat = formatOf<TAnsiFileGroupDescriptorClipboardFormat>(*this, formats);
    FUnicodeFileGroupDescriptorClipboardFormat = formatOf<TUnicodeFileGroupDescriptorClipboardFormat>(*this, formats);
    FFileNames.OnChanging = [this](TUnicodeStrings*) { Changing(); };
}

bool TVirtualFileStreamDataFormat::LoadFromClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TFileContentsStreamOnDemandClipboardFormat*>(&format)) {
        FHasContents = f->HasData();
        return true;
    }
    if (auto* f = dynamic_cast<TAnsiFileGroupDescriptorClipboardFormat*>(&format)) {
        FFileNames.Clear();
        for (int i = 0; i < f->Count(); ++i) {
            const char* ansi = f->Block().constData() + 4 + i * kAnsiFileDescriptorSize;
            QByteArray record(kWideFileDescriptorSize, '\0');
            std::memcpy(record.data(), ansi, kFileDescriptorFixedSize);
            const QString name = f->GetFilename(i);
            std::memcpy(record.data() + kFileDescriptorFixedSize, name.utf16(),
                        static_cast<std::size_t>(std::min<qsizetype>(name.size(), kMaxPath)) * 2);
            FFileDescriptors.Add(record);
        }
        return true;
    }
    if (auto* f = dynamic_cast<TUnicodeFileGroupDescriptorClipboardFormat*>(&format)) {
        FFileNames.Clear();
        for (int i = 0; i < f->Count(); ++i)
            FFileDescriptors.Add(f->Block().mid(4 + i * kWideFileDescriptorSize, kWideFileDescriptorSize));
        return true;
    }
    return TCustomDataFormat::LoadFromClipboardFormat(format);
}

bool TVirtualFileStreamDataFormat::SaveToClipboardFormat(TClipboardFormat& format)
{
    if (dynamic_cast<TFileContentsStreamOnDemandClipboardFormat*>(&format))
        return format.LoadFromDataFormat(*this);
    const bool ansi = dynamic_cast<TAnsiFileGroupDescriptorClipboardFormat*>(&format) != nullptr;
    auto* descriptor = dynamic_cast<TFileGroupDescriptorCustomClipboardFormat*>(&format);
    if (!descriptor)
        return TCustomDataFormat::SaveToClipboardFormat(format);
    const int count = FFileDescriptors.Count();
    if (count == 0)
        return false;
    QByteArray block(static_cast<qsizetype>(descriptor->DescriptorSize(count)), '\0');
    put32(block.data(), static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        const QByteArray& record = FFileDescriptors.Items(i);
        if (ansi) {
            char* to = block.data() + 4 + i * kAnsiFileDescriptorSize;
            std::memcpy(to, record.constData(), kFileDescriptorFixedSize);
            setAnsiName(to + kFileDescriptorFixedSize, wideName(record.constData() + kFileDescriptorFixedSize, kMaxPath));
        } else {
            std::memcpy(block.data() + 4 + i * kWideFileDescriptorSize, record.constData(), kWideFileDescriptorSize);
        }
    }
    descriptor->SetBlock(block);
    return true;
}

void TVirtualFileStreamDataFormat::Clear()
{
    FFileNames.Clear();
    FHasContents = false;
}

bool TVirtualFileStreamDataFormat::HasData()
{
    return FFileDescriptors.Count() > 0 && (FHasContents || FFileContentsClipboardFormat->OnGetStream.Assigned());
}

bool TVirtualFileStreamDataFormat::NeedsData()
{
    return FFileDescriptors.Count() == 0 || !FHasContents;
}

const TClassInfo& TDataStreamDataFormat::StaticClass()
{
    static const TClassInfo i{"TDataStreamDataFormat", &TCustomDataFormat::StaticClass(), nullptr, ReadDirection,
                              nullptr};
    return i;
}

TDataStreamDataFormat::TDataStreamDataFormat(TDataFormatOwner* owner) : TCustomDataFormat(owner)
{
    FStreams.OnChanging = [this](TStreamList*) { Changing(); };
}

TDataStreamDataFormat::~TDataStreamDataFormat()
{
    FStreams.OnChanging = nullptr;
    FStreams.Clear();
}

void TDataStreamDataFormat::Clear()
{
    FStreams.Clear();  // fires Changing through the list
}

}  // namespace dragdrop
