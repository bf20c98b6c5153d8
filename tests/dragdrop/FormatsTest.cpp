#include "dragdrop/core/Formats.h"
#include "platform/ole/core/MemoryDataObject.h"
#include "platform/ole/core/StructuredStorage.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dragdrop;
using ole::StgMedium;

namespace {

class Probe : public TCustomAnsiStringClipboardFormat {
public:
    Probe() { SetClipboardFormat(ole::CF_TEXT); }
    bool ReadData(const char* buffer, std::int64_t size) override
    {
        ++Calls;
        return TCustomAnsiStringClipboardFormat::ReadData(buffer, size);
    }
    int Calls = 0;
};

// A stream that claims `claimed` bytes, hands out `bytes` in reads of at most `step`, and can fail.
class ScriptedStream : public ole::Stream {
public:
    ScriptedStream(QByteArray bytes, std::uint64_t claimed) : FBytes(std::move(bytes)), FClaimed(claimed) {}
    ole::HResult Read(void* buffer, std::uint32_t count, std::uint32_t* read) override
    {
        ++Reads;
        if (FailRead)
            return ole::E_FAIL;
        const auto n = static_cast<std::uint32_t>(std::min<qsizetype>(count, FBytes.size() - FPos));
        std::memcpy(buffer, FBytes.constData() + FPos, n);
        FPos += n;
        *read = n;
        return ole::S_OK;
    }
    ole::HResult Write(const void*, std::uint32_t, std::uint32_t*) override { return ole::E_NOTIMPL; }
    ole::HResult Seek(std::int64_t move, std::uint32_t, std::uint64_t*) override
    {
        FPos = move;
        return ole::S_OK;
    }
    ole::HResult SetSize(std::uint64_t) override { return ole::E_NOTIMPL; }
    ole::HResult Stat(ole::StatStg& stat) override
    {
        stat.cbSize = FClaimed;
        return FailStat ? ole::E_FAIL : ole::S_OK;
    }
    bool FailRead = false;
    bool FailStat = false;
    int Reads = 0;

private:
    QByteArray FBytes;
    std::uint64_t FClaimed;
    qsizetype FPos = 0;
};

StgMedium hglobal(const QByteArray& bytes)
{
    StgMedium m;
    m.tymed = ole::TYMED_HGLOBAL;
    m.hGlobal = ole::HGlobal::FromBytes(bytes);
    return m;
}

StgMedium stream(std::shared_ptr<ole::Stream> s)
{
    StgMedium m;
    m.tymed = ole::TYMED_ISTREAM;
    m.pstm = std::move(s);
    return m;
}

}  // namespace

TEST(SimpleFormat, ReadsEveryMedium)
{
    const QByteArray big(1048577, 'm');
    auto scripted = [](QByteArray bytes, std::uint64_t claimed, std::function<void(ScriptedStream&)> set = {}) {
        auto s = std::make_shared<ScriptedStream>(std::move(bytes), claimed);
        if (set)
            set(*s);
        return s;
    };
    auto atEnd = ole::CreateStreamOnHGlobal(ole::HGlobal::FromBytes("left at its end"));
    atEnd->Seek(0, ole::STREAM_SEEK_END, nullptr);
    auto bigStream = scripted(big, big.size());
    const auto storage = ole::CreateMemoryStorage();
    std::shared_ptr<ole::Stream> inner;
    storage->CreateStream("Inner", ole::STGM_CREATE | ole::STGM_READWRITE, inner);
    inner->Write("abc", 3, nullptr);

    struct Case {
        const char* what;
        StgMedium medium;
        bool result;
        int readDataCalls;
        QByteArray data;
    };
    const Case cases[] = {
        {"0-byte block", hglobal(QByteArray()), true, 0, {}},
        {"block", hglobal("abc"), true, 1, "abc"},
        {"0-byte stream", stream(ole::CreateStreamOnHGlobal()), true, 0, {}},
        {"1 MiB + 1 stream", stream(bigStream), true, 1, big},
        {"stream left at its end", stream(atEnd), true, 1, "left at its end"},
        {"short stream", stream(scripted("123456", 10)), true, 1, "123456"},
        {"failing read", stream(scripted("123456", 6, [](ScriptedStream& s) { s.FailRead = true; })), false, 0, {}},
        {"failing stat", stream(scripted("123456", 6, [](ScriptedStream& s) { s.FailStat = true; })), false, 0, {}},
        {"over 4 GiB", stream(scripted("1", 0x100000000ull)), false, 0, {}},
        {"storage, read as its compound file", StgMedium{ole::TYMED_ISTORAGE, {}, {}, storage}, true, 1,
         ole::WriteCompoundFile(*storage)},
        {"no storage", StgMedium{ole::TYMED_ISTORAGE, {}, {}, {}}, false, 0, {}},
        {"no medium", StgMedium{}, false, 0, {}},
    };
    for (const Case& c : cases) {
        Probe p;
        EXPECT_EQ(p.ReadFromMedium(c.medium), c.result) << c.what;
        EXPECT_EQ(p.Calls, c.readDataCalls) << c.what;
        EXPECT_EQ(p.Data(), c.data) << c.what;
    }
    EXPECT_EQ(bigStream->Reads, 2);  // two 1 MiB chunks, no read past the announced size
}

