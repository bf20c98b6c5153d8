// The task list on a desktop with a window manager, as a user meets it: the list stays on top
// of other windows, and each dialog it opens stands above it, also after a click on its title.
#include "scheduler/Taskmain.h"

#include "tests/scheduler/GuiFixture.h"
#include "tests/support/Desktop.h"
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>

using namespace scheduler;
using namespace taskservice;
using testsupport::runProcess;
using testsupport::waitUntil;

namespace {

struct OpenedFrom {
    const char* name;
    QAction* TMainForm::*action;
};

class DialogsOfTheTaskList : public schedtest::GuiFixture, public ::testing::WithParamInterface<OpenedFrom> {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::startWindowManager()) << "openbox did not start";
    }

    static void xdotool(const QStringList& args) { runProcess(QStringLiteral("xdotool"), args, 10000); }

    // Does the screen show the widget's own drawing in that part of it (at least 95 % of the pixels)?
    static bool onScreen(QWidget& widget, const QRect& part)
    {
        const QPoint at = widget.mapToGlobal(part.topLeft());
        const QImage screen = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, at.x(), at.y(), part.width(), part.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage own = widget.grab(part).toImage().convertToFormat(QImage::Format_RGB32);
        if (screen.size() != own.size() || own.isNull())
            return false;
        qint64 same = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                same += screen.pixel(x, y) == own.pixel(x, y);
        return same * 100 >= qint64(own.width()) * own.height() * 95;
    }

    static bool aboveOf(const QWidget& upper, const QWidget& lower)
    {
        const QList<quint64> order = testsupport::stackingOrder();
        const qsizetype u = order.indexOf(upper.winId()), l = order.indexOf(lower.winId());
        return u >= 0 && l >= 0 && u > l;
    }
};

TEST_P(DialogsOfTheTaskList, StandAboveTheListThatIsAlwaysOnTop)
{
    storeTask(QStringLiteral("Evening news"), {TaskTrigger::daily(QDate(2025, 3, 1), QTime(18, 0), 1)});
    // The recorder's face, and the list below it where it covers the middle of the screen.
    QWidget recorder;
    recorder.setWindowTitle(QStringLiteral("Recorder"));
    recorder.setGeometry(440, 300, 376, 131);
    ASSERT_TRUE(testsupport::showManaged(recorder));
    TMainForm list(nullptr, factory());
    list.RecorderWindow = &recorder;
    ASSERT_TRUE(testsupport::showManaged(list));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(list.winId())});
    ASSERT_TRUE(aboveOf(list, recorder));
    list.ListView->selectionModel()->select(list.ListModel->index(0, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);

    const bool reached = schedtest::whileModal<QDialog>(
        [&](QDialog& dialog) {
            ASSERT_TRUE(waitUntil([&] { return testsupport::isManaged(dialog); }, 10000)) << "the dialog was not shown";
            EXPECT_TRUE(waitUntil([&] { return aboveOf(dialog, list); }, 5000)) << "the dialog opened under the list";
            // A click on its title bar keeps it (or brings it) on top.
            const QRect frame = dialog.frameGeometry();
            const int title = frame.top() + std::max(2, (dialog.geometry().top() - frame.top()) / 2);
            xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(title),
                     QStringLiteral("click"), QStringLiteral("1")});
            EXPECT_TRUE(waitUntil([&] { return aboveOf(dialog, list); }, 5000)) << "the click left it under the list";
            // Its button row (OK and Cancel, or the wizard's) is what the screen shows there.
            const QRect buttons(0, dialog.height() - 48, dialog.width(), 48);
            EXPECT_TRUE(waitUntil([&] { return onScreen(dialog, buttons); }, 5000)) << "its buttons are covered";
            const QString shot = testsupport::screenshot(QStringLiteral("task-list-%1").arg(QLatin1String(GetParam().name)));
            EXPECT_FALSE(shot.isEmpty());
        },
        [&] { (list.*GetParam().action)->trigger(); });
    EXPECT_TRUE(reached);
}

INSTANTIATE_TEST_SUITE_P(Commands, DialogsOfTheTaskList,
                         ::testing::Values(OpenedFrom{"Properties", &TMainForm::acProperties},
                                           OpenedFrom{"NewTask", &TMainForm::acNew}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
