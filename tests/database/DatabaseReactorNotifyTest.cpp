// Header and dimension variable changes reach every database reactor: the general and the
// variable's own notices, before and after the store, in registration order, over a copy of the
// reactor list that skips reactors removed meanwhile.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/TestText.h"

namespace database_database_reactor_notify_test {

namespace {

using Journal = std::vector<std::string>;

using dbtest::narrow;

// Hears every notice of the interface and writes "tag.kind:NAME" for it.
class AllNoticesReactor : public OdDbDatabaseReactor {
 public:
  // Not owned. While it is null the reactor writes nothing, but note() still looks for its action.
  Journal* journal = nullptr;
  std::string tag;
  // Run once, inside the first notice whose text matches.
  std::string actionAt;
  std::function<void()> action;

  void onHeaderVariableWillChange(const OdDbDatabase*, const OdString& name) override { note("will:" + narrow(name)); }
  void onHeaderVariableChanged(const OdDbDatabase*, const OdString& name) override { note("changed:" + narrow(name)); }
  void onDatabaseGoingAway(const OdDbDatabase*) override { note("goingAway"); }
#define TEST_WILL(NAME) \
  void onWillChange_##NAME(const OdDbDatabase*) override { note("ownWill:" #NAME); }
#define TEST_CHANGED(NAME) \
  void onChanged_##NAME(const OdDbDatabase*) override { note("ownChanged:" #NAME); }
#define TEST_NONE(NAME)
  // This pass makes will-change overrides just for the variables handed to the first parameter,
  // since TEST_NONE expands to nothing; the TEST_CHANGED pass below covers both groups.
  ODDB_HEADER_VARIABLE_NOTICES(TEST_WILL, TEST_NONE)
  ODDB_DIMENSION_VARIABLE_NOTICES(TEST_WILL)
  ODDB_HEADER_VARIABLE_NOTICES(TEST_CHANGED, TEST_CHANGED)
  ODDB_DIMENSION_VARIABLE_NOTICES(TEST_CHANGED)
#undef TEST_WILL
#undef TEST_CHANGED
#undef TEST_NONE

