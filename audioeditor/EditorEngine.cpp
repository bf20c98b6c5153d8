// The engine's frame: creation, play and record through the transport, the view range, the
// parts and properties. Edits, files, history and the job runner have their own files.
#include "audioeditor/EditorEngine.h"

#include "audioeditor/EditorEngineState.h"

#include <QFileInfo>

namespace audioeditor {

namespace {

[[noreturn]] void needsView(const char* what)
{
    throw gui::Exception(QStringLiteral("%1 needs the editor's view").arg(QLatin1String(what)));
}

} // namespace

Engine::Engine() : d(std::make_unique<Private>(*this))
{
    d->scaleX.changed = [this] { viewChanged(); };
    d->scaleY.changed = [this] { viewChanged(); };
    d->colors.changed = [this] { viewChanged(); };
    d->markers.changed = [this] { viewChanged(); };
    d->ensureSpill();
    d->format->ResetToDocument(d->current.doc->rate(), d->current.doc->channels(), d->documentBits, {});
}

Engine::~Engine()
{
    if (d->job)
        d->job->cancel();
    d->clearHistory();
}

void Engine::SetTransport(std::unique_ptr<Transport> transport) { d->transport = std::move(transport); }
Transport* Engine::transport() const { return d->transport.get(); }
void Engine::SetJobWaiter(JobWaiter waiter) { d->waiter = std::move(waiter); }
DocumentPtr Engine::document() const { return d->current.doc; }
std::vector<int> Engine::enabledChannels() const { return d->enabledChannels(); }
FrameRange Engine::selection() const { return d->current.selection; }

SpillArea& Engine::spillArea()
{
    d->ensureSpill();
    return *d->spill;
}

const MarkerList& Engine::markerList() const { return d->markers; }

void Engine::Play(int mode)
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound output"));
    d->transport->Play(mode);
}

void Engine::Record(int mode)
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound input"));
    d->refuseWhileBusy();
    d->transport->Record(mode);
}

void Engine::Stop()
{
    if (d->transport)
        d->transport->Stop();
    if (d->job)
        d->job->cancel();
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

void Engine::ZoomIn()
{
    const std::int64_t len = d->viewEnd - d->viewStart;
    const std::int64_t mid = d->viewStart + len / 2;
    const std::int64_t half = std::max<std::int64_t>(len / 4, 8);
    d->setView(mid - half, mid + half);
}

void Engine::ZoomOut()
{
    const std::int64_t len = std::max<std::int64_t>(d->viewEnd - d->viewStart, 1);
    const std::int64_t mid = d->viewStart + len / 2;
    std::int64_t a = std::max<std::int64_t>(mid - len, 0);
    const std::int64_t b = std::min(a + 2 * len, d->current.doc->frames());
    a = std::max<std::int64_t>(b - 2 * len, 0);
    d->setView(a, b);
}

void Engine::ZoomFull() { d->setView(0, d->current.doc->frames()); }

void Engine::SaveWaveImage(const QString&) { needsView("SaveWaveImage"); }

void Engine::PasteFromClipboard() { needsView("PasteFromClipboard"); }
void Engine::CopyToClipboard() { needsView("CopyToClipboard"); }

IAudioEditor2FileInfo& Engine::FileInfo() { return d->fileInfo; }

IAudioEditor2Device& Engine::InputDevice()
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound input"));
    return d->transport->InputDevice();
}

IAudioEditor2Device& Engine::OutputDevice()
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound output"));
    return d->transport->OutputDevice();
}

IAudioEditor2Recorder& Engine::Recorder()
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound input"));
    return d->transport->Recorder();
}

IAudioEditor2Transform& Engine::Transform() { return *d->transform; }
IAudioEditor2Position& Engine::Position() { return d->position; }
IAudioEditor2Channel& Engine::Channel() { return d->channel; }
IAudioEditor2Markers& Engine::Markers() { return d->markers; }
IAudioEditor2FileFormat& Engine::FileFormat() { return *d->format; }
IAudioEditor2Scale& Engine::ScaleX() { return d->scaleX; }
IAudioEditor2Scale& Engine::ScaleY() { return d->scaleY; }
IAudioEditor2Colors& Engine::Colors() { return d->colors; }

int Engine::TypeBorder() const { return d->typeBorder; }
void Engine::SetTypeBorder(int value)
{
    if (value < 0 || value > 4)
        throw gui::Exception(QStringLiteral("Invalid border type %1").arg(value));
    d->typeBorder = value;
    viewChanged();
}
int Engine::TypeView() const { return d->typeView; }
void Engine::SetTypeView(int value)
{
    if (value < 0 || value > 2)
        throw gui::Exception(QStringLiteral("Invalid view type %1").arg(value));
    d->typeView = value;
    viewChanged();
}
QString Engine::TempDirectory() const { return d->tempDirectory; }
void Engine::SetTempDirectory(const QString& path)
{
    QFileInfo info(path);
    if (!info.isDir() || !info.isWritable())
        throw gui::Exception(QStringLiteral("Cannot use %1 for temporary files").arg(path));
    d->tempDirectory = info.absoluteFilePath();
    if (!d->job)
        d->ensureSpill();
}
bool Engine::Modified() const
{
    return d->current.doc != d->unchanged || (d->transport && d->transport->Recording());
}
int Engine::CloseGuard() const
{
    int guard = 0;
    if (d->transport && d->transport->Busy())
        guard |= 1;
    if (d->job)
        guard |= 2;
    std::int64_t spilled = d->spill ? d->spill->bytesInUse() : 0;
    for (const auto& s : d->oldSpills)
        spilled += s->bytesInUse();
    if (spilled > 0)
        guard |= 4;
    return guard;
}
int Engine::RecordVisualizationType() const { return d->recordVisualizationType; }
void Engine::SetRecordVisualizationType(int value)
{
    if (value < 1 || value > 2)
        throw gui::Exception(QStringLiteral("Invalid visualization type %1").arg(value));
    d->recordVisualizationType = value;
    viewChanged();
}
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