TEST(SimpleFormat, ContentBases)
{
    {
        Probe p;
        p.ReadData("AB\0C", 4);
        EXPECT_EQ(p.Data(), QByteArray("AB\0C", 4));
        p.SetTrimZeroes(true);
        p.ReadData("AB\0C", 4);
        EXPECT_EQ(p.Data(), "AB");
    }
    {
        // Written into blocks of exactly the asked size (ASan sees any byte past them).
        Probe p;
        p.SetData("abc");
        struct Case {
            std::int64_t size;
            bool ok;
            QByteArray bytes;
        };
        for (const Case& c : {Case{3, true, "abc"}, Case{4, true, QByteArray("abc\0", 4)}, Case{2, true, "ab"},
                              Case{5, false, {}}}) {
            std::vector<char> block(static_cast<std::size_t>(c.size), 'x');
            EXPECT_EQ(p.WriteData(block.data(), c.size), c.ok) << c.size;
            if (c.ok) {
                EXPECT_EQ(QByteArray(block.data(), c.size), c.bytes) << c.size;
            }
        }
    }
    {
        TCustomStringListClipboardFormat lines;
        lines.Lines() = QStringList{"a", "b"};
        ASSERT_EQ(lines.GetSize(), 7);
        std::vector<char> block(7);
        ASSERT_TRUE(lines.WriteData(block.data(), 7));
        EXPECT_EQ(QByteArray(block.data(), 7), QByteArray("a\r\nb\r\n\0", 7));
        std::vector<char> other(8);
        EXPECT_FALSE(lines.WriteData(other.data(), 6));
        EXPECT_FALSE(lines.WriteData(other.data(), 8));

        struct Case {
            QByteArray block;
            QStringList lines;
        };
        for (const Case& c : {Case{QByteArray("a\r\nb\r\n\0", 7), {"a", "b"}},
                              Case{"one\ntwo\rthree", {"one", "two", "three"}},  // no zero: the last byte stays
                              Case{QByteArray("x\r\n\r\ny\0junk", 11), {"x", "", "y"}},
                              Case{"\xc3\xa9t\xc3\xa9", {QStringLiteral("\u00E9t\u00E9")}}}) {
            const QByteArray before = c.block;
            EXPECT_TRUE(lines.ReadData(c.block.constData(), c.block.size()));
            EXPECT_EQ(lines.Lines(), c.lines) << c.block.toStdString();
            EXPECT_EQ(c.block, before);
        }
    }
    {
        TPreferredDropEffectClipboardFormat dword;
        EXPECT_FALSE(dword.ReadData("\x01\x02\x03", 3));
        EXPECT_TRUE(dword.ReadData("\x02\0\0\0\x09", 5));
        EXPECT_EQ(dword.Value(), 2u);
        char block[5] = {};
        EXPECT_FALSE(dword.WriteData(block, 3));
        EXPECT_FALSE(dword.WriteData(block, 5));
        dword.SetValue(0x01020304);
        EXPECT_TRUE(dword.WriteData(block, 4));
        EXPECT_EQ(QByteArray(block, 4), QByteArray("\x04\x03\x02\x01", 4));
    }
    {
        TTargetCLSIDClipboardFormat clsid;
        EXPECT_FALSE(clsid.HasData());
        const QByteArray id("0123456789abcdef");
        EXPECT_FALSE(clsid.ReadData(id.constData(), 15));
        EXPECT_FALSE(clsid.HasData());
        EXPECT_TRUE(clsid.ReadData(id.constData(), 16));
        EXPECT_TRUE(clsid.HasData());
    }
}

