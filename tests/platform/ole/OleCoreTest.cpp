#include "platform/ole/core/MemoryDataObject.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ole;

namespace {

QByteArray readAll(Stream& s)
{
    QByteArray out;
    char buffer[7];
    std::uint32_t got = 0;
    while (SUCCEEDED(s.Read(buffer, sizeof buffer, &got)) && got > 0)
        out.append(buffer, got);
    return out;
}

}  // namespace

TEST(FormatRegistry, NamesAreTheIdentityWithoutRegardToCase)
{
    const ClipFormat a = RegisterClipboardFormat("Shell IDList Array");
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(RegisterClipboardFormat("shell idlist array"), a);
    EXPECT_NE(RegisterClipboardFormat("FileNameW"), a);
    EXPECT_EQ(GetClipboardFormatName(a), "Shell IDList Array");
    EXPECT_EQ(GetClipboardFormatName(a, 5), "Shell");
    EXPECT_EQ(RegisterClipboardFormat(""), 0);
    EXPECT_EQ(GetClipboardFormatName(CF_HDROP), "");
    EXPECT_EQ(GetClipboardFormatName(0xFFF0), "");
}

TEST(FormatRegistry, ConcurrentRegistrationsAgree)
{
    std::vector<ClipFormat> seen(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&seen, t] { seen[t] = RegisterClipboardFormat(QString("Race %1").arg(t % 2)); });
    for (auto& t : threads)
        t.join();
    for (int t = 2; t < 8; ++t)
        EXPECT_EQ(seen[t], seen[t % 2]);
    EXPECT_NE(seen[0], seen[1]);
}

