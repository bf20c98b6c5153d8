#pragma once
// The demo form: a menu bar (File with a submenu, Edit, and a View menu long enough to
// scroll), a right-click popup menu, and one tree of items shown as a toolbar and as a menu.
#include "platform/gui/ImageList.h"
#include "tests/toolbar/ViewHost.h"
#include "toolbar/AppKeys.h"
#include "toolbar/Item.h"
#include "toolbar/Popup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tbtest {

// A menu bar as a form's toolbar works it: a press on an item starts tracking, and so does the
// keyboard-menu command (an Alt tap, F10 or Alt+letter) once toolbar::initialize() has run.
class MenuBarHost final : public HostWindow, public toolbar::IMenuEventsTarget {
public:
    MenuBarHost(toolbar::TTBCustomItem* root, QWidget* form) : HostWindow(root, true, nullptr, form)
    {
        view->Style |= toolbar::vstMenuBar | toolbar::vstHonourKeyboardCues;
    }
    bool MenuEvents() const override { return isVisible() && !(view->State & toolbar::vsTracking); }
    bool KeyMenu(QChar key) override
    {
        toolbar::TTBItemViewer* v = nullptr;
        bool unique = false;
        if (key.isNull())
            v = view->FirstSelectable();
        else
            v = view->FindAccelerator(nullptr, QString(key), unique, true);
        if (!v)
            return false;
        // Tracking starts once the key event is through.
        QTimer::singleShot(0, this, [this, v, open = !key.isNull()] {
            view->Select(v, false);
            view->SetAccelsVisible(true);
            view->EnterModalLoop(open ? 2 : 0);
        });
        return true;
    }

protected:
    void ClientMouseEvent(QMouseEvent* e, QPoint) override
    {
        if (e->type() != QEvent::MouseButtonPress || e->button() != Qt::LeftButton)
            return;
        toolbar::SetLastMessagePos(e->globalPosition().toPoint());
        view->HandleMouseMove(e->globalPosition().toPoint(), true);
        if (view->Selected() && view->MouseOverSelected())
            view->EnterModalLoop(1);
    }
};

// The form shows the standalone popup on a right click.
class DemoForm final : public QWidget {
public:
    toolbar::TTBPopupMenu popup;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        popup.TrackRightButton = true;
        popup.Popup(e->globalPos().x(), e->globalPos().y());
    }
};

struct Demo {
    Demo()
    {
        images.SetSize(16, 16);
        const QColor colours[] = {QColor(40, 110, 200), QColor(220, 170, 30), QColor(60, 160, 70), QColor(190, 50, 50)};
        for (const QColor& c : colours) {
            QImage img(16, 16, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setPen(Qt::black);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(1.5, 2.5, 12, 11), 2, 2);
            p.end();
            images.Add(img);
        }
        root.SetSubMenuImages(&images);
        const auto add = [this](const char* caption, int image = -1, gui::TShortCut sc = 0) {
            auto* item = new toolbar::TTBCustomItem;
            item->SetCaption(QString::fromUtf8(caption));
            item->SetImageIndex(image);
            item->SetShortCut(sc);
            root.AppendItem(item);
            return item;
        };
        add("&New", 0, 0x4000 | 'N');
        add("&Open...", 1, 0x4000 | 'O');
        save = add("&Save", 2, 0x4000 | 'S');
        save->SetEnabled(false);
        root.AppendItem(new toolbar::TTBSeparatorItem);
        loop = add("&Loop");
        loop->SetChecked(true);
        auto* mono = add("&Mono");
        auto* stereo = add("S&tereo");
        for (auto* r : {mono, stereo}) {
            r->SetRadioItem(true);
            r->SetGroupIndex(1);
        }
        stereo->SetChecked(true);
        auto* effects = new toolbar::TTBSubmenuItem;
        effects->SetCaption(QStringLiteral("&Effects"));
        effects->SetDropdownCombo(true);
        root.AppendItem(effects);
        auto* echo = new toolbar::TTBCustomItem;
        echo->SetCaption(QStringLiteral("Echo"));
        effects->AppendItem(echo);

        buildMenus();

        form.setWindowTitle(QStringLiteral("toolbar demo"));
        gui::setControlColor(&form, gui::clBtnFace);
        menuBar = new MenuBarHost(&menus, &form);
        menuBar->autoSize = false;
        menuBar->move(0, 0);
        bar = new HostWindow(&root, true, nullptr, &form);
        bar->move(4, 28);
        menu = new HostWindow(&root, false, nullptr, &form);
        menu->move(4, 64);
        bar->view->ValidatePositions();
        menu->view->ValidatePositions();
        // Hover on Open in the menu shows the highlight.
        menu->view->Select(menu->view->Viewers(1));
        form.resize(std::max(bar->width(), menu->width()) + 8, menu->y() + menu->height() + 4);
        menuBar->resize(form.width(), 22);
        menuBar->view->ValidatePositions();
    }
    ~Demo()
    {
        delete menuBar;
        delete bar;
        delete menu;
    }

