#include "toolbar/DockSite.h"

#include "toolbar/Dock.h"

#include <QChildEvent>

#include <algorithm>

namespace toolbar {

DockSite::DockSite(QWidget* parent) : QWidget(parent) {}

void DockSite::setClient(QWidget* client)
{
    FClient = client;
    place();
}

QRect DockSite::freeArea() const
{
    QRect r = rect();
    for (QObject* o : children()) {
        auto* d = dynamic_cast<TTBDock*>(o);
        if (!d || d->isHidden())
            continue;
        const QRect g = d->geometry();
        switch (d->Position()) {
        case dpTop: r.setTop(std::max(r.top(), g.bottom() + 1)); break;
        case dpBottom: r.setBottom(std::min(r.bottom(), g.top() - 1)); break;
        case dpLeft: r.setLeft(std::max(r.left(), g.right() + 1)); break;
        case dpRight: r.setRight(std::min(r.right(), g.left() - 1)); break;
        }
    }
    return r;
}

bool DockSite::event(QEvent* e)
{
    if (e->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(e)->child()->installEventFilter(this);
    return QWidget::event(e);
}

void DockSite::resizeEvent(QResizeEvent*)
{
    place();
}

bool DockSite::eventFilter(QObject* watched, QEvent* e)
{
    if ((e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::Show
         || e->type() == QEvent::Hide)
        && dynamic_cast<TTBDock*>(watched))
        place();
    return false;
}

void DockSite::place()
{
    if (FClient)
        FClient->setGeometry(freeArea());
}

} // namespace toolbar
