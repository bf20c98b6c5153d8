#include "dragdrop/core/FileFormats.h"

#include "dragdrop/core/PIDLFormats.h"
#include "dragdrop/core/VirtualFileFormats.h"

#include <cstring>

namespace dragdrop {

namespace {

constexpr TConversionScopes kBoth = TargetScope | SourceScope;
constexpr std::int64_t kHeaderSize = 20;

}  // namespace

QStringList ReadNameList(gui::ByteView block, bool wide)
{
    QStringList names;
    const std::int64_t unit = wide ? 2 : 1;
    std::int64_t pos = 0;
    while (block.has(pos, unit)) {
        std::int64_t end = pos;
        if (wide) {
            while (block.has(end, 2) && *block.u16le(end) != 0)
                end += 2;
            if (!block.has(end, 2))
                break;  // no terminator inside the block
        } else {
            while (block.has(end, 1) && block.data()[end] != '\0')
                ++end;
            if (!block.has(end, 1))
                break;
        }
        if (end == pos)
            break;  // the empty name ends the list
        const char* start = block.data() + pos;
        if (wide)
            names << QString(reinterpret_cast<const QChar*>(start), static_cast<qsizetype>((end - pos) / 2));
        else
            names << QString::fromUtf8(start, static_cast<qsizetype>(end - pos));
        pos = end + unit;
    }
    return names;
}

QByteArray WriteNameList(const QStringList& names, bool wide)
{
    QByteArray out;
    for (const QString& name : names) {
        if (wide) {
            out.append(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
            out.append(2, '\0');
        } else {
            out.append(name.toUtf8());
            out.append('\0');
        }
    }
    out.append(wide ? 2 : 1, '\0');
    return out;
}

// --- CF_HDROP ------------------------------------------------------------------------------

const TClassInfo& TFileClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TFileClipboardFormat", &TCustomSimpleClipboardFormat::StaticClass(),
                              CreateFormat<TFileClipboardFormat>, ReadDirection, nullptr};
    return i;
}

std::int64_t TFileClipboardFormat::GetSize()
{
    QStringList names;
    FFiles.AssignTo(names);
    return kHeaderSize + WriteNameList(names, FWide).size();
}

bool TFileClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    const gui::ByteView block(buffer, size);
    if (size <= kHeaderSize)
        return false;
    const std::int64_t offset = *block.u32le(0);
    if (offset > size)
        return false;
    const bool wide = *block.u32le(16) != 0;
    FFiles.Assign(ReadNameList(block.from(offset), wide));
    return FFiles.Count() > 0;
}

bool TFileClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    if (size <= kHeaderSize)
        return false;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    buffer[0] = static_cast<char>(kHeaderSize);
    buffer[16] = FWide ? 1 : 0;
    QStringList names;
    FFiles.AssignTo(names);
    const QByteArray list = WriteNameList(names, FWide);
    std::memcpy(buffer + kHeaderSize, list.constData(),
                static_cast<std::size_t>(std::min<std::int64_t>(list.size(), size - kHeaderSize)));
    return true;
}

bool TFileClipboardFormat::LoadFromDataFormat(TCustomDataFormat& dataFormat)
{
    if (auto* d = dynamic_cast<TFileDataFormat*>(&dataFormat)) {
        FFiles.Assign(d->Files());
        return true;
    }
    return TCustomSimpleClipboardFormat::LoadFromDataFormat(dataFormat);
}

bool TFileClipboardFormat::SaveToDataFormat(TCustomDataFormat& dataFormat)
{
    if (auto* d = dynamic_cast<TFileDataFormat*>(&dataFormat)) {
        d->Files().Assign(FFiles);
        return true;
    }
    return TCustomSimpleClipboardFormat::SaveToDataFormat(dataFormat);
}

// --- single names --------------------------------------------------------------------------

namespace {

void registerAnsiFilename()
{
    RegisterConversion(&TFileDataFormat::StaticClass(), &TAnsiFilenameClipboardFormat::StaticClass(), 2, kBoth);
}

void registerUnicodeFilename()
{
    RegisterConversion(&TFileDataFormat::StaticClass(), &TUnicodeFilenameClipboardFormat::StaticClass(), 3, kBoth);
}

}  // namespace

