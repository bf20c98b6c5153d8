// Draws every operation of a theme in each state its records allow into one PNG, for looking
// at (a test tool):   theme-sheet [--theme NAME] [--scale N] --out sheet.png
#include "platform/gui/Canvas.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/SystemSettings.h"
#include "themes/Drawing.h"
#include "themes/Glyphs.h"
#include "themes/Nexus.h"
#include "themes/ThemeManager.h"
#include "themes/Themes.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>
#include <functional>

namespace {

using namespace themes;
using gui::Rect;

// A 16 x 16 picture: a page with a folded corner and a blue mark, on transparency.
QImage sampleGlyph()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(2, 1, 10, 13);
    p.setBrush(QColor(250, 210, 60));
    p.drawRect(5, 5, 9, 8);
    p.fillRect(7, 7, 5, 4, QColor(30, 80, 200));
    return img;
}

class Sheet {
public:
    Sheet(QImage& surface, TTBKTheme& theme, const gui::ImageList& images)
        : FCanvas(surface), FTheme(theme), FImages(images)
    {
        FCanvas.setFont(gui::partFont(QStringLiteral("Tahoma"), 8));
    }

    Canvas& canvas() { return FCanvas; }
    TTBKTheme& theme() { return FTheme; }
    const gui::ImageList& images() const { return FImages; }

    void heading(const QString& text)
    {
        newRow();
        FY += 6;
        label(Rect(8, FY, 900, FY + 16), text, true);
        FY += 18;
    }
    // A labelled cell of w x h on the view's background; paint gets (0, 0, w, h).
    void cell(const QString& name, int w, int h, TColor back, const std::function<void(const TRect&)>& paint)
    {
        if (FX + w + 12 > FCanvas.size().width()) {
            newRow();
        }
        const int x = FX, y = FY;
        label(Rect(x, y, x + std::max(w, 90), y + 14), name, false);
        FCanvas.save();
        FCanvas.offsetWindowOrigin(x, y + 15);
        FCanvas.intersectClip(Rect(0, 0, w, h));
        FCanvas.setBrushOrigin({(x + 0) % 8, (y + 15) % 8});
        if (back != gui::clNone)
            FCanvas.fillRect(Rect(0, 0, w, h), back);
        paint(Rect(0, 0, w, h));
        FCanvas.restore();
        FX += std::max(w, 90) + 12;
        FRowHeight = std::max(FRowHeight, h + 15);
    }
    void newRow()
    {
        if (FX > 8)
            FY += FRowHeight + 10;
        FX = 8;
        FRowHeight = 0;
    }
    int bottom() const { return FY + FRowHeight + 10; }

private:
    void label(TRect r, const QString& text, bool bold)
    {
        FCanvas.save();
        QFont f = gui::partFont(QStringLiteral("Tahoma"), bold ? 10 : 7);
        f.setBold(bold);
        FCanvas.setFont(f);
        FCanvas.setTextColor(bold ? gui::clBlack : gui::RGB(70, 70, 70));
        FCanvas.setTextBackground(gui::clNone);
        FCanvas.drawText(text, r, gui::DT_SINGLELINE | gui::DT_NOPREFIX | gui::DT_END_ELLIPSIS);
        FCanvas.restore();
    }

    Canvas FCanvas;
    TTBKTheme& FTheme;
    const gui::ImageList& FImages;
    int FX = 8, FY = 8, FRowHeight = 0;
};

ItemDrawInfo item(std::uint32_t kind, bool toolbarStyle)
{
    ItemDrawInfo i;
    i.ViewKind = kind;
    i.ItemFlags = (toolbarStyle ? ifToolbarStyle : 0) | ifAppActive;
    i.Enabled = true;
    return i;
}

struct State {
    const char* name;
    std::function<void(ItemDrawInfo&)> set;
};

const std::vector<State>& buttonStates()
{
    static const std::vector<State> states = {
        {"idle", [](ItemDrawInfo&) {}},
        {"hot", [](ItemDrawInfo& i) { i.HoverKind = 2; }},
        {"pushed", [](ItemDrawInfo& i) { i.HoverKind = 2, i.Pushed = true; }},
        {"checked", [](ItemDrawInfo& i) { i.Checked = true; }},
        {"checked hot", [](ItemDrawInfo& i) { i.Checked = true, i.HoverKind = 2; }},
        {"disabled", [](ItemDrawInfo& i) { i.Enabled = false; }},
        {"disabled kbd", [](ItemDrawInfo& i) { i.Enabled = false, i.HoverKind = 1; }},
        {"designing", [](ItemDrawInfo& i) { i.ItemFlags |= ifDesigning; }},
    };
    return states;
}

