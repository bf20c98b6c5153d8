#include "platform/ole/DragDropBridge.h"

#include "platform/ole/MimeDataObject.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPointer>
#include <QWidget>

namespace ole {

namespace {

// The widget Qt is delivering a drag event to, while the target answers it.
struct Delivery {
    QPointer<QWidget> widget;
};
Delivery gDelivery;

class DeliveryScope {
public:
    explicit DeliveryScope(QWidget* widget) : FSaved(gDelivery.widget) { gDelivery.widget = widget; }
    ~DeliveryScope() { gDelivery.widget = FSaved; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    QPointer<QWidget> FSaved;
};

class Registration final : public QObject {
public:
    Registration(QWidget* widget, DropTarget* target)
        : QObject(widget), FWidget(widget), FTarget(target), FHadAcceptDrops(widget->acceptDrops())
    {
        setObjectName(QStringLiteral("ole drop registration"));
        widget->installEventFilter(this);
        widget->setAcceptDrops(true);
    }
    ~Registration() override { endDrag(); }

    // Undoes what registering did, while the widget is whole.
    void revoke()
    {
        endDrag();
        FWidget->removeEventFilter(this);
        FWidget->setAcceptDrops(FHadAcceptDrops);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != FWidget)
            return false;
        switch (event->type()) {
        case QEvent::DragEnter:
            dragEnter(static_cast<QDragEnterEvent*>(event));
            return true;
        case QEvent::DragMove:
            dragMove(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::DragLeave:
            dragLeave(static_cast<QDragLeaveEvent*>(event));
            return true;
        case QEvent::Drop:
            drop(static_cast<QDropEvent*>(event));
            return true;
        default:
            return false;
        }
    }

private:
    QPoint screenPoint(const QDropEvent* e) const { return FWidget->mapToGlobal(e->position().toPoint()); }

    void dragEnter(QDragEnterEvent* e)
    {
        endDrag();
        FData = std::make_shared<QtMimeDataObject>(e->mimeData());
        std::uint32_t effect = EffectsFromActions(e->possibleActions());
        DeliveryScope scope(FWidget);
        const HResult hr = FTarget->DragEnter(FData, KeysFromEvent(e->modifiers(), e->buttons()), screenPoint(e), effect);
        if (FAILED(hr)) {
            endDrag();
            e->ignore();
            return;
        }
        answer(e, effect);
        // Whatever the effect, the drag must keep coming to this widget.
        e->accept();
    }

    void dragMove(QDragMoveEvent* e)
    {
        std::uint32_t effect = EffectsFromActions(e->possibleActions());
        DeliveryScope scope(FWidget);
        const HResult hr = FTarget->DragOver(KeysFromEvent(e->modifiers(), e->buttons()), screenPoint(e), effect);
        if (FAILED(hr))
            effect = DROPEFFECT_NONE;
        answer(e, effect);
    }

    void dragLeave(QDragLeaveEvent* e)
    {
        e->accept();
        DeliveryScope scope(FWidget);
        FTarget->DragLeave();
        endDrag();
    }

    void drop(QDropEvent* e)
    {
        std::shared_ptr<QtMimeDataObject> data = FData;
        if (!data)  // a drop without an enter (sent straight to the widget)
            data = std::make_shared<QtMimeDataObject>(e->mimeData());
        std::uint32_t effect = EffectsFromActions(e->possibleActions());
        data->SetDropping(true);
        HResult hr = S_OK;
        {
            DeliveryScope scope(FWidget);
            hr = FTarget->Drop(data, KeysFromEvent(e->modifiers(), e->buttons()), screenPoint(e), effect);
        }
        data->SetDropping(false);
        data->Invalidate();
        FData.reset();
        answer(e, FAILED(hr) ? DROPEFFECT_NONE : effect);
    }

    static void answer(QDropEvent* e, std::uint32_t effect)
    {
        const Qt::DropAction action = ActionFromEffect(effect, e->proposedAction());
        if (action == Qt::IgnoreAction) {
            e->ignore();
            return;
        }
        e->setDropAction(action);
        e->accept();
    }

    void endDrag()
    {
        if (FData)
            FData->Invalidate();
        FData.reset();
    }

    QWidget* FWidget;
    DropTarget* FTarget;
    bool FHadAcceptDrops;
    std::shared_ptr<QtMimeDataObject> FData;
};

Registration* registrationOf(QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (QObject* child : widget->children())
        if (auto* registration = dynamic_cast<Registration*>(child))
            return registration;
    return nullptr;
}

}  // namespace

HResult RegisterDragDrop(QWidget* widget, DropTarget* target)
{
    if (!widget || !target)
        return E_INVALIDARG;
    if (registrationOf(widget))
        return DRAGDROP_E_ALREADYREGISTERED;
    new Registration(widget, target);
    return S_OK;
}

HResult RevokeDragDrop(QWidget* widget)
{
    Registration* registration = registrationOf(widget);
    if (!registration)
        return DRAGDROP_E_NOTREGISTERED;
    registration->revoke();
    delete registration;
    return S_OK;
}

bool IsDragDropRegistered(QWidget* widget)
{
    return registrationOf(widget) != nullptr;
}

QWidget* DropWindowFromPoint(QPoint screenPoint)
{
    QWidget* widget = gDelivery.widget;
    if (!widget)
        return nullptr;
    QWidget* child = widget->childAt(widget->mapFromGlobal(screenPoint));
    return child ? child : widget;
}

std::uint32_t KeysFromEvent(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    std::uint32_t keys = 0;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        keys |= MK_ALT;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    return keys;
}

std::uint32_t EffectsFromActions(Qt::DropActions actions)
{
    std::uint32_t effect = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        effect |= DROPEFFECT_COPY;
    if (actions & (Qt::MoveAction | Qt::TargetMoveAction))
        effect |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        effect |= DROPEFFECT_LINK;
    return effect;
}

Qt::DropAction ActionFromEffect(std::uint32_t effect, Qt::DropAction proposed)
{
    effect &= ~DROPEFFECT_SCROLL;
    if (effect == DROPEFFECT_NONE)
        return Qt::IgnoreAction;
    if (proposed != Qt::IgnoreAction && (EffectsFromActions(proposed) & effect) == EffectsFromActions(proposed))
        return proposed == Qt::TargetMoveAction ? Qt::MoveAction : proposed;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    return Qt::LinkAction;
}

}  // namespace ole
