// The text extents cache: eviction of the least recently used text, hits that keep an entry,
// keys whose texts hash alike, and the maps of worker threads as they start and stop.
#include <gtest/gtest.h>

#include <string>

#include "gi/stages/TextExtentsCache.h"
#include "platform/ThreadId.h"
#include "runtime/threads/ThreadsCounter.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_text_extents_cache_test {

namespace {

TextExtentsKey key(const std::u16string& text, OdUInt32 value = 0) {
  TextExtentsKey k;
  k.text = OdString(text.c_str());
  k.value = value;
  k.style[0] = 7;
  k.computeHash();
  return k;
}

TextExtents extents(double x) {
  TextExtents e;
  e.maxPoint = OdGePoint3d(x, 1, 0);
  e.endPosition = OdGePoint3d(x, 0, 0);
  return e;
}

std::u16string numbered(int i) {
  std::u16string s = u"text ";
  for (char c : std::to_string(i)) s += char16_t(c);
  return s;
}

// The module start makes the cache and its stop destroys it: every test begins empty.
using TextExtentsCacheTest = gitest::GiModuleTest;

TEST_F(TextExtentsCacheTest, TheLeastRecentlyUsedTextGoesFirstAndAHitKeepsItsEntry) {
  for (int i = 0; i < 2000; ++i) textExtentsStore(key(numbered(i)), extents(i));
  EXPECT_EQ(textExtentsEntryCount(), 2000u);
  TextExtents found;
  ASSERT_TRUE(textExtentsLookup(key(numbered(0)), found));
  EXPECT_EQ(found.maxPoint.x, 0.0);
  // Text 0 was just used: the 2001st text evicts text 1.
  textExtentsStore(key(numbered(2000)), extents(2000));
  EXPECT_EQ(textExtentsEntryCount(), 2000u);
  EXPECT_TRUE(textExtentsLookup(key(numbered(0)), found));
  EXPECT_FALSE(textExtentsLookup(key(numbered(1)), found));
  EXPECT_TRUE(textExtentsLookup(key(numbered(2000)), found));
  EXPECT_EQ(found.endPosition.x, 2000.0);
}

TEST_F(TextExtentsCacheTest, TextsThatHashAlikeAreToldApartByTheKeyOrder) {
  const OdChar a[] = u"abcdefgh-one";
  const OdChar b[] = u"abcdefgh-two";
  EXPECT_EQ(hashTextPrefix(a, 12), hashTextPrefix(b, 12));
  EXPECT_NE(hashTextPrefix(a, 12), hashTextPrefix(a, 11));
  EXPECT_EQ(hashTextPrefix(nullptr, 5), 0u);
  const TextExtentsKey one = key(u"abcdefgh-one"), two = key(u"abcdefgh-two");
  ASSERT_EQ(one.hash, two.hash);
  EXPECT_NE(one.compare(two), 0);
  textExtentsStore(one, extents(1));
  textExtentsStore(two, extents(2));
  TextExtents found;
  ASSERT_TRUE(textExtentsLookup(one, found));
  EXPECT_EQ(found.maxPoint.x, 1.0);
  ASSERT_TRUE(textExtentsLookup(two, found));
  EXPECT_EQ(found.maxPoint.x, 2.0);
  // The value and the style take part in the key.
  EXPECT_FALSE(textExtentsLookup(key(u"abcdefgh-one", 3), found));
}

TEST_F(TextExtentsCacheTest, WorkerThreadsTakeSpareMapsWithTheirEntries) {
  const std::uint32_t me = platformCurrentThreadId();
  const std::uint32_t other = me + 1;
  textExtentsStore(key(u"before"), extents(5));
  runningThreadsCounter().increment();
  TextExtents found;
  // A counted thread without a map of its own uses the shared one, which is empty.
  EXPECT_FALSE(textExtentsLookup(key(u"before"), found));
  // The first worker adopts the default map, entries and all.
  textExtentsThreadsStarted(1, &me);
  EXPECT_TRUE(textExtentsLookup(key(u"before"), found));
  textExtentsStore(key(u"mine"), extents(6));
  // A stopped thread leaves its map to the next one that starts.
  textExtentsThreadsStopped(1, &me);
  EXPECT_FALSE(textExtentsLookup(key(u"mine"), found));
  textExtentsThreadsStarted(1, &other);
  // No spare left: a fresh, empty map.
  textExtentsThreadsStarted(1, &me);
  EXPECT_EQ(textExtentsEntryCount(), 0u);
  textExtentsThreadsStopped(1, &me);
  textExtentsThreadsStopped(1, &other);
  // The last spare is the map the other thread had: the adopted default map.
  textExtentsThreadsStarted(1, &me);
  EXPECT_TRUE(textExtentsLookup(key(u"mine"), found));
  textExtentsThreadsStopped(1, &me);
  runningThreadsCounter().decrement();
}

}  // namespace

}  // namespace gi_text_extents_cache_test
