#include "dragdrop/core/PIDLFormats.h"

#include "platform/gui/core/Result.h"
#include "platform/ole/core/Shell.h"

#include <QCoreApplication>

#include <cstring>

namespace dragdrop {

namespace {

constexpr TConversionScopes kBoth = TargetScope | SourceScope;

QString tr(const char* text)
{
    return QCoreApplication::translate("DragDropPIDL", text);
}

}  // namespace

// --- TPIDLList -----------------------------------------------------------------------------

bool TPIDLList::AddBytes(gui::ByteView list)
{
    const auto copy = ole::shell::ILClone(list);
    if (!copy)
        return false;
    FItems.push_back(*copy);
    OnChange(this);
    return true;
}

bool TPIDLList::Assign(std::vector<QByteArray> lists)
{
    for (const QByteArray& list : lists)
        if (ole::shell::ILGetSize(gui::ByteView(list)) != list.size())
            return false;
    FItems = std::move(lists);
    OnChange(this);
    return true;
}

void TPIDLList::CopyFrom(const TPIDLList& other)
{
    if (&other == this)
        return;
    FItems = other.FItems;
    OnChange(this);
}

void TPIDLList::Clear()
{
    FItems.clear();
    OnChange(this);
}

// --- path view -----------------------------------------------------------------------------

QString TPIDLsToFilenamesStrings::Get(int index) const
{
    if (index < 0 || index >= GetCount())
        throw gui::Exception(tr("Filename index out of range"));
    const QByteArray& parent = FList.GetBytes(0);
    const QByteArray absolute = parent.left(parent.size() - 2) + FList.GetBytes(index + 1);
    return ole::shell::SHGetPathFromIDList(gui::ByteView(absolute));
}

void TPIDLsToFilenamesStrings::Assign(const TUnicodeStrings& source)
{
    QStringList names;
    source.AssignTo(names);
    Assign(names);
}

void TPIDLsToFilenamesStrings::Assign(const QStringList& names)
{
    BeginUpdate();
    QString failed;
    const bool bad = !names.isEmpty() && !ole::shell::GetCommonParent(names, &failed);
    if (!bad)
        FilenamesToPIDLs(names, FList);
    EndUpdate();
    if (bad)
        throw gui::Exception(tr("Invalid filename: %1").arg(failed));
}

QByteArray GetCommonParent(const QStringList& names)
{
    QString failed;
    const auto parent = ole::shell::GetCommonParent(names, &failed);
    if (!parent)
        throw gui::Exception(tr("Invalid filename: %1").arg(failed));
    return *parent;
}

bool FilenamesToPIDLs(const QStringList& names, TPIDLList& list)
{
    auto lists = ole::shell::NamesToIDLists(names);
    if (!lists || !list.Assign(std::move(*lists))) {
        list.Clear();
        return false;
    }
    return true;
}

// --- "Shell IDList Array" ------------------------------------------------------------------

const TClassInfo& TPIDLClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TPIDLClipboardFormat", &TCustomSimpleClipboardFormat::StaticClass(),
                              CreateFormat<TPIDLClipboardFormat>, ReadDirection, nullptr};
    return i;
}

ole::ClipFormat TPIDLClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("Shell IDList Array"));
    return format;
}

bool TPIDLClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    FPIDLs.Clear();
    const gui::ByteView block(buffer, size);
    const auto count = block.u32le(0);
    if (!buffer || !count)
        return false;
    const std::int64_t n = *count;
    if (size < 8 * n + 4 || size < 4 * (n + 2))
        return false;
    for (std::int64_t i = 0; i <= n; ++i) {
        const std::int64_t offset = *block.u32le(4 + 4 * i);
        if (offset >= size || !FPIDLs.AddBytes(block.from(offset))) {
            FPIDLs.Clear();
            return false;
        }
    }
    return FPIDLs.Count() >= 2;
}

std::int64_t TPIDLClipboardFormat::GetSize()
{
    std::int64_t size = 4 + 4 * std::int64_t{FPIDLs.Count()};
    for (int i = 0; i < FPIDLs.Count(); ++i)
        size += FPIDLs.GetBytes(i).size();
    return size;
}

bool TPIDLClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    if (FPIDLs.Count() == 0 || size != GetSize())
        return false;
    std::vector<QByteArray> lists;
    lists.reserve(static_cast<std::size_t>(FPIDLs.Count()));
    for (int i = 0; i < FPIDLs.Count(); ++i)
        lists.push_back(FPIDLs.GetBytes(i));
    const QByteArray block = ole::shell::WriteIDListArray(lists);
    std::memcpy(buffer, block.constData(), static_cast<std::size_t>(block.size()));
    return true;
}

// --- TPIDLDataFormat -----------------------------------------------------------------------

namespace {

void registerPIDLConversions()
{
    RegisterConversion(&TPIDLDataFormat::StaticClass(), &TPIDLClipboardFormat::StaticClass(), 0, kBoth);
    RegisterConversion(&TPIDLDataFormat::StaticClass(), &TFileClipboardFormat::StaticClass(), 1, kBoth);
}

}  // namespace

const TClassInfo& TPIDLDataFormat::StaticClass()
{
    static const TClassInfo i{"TPIDLDataFormat", &TCustomDataFormat::StaticClass(), nullptr, ReadDirection,
                              registerPIDLConversions};
    return i;
}

TPIDLDataFormat::TPIDLDataFormat(TDataFormatOwner* owner) : TCustomDataFormat(owner)
{
    FPIDLs.OnChange = [this](TPIDLList*) { Changing(); };
}

bool TPIDLDataFormat::LoadFromClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TPIDLClipboardFormat*>(&format)) {
        FPIDLs.CopyFrom(f->PIDLs());
        return true;
    }
    if (auto* f = dynamic_cast<TFileClipboardFormat*>(&format)) {
        QStringList names;
        f->Files().AssignTo(names);
        return FilenamesToPIDLs(names, FPIDLs);
    }
    return TCustomDataFormat::LoadFromClipboardFormat(format);
}

bool TPIDLDataFormat::SaveToClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TPIDLClipboardFormat*>(&format)) {
        f->PIDLs().CopyFrom(FPIDLs);
        return true;
    }
    if (auto* f = dynamic_cast<TFileClipboardFormat*>(&format)) {
        f->Files().Assign(FFilenames);
        return true;
    }
    return TCustomDataFormat::SaveToClipboardFormat(format);
}

void RegisterPIDLUnit()
{
    RegisterDataFormatClass(&TPIDLDataFormat::StaticClass());
    TClipboardFormat::RegisterFormatClass(&TPIDLClipboardFormat::StaticClass());
}

}  // namespace dragdrop
