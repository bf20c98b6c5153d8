#include "platform/ole/MimeDataObject.h"

#include "platform/ole/core/Shell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace ole {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kGnomeCopied = QStringLiteral("x-special/gnome-copied-files");
const QString kKdeCut = QStringLiteral("application/x-kde-cutselection");
const QString kWindowsMime = QStringLiteral("application/x-qt-windows-mime;value=\"");

ClipFormat named(const char* name)
{
    return RegisterClipboardFormat(QString::fromLatin1(name));
}

bool isRichText(const QString& type)
{
    return type == QLatin1String("text/rtf") || type == QLatin1String("application/rtf")
           || type == QLatin1String("text/richtext");
}

// Types that are X11 selection plumbing or another spelling of the text and the URL list.
bool isAlias(const QString& type)
{
    static const QStringList aliases{"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE", "INCR",
                                     "UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT", "text/x-moz-url"};
    return type == kUriList || type.startsWith(QLatin1String("text/plain")) || aliases.contains(type);
}

// The Windows name a type carries: NAME from the Qt Windows wrapper, else the type itself.
QString windowsName(const QString& type)
{
    if (type.startsWith(kWindowsMime) && type.endsWith('"') && type.size() > kWindowsMime.size() + 1)
        return type.mid(kWindowsMime.size(), type.size() - kWindowsMime.size() - 1);
    return type;
}

QStringList copiedFilesLines(const QMimeData& data)
{
    QStringList lines = QString::fromUtf8(data.data(kGnomeCopied)).split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

void appendUtf16(QByteArray& block, const QString& text)
{
    block.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    block.append(2, '\0');
}

// The drop block: a header saying "UTF-16 names from offset 20", the names, an empty name.
HGlobal dropFiles(const QStringList& paths)
{
    std::int64_t size = 20 + 2;
    for (const QString& path : paths)
        size += (path.size() + 1) * 2;
    const HGlobal block = HGlobal::Alloc(size);
    if (char* at = block.Lock()) {
        at[0] = 20;
        at[16] = 1;
        at += 20;
        for (const QString& path : paths) {
            std::memcpy(at, path.utf16(), static_cast<std::size_t>(path.size()) * 2);
            at += (path.size() + 1) * 2;  // the block is zero-filled: the terminators are there
        }
    }
    return block;
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

}  // namespace

QtMimeDataObject::QtMimeDataObject(const QMimeData* data) : FData(const_cast<QMimeData*>(data)) {}

std::shared_ptr<QtMimeDataObject> QtMimeDataObject::ForClipboard()
{
    std::shared_ptr<QtMimeDataObject> object(new QtMimeDataObject());
    object->FClipboard = true;
    return object;
}

void QtMimeDataObject::Invalidate()
{
    FValid = false;
    FDropping = false;
}

bool QtMimeDataObject::IsValid() const
{
    return mime() != nullptr;
}

const QMimeData* QtMimeDataObject::mime() const
{
    Q_ASSERT(onGuiThread());
    if (!FValid)
        return nullptr;
    if (!FClipboard)
        return FData.data();
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) : nullptr;
}

namespace {

// The addresses of the file list: the URL list, or on the clipboard the lines after the cut mark.
QList<QUrl> fileUrls(const QMimeData& data, bool clipboard)
{
    if (data.hasUrls() || !clipboard || !data.hasFormat(kGnomeCopied))
        return data.urls();
    QList<QUrl> urls;
    const QStringList lines = copiedFilesLines(data);
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            urls << QUrl(lines[i]);
    return urls;
}

// Only an absolute name without a NUL is a file's name: the blocks end a name at its NUL
// ("file:///a%00b" would hand the target "/a"), and a relative one ("file::///a") would be
// taken from wherever the target runs.
bool isFileName(const QString& path)
{
    return path.startsWith(u'/') && !path.contains(QChar(0));
}

QStringList localFiles(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && isFileName(url.toLocalFile()))
            files << url.toLocalFile();
    return files;
}

bool hasText(const QStringList& types)
{
    return std::any_of(types.begin(), types.end(),
                       [](const QString& t) { return t.startsWith(QLatin1String("text/plain")); });
}

}  // namespace

std::vector<ClipFormat> QtMimeDataObject::offered(const QMimeData& data) const
{
    std::vector<ClipFormat> out;
    auto add = [&out](ClipFormat format) {
        if (format && std::find(out.begin(), out.end(), format) == out.end())
            out.push_back(format);
    };
    const QStringList types = data.formats();
    if (types.contains(kUriList) || (FClipboard && types.contains(kGnomeCopied))) {
        add(CF_HDROP);
        add(named("Shell IDList Array"));
        add(named("FileNameW"));
        add(named("FileName"));
    }
    if (hasText(types)) {
        add(CF_UNICODETEXT);
        add(CF_TEXT);
    }
    const ClipFormat idList = named("Shell IDList Array");
    for (const QString& type : types) {
        if (isRichText(type))
            add(named("Rich Text Format"));
        else if (type == QLatin1String("text/csv"))
            add(named("CSV"));
        else if (FClipboard && (type == kGnomeCopied || type == kKdeCut))
            add(named("Preferred DropEffect"));
        else if (!isAlias(type)) {
            // Item identifier lists from another program mean nothing here; ours come from the URLs.
            const ClipFormat format = RegisterClipboardFormat(windowsName(type));
            if (format != idList)
                add(format);
        }
    }
    return out;
}

QList<QUrl> QtMimeDataObject::readUrls(const QMimeData& data) const
{
    if (FClipboard)
        return fileUrls(data, true);
    if (!FUrls)
        FUrls = data.urls();
    return *FUrls;
}

