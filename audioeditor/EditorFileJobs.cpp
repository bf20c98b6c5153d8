// The file jobs: open, new, save and close of the document, pasting and mixing in a file,
// and the selection as WAV data for the clipboard.
#include "audioeditor/EditorEngineState.h"

#include "audioeditor/Open.h"
#include "platform/gui/core/FileIO.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace audioeditor {

namespace {

// An empty file opens as an empty document, but pasting or mixing it in would do nothing.
DocumentPtr audioToInsert(const QString& path, SpillArea& area, const OutputFormat& format, JobContext& job)
{
    OpenedAudio a = openAudio(path, area, format, job);
    if (a.frames() == 0)
        throw gui::Exception(QStringLiteral("Cannot open %1: no audio").arg(path));
    return documentOf(a.rate, std::move(a.blocks));
}

DocumentPtr emptyDocument(int rate, int channels)
{
    return std::make_shared<Document>(rate, std::vector<Track>(std::size_t(channels)));
}

} // namespace

QByteArray Engine::SelectionAsWav()
{
    const FrameRange range = d->editRange();
    RangeSource src(d->current.doc, range, d->editChannels());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    struct NoJob : JobContext {
        void progress(std::int64_t, std::int64_t) override {}
        bool cancelled() const override { return false; }
    } none;
    const QString error = makePcm16WavWriter()->write(SaveInput{src, {}, false}, buffer, none);
    if (!error.isEmpty())
        throw gui::Exception(error);
    return buffer.data();
}

void Engine::PasteWav(const QByteArray& wav)
{
    d->ensureSpill();
    // An unlinked file that the opener reads through /proc, so nothing is left behind.
    const int fd = ::open(QFile::encodeName(d->tempDirectory).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        throw gui::Exception(QStringLiteral("Cannot create a temporary file in %1: %2")
                                 .arg(d->tempDirectory, QString::fromLocal8Bit(std::strerror(errno))));
    const bool written = gui::writeAllAt(fd, wav.constData(), wav.size(), 0);
    const int err = errno;
    if (!written) {
        ::close(fd);
        throw gui::Exception(QStringLiteral("Cannot write the pasted audio: %1").arg(QString::fromLocal8Bit(std::strerror(err))));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    PasteFromFile(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

void Engine::OpenFile(const QString& path, int)
{
    d->refuseWhileBusy();
    if (d->transport && d->transport->Busy())
        d->transport->Stop();
    d->ensureSpill();
    auto area = d->spill;
    // The import settings of the call, whatever format calls come while the job runs.
    std::shared_ptr<const OutputFormat> format = d->format->Copy();
    d->runJob([this, path, area, format](JobContext& job) -> std::function<void()> {
        auto opened = std::make_shared<OpenedAudio>(openAudio(path, *area, *format, job));
        return [this, opened] {
            d->partlyRead = opened->partly;
            d->clearHistory();
            d->current = Snapshot{documentOf(opened->rate, std::move(opened->blocks)), {}, 0};
            d->markers.assign(std::move(opened->markers));
            d->unchanged = d->current.doc;
            d->documentReplaced(opened->bits, opened->description);
        };
    });
}

DocumentPtr Engine::arrivingDocument() const
{
    const std::shared_ptr<const ArrivingAudio> arriving = d->job ? d->job->arriving() : nullptr;
    return arriving ? arriving->snapshot() : nullptr;
}

QString Engine::PartlyRead() const
{
    return d->partlyRead;
}

void Engine::NewFile(int rate, int channels)
{
    d->refuseWhileBusy();
    checkFormat(rate, channels);
    if (d->transport && d->transport->Busy())
        d->transport->Stop();
    d->clearHistory();
    d->current = Snapshot{std::make_shared<Document>(rate, std::vector<Track>(std::size_t(channels))), {}, 0};
    d->unchanged = d->current.doc;
    d->markers.assign({});
    d->documentReplaced();
}

void Engine::SaveFile(const QString& path, bool selectionOnly, int)
{
    d->refuseWhileBusy();
    // Made here of a copy of the format: the job writes the format of this call.
    std::shared_ptr<FormatWriter> writer = d->format->Writer();
    const DocumentPtr doc = d->current.doc;
    const FrameRange range = selectionOnly ? d->editRange() : FrameRange{0, doc->frames()};
    std::vector<Marker> markers;
    for (Marker m : d->markers.items())
        if (m.position >= range.start && m.position + m.length <= range.end) {
            m.position -= range.start;
            markers.push_back(std::move(m));
        }
    const bool extra = d->extraInfo;
    const bool whole = range.start == 0 && range.end == doc->frames();
    d->runJob([this, path, writer, doc, range, markers, extra, whole](JobContext& job) -> std::function<void()> {
        RangeSource audio(doc, range, allChannels(doc->channels()));
        const SaveInput input{audio, markers, extra};
        bool cancelled = false;
        const gui::Result<void> saved = gui::rewriteFileAtomically(path, [&](QIODevice& out) -> QString {
            try {
                return writer->write(input, out, job);
            } catch (const JobCancelled&) {
                cancelled = true;
                return QStringLiteral("cancelled");
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        });
        if (cancelled)
            throw JobCancelled{};
        if (!saved)
            throw gui::Exception(QStringLiteral("Cannot save %1: %2").arg(path, saved.error()));
        return [this, doc, whole] {
            if (whole)
                d->unchanged = doc;
        };
    });
}

void Engine::FinishBeforeClose()
{
    if (d->transport)
        d->transport->Stop();
    if (d->job)
        d->job->cancel();
    d->clearHistory();
    d->clip.reset();
    // The document's own temporary data goes too: closing is always allowed after this.
    if (!d->job) {
        d->current = Snapshot{emptyDocument(d->current.doc->rate(), d->current.doc->channels()), {}, 0};
        d->unchanged = d->current.doc;
        documentChanged();
        d->positionsChanged();
    }
}

void Engine::PasteFromFile(const QString& path)
{
    d->refuseWhileBusy();
    d->ensureSpill();
    auto area = d->spill;
    // The import settings of the call, whatever format calls come while the job runs.
    std::shared_ptr<const OutputFormat> format = d->format->Copy();
    d->insertAudio([path, area, format](JobContext& job) { return audioToInsert(path, *area, *format, job); });
}

void Engine::MixFromFile(const QString& path, float selectionPercent, float pastePercent)
{
    d->refuseWhileBusy();
    d->ensureSpill();
    auto area = d->spill;
    // The import settings of the call, whatever format calls come while the job runs.
    std::shared_ptr<const OutputFormat> format = d->format->Copy();
    d->mixAudio(
        [path, area, format](JobContext& job) { return audioToInsert(path, *area, *format, job); },
        selectionPercent, pastePercent);
}

} // namespace audioeditor
