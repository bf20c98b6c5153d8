// Drags as Qt routes them from the window system to our widgets (the offscreen platform's own
// delivery, not events sent to a widget), through the registration and the file drop target.
#include "dragdrop/DropFileTarget.h"
#include "dragdrop/core/Initialize.h"
#include "platform/ole/DragDropBridge.h"

#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <memory>

using namespace dragdrop;

namespace {

// Shows its effects so that tests can keep the data object.
class ProbeTarget final : public TDropFileTarget {
public:
    using TDropFileTarget::TDropFileTarget;
    using TCustomDropTarget::CurrentDataObject;
};

class Routing : public ::testing::Test {
protected:
    void SetUp() override
    {
        dragdrop::initialize();
        window.resize(400, 300);
        area = new QWidget(&window);
        area->setObjectName(QStringLiteral("area"));
        area->setGeometry(50, 50, 200, 150);
        window.show();
        ASSERT_NE(window.windowHandle(), nullptr);
        target = std::make_unique<ProbeTarget>(nullptr);
        target->SetTarget(area);
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/a b.wav")),
                      QUrl::fromLocalFile(QStringLiteral("/music/c.mp3"))});
        target->OnEnter = [this](QObject*, TShiftState, QPoint, std::uint32_t& effect) { log << QStringLiteral("enter %1").arg(effect); };
        target->OnDragOver = [this](QObject*, TShiftState, QPoint, std::uint32_t& effect) { log << QStringLiteral("over %1").arg(effect); };
        target->OnLeave = [this](QObject*) { log << QStringLiteral("leave"); };
        target->OnDrop = [this](QObject*, TShiftState, QPoint point, std::uint32_t& effect) {
            log << QStringLiteral("drop %1").arg(effect);
            dropPoint = point;
            dropTarget = target->Target();
            for (int i = 0; i < target->DroppedFiles().Count(); ++i)
                dropped << target->DroppedFiles()[i];
        };
    }
    void TearDown() override
    {
        target.reset();
        dragdrop::shutdown();
    }

    QPlatformDragQtResponse over(QPoint at, Qt::DropActions actions, Qt::KeyboardModifiers keys = {}, QWindow* to = nullptr)
    {
        return QWindowSystemInterface::handleDrag(to ? to : window.windowHandle(), &mime, at, actions, Qt::LeftButton, keys);
    }
    void leave(QWindow* from = nullptr)
    {
        QWindowSystemInterface::handleDrag(from ? from : window.windowHandle(), nullptr, QPoint(), {}, {}, {});
    }
    QPlatformDropQtResponse drop(QPoint at, Qt::DropActions actions, Qt::KeyboardModifiers keys = {}, QWindow* to = nullptr)
    {
        return QWindowSystemInterface::handleDrop(to ? to : window.windowHandle(), &mime, at, actions, Qt::NoButton, keys);
    }

    const QPoint inArea{60, 70};  // window coordinates: (10, 20) in the area
    QWidget window;
    QWidget* area = nullptr;
    std::unique_ptr<ProbeTarget> target;
    QMimeData mime;
    QStringList log;
    QStringList dropped;
    QPoint dropPoint;
    QWidget* dropTarget = nullptr;
};

}  // namespace

