// The built tarnix's windows as a user sees them on our own X server with openbox: a floating
// toolbar's place among the windows, and the view's scale labels on shots at the default size and
// at 640x480 (kept in EDITOR_SHOT_DIR/frames for a person to look at).
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <sched.h>

namespace {

using editortest::keys;
using editortest::menuKeys;
using editortest::xdotool;

const QString kTitle = QStringLiteral("Miravel Editor XP");

QStringList windowsNamed(const QString& title)
{
    return editortest::windowsNamed(QRegularExpression::escape(title));
}

QString shotDir()
{
    const QString dir = QStringLiteral(EDITOR_SHOT_DIR "/frames");
    QDir().mkpath(dir);
    return dir;
}

// A shot of a window (with the window manager's frame when frame is set), kept under name.
QImage shot(const QString& window, const QString& name)
{
    const QString file = shotDir() + u'/' + name + QStringLiteral(".png");
    testsupport::runProcess(QStringLiteral("import"), {QStringLiteral("-window"), window, file}, 20000);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

bool differs(QRgb a, QRgb b, int by)
{
    return std::abs(qRed(a) - qRed(b)) > by || std::abs(qGreen(a) - qGreen(b)) > by || std::abs(qBlue(a) - qBlue(b)) > by;
}

QRgb commonest(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The wave's area in a shot of the main window: the rows mostly of the view's black background
// (the lanes' quiet parts) bound it above and below, the last black column on its right.
QRect waveArea(const QImage& image)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        int black = 0;
        for (int x = 0; x < image.width(); ++x)
            black += image.pixel(x, y) == qRgb(0, 0, 0);
        if (black > image.width() / 2) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return {};
    int right = -1;
    for (int x = image.width() - 1; x >= 0 && right < 0; --x)
        if (image.pixel(x, top + 1) == qRgb(0, 0, 0))
            right = x;
    return QRect(QPoint(0, top), QPoint(right, bottom));
}

// The runs of rows holding label text in the vertical scale right of the wave (tick marks left
// out), and the rows of text on the wave's last row or below it, where the time ruler begins.
struct ScaleText {
    std::vector<std::pair<int, int>> runs;  // first and last row of each
    int onRuler = 0;
};

ScaleText scaleText(const QImage& image, const QRect& wave)
{
    ScaleText t;
    const QRect strip(wave.right() + 7, wave.top(), 34, wave.height() + 18);
    const QRgb face = commonest(image, strip);
    int runStart = -1;
    for (int y = strip.top(); y <= strip.bottom() + 1; ++y) {
        bool text = false;
        for (int x = strip.left(); y <= strip.bottom() && x <= strip.right() && !text; ++x)
            text = differs(image.pixel(x, y), face, 30);
        if (text && y >= wave.bottom())
            ++t.onRuler;
        if (text && runStart < 0)
            runStart = y;
        if (!text && runStart >= 0) {
            t.runs.emplace_back(runStart, y - 1);
            runStart = -1;
        }
    }
    return t;
}

class EditorFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")));
        ASSERT_TRUE(editortest::startWindowManager()) << "openbox did not start";
    }

    QString start()
    {
        const QString file = testsupport::makeTempDir(QStringLiteral("tone")) + QStringLiteral("/tone.wav");
        EXPECT_TRUE(testsupport::makeSound(file, {QStringLiteral("synth"), QStringLiteral("3"), QStringLiteral("sine"),
                                                  QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")}));
        return startWith(QStringLiteral(TARNIX_PROGRAM), {file});
    }

    // The editor's main window, of the program started with arguments.
    QString startWith(const QString& program, const QStringList& arguments)
    {
        FProgram = std::make_unique<editortest::Program>(program, arguments);
        if (!testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 1; }, 20000))
            return {};
        return windowsNamed(kTitle).value(0);
    }

    std::unique_ptr<editortest::Program> FProgram;
};

} // namespace