// A toolbar button as a viewer paints it: face, image, caption.
void toolbarButton(Sheet& s, const TRect& r, ItemDrawInfo info, const QString& caption)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    info.HasImage = true;
    info.ImageWidth = info.ImageHeight = 16;
    t.DrawButton(c, r, info);
    const TPoint off = t.ImageOffset(c, info, &s.images());
    t.DrawItemImage(c, gui::Bounds(r.Left + 3 + off.X, r.Top + (r.Height() - 16) / 2 + off.Y, 16, 16), info,
                    &s.images(), 0);
    c.setTextColor(gui::clNone);
    t.DrawItemCaption(c, Rect(r.Left + 22, r.Top, r.Right - 2, r.Bottom), info, caption,
                      gui::DT_SINGLELINE | gui::DT_VCENTER, false);
}

// A menu item as a viewer paints it.
void menuItem(Sheet& s, const TRect& r, ItemDrawInfo info, const QString& caption, bool image)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    info.MenuImageColumn = 22;
    if (image) {
        info.HasImage = true;
        info.ImageWidth = info.ImageHeight = 16;
    }
    t.DrawMenuItem(c, r, info);
    const TRect column = Rect(r.Left, r.Top, r.Left + info.MenuImageColumn, r.Bottom);
    if (image) {
        const TPoint off = t.ImageOffset(c, info, &s.images());
        t.DrawItemImage(c, gui::Bounds(column.Left + 3 + off.X, column.Top + (column.Height() - 16) / 2 + off.Y, 16, 16),
                        info, &s.images(), 0);
    } else if (info.Checked) {
        t.DrawCheckMark(c, column, info);
    }
    c.setTextColor(gui::clNone);
    const int left = info.MenuImageColumn + t.IntMetric(32) + t.IntMetric(33) + 4;
    t.DrawItemCaption(c, Rect(r.Left + left, r.Top, r.Right - 20, r.Bottom), info, caption,
                      gui::DT_SINGLELINE | gui::DT_VCENTER, false);
}

void drawToolbarButtons(Sheet& s)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    const TColor face = s.theme().ViewBackColor(vkToolbar);
    s.heading(QStringLiteral("Toolbar buttons (transparent items; opaque items below)"));
    for (const std::uint32_t kind : {vkToolbar, vkToolbar | vkOpaqueItems})
        for (const State& st : buttonStates())
            s.cell(QString::fromLatin1(st.name), 70, 24, face, [&](const TRect& r) {
                t.DrawBackground(c, {}, r, r, face, false, kind);
                ItemDrawInfo info = item(kind, true);
                st.set(info);
                toolbarButton(s, r, info, QStringLiteral("&Open"));
            });
}

void drawSplitButtons(Sheet& s)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    const TColor face = s.theme().ViewBackColor(vkToolbar);
    s.heading(QStringLiteral("Split buttons (main part + arrow part) and buttons with an arrow"));
    for (const State& st : buttonStates())
        s.cell(QString::fromLatin1(st.name), 70, 24, face, [&](const TRect& r) {
            t.DrawBackground(c, {}, r, r, face, false, vkToolbar);
            const int arrow = t.IntMetric(10);
            ItemDrawInfo main = item(vkToolbar, true);
            st.set(main);
            ItemDrawInfo part = main;
            main.SplitPart = 2;
            part.SplitPart = 3;
            toolbarButton(s, Rect(r.Left, r.Top, r.Right - arrow, r.Bottom), main, QStringLiteral("Undo"));
            t.DrawButton(c, Rect(r.Right - arrow, r.Top, r.Right, r.Bottom), part);
        });
    for (const State& st : buttonStates())
        s.cell(QStringLiteral("arrow ") + QString::fromLatin1(st.name), 70, 24, face, [&](const TRect& r) {
            ItemDrawInfo info = item(vkToolbar, true);
            st.set(info);
            info.SplitPart = 1;
            toolbarButton(s, r, info, QStringLiteral("Go"));
            const int w = t.IntMetric(20);
            t.DrawDropDownArrow(c, Rect(r.Right - w - t.IntMetric(21), r.Top, r.Right - t.IntMetric(21), r.Bottom), info);
        });
    s.cell(QStringLiteral("submenu open"), 70, 24, face, [&](const TRect& r) {
        ItemDrawInfo main = item(vkToolbar, true);
        main.SplitPart = 2;
        main.HoverKind = 2;
        ItemDrawInfo part = main;
        part.SplitPart = 3;
        part.Pushed = true;
        part.SubmenuOpen = true;
        const int arrow = t.IntMetric(10);
        toolbarButton(s, Rect(r.Left, r.Top, r.Right - arrow, r.Bottom), main, QStringLiteral("Undo"));
        t.DrawButton(c, Rect(r.Right - arrow, r.Top, r.Right, r.Bottom), part);
    });
    s.cell(QStringLiteral("vertical, rotated"), 24, 70, face, [&](const TRect& r) {
        ItemDrawInfo info = item(vkToolbar, true);
        info.HoverKind = 2;
        info.Vertical = true;
        t.DrawButton(c, r, info);
        c.setTextColor(gui::clNone);
        t.DrawItemCaption(c, Rect(r.Left, r.Top + 4, r.Right, r.Bottom - 4), info, QStringLiteral("Down"),
                          gui::DT_SINGLELINE | gui::DT_CENTER, true);
    });
}

