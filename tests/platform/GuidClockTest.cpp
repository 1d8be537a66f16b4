#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <set>
#include <string>

#include "platform/Clock.h"
#include "platform/Guid.h"
#include "platform/TimeConv.h"

namespace platform_guid_clock_test {

namespace {

bool isHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

TEST(Guid, TextHasTheRegistryForm) {
  PlatformGuid guid;
  guid.data1 = 0x0123ABCD;
  guid.data2 = 0x00EF;
  guid.data3 = 0x4A5B;
  const std::uint8_t tail[8] = {0x8C, 0x0D, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
  for (int i = 0; i < 8; ++i) guid.data4[i] = tail[i];
  char16_t text[39];
  guidToText(guid, text);
  EXPECT_EQ(std::u16string(text), u"{0123ABCD-00EF-4A5B-8C0D-0123456789AB}");
}

TEST(Guid, NewGuidsAreRandomVersionFour) {
  std::set<std::u16string> seen;
  for (int i = 0; i < 16; ++i) {
    PlatformGuid guid;
    ASSERT_TRUE(createGuid(guid));
    EXPECT_EQ(guid.data3 >> 12, 4);
    EXPECT_EQ(guid.data4[0] & 0xC0, 0x80);
    char16_t text[39];
    guidToText(guid, text);
    const std::u16string s(text);
    ASSERT_EQ(s.size(), 38u);
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (k == 0)
        EXPECT_EQ(s[k], u'{');
      else if (k == 37)
        EXPECT_EQ(s[k], u'}');
      else if (k == 9 || k == 14 || k == 19 || k == 24)
        EXPECT_EQ(s[k], u'-');
      else
        EXPECT_TRUE(isHex(s[k])) << k;
    }
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 16u);
}

TEST(Clock, FileTimeCountsFrom1601) {
  // Bracketed by the precise real-time clock: time() reads a coarse one, which can still show the
  // last second for a few milliseconds after the precise clock has passed into the next.
  const auto secondsNow = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec);
  };
  const std::int64_t before = secondsNow();
  const std::int64_t ticks = systemTimeAsFileTime();
  const std::int64_t after = secondsNow();
  const std::int64_t seconds = ticks / 10000000 - 11644473600LL;
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
}

TEST(Clock, CountersNeverGoBack) {
  EXPECT_EQ(performanceFrequency(), 1000000000);
  const std::int64_t a = performanceCounter();
  const std::int64_t b = performanceCounter();
  EXPECT_LE(a, b);
  EXPECT_GT(a, 0);
}

// Runs with a fixed time zone and puts the old one back.
class FixedTimeZone : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    hadTz_ = tz != nullptr;
    if (tz) oldTz_ = tz;
    // Three hours east of UTC all year, so the offset "now" is known.
    setenv("TZ", "FXT-3", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool hadTz_ = false;
  std::string oldTz_;
};

TEST_F(FixedTimeZone, LocalAndUniversalFileTimesDifferByTheZoneOffset) {
  const std::int64_t offset = 3 * 3600 * 10000000LL;
  const std::int64_t ticks = 133814160000000000LL;  // 2025-01-15 12:00 UTC
  EXPECT_EQ(platformFileTimeToLocalFileTime(ticks), ticks + offset);
  EXPECT_EQ(platformLocalFileTimeToFileTime(ticks + offset), ticks);
  EXPECT_EQ(platformLocalFileTimeToFileTime(platformFileTimeToLocalFileTime(0)), 0);
}

}  // namespace

}  // namespace platform_guid_clock_test
