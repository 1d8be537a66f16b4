// The database's own reactor list, and the notices that the release of a database sends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "database/core/OdRxEventReactor.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace database_reactor_list_test {

namespace {

using Journal = std::vector<std::string>;

class GoingAwayRecorder : public OdDbDatabaseReactor {
 public:
  Journal* journal = nullptr;
  std::string name;
  void onDatabaseGoingAway(const OdDbDatabase*) override { journal->push_back(name + ".going-away"); }
};

// Reads a header variable during the notice: the database must still be whole.
class DestroyRecorder : public OdRxEventReactor {
 public:
  Journal* journal = nullptr;
  void onDatabaseToBeDestroyed(OdDbDatabase* database) override {
    journal->push_back("event.destroying ltscale=" + std::to_string(database->getLTSCALE()));
  }
};

}  // namespace

class ReactorListTest : public DatabaseModuleFixture {};

TEST_F(ReactorListTest, AddListsEveryTimeAndRemoveTakesTheFirst) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdStaticRxObject<GoingAwayRecorder> a, b;
  db->addDatabaseReactor(&a);
  db->addDatabaseReactor(&b);
  db->addDatabaseReactor(&a);
  const OdArray<OdDbDatabaseReactor*>& list = db->impl()->databaseReactors();
  ASSERT_EQ(list.size(), 3u);

  db->removeDatabaseReactor(&a);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], &b);
  EXPECT_EQ(list[1], &a);

  OdStaticRxObject<GoingAwayRecorder> absent;
  db->removeDatabaseReactor(&absent);
  EXPECT_EQ(list.size(), 2u);

  // The same under the lock of the multi-threaded mode.
  db->integerDatabaseOp(1);
  db->removeDatabaseReactor(&a);
  db->addDatabaseReactor(&absent);
  db->integerDatabaseOp(0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1], &absent);
  db->removeDatabaseReactor(&b);
  db->removeDatabaseReactor(&absent);
}

TEST_F(ReactorListTest, ReleaseTellsEventReactorsFirstThenTheDatabaseReactors) {
  OdSmartPtr<OdRxEventImpl> event = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
  ASSERT_FALSE(event.isNull());
  Journal journal;
  OdSmartPtr<DestroyRecorder> listener = OdRxObjectImpl<DestroyRecorder>::createObject();
  listener->journal = &journal;
  event->addReactor(listener);

  OdStaticRxObject<GoingAwayRecorder> first, second, removed;
  for (GoingAwayRecorder* r : {&first, &second, &removed}) r->journal = &journal;
  first.name = "first";
  second.name = "second";
  removed.name = "removed";
  {
    OdDbDatabasePtr db = dbtest::newDatabase();
    db->addDatabaseReactor(&first);
    db->addDatabaseReactor(&removed);
    db->addDatabaseReactor(&second);
    db->removeDatabaseReactor(&removed);
    OdDbDatabasePtr another = db;  // only the last reference sends the notices
    db = nullptr;
    EXPECT_TRUE(journal.empty());
  }
  event->removeReactor(listener);
  EXPECT_EQ(journal, (Journal{"event.destroying ltscale=1.000000", "first.going-away", "second.going-away"}));
}

}  // namespace database_reactor_list_test