TEST(HGlobalStream, WritesGrowTheSharedBlockAndPositionsStayPerStream)
{
    HGlobal block = HGlobal::Alloc(3);
    ASSERT_TRUE(block);
    EXPECT_EQ(block.Bytes(), QByteArray(3, '\0'));
    auto writer = CreateStreamOnHGlobal(block);
    std::uint32_t n = 0;
    ASSERT_EQ(writer->Seek(2, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(writer->Write("abcd", 4, &n), S_OK);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(block.Bytes(), QByteArray("\0\0abcd", 6));

    auto reader = CreateStreamOnHGlobal(block);
    EXPECT_EQ(readAll(*reader), QByteArray("\0\0abcd", 6));
    // At its end a read gives nothing and is no error.
    EXPECT_EQ(reader->Read(&n, 4, &n), S_OK);
    EXPECT_EQ(n, 0u);

    std::uint64_t pos = 0;
    EXPECT_EQ(reader->Seek(-2, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(readAll(*reader), "cd");
    EXPECT_EQ(reader->Seek(-1, STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);

    StatStg stat;
    ASSERT_EQ(writer->SetSize(2), S_OK);
    ASSERT_EQ(reader->Stat(stat), S_OK);
    EXPECT_EQ(stat.cbSize, 2u);
    EXPECT_EQ(GetHGlobalFromStream(reader), block);
}

TEST(HGlobalStream, CopyToTakesWhatIsLeftFromThePosition)
{
    struct Case {
        std::int64_t start;
        std::uint64_t count;
        QByteArray copied;
    };
    const QByteArray source(200000, 'x');
    const Case cases[] = {
        {0, UINT64_MAX, source},
        {199990, UINT64_MAX, QByteArray(10, 'x')},
        {200000, UINT64_MAX, QByteArray()},
        {5, 70000, QByteArray(70000, 'x')},
    };
    for (const Case& c : cases) {
        auto from = CreateStreamOnHGlobal(HGlobal::FromBytes(source));
        auto to = CreateStreamOnHGlobal();
        from->Seek(c.start, STREAM_SEEK_SET, nullptr);
        std::uint64_t read = 1, written = 1;
        ASSERT_EQ(from->CopyTo(*to, c.count, &read, &written), S_OK);
        EXPECT_EQ(read, static_cast<std::uint64_t>(c.copied.size())) << c.start;
        EXPECT_EQ(written, read);
        EXPECT_EQ(GetHGlobalFromStream(to).Bytes(), c.copied) << c.start;
    }
}

TEST(MemoryDataObject, AnswersByFormatIndexAndMedium)
{
    MemoryDataObject obj;
    const ClipFormat contents = RegisterClipboardFormat("FileContents");
    obj.SetBytes(CF_TEXT, "hi", TYMED_HGLOBAL);
    obj.SetBytes(contents, "item 1", TYMED_ISTREAM, 1);

    struct Case {
        FormatEtc fe;
        HResult query;
    };
    const Case cases[] = {
        {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK},
        {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM}, S_OK},
        {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM}, DV_E_TYMED},
        {{CF_TEXT, nullptr, 4, -1, TYMED_HGLOBAL}, DV_E_DVASPECT},
        {{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, DV_E_FORMATETC},
        {{contents, nullptr, DVASPECT_CONTENT, 1, TYMED_ISTREAM}, S_OK},
        {{contents, nullptr, DVASPECT_CONTENT, 0, TYMED_ISTREAM}, DV_E_LINDEX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(obj.QueryGetData(c.fe), c.query) << c.fe.cfFormat << " " << c.fe.lindex << " " << c.fe.tymed;

    StgMedium m;
    ASSERT_EQ(obj.GetData({contents, nullptr, DVASPECT_CONTENT, 1, TYMED_ISTREAM | TYMED_HGLOBAL}, m), S_OK);
    ASSERT_EQ(m.tymed, TYMED_ISTREAM);
    EXPECT_EQ(readAll(*m.pstm), "item 1");

    // The consumer's medium is its own: changing it leaves the source alone.
    ASSERT_EQ(obj.GetData({CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, m), S_OK);
    m.hGlobal.Lock()[0] = 'X';
    EXPECT_EQ(obj.Bytes(CF_TEXT), "hi");

    obj.FailGetData(CF_TEXT);
    EXPECT_EQ(obj.QueryGetData({CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}), S_OK);
    EXPECT_EQ(obj.GetData({CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, m), E_FAIL);
    EXPECT_EQ(m.tymed, TYMED_NULL);
    EXPECT_EQ(obj.GetDataCalls(CF_TEXT), 2);

    std::vector<FormatEtc> list;
    ASSERT_EQ(obj.EnumFormatEtc(DATADIR_GET, list), S_OK);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].cfFormat, contents);
    EXPECT_EQ(list[1].lindex, 1);
    EXPECT_EQ(obj.EnumFormatEtc(DATADIR_SET, list), E_NOTIMPL);
}

TEST(MemoryDataObject, SetDataKeepsTheBytesOfEitherMedium)
{
    MemoryDataObject obj;
    const ClipFormat performed = RegisterClipboardFormat("Performed DropEffect");
    StgMedium m;
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = HGlobal::FromBytes(QByteArray("\x02\0\0\0", 4));
    ASSERT_EQ(obj.SetData({performed, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, m, true), S_OK);
    EXPECT_EQ(m.tymed, TYMED_NULL);  // taken over
    EXPECT_EQ(obj.Bytes(performed), QByteArray("\x02\0\0\0", 4));

    StgMedium s;
    s.tymed = TYMED_ISTREAM;
    s.pstm = CreateStreamOnHGlobal(HGlobal::FromBytes("streamed"));
    s.pstm->Seek(0, STREAM_SEEK_END, nullptr);  // read from its start whatever its position
    ASSERT_EQ(obj.SetData({CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM}, s, false), S_OK);
    EXPECT_EQ(s.tymed, TYMED_ISTREAM);
    EXPECT_EQ(obj.Bytes(CF_TEXT), "streamed");
    EXPECT_EQ(obj.QueryGetData({CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM}), S_OK);
}

TEST(MemoryDataObject, ServesSeveralThreadsAtOnce)
{
    MemoryDataObject obj;
    obj.SetBytes(CF_TEXT, QByteArray(1000, 'a'));
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                StgMedium m;
                if (obj.GetData({CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, m) == S_OK
                    && m.hGlobal.Size() == 1000)
                    ++good;
                obj.SetBytes(CF_TEXT, QByteArray(1000, static_cast<char>('a' + i % 26)));
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good.load(), 800);
}