QString QtMimeDataObject::readText(const QMimeData& data) const
{
    if (FClipboard)
        return data.text();
    if (!FText)
        FText = data.text();
    return *FText;
}

QByteArray QtMimeDataObject::readBytes(const QMimeData& data, const QString& type) const
{
    if (FClipboard)
        return data.data(type);
    auto it = FBytes.constFind(type);
    if (it == FBytes.constEnd())
        it = FBytes.insert(type, data.data(type));
    return *it;
}

bool QtMimeDataObject::build(const QMimeData& data, ClipFormat format, HGlobal& block) const
{
    QByteArray bytes;
    auto done = [&] {
        block = HGlobal::FromBytes(bytes);
        return !block.isNull();
    };
    const QStringList types = data.formats();
    const bool files = types.contains(kUriList) || (FClipboard && types.contains(kGnomeCopied));
    if (files && (format == CF_HDROP || format == named("FileNameW") || format == named("FileName"))) {
        const QStringList paths = localFiles(readUrls(data));
        if (paths.isEmpty())
            return false;
        if (format == CF_HDROP) {
            block = dropFiles(paths);
            return !block.isNull();
        }
        if (format == named("FileNameW")) {
            bytes.clear();
            appendUtf16(bytes, paths.first());
        } else {
            bytes = paths.first().toUtf8();
            bytes.append('\0');
        }
        return done();
    }
    if (format == named("Shell IDList Array")) {
        if (!files)
            return false;
        QStringList names;
        for (const QUrl& url : readUrls(data)) {
            if (!url.isLocalFile())
                names << url.toString(QUrl::FullyEncoded);
            else if (isFileName(url.toLocalFile()))
                names << url.toLocalFile();
        }
        const auto lists = shell::NamesToIDLists(names);
        if (!lists)
            return false;
        bytes = shell::WriteIDListArray(*lists);
        return done();
    }
    if ((format == CF_UNICODETEXT || format == CF_TEXT) && hasText(types)) {
        const QString text = readText(data);
        if (format == CF_UNICODETEXT) {
            bytes.clear();
            appendUtf16(bytes, text);
        } else {
            bytes = text.toUtf8();
            bytes.append('\0');
        }
        return done();
    }
    if (FClipboard && format == named("Preferred DropEffect")) {
        std::uint32_t effect = 0;
        if (types.contains(kGnomeCopied)) {
            const QString mark = copiedFilesLines(data).value(0);
            effect = mark == QLatin1String("cut") ? 2 : mark == QLatin1String("copy") ? 1 : 0;
        } else if (types.contains(kKdeCut)) {
            const QByteArray mark = readBytes(data, kKdeCut).trimmed();
            effect = mark == "1" ? 2 : mark == "0" ? 1 : 0;
        }
        if (effect == 0)
            return false;
        bytes = QByteArray(4, '\0');
        bytes[0] = static_cast<char>(effect);
        return done();
    }
    const ClipFormat rtf = named("Rich Text Format");
    const ClipFormat csv = named("CSV");
    for (const QString& type : types) {
        if ((format == rtf && isRichText(type)) || (format == csv && type == QLatin1String("text/csv"))
            || (!isAlias(type) && RegisterClipboardFormat(windowsName(type)) == format)) {
            bytes = readBytes(data, type);
            return done();
        }
    }
    return false;
}

HResult QtMimeDataObject::QueryGetData(const FormatEtc& format)
{
    const QMimeData* data = mime();
    if (!data)
        return E_UNEXPECTED;
    if (format.dwAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (format.lindex != -1)
        return DV_E_LINDEX;
    const std::vector<ClipFormat> formats = offered(*data);
    if (std::find(formats.begin(), formats.end(), format.cfFormat) == formats.end())
        return DV_E_FORMATETC;
    if ((format.tymed & (TYMED_HGLOBAL | TYMED_ISTREAM)) == 0)
        return DV_E_TYMED;
    return S_OK;
}

HResult QtMimeDataObject::GetData(const FormatEtc& format, StgMedium& medium)
{
    medium = StgMedium();
    if (const HResult hr = QueryGetData(format); FAILED(hr))
        return hr;
    HGlobal block;
    if (!build(*mime(), format.cfFormat, block))
        return DV_E_FORMATETC;
    if (format.tymed & TYMED_HGLOBAL) {
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
    } else {
        medium.tymed = TYMED_ISTREAM;
        medium.pstm = CreateStreamOnHGlobal(block);
    }
    return S_OK;
}

HResult QtMimeDataObject::SetData(const FormatEtc& format, StgMedium& medium, bool release)
{
    if (!mime())
        return E_UNEXPECTED;
    if (!FDropping || format.cfFormat != named("Performed DropEffect"))
        return E_NOTIMPL;
    if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal.Size() < 4)
        return E_INVALIDARG;
    FPerformed = *medium.hGlobal.View().u32le(0);
    FHasPerformed = true;
    if (release)
        ReleaseStgMedium(medium);
    return S_OK;
}

HResult QtMimeDataObject::EnumFormatEtc(std::uint32_t direction, std::vector<FormatEtc>& formats)
{
    formats.clear();
    const QMimeData* data = mime();
    if (!data)
        return E_UNEXPECTED;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    for (const ClipFormat cf : offered(*data))
        formats.push_back(FormatEtc{cf, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM});
    return S_OK;
}

HResult OleGetClipboard(std::shared_ptr<DataObject>& object)
{
    object.reset();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return CLIPBRD_E_CANT_OPEN;
    object = QtMimeDataObject::ForClipboard();
    return S_OK;
}

}  // namespace ole