const TClassInfo& TAnsiFilenameClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TAnsiFilenameClipboardFormat", &TCustomAnsiTextClipboardFormat::StaticClass(),
                              CreateFormat<TAnsiFilenameClipboardFormat>, ReadDirection, registerAnsiFilename};
    return i;
}

ole::ClipFormat TAnsiFilenameClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("FileName"));
    return format;
}

bool TAnsiFilenameClipboardFormat::LoadFromDataFormat(TCustomDataFormat& dataFormat)
{
    if (auto* d = dynamic_cast<TFileDataFormat*>(&dataFormat)) {
        if (d->Files().Count() == 0)
            return false;
        SetData(d->Files()[0].toUtf8());
        return true;
    }
    return TCustomAnsiTextClipboardFormat::LoadFromDataFormat(dataFormat);
}

bool TAnsiFilenameClipboardFormat::SaveToDataFormat(TCustomDataFormat& dataFormat)
{
    if (auto* d = dynamic_cast<TFileDataFormat*>(&dataFormat)) {
        d->Files().Assign(QStringList{QString::fromUtf8(Data())});
        return true;
    }
    return TCustomAnsiTextClipboardFormat::SaveToDataFormat(dataFormat);
}

const TClassInfo& TUnicodeFilenameClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TUnicodeFilenameClipboardFormat", &TCustomUnicodeTextClipboardFormat::StaticClass(),
                              CreateFormat<TUnicodeFilenameClipboardFormat>, ReadDirection, registerUnicodeFilename};
    return i;
}

ole::ClipFormat TUnicodeFilenameClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("FileNameW"));
    return format;
}

bool TUnicodeFilenameClipboardFormat::LoadFromDataFormat(TCustomDataFormat& dataFormat)
{
    if (auto* d = dynamic_cast<TFileDataFormat*>(&dataFormat)) {
        if (d->Files().Count() == 0)
            return false;
        SetText(d->Files()[0]);
        return true;
    }
    return TCustomUnicodeTextClipboardFormat::LoadFromDataFormat(dataFormat);
}

bool TUnicodeFilenameClipboardFormat::SaveToDataFormat(TCustomDataFormat& dataFormat)
{
    if (auto* d = dynamic_cast<TFileDataFormat*>(&dataFormat)) {
        d->Files().Assign(QStringList{Text()});
        return true;
    }
    return TCustomUnicodeTextClipboardFormat::SaveToDataFormat(dataFormat);
}

// --- name maps -----------------------------------------------------------------------------

const TClassInfo& TAnsiFilenameMapClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TAnsiFilenameMapClipboardFormat", &TCustomSimpleClipboardFormat::StaticClass(),
                              CreateFormat<TAnsiFilenameMapClipboardFormat>, ReadDirection, nullptr};
    return i;
}

ole::ClipFormat TAnsiFilenameMapClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("FileNameMap"));
    return format;
}

bool TAnsiFilenameMapClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    FFileMaps = ReadNameList(gui::ByteView(buffer, size), false);
    return true;
}

bool TAnsiFilenameMapClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    const QByteArray list = WriteNameList(FFileMaps, false);
    if (size != list.size())
        return false;
    std::memcpy(buffer, list.constData(), static_cast<std::size_t>(size));
    return true;
}

const TClassInfo& TUnicodeFilenameMapClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TUnicodeFilenameMapClipboardFormat", &TCustomSimpleClipboardFormat::StaticClass(),
                              CreateFormat<TUnicodeFilenameMapClipboardFormat>, ReadDirection, nullptr};
    return i;
}

ole::ClipFormat TUnicodeFilenameMapClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("FileNameMapW"));
    return format;
}

std::int64_t TUnicodeFilenameMapClipboardFormat::GetSize()
{
    QStringList names;
    FFileMaps.AssignTo(names);
    return WriteNameList(names, true).size();
}

bool TUnicodeFilenameMapClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    FFileMaps.Assign(ReadNameList(gui::ByteView(buffer, size), true));
    return true;
}

bool TUnicodeFilenameMapClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    QStringList names;
    FFileMaps.AssignTo(names);
    const QByteArray list = WriteNameList(names, true);
    if (size != list.size())
        return false;
    std::memcpy(buffer, list.constData(), static_cast<std::size_t>(size));
    return true;
}

