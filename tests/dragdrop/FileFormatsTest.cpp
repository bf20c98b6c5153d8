#include "dragdrop/core/FileFormats.h"
#include "dragdrop/core/Initialize.h"
#include "dragdrop/core/PIDLFormats.h"
#include "dragdrop/core/VirtualFileFormats.h"
#include "platform/ole/core/MemoryDataObject.h"

#include <gtest/gtest.h>

using namespace dragdrop;

namespace {

QByteArray header(std::uint32_t offset, bool wide)
{
    QByteArray h(20, '\0');
    h[0] = static_cast<char>(offset & 0xFF);
    h[1] = static_cast<char>((offset >> 8) & 0xFF);
    h[2] = static_cast<char>((offset >> 16) & 0xFF);
    h[3] = static_cast<char>((offset >> 24) & 0xFF);
    h[16] = wide ? 1 : 0;
    return h;
}

QByteArray wideNames(const QStringList& names, bool final = true)
{
    const QByteArray list = WriteNameList(names, true);
    return final ? list : list.chopped(2);
}

QStringList files(TUnicodeStrings& list)
{
    QStringList out;
    list.AssignTo(out);
    return out;
}

}  // namespace

TEST(FileClipboardFormat, ReadsDropBlocks)
{
    const QString cjk = QStringLiteral("/tmp/\u4E00.wav");
    const QString first = QStringLiteral("\u4E00/x");  // low byte of the first unit is zero
    struct Case {
        const char* what;
        QByteArray block;
        bool ok;
        QStringList names;
    };
    const Case cases[] = {
        {"wide", header(20, true) + wideNames({"/a b.wav", cjk}), true, {"/a b.wav", cjk}},
        {"wide, first unit U+4E00", header(20, true) + wideNames({first, "/b"}), true, {first, "/b"}},
        {"bytes in UTF-8", header(20, false) + QByteArray("/caf\xc3\xa9\0/x\0\0", 11), true,
         {QStringLiteral("/caf\u00E9"), "/x"}},
        {"list further on", header(24, true) + "pad!" + wideNames({"/p"}), true, {"/p"}},
        {"only the header", header(20, true), false, {}},
        {"20 bytes with a name offset inside", header(8, false), false, {}},
        {"offset past the end", header(4000, true) + wideNames({"/a"}), false, {}},
        {"offset at the end", header(26, true) + wideNames({"/a"}), false, {}},
        {"no final terminator", header(20, true) + wideNames({"/a", "/b"}, false), true, {"/a", "/b"}},
        {"last name unterminated", header(20, true) + wideNames({"/a"}, false).left(6) + QByteArray("/\0b", 3), true,
         {"/a"}},
        {"odd size", header(20, true) + wideNames({"/a"}) + "x", true, {"/a"}},
        {"empty list", header(20, true) + QByteArray(2, '\0'), false, {}},
    };
    for (const Case& c : cases) {
        TFileClipboardFormat f;
        const QByteArray copy = c.block;  // exactly sized, so ASan sees any read past it
        std::vector<char> block(copy.begin(), copy.end());
        EXPECT_EQ(f.ReadData(block.data(), static_cast<std::int64_t>(block.size())), c.ok) << c.what;
        EXPECT_EQ(files(f.Files()), c.names) << c.what;
    }
}

TEST(FileClipboardFormat, WritesWideAndByteBlocksThatReadBack)
{
    for (bool wide : {true, false}) {
        TFileClipboardFormat f;
        f.SetWide(wide);
        f.Files().Assign(QStringList{"/a b.wav", QStringLiteral("/\u00E9/\u4E00.mp3")});
        const std::int64_t size = f.GetSize();
        EXPECT_EQ(size, wide ? 20 + 2 * (9 + 9) + 2 : 20 + 9 + 12 + 1);  // UTF-8 sizes counted after converting
        std::vector<char> block(static_cast<std::size_t>(size), 'x');
        ASSERT_TRUE(f.WriteData(block.data(), size));
        EXPECT_EQ(QByteArray(block.data(), 20), header(20, wide));
        TFileClipboardFormat back;
        ASSERT_TRUE(back.ReadData(block.data(), size));
        EXPECT_EQ(files(back.Files()), files(f.Files()));
        std::vector<char> small(20);
        EXPECT_FALSE(f.WriteData(small.data(), 20));
    }
}

