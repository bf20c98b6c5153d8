#include "widgets/DxCore.h"

#include "platform/gui/QtColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <random>

namespace widgets {

// ---------------------------------------------------------------- TdxStyleManager

TdxStyleManager::TdxStyleManager(QObject* owner) : QObject(owner) {}

TdxStyleManager::~TdxStyleManager()
{
    const auto controls = FControls;
    for (TdxCustomStyleControl* c : controls)
        c->Redraw();
    FControls.clear();
}

void TdxStyleManager::SetTheme(TdxTheme theme)
{
    if (theme == FTheme)
        return;
    FTheme = theme;
    OnThemeChanged(this);
    const auto controls = FControls;
    for (TdxCustomStyleControl* c : controls)
        c->Redraw();
}

void TdxStyleManager::Register(std::initializer_list<TdxCustomStyleControl*> controls)
{
    for (TdxCustomStyleControl* c : controls)
        if (c && !IsRegistered(c))
            FControls.push_back(c);
}

void TdxStyleManager::Unregister(std::initializer_list<TdxCustomStyleControl*> controls)
{
    for (TdxCustomStyleControl* c : controls)
        FControls.erase(std::remove(FControls.begin(), FControls.end(), c), FControls.end());
}

bool TdxStyleManager::IsRegistered(const TdxCustomStyleControl* control) const
{
    return std::find(FControls.begin(), FControls.end(), control) != FControls.end();
}

// ---------------------------------------------------------------- TdxStyle

void TdxStyle::SetTheme(TdxTheme theme)
{
    if (theme == FTheme)
        return;
    FTheme = theme;
    FOwner->Redraw();
}

void TdxStyle::SetUseStyleManager(bool value)
{
    if (value == FUseStyleManager)
        return;
    FUseStyleManager = value;
    FOwner->Redraw();
}

// ---------------------------------------------------------------- TdxCustomControl

TdxCustomControl::TdxCustomControl(QWidget* self) : FSelf(self)
{
    self->setAttribute(Qt::WA_Hover, false);
    self->setFocusPolicy(Qt::StrongFocus);
    FFocusWatch = QObject::connect(qApp, &QApplication::focusChanged, self, [this](QWidget*, QWidget*) {
        const bool old = FActiveIsDx;
        updateActiveIsDx();
        if (old != FActiveIsDx)
            Redraw();  // a default button glows only while no dx control has the focus
    });
}

TdxCustomControl::~TdxCustomControl()
{
    QObject::disconnect(FFocusWatch);
}

void TdxCustomControl::updateActiveIsDx()
{
    QWidget* focus = FSelf->window() ? FSelf->window()->focusWidget() : nullptr;
    FActiveIsDx = focus && dynamic_cast<TdxCustomControl*>(focus) != nullptr;
}

void TdxCustomControl::setState(TdxStateItem item, bool on)
{
    if (on)
        FDxState += item;
    else
        FDxState -= item;
}

void TdxCustomControl::repaintIf(TdxRepaintItem item)
{
    if (FRepaintOn.contains(item))
        Redraw();
}

void TdxCustomControl::Redraw()
{
    if (FRedrawSuspended)
        return;
    ++FRedrawCount;
    FSelf->update();
}

void TdxCustomControl::DoBorderChanged() { repaintIf(rpBorderChanged); }
void TdxCustomControl::DoEnabledChanged() { repaintIf(rpEnabledChanged); }

void TdxCustomControl::DoFocusChanged()
{
    const bool focused = FSelf->hasFocus();
    setState(dsFocused, focused);
    if (!focused)
        setState(dsPressed, false);
    updateActiveIsDx();
    repaintIf(rpFocusChanged);
}

void TdxCustomControl::DoMouseDown()
{
    if (!FSelf->hasFocus() && FSelf->isEnabled() && FSelf->focusPolicy() != Qt::NoFocus)
        FSelf->setFocus(Qt::MouseFocusReason);
    setState(dsPressed, true);
    repaintIf(rpMouseDown);
}

void TdxCustomControl::DoMouseEnter()
{
    setState(dsHot, true);
    repaintIf(rpMouseEnter);
    OnMouseEnter(FSelf);
}

void TdxCustomControl::DoMouseLeave()
{
    setState(dsHot, false);
    repaintIf(rpMouseLeave);
    OnMouseLeave(FSelf);
}

void TdxCustomControl::DoMouseMove(int, int) { repaintIf(rpMouseMove); }

void TdxCustomControl::DoMouseUp()
{
    setState(dsPressed, false);
    repaintIf(rpMouseUp);
    // Released over another dx control: that one becomes hot (Qt's own Enter may come later).
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (auto* other = dynamic_cast<TdxCustomControl*>(under); other && other != this && !other->DxState().contains(dsHot))
        other->DoMouseEnter();
}

void TdxCustomControl::DoParentColorChanged() { repaintIf(rpParentColorChanged); }
void TdxCustomControl::DoParentFontChanged() { repaintIf(rpParentFontChanged); }
void TdxCustomControl::DoWindowPosChanged() { repaintIf(rpWindowPosChanged); }
void TdxCustomControl::DoSized() { repaintIf(rpSizeChanged); }
void TdxCustomControl::DoTextChanged() { repaintIf(rpTextChanged); }

void TdxCustomControl::BeginUpdate()
{
    FRedrawSuspended = true;
    Redraw();
}

void TdxCustomControl::EndUpdate()
{
    FRedrawSuspended = false;
    Redraw();
}

void TdxCustomControl::DoClick()
{
    OnClick(FSelf);
    if (FModalResult != mrNone)
        if (auto* dialog = qobject_cast<QDialog*>(FSelf->window()))
            dialog->done(FModalResult);
}

bool TdxCustomControl::isOwnAccelerator(const QKeyEvent* event, const QString& caption) const
{
    if (!FSelf->hasFocus() || event->text().size() != 1 || (event->modifiers() & Qt::ControlModifier))
        return false;
    const int underline = gui::stripPrefix(caption).underline;
    if (underline < 0)
        return false;
    const QChar letter = gui::stripPrefix(caption).text.at(underline);
    return letter.toLower() == event->text().at(0).toLower();
}

void TdxCustomControl::dxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        DoEnabledChanged();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Qt updates hasFocus() before it sends these.
        DoFocusChanged();
        break;
    case QEvent::Enter:
        if (!FDxState.contains(dsHot))
            DoMouseEnter();
        break;
    case QEvent::Leave:
        DoMouseLeave();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            FLeftButtonDown = true;
            DoMouseDown();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (FLeftButtonDown && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            FLeftButtonDown = false;
            DoMouseUp();
        }
        break;
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        DoMouseMove(at.x(), at.y());
        break;
    }
    case QEvent::PaletteChange:
        DoParentColorChanged();
        break;
    case QEvent::FontChange:
        DoParentFontChanged();
        break;
    case QEvent::Move:
        DoWindowPosChanged();
        break;
    case QEvent::Resize:
        DoWindowPosChanged();
        DoSized();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- TdxCustomStyleControl