void drawMenuBarItems(Sheet& s)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    const TColor face = s.theme().ViewBackColor(vkToolbar);
    s.heading(QStringLiteral("Menu bar items (app active / inactive; flat menus on the right)"));
    const std::vector<State> barStates = {
        {"idle", [](ItemDrawInfo&) {}},
        {"hot", [](ItemDrawInfo& i) { i.HoverKind = 2; }},
        {"open", [](ItemDrawInfo& i) { i.HoverKind = 2, i.Pushed = true, i.SubmenuOpen = true; }},
        {"app inactive", [](ItemDrawInfo& i) { i.ItemFlags &= ~ifAppActive; }},
        {"disabled", [](ItemDrawInfo& i) { i.Enabled = false; }},
    };
    for (const bool flat : {false, true}) {
        const bool saved = FlatMenusInEffect;
        for (const State& st : barStates)
            s.cell(QString::fromLatin1(st.name) + (flat ? QStringLiteral(" (flat)") : QString()), 50, 20, face,
                   [&](const TRect& r) {
                       FlatMenusInEffect = flat;
                       ItemDrawInfo info = item(vkMenuBar, true);
                       st.set(info);
                       t.DrawButton(c, r, info);
                       c.setTextColor(gui::clNone);
                       t.DrawItemCaption(c, r, info, QStringLiteral("&File"),
                                         gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_CENTER, false);
                       FlatMenusInEffect = saved;
                   });
    }
}

