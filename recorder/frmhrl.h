#pragma once
// The recording history: the files of the settings file's history, newest first, with type,
// length, size and format; play, stop, edit, open the folder, copy, mail and forget them.
#include "platform/gui/core/Event.h"
#include "recorder/DialogControls.h"
#include "recorder/FileCopier.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QProgressDialog;
class QTreeWidget;
class QTreeWidgetItem;

namespace recorder {

class Tfrmhrl final : public QDialog {
public:
    enum TColumn : int { colFileName, colType, colLength, colSize, colInfo };

    explicit Tfrmhrl(QWidget* parent = nullptr);
    ~Tfrmhrl() override;

    void LoadHistory();
    // Adds a row for an existing file its reader accepts; false when the file is left out.
    bool AddHistoryRow(const QString& path);
    void CopyFilesTo(const QStringList& files, const QString& folder);
    void SendFilesByMail(const QStringList& paths);
    // The full paths of the selected rows, in list order.
    QStringList SelectedPaths() const;

    // Handlers.
    void FormShow();
    void audiolistDblClick();
    void dxButton1Click(); // Play
    void dxButton6Click(); // Stop
    void dxButton7Click(); // Edit
    void dxButton5Click(); // Copy to
    void dxButton3Click(); // Mail to
    void dxButton2Click(); // Clear List
    void dxButton4Click(); // Close
    // A right-button press on a row: its file's folder opens.
    void audiolistMouseDown(QTreeWidgetItem* item);

    // What the list asks of the main window.
    QPointer<QWidget> MainWindow;            // placed 131 pixels below its top
    std::function<bool()> Recording;         // a recording runs: Play is refused
    gui::Event<const QString&> PlayFile;
    gui::Event<> StopPlayback;
    // The folder browser (tests answer it); empty when nothing was chosen.
    std::function<QString(const QString& caption)> SelectFolder;
    // The copy's end: the failures (tests wait for it).
    gui::Event<const QList<TCopyFailure>&> OnCopyFinished;

    QTreeWidget* audiolist = nullptr;
    TdxButton* dxButton1 = nullptr;
    TdxButton* dxButton6 = nullptr;
    TdxButton* dxButton7 = nullptr;
    TdxButton* dxButton5 = nullptr;
    TdxButton* dxButton3 = nullptr;
    TdxButton* dxButton2 = nullptr;
    TdxButton* dxButton4 = nullptr;
    TFileCopier* copier = nullptr;
    QProgressDialog* progress = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void CopyFinished(const QList<TCopyFailure>& failures, bool cancelled);
};

// The editor program: beside the recorder, else found on PATH.
QString TarnixProgram();

extern Tfrmhrl* frmhrl;

} // namespace recorder