TdxCustomStyleControl::TdxCustomStyleControl(QWidget* self) : TdxCustomControl(self) {}

TdxCustomStyleControl::~TdxCustomStyleControl()
{
    if (FStyleManager)
        FStyleManager->Unregister({this});
}

void TdxCustomStyleControl::SetStyleManager(TdxStyleManager* manager)
{
    if (manager == FStyleManager)
        return;
    if (FStyleManager)
        FStyleManager->Unregister({this});
    if (manager)
        manager->Register({this});
    FStyleManager = manager;
    Redraw();
}

TdxTheme TdxCustomStyleControl::EffectiveTheme() const
{
    if (FStyle.UseStyleManager() && FStyleManager)
        return FStyleManager->Theme();
    return FStyle.Theme();
}

// ---------------------------------------------------------------- drawing utilities

QImage MakeGradientBitmap(int width, int height, gui::TColor startColor, bool dither, int style, int colors,
                          gui::TColor endColor, std::uint32_t seed)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    QImage bmp(width, height, QImage::Format_RGB32);
    if (bmp.isNull())
        return bmp;
    bmp.fill(gui::toQRgb(startColor));
    const int n = std::clamp(colors, 1, 256);
    const QColor s = gui::toQColor(startColor), e = gui::toQColor(endColor);
    const std::vector<TRgb> table = BuildGradientColors({s.red(), s.green(), s.blue()}, {e.red(), e.green(), e.blue()}, n, style);
    auto rgb = [&](int i) { return qRgb(table[std::size_t(i)].R, table[std::size_t(i)].G, table[std::size_t(i)].B); };
    std::mt19937 random(seed);
    auto below = [&random](int j) { return j <= 0 ? 0 : int(random() % std::uint32_t(j)); };
    auto fillRect = [&](int x0, int y0, int x1, int y1, QRgb c) {
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
            auto* line = reinterpret_cast<QRgb*>(bmp.scanLine(y));
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                line[x] = c;
        }
    };
    const bool vertical = style == 1 || style == 3;
    const int length = vertical ? height : width;
    for (int i = 0; i < n; ++i) {
        const int a = gui::MulDiv(i, length, n), b = gui::MulDiv(i + 1, length, n);
        if (vertical)
            fillRect(0, a, width, b, rgb(i));
        else
            fillRect(a, 0, b, height, rgb(i));
    }
    if (dither && n > 1) {
        for (int i = 1; i < n; ++i) {
            const int first = gui::MulDiv(i, length, n);
            if (vertical) {
                for (int j = 0; j <= height / (n - 1); ++j) {
                    const int row = first + below(j);
                    if (row >= 0 && row < height)
                        fillRect(0, row, std::min(16, width), row + 1, rgb(i));
                }
            } else {
                for (int row = 0; row < std::min(16, height); ++row)
                    for (int j = 0; j <= width / (n - 1); ++j) {
                        const int col = first + below(j);
                        if (col >= 0 && col < width)
                            bmp.setPixel(col, row, rgb(i));
                    }
            }
        }
    }
    // The first 16-pixel strip is repeated across the picture.
    if (vertical) {
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bmp.scanLine(y));
            for (int x = 16; x < width; ++x)
                line[x] = line[x % 16];
        }
    } else if (height >= 16) {
        for (int y = 16; y < height; ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(bmp.constScanLine(y % 16)), width, reinterpret_cast<QRgb*>(bmp.scanLine(y)));
    }
    return bmp;
}