 private:
  // The text compared with actionAt carries no tag: for tag "a" the journal gets "a.will:ANGBASE",
  // while actionAt must read "will:ANGBASE". The entry is written first, so the triggering notice
  // stands in the journal ahead of whatever the action causes.
  void note(const std::string& what) {
    if (journal) journal->push_back(tag + "." + what);
    if (action && what == actionAt) {
      // Moved out and cleared before the call, so a notice that arrives while the action runs
      // cannot start it again. A moved-from std::function is in an unspecified state, hence the
      // explicit null.
      std::function<void()> run = std::move(action);
      action = nullptr;
      run();
    }
  }
};

// Throws from the variable's own will-change notice, that is after the general will-change round
// and before the value is stored.
class Thrower : public OdDbDatabaseReactor {
 public:
  void onWillChange_ANGBASE(const OdDbDatabase*) override { throw OdError(eInvalidInput); }
};

// The notices of one change of NAME as reactors a and b hear them.
Journal changeSequence(const std::string& name) {
  // Four rounds of two: a round goes through the whole list before the next kind of notice starts,
  // and the store lies between the second and the third round.
  return {"a.will:" + name,    "b.will:" + name,    "a.ownWill:" + name,    "b.ownWill:" + name,
          "a.changed:" + name, "b.changed:" + name, "a.ownChanged:" + name, "b.ownChanged:" + name};
}

// A different value that the variable's rule accepts; false when none is made for the type.
bool mutate(double& v, const OdDbHvRule& rule) {
  // The value moves to the lower bound, or to the upper one if it is there already: in a range of
  // 0 to 10, 3 becomes 0 and 0 becomes 10.
  switch (rule.kind) {
    case OdDbHvRule::kRealRange:
    case OdDbHvRule::kToleratedRealRange: v = v != rule.low ? rule.low : rule.high; return true;
    default: v = v + 1.0; return true;
  }
}
template <class T>
bool mutateInteger(T& v, const OdDbHvRule& rule) {
  switch (rule.kind) {
    case OdDbHvRule::kIntRange:
      // A range of one value has no other value to offer, so the variable is left out.
      if (rule.low == rule.high) return false;
      v = static_cast<T>(v != static_cast<T>(rule.low) ? rule.low : rule.high);
      return true;
    // Zero becomes 5 and everything else, negative values included, becomes 0.
    case OdDbHvRule::kLineweight: v = static_cast<T>(v != 0 ? 0 : 5); return true;
    case OdDbHvRule::kPointMode: v = static_cast<T>(v != 0 ? 0 : 1); return true;
    case OdDbHvRule::kAny: v = static_cast<T>(v + 1); return true;
    default: return false;
  }
}
bool mutate(OdUInt8& v, const OdDbHvRule& rule) { return mutateInteger(v, rule); }
bool mutate(OdInt16& v, const OdDbHvRule& rule) { return mutateInteger(v, rule); }
bool mutate(OdInt32& v, const OdDbHvRule& rule) { return mutateInteger(v, rule); }
bool mutate(OdChar& v, const OdDbHvRule&) {
  v = static_cast<OdChar>(v == u'.' ? u',' : u'.');
  return true;
}
bool mutate(OdGeFlatPoint& v, const OdDbHvRule&) {
  v.x += 1.0;
  return true;
}
bool mutate(OdGePoint3d& v, const OdDbHvRule&) {
  // Set rather than incremented: adding 1.0 to a coordinate like 1e+20 would leave the double as
  // it was, and the setter would see no change.
  v.x = v.x == 1.0 ? 2.0 : 1.0;
  return true;
}
bool mutate(OdString& v, const OdDbHvRule&) {
  v += OD_T("x");
  return true;
}
bool mutate(OdCmColor& v, const OdDbHvRule&) {
  OdCmColor other;
  other.setColorIndexValue(v.colorIndexValue() == 3 ? 4 : 3);
  v = other;
  return true;
}
template <class T>
bool mutate(T&, const OdDbHvRule&) {
  // Taken by the types without an overload above, because a non-template overload wins when both
  // match equally well. The false makes the caller skip the variable.
  return false;
}

// A variable's name is its identifier in the tables without a leading underscore.
const char* variableName(const char* identifier) { return identifier[0] == '_' ? identifier + 1 : identifier; }

}  // namespace

class DatabaseReactorNotifyTest : public NewDatabaseFixture {
 public:
  using NewDatabaseFixture::m_db;  // the cases reach it
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal assertion in the base SetUp returns from that function only, so without this check
    // the lines below would go on with a database that may not exist.
    if (HasFatalFailure()) return;
    m_a.journal = &m_journal;
    m_a.tag = "a";
    m_b.journal = &m_journal;
    m_b.tag = "b";
    // The order of these two calls is the order in which the expected journals list a and b.
    m_db->addDatabaseReactor(&m_a);
    m_db->addDatabaseReactor(&m_b);
  }
  void TearDown() override {
    // A loop and not a single removal, because a test may have registered a reactor twice. It
    // comes before the base TearDown, while m_db can still be used.
    for (OdDbDatabaseReactor* r : {static_cast<OdDbDatabaseReactor*>(&m_a), static_cast<OdDbDatabaseReactor*>(&m_b),
                                   static_cast<OdDbDatabaseReactor*>(&m_c)})
      while (listed(r)) m_db->removeDatabaseReactor(r);
    NewDatabaseFixture::TearDown();
  }

  bool listed(OdDbDatabaseReactor* reactor) const {
    const OdArray<OdDbDatabaseReactor*>& list = m_db->impl()->databaseReactors();
    for (unsigned n = 0; n < list.size(); ++n)
      if (list[n] == reactor) return true;
    return false;
  }

  Journal m_journal;
  // c starts unregistered and without a journal; ListChangesDuringAWalk sets it up.
  OdStaticRxObject<AllNoticesReactor> m_a, m_b, m_c;
};

