#include "recorder/core/Settings.h"

#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace recorder;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

QByteArray golden(const char* name)
{
    QByteArray bytes = readAll(QStringLiteral(GOLDEN_DIR "/") + QString::fromLatin1(name));
    return bytes.replace("@HOME@", QDir::homePath().toUtf8());
}

class SettingsTest : public ::testing::Test {
protected:
    QString FPath = testsupport::makeTempDir(QStringLiteral("settings")) + QStringLiteral("/mureld.ini");
    gui::IniFile FIni{FPath};

    void put(const QByteArray& bytes)
    {
        QFile f(FPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST_F(SettingsTest, LivesInTheConfigFolderWhichTheFirstWriteCreates)
{
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mureld/mureld.ini");
    EXPECT_EQ(SettingsFileName(), expected);
    QDir(QFileInfo(expected).absolutePath()).removeRecursively();
    gui::IniFile ini = SettingsFile();
    EXPECT_EQ(ReadRecordVolume(ini), 50);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(expected).absolutePath()));
    WriteRecordVolume(ini, 45);
    EXPECT_EQ(readAll(expected), golden("volume.ini"));
    // The next start reads it back.
    EXPECT_EQ(ReadRecordVolume(SettingsFile()), 45);
}

TEST_F(SettingsTest, MissingFileGivesEveryDefaultAndStaysMissing)
{
    const TOptionSettings options = TOptionSettings::Read(FIni);
    EXPECT_EQ(options, TOptionSettings());
    EXPECT_EQ(options.output, QDir::homePath() + QStringLiteral("/output/"));
    EXPECT_TRUE(QDir::isAbsolutePath(options.output));
    EXPECT_EQ(options.prefixstring, QStringLiteral("rectest"));
    EXPECT_EQ(options.mp3bit, 11);

    const TWmaSettings wma = TWmaSettings::Read(FIni);
    EXPECT_EQ(wma, TWmaSettings());
    EXPECT_EQ(wma.bit, 128000);

    const TNewSettings fresh = TNewSettings::Read(FIni);
    EXPECT_EQ(fresh, TNewSettings());
    EXPECT_EQ(fresh.name, QStringLiteral("rectest.mp3"));
    EXPECT_EQ(fresh.format, 1);
    EXPECT_EQ(ReadRecordVolume(FIni), 50);

    EXPECT_EQ(ReadHistoryCount(FIni), 0);
    EXPECT_EQ(ReadHistoryEntry(FIni, 1), QString());

    // Registering gives Alt+F1, Alt+F2, Alt+F3; the options dialog shows Alt+F1 for each.
    for (THotKeyAction action : {haStart, haPause, haStop}) {
        EXPECT_EQ(ReadHotKeyForRegistering(FIni, action), (THotKeySettings{false, false, true, 36 + action}));
        EXPECT_EQ(ReadHotKeyForOptions(FIni, action), (THotKeySettings{false, false, true, 36}));
    }
    EXPECT_FALSE(QFileInfo::exists(FPath));
}

struct WriterCase {
    const char* golden;
    std::function<void(gui::IniFile&)> write;
};

class SettingsWriter : public SettingsTest, public ::testing::WithParamInterface<WriterCase> {};

// Each writer, on a fresh file, writes exactly its keys, in order.
TEST_P(SettingsWriter, WritesExactlyItsKeys)
{
    GetParam().write(FIni);
    EXPECT_EQ(readAll(FPath), golden(GetParam().golden));
}

TOptionSettings changedOptions()
{
    TOptionSettings s;
    s.wavhz = 6;
    s.wavchannel = 1;
    s.wavbit = 0;
    s.mp3rate = 3;
    s.mp3bit = 9;
    s.mp3mode = 3;
    s.mp3preset = 8;
    s.encodemode = 3;
    s.mp3vbrquality = 2;
    s.mp3quality = 2;
    s.oggrate = 0;
    s.oggchannel = 0;
    s.oggbit = 5;
    s.prefix = false;
    s.time = 4;
    s.timeon = true;
    s.number = false;
    s.prefixstring = QStringLiteral("talk");
    s.output = QStringLiteral("/srv/my recordings/");
    s.outputfolder = false;
    s.stop = true;
    s.newfile = true;
    s.stopvalue = QStringLiteral("3600");
    s.slientstop = true;
    s.slientvalue = QStringLiteral("5");
    s.slientnew = true;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Golden, SettingsWriter,
    ::testing::Values(
        WriterCase{"option-defaults.ini", [](gui::IniFile& ini) { TOptionSettings().Write(ini); }},
        WriterCase{"option-changed.ini", [](gui::IniFile& ini) { changedOptions().Write(ini); }},
        WriterCase{"wma-defaults.ini", [](gui::IniFile& ini) { TWmaSettings().Write(ini); }},
        WriterCase{"keypause.ini",
                   [](gui::IniFile& ini) { WriteHotKey(ini, haPause, THotKeySettings{true, false, true, 15}); }},
        WriterCase{"new.ini",
                   [](gui::IniFile& ini) {
                       TNewSettings{3, QStringLiteral("morning show.ogg"), true, false}.Write(ini);
                   }},
        WriterCase{"wizard.ini",
                   [](gui::IniFile& ini) {
                       WriteWizardSettings(ini, TNewChanges{0, QStringLiteral("rectest.wav"), false, true}, 85);
                   }},
        WriterCase{"volume.ini", [](gui::IniFile& ini) { WriteRecordVolume(ini, 45); }},
        WriterCase{"history.ini",
                   [](gui::IniFile& ini) {
                       AddToHistory(ini, QStringLiteral("/a/one.mp3"), false);
                       AddToHistory(ini, QStringLiteral("/a/two words.wav"), false);
                       AddToHistory(ini, QStringLiteral("/a/one.mp3"), true); // overwritten: nothing
                   }},
        WriterCase{"clear.ini", [](gui::IniFile& ini) { ClearHistory(ini); }}),
    [](const ::testing::TestParamInfo<WriterCase>& info) {
        std::string name = info.param.golden;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST_F(SettingsTest, WhatIsWrittenIsReadBack)
{
    changedOptions().Write(FIni);
    EXPECT_EQ(TOptionSettings::Read(FIni), changedOptions());
    const TWmaSettings wma{6, 0, 32000, 90, true};
    wma.Write(FIni);
    EXPECT_EQ(TWmaSettings::Read(FIni), wma);
    const TNewSettings fresh{2, QStringLiteral("x.wma"), true, true};
    fresh.Write(FIni);
    EXPECT_EQ(TNewSettings::Read(FIni), fresh);
    // A second save changes values in place and adds nothing.
    TOptionSettings().Write(FIni);
    EXPECT_EQ(TOptionSettings::Read(FIni), TOptionSettings());
    EXPECT_EQ(FIni.ReadSection(QStringLiteral("option")).size(), 26);
}

TEST_F(SettingsTest, BooleansAreNumbersAndOldFilesKeepTheSwitchOff)
{
    // The pattern under "time" without "timeon": the Date/Time switch stays off.
    put("[OPTION]\r\ntime=3\r\nprefix = 0\r\nnumber=2\r\nstop=true\r\noutputfolder=\r\n"
        "[wma]\nvbr=$1\n[new]\nover=yes\nname=\"my take.mp3\"\n");
    const TOptionSettings options = TOptionSettings::Read(FIni);
    EXPECT_EQ(options.time, 3);
    EXPECT_FALSE(options.timeon);
    EXPECT_FALSE(options.prefix);
    EXPECT_TRUE(options.number);
    EXPECT_FALSE(options.stop);         // not a number: the default
    EXPECT_TRUE(options.outputfolder);  // empty: the default
    EXPECT_TRUE(TWmaSettings::Read(FIni).vbr);
    const TNewSettings fresh = TNewSettings::Read(FIni);
    EXPECT_FALSE(fresh.over);
    EXPECT_EQ(fresh.name, QStringLiteral("my take.mp3"));
}

TEST_F(SettingsTest, EachHotKeyIsReadFromItsOwnSection)
{
    put("[keystart]\nkeyshift=1\nhotkey=5\n"       // no keyctrl: registering takes Alt+F1
        "[keypause]\nkeyctrl=0\n"                  // keyctrl present: the rest defaults
        "[keystop]\nkeyctrl=1\nkeyshift=0\nkeyalt=0\nhotkey=47\n");
    EXPECT_EQ(ReadHotKeyForRegistering(FIni, haStart), (THotKeySettings{false, false, true, 36}));
    EXPECT_EQ(ReadHotKeyForRegistering(FIni, haPause), (THotKeySettings{false, false, false, 0}));
    EXPECT_EQ(ReadHotKeyForRegistering(FIni, haStop), (THotKeySettings{true, false, false, 47}));
    EXPECT_EQ(ReadHotKeyForOptions(FIni, haStart), (THotKeySettings{false, true, true, 5}));
    EXPECT_EQ(ReadHotKeyForOptions(FIni, haPause), (THotKeySettings{false, false, true, 36}));
    EXPECT_EQ(ReadHotKeyForOptions(FIni, haStop), (THotKeySettings{true, false, false, 47}));
}

// A damaged list: the count reaches only as far as the entries run unbroken from the first,
// and the next recording is the last entry a reader finds.
TEST_F(SettingsTest, HistoryCountStopsWhereTheListBreaks)
{
    const struct {
        const char* list;
        int count;
    } cases[] = {
        {"[recordnum]\r\nnumber=2147483647\r\n[recordlist]\r\n2=x\r\n", 0},
        {"[recordnum]\r\nnumber=4\r\n[recordlist]\r\n1=a\r\n2=b\r\n4=d\r\n", 2},
        {"[recordnum]\r\nnumber=2\r\n[recordlist]\r\n1=a\r\n2=b\r\n3=c\r\n", 2},
    };
    for (const auto& c : cases) {
        put(c.list);
        EXPECT_EQ(ReadHistoryCount(FIni), c.count) << c.list;
        AddToHistory(FIni, QStringLiteral("/tmp/take.wav"), false);
        EXPECT_EQ(ReadHistoryCount(FIni), c.count + 1) << c.list;
        EXPECT_EQ(ReadHistoryEntry(FIni, ReadHistoryCount(FIni)), QStringLiteral("/tmp/take.wav")) << c.list;
    }
}

TEST_F(SettingsTest, HistoryCountsFromOneAgainAfterClearing)
{
    AddToHistory(FIni, QStringLiteral("/r/a.mp3"), false);
    AddToHistory(FIni, QStringLiteral("/r/b.mp3"), false);
    ClearHistory(FIni);
    EXPECT_EQ(ReadHistoryCount(FIni), 0);
    EXPECT_EQ(ReadHistoryEntry(FIni, 2), QStringLiteral("/r/b.mp3")); // entries stay
    AddToHistory(FIni, QStringLiteral("/r/c.mp3"), true); // overwritten into an empty history
    EXPECT_EQ(ReadHistoryCount(FIni), 1);
    EXPECT_EQ(ReadHistoryEntry(FIni, 1), QStringLiteral("/r/c.mp3"));
    AddToHistory(FIni, QStringLiteral("/r/d.mp3"), false);
    EXPECT_EQ(ReadHistoryCount(FIni), 2);
    EXPECT_EQ(ReadHistoryEntry(FIni, 2), QStringLiteral("/r/d.mp3"));
    AddToHistory(FIni, QStringLiteral("/r/c.mp3"), true); // overwritten, history not empty
    EXPECT_EQ(ReadHistoryCount(FIni), 2);
}

} // namespace

// A stored value outside its list or range reads as its first-run value, key by key; the
// keys around it keep what was stored.
TEST_F(SettingsTest, OutOfRangeValuesReadAsTheirDefaults)
{
    put("[option]\nwavhz=-3\nwavchannel=1\nmp3bit=-1\nmp3rate=9\nmp3mode=1\noggbit=10\noggrate=2\ntime=6\n"
        "encodemode=4\nmp3preset=24\n"
        "[wma]\nrate=7\nchannel=1\nbit=-5\n"
        "stopvalue=abc\nslientvalue=-5\nprefixstring=../up\n"
        "[new]\nformat=99\nname=a.ogg\nrecordvoluem=101\n"
        "[keystart]\nkeyctrl=1\nhotkey=48\n[keypause]\nkeyalt=1\nhotkey=-1\n[keystop]\nkeyctrl=0\nhotkey=99\n");
    const TOptionSettings d;
    const TOptionSettings o = TOptionSettings::Read(FIni);
    struct Row {
        const char* key;
        int read, expected;
    };
    const Row rows[] = {{"wavhz", o.wavhz, d.wavhz},       {"wavchannel", o.wavchannel, 1},
                        {"mp3bit", o.mp3bit, d.mp3bit},    {"mp3rate", o.mp3rate, d.mp3rate},
                        {"mp3mode", o.mp3mode, 1},         {"oggbit", o.oggbit, d.oggbit},
                        {"oggrate", o.oggrate, 2},         {"time", o.time, d.time},
                        {"encodemode", o.encodemode, d.encodemode}, {"mp3preset", o.mp3preset, 24}};
    for (const Row& r : rows)
        EXPECT_EQ(r.read, r.expected) << r.key;
    const TWmaSettings w = TWmaSettings::Read(FIni);
    EXPECT_EQ(w.rate, TWmaSettings{}.rate);
    EXPECT_EQ(w.channel, 1);
    EXPECT_EQ(w.bit, TWmaSettings{}.bit);
    const TNewSettings n = TNewSettings::Read(FIni);
    EXPECT_EQ(n.format, TNewSettings{}.format);
    // The name keeps what was typed and says what the file holds.
    EXPECT_EQ(n.name, QStringLiteral("a.ogg.mp3"));
    EXPECT_EQ(ReadRecordVolume(FIni, 80), 80);
    // Texts outside what their boxes accept.
    EXPECT_EQ(o.stopvalue, d.stopvalue);
    EXPECT_EQ(o.slientvalue, d.slientvalue);
    EXPECT_EQ(o.prefixstring, d.prefixstring);
    // A key outside the table is the action's own first-run key, wherever it is read.
    for (THotKeyAction a : {haStart, haPause, haStop}) {
        EXPECT_EQ(ReadHotKeyForRegistering(FIni, a).hotkey, HotKeyF1 + a) << int(a);
        EXPECT_EQ(ReadHotKeyForOptions(FIni, a).hotkey, HotKeyF1 + a) << int(a);
    }
}

// Values inside their range are kept as stored, empty seconds (no rule) among them.
TEST_F(SettingsTest, InRangeTextsAreKept)
{
    put("[option]\nstopvalue=\nslientvalue=0\nprefixstring=Take2\n[new]\nformat=0\nname=song.WAV\n"
        "[keystart]\nkeyctrl=1\nhotkey=47\n");
    const TOptionSettings o = TOptionSettings::Read(FIni);
    EXPECT_EQ(o.stopvalue, QString());
    EXPECT_EQ(o.slientvalue, QStringLiteral("0"));
    EXPECT_EQ(o.prefixstring, QStringLiteral("Take2"));
    EXPECT_EQ(TNewSettings::Read(FIni).name, QStringLiteral("song.WAV"));
    EXPECT_EQ(ReadHotKeyForRegistering(FIni, haStart).hotkey, 47);
}
