// New recording and convert; the cue list's add, change and delete.
#include "editor/RadioGroup.h"
#include "editor/frmconvert.h"
#include "editor/frmcuelist.h"
#include "tests/editor/DialogFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using editortest::DialogFixture;

TEST(SampleType, NewAndConvertPresetTheirChoicesAndCallOnlyWithAListedRate)
{
    struct Row {
        const char* item;
        unsigned rate;
        int channels;
        const char* caption;
        int rateItem;
        int channelItem;
        QStringList calls;
    };
    const Row rows[] = {
        {"mnuNew_OLD", 22050, 1, "New Recording", 8, 1, {"NewFile(44100,2)"}},
        {"btnnew", 8000, 2, "New Recording", 8, 1, {"NewFile(44100,2)"}},
        {"mnuConvertSampleType_OLD", 22050, 1, "Convert Sample Type", 5, 0, {"ConvertFormat(22050,1)"}},
        {"mnuConvertSampleType_OLD", 48000, 2, "Convert Sample Type", 9, 1, {"ConvertFormat(48000,2)"}},
        {"mnuConvertSampleType_OLD", 22000, 2, "Convert Sample Type", -1, 1, {}},
    };
    DialogFixture f;
    f.start();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " " + std::to_string(row.rate));
        f.fake.SetValue(QStringLiteral("FileInfo.SampleRate"), row.rate);
        f.fake.SetValue(QStringLiteral("FileInfo.Channels"), row.channels);
        f.fake.ClearCalls();
        f.use(QString::fromLatin1(row.item), [&](QDialog& d) {
            auto& c = dynamic_cast<editor::TfrmConvert&>(d);
            EXPECT_EQ(c.windowTitle(), QString::fromLatin1(row.caption));
            EXPECT_EQ(c.rgFrequency->ItemIndex(), row.rateItem);
            EXPECT_EQ(c.rgCnannels->ItemIndex(), row.channelItem);
            d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            return d.result();
        });
        EXPECT_EQ(f.actions(), row.calls);
        EXPECT_EQ(f.dialogs->Convert()->windowTitle(), QStringLiteral("Convert Sample Type"));
        EXPECT_EQ(f.dialogs->Convert()->Tag, 0);
    }
}

TEST(SampleType, NewForgetsTheOldFileAndBothRefreshTheDocumentsPanelsAndChannelButtons)
{
    DialogFixture f;
    const QString old = editortest::makeFile(QStringLiteral("old take.wav"));
    f.fileAnswers = QStringList{old};
    f.start();
    f.click(QStringLiteral("mnuOpen_OLD"));
    ASSERT_TRUE(f.window->FileOpened);
    ASSERT_EQ(f.window->PanelText(0), QStringLiteral("old take.wav"));
    auto pressOk = [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return d.result();
    };
    // A mono new document: no file, no name, Rchannel off.
    f.fake.SetValue(QStringLiteral("Channel.ChannelCount"), 1);
    f.fake.SetValue(QStringLiteral("FileInfo.Description"), QStringLiteral("PCM 44100 Hz mono"));
    f.fake.SetValue(QStringLiteral("Position.Length"), 0);
    f.use(QStringLiteral("mnuNew_OLD"), pressOk);
    EXPECT_TRUE(f.window->NewRecording);
    EXPECT_FALSE(f.window->FileOpened);
    EXPECT_TRUE(f.window->CurrentFileName.isEmpty());
    EXPECT_EQ(f.window->PanelText(0), QString());
    EXPECT_EQ(f.window->PanelText(1), QStringLiteral("PCM 44100 Hz mono"));
    EXPECT_FALSE(f.window->Menus().enabled(f.window->btnrchannel));
    // File Information now has no file to report.
    f.messages.clear();
    f.click(QStringLiteral("mnuInfoList_OLD"));
    EXPECT_TRUE(f.messages.isEmpty());
    // Converted to stereo: both channel buttons again, still no file.
    f.fake.SetValue(QStringLiteral("Channel.ChannelCount"), 2);
    f.fake.SetValue(QStringLiteral("Position.Length"), 4410);
    f.use(QStringLiteral("mnuConvertSampleType_OLD"), pressOk);
    EXPECT_TRUE(f.window->Menus().enabled(f.window->btnrchannel));
    EXPECT_TRUE(f.window->Menus().checked(f.window->btnrchannel));
    EXPECT_EQ(f.window->PanelText(2), QStringLiteral("4410"));
    EXPECT_FALSE(f.window->FileOpened);
}