// Each view at the default size and at 640x480, and the dB scale: every label of the vertical scale
// stands apart from the others (a run of text rows is one label high) and inside its lane, none
// runs onto the time ruler under the wave.
TEST_F(EditorFrames, ScaleLabelsStandApartAndClearOfTheRuler)
{
    const QString main = start();
    ASSERT_FALSE(main.isEmpty()) << "no editor window";
    struct View {
        const char* name;
        QStringList keys;
    };
    const QStringList dB{QStringLiteral("alt+h"), QStringLiteral("Left"), QStringLiteral("Down"), QStringLiteral("Down"),
                         QStringLiteral("Return")};
    const View views[] = {
        {"waveform", menuKeys(6, 0)},
        {"expanded", menuKeys(6, 2)},
        {"spectral", menuKeys(6, 1)},
        {"expanded-dB", menuKeys(6, 2)},
    };
    const QSize sizes[] = {editortest::windowSize(main), QSize(640, 480)};
    for (const View& view : views) {
        keys(main, view.keys);
        if (QLatin1String(view.name).endsWith(QLatin1String("dB"))) {
            // Options, Scales: the vertical scale's type becomes "dB Value".
            keys(main, dB);
            ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(QStringLiteral("Options")).size() == 1; }, 10000));
            const QString options = windowsNamed(QStringLiteral("Options")).value(0);
            keys(options, {QStringLiteral("ctrl+Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                           QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                           QStringLiteral("End"), QStringLiteral("Return")});
            ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(QStringLiteral("Options")).isEmpty(); }, 10000));
        }
        for (const QSize& size : sizes) {
            const QString name = QStringLiteral("%1-%2x%3").arg(QLatin1String(view.name)).arg(size.width()).arg(size.height());
            SCOPED_TRACE(name.toStdString());
            xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), main, QString::number(size.width()),
                     QString::number(size.height())});
            // The view paints once the window has its size: look until a wave of that size shows,
            // its scale beside it (a shot between the resize and the paint holds the old picture,
            // the wave to the window's edge).
            QImage image;
            QRect wave;
            ASSERT_TRUE(testsupport::waitUntil([&] {
                image = shot(main, name);
                wave = waveArea(image);
                return image.size() == size && wave.isValid() && wave.height() > 40 && wave.right() + 41 < size.width();
            }, 10000)) << "no wave in the shot";
            const ScaleText text = scaleText(image, wave);
            EXPECT_EQ(text.onRuler, 0) << "label text on the ruler";
            // Five labels a lane (the waveform view one lane, the others two), each its own run,
            // with at least two clear rows between neighbours.
            EXPECT_GE(text.runs.size(), 5u);
            for (std::size_t i = 0; i < text.runs.size(); ++i) {
                const auto [first, last] = text.runs[i];
                EXPECT_LE(last - first + 1, 11) << "labels run into each other at rows " << first << ".." << last;
                if (i > 0) {
                    EXPECT_GE(first - text.runs[i - 1].second - 1, 2) << "labels touch at row " << first;
                }
            }
        }
    }
}

// File, Save Wave Image: the picture holds the view down to its time ruler, and nothing of the
// scroll bar under it: every row under the wave is the ruler's.
TEST_F(EditorFrames, TheSavedWaveImageEndsWithTheRuler)
{
    const QString main = start();
    ASSERT_FALSE(main.isEmpty()) << "no editor window";
    const QString bmp = testsupport::makeTempDir(QStringLiteral("image")) + QStringLiteral("/wave");
    keys(main, menuKeys(7, 5));
    ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(QStringLiteral("Save Wave Image")).size() == 1; }, 10000));
    const QString dialog = windowsNamed(QStringLiteral("Save Wave Image")).value(0);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog, QStringLiteral("type"), bmp});
    keys(dialog, {QStringLiteral("Return")});
    QImage image;
    ASSERT_TRUE(testsupport::waitUntil([&] { return !(image = QImage(bmp + QStringLiteral(".bmp"))).isNull(); }, 10000));
    image = image.convertToFormat(QImage::Format_RGB32);
    image.save(shotDir() + QStringLiteral("/wave-image.png"));
    const QRect wave = waveArea(image);
    ASSERT_TRUE(wave.isValid());
    const QRgb ruler = commonest(image, QRect(0, wave.bottom() + 1, wave.width(), 1));
    EXPECT_GT(image.height() - 1 - wave.bottom(), 10) << "no ruler under the wave";
    for (int y = wave.bottom() + 1; y < image.height(); ++y)
        EXPECT_EQ(commonest(image, QRect(0, y, image.width(), 1)), ruler) << "row " << y << " of " << image.height()
                                                                          << " is not the ruler's";
}

