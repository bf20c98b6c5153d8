#include "dragdrop/core/TextFormats.h"
#include "platform/ole/core/CodePages.h"
#include "platform/ole/core/MemoryDataObject.h"

#include <gtest/gtest.h>

using namespace dragdrop;

namespace {

QByteArray utf16(const QString& s, bool terminator = true)
{
    QByteArray b(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    if (terminator)
        b.append(2, '\0');
    return b;
}

class TextFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRegistry();
        RegisterTextUnit();
    }
    void TearDown() override { ResetRegistry(); }
};

}  // namespace

TEST(UnicodeTextFormat, ReadsWholeUnitsToTheFirstZeroAndWritesExactBlocks)
{
    TUnicodeTextClipboardFormat f;
    f.ReadData("a\0b\0c\0d", 7);
    EXPECT_EQ(f.Text(), "abc");  // the odd last byte is dropped
    const QByteArray withZero = utf16("xy") + "junk";
    f.ReadData(withZero.constData(), withZero.size());
    EXPECT_EQ(f.Text(), "xy");

    f.SetText(QStringLiteral("\u4E00z"));
    EXPECT_EQ(f.GetSize(), 6);
    struct Case {
        std::int64_t size;
        bool ok;
        QByteArray bytes;
    };
    for (const Case& c : {Case{6, true, utf16(QStringLiteral("\u4E00z"))},
                          Case{4, true, utf16(QStringLiteral("\u4E00z"), false)},  // contents sized to the text
                          Case{3, true, utf16(QStringLiteral("\u4E00z"), false).left(3)},
                          Case{7, false, {}}}) {
        std::vector<char> block(static_cast<std::size_t>(c.size), 'x');
        EXPECT_EQ(f.WriteData(block.data(), c.size), c.ok) << c.size;
        if (c.ok) {
            EXPECT_EQ(QByteArray(block.data(), c.size), c.bytes) << c.size;
        }
    }
    f.Clear();
    EXPECT_EQ(f.GetSize(), 2);  // an empty text is its terminator
    TAnsiTextClipboardFormat a;
    EXPECT_EQ(a.GetSize(), 1);
    a.SetData("abc");
    EXPECT_EQ(a.GetSize(), 4);
    a.SetData(QByteArray("abc\0", 4));
    EXPECT_EQ(a.GetSize(), 4);
}

TEST_F(TextFormats, ReadingOrderAndConversions)
{
    TTextDataFormat text(nullptr);
    text.FillForDirection(1);
    QStringList order;
    for (int i = 0; i < text.CompatibleFormats().Count(); ++i)
        order << text.CompatibleFormats().Formats(i)->ClassName();
    EXPECT_EQ(order, (QStringList{"TOEMTextClipboardFormat", "TLocaleClipboardFormat", "TAnsiTextClipboardFormat",
                                  "TRichTextClipboardFormat", "TUnicodeTextClipboardFormat"}));

    const QString mixed = QStringLiteral("caf\u00E9 \u65E5\u672C \u20AC");
    struct Case {
        const char* what;
        std::function<void(ole::MemoryDataObject&)> offer;
        bool hasData;
        QByteArray text;
        QString unicode;
    };
    const Case cases[] = {
        {"UTF-16 only: bytes in the ANSI code page, sized by converting",
         [&](ole::MemoryDataObject& o) { o.SetBytes(ole::CF_UNICODETEXT, utf16(mixed)); }, true, mixed.toUtf8(), mixed},
        {"UTF-16 and a Japanese locale",
         [&](ole::MemoryDataObject& o) {
             o.SetBytes(ole::CF_UNICODETEXT, utf16(QStringLiteral("\u65E5\u672C")));
             o.SetBytes(ole::CF_LOCALE, QByteArray("\x11\x04\0\0", 4));
         },
         true, QByteArray("\x93\xfa\x96\x7b"), QStringLiteral("\u65E5\u672C")},
        {"bytes only", [&](ole::MemoryDataObject& o) { o.SetBytes(ole::CF_TEXT, mixed.toUtf8() + '\0'); }, true,
         mixed.toUtf8(), mixed},
        {"both kept as given",
         [&](ole::MemoryDataObject& o) {
             o.SetBytes(ole::CF_TEXT, "ansi");
             o.SetBytes(ole::CF_UNICODETEXT, utf16("wide"));
         },
         true, "ansi", "wide"},
        {"OEM only", [&](ole::MemoryDataObject& o) { o.SetBytes(ole::CF_OEMTEXT, "oem"); }, false, {}, {}},
    };
    for (const Case& c : cases) {
        ole::MemoryDataObject source;
        c.offer(source);
        text.Clear();
        text.SetLocale(0);
        EXPECT_EQ(text.ReadFromDataObject(source), c.hasData) << c.what;
        EXPECT_EQ(text.HasData(), c.hasData) << c.what;
        EXPECT_EQ(text.Text(), c.text) << c.what;
        EXPECT_EQ(text.UnicodeText(), c.unicode) << c.what;
    }
}

TEST_F(TextFormats, SavesEveryForm)
{
    TTextDataFormat text(nullptr);
    text.FillForDirection(0);
    text.SetUnicodeText(QStringLiteral("\u00E9t\u00E9"));
    auto save = [&](const TClassInfo& cls) {
        TClipboardFormat* f = text.CompatibleFormats().FindFormat(&cls);
        EXPECT_NE(f, nullptr) << cls.ClassName;
        EXPECT_TRUE(text.SaveToClipboardFormat(*f));
        return f;
    };
    EXPECT_EQ(static_cast<TAnsiTextClipboardFormat*>(save(TAnsiTextClipboardFormat::StaticClass()))->Data(),
              "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(static_cast<TOEMTextClipboardFormat*>(save(TOEMTextClipboardFormat::StaticClass()))->Data(),
              "\x82t\x82");  // cp437, three bytes for three characters
    EXPECT_EQ(static_cast<TRichTextClipboardFormat*>(save(TRichTextClipboardFormat::StaticClass()))->Data(),
              "{\\rtf1\\ansi {\\*\\generator tarnix}\\u233?t\\u233?}");
    EXPECT_EQ(static_cast<TLocaleClipboardFormat*>(save(TLocaleClipboardFormat::StaticClass()))->Value(),
              ole::cp::LOCALE_USER_DEFAULT);
    text.Clear();
    EXPECT_EQ(static_cast<TOEMTextClipboardFormat*>(save(TOEMTextClipboardFormat::StaticClass()))->Data(), "");
}

TEST(RichText, EscapesAndUnicode)
{
    struct Case {
        QByteArray text;
        std::uint32_t codePage;
        QByteArray body;  // between the header and the closing brace
    };
    const Case cases[] = {
        {"a{b}\t\r", 0, "a\\{b\\}\\tab \\par "},
        {"back\\slash\nline\x7f", 0, "back\\\\slash\\'0aline\\'7f"},
        {"\xe9", 1252, "\\u233\xe9"},
        {"\x80", 1252, "\\u8364\x80"},
        {"\xc3\xa9", 0, "\\u233?"},
        {"\xe6\x97\xa5", 0, "\\u26085?"},
        {"\xef\xbc\x81", 0, "\\u-255?"},
        {"\xf0\x9f\x98\x80", 0, "\\u-10179?\\u-8704?"},
        {QByteArray("cut\0here", 8), 0, "cut"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeRTF(c.text, c.codePage), "{\\rtf1\\ansi {\\*\\generator tarnix}" + c.body + "}")
            << c.text.toHex().toStdString();
    EXPECT_EQ(MakeRTF("{\\RTF1 as is"), "{\\RTF1 as is");
}
