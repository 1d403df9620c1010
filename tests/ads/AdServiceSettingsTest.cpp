/*
 * Checks that ad service settings stay within their ranges and that a failed read leaves them
 * alone.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/services/AdServiceSettings.h"

using Quillfen::Platform::AdServiceSettings;

TEST(AdServiceSettingsTest, ValuesOutOfRangeAreBroughtIntoItAndBadTextKeepsTheDefaults) {
    AdServiceSettings s;
    ASSERT_TRUE(AdServiceSettings::FromText(
        R"({"FillRate": 3, "ShowFailureRate": -1, "LoadLatency": 1e9, "RewardedDuration": 4, "Unknown": 1})", s));
    // The 3 comes down to 1, the -1 up to 0 and the 1e9 down to 600; the unknown key does not fail
    // the read.
    EXPECT_EQ(s.FillRate, 1);
    EXPECT_EQ(s.ShowFailureRate, 0);
    EXPECT_EQ(s.LoadLatency, 600);
    EXPECT_EQ(s.RewardedDuration, 4);
    EXPECT_EQ(s.InterstitialCloseAfter, AdServiceSettings{}.InterstitialCloseAfter);

    AdServiceSettings kept;
    kept.FillRate = 0.25f;
    std::string error;
    EXPECT_FALSE(AdServiceSettings::FromText("{\"FillRate\": ", kept, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(kept.FillRate, 0.25f);

    AdServiceSettings nan;
    nan.LateNotificationDelay = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with both limits, so bounds alone would not catch it; the default has to
    // replace it.
    nan.Clamp();
    EXPECT_EQ(nan.LateNotificationDelay, AdServiceSettings{}.LateNotificationDelay);
}

TEST(AdServiceSettingsTest, ThePackagedSettingsRead) {
    const AdServiceSettings s = AdServiceSettings::Load();
    EXPECT_GT(s.FillRate, 0);
    EXPECT_GT(s.RewardedDuration, 0);
}
