/*
 * Checks two text formatters used by the update window: ByteCount::fileStyle for download sizes
 * and RelativeTime::shortText for the time since a check. Both are table-driven, with each case's
 * input streamed into the failure message.
 */
#include "windows/updates/ByteCount.h"
#include "windows/updates/RelativeTime.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Decimal units with rounding: 1499 gives "1 KB" and 1500 gives "2 KB". 999999 rounds up into "1
// MB" rather than "1000 KB". Larger values keep about three significant digits, so 12345678 gives
// "12.3 MB" and 1234567890 gives "1.23 GB". Zero has its own wording.
TEST(ByteCount, FormatsLikeFileSizes) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "Zero KB"},       {1, "1 byte"},           {2, "2 bytes"},
        {999, "999 bytes"},   {1000, "1 KB"},          {1499, "1 KB"},
        {1500, "2 KB"},       {999499, "999 KB"},      {999999, "1 MB"},
        {1000000, "1 MB"},    {1550000, "1.6 MB"},     {12345678, "12.3 MB"},
        {2000000000, "2 GB"}, {1234567890, "1.23 GB"}, {1500000000000, "1.5 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteCount::fileStyle(bytes), text) << bytes;
}

TEST(RelativeTime, UsesEnglishShortUnits) {
    // A fixed "now" keeps every expected string independent of the clock; offsets are added in
    // seconds.
    const QDateTime now = QDateTime::fromString("2026-12-10T12:00:00Z", Qt::ISODate);
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 sec. ago"},           {-30, "30 sec. ago"},      {-300, "5 min. ago"},
        {-3599, "59 min. ago"},      {-3600, "1 hr. ago"},      {-86400, "1 day ago"},
        {-3 * 86400, "3 days ago"},  {-8 * 86400, "1 wk. ago"}, {-40 * 86400, "1 mo. ago"},
        {-800 * 86400, "2 yr. ago"}, {300, "in 5 min."},
    };
    // Negative offsets read as "ago" and positive ones as "in …". -3599 stays "59 min.", -8 days
    // is "1 wk.", -40 days is "1 mo." and -800 days is "2 yr.".
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(RelativeTime::shortText(now.addSecs(seconds), now), text) << seconds;
}

} // namespace
} // namespace vellaro