TEST(NameMaps, RoundTripInBothForms)
{
    TAnsiFilenameMapClipboardFormat ansi;
    ansi.FileMaps() = QStringList{"a", QStringLiteral("\u00E9")};
    EXPECT_EQ(ansi.GetSize(), 2 + 3 + 1);
    std::vector<char> block(6);
    ASSERT_TRUE(ansi.WriteData(block.data(), 6));
    EXPECT_EQ(QByteArray(block.data(), 6), QByteArray("a\0\xc3\xa9\0\0", 6));
    TUnicodeFilenameMapClipboardFormat wide;
    wide.FileMaps().Assign(ansi.FileMaps());
    EXPECT_EQ(wide.GetSize(), 2 * (2 + 2 + 1));
    std::vector<char> wblock(10);
    ASSERT_TRUE(wide.WriteData(wblock.data(), 10));
    TUnicodeFilenameMapClipboardFormat back;
    ASSERT_TRUE(back.ReadData(wblock.data(), 10));
    EXPECT_EQ(files(back.FileMaps()), ansi.FileMaps());
    EXPECT_FALSE(wide.WriteData(wblock.data(), 9));
}

namespace {

class FileData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRegistry();
        RegisterFormatsUnit();
        RegisterTextUnit();
        RegisterPIDLUnit();
        RegisterFileUnit();
    }
    void TearDown() override { ResetRegistry(); }
};

QStringList order(TCustomDataFormat& format)
{
    QStringList names;
    for (int i = 0; i < format.CompatibleFormats().Count(); ++i)
        names << format.CompatibleFormats().Formats(i)->ClassName();
    return names;
}

}  // namespace

TEST_F(FileData, ReadsTheFirstFormatThatGivesNames)
{
    TFileDataFormat data(nullptr);
    data.FillForDirection(1);
    EXPECT_EQ(order(data), (QStringList{"TFileClipboardFormat", "TPIDLClipboardFormat", "TAnsiFilenameClipboardFormat",
                                        "TUnicodeFilenameClipboardFormat"}));
    TFileMapDataFormat maps(nullptr);
    maps.FillForDirection(1);
    EXPECT_EQ(order(maps), (QStringList{"TAnsiFilenameMapClipboardFormat", "TUnicodeFilenameMapClipboardFormat"}));

    const ole::ClipFormat fileNameW = ole::RegisterClipboardFormat("FileNameW");
    const ole::ClipFormat fileName = ole::RegisterClipboardFormat("FileName");
    struct Case {
        const char* what;
        std::function<void(ole::MemoryDataObject&)> offer;
        QStringList names;
    };
    const QByteArray wideW = QByteArray(reinterpret_cast<const char*>(u"/w.wav\0\0"), 16);
    const Case cases[] = {
        {"drop block before single names",
         [&](ole::MemoryDataObject& o) {
             o.SetBytes(ole::CF_HDROP, header(20, true) + wideNames({"/1", "/2"}));
             o.SetBytes(fileNameW, wideW);
         },
         {"/1", "/2"}},
        {"a drop block without names lets the next format speak",
         [&](ole::MemoryDataObject& o) {
             o.SetBytes(ole::CF_HDROP, header(20, true) + QByteArray(2, '\0'));
             o.SetBytes(fileName, "/n.wav");
         },
         {"/n.wav"}},
        {"FileNameW alone, ending at its first zero", [&](ole::MemoryDataObject& o) { o.SetBytes(fileNameW, wideW); },
         {"/w.wav"}},
        {"nothing for files", [&](ole::MemoryDataObject& o) { o.SetBytes(ole::CF_TEXT, "x"); }, {}},
    };
    int changing = 0;
    data.OnChanging = [&](TCustomDataFormat*) { ++changing; };
    for (const Case& c : cases) {
        ole::MemoryDataObject source;
        c.offer(source);
        data.Clear();
        changing = 0;
        EXPECT_EQ(data.ReadFromDataObject(source), !c.names.isEmpty()) << c.what;
        EXPECT_EQ(files(data.Files()), c.names) << c.what;
        if (!c.names.isEmpty()) {
            EXPECT_GE(changing, 1) << c.what;
        }
    }
}

