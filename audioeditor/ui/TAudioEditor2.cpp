#include "audioeditor/ui/TAudioEditor2.h"

#include "platform/audio/Analyzer.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/core/Result.h"

#include <fftw3.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace audioeditor {

namespace {

constexpr int kMarkerStrip = 14;
constexpr int kXScaleHeight = 18;
constexpr int kYScaleWidth = 44;
constexpr int kScrollHeight = 14;
constexpr int kSpectrumFrames = 512;
constexpr std::int64_t kMinViewFrames = 16;
const char* const kWavFormats[] = {"audio/wav", "audio/x-wav"};

QColor colorOf(gui::TColor c)
{
    return gui::toQColor(c);
}

int borderWidth(int type)
{
    switch (type) {
    case 0:
        return 0;
    case 1:
        return 1;
    default:
        return 2;
    }
}

// A step of 1, 2 or 5 times a power of ten giving marks at least minimum apart.
double niceStep(double minimum)
{
    if (minimum <= 0)
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(minimum)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= minimum)
            return m * power;
    return 10 * power;
}

QFont fontOf(const IAudioEditor2Scale& scale)
{
    QFont f;
    if (!scale.Font().isEmpty())
        f.fromString(scale.Font());
    else
        f.setPointSize(7);
    return f;
}

// The wave the clipboard carries, made when a program asks for it.
class WavMimeData final : public QMimeData {
public:
    explicit WavMimeData(QByteArray wav) : FWav(std::move(wav)) {}
    QStringList formats() const override { return {QString::fromLatin1(kWavFormats[0]), QString::fromLatin1(kWavFormats[1])}; }
    bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

protected:
    QVariant retrieveData(const QString& mime, QMetaType) const override
    {
        return hasFormat(mime) ? QVariant(FWav) : QVariant();
    }

private:
    QByteArray FWav;
};

// Which pixel columns already hold a marker's mark: a file may hold millions of markers, and a
// second mark in a column would only be drawn over the first.
class MarkColumns {
public:
    MarkColumns(int left, int width) : FLeft(left), FUsed(std::size_t(std::max(width, 0)), 0) {}
    bool claim(int x)
    {
        if (x < FLeft || x - FLeft >= int(FUsed.size()) || FUsed[std::size_t(x - FLeft)])
            return false;
        FUsed[std::size_t(x - FLeft)] = 1;
        return true;
    }

private:
    int FLeft;
    std::vector<char> FUsed;
};

// TAudioEditor2::xOf for many frames of one view, without working out the layout for each.
struct FrameToX {
    QRect wave;
    std::int64_t start;
    double span;
    int operator()(std::int64_t frame) const
    {
        return wave.left() + int(std::llround(std::clamp(double(frame - start) * wave.width() / span, -1e6, 1e6)));
    }
    FrameToX(const QRect& waveRect, std::int64_t viewStart, std::int64_t viewEnd)
        : wave(waveRect), start(viewStart), span(double(std::max<std::int64_t>(viewEnd - viewStart, 1)))
    {
    }
};

} // namespace