namespace {

// The rows where a docked toolbar's grip shows in a shot of the main window: runs of its dark
// line in the column of the grips, one run a bar (the menu bar first).
std::vector<std::pair<int, int>> gripRuns(const QImage& image)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = 0; y < image.height(); ++y) {
        const bool dark = image.pixel(5, y) == qRgb(0x80, 0x80, 0x80);
        if (dark && start < 0)
            start = y;
        if (!dark && start >= 0) {
            if (y - start >= 10)
                runs.emplace_back(start, y - 1);
            start = -1;
        }
    }
    return runs;
}

// The coloured pictures in a band of a shot, counted as clusters of columns with coloured pixels.
int pictures(const QImage& image, const QRect& band)
{
    int count = 0, gap = 2;
    for (int x = band.left(); x <= band.right(); ++x) {
        int coloured = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QRgb p = image.pixel(x, y);
            coloured += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 60;
        }
        if (coloured >= 2) {
            if (gap >= 2)
                ++count;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return count;
}

// Windows from the bottom of the stack to the top, as the window manager keeps them.
QList<qulonglong> stacking()
{
    const QString out = QString::fromUtf8(
        testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")},
                                5000)
            .out);
    QList<qulonglong> ids;
    for (const QString& id : out.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        ids << id.trimmed().toULongLong(nullptr, 16);
    return ids;
}

bool above(const QString& upper, const QString& lower)
{
    const QList<qulonglong> ids = stacking();
    return ids.indexOf(upper.toULongLong()) > ids.indexOf(lower.toULongLong()) && ids.contains(lower.toULongLong());
}

} // namespace

// The operation bar dragged off its dock by its grip floats in a tool window of its own that the
// window manager keeps above the main window (its transient) when the main window is clicked; it
// shows every button it showed docked.
TEST_F(EditorFrames, AFloatingToolbarStaysAboveItsWindowAndShowsAllItsButtons)
{
    const QString main = start();
    ASSERT_FALSE(main.isEmpty()) << "no editor window";
    const QImage docked = shot(main, QStringLiteral("docked"));
    const auto grips = gripRuns(docked);
    ASSERT_GE(grips.size(), 3u) << "no docked bars in the shot";
    const auto [first, last] = grips[2];
    const int dockedPictures = pictures(docked, QRect(8, first, docked.width() - 8, last - first + 1));
    ASSERT_GE(dockedPictures, 10);

    const int y = (first + last) / 2;
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QStringLiteral("5"), QString::number(y)});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 20; ++step)
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QString::number(5 + step * 12),
                 QString::number(y + step * 25)});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const QString title = QStringLiteral("operation Bar");
    ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(title).size() == 1; }, 10000)) << "the bar did not float";
    const QString bar = windowsNamed(title).value(0);

    // A tool window of the main window.
    const QString transient = QString::fromUtf8(
        testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-id"), bar, QStringLiteral("WM_TRANSIENT_FOR")}, 5000)
            .out);
    EXPECT_EQ(transient.section(u'#', 1).trimmed().toULongLong(nullptr, 16), main.toULongLong()) << transient.toStdString();
    EXPECT_TRUE(testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-id"), bar, QStringLiteral("_NET_WM_WINDOW_TYPE")},
                                        5000)
                    .out.contains("_NET_WM_WINDOW_TYPE_UTILITY"));

    // Clicking the main window's wave: the window manager raises the main window before the click
    // reaches it (the cursor moves there), and the bar stays on top of it.
    const QRect wave = waveArea(shot(main, QStringLiteral("before-click")));
    ASSERT_TRUE(wave.isValid());
    const QPoint at(wave.left() + wave.width() / 3, wave.top() + 4);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const QRgb p = shot(main, QStringLiteral("clicked")).pixel(at);
        return qRed(p) > 150 && qGreen(p) < 100;
    }, 10000)) << "the click did not reach the wave";
    EXPECT_TRUE(above(bar, main)) << "the bar went behind the main window";

    // Every button, as docked.
    const QImage floating = shot(bar, QStringLiteral("floating"));
    EXPECT_EQ(pictures(floating, QRect(0, floating.height() / 2, floating.width(), floating.height() / 2 - 3)),
              dockedPictures);
}

