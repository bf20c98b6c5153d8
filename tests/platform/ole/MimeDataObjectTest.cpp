#include "platform/ole/MimeDataObject.h"
#include "platform/ole/core/Shell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace ole;

namespace {

ClipFormat cf(const char* name)
{
    return RegisterClipboardFormat(QString::fromLatin1(name));
}

QString formatName(ClipFormat format)
{
    switch (format) {
    case CF_TEXT: return "CF_TEXT";
    case CF_UNICODETEXT: return "CF_UNICODETEXT";
    case CF_HDROP: return "CF_HDROP";
    default: return GetClipboardFormatName(format);
    }
}

QStringList offered(DataObject& object)
{
    std::vector<FormatEtc> formats;
    EXPECT_EQ(object.EnumFormatEtc(DATADIR_GET, formats), S_OK);
    QStringList names;
    for (const FormatEtc& f : formats) {
        EXPECT_EQ(object.QueryGetData(f), S_OK) << formatName(f.cfFormat).toStdString();
        names << formatName(f.cfFormat);
    }
    return names;
}

FormatEtc request(ClipFormat format, std::uint32_t tymed = TYMED_HGLOBAL)
{
    return FormatEtc{format, nullptr, DVASPECT_CONTENT, -1, tymed};
}

// The block GetData answers, or nothing when it fails.
std::optional<QByteArray> bytes(DataObject& object, ClipFormat format)
{
    StgMedium medium;
    if (FAILED(object.GetData(request(format), medium)))
        return std::nullopt;
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    return medium.hGlobal.Bytes();
}

QByteArray utf16z(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) + QByteArray(2, '\0');
}

std::unique_ptr<QMimeData> mimeOf(const std::vector<std::pair<QString, QByteArray>>& types)
{
    auto data = std::make_unique<QMimeData>();
    for (const auto& [type, value] : types)
        data->setData(type, value);
    return data;
}

const QByteArray kUris = "file:///tmp/a%20b/x.wav\r\nhttps://example.org/y.mp3\r\nfile:///tmp/%C3%A9%25.wav\r\n";

// Another program's drag data, counting how often each type is fetched from it.
class CountedData final : public QMimeData {
public:
    explicit CountedData(std::map<QString, QByteArray> held) : FHeld(std::move(held)) {}
    mutable std::map<QString, int> reads;
    QStringList formats() const override
    {
        QStringList types;
        for (const auto& entry : FHeld)
            types << entry.first;
        return types;
    }
    bool hasFormat(const QString& type) const override { return FHeld.count(type) != 0; }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        ++reads[type];
        const auto it = FHeld.find(type);
        return it == FHeld.end() ? QVariant() : QVariant(it->second);
    }

private:
    std::map<QString, QByteArray> FHeld;
};

}  // namespace

TEST(QtMimeDataObject, OffersFormatsFromTheTypeList)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> types;
        QStringList formats;
    };
    const Case cases[] = {
        {"URL list", {{"text/uri-list", kUris}}, {"CF_HDROP", "Shell IDList Array", "FileNameW", "FileName"}},
        {"text", {{"text/plain;charset=utf-8", "x"}}, {"CF_UNICODETEXT", "CF_TEXT"}},
        {"rich text and CSV", {{"text/rtf", "{\\rtf1}"}, {"application/rtf", "{\\rtf1}"}, {"text/csv", "a,b"}},
         {"Rich Text Format", "CSV"}},
        {"named formats",
         {{"application/x-qt-windows-mime;value=\"FileGroupDescriptorW\"", "d"}, {"Custom Thing", "c"},
          {"text/html", "<b>"}},
         {"FileGroupDescriptorW", "Custom Thing", "text/html"}},
        {"a peer's item identifier lists are ignored",
         {{"application/x-qt-windows-mime;value=\"Shell IDList Array\"", "x"}, {"COMPOUND_TEXT", "x"}}, {}},
        {"cut marks mean nothing in a drag", {{"x-special/gnome-copied-files", "cut\nfile:///a"}},
         {"x-special/gnome-copied-files"}},
    };
    for (const Case& c : cases) {
        const auto data = mimeOf(c.types);
        QtMimeDataObject object(data.get());
        EXPECT_EQ(offered(object), c.formats) << c.what;
    }
}

