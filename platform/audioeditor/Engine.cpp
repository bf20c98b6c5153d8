#include "platform/audioeditor/Engine.h"

#include "platform/audioeditor/Effects.h"
#include "platform/audioeditor/OutputFormat.h"
#include "platform/audioeditor/Transport.h"
#include "platform/audioeditor/ViewSettings.h"

#include <QStandardPaths>

namespace audioeditor {

namespace {

[[noreturn]] void notImplemented(const char* what)
{
    throw gui::Exception(QStringLiteral("%1 is not available yet").arg(QLatin1String(what)));
}

} // namespace

struct Engine::Private {
    std::unique_ptr<Transport> transport;
    JobWaiter waiter;
    QString tempDirectory = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    int undoRedoCount = 100;
    int typeBorder = 0;
    int typeView = 0;
    int recordVisualizationType = 1;
    bool markerBar = true;
    bool markerBackground = true;
    ScaleSettings scaleX{2};
    ScaleSettings scaleY{3};
    ColorSettings colors;
    MarkerList markers;
};

Engine::Engine() : d(std::make_unique<Private>()) {}
Engine::~Engine() = default;

void Engine::SetTransport(std::unique_ptr<Transport> transport) { d->transport = std::move(transport); }
Transport* Engine::transport() const { return d->transport.get(); }
void Engine::SetJobWaiter(JobWaiter waiter) { d->waiter = std::move(waiter); }

DocumentPtr Engine::document() const { notImplemented("document"); }
std::vector<int> Engine::enabledChannels() const { notImplemented("enabledChannels"); }
FrameRange Engine::selection() const { notImplemented("selection"); }
void Engine::ReplaceRange(FrameRange, const AudioSource&) { notImplemented("ReplaceRange"); }
SpillArea& Engine::spillArea() { notImplemented("spillArea"); }
const MarkerList& Engine::markerList() const { return d->markers; }
QByteArray Engine::SelectionAsWav() { notImplemented("SelectionAsWav"); }
void Engine::PasteWav(const QByteArray&) { notImplemented("PasteWav"); }

void Engine::OpenFile(const QString&, int) { notImplemented("OpenFile"); }
void Engine::NewFile(int, int) { notImplemented("NewFile"); }
void Engine::SaveFile(const QString&, bool, int) { notImplemented("SaveFile"); }
void Engine::FinishBeforeClose() {}
void Engine::Play(int mode)
{
    if (!d->transport)
        notImplemented("Play");
    d->transport->Play(mode);
}
void Engine::Record(int mode)
{
    if (!d->transport)
        notImplemented("Record");
    d->transport->Record(mode);
}
void Engine::Stop()
{
    if (d->transport)
        d->transport->Stop();
}
void Engine::Pause()
{
    if (d->transport)
        d->transport->Pause();
}
void Engine::Resume()
{
    if (d->transport)
        d->transport->Resume();
}
void Engine::ZoomIn() { notImplemented("ZoomIn"); }
void Engine::ZoomOut() { notImplemented("ZoomOut"); }
void Engine::ZoomFull() { notImplemented("ZoomFull"); }
void Engine::SaveWaveImage(const QString&) { notImplemented("SaveWaveImage"); }
void Engine::Undo() { notImplemented("Undo"); }
void Engine::Redo() { notImplemented("Redo"); }
void Engine::Copy() { notImplemented("Copy"); }
void Engine::Cut() { notImplemented("Cut"); }
void Engine::Paste() { notImplemented("Paste"); }
void Engine::PasteFromFile(const QString&) { notImplemented("PasteFromFile"); }
void Engine::MixPaste(float, float) { notImplemented("MixPaste"); }
void Engine::MixFromFile(const QString&, float, float) { notImplemented("MixFromFile"); }
void Engine::PasteFromClipboard() { notImplemented("PasteFromClipboard"); }
void Engine::CopyToClipboard() { notImplemented("CopyToClipboard"); }
void Engine::ConvertFormat(int, int) { notImplemented("ConvertFormat"); }

IAudioEditor2FileInfo& Engine::FileInfo() { notImplemented("FileInfo"); }
IAudioEditor2Device& Engine::InputDevice()
{
    if (!d->transport)
        notImplemented("InputDevice");
    return d->transport->InputDevice();
}
IAudioEditor2Device& Engine::OutputDevice()
{
    if (!d->transport)
        notImplemented("OutputDevice");
    return d->transport->OutputDevice();
}
IAudioEditor2Recorder& Engine::Recorder()
{
    if (!d->transport)
        notImplemented("Recorder");
    return d->transport->Recorder();
}
IAudioEditor2Transform& Engine::Transform() { notImplemented("Transform"); }
IAudioEditor2Position& Engine::Position() { notImplemented("Position"); }
IAudioEditor2Channel& Engine::Channel() { notImplemented("Channel"); }
IAudioEditor2Markers& Engine::Markers() { return d->markers; }
IAudioEditor2FileFormat& Engine::FileFormat() { notImplemented("FileFormat"); }
IAudioEditor2Scale& Engine::ScaleX() { return d->scaleX; }
IAudioEditor2Scale& Engine::ScaleY() { return d->scaleY; }
IAudioEditor2Colors& Engine::Colors() { return d->colors; }

int Engine::TypeBorder() const { return d->typeBorder; }
void Engine::SetTypeBorder(int value)
{
    d->typeBorder = value;
    viewChanged();
}
int Engine::TypeView() const { return d->typeView; }
void Engine::SetTypeView(int value)
{
    d->typeView = value;
    viewChanged();
}
QString Engine::TempDirectory() const { return d->tempDirectory; }
void Engine::SetTempDirectory(const QString& path) { d->tempDirectory = path; }
int Engine::UndoRedoCount() const { return d->undoRedoCount; }
void Engine::SetUndoRedoCount(int value) { d->undoRedoCount = value; }
bool Engine::CanUndo() const { return false; }
bool Engine::CanRedo() const { return false; }
int Engine::CloseGuard() const { return d->transport && d->transport->Busy() ? 1 : 0; }
int Engine::RecordVisualizationType() const { return d->recordVisualizationType; }
void Engine::SetRecordVisualizationType(int value) { d->recordVisualizationType = value; }
bool Engine::MarkerBarEnabled() const { return d->markerBar; }
void Engine::SetMarkerBarEnabled(bool value)
{
    d->markerBar = value;
    viewChanged();
}
bool Engine::MarkerBackgroundEnabled() const { return d->markerBackground; }
void Engine::SetMarkerBackgroundEnabled(bool value)
{
    d->markerBackground = value;
    viewChanged();
}

} // namespace audioeditor