void MakeGrayBitmap(QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            int v = (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x])) / 3;
            v = v < 156 ? v + 100 : 255;
            line[x] = qRgba(v, v, v, qAlpha(line[x]));
        }
    }
}

void DrawLineSegment(gui::Canvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.moveTo(x1, y1);
    canvas.lineTo(x2, y2);
}

void DrawFocusRect(gui::Canvas& canvas, const gui::TRect& r)
{
    // A one-pixel frame through a checkerboard: every other pixel inverted.
    auto invert = [&](int x, int y) {
        if ((x + y) % 2 != 0)
            return;
        const gui::TColor c = canvas.pixel(x, y);
        canvas.setPixel(x, y, gui::TColor(~std::uint32_t(c) & 0xFFFFFFu));
    };
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    for (int x = r.Left; x < r.Right; ++x) {
        invert(x, r.Top);
        if (r.Bottom - 1 > r.Top)
            invert(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        invert(r.Left, y);
        if (r.Right - 1 > r.Left)
            invert(r.Right - 1, y);
    }
}

namespace {

// Breaks text into lines no wider than width, at blanks where it can (a word longer than a
// line is broken inside). Without a calculation the lines that do not fit the height are
// dropped and the last one kept ends with an ellipsis.
QString wordBreak(const QString& text, const QFont& font, int width, int height, bool measure, bool prefix)
{
    const QFontMetrics fm(font);
    // Widths are those of the text as shown: without its accelerator marks.
    auto advance = [&](const QString& s) { return fm.horizontalAdvance(prefix ? gui::stripPrefix(s).text : s); };
    QStringList lines;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        if (advance(para) <= width) {
            lines << para;
            continue;
        }
        QString line;
        for (const QString& word : para.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || advance(candidate) <= width) {
                line = candidate;
                continue;
            }
            lines << line;
            line = word;
        }
        while (advance(line) > width && line.size() > 1) {
            int n = line.size() - 1;
            while (n > 1 && advance(line.left(n)) > width)
                --n;
            lines << line.left(n);
            line = line.mid(n);
        }
        lines << line;
    }
    if (!measure) {
        const int fit = std::max(1, height / std::max(1, fm.height()));
        if (lines.size() > fit) {
            lines = lines.mid(0, fit);
            QString last = lines.last();
            const QString ellipsis(QChar(0x2026));
            while (!last.isEmpty() && advance(last + ellipsis) > width)
                last.chop(1);
            lines.last() = last + ellipsis;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int DrawButtonCaption(gui::Canvas& canvas, QString text, unsigned flags, gui::TRect& rect, bool showAccel, bool enabled,
                      const QFont& font, gui::TColor textColor)
{
    if ((flags & gui::DT_CALCRECT) && (text.isEmpty() || (showAccel && text == QLatin1String("&"))))
        text += QLatin1Char(' ');
    if (!showAccel)
        flags |= gui::DT_NOPREFIX;
    if (flags & DT_WORDBREAK) {
        text = wordBreak(text, font, rect.Width(), rect.Height(), flags & gui::DT_CALCRECT, !(flags & gui::DT_NOPREFIX));
        flags &= ~DT_WORDBREAK;
    } else {
        flags |= gui::DT_SINGLELINE;
    }
    canvas.setFont(font);
    canvas.setTextBackground(gui::clNone);
    if (flags & gui::DT_CALCRECT)
        return canvas.drawText(text, rect, flags);
    if (!enabled) {
        gui::TRect shifted{rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
        canvas.setTextColor(gui::clBtnHighlight);
        canvas.drawText(text, shifted, flags);
        canvas.setTextColor(gui::clBtnShadow);
        return canvas.drawText(text, rect, flags);
    }
    canvas.setTextColor(textColor);
    return canvas.drawText(text, rect, flags);
}

gui::TColor ParentColor(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return gui::clBtnFace;
    return gui::fromQColor(parent->palette().color(parent->backgroundRole()));
}

} // namespace widgets