TAudioEditor2::TAudioEditor2(QWidget* parent) : QWidget(parent)
{
    auto sound = std::make_unique<SoundTransport>(*this);
    FSound = sound.get();
    FSound->changed = [this] { update(); };
    SetTransport(std::move(sound));
    FScroll = new QScrollBar(Qt::Horizontal, this);
    connect(FScroll, &QScrollBar::valueChanged, this, [this](int value) {
        gui::guarded([&] {
            const std::int64_t span = Position().ViewEnd() - Position().ViewStart();
            if (value != Position().ViewStart())
                setView(value, value + span);
        });
    });
    FArrivalPaint = new QTimer(this);
    FArrivalPaint->setSingleShot(true);
    FArrivalPaint->setInterval(50);
    connect(FArrivalPaint, &QTimer::timeout, this, [this] {
        if (std::exchange(FArrivalPending, false))
            arrivingChanged(false);
    });
    setAcceptDrops(true);
    setMouseTracking(false);
    setMinimumSize(120, 80);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TAudioEditor2::~TAudioEditor2()
{
    FSound->changed = nullptr;
}

TAudioEditor2::Layout TAudioEditor2::layoutOf(QSize size) const
{
    Layout l;
    l.frame = QRect(QPoint(0, 0), size);
    const int b = borderWidth(TypeBorder());
    l.inner = l.frame.adjusted(b, b, -b, -b);
    QRect rest = l.inner;
    l.scroll = QRect(rest.left(), rest.bottom() - kScrollHeight + 1, rest.width(), kScrollHeight);
    rest.setBottom(l.scroll.top() - 1);
    if (MarkerBarEnabled()) {
        l.markers = QRect(rest.left(), rest.top(), rest.width(), kMarkerStrip);
        rest.setTop(l.markers.bottom() + 1);
    }
    auto& sx = const_cast<TAudioEditor2*>(this)->ScaleX();
    auto& sy = const_cast<TAudioEditor2*>(this)->ScaleY();
    if (sx.Visible()) {
        l.xScale = QRect(rest.left(), rest.bottom() - kXScaleHeight + 1, rest.width(), kXScaleHeight);
        rest.setBottom(l.xScale.top() - 1);
    }
    if (sy.Visible()) {
        if (sy.Orientation() == 2) {
            l.yScale = QRect(rest.left(), rest.top(), kYScaleWidth, rest.height());
            rest.setLeft(l.yScale.right() + 1);
        } else {
            l.yScale = QRect(rest.right() - kYScaleWidth + 1, rest.top(), kYScaleWidth, rest.height());
            rest.setRight(l.yScale.left() - 1);
        }
    }
    l.wave = rest;
    // The marker strip and the time scale line up with the wave.
    if (!l.markers.isNull())
        l.markers.setLeft(l.wave.left()), l.markers.setRight(l.wave.right());
    if (!l.xScale.isNull())
        l.xScale.setLeft(l.wave.left()), l.xScale.setRight(l.wave.right());
    return l;
}

QRect TAudioEditor2::waveRect() const
{
    return layoutOf(size()).wave;
}

std::int64_t TAudioEditor2::frameAt(int x) const
{
    const QRect w = waveRect();
    auto& pos = const_cast<TAudioEditor2*>(this)->Position();
    const std::int64_t start = pos.ViewStart();
    const std::int64_t span = std::max<std::int64_t>(pos.ViewEnd() - start, 1);
    const double t = double(std::clamp(x - w.left(), 0, std::max(w.width(), 1))) / std::max(w.width(), 1);
    return std::clamp<std::int64_t>(start + std::llround(t * double(span)), 0, pos.Length());
}

void TAudioEditor2::OpenFile(const QString& path, int reserved)
{
    Engine::OpenFile(path, reserved);
    if (const QString partly = PartlyRead(); !partly.isEmpty())
        gui::ShowMessage(partly, window());
}

int TAudioEditor2::xOf(std::int64_t frame) const
{
    const QRect w = waveRect();
    auto& pos = const_cast<TAudioEditor2*>(this)->Position();
    const std::int64_t start = pos.ViewStart();
    const std::int64_t span = std::max<std::int64_t>(pos.ViewEnd() - start, 1);
    return w.left() + int(std::llround(double(frame - start) * w.width() / double(span)));
}

void TAudioEditor2::setView(std::int64_t start, std::int64_t end)
{
    const std::int64_t length = Position().Length();
    std::int64_t span = std::clamp<std::int64_t>(end - start, std::min(kMinViewFrames, std::max<std::int64_t>(length, 1)),
                                                 std::max<std::int64_t>(length, 1));
    start = std::clamp<std::int64_t>(start, 0, std::max<std::int64_t>(length - span, 0));
    // The end first when the view moves right, so the start never passes it.
    if (start + span > Position().ViewEnd()) {
        Position().SetViewEnd(start + span);
        Position().SetViewStart(start);
    } else {
        Position().SetViewStart(start);
        Position().SetViewEnd(start + span);
    }
    placeScrollBar();
    update();
}

void TAudioEditor2::ZoomIn()
{
    const std::int64_t start = Position().ViewStart(), end = Position().ViewEnd();
    const std::int64_t span = std::max<std::int64_t>((end - start) / 2, kMinViewFrames);
    const std::int64_t cursor = Position().Cursor();
    const std::int64_t centre = cursor >= start && cursor <= end ? cursor : (start + end) / 2;
    setView(centre - span / 2, centre - span / 2 + span);
}

void TAudioEditor2::ZoomOut()
{
    const std::int64_t start = Position().ViewStart(), end = Position().ViewEnd();
    const std::int64_t span = std::max<std::int64_t>(end - start, 1) * 2;
    const std::int64_t centre = (start + end) / 2;
    setView(centre - span / 2, centre - span / 2 + span);
}

void TAudioEditor2::ZoomFull()
{
    setView(0, Position().Length());
}

void TAudioEditor2::placeScrollBar()
{
    const Layout l = layoutOf(size());
    FScroll->setGeometry(l.scroll);
    const std::int64_t length = Position().Length();
    const std::int64_t span = Position().ViewEnd() - Position().ViewStart();
    const QSignalBlocker block(FScroll);
    // A scroll bar counts in int: documents beyond 2^31 frames scroll in coarser steps.
    FScroll->setRange(0, int(std::min<std::int64_t>(std::max<std::int64_t>(length - span, 0), INT32_MAX)));
    FScroll->setPageStep(int(std::clamp<std::int64_t>(span, 1, INT32_MAX)));
    FScroll->setSingleStep(int(std::clamp<std::int64_t>(span / 10, 1, INT32_MAX)));
    FScroll->setValue(int(std::min<std::int64_t>(Position().ViewStart(), INT32_MAX)));
}

void TAudioEditor2::documentChanged()
{
    FSpectrumKey.clear();
    placeScrollBar();
    update();
}

void TAudioEditor2::viewChanged()
{
    placeScrollBar();
    update();
}

void TAudioEditor2::arrivingChanged(bool ended)
{
    // The first news paints at once, then at most one picture a tick; the job's end at once.
    if (FArrivalPaint->isActive() && !ended) {
        FArrivalPending = true;
        return;
    }
    update();
    FArrivalPaint->start();
}

void TAudioEditor2::resizeEvent(QResizeEvent*)
{
    gui::guarded([&] { placeScrollBar(); });
}

std::vector<QRect> TAudioEditor2::lanes(const QRect& wave, int channelCount) const
{
    const int channels = std::max(channelCount, 1);
    if (TypeView() == 0 || channels == 1)
        return {wave};
    std::vector<QRect> out;
    for (int c = 0; c < channels; ++c) {
        const int top = wave.top() + wave.height() * c / channels;
        const int bottom = wave.top() + wave.height() * (c + 1) / channels - 1;
        out.emplace_back(wave.left(), top, wave.width(), bottom - top + 1);
    }
    return out;
}

void TAudioEditor2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    try {
        paintAll(p);
    } catch (const std::exception& e) {
        // Nothing may leave a paint event: show what went wrong instead.
        p.fillRect(rect(), Qt::black);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(e.what()));
    }
}

