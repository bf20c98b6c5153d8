#include "dragdrop/core/Initialize.h"
#include "dragdrop/core/VirtualFileFormats.h"
#include "platform/gui/core/Result.h"
#include "platform/ole/core/MemoryDataObject.h"
#include "platform/ole/core/StructuredStorage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dragdrop;

namespace {

// A group descriptor block; `names` in UTF-8 (ANSI records) or UTF-16 (wide records).
QByteArray descriptor(const QStringList& names, bool wide, std::uint32_t count = 0xFFFFFFFF)
{
    const std::int64_t record = wide ? kWideFileDescriptorSize : kAnsiFileDescriptorSize;
    QByteArray block(static_cast<qsizetype>(4 + record * names.size()), '\0');
    const std::uint32_t n = count == 0xFFFFFFFF ? static_cast<std::uint32_t>(names.size()) : count;
    std::memcpy(block.data(), &n, 4);
    for (qsizetype i = 0; i < names.size(); ++i) {
        char* field = block.data() + 4 + i * record + kFileDescriptorFixedSize;
        block[static_cast<qsizetype>(4 + i * record)] = static_cast<char>(0x40 + i);  // flags, kept as they are
        if (wide)
            std::memcpy(field, names[i].utf16(), static_cast<std::size_t>(std::min<qsizetype>(names[i].size(), 260)) * 2);
        else
            std::memcpy(field, names[i].toUtf8().constData(), static_cast<std::size_t>(std::min<qsizetype>(names[i].toUtf8().size(), 260)));
    }
    return block;
}

ole::ClipFormat cf(const char* name)
{
    return ole::RegisterClipboardFormat(QString::fromLatin1(name));
}

QByteArray streamBytes(ole::Stream& stream)
{
    QByteArray bytes;
    char buffer[4096];
    std::uint32_t got = 0;
    while (ole::SUCCEEDED(stream.Read(buffer, sizeof buffer, &got)) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

class Owner : public TDataFormatOwner {
public:
    TDataFormats* DataFormats() override { return &FFormats; }
    void ListCompatibleFormats(TDataFormatClass cls, TClipboardFormats& list) override
    {
        TDataFormatMap::Instance().ListFormats(cls, list, 1);
    }
    TDataFormats FFormats;
};

class VirtualFiles : public ::testing::Test {
protected:
    void SetUp() override { dragdrop::initialize(); }
    void TearDown() override
    {
        dragdrop::shutdown();
        ResetRegistry();
    }
};

}  // namespace

TEST(GroupDescriptor, ReadsOnlyBlocksThatHoldTheirRecords)
{
    const QString longName = QString(300, 'n');
    struct Case {
        const char* what;
        bool wide;
        QByteArray block;
        bool ok;
        QStringList names;
    };
    const Case cases[] = {
        {"ANSI, two names", false, descriptor({"a.txt", QStringLiteral("\u00E9t\u00E9.txt")}, false), true,
         {"a.txt", QStringLiteral("\u00E9t\u00E9.txt")}},
        {"wide, a CJK name", true, descriptor({QStringLiteral("\u6771\u4EAC.txt")}, true), true,
         {QStringLiteral("\u6771\u4EAC.txt")}},
        {"three bytes", false, QByteArray("\1\0\0", 3), false, {}},
        {"ANSI record one byte short", false, descriptor({"a"}, false).chopped(1), false, {}},
        {"wide record one byte short", true, descriptor({"a"}, true).chopped(1), false, {}},
        {"a count that wraps 32 bits", true, descriptor({"a"}, true, 0x80000000u), false, {}},
        {"the largest count", false, descriptor({"a"}, false, 0xFFFFFFFEu), false, {}},
        {"no items", false, descriptor({}, false), true, {}},
        {"a wide name without its zero stops at 260", true, descriptor({longName}, true), true, {longName.left(260)}},
        {"an ANSI name without its zero stops at 260", false, descriptor({longName}, false), true,
         {longName.left(260)}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TFileGroupDescriptorCustomClipboardFormat> f;
        if (c.wide)
            f = std::make_unique<TUnicodeFileGroupDescriptorClipboardFormat>();
        else
            f = std::make_unique<TAnsiFileGroupDescriptorClipboardFormat>();
        std::vector<char> block(c.block.begin(), c.block.end());  // exactly sized for ASan
        EXPECT_EQ(f->ReadData(block.data(), static_cast<std::int64_t>(block.size())), c.ok) << c.what;
        QStringList names;
        for (int i = 0; i < f->Count(); ++i)
            names << f->GetFilename(i);
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(f->HasData(), !c.names.isEmpty()) << c.what;
    }
}

TEST(GroupDescriptor, SetFilenameCutsAndChecksTheIndex)
{
    const QString longName = QStringLiteral("\u00E9").repeated(200);  // 400 bytes in UTF-8
    TAnsiFileGroupDescriptorClipboardFormat ansi;
    ansi.SetBlock(descriptor({"x"}, false));
    ansi.SetFilename(0, QString(300, 'a'));
    EXPECT_EQ(ansi.GetFilename(0), QString(259, 'a'));
    ansi.SetFilename(0, longName);
    EXPECT_EQ(ansi.GetFilename(0), longName.left(129));  // 258 bytes: no half character
    TUnicodeFileGroupDescriptorClipboardFormat wide;
    wide.SetBlock(descriptor({"x"}, true));
    wide.SetFilename(0, QString(300, 'w'));
    EXPECT_EQ(wide.GetFilename(0), QString(259, 'w'));
    try {
        wide.GetFilename(1);
        ADD_FAILURE() << "no exception";
    } catch (const gui::Exception& e) {
        EXPECT_EQ(e.Message(), "Filename index out of bounds (1)");
    }
    EXPECT_THROW(ansi.SetFilename(-1, "x"), gui::Exception);
}

TEST_F(VirtualFiles, ContentsAreReadItemByItem)
{
    const ole::ClipFormat contents = cf("FileContents");
    struct Case {
        const char* what;
        std::function<void(ole::MemoryDataObject&)> offer;
        QStringList names;
        QList<QByteArray> bytes;
        int requests;
    };
    const Case cases[] = {
        {"no descriptor: one nameless request at -1",
         [&](ole::MemoryDataObject& o) { o.SetBytes(contents, "whole", ole::TYMED_ISTREAM, -1); },
         {""},
         {"whole"},
         1},
        {"a failure at index 1 of three",
         [&](ole::MemoryDataObject& o) {
             o.SetBytes(cf("FileGroupDescriptor"), descriptor({"a", "b", "c"}, false));
             for (int i = 0; i < 3; ++i)
                 o.SetBytes(contents, QByteArray(1, static_cast<char>('A' + i)), ole::TYMED_ISTREAM, i);
             o.FailGetData(contents, 1);
         },
         {"a"},
         {"A"},
         2},
        {"every item named from its record",
         [&](ole::MemoryDataObject& o) {
             o.SetBytes(cf("FileGroupDescriptor"), descriptor({"a", "b"}, false));
             o.SetBytes(contents, "1", ole::TYMED_ISTREAM, 0);
             o.SetBytes(contents, "22", ole::TYMED_ISTREAM, 1);
         },
         {"a", "b"},
         {"1", "22"},
         2},
        {"only a wide descriptor",
         [&](ole::MemoryDataObject& o) {
             o.SetBytes(cf("FileGroupDescriptorW"), descriptor({QStringLiteral("\u6771.txt")}, true));
             o.SetBytes(contents, "w", ole::TYMED_ISTREAM, 0);
         },
         {QStringLiteral("\u6771.txt")},
         {"w"},
         1},
    };
    for (const Case& c : cases) {
        ole::MemoryDataObject source;
        c.offer(source);
        TFileContentsStreamClipboardFormat f;
        EXPECT_EQ(f.ReadFromDataObject(source), !c.names.isEmpty()) << c.what;
        QStringList names;
        QList<QByteArray> bytes;
        for (int i = 0; i < f.Streams().Count(); ++i) {
            names << f.Streams().Names(i);
            bytes << streamBytes(*f.Streams().Streams(i));
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(bytes, c.bytes) << c.what;
        EXPECT_EQ(source.GetDataCalls(contents), c.requests) << c.what;
    }
}

TEST_F(VirtualFiles, StorageMedia)
{
    const ole::ClipFormat contents = cf("FileContents");
    const auto storage = ole::CreateMemoryStorage();
    std::shared_ptr<ole::Stream> s;
    storage->CreateStream("Body", ole::STGM_CREATE | ole::STGM_READWRITE, s);
    s->Write("mail body", 9, nullptr);
    ole::MemoryDataObject source;
    source.SetBytes(cf("FileGroupDescriptorW"), descriptor({"mail.msg"}, true));
    source.SetStorage(contents, storage, 0);

    // As a stream: the storage's compound file.
    TFileContentsStreamClipboardFormat streams;
    ASSERT_TRUE(streams.ReadFromDataObject(source));
    ASSERT_EQ(streams.Streams().Count(), 1);
    EXPECT_EQ(streams.Streams().Names(0), "mail.msg");
    EXPECT_EQ(streamBytes(*streams.Streams().Streams(0)), ole::WriteCompoundFile(*storage));

    TFileContentsStorageClipboardFormat storages;
    ASSERT_TRUE(storages.ReadFromDataObject(source));
    ASSERT_EQ(storages.Storages().Count(), 1);
    EXPECT_EQ(storages.Storages().Items(0), storage);
    EXPECT_EQ(storages.Storages().Names(0), "mail.msg");
    ole::StgMedium medium;
    EXPECT_TRUE(storages.WriteToMedium({contents, nullptr, 1, -1, ole::TYMED_ISTORAGE}, medium));
    EXPECT_EQ(medium.pstg, storage);
    EXPECT_FALSE(storages.WriteToMedium({contents, nullptr, 1, 1, ole::TYMED_ISTORAGE}, medium));

    // A source without storages gives the storage format nothing.
    ole::MemoryDataObject streamOnly;
    streamOnly.SetBytes(contents, "x", ole::TYMED_ISTREAM, -1);
    EXPECT_FALSE(storages.ReadFromDataObject(streamOnly));
}

TEST_F(VirtualFiles, StreamsMoveIntoTheDataFormat)
{
    ole::MemoryDataObject source;
    source.SetBytes(cf("FileContents"), "moved", ole::TYMED_ISTREAM, -1);
    TFileContentsStreamClipboardFormat f;
    ASSERT_TRUE(f.ReadFromDataObject(source));
    const auto stream = f.Streams().Streams(0);
    TDataStreamDataFormat data(nullptr);
    int changes = 0;
    data.OnChanging = [&](TCustomDataFormat*) { ++changes; };
    ASSERT_TRUE(f.SaveToDataFormat(data));
    EXPECT_EQ(f.Streams().Count(), 0);
    ASSERT_EQ(data.Streams().Count(), 1);
    EXPECT_EQ(data.Streams().Streams(0), stream);  // the same stream, not a copy
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(data.HasData());
    data.Clear();
    EXPECT_TRUE(data.NeedsData());
    EXPECT_EQ(changes, 2);
}

TEST_F(VirtualFiles, VirtualFileDataFormat)
{
    EXPECT_THROW(TVirtualFileStreamDataFormat(nullptr), gui::Exception);
    Owner owner;
    TVirtualFileStreamDataFormat data(&owner);
    ole::MemoryDataObject source;
    source.SetBytes(cf("FileGroupDescriptor"), descriptor({"caf\u00E9.txt", "b"}, false));
    source.SetBytes(cf("FileContents"), "x", ole::TYMED_ISTREAM, 0);
    ASSERT_TRUE(data.ReadFromDataObject(source));
    QStringList names;
    data.FileNames().AssignTo(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("caf\u00E9.txt"), "b"}));
    EXPECT_EQ(data.FileDescriptors().Items(1)[0], '\x41');  // fixed fields kept
    EXPECT_TRUE(data.HasData());
    EXPECT_FALSE(data.NeedsData());
    EXPECT_EQ(source.GetDataCalls(cf("FileContents")), 0);  // contents are fetched on demand

    TAnsiFileGroupDescriptorClipboardFormat ansi;
    ASSERT_TRUE(data.SaveToClipboardFormat(ansi));
    EXPECT_EQ(ansi.Block(), descriptor({"caf\u00E9.txt", "b"}, false));
    data.Clear();
    EXPECT_FALSE(data.SaveToClipboardFormat(ansi));

    // The name view appends only.
    data.FileNames().Insert(1, "ignored");
    EXPECT_EQ(data.FileNames().Count(), 0);
    data.FileNames().Insert(0, QString(300, 'z'));
    EXPECT_EQ(data.FileNames()[0], QString(259, 'z'));
}

TEST(VirtualFileContents, OnDemandMedia)
{
    TFileContentsStreamOnDemandClipboardFormat f;
    const ole::ClipFormat contents = f.GetClipboardFormat();
    std::vector<int> asked;
    f.OnGetStream = [&](TFileContentsStreamOnDemandClipboardFormat*, int index, std::shared_ptr<ole::Stream>& s) {
        asked.push_back(index);
        s = ole::CreateStreamOnHGlobal(ole::HGlobal::FromBytes("item " + QByteArray::number(index)));
        s->Seek(0, ole::STREAM_SEEK_END, nullptr);
    };
    ole::StgMedium m;
    ASSERT_TRUE(f.WriteToMedium({contents, nullptr, 1, -1, ole::TYMED_HGLOBAL}, m));
    EXPECT_EQ(m.tymed, ole::TYMED_HGLOBAL);
    EXPECT_EQ(m.hGlobal.Bytes(), "item 0");  // read from the start whatever the position
    ASSERT_TRUE(f.WriteToMedium({contents, nullptr, 1, 2, ole::TYMED_ISTREAM | ole::TYMED_HGLOBAL}, m));
    EXPECT_EQ(m.tymed, ole::TYMED_ISTREAM);
    EXPECT_FALSE(f.WriteToMedium({contents, nullptr, 1, -2, ole::TYMED_HGLOBAL}, m));
    EXPECT_FALSE(f.WriteToMedium({contents, nullptr, 1, 0, ole::TYMED_ISTORAGE}, m));
    EXPECT_EQ(asked, (std::vector<int>{0, 2}));
}
