#pragma once
// A focusable track bar drawn from a ruler picture (its middle repeated to the control's
// length) and a thumb picture with a normal and a held frame. Pictures use the olive key.
#include "platform/gui/core/Helpers.h"
#include "skin/core/SliderMath.h"
#include "platform/gui/core/Event.h"

#include <QAbstractSlider>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>

namespace skin {

enum TSliderOrientation : std::uint8_t { soHorizontal, soVertical };
enum TSliderOption : std::uint8_t { soShowFocus, soShowPoints, soSmooth };
using TSliderOptions = gui::Set<TSliderOption>;

class TSlider;

class TSliderThumb : public QWidget {
public:
    explicit TSliderThumb(TSlider* slider);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return FPicture; }
    int NumStates() const { return FNumStates; }
    void SetNumStates(int n);
    bool Down() const { return FDown; }
    void SetDown(bool down);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitSize();
    TSlider* FSlider;
    QImage FPicture;
    bool FDown = false;
    int FNumStates = 2;
};

class TSlider : public QAbstractSlider {
public:
    // Image indexes: 0 horizontal thumb, 1 horizontal ruler, 2 vertical thumb, 3 vertical ruler.
    explicit TSlider(QWidget* parent = nullptr);

    const QImage& Image(int index) const { return FImages[std::size_t(index)]; }
    // A null picture restores the built-in one.
    void SetImage(int index, const QImage& picture);
    void SetImageHThumb(const QImage& p) { SetImage(0, p); }
    void SetImageHRuler(const QImage& p) { SetImage(1, p); }
    void SetImageVThumb(const QImage& p) { SetImage(2, p); }
    void SetImageVRuler(const QImage& p) { SetImage(3, p); }
    // The stored "UserImages" byte: bit i set when image i came from the user.
    std::uint8_t UserImages() const { return FUserImages; }

    int EdgeSize() const { return FEdgeSize; }
    void SetEdgeSize(int value);
    int NumThumbStates() const { return FThumb->NumStates(); }
    void SetNumThumbStates(int value);
    TSliderOptions Options() const { return FOptions; }
    void SetOptions(TSliderOptions options);
    int Increment() const { return FIncrement; }
    void SetIncrement(int value);
    int MinValue() const { return minimum(); }
    void SetMinValue(int value);
    int MaxValue() const { return maximum(); }
    void SetMaxValue(int value);
    // The orientation is Qt's (setOrientation); the layout follows it on the next use.

    // For layouts: the size it is created with, along its orientation.
    QSize sizeHint() const override { return orientation() == Qt::Vertical ? QSize(40, 140) : QSize(140, 40); }

    int ValueToPixel(int v);
    int PixelToValue(int p);
    void Step(int k);

    void BeginLoading() { FLoading = true; }
    void Loaded();

    TSliderThumb* Thumb() const { return FThumb; }
    QPoint RulerPos() const { return FRulerPos; }
    const QImage& Ruler() const { return FRuler; }
    QRect PointsRect() const { return FPointsRect; }
    bool Tracking() const { return FTracking; }

    gui::Event<QWidget*> OnChange;
    gui::Event<QWidget*> OnDrawPoints;
    gui::Event<QWidget*> OnStartTracking;
    gui::Event<QWidget*> OnStopTracking;

    // The thumb's pointer events, in thumb coordinates.
    virtual void ThumbDown(Qt::MouseButton button, QPoint at);
    virtual void ThumbMove(Qt::MouseButtons held, QPoint at);
    virtual void ThumbUp(Qt::MouseButton button, QPoint at);
    virtual void DrawPoints(QPainter& canvas, int step, int length, int endLength);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool vertical() const { return orientation() == Qt::Vertical; }
    TSliderAxis axis() const;
    void ensureLayout();
    void Rebuild();
    void BuildRuler();
    void MoveThumb(int p);
    int regionAt(QPoint p) const;
    void AutoRepeat();

    std::array<QImage, 4> FImages;
    std::uint8_t FUserImages = 0;
    QImage FRuler;
    QPoint FRulerPos;
    TSliderThumb* FThumb = nullptr;
    QRect FPointsRect;
    int FEdgeSize = 2;
    int FIncrement = 10;
    TSliderOptions FOptions{soShowFocus, soShowPoints, soSmooth};
    Qt::Orientation FBuiltFor = Qt::Horizontal;
    bool FLoading = false;
    bool FDirect = false;      // Value set from a thumb position: leave the thumb where it is
    bool FTracking = false;
    bool FButtonHeld = false;
    int FTrackOffset = 0;
    int FLastValue = 0;
    QPoint FLastPoint;
    int FClickRegion = 0;
    QTimer FRepeatTimer;
};

} // namespace skin
