#pragma once
// The component model: an owner frees what it owns (last created first), components
// hear about each other's end through free notifications, and forms call Loaded()
// once their children are built. Owner (who frees) and Qt parent (where it shows)
// stay apart.
#include "platform/gui/core/Helpers.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace gui {

enum TOperation : std::uint8_t { opInsert, opRemove };
enum TComponentStateFlag : std::uint8_t { csLoading, csDestroying };
using TComponentState = Set<TComponentStateFlag>;

class Component {
public:
    // self is the QObject this component is (its objectName is the Name), or null.
    Component(Component* AOwner, QObject* self);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Component* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    Component* Components(int Index) const { return FComponents.at(std::size_t(Index)); }
    int ComponentIndex() const;
    Component* FindComponent(const QString& AName) const;

    QString Name() const;
    void SetName(const QString& AName);
    QObject* object() const { return FObject; }
    TComponentState ComponentState() const { return FState; }

    // Ownership changes announce themselves to the owner (and through it to what it owns).
    void InsertComponent(Component* AComponent);
    void RemoveComponent(Component* AComponent);

    // Each of the two hears Notification(other, opRemove) when the other ends.
    void FreeNotification(Component* AComponent);
    void RemoveFreeNotification(Component* AComponent);

    // The owner passes notifications on to everything it owns.
    virtual void Notification(Component* AComponent, TOperation Operation);
    // Called once a form has built its children; clears csLoading.
    virtual void Loaded();
    // Runs while the object is still whole: marks it destroying and sends the free notifications.
    virtual void BeforeDestruction();

    // BeforeDestruction, then the owned components (last first), then the object itself.
    // Children it shows but does not own are detached from it first, never freed twice.
    void Free();
    void DestroyComponents();

    // Form building: csLoading on a component and everything it owns, then Loaded()
    // on the component and then on what it owns, in creation order.
    static void BeginLoading(Component& root);
    static void EndLoading(Component& root);

private:
    void Destroying();
    void insert(Component* AComponent);
    void remove(Component* AComponent);
    void detachForeignChildren();

    Component* FOwner = nullptr;
    QObject* FObject = nullptr;
    QString FName;
    TComponentState FState;
    bool FNotified = false;
    std::vector<Component*> FComponents;
    std::vector<Component*> FFreeNotifies;
};

// A component that is also a Qt object or widget: ComponentOf<QObject>, ComponentOf<QWidget>, ...
template <typename QtBase>
class ComponentOf : public QtBase, public Component {
public:
    template <typename... Args>
    explicit ComponentOf(Component* AOwner, Args&&... args)
        : QtBase(std::forward<Args>(args)...), Component(AOwner, this)
    {
    }
};

using ObjectComponent = ComponentOf<QObject>;

// Sent to a component's Qt object from BeforeDestruction(), while it and its children are
// still whole, so that application-wide observers hear of its end first.
QEvent::Type preDestroyEventType();

// The Component behind a Qt object, if it is one.
Component* componentOf(QObject* object);

} // namespace gui
