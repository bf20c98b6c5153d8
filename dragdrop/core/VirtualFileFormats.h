#pragma once
// Virtual files: files that exist only in the source, described by a group descriptor and fetched
// item by item as "FileContents".
#include "dragdrop/core/Formats.h"
#include "dragdrop/core/UnicodeStrings.h"

#include <vector>

namespace dragdrop {

// Named streams, owned.
class TStreamList {
public:
    int Add(std::shared_ptr<ole::Stream> stream, const QString& name);
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::shared_ptr<ole::Stream>& Streams(int index) const { return FItems.at(static_cast<std::size_t>(index)).stream; }
    const QString& Names(int index) const { return FItems.at(static_cast<std::size_t>(index)).name; }
    void Clear();
    // Takes over the other list's items; the other list is left empty.
    void TakeFrom(TStreamList& other);
    gui::Event<TStreamList*> OnChanging;

private:
    struct Item {
        std::shared_ptr<ole::Stream> stream;
        QString name;
    };
    std::vector<Item> FItems;
};

// Named references; each item keeps its object alive.
template <class T>
class TNamedInterfaceList {
public:
    int Add(std::shared_ptr<T> item, const QString& name)
    {
        OnChanging(this);
        FItems.push_back({std::move(item), name});
        return Count() - 1;
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    std::shared_ptr<T> Items(int index) const { return FItems.at(static_cast<std::size_t>(index)).first; }
    const QString& Names(int index) const { return FItems.at(static_cast<std::size_t>(index)).second; }
    void Clear()
    {
        OnChanging(this);
        FItems.clear();
    }
    gui::Event<TNamedInterfaceList*> OnChanging;

private:
    std::vector<std::pair<std::shared_ptr<T>, QString>> FItems;
};

class TStorageInterfaceList : public TNamedInterfaceList<ole::Storage> {};

// Memory blocks, owned.
class TMemoryList {
public:
    int Add(QByteArray block);
    int Count() const { return static_cast<int>(FItems.size()); }
    QByteArray& Items(int index) { return FItems.at(static_cast<std::size_t>(index)); }
    const QByteArray& Items(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
    void Delete(int index);
    void Clear();

private:
    std::vector<QByteArray> FItems;
};

constexpr std::int64_t kFileDescriptorFixedSize = 72;
constexpr std::int64_t kAnsiFileDescriptorSize = 332;
constexpr std::int64_t kWideFileDescriptorSize = 592;
constexpr int kMaxPath = 260;

// A private copy of one group descriptor block.
class TFileGroupDescriptorCustomClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    // Refused unless the count fits and the block holds every record it announces.
    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override { return FBlock.size(); }
    void Clear() override { FBlock.clear(); }
    bool HasData() override { return Count() > 0; }

    // The record's name up to its zero, at most 260 characters.
    virtual QString GetFilename(int index) const = 0;
    // Cut to 259 characters, then its zero.
    virtual void SetFilename(int index, const QString& name) = 0;
    virtual std::int64_t DescriptorSize(std::int64_t count) const = 0;

    int Count() const;
    const QByteArray& Block() const { return FBlock; }
    void SetBlock(const QByteArray& block) { FBlock = block; }

protected:
    // The record's bytes; raises "Filename index out of bounds (%d)" for a missing one.
    std::int64_t recordOffset(int index, std::int64_t recordSize) const;
    QByteArray FBlock;
};

class TAnsiFileGroupDescriptorClipboardFormat : public TFileGroupDescriptorCustomClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
    QString GetFilename(int index) const override;
    void SetFilename(int index, const QString& name) override;
    std::int64_t DescriptorSize(std::int64_t count) const override { return count * kAnsiFileDescriptorSize + 4; }
};

class TUnicodeFileGroupDescriptorClipboardFormat : public TFileGroupDescriptorCustomClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
    QString GetFilename(int index) const override;
    void SetFilename(int index, const QString& name) override;
    std::int64_t DescriptorSize(std::int64_t count) const override { return count * kWideFileDescriptorSize + 4; }
};

// One file's bytes, item 0.
class TFileContentsClipboardFormat : public TCustomAnsiStringClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    TFileContentsClipboardFormat();
    ole::ClipFormat GetClipboardFormat() override;
};

// Every item's contents, copied into memory streams named after the descriptor's records.
class TFileContentsStreamClipboardFormat : public TClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    TFileContentsStreamClipboardFormat() : TClipboardFormat(ole::TYMED_ISTREAM | ole::TYMED_ISTORAGE) {}
    ole::ClipFormat GetClipboardFormat() override;
    bool ReadFromDataObject(ole::DataObject& dataObject) override;
    bool SaveToDataFormat(TCustomDataFormat& dataFormat) override;
    void Clear() override { FStreams.Clear(); }
    bool HasData() override { return FStreams.Count() > 0; }
    TStreamList& Streams() { return FStreams; }

