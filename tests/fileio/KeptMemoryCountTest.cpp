// What the program keeps from one drawing to the next (the geometry pools' blocks, the thread's DXF
// record buffer) costs each drawing's work alike, whether an earlier drawing made it or not: a
// drawing meets its memory limit the same alone and after others.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "database/filers/OdDxfRecordBytes.h"
#include "geometry/curves/OdGeLine3d.h"
#include "platform/WorkMemory.h"

namespace fileio_kept_memory_count_test {

namespace {

// What an account holds once the work ends, its thread's reserve settled; `keep` outlives the
// account, as a drawing's last objects outlive the work that counted them.
std::uint64_t heldBy(const std::function<void()>& work) {
  MemoryAccount account(MemoryAccount::kLimit, std::uint64_t(1) << 32);
  {
    const CountedMemory counted(&account);
    work();
  }
  return account.held();
}

TEST(KeptMemoryCount, EachDrawingIsCountedForThePoolBlocksItsGeometryHolds) {
  std::vector<std::unique_ptr<OdGeLine3d>> lines;
  const auto makeLines = [&lines] {
    for (int i = 0; i < 4000; ++i) lines.push_back(std::make_unique<OdGeLine3d>());
  };
  lines.reserve(4000);
  const std::uint64_t first = heldBy(makeLines);
  lines.clear();  // the blocks go back to the pool, which keeps them
  const std::uint64_t second = heldBy(makeLines);
  lines.clear();
  // 4,000 objects and their pool blocks: far more than a thread's reserve.
  EXPECT_GT(first, 20 * std::uint64_t(kMemoryReserve));
  EXPECT_NEAR(static_cast<double>(second), static_cast<double>(first), 2.0 * kMemoryReserve);
}

TEST(KeptMemoryCount, EachDrawingIsCountedForTheRecordBufferItHolds) {
  struct Case {
    const char* what;
    std::size_t bytes;
  };
  // Within what the thread keeps, and beyond it (the work's own buffer).
  for (const Case& c : {Case{"kept by the thread", 600u << 10}, Case{"too large to keep", 3u << 20}}) {
    SCOPED_TRACE(c.what);
    const auto record = [&c] {
      OdDxfRecordBytes bytes;
      bytes.grow(c.bytes);
      // Held while the record is read: what the account holds with the buffer in use.
      EXPECT_GE(countingAccount()->held() + std::uint64_t(kMemoryReserve), c.bytes);
    };
    // Run twice: the second finds the thread's buffer made.
    const std::uint64_t firstAfter = heldBy(record);
    const std::uint64_t secondAfter = heldBy(record);
    // Given back once the record is read, the first time as every time after.
    EXPECT_LT(firstAfter, 2 * std::uint64_t(kMemoryReserve));
    EXPECT_LT(secondAfter, 2 * std::uint64_t(kMemoryReserve));
  }
}

}  // namespace

}  // namespace fileio_kept_memory_count_test