namespace {

struct CueFixture : DialogFixture {
    CueFixture()
    {
        start();
        cues = f().dialogs->CueList();
    }
    DialogFixture& f() { return *this; }
    // Opens the list and runs `act` in it.
    void inList(const std::function<void(editor::TfrmCueList&)>& act)
    {
        use(QStringLiteral("mnuMarkerList_OLD"), [&](QDialog& d) {
            act(dynamic_cast<editor::TfrmCueList&>(d));
            return int(QDialog::Rejected);
        });
    }
    void type(editor::TfrmCueList& d, const char* position, const char* length, const char* label = "L")
    {
        d.tPosition->setText(QString::fromLatin1(position));
        d.tLength->setText(QString::fromLatin1(length));
        d.tLabel->setText(QString::fromLatin1(label));
        d.tNote->setText(QStringLiteral("N"));
        d.tText->setText(QStringLiteral("T"));
    }
    editor::TfrmCueList* cues = nullptr;
};

QStringList entries(const editor::TfrmCueList& d)
{
    QStringList out;
    for (int i = 0; i < d.lvIndex->topLevelItemCount(); ++i)
        out << d.lvIndex->topLevelItem(i)->text(0);
    return out;
}

} // namespace

TEST(CueList, AnEmptyListDisablesChangeAndDeleteAndAddMakesCuesWithoutTouchingTheSelectedOne)
{
    CueFixture c;
    c.inList([&](editor::TfrmCueList& d) {
        EXPECT_TRUE(entries(d).isEmpty());
        EXPECT_FALSE(d.btnChange->isEnabled());
        EXPECT_FALSE(d.btnDelete->isEnabled());
        EXPECT_EQ(d.tPosition->text(), QStringLiteral("0"));
        EXPECT_EQ(d.tLabel->text(), QString());
        c.type(d, "100", "0", "first");
        c.fake.ClearCalls();
        d.btnAdd->click();
        EXPECT_EQ(c.actions(), (QStringList{"Markers.Add(100,0,\"first\",\"N\",\"T\",-1,-1,-1,-1)", "Markers.SelectCue(1)"}));
        EXPECT_EQ(entries(d), QStringList{QStringLiteral("Cue #0")});
        EXPECT_TRUE(d.btnChange->isEnabled());
        // The first cue is selected; adding another leaves its values alone.
        c.type(d, "500", "20", "second");
        c.fake.ClearCalls();
        d.btnAdd->click();
        EXPECT_EQ(c.actions().first(), QStringLiteral("Markers.Add(500,20,\"second\",\"N\",\"T\",-1,-1,-1,-1)"));
        EXPECT_FALSE(c.actions().join(u' ').contains(QLatin1String("Markers.Set")));
        EXPECT_EQ(entries(d), (QStringList{QStringLiteral("Cue #0"), QStringLiteral("Cue #1")}));
        EXPECT_EQ(d.tPosition->text(), QStringLiteral("100"));
        EXPECT_EQ(d.tLabel->text(), QStringLiteral("first"));
    });
}

TEST(CueList, InvalidNumbersAreNamedAndChangeWritesNothingUntilBothAreGood)
{
    struct Row {
        const char* button;
        const char* position;
        const char* length;
        const char* message;
    };
    const Row rows[] = {
        {"btnAdd", "x", "0", "Invalid Position Value"},   {"btnAdd", "10", "1.5", "Invalid Length Value"},
        {"btnChange", "", "0", "Invalid Position Value"}, {"btnChange", "10", "ten", "Invalid Length Value"},
    };
    CueFixture c;
    c.fake.Markers().Add(50, 5, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    c.inList([&](editor::TfrmCueList& d) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.button) + " " + row.position + "/" + row.length);
            c.type(d, row.position, row.length);
            c.messages.clear();
            c.fake.ClearCalls();
            d.findChild<QPushButton*>(QString::fromLatin1(row.button))->click();
            EXPECT_EQ(c.messages, QStringList{QString::fromLatin1(row.message)});
            EXPECT_TRUE(c.actions().isEmpty()) << c.actions().join(u' ').toStdString();
        }
        // A position the engine refuses: named, and nothing else changes.
        c.type(d, "70", "9", "new");
        c.fake.FailNext(QStringLiteral("Markers.SetLength"), QStringLiteral("past the end"));
        c.messages.clear();
        c.fake.ClearCalls();
        d.btnChange->click();
        EXPECT_EQ(c.messages, QStringList{QStringLiteral("Invalid Length Value")});
        EXPECT_EQ(c.fake.Markers().Position(), 50);
        EXPECT_EQ(c.fake.Markers().Label(), QStringLiteral("a"));
        // Good values: all five written.
        c.type(d, "70", "9", "new");
        c.fake.ClearCalls();
        d.btnChange->click();
        EXPECT_EQ(c.actions(), (QStringList{"Markers.SetPosition(70)", "Markers.SetLength(9)", "Markers.SetLabel(\"new\")",
                                            "Markers.SetNote(\"N\")", "Markers.SetText(\"T\")"}));
        // Delete: the cue goes and the list is empty again.
        c.fake.ClearCalls();
        d.btnDelete->click();
        EXPECT_EQ(c.actions(), QStringList{QStringLiteral("Markers.Delete()")});
        EXPECT_TRUE(entries(d).isEmpty());
        EXPECT_FALSE(d.btnDelete->isEnabled());
    });
}
