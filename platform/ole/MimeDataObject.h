#pragma once
// The data of a Qt drag or of the clipboard seen as a data object. Formats are offered from the
// MIME type list alone; the bytes are fetched and converted in GetData:
//   text/uri-list            CF_HDROP (wide, local files only), "Shell IDList Array", "FileName(W)"
//   text                     CF_UNICODETEXT, CF_TEXT (UTF-8)
//   text/rtf, text/csv ...   "Rich Text Format", "CSV", bytes unchanged
//   x-qt-windows-mime NAME   the format named NAME, bytes unchanged (likewise any other type)
//   clipboard cut marks      "Preferred DropEffect"
//
// Threads: the GUI thread only (Qt reads another program's data inside its event handling), so
// freeThreaded() is false. Failures: a format that cannot be built (no local file in the list)
// answers DV_E_FORMATETC from GetData although QueryGetData succeeded; once invalidated, or once
// the QMimeData is gone, every call answers E_UNEXPECTED.
//
// A drag's data is read from the other program once per type: each read waits for that program,
// and one that has gone keeps the reader waiting until Qt gives up. The clipboard is read afresh.
#include "platform/ole/core/Ole.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

namespace ole {

class QtMimeDataObject final : public DataObject {
public:
    // A drag's data, valid until Invalidate(); the object does not own it.
    explicit QtMimeDataObject(const QMimeData* data);
    // The clipboard's data as it is at each call.
    static std::shared_ptr<QtMimeDataObject> ForClipboard();

    // Called when the drag leaves or the drop returns: the data may be gone after that.
    void Invalidate();
    bool IsValid() const;
    // While a drop runs, "Performed DropEffect" is accepted and recorded.
    void SetDropping(bool value) { FDropping = value; }
    bool HasPerformedDropEffect() const { return FHasPerformed; }
    std::uint32_t PerformedDropEffect() const { return FPerformed; }

    HResult GetData(const FormatEtc& format, StgMedium& medium) override;
    HResult QueryGetData(const FormatEtc& format) override;
    HResult SetData(const FormatEtc& format, StgMedium& medium, bool release) override;
    HResult EnumFormatEtc(std::uint32_t direction, std::vector<FormatEtc>& formats) override;
    bool freeThreaded() const override { return false; }

private:
    QtMimeDataObject() = default;
    const QMimeData* mime() const;
    std::vector<ClipFormat> offered(const QMimeData& data) const;
    bool build(const QMimeData& data, ClipFormat format, HGlobal& block) const;
    QList<QUrl> readUrls(const QMimeData& data) const;
    QString readText(const QMimeData& data) const;
    QByteArray readBytes(const QMimeData& data, const QString& type) const;

    QPointer<QMimeData> FData;
    bool FClipboard = false;
    bool FValid = true;
    bool FDropping = false;
    bool FHasPerformed = false;
    std::uint32_t FPerformed = 0;
    // What a drag's data gave, by what was asked.
    mutable std::optional<QList<QUrl>> FUrls;
    mutable std::optional<QString> FText;
    mutable QHash<QString, QByteArray> FBytes;
};

// The clipboard's data object; CLIPBRD_E_CANT_OPEN without a GUI application.
HResult OleGetClipboard(std::shared_ptr<DataObject>& object);

}  // namespace ole
