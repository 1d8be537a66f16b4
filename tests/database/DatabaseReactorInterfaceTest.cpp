// The database reactor interface: its slots follow the variable lists, in order and in number.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "database/core/OdDbDatabaseReactor.h"
#include "database/header/OdDbHeaderVariables.h"

namespace database_database_reactor_interface_test {

namespace {

// The vtable slot of a virtual member function (Itanium C++ ABI: the pointer holds one plus the
// byte offset of the slot).
template <class F>
long slotOf(F member) {
  static_assert(sizeof(F) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t parts[2];
  std::memcpy(parts, &member, sizeof parts);
  EXPECT_EQ(parts[0] & 1u, 1u) << "not a virtual function";
  return static_cast<long>((parts[0] - 1) / sizeof(void*));
}

using R = OdDbDatabaseReactor;

struct Variable {
  std::string name;
  bool hasSetter;
};

std::vector<Variable> headerVariables() {
  std::vector<Variable> out;
#define GLUE_TEST_SETTER(NAME) out.push_back({#NAME, true});
#define GLUE_TEST_NO_SETTER(NAME) out.push_back({#NAME, false});
  ODDB_HEADER_VARIABLE_NOTICES(GLUE_TEST_SETTER, GLUE_TEST_NO_SETTER)
#undef GLUE_TEST_SETTER
#undef GLUE_TEST_NO_SETTER
  return out;
}

std::vector<std::string> dimensionVariables() {
  std::vector<std::string> out;
#define GLUE_TEST_DIM(NAME) out.push_back(#NAME);
  ODDB_DIMENSION_VARIABLE_NOTICES(GLUE_TEST_DIM)
#undef GLUE_TEST_DIM
  return out;
}

// Every notice of the interface in declaration order, as the header derives them.
std::vector<long> declaredSlots() {
  std::vector<long> slots = {slotOf(&R::onObjectAdded),
                             slotOf(&R::onObjectAppendUndone),
                             slotOf(&R::onObjectAppendRedone),
                             slotOf(&R::onObjectOpenedForWrite),
                             slotOf(&R::onObjectModified),
                             slotOf(&R::onObjectEraseChanged),
                             slotOf(&R::onHeaderVariableWillChange)};
#define GLUE_TEST_WILL(NAME) slots.push_back(slotOf(&R::onWillChange_##NAME));
#define GLUE_TEST_CHANGED(NAME) slots.push_back(slotOf(&R::onChanged_##NAME));
#define GLUE_TEST_NONE(NAME)
  ODDB_HEADER_VARIABLE_NOTICES(GLUE_TEST_WILL, GLUE_TEST_NONE)
  ODDB_DIMENSION_VARIABLE_NOTICES(GLUE_TEST_WILL)
  slots.push_back(slotOf(&R::onHeaderVariableChanged));
  ODDB_HEADER_VARIABLE_NOTICES(GLUE_TEST_CHANGED, GLUE_TEST_CHANGED)
  ODDB_DIMENSION_VARIABLE_NOTICES(GLUE_TEST_CHANGED)
#undef GLUE_TEST_WILL
#undef GLUE_TEST_CHANGED
#undef GLUE_TEST_NONE
  slots.push_back(slotOf(&R::reservedThreeArgumentNotice));
  slots.push_back(slotOf(&R::onDatabaseGoingAway));
  return slots;
}

}  // namespace

TEST(DatabaseReactorInterfaceTest, VariableListsHaveTheirNamesAndCounts) {
  const auto header = headerVariables();
  ASSERT_EQ(header.size(), 212u);
  EXPECT_EQ(header.front().name, "ANGBASE");
  EXPECT_EQ(header.back().name, "POINTCLOUDCLIPFRAME");
  std::set<std::string> withoutSetter;
  std::set<std::string> unique;
  for (const Variable& v : header) {
    if (!v.hasSetter) withoutSetter.insert(v.name);
    EXPECT_TRUE(unique.insert(v.name).second) << v.name;
  }
  const std::set<std::string> expected = {"TDUCREATE", "TDUUPDATE",   "TDINDWG",         "TDUSRTIMER", "PSTYLEMODE",
                                          "UCSORG",    "UCSXDIR",     "UCSYDIR",         "PUCSORG",    "PUCSXDIR",
                                          "PUCSYDIR",  "DWGCODEPAGE", "REQUIREDVERSIONS"};
  EXPECT_EQ(withoutSetter, expected);

  const auto dims = dimensionVariables();
  ASSERT_EQ(dims.size(), 78u);
  EXPECT_EQ(dims.front(), "DIMADEC");
  EXPECT_EQ(dims.back(), "DIMALTMZS");
  EXPECT_EQ(std::set<std::string>(dims.begin(), dims.end()).size(), 78u);
}

// The header variables themselves are kept in a table of their own; the notices must follow
// it name for name, or a setter would announce another variable's change.
TEST(DatabaseReactorInterfaceTest, HeaderNoticesFollowTheHeaderVariableTable) {
  std::vector<std::string> stored;
#define GLUE_TEST_STORED(ID, KIND, CONSTRUCTION, IMPERIAL, METRIC) \
  stored.push_back(std::string(#ID).substr(#ID[0] == '_' ? 1 : 0));
  ODDB_HEADER_VARIABLES(GLUE_TEST_STORED)
#undef GLUE_TEST_STORED
  std::vector<std::string> noticed;
  for (const Variable& v : headerVariables()) noticed.push_back(v.name);
  EXPECT_EQ(noticed, stored);
}

// 577 notices after the run-time root's operations, each in the next slot.
TEST(DatabaseReactorInterfaceTest, NoticesTakeConsecutiveSlotsInListOrder) {
  const auto slots = declaredSlots();
  ASSERT_EQ(slots.size(), 577u);
  EXPECT_GT(slots.front(), slotOf(&OdRxObject::isSameAs));
  for (std::size_t i = 1; i < slots.size(); ++i) ASSERT_EQ(slots[i], slots[i - 1] + 1) << "notice " << i;
}

// Landmarks of the order: the block boundaries, and the four time variables without a setter
// that the will-change block skips but the changed block keeps.
TEST(DatabaseReactorInterfaceTest, BlockBoundaries) {
  const long first = slotOf(&R::onObjectAdded);
  struct Case {
    const char* what;
    long slot;
    long offset;
  };
  const Case cases[] = {
      {"erased notice", slotOf(&R::onObjectEraseChanged), 5},
      {"general will-change", slotOf(&R::onHeaderVariableWillChange), 6},
      {"first will-change", slotOf(&R::onWillChange_ANGBASE), 7},
      {"after the skipped time variables", slotOf(&R::onWillChange_USRTIMER),
       slotOf(&R::onWillChange_SKPOLY) - first + 1},
      {"last header will-change", slotOf(&R::onWillChange_POINTCLOUDCLIPFRAME), 7 + 198},
      {"first dimension will-change", slotOf(&R::onWillChange_DIMADEC), 7 + 199},
      {"general changed", slotOf(&R::onHeaderVariableChanged), 7 + 277},
      {"first changed", slotOf(&R::onChanged_ANGBASE), 8 + 277},
      {"time variables kept", slotOf(&R::onChanged_USRTIMER), slotOf(&R::onChanged_SKPOLY) - first + 5},
      {"name beginning with a digit", slotOf(&R::onChanged_3DDWFPREC), slotOf(&R::onChanged_STEPSIZE) - first + 1},
      {"first dimension changed", slotOf(&R::onChanged_DIMADEC), 8 + 277 + 212},
      {"reserved", slotOf(&R::reservedThreeArgumentNotice), 8 + 277 + 290},
      {"going away", slotOf(&R::onDatabaseGoingAway), 576},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.slot - first, c.offset) << c.what;
  }
}

}  // namespace database_database_reactor_interface_test
