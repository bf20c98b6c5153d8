#pragma once
// The dialogs' check box: a 13-pixel box with gradient faces that follow the pointer and
// the button, a check mark picture, optional edge lines and a wrapping caption.
#include "widgets/DxCore.h"

#include <QAbstractButton>

namespace widgets {

enum TBoundLine : std::uint8_t { blLeft, blTop, blRight, blBottom };
using TBoundLines = gui::Set<TBoundLine>;

// The check mark picture (black on a key colour).
QImage CheckBoxPicture();
// Copies the picture with every black pixel painted in the colour.
void ReplaceBitmapColor(QImage& bitmap, gui::TColor color);
void DrawBoundLines(gui::Canvas& canvas, TBoundLines lines, gui::TColor color, const gui::TRect& rect);

class TdxCustomCheckControl : public QAbstractButton, public TdxCustomStyleControl {
public:
    explicit TdxCustomCheckControl(QWidget* parent = nullptr);

    // Checked and the caption are Qt's (isChecked / setChecked, text / setText).
    TBoundLines BoundLines() const { return FBoundLines; }
    virtual void SetBoundLines(TBoundLines lines);
    int Spacing() const { return FSpacing; }
    virtual void SetSpacing(int value);
    int BoxSize() const { return FBoxSize; }

    void DoSized() override;
    // For layouts: box, gap and the caption on one line, at least 17 high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    const QImage& UncheckedFace() const { return FUnchecked; }
    const QImage& PressedFace() const { return FPressed; }
    const QImage& HotFace() const { return FHot; }

protected:
    virtual void DrawCheckBox(gui::Canvas& canvas, const gui::TRect& rect) = 0;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;

    QImage FUnchecked, FPressed, FHot;

private:
    void invalidate();
    TBoundLines FBoundLines;
    int FSpacing = 3;
    int FBoxSize = 13;
};

class TdxCheckbox : public TdxCustomCheckControl {
public:
    using TdxCustomCheckControl::TdxCustomCheckControl;

protected:
    void DrawCheckBox(gui::Canvas& canvas, const gui::TRect& rect) override;
};

} // namespace widgets