void drawPopupMenus(Sheet& s)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    s.heading(QStringLiteral("Popup menu: frame, items in every state, separators"));
    const struct MenuRow {
        const char* caption;
        std::function<void(ItemDrawInfo&)> set;
        bool image;
        bool separator;
    } rows[] = {
        {"&New", [](ItemDrawInfo&) {}, true, false},
        {"&Open (hot)", [](ItemDrawInfo& i) { i.HoverKind = 2; }, true, false},
        {"Plain item", [](ItemDrawInfo&) {}, false, false},
        {"Hot item", [](ItemDrawInfo& i) { i.HoverKind = 2; }, false, false},
        {"Checked", [](ItemDrawInfo& i) { i.Checked = true; }, false, false},
        {"Checked hot", [](ItemDrawInfo& i) { i.Checked = true, i.HoverKind = 2; }, false, false},
        {"Radio", [](ItemDrawInfo& i) { i.Checked = true, i.ItemFlags |= ifRadio; }, false, false},
        {"Checked image", [](ItemDrawInfo& i) { i.Checked = true; }, true, false},
        {"", [](ItemDrawInfo&) {}, false, true},
        {"Disabled", [](ItemDrawInfo& i) { i.Enabled = false; }, true, false},
        {"Disabled (keyboard)", [](ItemDrawInfo& i) { i.Enabled = false, i.HoverKind = 1; }, false, false},
        {"Disabled checked", [](ItemDrawInfo& i) { i.Enabled = false, i.Checked = true; }, false, false},
        {"Submenu", [](ItemDrawInfo& i) { i.ItemFlags |= ifSubmenu; }, false, false},
        {"Submenu hot", [](ItemDrawInfo& i) { i.ItemFlags |= ifSubmenu, i.HoverKind = 2; }, false, false},
        {"Submenu disabled", [](ItemDrawInfo& i) { i.ItemFlags |= ifSubmenu, i.Enabled = false; }, false, false},
        {"Split", [](ItemDrawInfo& i) { i.ItemFlags |= ifSplit | ifSubmenu; }, false, false},
        {"Split hot", [](ItemDrawInfo& i) { i.ItemFlags |= ifSplit | ifSubmenu, i.HoverKind = 2; }, false, false},
    };
    for (const bool flat : {false, true}) {
        const int itemH = 20, sepH = 9, w = 190;
        int h = 0;
        for (const MenuRow& row : rows)
            h += row.separator ? sepH : itemH;
        const TPoint border = t.ViewBorderSize(vkPopupMenu);
        const bool saved = FlatMenusInEffect;
        const TColor savedBack = MenuBackColor, savedText = MenuTextColor;
        s.cell(flat ? QStringLiteral("popup menu, flat menus") : QStringLiteral("popup menu"), w + 2 * border.X,
               h + 2 * border.Y, gui::clNone, [&](const TRect& r) {
                   FlatMenusInEffect = flat;
                   if (flat) {
                       MenuBackColor = gui::clWindow;
                       MenuTextColor = gui::clWindowText;
                   }
                   PopupFrameInfo p;
                   p.ViewKind = vkPopupMenu;
                   p.BorderSize = border;
                   t.DrawPopupFrame(c, r, p);
                   c.save();
                   c.offsetWindowOrigin(border.X, border.Y);
                   t.DrawBackground(c, {}, Rect(0, 0, w, h), Rect(0, 0, w, h), t.ViewBackColor(vkPopupMenu), false,
                                    vkPopupMenu);
                   int y = 0;
                   for (const MenuRow& row : rows) {
                       ItemDrawInfo info = item(vkPopupMenu, false);
                       row.set(info);
                       const int ih = row.separator ? sepH : itemH;
                       c.save();
                       c.offsetWindowOrigin(0, y);
                       c.intersectClip(Rect(0, 0, w, ih));
                       if (row.separator)
                           t.DrawSeparator(c, Rect(0, 0, w, ih), info, true, false);
                       else
                           menuItem(s, Rect(0, 0, w, ih), info, QString::fromLatin1(row.caption), row.image);
                       c.restore();
                       y += ih;
                   }
                   c.restore();
                   FlatMenusInEffect = saved;
                   MenuBackColor = savedBack;
                   MenuTextColor = savedText;
               });
    }
    for (const std::uint32_t kind : {vkControlHost, vkToolBoxPopup, vkChevronPopup}) {
        const TPoint border = t.ViewBorderSize(kind);
        s.cell(QStringLiteral("popup frame %1").arg(kind, 0, 16), 60, 40, gui::clNone, [&](const TRect& r) {
            PopupFrameInfo p;
            p.ViewKind = kind;
            p.BorderSize = border;
            c.fillRect(r, t.ViewBackColor(kind));
            t.DrawPopupFrame(c, r, p);
        });
    }
}

void drawArrowsAndMarks(Sheet& s)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    const TColor face = s.theme().ViewBackColor(vkToolbar);
    s.heading(QStringLiteral("Chevrons, drop-down arrows, check marks, separators"));
    for (const bool vertical : {false, true})
        for (const State& st : {buttonStates()[0], buttonStates()[1], buttonStates()[2], buttonStates()[5]})
            s.cell(QString::fromLatin1(st.name) + (vertical ? QStringLiteral(" v") : QString()), vertical ? 22 : 13,
                   vertical ? 13 : 22, face, [&](const TRect& r) {
                       ItemDrawInfo info = item(vkToolbar, true);
                       st.set(info);
                       info.Vertical = vertical;
                       t.DrawChevron(c, r, info);
                   });
    s.cell(QStringLiteral("separators"), 90, 24, face, [&](const TRect&) {
        ItemDrawInfo info = item(vkToolbar, true);
        t.DrawSeparator(c, Rect(0, 0, 6, 24), info, false, false);
        t.DrawSeparator(c, Rect(10, 0, 16, 24), info, false, true);
        info.ViewKind |= vkFloating;
        t.DrawSeparator(c, Rect(20, 0, 26, 24), info, false, true);
        t.DrawSeparator(c, Rect(30, 0, 90, 6), item(vkToolbar, true), true, false);
        t.DrawSeparator(c, Rect(30, 8, 90, 14), item(vkToolbar, true), true, true);
    });
}

