#pragma once
// Soft drop shadows under popups: strips right of and under the popup (and the item that
// opened it), click-through top-level windows stacked directly under the popup. With a
// compositor they are translucent; without one the screen under them is grabbed before they
// show and darkened; failing both, and on low-colour displays, they are flat strips in the
// button-shadow colour.
#include "themes/core/ShadowGeometry.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

namespace themes {

enum ShadowRenderMode : std::uint8_t { smPlain, smLayered, smBlend };

// Whether translucent windows (a compositor) or blending over a screen grab are available.
bool LayeredShadowsBound();
bool BlendedShadowsBound();

class TShadow : public QWidget {
public:
    // Bounds in screen coordinates; hidden until ShowBehind.
    TShadow(const gui::TRect& BoundsRect, int Opacity, bool LowQuality, std::uint8_t Edges);
    ~TShadow() override;

    const int Opacity;
    const std::uint8_t Edges;
    ShadowRenderMode RenderMode = smPlain;
    bool SaveUnder = false;

    // The strip's alpha as premultiplied black, width() x height().
    virtual QImage FillAlpha() const = 0;
    // Translucent mode only: renders the alpha once.
    void ShowLayered();
    // Shows the strip directly under wnd, without activating anything; in blend mode once
    // the repaints already asked for have run (it returns before).
    void ShowBehind(QWidget* wnd);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void grabUnder();
    void showStacked(QWidget* wnd);

    bool FGrabPosted = false;
    bool FBehindGiven = false;
    QPointer<QWidget> FBehind;
    QImage FAlpha;    // smLayered: what the window shows
    QImage FBlended;  // smBlend: the screen under it, darkened
};

class THorzShadow final : public TShadow {
public:
    using TShadow::TShadow;
    QImage FillAlpha() const override;
};

class TVertShadow final : public TShadow {
public:
    using TShadow::TShadow;
    QImage FillAlpha() const override;
};

class TShadows final {
public:
    // Rectangles in screen coordinates; either may be empty.
    TShadows(const gui::TRect& ItemRect, const gui::TRect& PopupRect, int Size, int Opacity, bool LowQuality);
    ~TShadows();
    TShadows(const TShadows&) = delete;
    TShadows& operator=(const TShadows&) = delete;

    void ShowBehind(QWidget* wnd);
    void SetSaveUnder(bool Value);
    // V1, H1, V2, H2, V3, H3; null where there is none.
    TShadow* Shadow(int Index) const { return FShadows[std::size_t(Index)].get(); }
    int Count() const;
    // Shadow windows alive in the process, of every set (for tests: none may outlive its popup).
    static int LiveWindows();

private:
    bool FSaveUnder = false;
    std::array<std::unique_ptr<TShadow>, 6> FShadows;
};

} // namespace themes
