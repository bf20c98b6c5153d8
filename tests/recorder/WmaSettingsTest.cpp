#include "recorder/core/WmaRecording.h"

#include <gtest/gtest.h>

using namespace recorder;

namespace {

TEST(WmaSettings, LoadShowsTheStoredValuesWithoutTheCodec)
{
    TWmaSettings stored;
    stored.rate = 2;
    stored.channel = 0;
    stored.bit = 96000;
    stored.quality = 75;
    stored.vbr = true;
    const TWmaDialogState d = WmaDialogLoad(stored, {QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("75")});
    EXPECT_TRUE(d.vbr);
    EXPECT_TRUE(d.qualityEnabled);
    EXPECT_EQ(d.rateIndex, 2);
    EXPECT_EQ(d.channelIndex, 0);
    EXPECT_EQ(d.bitItems, QStringList{QStringLiteral("96")});
    EXPECT_EQ(d.bitIndex, 0);
    EXPECT_EQ(d.qualityIndex, 1) << "the first item equal to the stored quality";

    stored.vbr = false;
    const TWmaDialogState none = WmaDialogLoad(stored, {QStringLiteral("10")});
    EXPECT_FALSE(none.qualityEnabled);
    EXPECT_EQ(none.qualityIndex, -1);
}

struct TakeOverCase {
    const char* name;
    bool listValid;
    bool apply;
    bool vbr;
    TWmaSettings expected;
    bool unselected = false; // the bit-rate and quality lists have no selection
};

// The dialog: Mono, 32000 Hz, 64 kbit/s selected, quality 90 selected.
TWmaDialogState dialog(bool vbr)
{
    TWmaDialogState d;
    d.rateIndex = 2;
    d.channelIndex = 0;
    d.vbr = vbr;
    d.bitItems = {QStringLiteral("96"), QStringLiteral("64")};
    d.bitIndex = 1;
    d.qualityItems = {QStringLiteral("50"), QStringLiteral("90")};
    d.qualityIndex = 1;
    return d;
}

const TakeOverCase kTakeOver[] = {
    {"ok_takes_everything", true, false, false, {2, 0, 64000, 90, false}},
    {"apply_cbr_keeps_quality", true, true, false, {2, 0, 64000, 0, false}},
    {"apply_vbr_takes_quality", true, true, true, {2, 0, 64000, 90, true}},
    {"no_list_changes_nothing", false, false, false, {}},
    {"no_list_apply_changes_nothing", false, true, true, {}},
    {"unselected_lists_keep_their_figures", true, false, true, {2, 0, 128000, 0, true}, true},
};
void PrintTo(const TakeOverCase& c, std::ostream* os) { *os << c.name; }

class WmaTakeOverTest : public testing::TestWithParam<TakeOverCase> {};

TEST_P(WmaTakeOverTest, OnlyWithAValidList)
{
    const TakeOverCase& k = GetParam();
    TWmaSettings inForce; // defaults: 44100 Hz, stereo, 128000, quality 0, CBR
    TWmaDialogState d = dialog(k.vbr);
    if (k.unselected)
        d.bitIndex = d.qualityIndex = -1;
    WmaTakeOver(inForce, d, k.listValid, k.apply);
    EXPECT_EQ(inForce, k.expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, WmaTakeOverTest, testing::ValuesIn(kTakeOver),
                         [](const testing::TestParamInfo<TakeOverCase>& i) { return std::string(i.param.name); });

TEST(WmaSettings, OfferedItemsAndDefaults)
{
    // Defaults: 44100 Hz, 2 channels, 128000 bit/s, no conversion.
    const TWmaRecordWriter writer{TWmaSettings{}};
    EXPECT_EQ(writer.Target(), PcmFormat(16, 44100, 2));
    EXPECT_EQ(WmaEncoderRate(TWmaSettings{}), 128000u);
    // No VBR encoder exists here: a stored VBR choice records at the stored bit rate.
    TWmaSettings vbr;
    vbr.vbr = true;
    vbr.quality = 75;
    vbr.bit = 96000;
    EXPECT_EQ(WmaEncoderRate(vbr), 96000u);

    const auto stereo = WmaOfferedItems(1, 1, false);
    ASSERT_TRUE(stereo.has_value());
    EXPECT_TRUE(stereo->contains(QStringLiteral("128")));
    for (const QString& item : *stereo)
        EXPECT_GE(item.toInt(), 24) << "bit rates in kbit/s";
    EXPECT_FALSE(WmaOfferedItems(1, 1, true).has_value()) << "no VBR codec: \"Can't find codec\"";

    ASSERT_EQ(WmaAttributes().size(), 9u);
    EXPECT_EQ(WmaAttributes()[5].first, QStringLiteral("WM/PromotionURL"));
}

} // namespace