void drawDockedFrames(Sheet& s)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    const TColor face = s.theme().ViewBackColor(vkToolbar);
    s.heading(QStringLiteral("Docked toolbar frames: double, single, none grip; close button shown, hot, pressed"));
    struct Frame {
        const char* name;
        int style, close;
        bool vertical;
    };
    for (const Frame f : {Frame{"double", dhDouble, 0, false}, {"single", dhSingle, 0, false}, {"none", dhNone, 0, false},
                          {"close", dhDouble, 1, false}, {"close hot", dhDouble, 3, false},
                          {"close pressed", dhDouble, 5, false}, {"vertical", dhDouble, 0, true},
                          {"vertical close", dhSingle, 3, true}}) {
        const int w = f.vertical ? 28 : 110, h = f.vertical ? 90 : 28;
        s.cell(QString::fromLatin1(f.name), w, h, gui::clNone, [&](const TRect& r) {
            ToolbarFrameInfo info;
            info.ViewKind = vkToolbar;
            info.Vertical = f.vertical;
            info.DragAllowed = true;
            info.BorderStyle = 1;
            info.BorderSize = t.ViewBorderSize(vkToolbar);
            const int grip = ToolbarGripSize(info);
            info.DragHandleStyle = f.style;
            info.CloseButtonState = f.close;
            const int g = ToolbarGripSize(info);
            (void)grip;
            info.ClientWidth = r.Width() - 2 * info.BorderSize.X - (f.vertical ? 0 : g);
            info.ClientHeight = r.Height() - 2 * info.BorderSize.Y - (f.vertical ? g : 0);
            info.EffectiveColor = face;
            c.setBrushColor(face);
            t.DrawToolbarFrame(c, r, info);
        });
    }
}

void drawFloatingFrames(Sheet& s)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    const TColor face = s.theme().ViewBackColor(vkToolbar);
    s.heading(QStringLiteral("Floating toolbar frames: active, inactive, close hot and pressed, no caption"));
    struct Floating {
        const char* name;
        bool active, caption;
        int close;
        const char* title = "Miravel Editor XP Mian Bar";
    };
    for (const Floating f : {Floating{"active", true, true, 1}, {"inactive", false, true, 1},
                             {"close hot", true, true, 3}, {"close pressed", true, true, 5},
                             {"no close", true, true, 0}, {"short title", true, true, 1, "Edit"},
                             {"short title inactive", false, true, 1, "Edit"}, {"no caption", true, false, 0}}) {
        s.cell(QString::fromLatin1(f.name), 150, 60, gui::clNone, [&](const TRect& r) {
            FloatingFrameInfo info;
            info.ViewKind = vkToolbar | vkFloating;
            info.FloatingBorderSize = t.ViewBorderSize(info.ViewKind);
            info.ClientWidth = r.Width() - 2 * info.FloatingBorderSize.X;
            info.ClientHeight = r.Height() - 2 * info.FloatingBorderSize.Y;
            info.ShowCaption = f.caption;
            info.CloseButtonState = f.close;
            info.RedrawPart = 7;
            info.Active = f.active;
            info.Caption = QString::fromLatin1(f.title);
            info.EffectiveColor = face;
            c.fillRect(r, face);
            c.setBrushColor(face);
            t.DrawFloatingFrame(c, r, info);
        });
    }
}