// --- data formats --------------------------------------------------------------------------

namespace {

void registerFileConversions()
{
    RegisterConversion(&TFileDataFormat::StaticClass(), &TFileClipboardFormat::StaticClass(), 0, kBoth);
    RegisterConversion(&TFileDataFormat::StaticClass(), &TPIDLClipboardFormat::StaticClass(), 1, kBoth);
}

void registerFileMapConversions()
{
    RegisterConversion(&TFileMapDataFormat::StaticClass(), &TAnsiFilenameMapClipboardFormat::StaticClass(), -1, kBoth);
    RegisterConversion(&TFileMapDataFormat::StaticClass(), &TUnicodeFilenameMapClipboardFormat::StaticClass(), 0,
                       kBoth);
}

}  // namespace

const TClassInfo& TFileDataFormat::StaticClass()
{
    static const TClassInfo i{"TFileDataFormat", &TCustomDataFormat::StaticClass(), nullptr, ReadDirection,
                              registerFileConversions};
    return i;
}

TFileDataFormat::TFileDataFormat(TDataFormatOwner* owner) : TCustomDataFormat(owner)
{
    FFiles.OnChanging = [this](TUnicodeStrings*) { Changing(); };
}

bool TFileDataFormat::LoadFromClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TPIDLClipboardFormat*>(&format)) {
        FFiles.Assign(f->Filenames());
        return true;
    }
    return TCustomDataFormat::LoadFromClipboardFormat(format);
}

bool TFileDataFormat::SaveToClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TPIDLClipboardFormat*>(&format)) {
        f->Filenames().Assign(FFiles);
        return true;
    }
    return TCustomDataFormat::SaveToClipboardFormat(format);
}

const TClassInfo& TFileMapDataFormat::StaticClass()
{
    static const TClassInfo i{"TFileMapDataFormat", &TCustomDataFormat::StaticClass(), nullptr, ReadDirection,
                              registerFileMapConversions};
    return i;
}

TFileMapDataFormat::TFileMapDataFormat(TDataFormatOwner* owner) : TCustomDataFormat(owner)
{
    FFileMaps.OnChanging = [this](TUnicodeStrings*) { Changing(); };
}

bool TFileMapDataFormat::LoadFromClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TAnsiFilenameMapClipboardFormat*>(&format)) {
        FFileMaps.Assign(f->FileMaps());
        return true;
    }
    if (auto* f = dynamic_cast<TUnicodeFilenameMapClipboardFormat*>(&format)) {
        FFileMaps.Assign(f->FileMaps());
        return true;
    }
    return TCustomDataFormat::LoadFromClipboardFormat(format);
}

bool TFileMapDataFormat::SaveToClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TAnsiFilenameMapClipboardFormat*>(&format)) {
        FFileMaps.AssignTo(f->FileMaps());
        return true;
    }
    if (auto* f = dynamic_cast<TUnicodeFilenameMapClipboardFormat*>(&format)) {
        f->FileMaps().Assign(FFileMaps);
        return true;
    }
    return TCustomDataFormat::SaveToClipboardFormat(format);
}

void RegisterFileUnit()
{
    RegisterDataFormatClass(&TFileDataFormat::StaticClass());
    RegisterDataFormatClass(&TFileMapDataFormat::StaticClass());
    RegisterDataFormatClass(&TVirtualFileStreamDataFormat::StaticClass());
    for (const TClassInfo* c :
         {&TAnsiFilenameClipboardFormat::StaticClass(), &TFileClipboardFormat::StaticClass(),
          &TPIDLClipboardFormat::StaticClass(), &TAnsiFilenameClipboardFormat::StaticClass(),
          &TUnicodeFilenameClipboardFormat::StaticClass(), &TAnsiFilenameMapClipboardFormat::StaticClass(),
          &TUnicodeFilenameMapClipboardFormat::StaticClass(), &TAnsiFileGroupDescriptorClipboardFormat::StaticClass(),
          &TUnicodeFileGroupDescriptorClipboardFormat::StaticClass(), &TFileContentsClipboardFormat::StaticClass(),
          &TFileContentsStreamClipboardFormat::StaticClass(), &TFileContentsStorageClipboardFormat::StaticClass()})
        TClipboardFormat::RegisterFormatClass(c);
}

}  // namespace dragdrop
