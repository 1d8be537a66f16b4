// The dimension-variable defaults by DIMSTYLE group code agree with the dimension-variable table's
// imperial and metric columns, and the undo-suppression guard ends the suspension it holds.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/header/OdDbDimensionDefaults.h"
#include "database/header/OdDimensionInfo.h"

namespace database_header_save_conversion_defaults_test {

// Fills a table through odDbStoreDimensionDefaults and asks dimensionVariableDefault for the same
// variables by group code, once per measurement, so that a value changed in only one of the two
// places fails here.
TEST(DimensionDefaultsTest, ProvidersAgreeWithTheDimensionTable) {
  struct Row {
    int code;
    const char* name;
  };
  // Each provider's group codes, with the variable of each.
  const Row rows[] = {{143, "DIMALTF"},    {171, "DIMALTD"},   {274, "DIMALTTD"}, {273, "DIMALTU"},  {277, "DIMLUNIT"},
                      {289, "DIMATFIT"},   {69, "DIMTFILL"},   {79, "DIMAZIN"},   {90, "DIMARCSYM"}, {179, "DIMADEC"},
                      {275, "DIMAUNIT"},   {276, "DIMFRAC"},   {279, "DIMTMOVE"}, {280, "DIMJUST"},  {141, "DIMCEN"},
                      {70, "DIMTFILLCLR"}, {176, "DIMCLRD"},   {177, "DIMCLRE"},  {178, "DIMCLRT"},  {271, "DIMDEC"},
                      {272, "DIMTDEC"},    {43, "DIMDLI"},     {278, "DIMDSEP"},  {44, "DIMEXE"},    {42, "DIMEXO"},
                      {147, "DIMGAP"},     {77, "DIMTAD"},     {41, "DIMASZ"},    {140, "DIMTXT"},   {3, "DIMPOST"},
                      {4, "DIMAPOST"},     {296, "DIMALTMZS"}, {298, "DIMMZS"},   {340, "DIMTXSTY"}, {341, "DIMLDRBLK"},
                      {342, "DIMBLK"},     {343, "DIMBLK1"},   {344, "DIMBLK2"},  {345, "DIMLTYPE"}, {346, "DIMLTEX1"},
                      {347, "DIMLTEX2"}};
  for (const OdInt32 measurement : {0, 1, 2}) {
    OdDimensionInfo table;
    odDbStoreDimensionDefaults(table, measurement);
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.name << " measurement " << measurement);
      const OdDbDimVarDefault d = dimensionVariableDefault(row.code, measurement);
      // A kNone answer carries no value to compare, so the test stops here instead of going on to
      // the fields.
      ASSERT_NE(d.kind, OdDbDimVarDefault::kNone);
      const std::string name = row.name;
// The macro expands once for each entry of ODDB_DIMENSION_TABLE, and only the entry whose id is
// spelled like the row's name compares: the row DIMASZ is held against table.m_DIMASZ. A name in
// rows must match an id exactly, since a name without a match compares nothing.
#define CHECK_DV(X, id, kind, r, i, m) \
  if (name == #id) expectSame(d, table.m_##id);
      auto expectSame = [](const OdDbDimVarDefault& got, const auto& want) {
        using T = std::decay_t<decltype(want)>;
        // The type of the table member decides which field of the default is read. Types without a
        // branch of their own are read from int16 and compared as int; if constexpr leaves out the
        // branches that would not compile for the type at hand.
        if constexpr (std::is_same_v<T, double>)
          EXPECT_EQ(got.real, want);
        else if constexpr (std::is_same_v<T, OdCmColor>)
          EXPECT_TRUE(got.color == want);
        else if constexpr (std::is_same_v<T, OdString>)
          EXPECT_EQ(got.text.compareWith(want), 0);
        else if constexpr (std::is_same_v<T, OdDbObjectId>)
          EXPECT_TRUE(got.id == want);
        else
          EXPECT_EQ(static_cast<int>(got.int16), static_cast<int>(want));
      };
      ODDB_DIMENSION_TABLE(CHECK_DV, 0)
#undef CHECK_DV
    }
  }
  // Any non-zero measurement is metric; DIMTAD gives 1, not the flag.
  EXPECT_EQ(dimensionVariableDefault(77, 2).int16, 1);
  EXPECT_EQ(dimensionVariableDefault(278, 2).int16, 44);
  // Compared without a tolerance, so the provider has to hold this very literal.
  EXPECT_EQ(dimensionVariableDefault(143, 1).real, 0.03937007874016);
  EXPECT_EQ(dimensionVariableDefault(271, 0).int16, 4);
  EXPECT_EQ(dimensionVariableDefault(141, 0).real, 0.09);
  // An unknown group code is answered with kNone, not with an exception.
  EXPECT_EQ(dimensionVariableDefault(9999, 0).kind, OdDbDimVarDefault::kNone);
}

class UndoSuppressionGuardTest : public DatabaseModuleFixture {};

TEST_F(UndoSuppressionGuardTest, ReleaseEndsTheSuspensionOnce) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  // Undo has to be running at the start, or the guard's effect could not be told from a suspension
  // already there.
  db->impl()->suspendUndo(false);
  ASSERT_FALSE(db->impl()->undoSuspended());
  {
    OdDbUndoSuppressionGuard guard(db.get());
    EXPECT_TRUE(db->impl()->undoSuspended());
    guard.release();
    EXPECT_FALSE(db->impl()->undoSuspended());
    guard.release();  // holds nothing any more
  }
  EXPECT_FALSE(db->impl()->undoSuspended());
  try {
    // Nothing calls release here: the throw unwinds the scope, and the guard's destructor has to
    // end the suspension.
    OdDbUndoSuppressionGuard guard(db.get());
    throw OdError(eInvalidInput);
  } catch (const OdError&) {
  }
  EXPECT_FALSE(db->impl()->undoSuspended());
}

}  // namespace database_header_save_conversion_defaults_test
