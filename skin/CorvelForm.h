#pragma once
// A borderless form of any outline: the skin picture fills the form and the window's
// shape is the set of skin pixels that differ from the mask colour.
#include "platform/gui/core/Color.h"
#include "skin/core/RgnData.h"
#include "platform/gui/core/Event.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <stdexcept>

namespace skin {

// Misuse of a skinned component (a wrong parent).
class ESkinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Scans the picture row by row for runs of non-key pixels. Nothing when every pixel is the key.
std::vector<TRgnRect> maskRuns(const QImage& bitmap, const QColor& key);
QRegion regionFromRects(const std::vector<TRgnRect>& rects);
std::vector<TRgnRect> rectsOfRegion(const QRegion& region);
// Fills the region data from the mask; keeps the previous data when the mask is all key colour.
void CreateRegionFromMask(const QImage& bitmap, const QColor& key, TCorvelRgnData& data);

class TCorvelForm : public QWidget {
public:
    // The parent must be a form (a window) or null.
    explicit TCorvelForm(QWidget* form = nullptr);
    ~TCorvelForm() override;

    // Moves the control onto another form; raises ESkinError ("CorvelForm requires a FORM as parent!")
    // for a parent that is not a form, keeping the previous parent.
    void SetParentForm(QWidget* form);

    const QImage& MaskBitmap() const { return FMask; }
    void SetMaskBitmap(const QImage& mask);
    gui::TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(gui::TColor color);

    // The stored "RgnData" property.
    QByteArray RgnData() const { return FRgnData.WriteData(); }
    bool ReadRgnData(const QByteArray& stored) { return FRgnData.ReadData(stored); }
    const TCorvelRgnData& RegionData() const { return FRgnData; }

    // Between BeginLoading() and Loaded() the skin is taken as stored: no scan.
    void BeginLoading() { FLoading = true; }
    void Loaded();
    bool Loading() const { return FLoading; }

    void BuildRegion();
    void ApplyRegion();

    gui::Event<QWidget*> OnClick;
    gui::Event<QWidget*, Qt::MouseButton, Qt::KeyboardModifiers, int, int> OnMouseDown;
    gui::Event<QWidget*, Qt::KeyboardModifiers, int, int> OnMouseMove;
    gui::Event<QWidget*, Qt::MouseButton, Qt::KeyboardModifiers, int, int> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followParent();

    QImage FMask;
    gui::TColor FMaskColor = gui::clFuchsia;
    TCorvelRgnData FRgnData;
    bool FLoading = false;
    bool FTranslucent = false;
    bool FMovePending = false;  // pressed: the window moves once the pointer does
    bool FManualMove = false;
    bool FSystemMove = false;   // the window manager was asked to move the window
    QPoint FMoveOrigin;      // pointer position at the press, global
    QPoint FWindowOrigin;    // window position at the press
};

} // namespace skin