void TAudioEditor2::paintAll(QPainter& p)
{
    const Layout l = layoutOf(size());
    IAudioEditor2Colors& c = Colors();
    p.fillRect(l.inner, colorOf(c.ScaleColor()));
    p.fillRect(l.wave, colorOf(c.Background()));

    const bool recording = FSound->state() == SoundTransport::State::Recording ||
                           FSound->state() == SoundTransport::State::RecordPaused;
    // A file still being opened shows whole, as far as it has arrived, in the waveform views;
    // the current document's selection, cursor and markers are not its own.
    const DocumentPtr arriving = recording || TypeView() == 1 ? nullptr : arrivingDocument();
    const Shown shown = arriving ? Shown{arriving, 0, arriving->frames(), {}}
                                 : Shown{document(), Position().ViewStart(), Position().ViewEnd(),
                                         {Position().SelectionStart(), Position().SelectionEnd()}};
    const FrameToX x(l.wave, shown.start, shown.end);
    const std::vector<QRect> laneRects = lanes(l.wave, shown.doc->channels());
    if (recording) {
        paintRecording(p, l.wave);
    } else {
        // Selection and range shading under the wave.
        if (shown.selection.frames() > 0) {
            const int x0 = std::max(x(shown.selection.start), l.wave.left());
            const int x1 = std::min(x(shown.selection.end), l.wave.right() + 1);
            if (x1 > x0)
                p.fillRect(QRect(x0, l.wave.top(), std::max(x1 - x0, 1), l.wave.height()), colorOf(c.SelectedBackground()));
        }
        if (MarkerBackgroundEnabled() && !arriving)
            for (const Marker& m : markerList().items())
                if (m.length > 0) {
                    const int x0 = std::max(x(m.position), l.wave.left());
                    const int x1 = std::min(x(m.position + m.length), l.wave.right() + 1);
                    if (x1 > x0) {
                        QColor shade = colorOf(c.RangeMarkerBackground());
                        shade.setAlpha(110);
                        p.fillRect(QRect(x0, l.wave.top(), x1 - x0, l.wave.height()), shade);
                    }
                }
        // The grid lies under the wave, the cursor and the markers.
        if (ScaleX().Grid())
            paintXScale(p, l, true, shown);
        if (ScaleY().Grid() || ScaleX().Grid()) {
            p.setPen(colorOf(c.GridColor()));
            if (ScaleY().Grid())
                for (const QRect& lane : laneRects)
                    for (double v : {-0.5, 0.5})
                        p.drawLine(lane.left(), lane.center().y() - int(v * lane.height() / 2), lane.right(),
                                   lane.center().y() - int(v * lane.height() / 2));
        }
        if (TypeView() == 1) {
            paintSpectrum(p, l.wave);
        } else {
            for (std::size_t i = 0; i < laneRects.size(); ++i)
                paintWave(p, laneRects[i], int(i), laneRects.size() == 1, shown);
        }
        // Lane boundaries and the end of the document.
        p.setPen(colorOf(c.Boundary()));
        for (std::size_t i = 1; i < laneRects.size(); ++i)
            p.drawLine(l.wave.left(), laneRects[i].top() - 1, l.wave.right(), laneRects[i].top() - 1);
        const int endX = x(shown.doc->frames());
        if (endX >= l.wave.left() && endX <= l.wave.right())
            p.drawLine(endX, l.wave.top(), endX, l.wave.bottom());
        if (!arriving)
            paintPositions(p, l);
    }
    if (!arriving)
        paintMarkers(p, l);
    paintXScale(p, l, false, shown);
    paintYScale(p, l, laneRects);
    paintBorder(p, l);
}

