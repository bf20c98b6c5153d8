#pragma once
// A push button painted with soft vertical gradients, a rounded dark frame and a coloured
// glow when hot, focused or default; with a glyph beside, above or below the caption.
#include "widgets/DxCore.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>

namespace widgets {

enum TdxLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TdxCustomButton : public QPushButton, public TdxCustomStyleControl {
public:
    explicit TdxCustomButton(QWidget* parent = nullptr);
    ~TdxCustomButton() override;

    // Default is Qt's (isDefault / setDefault); the caption is Qt's text.
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value);
    bool AutoGray() const { return FAutoGray; }
    virtual void SetAutoGray(bool value);
    const QImage& Glyph() const { return FGlyph; }
    virtual void SetGlyph(const QImage& glyph);
    // The glyph's place (named apart from Qt's layout(), the widget's layout manager).
    TdxLayout GlyphLayout() const { return FLayout; }
    virtual void SetGlyphLayout(TdxLayout value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    virtual void SetShowAccelChar(bool value);
    bool ShowFocusRect() const { return FShowFocusRect; }
    virtual void SetShowFocusRect(bool value);
    bool SmoothEdges() const { return FSmoothEdges; }
    virtual void SetSmoothEdges(bool value);
    int Spacing() const { return FSpacing; }
    virtual void SetSpacing(int value);
    bool WordWrap() const { return FWordWrap; }
    virtual void SetWordWrap(bool value);
    gui::TColor Color() const { return FColor; }
    void SetColor(gui::TColor color);

    // An action gives caption, enabled state, click and, when it has an icon, the picture.
    QAction* Action() const { return FAction; }
    void SetAction(QAction* action);
    int ActionImageIndex() const { return FActionImageIndex; }

    // For layouts: the caption and glyph with some room, never below 73 x 21.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    bool IsHighlighted(bool ownOnly) const;
    void DoSized() override;
    void DoClick() override;

    // The cached faces, rebuilt at every resize.
    const QImage& FaceBitmap() const { return FFace; }
    const QImage& PressedBitmap() const { return FPressedFace; }
    const QImage& FocusBitmap() const { return FFocusFrame; }
    const QImage& HotBitmap() const { return FHotFrame; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void invalidate();
    void watchWindow();
    void actionChanged();

    bool FCancel = false;
    bool FAutoGray = true;
    QImage FGlyph;
    TdxLayout FLayout = blGlyphLeft;
    bool FShowAccelChar = true;
    bool FShowFocusRect = false;
    bool FSmoothEdges = true;
    int FSpacing = 3;
    bool FWordWrap = true;
    gui::TColor FColor = gui::clBtnFace;
    QPointer<QAction> FAction;
    QMetaObject::Connection FActionWatch;
    int FActionImageIndex = -1;
    QImage FFace, FPressedFace, FFocusFrame, FHotFrame;
    QPointer<QWidget> FWatchedWindow;
};

class TdxButton : public TdxCustomButton {
public:
    using TdxCustomButton::TdxCustomButton;
};

} // namespace widgets
