#pragma once
// The editor as editor::Application builds it over the real engine, with a tone file open,
// the file and modal dialogs answered by the test and the save entries driven as a user would.
#include "editor/Application.h"
#include "editor/RadioGroup.h"
#include "editor/frmmain.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace editortest {

using testsupport::sharedPulse;

inline QJsonObject firstStream(const QString& path)
{
    return testsupport::ffprobe(path).value(QStringLiteral("streams")).toArray().at(0).toObject();
}

inline void choose(QDialog& d, const char* list, const char* text)
{
    auto* combo = d.findChild<QComboBox*>(QString::fromLatin1(list));
    ASSERT_NE(combo, nullptr) << list;
    combo->setCurrentText(QString::fromLatin1(text));
    ASSERT_EQ(combo->currentText(), QString::fromLatin1(text));
}

inline void radio(QDialog& d, const char* group, int item)
{
    d.findChild<editor::TRadioGroup*>(QString::fromLatin1(group))->SetItemIndex(item);
}

// Seconds of audio sox reads from a headerless file with these settings (-1: unreadable).
inline double soxSeconds(const QString& path, const QStringList& how)
{
    const QString wav = path + QStringLiteral(".decoded.wav");
    const auto r = testsupport::runProcess(QStringLiteral("sox"), how + QStringList{path, wav});
    if (r.exitCode != 0)
        return -1;
    return firstStream(wav).value(QStringLiteral("duration")).toString().toDouble();
}

class RealDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::installErrorBox();
        ASSERT_TRUE(sharedPulse().running());
        FSink = sharedPulse().addNullSink(QStringLiteral("speakers"));
        folder = testsupport::makeTempDir(QStringLiteral("saves")) + u'/';
    }

    // A 1.5 s stereo tone of 440 Hz.
    QString tone()
    {
        const QString path = folder + QStringLiteral("tone.wav");
        EXPECT_TRUE(testsupport::makeSound(path, {QStringLiteral("synth"), QStringLiteral("1.5"), QStringLiteral("sine"),
                                                  QStringLiteral("440")},
                                           44100, 2));
        return path;
    }

    // The program's window with the file open.
    void start(const QString& file)
    {
        source = file;
        app = std::make_unique<editor::Application>(QStringList{source});
        app->Start();
        w = app->MainWindow();
        w->RunFileDialog = [this](editor::FileDialogState& state, bool) {
            if (answers.isEmpty())
                return false;
            state.FileName = answers.takeFirst();
            return !state.FileName.isEmpty();
        };
        w->ShowModal = [this](QDialog& d) {
            shown << d.objectName();
            return onModal ? onModal(d) : int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        app.reset();
        sharedPulse().unloadModule(FSink);
    }

    // Saves through a save entry, the dialog set by `set` and confirmed with its OK.
    void save(const QString& entry, const QString& name, const std::function<void(QDialog&)>& set = {})
    {
        answers = QStringList{folder + name};
        onModal = [&](QDialog& d) {
            if (set)
                set(d);
            if (auto* ok = d.findChild<QPushButton*>(QStringLiteral("Button1")))
                ok->click();
            return d.result();
        };
        w->Menus().enter(w->Menus().find(QStringLiteral("TBSubmenuItem2")));
        w->Menus().click(w->Menus().find(QStringLiteral("save") + entry));
        onModal = nullptr;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    int FSink = -1;
    QString folder;
    QString source;
    std::unique_ptr<editor::Application> app;
    editor::Tfrmmain* w = nullptr;
    QStringList answers;
    QStringList shown;
    std::function<int(QDialog&)> onModal;
    QStringList messages;
    gui::MessageBoxAnswerer answerer{[this](const gui::MessageBoxRequest& r) {
        messages << r.text;
        return gui::mrOk;
    }};
};

} // namespace editortest
