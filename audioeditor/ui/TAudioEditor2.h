#pragma once
// The audio editor as a widget: the engine with its view (waveform, spectral and expanded
// views, scales, marker strip, cursor and selection with the mouse), zoom and scrolling, play
// and record through the sound layer, the wave image and the system clipboard.
#include "audioeditor/EditorEngine.h"
#include "audioeditor/sound/SoundTransport.h"

#include <QImage>
#include <QWidget>

class QScrollBar;
class QTimer;

namespace audioeditor {

class TAudioEditor2 : public QWidget, public Engine {
    Q_OBJECT
public:
    explicit TAudioEditor2(QWidget* parent = nullptr);
    ~TAudioEditor2() override;

    // Opens as the engine does; a file read only in part then says how much was read.
    void OpenFile(const QString& path, int reserved = 0) override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomFull() override;
    void SaveWaveImage(const QString& path) override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;

    SoundTransport& sound() { return *FSound; }
    // Where the waveform lanes are drawn, in widget coordinates.
    QRect waveRect() const;
    std::int64_t frameAt(int x) const;
    int xOf(std::int64_t frame) const;

protected:
    void documentChanged() override;
    void viewChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

protected:
    void arrivingChanged(bool ended) override;

private:
    struct Layout {
        QRect frame, inner, markers, wave, xScale, yScale, scroll;
    };
    // What a paint shows: a document over frames [start, end) across the wave, with a selection.
    struct Shown {
        DocumentPtr doc;
        std::int64_t start = 0;
        std::int64_t end = 0;
        FrameRange selection;
    };
    Layout layoutOf(QSize size) const;
    void placeScrollBar();
    void setView(std::int64_t start, std::int64_t end);
    void paintAll(QPainter& p);
    void pressAt(QMouseEvent* event);
    void dragTo(QMouseEvent* event);
    void wheelSteps(int steps, Qt::KeyboardModifiers modifiers);
    void paintWave(QPainter& p, const QRect& lane, int channel, bool combined, const Shown& shown);
    // The current document's markers, cursor and play cursor over the wave.
    void paintPositions(QPainter& p, const Layout& l);
    void paintSpectrum(QPainter& p, const QRect& area);
    void paintRecording(QPainter& p, const QRect& area);
    void paintMarkers(QPainter& p, const Layout& l);
    // The scale below the wave, or only its grid lines across the wave.
    void paintXScale(QPainter& p, const Layout& l, bool gridOnly, const Shown& shown);
    void paintYScale(QPainter& p, const Layout& l, const std::vector<QRect>& lanes);
    void paintBorder(QPainter& p, const Layout& l);
    std::vector<QRect> lanes(const QRect& wave, int channels) const;
    QImage spectrumImage(QSize size);

    SoundTransport* FSound = nullptr;  // owned by the engine
    QScrollBar* FScroll = nullptr;
    bool FDragging = false;
    std::int64_t FAnchor = 0;
    QImage FSpectrum;
    QString FSpectrumKey;
    // A file arriving is painted at most this often: the decoders keep the cores.
    QTimer* FArrivalPaint = nullptr;
    bool FArrivalPending = false;
};

} // namespace audioeditor