TEST(SimpleFormat, WritesTheMediumAsked)
{
    Probe p;
    p.SetData("payload");
    StgMedium m;
    ASSERT_TRUE(p.WriteToMedium({ole::CF_TEXT, nullptr, 1, -1, ole::TYMED_HGLOBAL}, m));
    EXPECT_EQ(m.tymed, ole::TYMED_HGLOBAL);
    EXPECT_EQ(m.hGlobal.Bytes(), "payload");  // exactly its size, no terminator past it

    ole::ReleaseStgMedium(m);
    ASSERT_TRUE(p.WriteToMedium({ole::CF_TEXT, nullptr, 1, -1, ole::TYMED_HGLOBAL | ole::TYMED_ISTREAM}, m));
    ASSERT_EQ(m.tymed, ole::TYMED_ISTREAM);
    // Left at its end, yet a first read starts at 0.
    char buffer[16] = {};
    std::uint32_t got = 0;
    ASSERT_EQ(m.pstm->Read(buffer, sizeof buffer, &got), ole::S_OK);
    EXPECT_EQ(QByteArray(buffer, got), "payload");
    // Read to its end, a copy of the rest copies everything again.
    auto target = ole::CreateStreamOnHGlobal();
    std::uint64_t read = 0, written = 0;
    ASSERT_EQ(m.pstm->CopyTo(*target, UINT64_MAX, &read, &written), ole::S_OK);
    EXPECT_EQ(read, 7u);
    EXPECT_EQ(ole::GetHGlobalFromStream(target).Bytes(), "payload");
    ole::StatStg stat;
    stat.pwcsName = "x";
    ASSERT_EQ(m.pstm->Stat(stat), ole::S_OK);
    EXPECT_TRUE(stat.pwcsName.isEmpty());

    StgMedium none;
    EXPECT_FALSE(p.WriteToMedium({ole::CF_TEXT, nullptr, 1, -1, ole::TYMED_ISTORAGE}, none));
    p.SetData({});
    EXPECT_FALSE(p.WriteToMedium({ole::CF_TEXT, nullptr, 1, -1, ole::TYMED_HGLOBAL}, none));
    EXPECT_EQ(none.tymed, ole::TYMED_NULL);
}

namespace {

class Feedback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRegistry();
        RegisterFormatsUnit();
    }
    void TearDown() override { ResetRegistry(); }
};

QStringList tried(TCustomDataFormat& format)
{
    QStringList names;
    for (int i = 0; i < format.CompatibleFormats().Count(); ++i)
        names << format.CompatibleFormats().Formats(i)->ClassName();
    return names;
}

}  // namespace

TEST_F(Feedback, ReadsWhatTheSourceSaysAndWritesWhatTheTargetDid)
{
    TFeedbackDataFormat feedback(nullptr);
    feedback.FillForDirection(1);
    EXPECT_EQ(tried(feedback),
              (QStringList{"TLogicalPerformedDropEffectClipboardFormat", "TTargetCLSIDClipboardFormat",
                           "TInShellDragLoopClipboardFormat", "TPasteSucceededClipboardFormat",
                           "TPerformedDropEffectClipboardFormat", "TPreferredDropEffectClipboardFormat"}));

    ole::MemoryDataObject source;
    const ole::ClipFormat preferred = ole::RegisterClipboardFormat("Preferred DropEffect");
    const ole::ClipFormat performed = ole::RegisterClipboardFormat("Performed DropEffect");
    source.SetBytes(preferred, QByteArray("\x02\0\0\0", 4));
    source.SetBytes(ole::RegisterClipboardFormat("InShellDragLoop"), QByteArray("\x01\0\0\0", 4), ole::TYMED_ISTREAM);
    ASSERT_TRUE(feedback.ReadFromDataObject(source));
    EXPECT_EQ(feedback.PreferredDropEffect, 2u);
    EXPECT_TRUE(feedback.InShellDragLoop);
    EXPECT_TRUE(feedback.HasData());

    feedback.PerformedDropEffect = DROPEFFECT_COPY;
    auto* f = feedback.CompatibleFormats().FindFormat(&TPerformedDropEffectClipboardFormat::StaticClass());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(feedback.SaveToClipboardFormat(*f));
    StgMedium m;
    ASSERT_TRUE(f->WriteToDataObject(source, f->FormatEtc(), m));
    EXPECT_EQ(source.Bytes(performed), QByteArray("\x01\0\0\0", 4));

    feedback.PasteSucceeded = 1;
    feedback.LogicalPerformedDropEffect = 2;
    feedback.TargetCLSID[3] = 7;
    int changing = 0;
    feedback.OnChanging = [&](TCustomDataFormat*) { ++changing; };
    feedback.Clear();
    EXPECT_EQ(changing, 1);
    EXPECT_FALSE(feedback.HasData());
    EXPECT_EQ(feedback.PasteSucceeded, 0u);
    EXPECT_EQ(feedback.LogicalPerformedDropEffect, 0u);
    EXPECT_EQ(feedback.TargetCLSID, GUID_NULL);
    EXPECT_TRUE(feedback.NeedsData());
}

TEST_F(Feedback, SourceListHoldsTheWrittenFormats)
{
    TFeedbackDataFormat feedback(nullptr);
    feedback.FillForDirection(0);
    EXPECT_EQ(feedback.CompatibleFormats().Count(), 6);  // every conversion has both scopes
    TPerformedDropEffectClipboardFormat performed;
    EXPECT_EQ(performed.GetClipboardFormatName(), "Performed DropEffect");
    EXPECT_EQ(TPerformedDropEffectClipboardFormat().ClipboardFormat(), performed.ClipboardFormat());
}