namespace {

// Two hours of noise as a 128 kbps MP3 (115 MB): lame encodes a minute, ffmpeg repeats it.
QString hoursOfNoise()
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("hours"));
    const QString minute = dir + QStringLiteral("/minute.wav");
    EXPECT_TRUE(testsupport::makeSound(minute, {QStringLiteral("synth"), QStringLiteral("60"), QStringLiteral("whitenoise"),
                                                QStringLiteral("vol"), QStringLiteral("0.5")}));
    EXPECT_TRUE(testsupport::runProcess(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                                                 QStringLiteral("128"), minute, dir + QStringLiteral("/minute.mp3")},
                                        60000)
                    .ok());
    const QString hours = dir + QStringLiteral("/hours.mp3");
    EXPECT_TRUE(testsupport::runProcess(QStringLiteral("ffmpeg"),
                                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-stream_loop"),
                                         QStringLiteral("119"), QStringLiteral("-i"), dir + QStringLiteral("/minute.mp3"),
                                         QStringLiteral("-c"), QStringLiteral("copy"), hours},
                                        60000)
                    .ok());
    return hours;
}

// The first two processors this process may run on, as taskset takes them.
QString twoCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QStringList cores;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 2; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cores << QString::number(cpu);
    return cores.join(u',');
}

// What a shot of the main window shows of an open: which pixel columns hold the waveform (its
// outer colour, in at least ten rows), and whether a progress bar is filled part of the way.
struct OpenShot {
    std::vector<bool> wave;
    bool barPartlyFilled = false;

    int first() const { return int(std::find(wave.begin(), wave.end(), true) - wave.begin()); }
    int last() const { return int(wave.rend() - std::find(wave.rbegin(), wave.rend(), true)) - 1; }
    // The shot in a letter, for a failure's story: no waveform '.', some 'w', with a gap 'g';
    // capitals while a progress bar is partly filled (the first blocks may show at 0 %).
    char letter() const
    {
        const char c = first() >= int(wave.size()) ? '.' : gapped() ? 'g' : 'w';
        return barPartlyFilled ? char(std::toupper(c)) : c;
    }
    // Blank columns between columns of waveform: parts of the file not shown yet.
    bool gapped() const
    {
        int blank = 0;
        for (int x = first(); x <= last(); ++x)
            if (!wave[std::size_t(x)] && ++blank >= 4)
                return true;
            else if (wave[std::size_t(x)])
                blank = 0;
        return false;
    }
};

OpenShot readOpenShot(const QImage& image)
{
    OpenShot s;
    for (int x = 0; x < image.width(); ++x) {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += image.pixel(x, y) == qRgb(0, 255, 0);
        s.wave.push_back(rows >= 10);
    }
    // The bars' chunk is the highlight's blue; the rest of a bar is light.
    const auto chunk = [](QRgb p) { return qBlue(p) >= 150 && qBlue(p) >= qRed(p) + 100; };
    for (int y = std::max(0, image.height() - 80); y < image.height(); ++y)
        s.barPartlyFilled = s.barPartlyFilled || (chunk(image.pixel(4, y)) && !chunk(image.pixel(image.width() - 5, y)));
    return s;
}

} // namespace

// Two hours of MP3 opened on two processors take seconds to decode. Meanwhile, while the progress
// bar is still part of the way, the view already shows the file's waveform from its start and from
// the start of the second decoder's half, blank between: not only once all of it is decoded.
TEST_F(EditorFrames, ALongFileShowsItsWaveformWhileItIsStillDecoded)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("lame"), QStringLiteral("lame")));
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg")));
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("taskset"), QStringLiteral("util-linux")));
    const QString file = hoursOfNoise();
    const QString cores = twoCores();
    ASSERT_EQ(cores.count(u','), 1) << "two processors are needed for two decoders";
    const QString main = startWith(QStringLiteral("taskset"), {QStringLiteral("-c"), cores, QStringLiteral(TARNIX_PROGRAM), file});
    ASSERT_FALSE(main.isEmpty()) << "no editor window";
    bool arriving = false, whole = false;
    std::string shots;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const QImage image = shot(main, QStringLiteral("opening"));
        const OpenShot s = readOpenShot(image);
        shots += s.letter();
        arriving = s.first() < int(s.wave.size()) / 10 && s.gapped() && s.barPartlyFilled;
        whole = s.last() - s.first() > int(s.wave.size()) / 2 && !s.gapped() && !s.barPartlyFilled;
        if (arriving)
            image.save(shotDir() + QStringLiteral("/arriving.png"));
        return arriving || whole;
    }, 90000)) << "neither the waveform nor the whole file showed: " << shots;
    EXPECT_TRUE(arriving) << "the waveform showed only once the whole file was decoded; the shots: " << shots;
}
