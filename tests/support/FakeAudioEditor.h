#pragma once
// A stand-in for the audio editor that records every call as text, such as
// "Transform.Notch(441,100)" or "OpenFile(\"/tmp/a.wav\",0)", for the editor program's tests.
// Properties keep what was set; getters answer a configured value, else the last set one, else a
// default. Job calls (open, save, convert, paste or mix from file, transforms) end with
// OnEndOperation, also when a configured failure raises.
#include "audioeditor/IAudioEditor2.h"
#include "audioeditor/MarkerList.h"

#include <QMap>
#include <QVariant>

#include <memory>
#include <vector>

namespace audioeditor {

class FakeAudioEditor : public IAudioEditor2 {
public:
    FakeAudioEditor();
    ~FakeAudioEditor() override;

    // Every call in order, getters included ("FileInfo.SampleRate()").
    const QStringList& Calls() const { return FCalls; }
    // Calls that are not plain reads.
    QStringList Actions() const;
    void ClearCalls();
    // What a getter answers; key = "Interface.Getter" as logged without parentheses, e.g.
    // "FileInfo.SampleRate", "Position.Length", "CanUndo", "InputDevice.HighestDevice".
    // Device keys take the selected device and line: "OutputDevice[1].DeviceName",
    // "OutputDevice[1].Line[2].Volume", "OutputDevice[1].Line.HighestLine",
    // "OutputDevice[1].Line[2].ControlName[0]".
    void SetValue(const QString& key, const QVariant& value);
    QVariant Value(const QString& key) const;
    // The next call of this name (as logged before the parenthesis, e.g. "OpenFile",
    // "Transform.Normalize") raises gui::Exception(message).
    void FailNext(const QString& call, const QString& message);
    // The arrays of the last call that passed arrays (Envelope, Equalize, FftFilter, FirFilter).
    const std::vector<std::vector<float>>& LastArrays() const { return FLastArrays; }
    // Calls that ran as jobs so far.
    int JobCount() const { return FJobs; }

    void OpenFile(const QString& path, int reserved = 0) override;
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

    // Used by the sub-interfaces.
    void call(const QString& name, const QVariantList& args = {});
    void job(const QString& name, const QVariantList& args = {});
    QVariant read(const QString& key, const QVariant& fallback) const;
    void write(const QString& key, const QVariant& value);
    void keepArrays(std::vector<std::vector<float>> arrays) { FLastArrays = std::move(arrays); }

private:
    struct Pieces;
    std::unique_ptr<Pieces> d;
    mutable QStringList FCalls;
    mutable QList<bool> FIsRead;
    QMap<QString, QVariant> FValues;
    QMap<QString, QString> FFailures;
    std::vector<std::vector<float>> FLastArrays;
    int FJobs = 0;
};

} // namespace audioeditor
