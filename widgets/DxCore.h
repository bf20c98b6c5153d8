#pragma once
// The base of the styled widgets: hot, pressed and focused state with a chosen set of
// events that repaint, a per-control style, a style manager a group of controls shares,
// and the gradient, grey and caption helpers the widgets draw with.
#include "platform/gui/Canvas.h"
#include "platform/gui/core/Color.h"
#include "platform/gui/core/Event.h"
#include "platform/gui/core/Helpers.h"
#include "widgets/core/DxMath.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

#include <cstdint>
#include <vector>

namespace widgets {

enum TdxTheme : std::uint8_t { WindowsXP, OfficeXP };

// DxState bits: Hot = 2, Pressed = 4, Focused = 8.
enum TdxStateItem : std::uint8_t { dsHot = 1, dsPressed = 2, dsFocused = 3 };
using TdxState = gui::Set<TdxStateItem>;

enum TdxRepaintItem : std::uint8_t {
    rpTextChanged, rpBorderChanged, rpEnabledChanged, rpFocusChanged, rpMouseDown, rpMouseEnter, rpMouseLeave,
    rpMouseMove, rpMouseUp, rpParentColorChanged, rpParentFontChanged, rpWindowPosChanged, rpSizeChanged
};
using TdxRepaintOn = gui::Set<TdxRepaintItem>;
constexpr std::uint64_t DefaultRepaintOn = 893;

// DrawText's word break, which the styled captions use (our canvas draws the broken lines).
constexpr unsigned DT_WORDBREAK = 0x10;

// Modal results a click hands to its dialog.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7;

class TdxCustomControl;
class TdxCustomStyleControl;

class TdxStyleManager : public QObject {
public:
    explicit TdxStyleManager(QObject* owner = nullptr);
    ~TdxStyleManager() override;

    static QString Version() { return QStringLiteral("2.0.1"); }
    TdxTheme Theme() const { return FTheme; }
    virtual void SetTheme(TdxTheme theme);
    void Register(std::initializer_list<TdxCustomStyleControl*> controls);
    void Unregister(std::initializer_list<TdxCustomStyleControl*> controls);
    bool IsRegistered(const TdxCustomStyleControl* control) const;
    int Count() const { return int(FControls.size()); }

    gui::Event<QObject*> OnThemeChanged;

private:
    TdxTheme FTheme = WindowsXP;
    std::vector<TdxCustomStyleControl*> FControls;
};

class TdxStyle {
public:
    explicit TdxStyle(TdxCustomControl* owner) : FOwner(owner) {}
    virtual ~TdxStyle() = default;
    TdxTheme Theme() const { return FTheme; }
    virtual void SetTheme(TdxTheme theme);
    bool UseStyleManager() const { return FUseStyleManager; }
    virtual void SetUseStyleManager(bool value);

private:
    TdxCustomControl* FOwner;
    TdxTheme FTheme = WindowsXP;
    bool FUseStyleManager = true;
};

// State and hooks shared by the styled widgets. The Qt control that carries it forwards
// its events through dxEvent() before its own handling.
class TdxCustomControl {
public:
    explicit TdxCustomControl(QWidget* self);
    virtual ~TdxCustomControl();
    TdxCustomControl(const TdxCustomControl&) = delete;
    TdxCustomControl& operator=(const TdxCustomControl&) = delete;

    static QString Version() { return QStringLiteral("2.0.1"); }
    QWidget* Self() const { return FSelf; }
    TdxState DxState() const { return FDxState; }
    TdxRepaintOn RepaintOn() const { return FRepaintOn; }
    void SetRepaintOn(TdxRepaintOn value) { FRepaintOn = value; }
    bool RedrawSuspended() const { return FRedrawSuspended; }
    bool ActiveIsDx() const { return FActiveIsDx; }
    bool LeftButtonDown() const { return FLeftButtonDown; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }
    // How often the control asked to be repainted (for callers that watch repaint rules).
    int RedrawCount() const { return FRedrawCount; }

    virtual void Redraw();
    virtual void DoBorderChanged();
    virtual void DoEnabledChanged();
    virtual void DoFocusChanged();
    virtual void DoMouseDown();
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    virtual void DoMouseMove(int x, int y);
    virtual void DoMouseUp();
    virtual void DoParentColorChanged();
    virtual void DoParentFontChanged();
    virtual void DoWindowPosChanged();
    virtual void DoSized();
    virtual void DoTextChanged();
    void BeginUpdate();
    void EndUpdate();

    // The control's click (Qt's click() names the framework's): OnClick, then the control's
    // modal result ends its dialog.
    virtual void DoClick();

    gui::Event<QWidget*> OnClick;
    gui::Event<QWidget*> OnMouseEnter;
    gui::Event<QWidget*> OnMouseLeave;

protected:
    // Runs the hooks that belong to the event; call before the Qt control's own handling.
    void dxEvent(QEvent* event);
    // The focused control's own accelerator letter, typed without Alt, clicks it too
    // (with Alt, Qt's mnemonic shortcut does).
    bool isOwnAccelerator(const QKeyEvent* event, const QString& caption) const;
    void updateActiveIsDx();
    void repaintIf(TdxRepaintItem item);
    void setState(TdxStateItem item, bool on);

private:
    QWidget* FSelf;
    TdxState FDxState;
    TdxRepaintOn FRepaintOn = TdxRepaintOn::fromBits(DefaultRepaintOn);
    bool FRedrawSuspended = false;
    bool FLeftButtonDown = false;
    bool FActiveIsDx = false;
    int FModalResult = mrNone;
    int FRedrawCount = 0;
    QMetaObject::Connection FFocusWatch;
};

class TdxCustomStyleControl : public TdxCustomControl {
public:
    explicit TdxCustomStyleControl(QWidget* self);
    ~TdxCustomStyleControl() override;

    // The control's style (Qt's style() names the widget style).
    TdxStyle& DxStyle() { return FStyle; }
    const TdxStyle& DxStyle() const { return FStyle; }
    TdxStyleManager* StyleManager() const { return FStyleManager; }
    virtual void SetStyleManager(TdxStyleManager* manager);
    TdxTheme EffectiveTheme() const;

private:
    TdxStyle FStyle{this};
    QPointer<TdxStyleManager> FStyleManager;
};

// ---------------------------------------------------------------- drawing utilities

// Style 0/2: bands left to right, 1/3: top to bottom (2 and 3 swap the colours).
// The dithering draws from its own generator seeded with `seed`, so a picture is repeatable.
QImage MakeGradientBitmap(int width, int height, gui::TColor startColor, bool dither, int style, int colors,
                          gui::TColor endColor, std::uint32_t seed = 0x5EED);
void MakeGrayBitmap(QImage& bitmap);
void DrawLineSegment(gui::Canvas& canvas, int x1, int y1, int x2, int y2);
// The dotted focus frame (inverting every other pixel), as the system draws it.
void DrawFocusRect(gui::Canvas& canvas, const gui::TRect& rect);
// Draws or (with DT_CALCRECT) measures a caption; disabled captions are embossed.
int DrawButtonCaption(gui::Canvas& canvas, QString text, unsigned flags, gui::TRect& rect, bool showAccel,
                      bool enabled, const QFont& font, gui::TColor textColor = gui::clBtnText);
// The colour behind a control: its parent's background.
gui::TColor ParentColor(const QWidget* control);

} // namespace widgets