// Every variable with a setter, changed to another valid value, tells both reactors the general
// notices with its own name and its own will-change and changed notices, and no other.
TEST_F(DatabaseReactorNotifyTest, EveryVariableChangeReachesEveryReactorWithItsOwnNotices) {
  std::vector<std::string> exercised;
  // Runs one change and compares what it alone sent. A change that returns false or throws is not
  // compared, and notices sent before a throw are dropped by the clear at the start of the next
  // call.
  auto check = [&](const char* name, const std::function<bool()>& change) {
    m_journal.clear();
    bool changed = false;
    try {
      changed = change();
    } catch (const OdError&) {
      return;  // a setter that needs what the test drawing lacks (layouts, records)
    }
    if (!changed) return;
    exercised.push_back(name);
    EXPECT_EQ(m_journal, changeSequence(name)) << name;
  };
  OdDbDatabase* db = m_db.get();
// clang-format off
#define TEST_HV_Set(id)                                                        \
  check(variableName(#id), [&] {                                               \
    auto value = db->get##id();                                                \
    if (!mutate(value, findHeaderVariable(variableName(#id))->rule)) return false; \
    db->set##id(value);                                                        \
    return true;                                                               \
  });
// clang-format on
#define TEST_HV_Own(id) TEST_HV_Set(id)
#define TEST_HV_Ext(id) TEST_HV_Set(id)
#define TEST_HV_Get(id)
// Pastes the row's access column into a macro name: Set, Own and Ext rows become a check, Get rows
// expand to nothing.
#define TEST_HV(X, id, kind, access, code, r, c, i, m) TEST_HV_##access(id)
  // The rows run one after the other on the same database, so a value changed by one row stays
  // changed for the rows after it.
  ODDB_HEADER_TABLE(TEST_HV, 0)
// clang-format off
#define TEST_DV(X, id, kind, r, i, m)                                       \
  check(#id, [&] {                                                             \
    auto value = db->get##id();                                                \
    if (!mutate(value, findDimensionVariable(#id)->rule)) return false;        \
    db->set##id(value);                                                        \
    return true;                                                               \
  });
  // clang-format on
  ODDB_DIMENSION_TABLE(TEST_DV, 0)
#undef TEST_HV
#undef TEST_DV
  // Most rows are exercised; the others take ids, objects or transparencies.
  EXPECT_GT(exercised.size(), 200u);
}

TEST_F(DatabaseReactorNotifyTest, UnchangedValueSendsNothing) {
  // Writing back the value just read is not a change. One variable comes from the header table,
  // one from the dimension table.
  m_db->setANGBASE(m_db->getANGBASE());
  m_db->setDIMADEC(m_db->getDIMADEC());
  EXPECT_TRUE(m_journal.empty());
}

TEST_F(DatabaseReactorNotifyTest, ReactorRemovingItselfHearsNothingMoreOfTheChange) {
  // The action runs after a has written its first entry, which is why "a.will:ANGBASE" is still
  // expected.
  m_a.actionAt = "will:ANGBASE";
  m_a.action = [&] { m_db->removeDatabaseReactor(&m_a); };
  m_db->setANGBASE(1.5);
  EXPECT_EQ(m_journal, (Journal{"a.will:ANGBASE", "b.will:ANGBASE", "b.ownWill:ANGBASE", "b.changed:ANGBASE",
                                "b.ownChanged:ANGBASE"}));
}

TEST_F(DatabaseReactorNotifyTest, ListChangesDuringAWalk) {
  struct Case {
    const char* what;
    // Receives the fixture as DatabaseReactorNotifyTest and not as the generated test class, so
    // the members the cases touch have to be public.
    std::function<void(DatabaseReactorNotifyTest&)> inFirstNotice;
    Journal expected;
  };
  const Case cases[] = {
      {"a removes b before its turn: b is skipped now and later",
       [](DatabaseReactorNotifyTest& t) { t.m_db->removeDatabaseReactor(&t.m_b); },
       {"a.will:DIMADEC", "a.ownWill:DIMADEC", "a.changed:DIMADEC", "a.ownChanged:DIMADEC"}},
      {"a registers c: c hears from the next notice on",
       [](DatabaseReactorNotifyTest& t) { t.m_db->addDatabaseReactor(&t.m_c); },
       {"a.will:DIMADEC", "b.will:DIMADEC", "a.ownWill:DIMADEC", "b.ownWill:DIMADEC", "c.ownWill:DIMADEC",
        "a.changed:DIMADEC", "b.changed:DIMADEC", "c.changed:DIMADEC", "a.ownChanged:DIMADEC", "b.ownChanged:DIMADEC",
        "c.ownChanged:DIMADEC"}},
      {"a registers b a second time: b is told twice from the next notice on",
       [](DatabaseReactorNotifyTest& t) { t.m_db->addDatabaseReactor(&t.m_b); },
       {"a.will:DIMADEC", "b.will:DIMADEC", "a.ownWill:DIMADEC", "b.ownWill:DIMADEC", "b.ownWill:DIMADEC",
        "a.changed:DIMADEC", "b.changed:DIMADEC", "b.changed:DIMADEC", "a.ownChanged:DIMADEC", "b.ownChanged:DIMADEC",
        "b.ownChanged:DIMADEC"}},
  };
  // Grows with each case, giving 1, 2 and 3, because setting an equal value would send no notices
  // at all.
  OdInt16 value = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_journal.clear();
    m_c.journal = &m_journal;
    m_c.tag = "c";
    // Set anew for each case, since note() clears the action once it has run.
    m_a.actionAt = "will:DIMADEC";
    m_a.action = [&] { c.inFirstNotice(*this); };
    m_db->setDIMADEC(value++);
    EXPECT_EQ(m_journal, c.expected);
    // Back to a and b once each.
    for (OdDbDatabaseReactor* r : {static_cast<OdDbDatabaseReactor*>(&m_b), static_cast<OdDbDatabaseReactor*>(&m_c)})
      while (listed(r)) m_db->removeDatabaseReactor(r);
    // a was not removed by any case, so adding b at the end restores the order a, b.
    m_db->addDatabaseReactor(&m_b);
  }
}

TEST_F(DatabaseReactorNotifyTest, ThrowingReactorStopsTheChange) {
  OdStaticRxObject<Thrower> thrower;
  // b is taken out and put back to get the order a, thrower, b.
  m_db->removeDatabaseReactor(&m_b);
  m_db->addDatabaseReactor(&thrower);
  m_db->addDatabaseReactor(&m_b);
  EXPECT_THROW(m_db->setANGBASE(0.5), OdError);
  // The exception left the setter before the store. b heard the general notice, whose round was
  // complete, but not its own one, because that round ended at the thrower.
  EXPECT_EQ(m_db->getANGBASE(), 0.0);
  EXPECT_EQ(m_journal, (Journal{"a.will:ANGBASE", "b.will:ANGBASE", "a.ownWill:ANGBASE"}));
  // TearDown knows only a, b and c, so this local reactor has to leave the list before it is
  // destroyed.
  m_db->removeDatabaseReactor(&thrower);
}

TEST_F(DatabaseReactorNotifyTest, WholeUcsSendsOnlyTheGeneralNotices) {
  const OdGePoint3d origin(1.0, 2.0, 3.0);
  const OdGeVector3d x(0.0, 1.0, 0.0), y(-1.0, 0.0, 0.0);
  // True means that something changed. The origin and both axes travel under the one name "UCS",
  // or "PUCS" for paper space.
  EXPECT_TRUE(m_db->setUcs(origin, x, y, OdDbObjectId(), 0));
  EXPECT_TRUE(m_db->setPaperUcs(origin, x, y, OdDbObjectId(), 0));
  EXPECT_EQ(m_journal, (Journal{"a.will:UCS", "b.will:UCS", "a.changed:UCS", "b.changed:UCS", "a.will:PUCS",
                                "b.will:PUCS", "a.changed:PUCS", "b.changed:PUCS"}));
  EXPECT_TRUE(m_db->getUCSORG().isEqualTo(origin));
  EXPECT_TRUE(m_db->getPUCSXDIR().isEqualTo(x));
  m_journal.clear();
  // The same system a second time is no change: the result is false and the journal stays empty.
  EXPECT_FALSE(m_db->setUcs(origin, x, y, OdDbObjectId(), 0));
  EXPECT_TRUE(m_journal.empty());
}

TEST_F(DatabaseReactorNotifyTest, GoingAwayIsSentOnceToEveryReactor) {
  // A journal of its own, outside the inner block, as are the reactors: the database ends at the
  // closing brace and writes to them then.
  Journal journal;
  OdStaticRxObject<AllNoticesReactor> first, second;
  first.journal = second.journal = &journal;
  first.tag = "first";
  second.tag = "second";
  {
    OdDbDatabasePtr db = dbtest::newDatabase();
    db->addDatabaseReactor(&first);
    db->addDatabaseReactor(&second);
  }
  EXPECT_EQ(journal, (Journal{"first.goingAway", "second.goingAway"}));
}

}  // namespace database_database_reactor_notify_test
