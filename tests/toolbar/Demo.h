#pragma once
// The demo form: one tree of items shown as a toolbar and as a menu.
#include "platform/gui/ImageList.h"
#include "tests/toolbar/ViewHost.h"
#include "toolbar/Item.h"

#include <QPainter>
#include <QWidget>

#include <memory>

namespace tbtest {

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

        form.setWindowTitle(QStringLiteral("toolbar demo"));
        gui::setControlColor(&form, gui::clBtnFace);
        bar = new HostWindow(&root, true, nullptr, &form);
        bar->move(4, 4);
        menu = new HostWindow(&root, false, nullptr, &form);
        menu->move(4, 40);
        bar->view->ValidatePositions();
        menu->view->ValidatePositions();
        // Hover on Open in the menu shows the highlight.
        menu->view->Select(menu->view->Viewers(1));
        form.resize(std::max(bar->width(), menu->width()) + 8, menu->y() + menu->height() + 4);
    }
    ~Demo()
    {
        delete bar;
        delete menu;
    }
    gui::ImageList images;
    toolbar::TTBRootItem root;
    toolbar::TTBCustomItem* save = nullptr;
    toolbar::TTBCustomItem* loop = nullptr;
    QWidget form;
    HostWindow* bar = nullptr;
    HostWindow* menu = nullptr;
};

} // namespace tbtest
