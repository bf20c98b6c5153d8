#pragma once
// Windowless controls drawn entirely from skin pictures: a push button, a two-state
// switch and a bar gauge. Key-colour pixels are neither drawn nor hit.
#include "platform/gui/core/Color.h"
#include "platform/gui/core/Event.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace skin {

// Paints each frame into one off-screen picture; transparent controls let what lies
// beneath show through (Qt composes the parent and earlier siblings underneath).
class TCorvelbuttonControl : public QAbstractButton {
public:
    explicit TCorvelbuttonControl(QWidget* parent = nullptr);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    gui::TColor Color() const { return FColor; }
    void SetColor(gui::TColor color);

    void RefreshOpaque() { update(); }

protected:
    virtual void DrawContent(QPainter& canvas) = 0;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool FTransparent = true;
    gui::TColor FColor = gui::clWindow;
};

class TCorvelButton : public TCorvelbuttonControl {
public:
    explicit TCorvelButton(QWidget* parent = nullptr);

    const QImage& UpGlyph() const { return FUpGlyph; }
    const QImage& DownGlyph() const { return FDownGlyph; }
    const QImage& ActiveGlyph() const { return FActiveGlyph; }
    const QImage& UnEnGlyph() const { return FUnEnGlyph; }
    void SetUpGlyph(const QImage& glyph);
    void SetDownGlyph(const QImage& glyph);
    void SetActiveGlyph(const QImage& glyph);
    void SetUnEnGlyph(const QImage& glyph);

    QSize sizeHint() const override { return FUpGlyph.isNull() ? QSize(100, 100) : FUpGlyph.size(); }

    bool Inside() const { return FInside; }
    bool Pressed() const { return FPressed; }
    // 0 disabled, 1 up, 2 active, 3 down: the picture drawn last.
    int DrawnKind() const { return FDrawnKind; }
    bool HitTest(int x, int y) const;

    gui::Event<QWidget*> OnClick;
    gui::Event<QWidget*> OnDblClick;
    gui::Event<QWidget*, Qt::MouseButton, Qt::KeyboardModifiers, int, int> OnMouseDown;
    gui::Event<QWidget*, Qt::KeyboardModifiers, int, int> OnMouseMove;
    gui::Event<QWidget*, Qt::MouseButton, Qt::KeyboardModifiers, int, int> OnMouseUp;

protected:
    void DrawContent(QPainter& canvas) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void pointerAt(int x, int y);
    void leaveCheck();

    QImage FUpGlyph, FDownGlyph, FActiveGlyph, FUnEnGlyph;
    bool FInside = false;
    bool FPressed = false;
    QPointer<QTimer> FLeaveTimer;
    QImage FDrawn;       // the picture drawn last
    QColor FDrawnKey;
    int FDrawnWidth = 0;
    int FDrawnHeight = 0;
    int FDrawnKind = 1;
};

enum TState : std::uint8_t { sOn, sOff, sUn };

class TCorvelSwitch : public TCorvelbuttonControl {
public:
    explicit TCorvelSwitch(QWidget* parent = nullptr);

    const QImage& OnGlyph() const { return FOnGlyph; }
    const QImage& OffGlyph() const { return FOffGlyph; }
    const QImage& UnEnGlyph() const { return FUnEnGlyph; }
    void SetOnGlyph(const QImage& glyph);
    void SetOffGlyph(const QImage& glyph);
    void SetUnEnGlyph(const QImage& glyph);

    TState State() const { return FState; }
    void SetState(TState state);

    gui::Event<QWidget*> OnOn;
    gui::Event<QWidget*> OnOff;
    gui::Event<QWidget*> OnUn;

protected:
    void DrawContent(QPainter& canvas) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage FOnGlyph, FOffGlyph, FUnEnGlyph;
    QColor FDrawnKey;
    TState FState = sOn;
};

enum TGaugeKind : std::uint8_t { gkHorizontalBar, gkVerticalBar };

class TCorvelGauge : public QWidget {
public:
    explicit TCorvelGauge(QWidget* parent = nullptr);

    const QImage& ProgressGlyph() const { return FProgressGlyph; }
    void SetProgressGlyph(const QImage& glyph);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    int Progress() const { return FProgress; }
    void SetProgress(int value);
    TGaugeKind Kind() const { return FKind; }
    void SetKind(TGaugeKind kind);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    gui::TColor Color() const { return FColor; }
    void SetColor(gui::TColor color);

    int Percent() const { return FPercent; }
    // The filled rectangle for the current values; empty when nothing is drawn.
    QRect FillRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void computeFill();

    QImage FProgressGlyph;
    int FMinValue = 0;
    int FMaxValue = 100;
    int FProgress = 0;
    int FFillWidth = 0;
    int FFillHeight = 0;
    int FPercent = 0;
    TGaugeKind FKind = gkHorizontalBar;
    bool FTransparent = true;
    gui::TColor FColor = gui::clWindow;
};

} // namespace skin