void drawBackgrounds(Sheet& s)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    const TColor face = s.theme().ViewBackColor(vkToolbar);
    s.heading(QStringLiteral("Backgrounds: views in their colours, a dock, toolbars on a dock, low colour"));
    for (const std::uint32_t kind : {vkToolbar, vkToolbar | vkFloating, vkMenuBar, vkPopupMenu, vkDockPanel}) {
        s.cell(QStringLiteral("view %1").arg(kind, 0, 16), 100, 40, gui::clNone, [&](const TRect& r) {
            t.DrawBackground(c, {}, r, r, t.ViewBackColor(kind), false, kind);
        });
    }
    // A dock 300 x 60 with two toolbars on it, each painted as its own view from its dock rectangle.
    s.cell(QStringLiteral("dock with two toolbars"), 300, 60, gui::clBtnFace, [&](const TRect& r) {
        t.DrawDockBackground(c, r, r, 1);
        for (const TRect bar : {Rect(4, 4, 140, 30), Rect(150, 4, 290, 30), Rect(4, 32, 200, 58)}) {
            c.save();
            c.offsetWindowOrigin(bar.Left, bar.Top);
            c.intersectClip(Rect(0, 0, bar.Width(), bar.Height()));
            ToolbarFrameInfo info;
            info.ViewKind = vkToolbar;
            info.DragAllowed = true;
            info.BorderStyle = 1;
            info.BorderSize = t.ViewBorderSize(vkToolbar);
            info.DragHandleStyle = dhDouble;
            const int g = ToolbarGripSize(info);
            info.ClientWidth = bar.Width() - 2 * info.BorderSize.X - g;
            info.ClientHeight = bar.Height() - 2 * info.BorderSize.Y;
            info.EffectiveColor = face;
            c.setBrushColor(face);
            t.DrawToolbarFrame(c, Rect(0, 0, bar.Width(), bar.Height()), info);
            const TRect client = gui::Bounds(info.BorderSize.X + g, info.BorderSize.Y, info.ClientWidth, info.ClientHeight);
            c.offsetWindowOrigin(client.Left, client.Top);
            const TRect view = Rect(0, 0, client.Width(), client.Height());
            // The dock's rectangle in the toolbar client's coordinates.
            const TRect dock = gui::Bounds(-(bar.Left + client.Left), -(bar.Top + client.Top), r.Width(), r.Height());
            t.DrawBackground(c, dock, view, view, face, false, vkToolbar);
            c.restore();
        }
    });
    {
        const bool saved = LowColorDisplay;
        s.cell(QStringLiteral("toolbar, low colour"), 100, 40, gui::clNone, [&](const TRect& r) {
            LowColorDisplay = true;
            t.DrawBackground(c, {}, r, r, face, false, vkToolbar);
            LowColorDisplay = saved;
        });
    }
}

void drawEffectsAndFills(Sheet& s)
{
    Canvas& c = s.canvas();
    const TColor face = s.theme().ViewBackColor(vkToolbar);
    s.heading(QStringLiteral("Glyph effects, gradient and brushed fills"));
    const struct Effect {
        const char* name;
        std::function<void(const TRect&)> paint;
    } effects[] = {
        {"plain", [&](const TRect& r) { s.images().Draw(c, r.Left, r.Top, 0); }},
        {"disabled", [&](const TRect& r) { s.images().Draw(c, r.Left, r.Top, 0, false); }},
        {"brightened", [&](const TRect& r) { PaintGlyphBrightened(c, r, s.images(), 0, true); }},
        {"faded 128", [&](const TRect& r) { PaintGlyphFaded(c, r, s.images(), 0, 128); }},
        {"tinted 178", [&](const TRect& r) { PaintGlyphTinted(c, r, s.images(), 0, 178, gui::clWindow); }},
        {"darkening 0", [&](const TRect& r) { PaintGlyphDarkening(c, r, s.images(), 0, 0); }},
        {"darkening 2", [&](const TRect& r) { PaintGlyphDarkening(c, r, s.images(), 0, 2); }},
        {"silhouette", [&](const TRect& r) { PaintGlyphSilhouette(c, r, s.images(), 0, gui::clHighlight); }},
        {"solid", [&](const TRect& r) { PaintGlyphSolid(c, r, s.images(), 0, gui::clHighlight); }},
        {"mono", [&](const TRect& r) { PaintGlyphMono(c, r.Left, r.Top, s.images(), 0, gui::clBtnShadow); }},
    };
    for (const Effect& e : effects)
        s.cell(QString::fromLatin1(e.name), 24, 24, face, [&](const TRect&) { e.paint(Rect(4, 4, 20, 20)); });
    s.cell(QStringLiteral("gradient across"), 160, 24, gui::clNone, [&](const TRect& r) {
        PaintGradientRect(c, r, gui::clActiveCaption, gui::clGradientActiveCaption, 0);
    });
    s.cell(QStringLiteral("gradient down"), 60, 24, gui::clNone,
           [&](const TRect& r) { PaintGradientRect(c, r, gui::clWhite, gui::clBtnFace, 1); });
    s.cell(QStringLiteral("brushed"), 200, 40, gui::clNone,
           [&](const TRect& r) { FillRectBrushed(c, std::nullopt, r, gui::RGB(200, 200, 205), 40); });
}

