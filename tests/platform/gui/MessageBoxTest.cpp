#include "platform/gui/MessageBox.h"

#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/core/Event.h"
#include "platform/gui/core/Result.h"
#include "tests/support/QtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace gui {
namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::setApplicationDisplayName(QStringLiteral("Sound Recorder")); }
    void TearDown() override
    {
        SetExceptionHandler(nullptr);
        QGuiApplication::setApplicationDisplayName(QString());
    }
};

TEST_F(MessageBoxTest, AnswererSeesCaptionTextIconAndButtons)
{
    std::vector<MessageBoxRequest> seen;
    MessageBoxAnswerer answer([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return mrNo;
    });
    EXPECT_EQ(MessageDlg(QStringLiteral("a.wav have existed. overwrite it?"), mtConfirmation,
                         {mbYes, mbNo, mbCancel}),
              mrNo);
    errorBox(QStringLiteral("Error"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, QStringLiteral("Sound Recorder"));
    EXPECT_EQ(seen[0].type, mtConfirmation);
    EXPECT_EQ(seen[0].buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
    EXPECT_EQ(seen[1].caption, QStringLiteral("Sound Recorder"));
    EXPECT_EQ(seen[1].text, QStringLiteral("Error"));
    EXPECT_EQ(seen[1].type, mtError);
    EXPECT_EQ(seen[1].buttons, TMsgDlgButtons{mbOK});
}

TEST_F(MessageBoxTest, NewestAnswererAnswers)
{
    MessageBoxAnswerer outer([](const MessageBoxRequest&) { return mrYes; });
    {
        MessageBoxAnswerer inner([](const MessageBoxRequest&) { return mrCancel; });
        EXPECT_EQ(MessageDlg(QStringLiteral("?"), mtConfirmation, {mbYes, mbCancel}), mrCancel);
    }
    EXPECT_EQ(MessageDlg(QStringLiteral("?"), mtConfirmation, {mbYes, mbCancel}), mrYes);
}

TEST_F(MessageBoxTest, RealBoxReturnsTheClickedButton)
{
    struct Case {
        TMsgDlgButtons buttons;
        QMessageBox::StandardButton click;
        int result;
        QMessageBox::Icon icon;
        TMsgDlgType type;
    } cases[] = {
        {{mbYes, mbNo, mbCancel}, QMessageBox::Yes, mrYes, QMessageBox::Question, mtConfirmation},
        {{mbYes, mbNo, mbCancel}, QMessageBox::No, mrNo, QMessageBox::Question, mtConfirmation},
        {{mbYes, mbNo, mbCancel}, QMessageBox::Cancel, mrCancel, QMessageBox::Question, mtConfirmation},
        {{mbOK}, QMessageBox::Ok, mrOk, QMessageBox::Critical, mtError},
        {{mbOK}, QMessageBox::Ok, mrOk, QMessageBox::Warning, mtWarning},
    };
    for (const Case& c : cases) {
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            icon = box->icon();
            buttons = int(box->buttons().size());
            box->button(c.click)->click();
        });
        EXPECT_EQ(MessageDlg(QStringLiteral("text"), c.type, c.buttons), c.result);
        EXPECT_EQ(caption, QStringLiteral("Sound Recorder"));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, c.buttons.count());
    }
}

TEST_F(MessageBoxTest, EventHandlerExceptionShowsTheErrorBoxAndTheCallerGoesOn)
{
    installErrorBox();
    std::vector<MessageBoxRequest> seen;
    MessageBoxAnswerer answer([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return mrOk;
    });
    Event<int> OnChange;
    int calls = 0;
    OnChange = [&](int v) {
        ++calls;
        if (v == 1)
            throw Exception(QStringLiteral("Cannot create /x"));
        if (v == 2)
            throw std::runtime_error("plain failure");
        if (v == 3)
            throw 42;
    };
    OnChange(1);
    OnChange(2);
    OnChange(3);
    OnChange(0);
    EXPECT_EQ(calls, 4);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, QStringLiteral("Cannot create /x"));
    EXPECT_EQ(seen[0].caption, QStringLiteral("Sound Recorder"));
    EXPECT_EQ(seen[0].type, mtError);
    EXPECT_EQ(seen[1].text, QStringLiteral("plain failure"));
    EXPECT_FALSE(seen[2].text.isEmpty());
}

TEST_F(MessageBoxTest, ErrorFromAnotherThreadIsShownOnTheGuiThread)
{
    installErrorBox();
    QThread* shownOn = nullptr;
    MessageBoxAnswerer answer([&](const MessageBoxRequest&) {
        shownOn = QThread::currentThread();
        return mrOk;
    });
    std::unique_ptr<QThread> worker(QThread::create([] {
        Event<> OnTimer;
        OnTimer = [] { throw Exception(QStringLiteral("tick failed")); };
        OnTimer();
    }));
    worker->start();
    worker->wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownOn, QThread::currentThread());
}

TEST_F(MessageBoxTest, ErrorRaisedWhileTheErrorBoxIsUpIsNotStacked)
{
    installErrorBox();
    int boxes = 0;
    testsupport::expectQtMessage(QStringLiteral("again"));
    MessageBoxAnswerer answer([&](const MessageBoxRequest&) {
        ++boxes;
        Event<> nested;
        nested = [] { throw Exception(QStringLiteral("again")); };
        nested();
        return mrOk;
    });
    Event<> first;
    first = [] { throw Exception(QStringLiteral("first")); };
    first();
    EXPECT_EQ(boxes, 1);
}

TEST_F(MessageBoxTest, GuardedAnswersWhetherTheCallReturned)
{
    installErrorBox();
    MessageBoxAnswerer answer([](const MessageBoxRequest&) { return mrOk; });
    EXPECT_TRUE(guarded([] {}));
    EXPECT_FALSE(guarded([] { throw Exception(QStringLiteral("x")); }));
}

} // namespace
} // namespace gui
