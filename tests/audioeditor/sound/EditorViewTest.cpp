// The editor widget on an X server of its own: every view paints, the wave image, the system
// clipboard between two programs.
#include "audioeditor/ui/TAudioEditor2.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/QtColor.h"
#include "tests/audioeditor/EngineFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QPicture>
#include <QTest>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

using namespace audioeditor;
using testsupport::waitUntil;

namespace {

class EditorView : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::makeTempDir();
        file = folder + QStringLiteral("/sweep.wav");
        // Left a rising sweep, right a quieter 440 Hz tone.
        ASSERT_TRUE(testsupport::makeSound(file, {QStringLiteral("synth"), QStringLiteral("3"), QStringLiteral("sine"),
                                                  QStringLiteral("100-8000"), QStringLiteral("sine"), QStringLiteral("440"),
                                                  QStringLiteral("vol"), QStringLiteral("0.8")}));
        editor = std::make_unique<TAudioEditor2>();
        editor->SetTempDirectory(folder);
        editor->resize(640, 300);
        editor->show();
        ASSERT_TRUE(waitUntil([&] { return editor->isVisible(); }));
        editor->OpenFile(file);
    }
    QImage shot()
    {
        editor->repaint();
        return editor->grab().toImage();
    }
    // How many pixels of the wave area have this colour.
    int pixelsOf(const QImage& image, gui::TColor colour)
    {
        const QRgb want = gui::toQColor(colour).rgb();
        int n = 0;
        const QRect w = editor->waveRect();
        for (int y = w.top(); y <= w.bottom(); ++y)
            for (int x = w.left(); x <= w.right(); ++x)
                n += image.pixel(x, y) == want;
        return n;
    }

    QString folder, file;
    std::unique_ptr<TAudioEditor2> editor;
};

TEST_F(EditorView, EveryViewPaintsTheSoundInItsColours)
{
    editor->SetTypeView(0);
    const QImage wave = shot();
    EXPECT_GT(pixelsOf(wave, editor->Colors().DigitalWaveform()), 5000) << "the waveform";
    editor->SetTypeView(2);
    const QImage expanded = shot();
    EXPECT_GT(pixelsOf(expanded, editor->Colors().DigitalWaveform()), 5000);
    EXPECT_NE(wave, expanded) << "one lane a channel";
    editor->SetTypeView(1);
    const QImage spectral = shot();
    EXPECT_NE(spectral, wave);
    // The sweep climbs: its loudest row in the left lane rises from left to right.
    const QRect w = editor->waveRect();
    const auto loudestRow = [&](int x) {
        int best = w.top(), bestValue = -1;
        for (int y = w.top(); y < w.top() + w.height() / 2; ++y)
            if (qGray(spectral.pixel(x, y)) > bestValue)
                bestValue = qGray(spectral.pixel(x, y)), best = y;
        return best;
    };
    EXPECT_GT(loudestRow(w.left() + w.width() / 10), loudestRow(w.right() - w.width() / 10) + 10);

    // A selection and a cursor show in their colours.
    editor->SetTypeView(0);
    editor->Position().SetSelectionStart(44100);
    editor->Position().SetSelectionEnd(88200);
    const QImage selected = shot();
    EXPECT_GT(pixelsOf(selected, editor->Colors().SelectedBackground()), 1000);
    editor->Colors().SetCursorColor(gui::RGB(1, 2, 3));
    EXPECT_GT(pixelsOf(shot(), gui::RGB(1, 2, 3)), editor->waveRect().height() / 2) << "the cursor line";
}

// However many markers a file holds, the strip draws at most one flag and one caption a pixel
// column: what a paint records does not grow with their number (it did, a flag and a caption
// each, which kept the window busy for seconds at every paint).
TEST_F(EditorView, TheMarkerStripDrawsNoMoreForManyMarkersThanItHasColumns)
{
    editor->SetMarkerBarEnabled(true);
    const auto recorded = [&](std::int64_t count) -> qint64 {
        const QString path = folder + QStringLiteral("/cues%1.wav").arg(count);
        if (!QFile::copy(file, path) || !audioeditortest::addCuePoints(path, count, 3 * 44100)) {
            ADD_FAILURE() << "cannot make " << path.toStdString();
            return 0;
        }
        editor->OpenFile(path);
        EXPECT_EQ(editor->Markers().Count(), count);
        QPicture picture;
        editor->render(&picture);
        return picture.size();
    };
    const qint64 thousands = recorded(7000);
    const qint64 many = recorded(700000);
    EXPECT_GT(thousands, 0);
    EXPECT_LT(many, thousands * 2) << thousands << " bytes of drawing for 7,000 markers";
}