private:
    TStreamList FStreams;
};

// Contents handed out when a target asks for an item.
class TFileContentsStreamOnDemandClipboardFormat : public TClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    TFileContentsStreamOnDemandClipboardFormat() : TClipboardFormat(ole::TYMED_HGLOBAL | ole::TYMED_ISTREAM) {}
    ole::ClipFormat GetClipboardFormat() override;
    // Reads nothing: the contents are fetched item by item later.
    bool ReadFromDataObject(ole::DataObject& dataObject) override;
    bool WriteToMedium(const ole::FormatEtc& formatEtc, ole::StgMedium& medium) override;
    bool LoadFromDataFormat(TCustomDataFormat& dataFormat) override;
    bool SaveToDataFormat(TCustomDataFormat& dataFormat) override;
    void Clear() override { FGotData = FDataRequested = false; }
    bool HasData() override { return FGotData || FDataRequested; }

    gui::Event<TFileContentsStreamOnDemandClipboardFormat*, int, std::shared_ptr<ole::Stream>&> OnGetStream;

private:
    bool FGotData = false;
    bool FDataRequested = false;
};

class TFileContentsStorageClipboardFormat : public TClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    TFileContentsStorageClipboardFormat() : TClipboardFormat(ole::TYMED_ISTORAGE) {}
    ole::ClipFormat GetClipboardFormat() override;
    bool ReadFromDataObject(ole::DataObject& dataObject) override;
    bool WriteToMedium(const ole::FormatEtc& formatEtc, ole::StgMedium& medium) override;
    void Clear() override { FStorages.Clear(); }
    bool HasData() override { return FStorages.Count() > 0; }
    TStorageInterfaceList& Storages() { return FStorages; }

private:
    TStorageInterfaceList FStorages;
};

// The names of wide records in a memory list, with an object attached to each.
class TFileDescriptorToFilenameStrings : public TUnicodeStrings {
public:
    explicit TFileDescriptorToFilenameStrings(TMemoryList& list) : FFileDescriptors(list) {}
    void Assign(const TUnicodeStrings& source) override { TUnicodeStrings::Assign(source); }
    // Replaces every record, keeping each name's object.
    void Assign(const QStringList& source) override;
    void Assign(const QStringList& source, const std::vector<void*>& objects);
    int GetCount() const override { return FFileDescriptors.Count(); }
    QString Get(int index) const override;
    void Put(int, const QString&) override {}
    // Appends only: an index other than the count changes nothing.
    void Insert(int index, const QString& text) override;
    void Clear() override;
    void Delete(int index) override;
    void* Objects(int index) const;
    void SetObjects(int index, void* object);

private:
    TMemoryList& FFileDescriptors;
    std::vector<void*> FObjects;
};

class TVirtualFileStreamDataFormat : public TCustomDataFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    // Needs an owner whose registry lists the three formats it uses; raises otherwise.
    explicit TVirtualFileStreamDataFormat(TDataFormatOwner* owner);
    bool LoadFromClipboardFormat(TClipboardFormat& format) override;
    bool SaveToClipboardFormat(TClipboardFormat& format) override;
    void Clear() override;
    bool HasData() override;
    bool NeedsData() override;

    TMemoryList& FileDescriptors() { return FFileDescriptors; }
    TFileDescriptorToFilenameStrings& FileNames() { return FFileNames; }
    TFileContentsStreamOnDemandClipboardFormat& FileContentsClipboardFormat() { return *FFileContentsClipboardFormat; }
    TAnsiFileGroupDescriptorClipboardFormat& AnsiFileGroupDescriptorClipboardFormat() { return *FAnsiFileGroupDescriptorClipboardFormat; }
    TUnicodeFileGroupDescriptorClipboardFormat& UnicodeFileGroupDescriptorClipboardFormat() { return *FUnicodeFileGroupDescriptorClipboardFormat; }

private:
    TMemoryList FFileDescriptors;
    TFileDescriptorToFilenameStrings FFileNames{FFileDescriptors};
    bool FHasContents = false;
    TFileContentsStreamOnDemandClipboardFormat* FFileContentsClipboardFormat = nullptr;
    TAnsiFileGroupDescriptorClipboardFormat* FAnsiFileGroupDescriptorClipboardFormat = nullptr;
    TUnicodeFileGroupDescriptorClipboardFormat* FUnicodeFileGroupDescriptorClipboardFormat = nullptr;
};

class TDataStreamDataFormat : public TCustomDataFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    explicit TDataStreamDataFormat(TDataFormatOwner* owner);
    ~TDataStreamDataFormat() override;
    void Clear() override;
    bool HasData() override { return FStreams.Count() > 0; }
    bool NeedsData() override { return FStreams.Count() == 0; }
    TStreamList& Streams() { return FStreams; }

private:
    TStreamList FStreams;
};

}  // namespace dragdrop
