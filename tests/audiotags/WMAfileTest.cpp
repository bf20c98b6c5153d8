// TWMAfile on headers built from the published layout: validity rules of both profiles,
// object and descriptor walks, and the text rules.
#include "audiotags/WMAfile.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/platform/asf/AsfBuilder.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

using namespace audiotags;
using namespace asftest;

namespace {

TWMAfile load(const QByteArray& bytes, TReaderProfile profile = rpEditor)
{
    const QString path = tagtest::writeFile(testsupport::makeTempDir(), QStringLiteral("w.wma"), bytes);
    TWMAfile w(profile);
    EXPECT_TRUE(w.LoadStreamFile(path));
    return w;
}

} // namespace

TEST(WMAfile, ValidityOfBothProfiles)
{
    const struct {
        const char* name;
        quint32 maxBitRate;
        quint16 channels;
        quint32 rate, byteRate;
        bool editor, recorder;
    } cases[] = {{"plain", 128000, 2, 44100, 16000, true, true},
                 {"320k", 320000, 2, 44100, 40000, false, true},
                 {"8 channels", 128000, 8, 44100, 16000, false, false},
                 {"6 channels", 128000, 6, 48000, 16000, true, true},
                 {"rate 7999", 128000, 1, 7999, 16000, false, false},
                 {"rate 96000", 128000, 1, 96000, 16000, true, true},
                 {"no bit rate", 0, 2, 44100, 16000, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = header({fileProperties(c.maxBitRate), streamProperties(c.channels, c.rate, c.byteRate)}) +
                                 dataObject();
        EXPECT_EQ(load(bytes).Valid(), c.editor);
        const TWMAfile r = load(bytes, rpRecorder);
        EXPECT_EQ(r.Valid(), c.recorder);
        if (r.Valid()) {
            EXPECT_EQ(r.FileSize(), bytes.size());
            EXPECT_DOUBLE_EQ(r.Duration(), 5.0);  // the header's play duration less its preroll
            EXPECT_EQ(r.BitRate(), static_cast<int>(c.byteRate * 8 / 1000));
            EXPECT_EQ(r.ChannelModeName(), QString::fromLatin1(WMA_MODE[c.channels]));
        }
    }
}

TEST(WMAfile, TextsFromBothDescriptionsLaterObjectsWinAndNumbersAreRead)
{
    const QByteArray bytes =
        header({fileProperties(128000), streamProperties(2, 44100, 16000),
                contentDescription(QStringLiteral("Cdo title"), QStringLiteral(" Author "), {}, QStringLiteral("Desc")),
                extendedContent({{QStringLiteral("WM/TrackNumber"), 3, dword(9)},
                                 {QStringLiteral("wm/albumtitle"), 0, asf::toUtf16le(QStringLiteral("Album"))},
                                 {QStringLiteral("WM/Track"), 3, dword(4)},
                                 {QStringLiteral("WM/Title"), 0, asf::toUtf16le(QStringLiteral("Ecd title"))},
                                 {QStringLiteral("WM/Year"), 0, asf::toUtf16le(QString(300, QLatin1Char('9')))}})}) +
        dataObject();
    const TWMAfile w = load(bytes);
    ASSERT_TRUE(w.Valid());
    EXPECT_EQ(w.Title(), QStringLiteral("Ecd title"));
    EXPECT_EQ(w.Artist(), QStringLiteral("Author"));
    EXPECT_EQ(w.Album(), QStringLiteral("Album"));
    EXPECT_EQ(w.Comment(), QStringLiteral("Desc"));
    EXPECT_EQ(w.Track(), 4);
    EXPECT_EQ(w.Year().size(), 250) << "the reader keeps 250 units";
}

TEST(WMAfile, OnlyTheFirstAudioStreamCountsAndForeignFilesAreNotValid)
{
    const asf::Guid video = asf::Guid::fromString("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
    const QByteArray bytes = header({fileProperties(128000), streamProperties(0, 0, 0, video),
                                     streamProperties(1, 22050, 8000), streamProperties(7, 5, 0)}) +
                             dataObject();
    const TWMAfile w = load(bytes);
    ASSERT_TRUE(w.Valid());
    EXPECT_EQ(w.Channels(), 1);
    EXPECT_EQ(w.SampleRate(), 22050);
    EXPECT_FALSE(load(QByteArray(5000, 'x')).Valid());
    EXPECT_FALSE(load(header({fileProperties(128000), QByteArray(24, '\0'), streamProperties(2, 44100, 16000)}, 3)).Valid())
        << "a zero-size object ends the walk";
}
