// Measuring drawables: what they draw grows one world box; a declared box ends the drawing of
// detail; layers hide nothing; pushed model transforms apply.

#include <new>
#include <stdexcept>

#include "geometry/math/OdGeMatrix3d.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_extents_calculator_test {

namespace {

// Draws a line, optionally declares a box first, optionally nests a child under a translation.
class Measured : public gstest::TestDrawable {
 public:
  // The default line runs from the origin to (1, 0, 0), so a drawable left unconfigured measures
  // as x 0 to 1 with no height or depth.
  OdGePoint3d from{0, 0, 0}, to{1, 0, 0};
  bool declares = false;
  OdDbIdStub* layer = nullptr;
  const OdGiDrawable* child = nullptr;
  // Mutable because the const drawing method writes it. It starts at 0 and holds the value from
  // the latest draw, which the test reads back afterwards.
  mutable OdInt32 kindSeen = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    // The cast can yield null, in which case no layer is assigned. Otherwise the field is passed
    // on even when no test has set it.
    if (!t.isNull()) t->assignLayer(layer);
    return 0x1;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    kindSeen = draw->regenerationKind();
    // The declaration has to come before the abort check below, since that check is how the
    // drawable learns that its detail is no longer wanted.
    if (declares) draw->worldGeometry()->declareDrawableBox(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
    if (!draw->isAbortRequested()) {
      const OdGePoint3d points[] = {from, to};
      draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    }
    if (child) {
      // The push and pop bracket only the nested child: its default line from x 0 to 1 lands at x
      // 5 to 6, while the parent's own line, drawn earlier, stays where it was.
      draw->worldGeometry()->stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 0, 0)));
      draw->worldGeometry()->drawNestedDrawable(child);
      draw->worldGeometry()->unstackMatrix();
    }
    return true;
  }
};

// Moves what follows and draws far away, then throws, as a drawable that fails while measured.
class Throwing : public gstest::TestDrawable {
 public:
  enum { kOdError, kOther, kMemory } kind = kOdError;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    // No pop follows, because every path below throws. The caller is left to restore the stack, or
    // later geometry would be shifted by 100 in x.
    draw->worldGeometry()->stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(100, 0, 0)));
    const OdGePoint3d points[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1)};
    // Drawn before the throw, so points from (100, 0, 0) to (101, 1, 1) have already been
    // submitted when the failure comes.
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    if (kind == kMemory) throw std::bad_alloc();
    if (kind == kOther) throw std::runtime_error("broken");
    throw OdError(eInvalidInput);
  }
};

// A line, the child nested, a line above the first.
class Around : public gstest::TestDrawable {
 public:
  const OdGiDrawable* child = nullptr;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGePoint3d below[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, below, nullptr, -1);
    draw->worldGeometry()->drawNestedDrawable(child);
    // Lying at y = 2, this line shows in the box only if drawing continued after the child, and
    // stays within x 0 to 1 only if the child's translation is gone.
    const OdGePoint3d above[] = {OdGePoint3d(0, 2, 0), OdGePoint3d(1, 2, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, above, nullptr, -1);
    return true;
  }
};

class ExtentsCalculatorTest : public gstest::GsTest {};