TEST_F(Routing, TheEffectFollowsTheDragTypesTheSourcesActionsAndTheKeys)
{
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    struct Case {
        const char* name;
        TDragTypes types;
        bool optimizedMove;
        Qt::DropActions actions;
        Qt::KeyboardModifiers keys;
        Qt::DropAction answer;    // what the drag is told while it moves (Ignore: refused)
        std::uint32_t onDrop;     // OnDrop's effect (0: OnDrop does not fire)
        Qt::DropAction toldAtDrop;
    };
    const Case cases[] = {
        {"copy and link, no key", {dtCopy, dtLink}, true, all, {}, Qt::CopyAction, DROPEFFECT_COPY, Qt::CopyAction},
        {"copy and link, Shift", {dtCopy, dtLink}, true, all, Qt::ShiftModifier, Qt::CopyAction, DROPEFFECT_COPY, Qt::CopyAction},
        {"copy and link, Ctrl", {dtCopy, dtLink}, true, all, Qt::ControlModifier, Qt::CopyAction, DROPEFFECT_COPY, Qt::CopyAction},
        {"copy and link, Ctrl+Shift", {dtCopy, dtLink}, true, all, Qt::ControlModifier | Qt::ShiftModifier,
         Qt::LinkAction, DROPEFFECT_LINK, Qt::LinkAction},
        {"a link-only source", {dtCopy, dtLink}, true, Qt::LinkAction, {}, Qt::LinkAction, DROPEFFECT_LINK, Qt::LinkAction},
        {"a move-only source is refused", {dtCopy, dtLink}, true, Qt::MoveAction, {}, Qt::IgnoreAction, 0, Qt::IgnoreAction},
        {"a chosen move is reported as copy", {dtCopy, dtMove, dtLink}, true, all, {}, Qt::MoveAction, DROPEFFECT_MOVE,
         Qt::CopyAction},
        {"without the optimisation a move stays a move", {dtCopy, dtMove, dtLink}, false, all, {}, Qt::MoveAction,
         DROPEFFECT_MOVE, Qt::MoveAction},
        {"move types over a copy-only source", {dtMove}, true, Qt::CopyAction, {}, Qt::IgnoreAction, 0, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        dropped.clear();
        target->SetDragTypes(c.types);
        target->SetOptimizedMove(c.optimizedMove);
        const QPlatformDragQtResponse moved = over(inArea, c.actions, c.keys);
        EXPECT_EQ(moved.isAccepted(), c.answer != Qt::IgnoreAction);
        if (c.answer != Qt::IgnoreAction) {
            EXPECT_EQ(moved.acceptedAction(), c.answer);
        }
        const QPlatformDropQtResponse dropped_ = drop(inArea, c.actions, c.keys);
        EXPECT_EQ(dropped_.isAccepted(), c.toldAtDrop != Qt::IgnoreAction);
        if (c.toldAtDrop != Qt::IgnoreAction) {
            EXPECT_EQ(dropped_.acceptedAction(), c.toldAtDrop);
        }
        if (c.onDrop) {
            EXPECT_EQ(log.last(), QStringLiteral("drop %1").arg(c.onDrop));
            EXPECT_EQ(dropped, (QStringList{QStringLiteral("/music/a b.wav"), QStringLiteral("/music/c.mp3")}));
        } else {
            EXPECT_FALSE(log.join(' ').contains(QLatin1String("drop")));
        }
        // The list is the drop's only.
        EXPECT_EQ(target->DroppedFiles().Count(), 0);
        EXPECT_EQ(target->Target(), nullptr);
    }
}

TEST_F(Routing, ARefusedDragStillHearsTheLeaveAndStaysRefusedWhateverTheKeys)
{
    const QPlatformDragQtResponse entered = over(inArea, Qt::MoveAction);
    EXPECT_FALSE(entered.isAccepted());
    // The target keeps hearing the drag: a widget that refused the enter would not.
    EXPECT_EQ(target->Target(), area);
    for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                       Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier),
                                       Qt::KeyboardModifiers(Qt::NoModifier)})
        EXPECT_FALSE(over(inArea + QPoint(1, 1), Qt::MoveAction, keys).isAccepted());
    leave();
    EXPECT_EQ(log, (QStringList{QStringLiteral("enter 0"), QStringLiteral("leave")}));
    EXPECT_EQ(target->Target(), nullptr);

    // Data with nothing the target reads: refused in the same way.
    log.clear();
    mime.clear();
    mime.setText(QStringLiteral("just words"));
    EXPECT_FALSE(over(inArea, Qt::CopyAction).isAccepted());
    EXPECT_EQ(target->Target(), area);
    EXPECT_FALSE(drop(inArea, Qt::CopyAction).isAccepted());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(target->Target(), nullptr);
}

TEST_F(Routing, TheTargetIsTheRegisteredWidgetAboveTheOneUnderThePointer)
{
    auto* inner = new QWidget(area);
    inner->setGeometry(5, 5, 50, 50);
    inner->show();
    target->OnDragOver = [&](QObject*, TShiftState, QPoint point, std::uint32_t&) {
        log << QStringLiteral("over %1,%2 in %3").arg(point.x()).arg(point.y()).arg(target->Target()->objectName());
    };
    ASSERT_TRUE(over(QPoint(60, 60), Qt::CopyAction).isAccepted());
    EXPECT_TRUE(drop(QPoint(62, 61), Qt::CopyAction).isAccepted());
    EXPECT_EQ(log, (QStringList{QStringLiteral("enter 1"), QStringLiteral("over 10,10 in area"), QStringLiteral("drop 1")}));
    EXPECT_EQ(dropPoint, QPoint(12, 11));
    EXPECT_EQ(dropTarget, area);
}