TEST(QtMimeDataObject, BuildsBlocks)
{
    const QString e = QStringLiteral("/tmp/\u00E9%.wav");
    const QString text = QStringLiteral("Gr\u00FC\u00DFe \u6771\u4EAC \U0001F600");
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> types;
        ClipFormat format;
        std::optional<QByteArray> block;
    };
    const Case cases[] = {
        {"CF_HDROP holds the local files, wide",
         {{"text/uri-list", kUris}},
         CF_HDROP,
         QByteArray("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 20) + utf16z("/tmp/a b/x.wav") + utf16z(e)
             + QByteArray(2, '\0')},
        {"FileNameW is the first local file", {{"text/uri-list", kUris}}, cf("FileNameW"), utf16z("/tmp/a b/x.wav")},
        {"FileName in UTF-8", {{"text/uri-list", kUris}}, cf("FileName"), QByteArray("/tmp/a b/x.wav", 15)},
        {"no local file", {{"text/uri-list", "https://example.org/y\r\n"}}, CF_HDROP, std::nullopt},
        {"no local file for a name", {{"text/uri-list", "https://example.org/y\r\n"}}, cf("FileNameW"),
         std::nullopt},
        // A NUL in a name would end it early in the blocks and name another file.
        {"a name with a NUL is no file",
         {{"text/uri-list", "file:///tmp/a%00b.wav\r\nfile:///tmp/ok.wav\r\n"}},
         CF_HDROP,
         QByteArray("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 20) + utf16z("/tmp/ok.wav") + QByteArray(2, '\0')},
        {"a name with a NUL is no first file",
         {{"text/uri-list", "file:///tmp/a%00b.wav\r\nfile:///tmp/ok.wav\r\n"}},
         cf("FileNameW"),
         utf16z("/tmp/ok.wav")},
        {"only a name with a NUL: no file", {{"text/uri-list", "file:///tmp/a%00b.wav\r\n"}}, CF_HDROP, std::nullopt},
        // Nor is a relative one: the target would look for it wherever it runs.
        {"a relative name is no file", {{"text/uri-list", "file::///tmp/x.wav\r\nfile:a.wav\r\n"}}, CF_HDROP, std::nullopt},
        {"unicode text", {{"text/plain;charset=utf-8", text.toUtf8()}}, CF_UNICODETEXT, utf16z(text)},
        {"byte text in UTF-8", {{"text/plain;charset=utf-8", text.toUtf8()}}, CF_TEXT, text.toUtf8() + '\0'},
        {"empty text is its terminator", {{"text/plain", ""}}, CF_UNICODETEXT, QByteArray(2, '\0')},
        {"rich text unchanged", {{"text/richtext", "{\\rtf1 \\'e9}"}}, cf("Rich Text Format"),
         QByteArray("{\\rtf1 \\'e9}")},
        {"named format unchanged",
         {{"application/x-qt-windows-mime;value=\"FileGroupDescriptorW\"", QByteArray("\1\0\0\0", 4)}},
         cf("filegroupdescriptorw"), QByteArray("\1\0\0\0", 4)},
        {"bare type unchanged", {{"Custom Thing", QByteArray("a\0b", 3)}}, cf("Custom Thing"),
         QByteArray("a\0b", 3)},
        {"not offered", {{"text/plain", "x"}}, cf("CSV"), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto data = mimeOf(c.types);
        QtMimeDataObject object(data.get());
        EXPECT_EQ(bytes(object, c.format), c.block) << c.what;
    }
}

// Each fetch waits for the other program (and for Qt's time-out once it has gone): a drop that tries
// every format must not fetch the same type again.
TEST(QtMimeDataObject, FetchesEachTypeOfADragOnce)
{
    CountedData drag({{"text/uri-list", "https://example.org/a.wav\r\n"},
                      {"text/plain", "https://example.org/a.wav"},
                      {"text/csv", "a,b\n"}});
    QtMimeDataObject object(&drag);
    for (int pass = 0; pass < 2; ++pass) {
        for (const ClipFormat format : {ClipFormat(CF_HDROP), cf("FileNameW"), cf("FileName"), ClipFormat(CF_UNICODETEXT),
                                        ClipFormat(CF_TEXT), cf("CSV")})
            bytes(object, format);
        EXPECT_TRUE(bytes(object, cf("Shell IDList Array"))) << "a web address is an item without a path";
        EXPECT_EQ(bytes(object, CF_TEXT), QByteArray("https://example.org/a.wav", 26));
    }
    for (const char* type : {"text/uri-list", "text/plain", "text/csv"})
        EXPECT_EQ(drag.reads[QString::fromLatin1(type)], 1) << type;
    for (const auto& [type, count] : drag.reads)
        EXPECT_LE(count, 1) << type.toStdString();
}

TEST(QtMimeDataObject, ItemIdentifierListsFromTheUrls)
{
    const auto data = mimeOf({{"text/uri-list", kUris}});
    QtMimeDataObject object(data.get());
    const auto block = bytes(object, cf("Shell IDList Array"));
    ASSERT_TRUE(block);
    const gui::ByteView view(*block);
    ASSERT_EQ(view.u32le(0), 3u);
    const QByteArray parent = view.from(*view.u32le(4)).toByteArray();
    QStringList paths;
    for (int i = 1; i <= 3; ++i) {
        const QByteArray item = view.from(*view.u32le(4 + 4 * i)).toByteArray();
        const QByteArray absolute = parent.left(*shell::ILGetSize(gui::ByteView(parent)) - 2) + item;
        paths << shell::SHGetPathFromIDList(gui::ByteView(absolute));
    }
    EXPECT_EQ(paths, (QStringList{"/tmp/a b/x.wav", "", QStringLiteral("/tmp/\u00E9%.wav")}));
}

TEST(QtMimeDataObject, MediaAndRequests)
{
    const auto data = mimeOf({{"text/plain", "abc"}});
    QtMimeDataObject object(data.get());
    StgMedium medium;
    ASSERT_EQ(object.GetData(request(CF_TEXT, TYMED_ISTREAM), medium), S_OK);
    ASSERT_EQ(medium.tymed, TYMED_ISTREAM);
    char buffer[8] = {};
    std::uint32_t read = 0;
    ASSERT_EQ(medium.pstm->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(QByteArray(buffer, static_cast<qsizetype>(read)), QByteArray("abc", 4));

    struct Case {
        const char* what;
        FormatEtc format;
        HResult hr;
    };
    const Case cases[] = {
        {"file medium", request(CF_TEXT, TYMED_FILE), DV_E_TYMED},
        {"item index", FormatEtc{CF_TEXT, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL}, DV_E_LINDEX},
        {"aspect", FormatEtc{CF_TEXT, nullptr, 4, -1, TYMED_HGLOBAL}, DV_E_DVASPECT},
        {"format", request(CF_HDROP), DV_E_FORMATETC},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(object.QueryGetData(c.format), c.hr) << c.what;
        EXPECT_EQ(object.GetData(c.format, medium), c.hr) << c.what;
    }
}

TEST(QtMimeDataObject, SetDataRecordsOnlyThePerformedEffectOfADrop)
{
    const auto data = mimeOf({{"text/plain", "abc"}});
    QtMimeDataObject object(data.get());
    auto dword = [](std::int64_t size, std::uint8_t value) {
        StgMedium m;
        m.tymed = TYMED_HGLOBAL;
        m.hGlobal = HGlobal::Alloc(size);
        if (size > 0)
            m.hGlobal.Lock()[0] = static_cast<char>(value);
        return m;
    };
    const ClipFormat performed = cf("Performed DropEffect");
    StgMedium m = dword(4, 2);
    EXPECT_EQ(object.SetData(request(performed), m, true), E_NOTIMPL);  // not dropping yet
    object.SetDropping(true);
    m = dword(4, 2);
    EXPECT_EQ(object.SetData(request(cf("Paste Succeeded")), m, true), E_NOTIMPL);
    m = dword(3, 1);
    EXPECT_EQ(object.SetData(request(performed), m, true), E_INVALIDARG);
    EXPECT_FALSE(object.HasPerformedDropEffect());
    m = dword(4, 2);
    EXPECT_EQ(object.SetData(request(performed), m, true), S_OK);
    EXPECT_TRUE(object.HasPerformedDropEffect());
    EXPECT_EQ(object.PerformedDropEffect(), 2u);
    EXPECT_TRUE(m.hGlobal.isNull());  // released
}

TEST(QtMimeDataObject, AnswersUnexpectedOnceInvalidatedOrGone)
{
    for (const bool deleteData : {false, true}) {
        auto data = mimeOf({{"text/plain", "abc"}});
        QtMimeDataObject object(data.get());
        object.SetDropping(true);
        ASSERT_TRUE(object.IsValid());
        if (deleteData)
            data.reset();
        else
            object.Invalidate();
        EXPECT_FALSE(object.IsValid());
        StgMedium medium;
        std::vector<FormatEtc> formats;
        EXPECT_EQ(object.QueryGetData(request(CF_TEXT)), E_UNEXPECTED);
        EXPECT_EQ(object.GetData(request(CF_TEXT), medium), E_UNEXPECTED);
        EXPECT_EQ(object.EnumFormatEtc(DATADIR_GET, formats), E_UNEXPECTED);
        EXPECT_EQ(object.SetData(request(cf("Performed DropEffect")), medium, false), E_UNEXPECTED);
    }
}

TEST(QtMimeDataObject, ClipboardCutMarks)
{
    struct Case {
        const char* what;
        QString type;
        QByteArray value;
        std::optional<QByteArray> effect;
        std::optional<QByteArray> files;
    };
    const QByteArray header("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 20);
    const Case cases[] = {
        {"cut", "x-special/gnome-copied-files", "cut\nfile:///tmp/a%20b\nfile:///tmp/c",
         QByteArray("\2\0\0\0", 4), header + utf16z("/tmp/a b") + utf16z("/tmp/c") + QByteArray(2, '\0')},
        {"copy", "x-special/gnome-copied-files", "copy\r\nfile:///tmp/c\r\n", QByteArray("\1\0\0\0", 4),
         header + utf16z("/tmp/c") + QByteArray(2, '\0')},
        {"unknown mark", "x-special/gnome-copied-files", "move\nfile:///tmp/c", std::nullopt,
         header + utf16z("/tmp/c") + QByteArray(2, '\0')},
        {"KDE cut", "application/x-kde-cutselection", "1", QByteArray("\2\0\0\0", 4), std::nullopt},
    };
    for (const Case& c : cases) {
        auto* data = new QMimeData;
        data->setData(c.type, c.value);
        QGuiApplication::clipboard()->setMimeData(data);  // the clipboard owns it
        std::shared_ptr<DataObject> object;
        ASSERT_EQ(OleGetClipboard(object), S_OK);
        EXPECT_EQ(bytes(*object, cf("Preferred DropEffect")), c.effect) << c.what;
        EXPECT_EQ(bytes(*object, CF_HDROP), c.files) << c.what;
    }
    // The clipboard's object follows the clipboard.
    std::shared_ptr<DataObject> object;
    ASSERT_EQ(OleGetClipboard(object), S_OK);
    QGuiApplication::clipboard()->setText(QStringLiteral("later"));
    EXPECT_EQ(bytes(*object, CF_TEXT), QByteArray("later", 6));
    QGuiApplication::clipboard()->clear();
}
