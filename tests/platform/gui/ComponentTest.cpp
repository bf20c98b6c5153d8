#include "platform/gui/Component.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui {
namespace {

using Log = std::vector<std::string>;

// Records what happens to it; its own virtual answers only while it is whole.
class Probe : public ObjectComponent {
public:
    Probe(Component* owner, const char* name, Log& log) : ObjectComponent(owner), FLog(log)
    {
        SetName(QString::fromLatin1(name));
    }
    ~Probe() override { FLog.push_back("~" + Name().toStdString()); }
    virtual std::string kind() const { return "probe"; }
    void Notification(Component* c, TOperation op) override
    {
        auto* other = dynamic_cast<Probe*>(c);
        FLog.push_back(Name().toStdString() + (op == opRemove ? " hears remove " : " hears insert ")
                       + c->Name().toStdString() + (other ? " (" + other->kind() + ")" : ""));
        ObjectComponent::Notification(c, op);
    }
    void Loaded() override
    {
        FLog.push_back("loaded " + Name().toStdString() + (ComponentState().contains(csLoading) ? " loading" : ""));
        ObjectComponent::Loaded();
    }

private:
    Log& FLog;
};

class WidgetProbe : public ComponentOf<QWidget> {
public:
    WidgetProbe(Component* owner, QWidget* parent, Log& log, const char* name)
        : ComponentOf<QWidget>(owner, parent), FLog(log)
    {
        SetName(QString::fromLatin1(name));
    }
    ~WidgetProbe() override { FLog.push_back("~" + Name().toStdString()); }

private:
    Log& FLog;
};

TEST(Component, OwnerFreesWhatItOwnsLastCreatedFirst)
{
    Log log;
    auto* form = new Probe(nullptr, "form", log);
    new Probe(form, "a", log);
    auto* b = new Probe(form, "b", log);
    new Probe(b, "b1", log);
    new Probe(form, "c", log);
    EXPECT_EQ(form->ComponentCount(), 3);
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_EQ(form->FindComponent(QStringLiteral("C")), form->Components(2)) << "names match without case";
    form->Free();
    EXPECT_EQ(log, (Log{"~c", "~b1", "~b", "~a", "~form"}));
}

TEST(Component, NameIsTheObjectName)
{
    Log log;
    Probe p(nullptr, "btnrecord", log);
    EXPECT_EQ(p.objectName(), QStringLiteral("btnrecord"));
    p.setObjectName(QStringLiteral("other"));
    EXPECT_EQ(p.Name(), QStringLiteral("other"));
}

TEST(Component, FreeNotificationArrivesWhileTheDyingComponentIsWhole)
{
    Log log;
    Probe watcher(nullptr, "watcher", log);
    auto* dying = new Probe(nullptr, "dying", log);
    dying->FreeNotification(&watcher);
    dying->Free();
    EXPECT_EQ(log, (Log{"watcher hears remove dying (probe)", "~dying"}));
}

TEST(Component, FreeNotificationWorksBothWays)
{
    Log log;
    Probe a(nullptr, "a", log);
    auto* b = new Probe(nullptr, "b", log);
    a.FreeNotification(b);
    b->Free();
    EXPECT_EQ(log, (Log{"a hears remove b (probe)", "~b"}));
    log.clear();
    auto* c = new Probe(nullptr, "c", log);
    c->FreeNotification(&a);
    c->RemoveFreeNotification(&a);
    c->Free();
    EXPECT_EQ(log, (Log{"~c"})) << "removed again: nobody hears";
}

TEST(Component, OwnerAndSiblingsHearAboutAComponentFreedAlone)
{
    Log log;
    Probe form(nullptr, "form", log);
    new Probe(&form, "a", log);
    auto* b = new Probe(&form, "b", log);
    b->Free();
    EXPECT_EQ(log, (Log{"form hears remove b (probe)", "a hears remove b (probe)", "~b"}));
    EXPECT_EQ(form.ComponentCount(), 1);
}

TEST(Component, DeletingDirectlyStillLeavesNoDanglingPointers)
{
    Log log;
    Probe form(nullptr, "form", log);
    Probe watcher(nullptr, "watcher", log);
    auto* a = new Probe(&form, "a", log);
    a->FreeNotification(&watcher);
    delete a;
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(log, (Log{"~a", "watcher hears remove a", "form hears remove a"}))
        << "told, though no longer as the dead object's own class";
}

TEST(Component, InsertAndRemoveComponentAnnounceTheChange)
{
    Log log;
    Probe one(nullptr, "one", log);
    Probe two(nullptr, "two", log);
    auto* item = new Probe(&one, "item", log);
    two.InsertComponent(item);
    EXPECT_EQ(item->Owner(), &two);
    EXPECT_EQ(one.ComponentCount(), 0);
    EXPECT_EQ(log, (Log{"one hears remove item (probe)", "two hears insert item (probe)"}));
    two.RemoveComponent(item);
    EXPECT_EQ(item->Owner(), nullptr);
    delete item;
}

TEST(Component, LoadedRunsOwnerFirstThenInCreationOrder)
{
    Log log;
    Probe form(nullptr, "form", log);
    auto* a = new Probe(&form, "a", log);
    new Probe(a, "a1", log);
    new Probe(&form, "b", log);
    Component::BeginLoading(form);
    EXPECT_TRUE(a->ComponentState().contains(csLoading));
    Component::EndLoading(form);
    EXPECT_EQ(log, (Log{"loaded form loading", "loaded a loading", "loaded a1 loading", "loaded b loading"}));
    EXPECT_FALSE(a->ComponentState().contains(csLoading));
}

TEST(Component, ReparentedWidgetIsFreedOnlyByItsOwner)
{
    Log log;
    auto* form = new WidgetProbe(nullptr, nullptr, log, "form");
    auto* floating = new WidgetProbe(nullptr, nullptr, log, "floatingParent");
    auto* toolbar = new WidgetProbe(form, form, log, "toolbar");
    QPointer<QWidget> watch(toolbar);
    toolbar->setParent(floating); // floats: shown elsewhere, still owned by the form
    floating->Free();
    ASSERT_FALSE(watch.isNull()) << "the floating parent detached it instead of deleting it";
    EXPECT_EQ(toolbar->parentWidget(), nullptr);
    form->Free();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(log, (Log{"~floatingParent", "~toolbar", "~form"}));
}

TEST(Component, DestroyingMarksOwnedComponentsFirst)
{
    Log log;
    struct Checker : ObjectComponent {
        explicit Checker(Component* owner, bool& sawDestroying) : ObjectComponent(owner), FSaw(sawDestroying) {}
        void BeforeDestruction() override
        {
            FSaw = Owner() && Owner()->ComponentState().contains(csDestroying)
                   && ComponentState().contains(csDestroying);
            ObjectComponent::BeforeDestruction();
        }
        bool& FSaw;
    };
    bool saw = false;
    auto* form = new Probe(nullptr, "form", log);
    new Checker(form, saw);
    form->Free();
    EXPECT_TRUE(saw);
}

} // namespace
} // namespace gui