TEST_F(Routing, RegistrationFollowsTheWidgets)
{
    auto* second = new QWidget(&window);
    second->setGeometry(260, 50, 100, 100);
    second->show();
    const QPoint inSecond(280, 70);

    // One target at a time: the second registration ends the first.
    target->RegisterTarget(second);
    EXPECT_EQ(target->RegisteredCount(), 1);
    EXPECT_FALSE(ole::IsDragDropRegistered(area));
    EXPECT_FALSE(area->acceptDrops());
    EXPECT_FALSE(over(inArea, Qt::CopyAction).isAccepted());
    leave();
    EXPECT_TRUE(over(inSecond, Qt::CopyAction).isAccepted());
    leave();

    target->SetMultiTarget(true);
    target->RegisterTarget(area);
    EXPECT_EQ(target->RegisteredCount(), 2);
    EXPECT_TRUE(over(inArea, Qt::CopyAction).isAccepted());
    leave();

    // Moved to another window, which gives it a new native window: still a target.
    QWidget other;
    other.resize(300, 200);
    area->setParent(&other);
    area->move(0, 0);
    area->show();
    other.show();
    ASSERT_TRUE(area->acceptDrops());
    EXPECT_TRUE(over(QPoint(20, 20), Qt::CopyAction, {}, other.windowHandle()).isAccepted());
    EXPECT_TRUE(drop(QPoint(20, 20), Qt::CopyAction, {}, other.windowHandle()).isAccepted());
    EXPECT_EQ(dropped.size(), 2);

    // A destroyed widget leaves the target, which carries on with the rest.
    delete area;
    area = nullptr;
    EXPECT_EQ(target->RegisteredCount(), 1);
    EXPECT_TRUE(over(inSecond, Qt::CopyAction).isAccepted());
    leave();

    // A destroyed target leaves the widget as it found it.
    target.reset();
    EXPECT_FALSE(ole::IsDragDropRegistered(second));
    EXPECT_FALSE(second->acceptDrops());
    EXPECT_FALSE(over(inSecond, Qt::CopyAction).isAccepted());
    leave();
}

TEST_F(Routing, RegistrationAnswersAsTheSystemDid)
{
    QWidget w;
    EXPECT_EQ(ole::RevokeDragDrop(&w), ole::DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(ole::RegisterDragDrop(&w, target.get()), ole::S_OK);
    EXPECT_EQ(ole::RegisterDragDrop(&w, target.get()), ole::DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(ole::RegisterDragDrop(nullptr, target.get()), ole::E_INVALIDARG);
    EXPECT_EQ(ole::RevokeDragDrop(&w), ole::S_OK);
    // Writing none outside a drag changes nothing.
    target->SetTarget(nullptr);
    EXPECT_EQ(target->RegisteredCount(), 1);
    // A widget registered elsewhere cannot be taken.
    QWidget taken;
    ASSERT_EQ(ole::RegisterDragDrop(&taken, target.get()), ole::S_OK);
    EXPECT_THROW(target->RegisterTarget(&taken), EOleError);
}

TEST_F(Routing, AKeptDataObjectIsDeadAfterTheDrop)
{
    std::shared_ptr<ole::DataObject> kept;
    target->OnDrop = [&](QObject*, TShiftState, QPoint, std::uint32_t&) { kept = target->CurrentDataObject(); };
    ASSERT_TRUE(over(inArea, Qt::CopyAction).isAccepted());
    ASSERT_TRUE(drop(inArea, Qt::CopyAction).isAccepted());
    ASSERT_NE(kept, nullptr);
    ole::FormatEtc fe;
    fe.cfFormat = ole::CF_HDROP;
    fe.tymed = ole::TYMED_HGLOBAL;
    ole::StgMedium medium;
    EXPECT_EQ(kept->QueryGetData(fe), ole::E_UNEXPECTED);
    EXPECT_EQ(kept->GetData(fe, medium), ole::E_UNEXPECTED);
    std::vector<ole::FormatEtc> formats;
    EXPECT_EQ(kept->EnumFormatEtc(ole::DATADIR_GET, formats), ole::E_UNEXPECTED);
}
