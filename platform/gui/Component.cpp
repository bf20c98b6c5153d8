#include "platform/gui/Component.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

namespace gui {

Component::Component(Component* AOwner, QObject* self) : FObject(self)
{
    // The new object is not whole yet, so its owner is not told about it.
    if (AOwner)
        AOwner->insert(this);
}

Component::~Component()
{
    // Reached without Free() when something deleted the object directly: do what is
    // still possible so that no list keeps a dangling pointer.
    if (!FNotified)
        BeforeDestruction();
    DestroyComponents();
    for (Component* other : FFreeNotifies)
        other->FFreeNotifies.erase(std::remove(other->FFreeNotifies.begin(), other->FFreeNotifies.end(), this),
                                   other->FFreeNotifies.end());
    FFreeNotifies.clear();
    if (FOwner)
        FOwner->remove(this);
}

int Component::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    const auto& list = FOwner->FComponents;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

Component* Component::FindComponent(const QString& AName) const
{
    if (AName.isEmpty())
        return nullptr;
    for (Component* c : FComponents)
        if (c->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QString Component::Name() const
{
    return FObject ? FObject->objectName() : FName;
}

void Component::SetName(const QString& AName)
{
    if (FObject)
        FObject->setObjectName(AName);
    else
        FName = AName;
}

void Component::insert(Component* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void Component::remove(Component* AComponent)
{
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
    AComponent->FOwner = nullptr;
}

void Component::InsertComponent(Component* AComponent)
{
    if (!AComponent || AComponent->FOwner == this)
        return;
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    insert(AComponent);
    Notification(AComponent, opInsert);
}

void Component::RemoveComponent(Component* AComponent)
{
    if (!AComponent || AComponent->FOwner != this)
        return;
    Notification(AComponent, opRemove);
    remove(AComponent);
}

void Component::FreeNotification(Component* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    auto& theirs = AComponent->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end())
        theirs.push_back(this);
}

void Component::RemoveFreeNotification(Component* AComponent)
{
    if (!AComponent)
        return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
    auto& theirs = AComponent->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void Component::Notification(Component* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // A copy: a handler may free components of this owner.
    const std::vector<Component*> owned = FComponents;
    for (Component* c : owned)
        if (c != AComponent && std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
            c->Notification(AComponent, Operation);
}

void Component::Loaded()
{
    FState -= csLoading;
}

void Component::Destroying()
{
    if (FState.contains(csDestroying))
        return;
    FState += csDestroying;
    for (Component* c : FComponents)
        c->Destroying();
}

QEvent::Type preDestroyEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void Component::BeforeDestruction()
{
    if (FNotified)
        return;
    FNotified = true;
    Destroying();
    if (FObject && QCoreApplication::instance()) {
        QEvent notice(preDestroyEventType());
        QCoreApplication::sendEvent(FObject, &notice);
    }
    while (!FFreeNotifies.empty()) {
        Component* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = other->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    if (FOwner && !FOwner->FState.contains(csDestroying))
        FOwner->Notification(this, opRemove);
}

void Component::DestroyComponents()
{
    while (!FComponents.empty()) {
        Component* last = FComponents.back();
        last->Free();
    }
}

void Component::detachForeignChildren()
{
    auto* widget = qobject_cast<QWidget*>(FObject);
    if (!widget)
        return;
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        Component* c = componentOf(child);
        if (childWidget && c && c->FOwner != this) {
            childWidget->hide();
            childWidget->setParent(nullptr);
        }
    }
}

void Component::Free()
{
    BeforeDestruction();
    DestroyComponents();
    detachForeignChildren();
    if (FOwner)
        FOwner->remove(this);
    delete this;
}

void Component::BeginLoading(Component& root)
{
    root.FState += csLoading;
    for (Component* c : root.FComponents)
        BeginLoading(*c);
}

void Component::EndLoading(Component& root)
{
    root.Loaded();
    const std::vector<Component*> owned = root.FComponents;
    for (Component* c : owned)
        EndLoading(*c);
}

Component* componentOf(QObject* object)
{
    return dynamic_cast<Component*>(object);
}

} // namespace gui
