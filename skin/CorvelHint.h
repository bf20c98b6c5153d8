#pragma once
// Skinned hints: while a TCorvelHint is active, the application's tooltips are shown in a
// borderless window drawn on a tiled wallpaper (or a colour), with an optional picture, a
// one-pixel frame and a strip at the right edge that fades into the screen behind it.
#include "platform/gui/AppHooks.h"
#include "platform/gui/core/Color.h"
#include "platform/gui/core/Event.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace skin {

class TCorvelHint : public QObject {
public:
    explicit TCorvelHint(QObject* owner = nullptr);
    ~TCorvelHint() override;

    bool Active() const { return FActive; }
    // Activating one deactivates every other hint component.
    void SetActive(bool value);
    gui::TColor Color() const { return FColor; }
    void SetColor(gui::TColor color) { FColor = color; }
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& font) { FFont = font; }
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& glyph) { FGlyph = glyph; }
    const QImage& WallPaper() const { return FWallPaper; }
    void SetWallPaper(const QImage& paper) { FWallPaper = paper; }
    bool MergeEffect() const { return FMergeEffect; }
    void SetMergeEffect(bool value) { FMergeEffect = value; }
    int MergeWidth() const { return FMergeWidth; }
    void SetMergeWidth(int value) { FMergeWidth = std::clamp(value, 0, 255); }
    bool Frame() const { return FFrame; }
    void SetFrame(bool value) { FFrame = value; }
    gui::TColor FrameInnerColor() const { return FFrameInner; }
    void SetFrameInnerColor(gui::TColor c) { FFrameInner = c; }
    gui::TColor FrameOuterColor() const { return FFrameOuter; }
    void SetFrameOuterColor(gui::TColor c) { FFrameOuter = c; }

    // Hint text, may it show, the control it is for.
    gui::Event<QString&, bool&, QWidget*> OnShowHint;

    // The first active hint component, or none.
    static TCorvelHint* ActiveHint();

private:
    bool FActive = false;
    gui::TColor FColor = gui::clInfoBk;
    QFont FFont;
    QImage FGlyph;
    QImage FWallPaper;
    bool FMergeEffect = false;
    int FMergeWidth = 50;
    bool FFrame = false;
    gui::TColor FFrameInner = gui::clBtnHighlight;
    gui::TColor FFrameOuter = gui::clBtnShadow;
};

class TCorvelHintWindow : public QWidget {
public:
    TCorvelHintWindow();

    // Shows the text at the point for the active hint component; false when none is active.
    bool ActivateHint(const QPoint& at, const QString& text);
    // The size the text needs with the hint's font, picture and strip.
    static QSize HintSize(const TCorvelHint& hint, const QString& text);
    const QString& Text() const { return FText; }
    TCorvelHint* Hint() const { return FHint; }

    // The window every hint of the application shows in.
    static TCorvelHintWindow* shared();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TCorvelHint> FHint;
    QString FText;
    QImage FScreen;  // what lay behind the window when it was shown
    QTimer FHide;
};

} // namespace skin
