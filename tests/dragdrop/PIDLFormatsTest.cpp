#include "dragdrop/core/PIDLFormats.h"
#include "platform/gui/core/Result.h"
#include "platform/ole/core/MemoryDataObject.h"
#include "platform/ole/core/Shell.h"

#include <gtest/gtest.h>

using namespace dragdrop;

namespace {

QByteArray cida(const QStringList& names)
{
    TPIDLClipboardFormat f;
    EXPECT_TRUE(FilenamesToPIDLs(names, f.PIDLs()));
    std::vector<char> block(static_cast<std::size_t>(f.GetSize()));
    EXPECT_TRUE(f.WriteData(block.data(), static_cast<std::int64_t>(block.size())));
    return QByteArray(block.data(), static_cast<qsizetype>(block.size()));
}

QStringList paths(TUnicodeStrings& view)
{
    QStringList out;
    view.AssignTo(out);
    return out;
}

QString listPath(const QByteArray& list)
{
    return ole::shell::SHGetPathFromIDList(gui::ByteView(list));
}

}  // namespace

TEST(IdLists, ParseAndPathRoundTrip)
{
    struct Case {
        QString name;
        bool parses;
        QString path;
    };
    const Case cases[] = {
        {"/", true, "/"},
        {"/A/B/x.wav", true, "/A/B/x.wav"},
        {"/A//B/", true, "/A/B"},
        {QStringLiteral("file:///tmp/a%20b/%C3%A9.wav"), true, QStringLiteral("/tmp/a b/\u00E9.wav")},
        {"https://example.org/x", true, ""},  // an address, no path
        {"relative/x", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        const auto list = ole::shell::ParseDisplayName(c.name);
        EXPECT_EQ(list.has_value(), c.parses) << c.name.toStdString();
        if (list) {
            EXPECT_EQ(listPath(*list), c.path) << c.name.toStdString();
        }
    }
    // Malformed lists have neither a size nor a path.
    for (const QByteArray& bad : {QByteArray("\x05\x00\x31" "ab", 5), QByteArray("\x01\x00\x00\x00", 4),
                                  QByteArray("\x04\x00\x31", 3), QByteArray("\x00", 1), QByteArray()}) {
        EXPECT_FALSE(ole::shell::ILGetSize(gui::ByteView(bad))) << bad.toHex().toStdString();
        EXPECT_EQ(listPath(bad), "") << bad.toHex().toStdString();
    }
}

TEST(IdLists, CommonParentAndRelativeItems)
{
    struct Case {
        QStringList names;
        QString parent;
        std::vector<int> itemCounts;  // items in each relative list
    };
    const Case cases[] = {
        {{"/A/B/x", "/A/C/y"}, "/A", {2, 2}},
        {{"/P/x", "/Q/y"}, "/", {2, 2}},
        {{"/F/a", "/F/b", "/F/c"}, "/F", {1, 1, 1}},
        {{"/only"}, "/", {1}},
        {{"/tmp/a.wav", "https://example.org/b.wav"}, "/", {2, 1}},
        {{"https://example.org/a/x", "https://example.org/a/y"}, "/", {1, 1}},  // addresses share no folder
    };
    for (const Case& c : cases) {
        TPIDLList list;
        ASSERT_TRUE(FilenamesToPIDLs(c.names, list)) << c.names.join(' ').toStdString();
        ASSERT_EQ(list.Count(), static_cast<int>(c.names.size()) + 1);
        EXPECT_EQ(listPath(list.GetBytes(0)), c.parent) << c.names.join(' ').toStdString();
        for (std::size_t i = 0; i < c.itemCounts.size(); ++i) {
            const QByteArray& rel = list.GetBytes(static_cast<int>(i) + 1);
            int items = 0;
            for (qsizetype pos = 0; static_cast<std::uint8_t>(rel[pos]) | static_cast<std::uint8_t>(rel[pos + 1]);
                 pos += static_cast<std::uint8_t>(rel[pos]) | (static_cast<std::uint8_t>(rel[pos + 1]) << 8))
                ++items;
            EXPECT_EQ(items, c.itemCounts[i]) << c.names.join(' ').toStdString() << " " << i;
        }
    }
    TPIDLList list;
    EXPECT_FALSE(FilenamesToPIDLs({}, list));
    EXPECT_THROW(GetCommonParent({"/a", "b"}), gui::Exception);
}

TEST(IdLists, ReadsOnlyWellFormedBlocks)
{
    const QByteArray good = cida({"/A/B/x", "/A/C/y"});
    auto withCount = [](QByteArray b, std::uint32_t n) {
        for (int k = 0; k < 4; ++k)
            b[k] = static_cast<char>((n >> (8 * k)) & 0xFF);
        return b;
    };
    auto withOffset = [](QByteArray b, int entry, std::uint32_t offset) {
        for (int k = 0; k < 4; ++k)
            b[4 + 4 * entry + k] = static_cast<char>((offset >> (8 * k)) & 0xFF);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray block;
        bool ok;
        QStringList paths;
    };
    const Case cases[] = {
        {"good", good, true, {"/A/B/x", "/A/C/y"}},
        {"n = 0 in 4 bytes", QByteArray(4, '\0'), false, {}},
        {"n = 0 with a parent", withCount(QByteArray("\0\0\0\0\x08\0\0\0\0\0", 10), 0), false, {}},
        {"n = 2 in 19 bytes", withCount(QByteArray(19, '\0'), 2), false, {}},
        {"huge n", withCount(good, 0xFFFFFFFFu), false, {}},
        {"n wrapping 32 bits", withCount(good, 0x40000000u), false, {}},
        {"offset past the block", withOffset(good, 1, 5000), false, {}},
        {"offset at the end", withOffset(good, 2, static_cast<std::uint32_t>(good.size())), false, {}},
        {"list not ended in the block", good.left(good.size() - 1), false, {}},
        {"3 bytes", QByteArray(3, '\x01'), false, {}},
    };
    for (const Case& c : cases) {
        TPIDLClipboardFormat f;
        std::vector<char> block(c.block.begin(), c.block.end());
        EXPECT_EQ(f.ReadData(block.data(), static_cast<std::int64_t>(block.size())), c.ok) << c.what;
        EXPECT_EQ(paths(f.Filenames()), c.paths) << c.what;
    }
}

TEST(IdLists, PathViewIsReadOnly)
{
    TPIDLClipboardFormat f;
    const QByteArray block = cida({"/tmp/a.wav", "https://example.org/b.wav"});
    ASSERT_TRUE(f.ReadData(block.constData(), block.size()));
    EXPECT_EQ(paths(f.Filenames()), (QStringList{"/tmp/a.wav", ""}));
    f.Filenames().Put(0, "/x");
    f.Filenames().Insert(0, "/y");
    f.Filenames().Delete(1);
    f.Filenames().Clear();
    EXPECT_EQ(paths(f.Filenames()), (QStringList{"/tmp/a.wav", ""}));
    EXPECT_THROW(f.Filenames().Get(2), gui::Exception);
    try {
        f.Filenames().Get(-1);
    } catch (const gui::Exception& e) {
        EXPECT_EQ(e.Message(), "Filename index out of range");
    }
}

namespace {

class IdListData : public ::testing::Test {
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

}  // namespace

TEST_F(IdListData, FileNamesFromTheRightFormat)
{
    const ole::ClipFormat idList = ole::RegisterClipboardFormat("Shell IDList Array");
    const ole::ClipFormat fileNameW = ole::RegisterClipboardFormat("FileNameW");
    QByteArray hdrop(20, '\0');
    hdrop[0] = 20;
    hdrop[16] = 1;
    hdrop += QByteArray(reinterpret_cast<const char*>(u"/hdrop\0"), 14) + QByteArray(2, '\0');
    struct Case {
        const char* what;
        std::function<void(ole::MemoryDataObject&)> offer;
        QStringList files;
    };
    const Case cases[] = {
        {"CF_HDROP before the ID list",
         [&](ole::MemoryDataObject& o) {
             o.SetBytes(idList, cida({"/id/x"}));
             o.SetBytes(ole::CF_HDROP, hdrop);
         },
         {"/hdrop"}},
        {"the ID list alone", [&](ole::MemoryDataObject& o) { o.SetBytes(idList, cida({"/A/B/x", "/A/C/y"})); },
         {"/A/B/x", "/A/C/y"}},
        {"a broken ID list, then FileNameW",
         [&](ole::MemoryDataObject& o) {
             o.SetBytes(idList, QByteArray(19, '\x02'));
             o.SetBytes(fileNameW, QByteArray(reinterpret_cast<const char*>(u"/w"), 4));
         },
         {"/w"}},
    };
    for (const Case& c : cases) {
        ole::MemoryDataObject source;
        c.offer(source);
        TFileDataFormat files(nullptr);
        files.FillForDirection(1);
        EXPECT_TRUE(files.ReadFromDataObject(source)) << c.what;
        QStringList got;
        files.Files().AssignTo(got);
        EXPECT_EQ(got, c.files) << c.what;
    }

    // ID lists from a file drop block, and back.
    ole::MemoryDataObject source;
    source.SetBytes(ole::CF_HDROP, hdrop);
    TPIDLDataFormat pidls(nullptr);
    pidls.FillForDirection(1);
    ASSERT_TRUE(pidls.ReadFromDataObject(source));
    EXPECT_EQ(paths(pidls.Filenames()), QStringList{"/hdrop"});
}
