// The expansion budget's ceiling on what a drawing's entities draw through their references, all of
// them together: an entity's own drawing is not counted, what it draws inside is, and a cut by the
// ceiling reaches the budget a pass was made from.
#include <gtest/gtest.h>

#include "gi/interfaces/OdGiExpansionBudget.h"

namespace gi_expansion_budget_test {

namespace {

// One entity of the drawing's own, drawn with `inside` drawings through its references; false once
// a drawing is refused.
bool drawEntity(int inside) {
  const OdGiExpansionBudget::Item entity;
  if (!OdGiExpansionBudget::spendCurrent()) return false;
  for (int i = 0; i < inside; ++i) {
    const OdGiExpansionBudget::Item nested;
    if (!OdGiExpansionBudget::spendCurrent()) return false;
  }
  return true;
}

TEST(ExpansionBudget, TheDrawingsThroughAllReferencesMeetTheCeiling) {
  // The limit and the allowance are far: only the ceiling of 10 can cut.
  OdGiExpansionBudget budget(1000000, 1000, 10);
  {
    const OdGiExpansionBudget::Scope scope(budget);
    const OdGiExpansionBudget::ItemsInside items;
    const OdGiExpansionBudget::Item space;
    // Entities of their own alone are never counted.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(drawEntity(0));
    EXPECT_FALSE(budget.cut());
    // Entities of three drawings inside each: the fourth draws the tenth, and the eleventh is one too
    // many.
    EXPECT_TRUE(drawEntity(3));
    EXPECT_TRUE(drawEntity(3));
    EXPECT_TRUE(drawEntity(3));
    EXPECT_FALSE(drawEntity(3));
  }
  EXPECT_TRUE(budget.cut());
  EXPECT_TRUE(budget.referencesCut());
  EXPECT_EQ(budget.spent(), 0u);
}

TEST(ExpansionBudget, APassCutByTheCeilingCutsTheDrawing) {
  OdGiExpansionBudget drawing(1000000, 1000, 4);
  const OdGiExpansionBudget::Scope scope(drawing);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // Each pass counts afresh: four inside one entity fit.
    const OdGiExpansionPassScope own;
    const OdGiExpansionBudget::ItemsInside items;
    const OdGiExpansionBudget::Item space;
    EXPECT_TRUE(drawEntity(4));
  }
  EXPECT_FALSE(drawing.cut());
  {
    const OdGiExpansionPassScope own;
    const OdGiExpansionBudget::ItemsInside items;
    const OdGiExpansionBudget::Item space;
    EXPECT_FALSE(drawEntity(5));
  }
  EXPECT_TRUE(drawing.cut());
  EXPECT_TRUE(drawing.referencesCut());
}

// The nesting the expansion limit counts is not taken for the ceiling's cut.
TEST(ExpansionBudget, ACutByTheLimitIsNotOneByTheCeiling) {
  OdGiExpansionBudget budget(2, 1);
  const OdGiExpansionBudget::Scope scope(budget);
  const OdGiExpansionBudget::ItemsInside items;
  const OdGiExpansionBudget::Item space;
  EXPECT_FALSE(drawEntity(5));
  EXPECT_TRUE(budget.cut());
  EXPECT_FALSE(budget.referencesCut());
}

}  // namespace

}  // namespace gi_expansion_budget_test