void TAudioEditor2::paintPositions(QPainter& p, const Layout& l)
{
    // Markers (the first line in each column), cursor, play cursor.
    IAudioEditor2Colors& c = Colors();
    const FrameToX x(l.wave, Position().ViewStart(), Position().ViewEnd());
    MarkColumns lined(l.wave.left(), l.wave.width());
    for (const Marker& m : markerList().items()) {
        for (std::int64_t at : {m.position, m.position + m.length}) {
            const int mx = x(at);
            if (lined.claim(mx)) {
                p.setPen(colorOf(m.length > 0 ? c.RangeMarker() : c.CueMarker()));
                p.drawLine(mx, l.wave.top(), mx, l.wave.bottom());
            }
            if (m.length == 0)
                break;
        }
    }
    const int cx = x(Position().Cursor());
    if (cx >= l.wave.left() && cx <= l.wave.right()) {
        p.setPen(colorOf(c.CursorColor()));
        p.drawLine(cx, l.wave.top(), cx, l.wave.bottom());
    }
    if (const auto play = FSound->playFrame()) {
        const int px = x(*play);
        if (px >= l.wave.left() && px <= l.wave.right()) {
            p.setPen(colorOf(c.PlayCursor()));
            p.drawLine(px, l.wave.top(), px, l.wave.bottom());
        }
    }
}

void TAudioEditor2::paintWave(QPainter& p, const QRect& lane, int channel, bool combined, const Shown& shown)
{
    const DocumentPtr& doc = shown.doc;
    IAudioEditor2Colors& c = Colors();
    const int mid = lane.top() + lane.height() / 2;
    const double half = std::max(lane.height() / 2 - 1, 1);
    const FrameToX toX(lane, shown.start, shown.end);
    const std::int64_t s0 = shown.selection.start, s1 = shown.selection.end;
    const int selX0 = s1 > s0 ? toX(s0) : INT32_MAX, selX1 = s1 > s0 ? toX(s1) : INT32_MIN;
    auto inSelection = [&](int x) { return x >= selX0 && x < selX1; };
    // Centre line, in the selection's colour where selected.
    p.setPen(colorOf(c.CenterLine()));
    p.drawLine(lane.left(), mid, lane.right(), mid);
    if (selX1 > selX0) {
        p.setPen(colorOf(c.SelectedCenterLine()));
        p.drawLine(std::max(selX0, lane.left()), mid, std::min(selX1, lane.right()), mid);
    }
    const std::int64_t length = doc->frames();
    if (length == 0)
        return;
    const std::int64_t start = shown.start;
    const std::int64_t end = std::min(shown.end, length);
    if (end <= start)
        return;
    const int width = std::clamp(toX(end) - lane.left(), 0, lane.width());
    const std::vector<int> channels = combined ? [&] {
        std::vector<int> all;
        for (int ch = 0; ch < doc->channels(); ++ch)
            all.push_back(ch);
        return all;
    }() : std::vector<int>{channel};
    const auto yOf = [&](float v) { return mid - int(std::lround(std::clamp(v, -1.0f, 1.0f) * half)); };
    const double framesPerPixel = double(shown.end - start) / std::max(lane.width(), 1);
    try {
        if (framesPerPixel >= 1.0) {
            // Columns from the block summaries: fast at any length.
            std::vector<Peak> merged(std::size_t(std::max(width, 1)), Peak{1.0f, -1.0f});
            std::vector<Peak> peaks(merged.size());
            const std::int64_t to = std::min<std::int64_t>(start + std::llround(width * framesPerPixel), length);
            for (int ch : channels) {
                doc->track(ch).peaks(start, to, width, peaks.data());
                for (std::size_t i = 0; i < merged.size(); ++i) {
                    merged[i].min = std::min(merged[i].min, peaks[i].min);
                    merged[i].max = std::max(merged[i].max, peaks[i].max);
                }
            }
            for (int i = 0; i < width; ++i) {
                const Peak& pk = merged[std::size_t(i)];
                if (pk.min > pk.max)
                    continue;
                const int x = lane.left() + i;
                p.setPen(colorOf(inSelection(x) ? c.SelectedDigitalWaveform() : c.DigitalWaveform()));
                p.drawLine(x, yOf(pk.max), x, yOf(pk.min));
                // The inner third in the second colour, so the body of the sound stands out.
                const float inner = (pk.max - pk.min) / 6.0f;
                if (inner > 1.5f / float(half)) {
                    p.setPen(colorOf(inSelection(x) ? c.SelectedAnalogWaveform() : c.AnalogWaveform()));
                    const float centre = (pk.max + pk.min) / 2;
                    p.drawLine(x, yOf(centre + inner), x, yOf(centre - inner));
                }
            }
        } else {
            // Zoomed in past one frame a pixel: the samples joined by lines.
            const std::int64_t count = std::min(end + 1, length) - start;
            std::vector<float> samples(std::size_t(std::max<std::int64_t>(count, 0)));
            for (int ch : channels) {
                doc->read(ch, start, count, samples.data());
                QPolygon line;
                for (std::int64_t i = 0; i < count; ++i)
                    line << QPoint(toX(start + i), yOf(samples[std::size_t(i)]));
                p.setPen(colorOf(c.DigitalWaveform()));
                p.drawPolyline(line);
                if (framesPerPixel < 0.2)
                    for (const QPoint& pt : line)
                        p.fillRect(pt.x() - 1, pt.y() - 1, 3, 3, colorOf(inSelection(pt.x()) ? c.SelectedAnalogWaveform() : c.AnalogWaveform()));
            }
        }
    } catch (const std::exception& e) {
        p.setPen(colorOf(c.FontColor()));
        p.drawText(lane, Qt::AlignCenter, QString::fromUtf8(e.what()));
    }
}

