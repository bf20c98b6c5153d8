// The clipboard adapter against a real owner: xclip holds the clipboard of the test's own X
// server, and Python decodes what was given, independently of Qt.
#include "dragdrop/core/FileFormats.h"
#include "dragdrop/core/Formats.h"
#include "dragdrop/core/Initialize.h"
#include "dragdrop/core/PIDLFormats.h"
#include "platform/ole/MimeDataObject.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace dragdrop;

namespace {

// A list of strings from Python's JSON (ASCII escapes only, so no encoding is guessed).
QStringList fromPython(const char* script, const QString& file)
{
    const auto r = testsupport::runProcess("/usr/bin/python3", {"-c", script, file});
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array())
        out << v.toString();
    return out;
}

const char* kDecodeUris = R"(
import json, sys, urllib.parse
lines = open(sys.argv[1], 'rb').read().decode('ascii').splitlines()
start = 1 if lines and lines[0] in ('cut', 'copy') else 0
print(json.dumps([urllib.parse.unquote(urllib.parse.urlparse(l).path, errors='strict') for l in lines[start:] if l]))
)";

const char* kDecodeText = R"(
import json, sys
print(json.dumps([open(sys.argv[1], 'rb').read().decode('utf-8')]))
)";

class ClipboardX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::requireTool("xclip", "xclip"));
        initialize();
        FDir = testsupport::makeTempDir("clip");
    }
    void TearDown() override
    {
        FOwner.stop();
        shutdown();
    }

    // xclip takes the clipboard with `bytes` under `target`; waits until Qt sees it.
    QString own(const QString& target, const QByteArray& bytes)
    {
        const QString file = FDir + "/" + QString::number(++FCount);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        EXPECT_TRUE(FOwner.start({"xclip", "-quiet", "-selection", "clipboard", "-t", target, file}));
        const bool seen = testsupport::waitUntil([&] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && data->formats().contains(target == "UTF8_STRING" ? "text/plain" : target);
        });
        EXPECT_TRUE(seen) << target.toStdString();
        return file;
    }

    std::shared_ptr<ole::DataObject> clipboard()
    {
        std::shared_ptr<ole::DataObject> object;
        EXPECT_EQ(ole::OleGetClipboard(object), ole::S_OK);
        return object;
    }

    QString FDir;
    int FCount = 0;
    testsupport::ChildProcess FOwner;
};

QStringList files(TUnicodeStrings& list)
{
    QStringList out;
    list.AssignTo(out);
    return out;
}

}  // namespace

TEST_F(ClipboardX11, UriListGivesTheFileNames)
{
    const QString dir = QUrl::fromLocalFile(FDir).toEncoded();
    const QByteArray uris = (dir + "/a%20b.wav\r\n" + dir + "/%C3%A9t%C3%A9.mp3\r\n" + dir + "/100%25%20sure.ogg\r\n")
                                .toUtf8();
    const QString given = own("text/uri-list", uris);
    const QStringList expected = fromPython(kDecodeUris, given);
    ASSERT_EQ(expected.size(), 3);
    EXPECT_TRUE(expected[1].endsWith(QStringLiteral("/\u00E9t\u00E9.mp3")));

    auto object = clipboard();
    TFileDataFormat names(nullptr);
    names.FillForDirection(1);
    ASSERT_TRUE(names.ReadFromDataObject(*object));
    EXPECT_EQ(files(names.Files()), expected);

    TPIDLDataFormat lists(nullptr);
    lists.FillForDirection(1);
    ASSERT_TRUE(lists.ReadFromDataObject(*object));
    EXPECT_EQ(files(lists.Filenames()), expected);

    TFeedbackDataFormat feedback(nullptr);
    feedback.FillForDirection(1);
    EXPECT_FALSE(feedback.ReadFromDataObject(*object));  // no cut mark on a plain list
}

TEST_F(ClipboardX11, CutFilesArePreferredAsAMove)
{
    const QString dir = QUrl::fromLocalFile(FDir).toEncoded();
    const QString given = own("x-special/gnome-copied-files", ("cut\n" + dir + "/a%20b.wav\n" + dir + "/%C3%A9.wav").toUtf8());
    const QStringList expected = fromPython(kDecodeUris, given);
    ASSERT_EQ(expected.size(), 2);

    auto object = clipboard();
    TFeedbackDataFormat feedback(nullptr);
    feedback.FillForDirection(1);
    ASSERT_TRUE(feedback.ReadFromDataObject(*object));
    EXPECT_EQ(feedback.PreferredDropEffect, DROPEFFECT_MOVE);

    TFileDataFormat names(nullptr);
    names.FillForDirection(1);
    ASSERT_TRUE(names.ReadFromDataObject(*object));
    EXPECT_EQ(files(names.Files()), expected);
}

TEST_F(ClipboardX11, Utf8TextArrivesWhole)
{
    const QByteArray text = QStringLiteral("Gr\u00FC\u00DFe \u2013 \u6771\u4EAC \U0001F600\nline 2").toUtf8();
    const QString given = own("UTF8_STRING", text);
    const QStringList expected = fromPython(kDecodeText, given);
    ASSERT_EQ(expected.size(), 1);

    auto object = clipboard();
    TTextDataFormat data(nullptr);
    data.FillForDirection(1);
    ASSERT_TRUE(data.ReadFromDataObject(*object));
    EXPECT_EQ(data.UnicodeText(), expected[0]);
    EXPECT_EQ(data.Text(), text);  // the byte text is UTF-8 here

    TFileDataFormat names(nullptr);
    names.FillForDirection(1);
    EXPECT_FALSE(names.ReadFromDataObject(*object));
}
