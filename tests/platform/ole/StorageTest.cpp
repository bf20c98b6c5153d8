#include "platform/ole/core/StructuredStorage.h"

#include <gtest/gtest.h>

using namespace ole;

namespace {

constexpr std::uint32_t kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

QByteArray streamBytes(Storage& storage, const QString& name)
{
    std::shared_ptr<Stream> s;
    if (FAILED(storage.OpenStream(name, STGM_READ, s)))
        return "<none>";
    char buffer[64] = {};
    std::uint32_t got = 0;
    s->Read(buffer, sizeof buffer, &got);
    return QByteArray(buffer, static_cast<qsizetype>(got));
}

}  // namespace

TEST(MemoryStorage, NamesAndReplacement)
{
    const auto root = CreateMemoryStorage();
    std::shared_ptr<Stream> s;
    std::shared_ptr<Storage> sub;
    struct Case {
        QString name;
        HResult hr;
    };
    const Case cases[] = {{"", STG_E_INVALIDNAME},          {QString(32, 'x'), STG_E_INVALIDNAME},
                          {QString(31, 'x'), S_OK},         {"a/b", STG_E_INVALIDNAME},
                          {"a:b", STG_E_INVALIDNAME},       {"a!b", STG_E_INVALIDNAME},
                          {"a\\b", STG_E_INVALIDNAME},      {QStringLiteral("\u00E9t\u00E9"), S_OK}};
    for (const Case& c : cases)
        EXPECT_EQ(root->CreateStream(c.name, kCreate, s), c.hr) << c.name.toStdString();

    ASSERT_EQ(root->CreateStream("Data", kCreate, s), S_OK);
    s->Write("old", 3, nullptr);
    EXPECT_EQ(root->CreateStream("DATA", STGM_READWRITE, s), STG_E_FILEALREADYEXISTS);  // names ignore case
    EXPECT_EQ(streamBytes(*root, "data"), "old");
    ASSERT_EQ(root->CreateStorage("data", kCreate, sub), S_OK);  // replaced by a storage
    EXPECT_EQ(root->OpenStream("Data", STGM_READ, s), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStorage("Data", STGM_READ, sub), S_OK);
    EXPECT_EQ(root->OpenStorage("Missing", STGM_READ, sub), STG_E_FILENOTFOUND);
}

TEST(MemoryStorage, CopyToTakesTheWholeTree)
{
    const auto source = CreateMemoryStorage();
    std::shared_ptr<Stream> s;
    std::shared_ptr<Storage> sub;
    source->CreateStream("a", kCreate, s);
    s->Write("alpha", 5, nullptr);
    source->CreateStorage("dir", kCreate, sub);
    sub->CreateStream("b", kCreate, s);
    s->Write("beta", 4, nullptr);

    const auto target = CreateMemoryStorage();
    target->CreateStream("a", kCreate, s);
    s->Write("stale, longer", 13, nullptr);
    target->CreateStream("kept", kCreate, s);
    ASSERT_EQ(source->CopyTo(*target), S_OK);

    std::vector<StatStg> elements;
    ASSERT_EQ(target->EnumElements(elements), S_OK);
    QStringList names;
    for (const StatStg& e : elements)
        names << e.pwcsName + (e.type == STGTY_STORAGE ? "/" : "");
    EXPECT_EQ(names, (QStringList{"a", "kept", "dir/"}));
    EXPECT_EQ(streamBytes(*target, "a"), "alpha");
    ASSERT_EQ(target->OpenStorage("dir", STGM_READ, sub), S_OK);
    EXPECT_EQ(streamBytes(*sub, "b"), "beta");
}

TEST(CompoundFile, WrittenIntoItsBlockOnCommitAndRelease)
{
    const HGlobal block = HGlobal::Alloc(0);
    std::shared_ptr<Storage> file;
    EXPECT_EQ(StgCreateDocfileOnILockBytes(CreateILockBytesOnHGlobal(block), STGM_READ, file), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(CreateILockBytesOnHGlobal(block), kCreate, file), S_OK);
    const QByteArray empty = block.Bytes();
    ASSERT_EQ(empty.size(), 3 * 512);  // header, directory, allocation table
    EXPECT_EQ(empty.left(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    std::shared_ptr<Stream> s;
    file->CreateStream("x", kCreate, s);
    s->Write("abc", 3, nullptr);
    file.reset();  // the last reference writes
    EXPECT_GT(block.Size(), empty.size());
    EXPECT_NE(block.Bytes().indexOf("abc"), -1);
}