QImage TAudioEditor2::spectrumImage(QSize size)
{
    const DocumentPtr doc = document();
    const QString key = QStringLiteral("%1/%2/%3/%4x%5/%6")
                            .arg(quintptr(doc.get()))
                            .arg(Position().ViewStart())
                            .arg(Position().ViewEnd())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(Colors().AnalogWaveform());
    if (key == FSpectrumKey)
        return FSpectrum;
    QImage image(size, QImage::Format_RGB32);
    const QColor back = colorOf(Colors().Background());
    const QColor low = colorOf(Colors().AnalogWaveform());
    const QColor high = colorOf(Colors().DigitalWaveform());
    image.fill(back);
    const int channels = std::max(doc->channels(), 1);
    const std::int64_t length = doc->frames();
    if (length > 0 && size.width() > 0 && size.height() > 0) {
        float* in = fftwf_alloc_real(kSpectrumFrames);
        fftwf_complex* out = fftwf_alloc_complex(kSpectrumFrames / 2 + 1);
        fftwf_plan plan;
        {
            std::lock_guard guard(audio::fftwPlannerLock());
            plan = fftwf_plan_dft_r2c_1d(kSpectrumFrames, in, out, FFTW_ESTIMATE);
        }
        std::vector<float> window(kSpectrumFrames), samples(kSpectrumFrames);
        for (int i = 0; i < kSpectrumFrames; ++i)
            window[std::size_t(i)] = float(0.5 - 0.5 * std::cos(2 * M_PI * i / (kSpectrumFrames - 1)));
        const int laneHeight = size.height() / channels;
        const std::int64_t start = Position().ViewStart();
        const double framesPerPixel = double(Position().ViewEnd() - start) / size.width();
        for (int x = 0; x < size.width(); ++x) {
            const std::int64_t centre = start + std::llround((x + 0.5) * framesPerPixel);
            if (centre >= length)
                break;
            const std::int64_t from = std::clamp<std::int64_t>(centre - kSpectrumFrames / 2, 0, std::max<std::int64_t>(length - kSpectrumFrames, 0));
            const std::int64_t n = std::min<std::int64_t>(kSpectrumFrames, length - from);
            for (int ch = 0; ch < channels; ++ch) {
                std::fill(samples.begin(), samples.end(), 0.0f);
                try {
                    doc->read(ch, from, n, samples.data());
                } catch (const std::exception&) {
                    continue;
                }
                for (int i = 0; i < kSpectrumFrames; ++i)
                    in[i] = samples[std::size_t(i)] * window[std::size_t(i)];
                fftwf_execute(plan);
                for (int y = 0; y < laneHeight; ++y) {
                    const int bin = 1 + (laneHeight - 1 - y) * (kSpectrumFrames / 2 - 1) / std::max(laneHeight - 1, 1);
                    const double mag = std::hypot(out[bin][0], out[bin][1]) / (kSpectrumFrames / 4.0);
                    const double db = 20 * std::log10(std::max(mag, 1e-9));
                    const double t = std::clamp((db + 100.0) / 100.0, 0.0, 1.0);
                    QColor colour;
                    if (t < 0.5) {
                        const double u = t * 2;
                        colour = QColor::fromRgbF(float(back.redF() + (low.redF() - back.redF()) * u),
                                                  float(back.greenF() + (low.greenF() - back.greenF()) * u),
                                                  float(back.blueF() + (low.blueF() - back.blueF()) * u));
                    } else {
                        const double u = (t - 0.5) * 2;
                        colour = QColor::fromRgbF(float(low.redF() + (high.redF() - low.redF()) * u),
                                                  float(low.greenF() + (high.greenF() - low.greenF()) * u),
                                                  float(low.blueF() + (high.blueF() - low.blueF()) * u));
                    }
                    image.setPixel(x, ch * laneHeight + y, colour.rgb());
                }
            }
        }
        {
            std::lock_guard guard(audio::fftwPlannerLock());
            fftwf_destroy_plan(plan);
        }
        fftwf_free(in);
        fftwf_free(out);
    }
    FSpectrum = image;
    FSpectrumKey = key;
    return image;
}

