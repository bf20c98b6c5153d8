#pragma once
// The tag dialogs on a file, as the editor's File Information shows them: loaded, filled by
// showing, answered message boxes collected.
#include "audiotags/MPEGaudio.h"
#include "audiotags/OggVorbis.h"
#include "audiotags/WMAfile.h"
#include "audiotags/ui/MPEGFileInfoForm.h"
#include "audiotags/ui/OggVorbisInfoForm.h"
#include "audiotags/ui/WMAInfoForm.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <gtest/gtest.h>

namespace tagtest {

// What a control of the dialog shows: a label's, edit's, memo's or combo box's text.
inline QString shownText(const QWidget& dialog, const QString& name)
{
    QWidget* w = dialog.findChild<QWidget*>(name);
    if (!w) {
        ADD_FAILURE() << "no control " << name.toStdString();
        return {};
    }
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    ADD_FAILURE() << name.toStdString() << " shows no text";
    return {};
}

// Types into an edit, memo or editable combo box of the dialog.
inline void typeInto(QWidget& dialog, const QString& name, const QString& text)
{
    QWidget* w = dialog.findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(text);
    else if (c)
        c->setCurrentIndex(c->findText(text));
    else
        FAIL() << name.toStdString() << " takes no text";
}

// The files a suite makes once, by name; tests change fresh copies of them.
struct Corpus {
    QString dir;
    void make(const QString& hint) { dir = testsupport::makeTempDir(hint); }
    QString path(const QString& name) const { return dir + u'/' + name; }
    QString copyOf(const QString& name) const
    {
        const QString to = testsupport::makeTempDir(QStringLiteral("copy")) + u'/' + name;
        EXPECT_TRUE(QFile::copy(path(name), to)) << name.toStdString();
        return to;
    }
};

inline bool runTool(const QString& program, const QStringList& args)
{
    const testsupport::ProcessResult r = testsupport::runProcess(program, args);
    EXPECT_TRUE(r.ok()) << program.toStdString() << ": " << r.err.toStdString();
    return r.ok();
}

// A sorted list of lines after a change: without the lines gone, with those added.
inline QStringList changedLines(QStringList before, const QStringList& gone, const QStringList& added)
{
    for (const QString& line : gone)
        before.removeOne(line);
    before << added;
    before.sort();
    return before;
}

struct Messages {
    QStringList texts;
    gui::MessageBoxAnswerer answerer{[this](const gui::MessageBoxRequest& r) {
        texts << r.text;
        return gui::mrOk;
    }};
};

template <typename Reader, typename Form>
struct ShownDialog {
    explicit ShownDialog(const QString& path)
    {
        loaded = reader.LoadStreamFile(path);
        form.SetSource(path, reader);
        form.show();
    }
    ~ShownDialog() { form.hide(); }
    Messages messages;
    Reader reader;
    Form form;
    bool loaded = false;
};

using ShownMpeg = ShownDialog<audiotags::TMPEGaudio, audiotags::TMPEGFileInfoForm>;
using ShownOgg = ShownDialog<audiotags::TOggVorbis, audiotags::TOggVorbisInfoForm>;
using ShownWma = ShownDialog<audiotags::TWMAfile, audiotags::TWMAInfoForm>;

} // namespace tagtest
