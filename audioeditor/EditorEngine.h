#pragma once
// The audio editor without its view: the document with undo, the job thread, files, clipboard
// data, markers and settings. The widget derives from it and adds painting, zoom and the system
// clipboard; play and record come from a Transport. Lives on the GUI thread; long operations run
// on one job thread over a snapshot while the call waits through the program's job waiter.
#include "audioeditor/Document.h"
#include "audioeditor/IAudioEditor2.h"
#include "audioeditor/MarkerList.h"

#include <memory>

namespace audioeditor {

class Transport;
class OutputFormat;

// A running job as its waiter sees it, on the GUI thread.
class JobTicket {
public:
    virtual ~JobTicket() = default;
    virtual bool finished() const = 0;
    // Runs on the GUI thread once the job has finished (at once when it already has).
    virtual void whenFinished(std::function<void()> done) = 0;
};

// Serves the GUI thread's events until ticket.finished(); the program's waiter also disables
// the main window and refuses re-entry. Without one the engine runs a plain local event loop.
using JobWaiter = std::function<void(JobTicket& ticket)>;

class Engine : public IAudioEditor2 {
public:
    Engine();
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void SetTransport(std::unique_ptr<Transport> transport);
    Transport* transport() const;
    void SetJobWaiter(JobWaiter waiter);

    // The current document (never null; an empty document has no frames).
    DocumentPtr document() const;
    // The channels edits apply to (0-based, in order).
    std::vector<int> enabledChannels() const;
    FrameRange selection() const;
    // Replaces range of every channel with blocks (one list per channel, made with a TrackBuilder
    // on spillArea()) as one undoable step, and selects them. Used by the recorder.
    void ReplaceBlocks(FrameRange range, std::vector<std::vector<BlockPtr>> blocks);
    SpillArea& spillArea();
    const MarkerList& markerList() const;
    // The selection (or everything) as a 16-bit PCM WAV, and a WAV pasted at the cursor.
    QByteArray SelectionAsWav();
    void PasteWav(const QByteArray& wav);

    void OpenFile(const QString& path, int reserved = 0) override;
    // After an open: what the file still held when it decoded only in part (empty otherwise).
    QString PartlyRead() const;
    // While a job that makes a document (an open) runs: what it has decoded so far, at the
    // file's full length, with no peaks where nothing has arrived yet; null otherwise. For
    // showing only: edits and playback keep document().
    DocumentPtr arrivingDocument() const;
    void NewFile(int rate, int channels) override;
    void SaveFile(const QString& path, bool selectionOnly, int reserved = 0) override;
    void FinishBeforeClose() override;
    void Play(int mode) override;
    void Record(int mode) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomFull() override;
    void SaveWaveImage(const QString& path) override;
    void Undo() override;
    void Redo() override;
    void Copy() override;
    void Cut() override;
    void Paste() override;
    void PasteFromFile(const QString& path) override;
    void MixPaste(float selectionPercent, float pastePercent) override;
    void MixFromFile(const QString& path, float selectionPercent, float pastePercent) override;
    void PasteFromClipboard() override;
    void CopyToClipboard() override;
    void ConvertFormat(int rate, int channels) override;

    IAudioEditor2FileInfo& FileInfo() override;
    IAudioEditor2Device& InputDevice() override;
    IAudioEditor2Device& OutputDevice() override;
    IAudioEditor2Recorder& Recorder() override;
    IAudioEditor2Transform& Transform() override;
    IAudioEditor2Position& Position() override;
    IAudioEditor2Channel& Channel() override;
    IAudioEditor2Markers& Markers() override;
    IAudioEditor2FileFormat& FileFormat() override;
    IAudioEditor2Scale& ScaleX() override;
    IAudioEditor2Scale& ScaleY() override;
    IAudioEditor2Colors& Colors() override;

    int TypeBorder() const override;
    void SetTypeBorder(int value) override;
    int TypeView() const override;
    void SetTypeView(int value) override;
    QString TempDirectory() const override;
    void SetTempDirectory(const QString& path) override;
    int UndoRedoCount() const override;
    void SetUndoRedoCount(int value) override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    bool Modified() const override;
    int CloseGuard() const override;
    int RecordVisualizationType() const override;
    void SetRecordVisualizationType(int value) override;
    bool MarkerBarEnabled() const override;
    void SetMarkerBarEnabled(bool value) override;
    bool MarkerBackgroundEnabled() const override;
    void SetMarkerBackgroundEnabled(bool value) override;

protected:
    // Called on the GUI thread after the document, its format or the view settings changed,
    // so the view can repaint.
    virtual void documentChanged() {}
    virtual void viewChanged() {}
    // Called on the GUI thread with the progress of a job whose audio arrives, and once after
    // that job's end (ended set), so the view can show arrivingDocument().
    virtual void arrivingChanged(bool /*ended*/) {}

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace audioeditor
