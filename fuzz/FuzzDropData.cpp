// What another program offers in a drag or on the clipboard: a URL list, or the file manager's
// copied-files list (a "copy"/"cut" line, then one address a line). The first byte picks the
// two, the rest is the list. Whatever the bytes, every file format the data object builds reads
// back as the local files of the list, in order, and nothing else: a name the file system
// cannot hold never becomes another file's name.
#include "dragdrop/core/FileFormats.h"
#include "dragdrop/core/PIDLFormats.h"
#include "platform/ole/MimeDataObject.h"
#include "platform/ole/core/Shell.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <memory>

namespace {

// The clipboard needs an application; it runs without a display and keeps its runtime
// folder in a temporary one, gone with the process.
QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "fuzz_drop_data";
    static char* argv[] = {name, nullptr};
    static QTemporaryDir runtime;
    static const bool environment = qputenv("QT_QPA_PLATFORM", "offscreen") &&
                                    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    (void)environment;
    static QGuiApplication app(argc, argv);
    return app;
}

ole::HGlobal fetch(ole::DataObject& object, ole::ClipFormat format)
{
    ole::FormatEtc wanted;
    wanted.cfFormat = format;
    wanted.tymed = ole::TYMED_HGLOBAL;
    ole::StgMedium medium;
    if (ole::FAILED(object.GetData(wanted, medium)) || medium.tymed != ole::TYMED_HGLOBAL)
        return {};
    return medium.hGlobal;
}

QString utf16Name(const ole::HGlobal& block)
{
    const QByteArray bytes = block.Bytes();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2).section(QChar(0), 0, 0);
}

// The name the item lists give a file: one item per component, so "a//b" and "a/b/" are "a/b".
QString sameFile(QString path)
{
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// expected: the local files of the list; allLocal: the list holds nothing else.
void check(ole::DataObject& object, const QStringList& expected, bool allLocal)
{
    dragdrop::TFileClipboardFormat files;
    const ole::HGlobal drop = fetch(object, ole::CF_HDROP);
    if (expected.isEmpty()) {
        if (!drop.isNull())
            __builtin_trap();
        return;
    }
    if (drop.isNull() || !files.ReadData(drop.Lock(), drop.Size()))
        __builtin_trap();
    QStringList read;
    for (int i = 0; i < files.Files().Count(); ++i)
        read << files.Files().Get(i);
    if (read != expected)
        __builtin_trap();
    if (utf16Name(fetch(object, ole::RegisterClipboardFormat(QStringLiteral("FileNameW")))) != expected.first())
        __builtin_trap();
    // The item lists name the same files (parent first, then each file within it).
    const ole::HGlobal lists = fetch(object, ole::RegisterClipboardFormat(QStringLiteral("Shell IDList Array")));
    dragdrop::TPIDLClipboardFormat pidls;
    if (allLocal) {
        if (lists.isNull() || !pidls.ReadData(lists.Lock(), lists.Size()) || pidls.Filenames().Count() != expected.size())
            __builtin_trap();
        for (int i = 0; i < expected.size(); ++i)
            if (pidls.Filenames().Get(i) != sameFile(expected[i]))
                __builtin_trap();
    }
}

// The local files a list holds, read apart from the data object: Qt's URL parsing, then the
// names a file system can hold and that name one file wherever they are read (absolute ones).
QStringList localFiles(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && url.toLocalFile().startsWith(u'/') && !url.toLocalFile().contains(QChar(0)))
            out << url.toLocalFile();
    return out;
}

void checkList(ole::DataObject& object, const QList<QUrl>& urls)
{
    const QStringList files = localFiles(urls);
    check(object, files, files.size() == urls.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool clipboard = data[0] & 1;
    const QByteArray list(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (!clipboard) {
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), list);
        ole::QtMimeDataObject object(&mime);
        checkList(object, mime.urls());
        object.Invalidate();
        return 0;
    }
    QGuiApplication& app = application();
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), list);
    app.clipboard()->setMimeData(mime);
    QList<QUrl> urls;
    const QStringList lines = QString::fromUtf8(list).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            urls << QUrl(line);
    }
    std::shared_ptr<ole::DataObject> object;
    if (ole::OleGetClipboard(object) != ole::S_OK || !object)
        __builtin_trap();
    checkList(*object, urls);
    app.clipboard()->clear();
    return 0;
}
