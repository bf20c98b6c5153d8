// Code-page conversions and rich text against independent decoders: Python's codecs and unrtf.
#include "dragdrop/core/TextFormats.h"
#include "platform/ole/core/CodePages.h"

#include "tests/support/Oracle.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ole::cp;

namespace {

QByteArray python(const QString& script, const QStringList& args)
{
    const auto r = testsupport::runProcess("/usr/bin/python3", QStringList{"-c", script} + args);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return QByteArray::fromHex(r.out.trimmed());
}

}  // namespace

TEST(CodePages, MatchPythonCodecs)
{
    struct Case {
        std::uint32_t codePage;
        const char* codec;
    };
    const QString base = QStringLiteral("caf\u00E9 \u20AC \u00FC\u00DF \u65E5\u672C\u8A9E \u2500 \u00BD");
    const Case cases[] = {{1252, "cp1252"}, {437, "cp437"}, {932, "cp932"}, {1251, "cp1251"}};
    for (const Case& c : cases) {
        // A growing text: output sizes follow the characters, never the input's length.
        for (int repeat : {1, 3, 40}) {
            const QString text = base.repeated(repeat);
            const QByteArray expected = python("import sys; print(sys.argv[1].encode(sys.argv[2], 'replace').hex())",
                                               {text, c.codec});
            const QByteArray encoded = WideCharToMultiByte(c.codePage, text);
            EXPECT_EQ(encoded.toHex(), expected.toHex()) << c.codec << " x" << repeat;
            const QString decoded = MultiByteToWideChar(c.codePage, expected);
            const QByteArray back = python(
                "import sys; print(bytes.fromhex(sys.argv[1]).decode(sys.argv[2]).encode('utf-16-le').hex())",
                {QString::fromLatin1(expected.toHex()), c.codec});
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(decoded.utf16()), decoded.size() * 2).toHex(),
                      back.toHex())
                << c.codec << " x" << repeat;
        }
    }
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, QStringLiteral("\u00E9")), "\xc3\xa9");
    EXPECT_EQ(GetLocaleInfo(0x0411, LOCALE_IDEFAULTANSICODEPAGE), "932");
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE), "65001");
    EXPECT_EQ(GetLocaleInfo(0x7777, LOCALE_IDEFAULTANSICODEPAGE), "");
}

TEST(RichText, UnrtfReadsBackTheText)
{
    ASSERT_TRUE(testsupport::requireTool("unrtf", "unrtf"));
    QTemporaryDir dir;
    struct Case {
        QByteArray text;
        std::uint32_t codePage;
        QString shown;
    };
    const Case cases[] = {
        {"plain {braces} and \\", 0, "plain {braces} and \\"},
        {"caf\xc3\xa9", 0, QStringLiteral("caf\u00E9")},
        {"\xe2\x82\xac 5", 0, QStringLiteral("\u20AC 5")},
        {"\xe6\x97\xa5\xe6\x9c\xac", 0, QStringLiteral("\u65E5\u672C")},
        {"caf\xe9 \x80", 1252, QStringLiteral("caf\u00E9 \u20AC")},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("t%1.rtf").arg(n++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dragdrop::MakeRTF(c.text, c.codePage));
        f.close();
        // unrtf's text mode prints the fallback characters; its HTML mode decodes \\uN (the text may
        // start inside its head, after the translation comment).
        const auto r = testsupport::runProcess("unrtf", {"--html", path});
        ASSERT_TRUE(r.ok()) << r.err.toStdString();
        const auto text = testsupport::runProcess(
            "/usr/bin/python3",
            {"-c", "import sys, html, re\n"
                   "body = sys.stdin.read().split('-->', 1)[1]\n"
                   "sys.stdout.write(html.unescape(re.sub(r'<[^>]+>', '', body)).strip())"},
            60000, r.out);
        ASSERT_TRUE(text.ok()) << text.err.toStdString();
        // HTML moves blanks around its tags: compare the characters.
        const QRegularExpression blank("\\s");
        EXPECT_EQ(QString::fromUtf8(text.out).remove(blank), QString(c.shown).remove(blank))
            << c.text.toHex().toStdString();
    }
}