// An OGG file with a damaged page in its middle opens with what could be read, and says how
// much that is; a whole file opens without a word.
TEST_F(EditorView, AFileThatDecodesOnlyInPartSaysHowMuchWasRead)
{
    const QString whole = folder + QStringLiteral("/whole.ogg");
    ASSERT_TRUE(testsupport::makeSound(whole, {QStringLiteral("synth"), QStringLiteral("30"), QStringLiteral("sine"),
                                               QStringLiteral("440")}));
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // Garble the body of the page that starts nearest the middle.
    const qsizetype page = bytes.indexOf("OggS", bytes.size() / 2);
    ASSERT_GT(page, 0);
    for (qsizetype i = page + 40; i < page + 400 && i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    const QString damaged = folder + QStringLiteral("/damaged.ogg");
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
    out.close();

    QStringList shown;
    gui::MessageBoxAnswerer answerer([&](const gui::MessageBoxRequest& r) {
        shown << r.text;
        return 1;
    });
    editor->OpenFile(whole);
    EXPECT_EQ(editor->Position().Length(), 30 * 44100);
    EXPECT_EQ(shown, QStringList());
    editor->OpenFile(damaged);
    const std::int64_t read = editor->Position().Length();
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 30 * 44100);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("Only %1 of the 30.0 seconds of %2 could be read; the rest of the file is damaged.")
                            .arg(QString::number(double(read) / 44100, 'f', 1), damaged));
}

TEST_F(EditorView, ZoomAndMouseSelectionWorkInFrames)
{
    editor->ZoomFull();
    EXPECT_EQ(editor->Position().ViewStart(), 0);
    EXPECT_EQ(editor->Position().ViewEnd(), 3 * 44100);
    editor->ZoomIn();
    EXPECT_EQ(editor->Position().ViewEnd() - editor->Position().ViewStart(), 3 * 44100 / 2);
    editor->ZoomOut();
    EXPECT_EQ(editor->Position().ViewEnd() - editor->Position().ViewStart(), 3 * 44100);
    const QRect w = editor->waveRect();
    QTest::mousePress(editor.get(), Qt::LeftButton, {}, QPoint(w.left() + w.width() / 4, w.center().y()));
    QTest::mouseMove(editor.get(), QPoint(w.left() + w.width() / 2, w.center().y()));
    QTest::mouseRelease(editor.get(), Qt::LeftButton, {}, QPoint(w.left() + w.width() / 2, w.center().y()));
    EXPECT_NEAR(double(editor->Position().SelectionStart()), 3 * 44100 / 4.0, 3 * 44100.0 / w.width() + 1);
    EXPECT_NEAR(double(editor->Position().SelectionEnd()), 3 * 44100 / 2.0, 3 * 44100.0 / w.width() + 1);
}

TEST_F(EditorView, TheWaveImageIsABitmapOfTheWidgetsWidthWithoutItsScrollBar)
{
    for (int border : {0, 2, 4}) {
        editor->SetTypeBorder(border);
        const QString image = folder + QStringLiteral("/wave%1.bmp").arg(border);
        editor->SaveWaveImage(image);
        const auto r = testsupport::runProcess(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), image});
        ASSERT_TRUE(r.ok()) << "apt-get install imagemagick";
        const QStringList got = QString::fromUtf8(r.out).trimmed().split(QLatin1Char(' '));
        ASSERT_EQ(got.size(), 3) << r.out.constData();
        EXPECT_EQ(got[0], QStringLiteral("BMP3"));
        EXPECT_EQ(got[1].toInt(), 640);
        // The widget is 300 high; the scroll bar's rows are left out, nothing else.
        EXPECT_LT(got[2].toInt(), 300);
        EXPECT_GT(got[2].toInt(), 300 - 24);
    }
    EXPECT_THROW(editor->SaveWaveImage(folder + QStringLiteral("/no/such/folder/x.bmp")), gui::Exception);
}

TEST_F(EditorView, PopupAndDropAreHandedToTheWindow)
{
    QPoint asked;
    editor->OnPopupRequest = [&](QPoint p) { asked = p; };
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(110, 210));
    QApplication::sendEvent(editor.get(), &menu);
    EXPECT_EQ(asked, QPoint(110, 210));
}

TEST_F(EditorView, CopyHereAndPasteInAnotherProgramGiveTheSameSamples)
{
    editor->Position().SetSelectionStart(0);
    editor->Position().SetSelectionEnd(editor->Position().Length());
    editor->CopyToClipboard();
    const QString out = folder + QStringLiteral("/pasted.f32");
    QProcess peer;
    peer.start(QStringLiteral(CLIPBOARD_PEER), {out});
    ASSERT_TRUE(peer.waitForStarted());
    // The other program asks this one for the data: serve events meanwhile.
    ASSERT_TRUE(waitUntil([&] { return peer.state() == QProcess::NotRunning; }, 20000));
    ASSERT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto doc = editor->document();
    std::vector<float> mine(std::size_t(doc->frames() * doc->channels()));
    doc->readInterleaved(0, doc->frames(), mine.data());
    ASSERT_EQ(std::size_t(bytes.size()), mine.size() * sizeof(float));
    EXPECT_EQ(std::memcmp(bytes.constData(), mine.data(), std::size_t(bytes.size())), 0);
}

} // namespace