void TAudioEditor2::paintSpectrum(QPainter& p, const QRect& area)
{
    p.drawImage(area.topLeft(), spectrumImage(area.size()));
    // The selection as a frame over the picture.
    const std::int64_t s0 = Position().SelectionStart(), s1 = Position().SelectionEnd();
    if (s1 > s0) {
        QColor sel = colorOf(Colors().SelectedBackground());
        sel.setAlpha(70);
        const int x0 = std::max(xOf(s0), area.left()), x1 = std::min(xOf(s1), area.right() + 1);
        if (x1 > x0)
            p.fillRect(QRect(x0, area.top(), x1 - x0, area.height()), sel);
    }
}

void TAudioEditor2::paintRecording(QPainter& p, const QRect& area)
{
    IAudioEditor2Colors& c = Colors();
    if (RecordVisualizationType() == 2) {
        // Level only: one bar a channel.
        const auto [left, right] = FSound->meter();
        const int barHeight = std::max(area.height() / 6, 4);
        int y = area.center().y() - barHeight - 2;
        for (int level : {left, right}) {
            p.fillRect(QRect(area.left() + 4, y, (area.width() - 8) * level / 100, barHeight), colorOf(c.DigitalWaveform()));
            p.setPen(colorOf(c.Boundary()));
            p.drawRect(QRect(area.left() + 4, y, area.width() - 9, barHeight));
            y += barHeight + 4;
        }
        return;
    }
    // The last seconds captured, scrolling from the right.
    const int width = area.width();
    const std::int64_t framesPerPixel = 441 / 2;  // 10 s across a 2000 pixel view
    const std::vector<float> recent = FSound->recentCapture(std::int64_t(width) * framesPerPixel);
    const std::int64_t frames = std::int64_t(recent.size() / 2);
    for (int lane = 0; lane < 2; ++lane) {
        const int top = area.top() + area.height() * lane / 2;
        const int h = area.height() / 2;
        const int mid = top + h / 2;
        p.setPen(colorOf(c.CenterLine()));
        p.drawLine(area.left(), mid, area.right(), mid);
        p.setPen(colorOf(c.DigitalWaveform()));
        const int columns = int(frames / framesPerPixel);
        for (int i = 0; i < columns; ++i) {
            float lo = 0, hi = 0;
            for (std::int64_t f = i * framesPerPixel; f < (i + 1) * framesPerPixel && f < frames; ++f) {
                lo = std::min(lo, recent[std::size_t(f * 2 + lane)]);
                hi = std::max(hi, recent[std::size_t(f * 2 + lane)]);
            }
            const int x = area.right() - columns + 1 + i;
            p.drawLine(x, mid - int(hi * (h / 2 - 1)), x, mid - int(lo * (h / 2 - 1)));
        }
    }
}

