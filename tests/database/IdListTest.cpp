// The indexed id list answers as a scan of its entries with OdDbObjectId::operator== would, through
// every change, for lists long enough to carry their index and for ids of two databases, redirected
// ids and null ids among them.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "database/object/OdDbIdList.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "runtime/containers/OdArray.h"

namespace database_id_list_test {

namespace {

OdDbDatabase* fakeDatabase(int n) { return reinterpret_cast<OdDbDatabase*>(std::uintptr_t(0x1000 * n)); }

std::size_t scanIndexOf(const std::vector<OdDbObjectId>& ids, const OdDbObjectId& id) {
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return i;
  return static_cast<std::size_t>(-1);
}

template <class Storage>
std::vector<OdDbObjectId> entriesOf(const OdDbIdList<Storage>& list) {
  return std::vector<OdDbObjectId>(list.begin(), list.end());
}

class IdListTest : public ::testing::Test {
 protected:
  IdListTest() {
    // Many stubs of one database, so that the table's probe runs collide and removals shift them.
    for (OdUInt64 h = 1; h <= 600; ++h) home.push_back(OdDbObjectId(homeTree.addStub(fakeDatabase(1), h)));
    for (OdUInt64 h = 1; h <= 4; ++h) other.push_back(OdDbObjectId(otherTree.addStub(fakeDatabase(2), h)));
    // A stub of the other database that stands for one of the first: equal to it across databases.
    OdDbIdStub* redirected = otherTree.addStub(fakeDatabase(2), 0x50);
    redirected->setFlags(OdDbIdStub::kRedirected);
    redirected->setExtensionEntry(OdDbIdStub::kExtTarget, home[3].stub());
    other.push_back(OdDbObjectId(redirected));
  }

  // Each step changes both lists alike; after each, ids of the pool are asked of both.
  template <class Storage>
  void run(unsigned seed, bool withOther) {
    std::mt19937 random(seed);
    std::vector<OdDbObjectId> pool(home.begin(), home.end());
    pool.push_back(OdDbObjectId());
    if (withOther) pool.insert(pool.end(), other.begin(), other.end());
    auto pick = [&] { return pool[random() % pool.size()]; };
    OdDbIdList<Storage> list;
    std::vector<OdDbObjectId> model;
    for (int step = 0; step < 1500; ++step) {
      const unsigned what = random() % 100;
      if (what < 55 || model.empty()) {
        const OdDbObjectId id = pick();
        list.push_back(id);
        model.push_back(id);
      } else if (what < 70) {
        const std::size_t i = random() % model.size();
        list.removeAt(i);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (what < 85) {
        const std::size_t i = random() % model.size();
        const OdDbObjectId id = pick();
        list.set(i, id);
        model[i] = id;
      } else if (what < 97) {
        list.pop_back();
        model.pop_back();
      } else if (what < 98) {
        list.clear();
        model.clear();
      } else {
        // A copy starts without the index and a copy-assignment drops the old one.
        OdDbIdList<Storage> copy(list);
        list = copy;
      }
      ASSERT_EQ(entriesOf(list), model) << "step " << step;
      for (int probe = 0; probe < 30; ++probe) {
        const OdDbObjectId id = probe < int(other.size()) + 1 && withOther ? pool[pool.size() - 1 - probe] : pick();
        const std::size_t expected = scanIndexOf(model, id);
        ASSERT_EQ(list.indexOf(id), expected) << "step " << step;
        ASSERT_EQ(list.contains(id), expected != list.npos) << "step " << step;
      }
    }
  }

  OdStubBTree homeTree;
  OdStubBTree otherTree;
  std::vector<OdDbObjectId> home;
  std::vector<OdDbObjectId> other;
};

TEST_F(IdListTest, AnswersAsAScanThroughEveryChange) {
  struct Case {
    unsigned seed;
    bool withOther;
  };
  for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, true}}) {
    SCOPED_TRACE(c.seed);
    run<std::vector<OdDbObjectId>>(c.seed, c.withOther);
    run<OdArray<OdDbObjectId>>(c.seed, c.withOther);
  }
}

TEST_F(IdListTest, AnIdOfAnotherDatabaseIsFoundThroughWhatItStandsFor) {
  OdDbIdList<std::vector<OdDbObjectId>> list;
  for (std::size_t i = 0; i < 40; ++i) list.push_back(home[i]);
  // Long enough for the index; the other database's stub that redirects to home[3] equals it.
  EXPECT_TRUE(list.contains(other[4]));
  EXPECT_EQ(list.indexOf(other[4]), 3u);
  EXPECT_FALSE(list.contains(other[0]));
  list.push_back(other[4]);
  EXPECT_EQ(list.indexOf(home[3]), 3u);
  list.removeAt(3);
  EXPECT_EQ(list.indexOf(home[3]), 39u);  // found through the entry of the other database
}

}  // namespace

}  // namespace database_id_list_test