    void buildMenus()
    {
        const auto item = [](toolbar::TTBCustomItem& parent, const QString& caption, toolbar::TTBCustomItem* i = nullptr) {
            if (!i)
                i = new toolbar::TTBCustomItem;
            i->SetCaption(caption);
            parent.AppendItem(i);
            return i;
        };
        file = item(menus, QStringLiteral("&File"), new toolbar::TTBSubmenuItem);
        item(*file, QStringLiteral("&New"))->SetShortCut(0x4000 | 'N');
        item(*file, QStringLiteral("&Open..."))->SetShortCut(0x4000 | 'O');
        recent = item(*file, QStringLiteral("&Recent"), new toolbar::TTBSubmenuItem);
        for (const char* name : {"take1.wav", "take2.wav", "mix.mp3"})
            item(*recent, QString::fromLatin1(name));
        item(*file, {}, new toolbar::TTBSeparatorItem);
        exitItem = item(*file, QStringLiteral("E&xit"));
        edit = item(menus, QStringLiteral("&Edit"), new toolbar::TTBSubmenuItem);
        item(*edit, QStringLiteral("&Undo"))->SetShortCut(0x4000 | 'Z');
        item(*edit, QStringLiteral("Cu&t"))->SetShortCut(0x4000 | 'X');
        item(*edit, QStringLiteral("&Copy"))->SetShortCut(0x4000 | 'C');
        paste = item(*edit, QStringLiteral("&Paste"));
        paste->SetEnabled(false);
        viewMenu = item(menus, QStringLiteral("&View"), new toolbar::TTBSubmenuItem);
        for (int i = 1; i <= 80; ++i)
            item(*viewMenu, QStringLiteral("Zoom %1:1").arg(i));
        // The right-click menu.
        item(*form.popup.Items(), QStringLiteral("&Select all"));
        item(*form.popup.Items(), QStringLiteral("&Zoom"), new toolbar::TTBSubmenuItem);
        item(*form.popup.Items()->ItemAt(1), QStringLiteral("In"));
        item(*form.popup.Items()->ItemAt(1), QStringLiteral("Out"));
    }
    gui::ImageList images;
    DemoForm form;
    toolbar::TTBRootItem menus;
    toolbar::TTBCustomItem* file = nullptr;
    toolbar::TTBCustomItem* recent = nullptr;
    toolbar::TTBCustomItem* exitItem = nullptr;
    toolbar::TTBCustomItem* edit = nullptr;
    toolbar::TTBCustomItem* paste = nullptr;
    toolbar::TTBCustomItem* viewMenu = nullptr;
    toolbar::TTBRootItem root;
    toolbar::TTBCustomItem* save = nullptr;
    toolbar::TTBCustomItem* loop = nullptr;
    MenuBarHost* menuBar = nullptr;
    HostWindow* bar = nullptr;
    HostWindow* menu = nullptr;
};

} // namespace tbtest