void TAudioEditor2::paintMarkers(QPainter& p, const Layout& l)
{
    if (l.markers.isNull())
        return;
    IAudioEditor2Colors& c = Colors();
    p.fillRect(l.markers, colorOf(c.ScaleColor()));
    p.setFont(fontOf(ScaleX()));
    p.setClipRect(l.markers);
    // Each pixel column of the strip gets the first flag and the first caption that fall on it.
    const FrameToX x(waveRect(), Position().ViewStart(), Position().ViewEnd());
    const int left = l.markers.left();
    const int columns = l.markers.width();
    MarkColumns flagged(left, columns), captioned(left, columns);
    int number = 0;
    for (const Marker& m : markerList().items()) {
        ++number;
        const int x0 = x(m.position);
        if (m.length > 0) {
            const int x1 = x(m.position + m.length);
            if (x1 < left || x0 >= left + columns || (x1 - x0 <= 1 && !flagged.claim(x0)))
                continue;
            p.fillRect(QRect(x0, l.markers.top() + 3, std::max(x1 - x0, 1), l.markers.height() - 6), colorOf(c.RangeMarker()));
        } else if (flagged.claim(x0)) {
            QPolygon flag;
            flag << QPoint(x0, l.markers.bottom()) << QPoint(x0, l.markers.top() + 1) << QPoint(x0 + 8, l.markers.top() + 4)
                 << QPoint(x0, l.markers.top() + 7);
            p.setPen(colorOf(c.CueMarker()));
            p.setBrush(colorOf(c.CueMarker()));
            p.drawPolygon(flag);
            p.setBrush(Qt::NoBrush);
        }
        if (x0 + 10 + 200 < left || !captioned.claim(std::max(x0, left)))
            continue;
        p.setPen(colorOf(c.FontColor()));
        const QString caption = m.label.isEmpty() ? QString::number(number) : m.label;
        p.drawText(QRect(x0 + 10, l.markers.top(), 200, l.markers.height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    p.setClipping(false);
}

void TAudioEditor2::paintXScale(QPainter& p, const Layout& l, bool gridOnly, const Shown& shown)
{
    if (l.xScale.isNull())
        return;
    IAudioEditor2Colors& c = Colors();
    const int rate = std::max(shown.doc->rate(), 1);
    const bool inMs = ScaleX().ScaleType() == 2;
    const std::int64_t start = shown.start;
    const double span = double(std::max<std::int64_t>(shown.end - start, 1));
    const FrameToX toX(l.wave, shown.start, shown.end);
    const double unitsPerFrame = inMs ? 1000.0 / rate : 1.0;
    const QFont font = fontOf(ScaleX());
    p.setFont(font);
    // Room for the widest label the view can show, so neighbours never run into each other.
    const QFontMetrics metrics(font);
    const int labelWidth = std::max(metrics.horizontalAdvance(QStringLiteral("00000000")),
                                    metrics.horizontalAdvance(QString::number((start + span) * unitsPerFrame, 'f', 1))) +
                           8;
    // Never finer than a frame: a short or empty document would stack labels on one pixel.
    const double step =
        niceStep(std::max(span * unitsPerFrame * labelWidth / std::max(l.xScale.width(), 1), unitsPerFrame));
    const double first = std::ceil(start * unitsPerFrame / step) * step;
    for (double v = first; v <= (start + span) * unitsPerFrame; v += step) {
        const int x = toX(std::int64_t(std::llround(v / unitsPerFrame)));
        if (gridOnly) {
            if (x > l.wave.left() && x < l.wave.right()) {
                p.setPen(colorOf(c.GridColor()));
                p.drawLine(x, l.wave.top(), x, l.wave.bottom());
            }
            continue;
        }
        p.setPen(colorOf(c.FontColor()));
        p.drawLine(x, l.xScale.top(), x, l.xScale.top() + 4);
        // A label that would run past the ruler's end onto the vertical scale is left out.
        const QString text = QString::number(v, 'f', step < 1 ? 1 : 0);
        if (x + 2 + metrics.horizontalAdvance(text) > l.xScale.right())
            continue;
        p.drawText(QRect(x + 2, l.xScale.top() + 2, labelWidth, l.xScale.height() - 2), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

void TAudioEditor2::paintYScale(QPainter& p, const Layout& l, const std::vector<QRect>& lanes)
{
    if (l.yScale.isNull())
        return;
    IAudioEditor2Colors& c = Colors();
    p.setFont(fontOf(ScaleY()));
    const int textHeight = QFontMetrics(p.font()).height();
    const int type = ScaleY().ScaleType();
    const bool right = ScaleY().Orientation() != 2;
    const double nyquistKHz = std::max(document()->rate(), 1) / 2000.0;
    p.setPen(colorOf(c.FontColor()));
    for (const QRect& lane : lanes) {
        const int mid = lane.top() + lane.height() / 2;
        const double half = std::max(lane.height() / 2 - 1, 1);
        // Labels lie whole inside their lane, clear of the next lane's and of the time ruler;
        // where the lane is short, the ends and the middle come first and a label that would
        // touch one already drawn is left out.
        const QRect room = lane.adjusted(0, 1, 0, -1);
        std::vector<QRect> drawn;
        for (double v : {1.0, -1.0, 0.0, 0.5, -0.5}) {
            const int y = mid - int(std::lround(v * half));
            const int tickX = right ? l.yScale.left() : l.yScale.right() - 4;
            p.drawLine(tickX, y, tickX + 4, y);
            if (room.height() < textHeight)
                continue;
            QString text;
            if (TypeView() == 1)  // the spectral view's lanes run from 0 Hz up to half the rate
                text = v == -1.0 ? QStringLiteral("0") : QStringLiteral("%1k").arg(nyquistKHz * (v + 1) / 2, 0, 'f', 1);
            else if (type == 1)
                text = QString::number(std::lround(v * 32767));
            else if (type == 3)
                text = v == 0 ? QStringLiteral("-inf") : QString::number(20 * std::log10(std::abs(v)), 'f', 0);
            else
                text = QString::number(v, 'f', 1);
            const int top = std::clamp(y - textHeight / 2, room.top(), room.bottom() + 1 - textHeight);
            const QRect box(l.yScale.left() + (right ? 6 : 0), top, l.yScale.width() - 6, textHeight);
            if (std::any_of(drawn.begin(), drawn.end(), [&](const QRect& r) { return r.adjusted(0, -1, 0, 1).intersects(box); }))
                continue;
            p.drawText(box, (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, text);
            drawn.push_back(box);
        }
    }
}

void TAudioEditor2::paintBorder(QPainter& p, const Layout& l)
{
    const QPalette& pal = palette();
    switch (TypeBorder()) {
    case 1:
        p.setPen(colorOf(Colors().Boundary()));
        p.drawRect(l.frame.adjusted(0, 0, -1, -1));
        break;
    case 2:
        qDrawShadePanel(&p, l.frame, pal, true, 2);
        break;
    case 3:
        qDrawShadePanel(&p, l.frame, pal, false, 2);
        break;
    case 4:
        qDrawShadeRect(&p, l.frame, pal, true, 1, 0);
        break;
    default:
        break;
    }
}

void TAudioEditor2::mousePressEvent(QMouseEvent* event)
{
    gui::guarded([&] { pressAt(event); });
}

void TAudioEditor2::pressAt(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !waveRect().contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    const std::int64_t at = frameAt(event->position().toPoint().x());
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    FAnchor = extend ? (at < Position().Cursor() ? Position().SelectionEnd() : Position().SelectionStart()) : at;
    FDragging = true;
    if (extend) {
        dragTo(event);
        return;
    }
    Position().SetSelectionStart(std::min(at, Position().SelectionEnd()));
    Position().SetSelectionEnd(at);
    Position().SetSelectionStart(at);
    Position().SetCursor(at);
    update();
}

void TAudioEditor2::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging)
        return QWidget::mouseMoveEvent(event);
    gui::guarded([&] { dragTo(event); });
}

void TAudioEditor2::dragTo(QMouseEvent* event)
{
    const std::int64_t at = frameAt(event->position().toPoint().x());
    const std::int64_t lo = std::min(at, FAnchor), hi = std::max(at, FAnchor);
    if (lo <= Position().SelectionEnd()) {
        Position().SetSelectionStart(lo);
        Position().SetSelectionEnd(hi);
    } else {
        Position().SetSelectionEnd(hi);
        Position().SetSelectionStart(lo);
    }
    Position().SetCursor(at);
    update();
}

void TAudioEditor2::mouseReleaseEvent(QMouseEvent* event)
{
    if (!FDragging)
        return QWidget::mouseReleaseEvent(event);
    gui::guarded([&] { dragTo(event); });
    FDragging = false;
}

void TAudioEditor2::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    gui::guarded([&] { wheelSteps(steps, event->modifiers()); });
    event->accept();
}

void TAudioEditor2::wheelSteps(int steps, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier) {
        for (int i = 0; i < std::abs(steps); ++i)
            steps > 0 ? ZoomIn() : ZoomOut();
    } else {
        const std::int64_t start = Position().ViewStart(), span = Position().ViewEnd() - start;
        setView(start - steps * std::max<std::int64_t>(span / 10, 1), start - steps * std::max<std::int64_t>(span / 10, 1) + span);
    }
}

void TAudioEditor2::contextMenuEvent(QContextMenuEvent* event)
{
    OnPopupRequest(event->globalPos());
    event->accept();
}

void TAudioEditor2::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TAudioEditor2::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    OnDropFiles(files);
}

void TAudioEditor2::SaveWaveImage(const QString& path)
{
    // The view as painted, without its scroll bar: the rows above the bar and the border below it.
    QImage whole(size(), QImage::Format_RGB32);
    render(&whole, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRect bar = layoutOf(size()).scroll;
    QImage image(width(), height() - bar.height(), QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.drawImage(QPoint(0, 0), whole, QRect(0, 0, width(), bar.top()));
        p.drawImage(QPoint(0, bar.top()), whole, QRect(0, bar.bottom() + 1, width(), height() - bar.bottom() - 1));
    }
    if (!image.save(path, "BMP"))
        throw gui::Exception(QStringLiteral("Cannot write the wave image to %1.").arg(path));
}

void TAudioEditor2::CopyToClipboard()
{
    QApplication::clipboard()->setMimeData(new WavMimeData(SelectionAsWav()));
}

void TAudioEditor2::PasteFromClipboard()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    for (const char* format : kWavFormats)
        if (data && data->hasFormat(QString::fromLatin1(format))) {
            PasteWav(data->data(QString::fromLatin1(format)));
            return;
        }
    throw gui::Exception(QStringLiteral("The clipboard holds no sound."));
}

} // namespace audioeditor