TEST_F(FileData, WritesEveryFileFormat)
{
    TFileDataFormat data(nullptr);
    data.FillForDirection(0);
    data.Files().Assign(QStringList{QStringLiteral("/\u00E9.wav"), "/b"});
    ole::MemoryDataObject target;
    for (int i = 0; i < data.CompatibleFormats().Count(); ++i) {
        TClipboardFormat* f = data.CompatibleFormats().Formats(i);
        ASSERT_TRUE(data.SaveToClipboardFormat(*f)) << f->ClassName().toStdString();
        ole::StgMedium m;
        ASSERT_TRUE(f->WriteToDataObject(target, f->FormatEtc(), m)) << f->ClassName().toStdString();
    }
    EXPECT_EQ(target.Bytes(ole::RegisterClipboardFormat("FileName")), "/\xc3\xa9.wav\0"_qba);
    TFileDataFormat back(nullptr);
    back.FillForDirection(1);
    ASSERT_TRUE(back.ReadFromDataObject(target));
    EXPECT_EQ(files(back.Files()), files(data.Files()));
}

TEST(Units, StartUpRegistersInOrderAndShutDownStopsRegistering)
{
    dragdrop::initialize();
    dragdrop::initialize();  // counted: no second registration
    QStringList classes;
    for (int i = 0; i < TDataFormatClasses::Instance().Count(); ++i)
        classes << TDataFormatClasses::Instance().Items(i)->ClassName;
    EXPECT_EQ(classes, (QStringList{"TDataStreamDataFormat", "TFeedbackDataFormat", "TTextDataFormat", "TPIDLDataFormat",
                                    "TFileDataFormat", "TFileMapDataFormat", "TVirtualFileStreamDataFormat"}));
    struct Case {
        const TClassInfo& dataFormat;
        QStringList tried;
    };
    const Case cases[] = {
        {TFeedbackDataFormat::StaticClass(),
         {"TLogicalPerformedDropEffectClipboardFormat", "TTargetCLSIDClipboardFormat", "TInShellDragLoopClipboardFormat",
          "TPasteSucceededClipboardFormat", "TPerformedDropEffectClipboardFormat", "TPreferredDropEffectClipboardFormat"}},
        {TTextDataFormat::StaticClass(),
         {"TOEMTextClipboardFormat", "TLocaleClipboardFormat", "TAnsiTextClipboardFormat", "TRichTextClipboardFormat",
          "TUnicodeTextClipboardFormat"}},
        {TFileDataFormat::StaticClass(),
         {"TFileClipboardFormat", "TPIDLClipboardFormat", "TAnsiFilenameClipboardFormat",
          "TUnicodeFilenameClipboardFormat"}},
        {TPIDLDataFormat::StaticClass(), {"TPIDLClipboardFormat", "TFileClipboardFormat"}},
        {TFileMapDataFormat::StaticClass(), {"TAnsiFilenameMapClipboardFormat", "TUnicodeFilenameMapClipboardFormat"}},
        {TVirtualFileStreamDataFormat::StaticClass(),
         {"TUnicodeFileGroupDescriptorClipboardFormat", "TFileContentsStreamOnDemandClipboardFormat",
          "TAnsiFileGroupDescriptorClipboardFormat"}},
        {TDataStreamDataFormat::StaticClass(), {"TFileContentsStreamClipboardFormat"}},
    };
    for (const Case& c : cases) {
        TClipboardFormats list(nullptr);
        TDataFormatMap::Instance().ListFormats(&c.dataFormat, list, 1);
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.Formats(i)->ClassName();
        EXPECT_EQ(names, c.tried) << c.dataFormat.ClassName;
    }
    EXPECT_GE(ole::OleInitializeCount(), 1);
    dragdrop::shutdown();
    EXPECT_FALSE(IsShuttingDown());
    dragdrop::shutdown();
    EXPECT_TRUE(IsShuttingDown());
    RegisterTextUnit();
    EXPECT_TRUE(TDataFormatMap::Instance().Entries().empty());
    ResetRegistry();
}