void drawOperationsWithoutCallers(Sheet& s)
{
    TTBKTheme& t = s.theme();
    Canvas& c = s.canvas();
    const TColor face = s.theme().ViewBackColor(vkToolbar);
    s.heading(QStringLiteral("Operations without callers: edit, dock panel, MDI, scroll, toggles, status bar"));
    s.cell(QStringLiteral("edit drop-down"), 90, 22, face, [&](const TRect& r) {
        t.DrawEditFrame(c, r, item(vkToolbar, true), EditFrameInfo{1, false});
    });
    s.cell(QStringLiteral("edit spin hot"), 90, 22, face, [&](const TRect& r) {
        ItemDrawInfo info = item(vkToolbar, true);
        info.HoverKind = 2;
        t.DrawEditFrame(c, r, info, EditFrameInfo{2, true});
    });
    s.cell(QStringLiteral("dock panel"), 120, 60, face, [&](const TRect& r) {
        t.DrawDockPanelFrame(c, r, DockPanelInfo{QStringLiteral("Panel"), true, true, false});
    });
    for (int k = 0; k < 3; ++k)
        s.cell(QStringLiteral("MDI %1").arg(k), 18, 16, face,
               [&](const TRect& r) { t.DrawMDIButton(c, r, item(vkMenuBar, true), k); });
    for (int d = 0; d < 4; ++d)
        s.cell(QStringLiteral("scroll %1").arg(d), 16, 16, face, [&](const TRect& r) { t.DrawScrollButton(c, r, d == 3, d); });
    s.cell(QStringLiteral("check box"), 20, 20, face,
           [&](const TRect& r) { t.DrawToggleControl(c, r, item(vkToolbar, true), 1, 1); });
    s.cell(QStringLiteral("radio"), 20, 20, face,
           [&](const TRect& r) { t.DrawToggleControl(c, r, item(vkToolbar, true), 1, 2); });
    s.cell(QStringLiteral("status bar"), 200, 22, gui::clNone, [&](const TRect& r) {
        t.DrawStatusBarPart(c, r, 0);
        t.DrawStatusBarPart(c, Rect(2, 2, 120, 20), 1);
        t.DrawStatusBarPart(c, Rect(122, 2, 184, 20), 1);
        t.DrawStatusBarPart(c, Rect(184, 4, 200, 22), 2);
    });
    s.newRow();
}

void drawSheet(Sheet& s)
{
    drawToolbarButtons(s);
    drawSplitButtons(s);
    drawMenuBarItems(s);
    drawPopupMenus(s);
    drawArrowsAndMarks(s);
    drawDockedFrames(s);
    drawFloatingFrames(s);
    drawBackgrounds(s);
    drawEffectsAndFills(s);
    drawOperationsWithoutCallers(s);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("theme"), QStringLiteral("Theme name."), QStringLiteral("name"),
                      QStringLiteral("Default")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("PNG to write."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("scale"), QStringLiteral("Device-pixel ratio."), QStringLiteral("n"),
                      QStringLiteral("1")});
    parser.addHelpOption();
    parser.process(app);
    if (!parser.isSet(QStringLiteral("out"))) {
        std::fprintf(stderr, "theme-sheet: --out is required\n");
        return 2;
    }
    themes::initialize();
    int status = 0;
    if (!themes::SelectCurrentTheme(parser.value(QStringLiteral("theme")))) {
        std::fprintf(stderr, "theme-sheet: no theme %s\n", qPrintable(parser.value(QStringLiteral("theme"))));
        status = 1;
    } else {
        gui::ImageList images(16, 16);
        images.Add(sampleGlyph());
        const int ratio = std::max(1, parser.value(QStringLiteral("scale")).toInt());
        QImage surface = gui::Canvas::makeSurface(QSize(920, 2000), ratio);
        int used = 0;
        {
            Sheet sheet(surface, *themes::CurrentTheme(), images);
            sheet.canvas().fillRect(gui::Rect(0, 0, 920, 2000), gui::RGB(236, 236, 236));
            drawSheet(sheet);
            used = sheet.bottom();
        }
        const QImage out = surface.copy(0, 0, surface.width(), std::min(surface.height(), used * ratio));
        if (!out.save(parser.value(QStringLiteral("out")), "PNG")) {
            std::fprintf(stderr, "theme-sheet: cannot write %s\n", qPrintable(parser.value(QStringLiteral("out"))));
            status = 1;
        }
    }
    themes::shutdown();
    return status;
}
