#pragma once
// Item identifier lists as the file manager drags them: a parent folder's absolute list and the
// items' lists relative to it.
#include "dragdrop/core/FileFormats.h"

namespace dragdrop {

class TPIDLList {
public:
    // Each added list is a private copy; a list that does not end inside its bytes is refused.
    bool AddBytes(gui::ByteView list);
    // Takes lists that are each exactly one terminated list; otherwise changes nothing.
    bool Assign(std::vector<QByteArray> lists);
    void CopyFrom(const TPIDLList& other);
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    const QByteArray& GetBytes(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
    gui::Event<TPIDLList*> OnChange;

private:
    std::vector<QByteArray> FItems;
};

// The items of a list laid out as in the block (parent first) shown as paths; read-only.
class TPIDLsToFilenamesStrings : public TUnicodeStrings {
public:
    explicit TPIDLsToFilenamesStrings(TPIDLList& list) : FList(list) {}
    // Builds the lists from names; raises "Invalid filename: %s" for a relative name.
    void Assign(const TUnicodeStrings& source) override;
    void Assign(const QStringList& source) override;
    int GetCount() const override { return FList.Count() < 2 ? 0 : FList.Count() - 1; }
    QString Get(int index) const override;
    void Put(int, const QString&) override {}
    void Insert(int, const QString&) override {}
    void Clear() override {}
    void Delete(int) override {}

private:
    TPIDLList& FList;
};

// Builds parent and relative lists from absolute names; false when a name has no list.
bool FilenamesToPIDLs(const QStringList& names, TPIDLList& list);
// The list of the folder all names share ("/" is the empty list).
QByteArray GetCommonParent(const QStringList& names);

class TPIDLClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    TPIDLClipboardFormat() : FFilenames(FPIDLs) {}
    ole::ClipFormat GetClipboardFormat() override;
    // The offset table must fit, every offset lie inside the block and every list end in it.
    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override;
    void Clear() override { FPIDLs.Clear(); }
    bool HasData() override { return FPIDLs.Count() > 0; }
    TPIDLList& PIDLs() { return FPIDLs; }
    TPIDLsToFilenamesStrings& Filenames() { return FFilenames; }

private:
    TPIDLList FPIDLs;
    TPIDLsToFilenamesStrings FFilenames;
};

class TPIDLDataFormat : public TCustomDataFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    explicit TPIDLDataFormat(TDataFormatOwner* owner);
    bool LoadFromClipboardFormat(TClipboardFormat& format) override;
    bool SaveToClipboardFormat(TClipboardFormat& format) override;
    void Clear() override { FPIDLs.Clear(); }
    bool HasData() override { return FPIDLs.Count() > 0; }
    bool NeedsData() override { return FPIDLs.Count() == 0; }
    TPIDLList& PIDLs() { return FPIDLs; }
    TPIDLsToFilenamesStrings& Filenames() { return FFilenames; }

private:
    TPIDLList FPIDLs;
    TPIDLsToFilenamesStrings FFilenames{FPIDLs};
};

void RegisterPIDLUnit();

}  // namespace dragdrop