// A drawable that throws adds nothing, what it pushed is popped, the drawable that drew it goes on,
// and the context hears of the nearest drawable with an id; memory that runs out ends the
// measurement.
TEST_F(ExtentsCalculatorTest, ADrawableThatThrowsIsLeftOutAndTold) {
  const struct {
    const char* name;
    bool ownId;
    bool odError;
    OdResult told;
  } cases[] = {{"a helper without an id", false, true, eInvalidInput},
               {"an entity of its own", true, true, eInvalidInput},
               {"another exception", true, false, OdError::fromMessage(OD_T("Unknown error")).code()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new context for each case keeps the count of reports below from including those of earlier
    // cases.
    gstest::TestContext context;
    OdSmartPtr<Throwing> failing = OdRxObjectImpl<Throwing>::createObject();
    failing->kind = c.odError ? Throwing::kOdError : Throwing::kOther;
    if (c.ownId) failing->id = gstest::fakeId(12);
    OdSmartPtr<Around> parent = OdRxObjectImpl<Around>::createObject();
    parent->id = gstest::fakeId(11);
    parent->child = failing.get();
    OdStaticRxObject<OdGiExtCalc> calc;
    calc.useGiContext(&context);
    EXPECT_NO_THROW(calc.drawNestedDrawable(parent.get()));
    OdGeExtents3d box;
    ASSERT_TRUE(calc.accumulatedExtents(box));
    EXPECT_LT(box.minPoint().distanceTo(OdGePoint3d(0, 0, 0)), 1e-12);
    // Both lines of the parent together give (1, 2, 0). Geometry kept from the child or a leftover
    // translation would take x to 101, and a parent cut short after the child would leave y at 0.
    EXPECT_LT(box.maxPoint().distanceTo(OdGePoint3d(1, 2, 0)), 1e-12);
    // Exactly one report is expected, so the failure is not told again for the parent. The
    // assertion also guards the indexing of the first entry below.
    ASSERT_EQ(context.leftOut.size(), 1u);
    // With its own id the failing drawable is named by 12; without one the report falls to the
    // parent, 11.
    EXPECT_EQ(context.leftOut[0].first, c.ownId ? failing->id : parent->id);
    EXPECT_EQ(context.leftOut[0].second, c.told);
  }
  gstest::TestContext context;
  OdSmartPtr<Throwing> failing = OdRxObjectImpl<Throwing>::createObject();
  failing->kind = Throwing::kMemory;
  OdSmartPtr<Around> parent = OdRxObjectImpl<Around>::createObject();
  parent->child = failing.get();
  OdStaticRxObject<OdGiExtCalc> calc;
  calc.useGiContext(&context);
  // The exception has to pass through the parent's nested draw as well and reach the outermost
  // caller, with no report made on the way.
  EXPECT_THROW(calc.drawNestedDrawable(parent.get()), std::bad_alloc);
  EXPECT_TRUE(context.leftOut.empty());
}

TEST_F(ExtentsCalculatorTest, DrawablesGrowOneWorldBox) {
  gstest::TestContext context;
  OdSmartPtr<gstest::TestLayer> frozen = OdRxObjectImpl<gstest::TestLayer>::createObject();
  frozen->id = gstest::fakeId(9);
  frozen->flags = 0x10000 | 0x20000;
  context.objects[frozen->id] = frozen;

  OdSmartPtr<Measured> child = OdRxObjectImpl<Measured>::createObject();
  OdSmartPtr<Measured> declaring = OdRxObjectImpl<Measured>::createObject();
  declaring->declares = true;
  // This diagonal reaches far outside the declared unit box, so drawing it would widen the result
  // to -10 to 10 on each axis and fail the case.
  declaring->from = OdGePoint3d(-10, -10, -10);
  declaring->to = OdGePoint3d(10, 10, 10);
  OdSmartPtr<Measured> onFrozen = OdRxObjectImpl<Measured>::createObject();
  onFrozen->layer = frozen->id;
  onFrozen->from = OdGePoint3d(2, 3, 4);
  onFrozen->to = OdGePoint3d(3, 4, 5);
  OdSmartPtr<Measured> parent = OdRxObjectImpl<Measured>::createObject();
  // The parent's line covers x 0 to 1 and the moved child x 5 to 6. One box spans both, gap
  // included, hence the expected maximum of (6, 0, 0).
  parent->child = child.get();

  struct Case {
    const char* name;
    // A plain pointer that owns nothing; the smart pointers declared above keep the drawables
    // alive while the table is used.
    const Measured* drawable;
    OdGePoint3d min, max;
  } cases[] = {
      {"line", child.get(), {0, 0, 0}, {1, 0, 0}},
      // The detail after the declaration is not drawn.
      {"declared box", declaring.get(), {0, 0, 0}, {1, 1, 1}},
      {"frozen, off layer", onFrozen.get(), {2, 3, 4}, {3, 4, 5}},
      // The child's line moved by the pushed translation.
      {"nested under a transform", parent.get(), {0, 0, 0}, {6, 0, 0}},
  };
  for (const Case& c : cases) {
    // Extents accumulate within a calculator, so each case takes a new one; a shared one would
    // carry the earlier boxes along.
    OdStaticRxObject<OdGiExtCalc> calc;
    calc.useGiContext(&context);
    calc.drawNestedDrawable(c.drawable);
    OdGeExtents3d box;
    ASSERT_TRUE(calc.accumulatedExtents(box)) << c.name;
    EXPECT_LT(box.minPoint().distanceTo(c.min), 1e-12) << c.name;
    EXPECT_LT(box.maxPoint().distanceTo(c.max), 1e-12) << c.name;
    // Only the outermost drawable is checked, so in the nested case this reads the parent's value
    // and not the child's.
    EXPECT_EQ(c.drawable->kindSeen, kGiRegenForExtents) << c.name;
  }
  // With nothing drawn there is no box to give, and the call reports that by returning false.
  OdStaticRxObject<OdGiExtCalc> idle;
  OdGeExtents3d none;
  EXPECT_FALSE(idle.accumulatedExtents(none));
}

}  // namespace

}  // namespace gs_extents_calculator_test
