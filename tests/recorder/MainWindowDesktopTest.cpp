// The main window's help and folder openers, and what it says when the desktop's opener fails.
#include "tests/recorder/MainWindowTestSupport.h"

using namespace recorder;

TEST_F(MainWindow, HelpOpensTheRecordersPage)
{
    testsupport::clearStubCalls();
    window->btnhelpClick();
    ASSERT_TRUE(waitUntil([&] { return !testsupport::stubCalls().isEmpty(); }, 5000));
    const QStringList call = testsupport::stubCalls().first();
    EXPECT_EQ(call.value(0), QStringLiteral("xdg-open"));
    EXPECT_TRUE(call.value(1).endsWith(QStringLiteral("/help/mureld/index.html"))) << call.value(1).toStdString();
    EXPECT_TRUE(QFileInfo(call.value(1)).isFile());
}

// Help, the About box's address and "open folder" when the desktop's opener is missing or
// fails: a message box says so, with the reason.
struct OpenerCase {
    const char* name;
    bool present;  // else: no xdg-open on PATH at all
};

class DesktopOpeners : public MainWindow, public ::testing::WithParamInterface<OpenerCase> {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        FPath = qgetenv("PATH");
        const QString bin = testsupport::makeTempDir() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        if (GetParam().present) {
            QFile f(bin + QStringLiteral("/xdg-open"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho 'xdg-open: no method available for opening it' >&2\nexit 3\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Only our folder and the system's basic tools: the sandbox's logging stub is gone.
        qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin/nonexistent");
        shell::detail::resetHtmlHelpBinding();
        // As the program's main does: an error raised in a handler shows the error box.
        gui::installErrorBox();
    }
    void TearDown() override
    {
        gui::SetExceptionHandler({});
        qputenv("PATH", FPath);
        shell::detail::resetHtmlHelpBinding();
        MainWindow::TearDown();
    }
    QByteArray FPath;
};

TEST_P(DesktopOpeners, SayWhyNothingOpened)
{
    QStringList messages;
    gui::MessageBoxAnswerer answer([&](const gui::MessageBoxRequest& r) {
        messages << r.text;
        return gui::mrOk;
    });
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"help", [&] { window->btnhelpClick(); }},
        {"open folder", [&] { window->OpenFolder(outputFolder()); }},
    };
    for (const auto& [what, act] : actions) {
        messages.clear();
        act();
        ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 10000)) << what << ": nothing said";
        const QString& m = messages.first();
        if (GetParam().present)
            EXPECT_TRUE(m.contains(QStringLiteral("no method available"))) << what << ": " << m.toStdString();
        else
            EXPECT_FALSE(m.trimmed().isEmpty()) << what;
    }
    // The help's box says in this system's words what failed, and why.
    messages.clear();
    window->btnhelpClick();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 10000));
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The help viewer could not be started:")))
        << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(GetParam().present ? QStringLiteral("no method available")
                                                             : QStringLiteral("xdg-open was not found")))
        << messages.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Openers, DesktopOpeners,
                         ::testing::Values(OpenerCase{"failing", true}, OpenerCase{"missing", false}),
                         [](const auto& info) { return std::string(info.param.name); });
