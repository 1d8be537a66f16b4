// Block references: the block transform and the setters that feed it, transformation, extents of
// nested references (with blocks that contain themselves), explode, and the list of references
// kept by the block record.
#include <gtest/gtest.h>

#include "database/xdata/OdResBuf.h"

#include <algorithm>
#include <cmath>

#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/blocks/OdDbSequenceEnd.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "text/attributes/OdDbAttribute.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"

namespace entities_block_reference_test {

namespace {

using brtest::kPi;
using brtest::near;

// Turns a throwing call into a comparable number: the code of the OdError, or 0 when the call
// returns normally. Other exceptions pass through and fail the test.
int codeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const OdError& e) {
    return e.code();
  }
  return 0;
}

class BlockReferenceTest : public BlockFixture {};

TEST_F(BlockReferenceTest, BlockTransformFromPlacementAndBasePoint) {
  struct Case {
    OdGePoint3d base, position;
    OdGeScale3d scale;
    double rotation;
    OdGePoint3d blockPoint, world;
  };
  // A block point has the base point taken off, is scaled, rotated and then moved to the position.
  // Second row: (1, 0) doubles to (2, 0), a quarter turn makes it (0, 2), and the position gives
  // (10, 2). Third row: (2, 2) less (1, 1) is (1, 1), the scale (-1, 2) makes it (-1, 2), and
  // adding (5, 5) gives (4, 7).
  const Case cases[] = {
      {{2, 3, 0}, {0, 0, 0}, {1, 1, 1}, 0.0, {0, 0, 0}, {-2, -3, 0}},
      {{0, 0, 0}, {10, 0, 0}, {2, 2, 2}, kPi / 2, {1, 0, 0}, {10, 2, 0}},
      {{1, 1, 0}, {5, 5, 0}, {-1, 2, 1}, 0.0, {2, 2, 0}, {4, 7, 0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // The counter goes up inside the name, so each case gets a block name of its own; the trace
    // above has already taken the old value.
    const OdDbObjectId block = makeBlock(OdString(OD_T("B")) + OdString(std::to_string(n++).c_str()), c.base);
    const OdDbObjectId id = addReference(modelSpaceId(), block, c.position, c.scale, c.rotation);
    OdDbBlockReferencePtr ref = open<OdDbBlockReference>(id, OdDb::kForRead);
    const OdGeMatrix3d b = ref->blockTransform();
    EXPECT_TRUE(near(OdGeMatrix3d::transformPoint(b, c.blockPoint), c.world));
    OdGeMatrix3d compound;
    EXPECT_EQ(ref->compoundObjectTransform(compound), eOk);
    // The reference sits directly in model space, so no outer block adds a transform of its own.
    EXPECT_TRUE(compound.isEqualTo(b));
  }
}

TEST_F(BlockReferenceTest, BlockTransformRoundTripsIncludingMirror) {
  // The base point is off the origin on purpose: the insertion position then differs from the
  // matrix translation, and the setter has to work it out as the image of (1, 2, 0) for the round
  // trip to hold.
  const OdDbObjectId block = makeBlock(OdString(OD_T("B")), OdGePoint3d(1, 2, 0));
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(addReference(modelSpaceId(), block));
  const OdGeMatrix3d mirror = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(3, 4, 5)) *
                              OdGeMatrix3d::makeRotationMatrix(0.3, OdGeVector3d(0, 0, 1)) *
                              OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-2, 2, 2));
  ASSERT_EQ(ref->assignBlockTransform(mirror), eOk);
  // One negative axis makes the matrix a mirror, which no rotation can express; the sign has to be
  // held by a scale factor, and it is the x factor that takes it.
  EXPECT_LT(ref->fetchScaleFactors().sx, 0.0);
  EXPECT_TRUE(ref->blockTransform().isEqualTo(mirror));
  // A sheared matrix is refused and changes nothing.
  OdGeMatrix3d shear;
  // This entry tilts the y axis towards x, so the axes are no longer perpendicular and no
  // position, rotation and three factors can stand for the matrix.
  shear(0, 1) = 0.5;
  const OdGeMatrix3d before = ref->blockTransform();
  EXPECT_EQ(ref->assignBlockTransform(shear), eInvalidInput);
  EXPECT_TRUE(ref->blockTransform().isEqualTo(before));
}

TEST_F(BlockReferenceTest, RotationIsNormalized) {
  OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
  // The result lies between 0 and 2 pi with the upper end included, so 2 pi stays as it is while 5
  // pi comes down to pi. An angle as large as 2e15 is replaced by 0 instead of being reduced.
  const struct {
    double in, out;
  } cases[] = {{-kPi / 2, 3 * kPi / 2}, {2e15, 0.0}, {2 * kPi, 2 * kPi}, {5 * kPi, kPi}, {0.5, 0.5}};
  for (const auto& c : cases) {
    ref->assignRotation(c.in);
    EXPECT_TRUE(near(ref->fetchRotation(), c.out, 1e-12)) << c.in;
  }
}

TEST_F(BlockReferenceTest, NormalKeepsTheOcsPosition) {
  OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
  ref->assignPosition(OdGePoint3d(1, 2, 3));
  // The stored OCS coordinates stay (1, 2, 3) and are read under new axes: with the normal (0, 0,
  // -1) the OCS x axis points along world -x and y stays, which gives (-1, 2, -3).
  ref->assignNormal(OdGeVector3d(0, 0, -1));
  EXPECT_TRUE(near(ref->fetchPosition(), OdGePoint3d(-1, 2, -3)));
  EXPECT_TRUE(near(ref->fetchNormal(), OdGeVector3d(0, 0, -1)));
  // The length 5 is normalized away, and with the old direction restored the world point returns
  // to (1, 2, 3), so nothing was lost on the way there.
  ref->assignNormal(OdGeVector3d(0, 0, 5));
  EXPECT_TRUE(near(ref->fetchPosition(), OdGePoint3d(1, 2, 3)));
  // A zero vector has no direction and is refused by an exception; the earlier normal has to
  // survive it.
  EXPECT_NE(codeOf([&] { ref->assignNormal(OdGeVector3d(0, 0, 0)); }), 0);
  EXPECT_TRUE(near(ref->fetchNormal(), OdGeVector3d(0, 0, 1)));
}

// The setter refuses what a reference cannot be scaled by; what an entity that places a block takes
// in its place (a factor beyond the bounds 1.0, as a load repairs it; for a block of uniform
// scaling the first factor's size) the setter takes.
TEST_F(BlockReferenceTest, ScaleFactorsAreChecked) {
  const OdDbObjectId free = makeBlock(OdString(OD_T("FREE")));
  const OdDbObjectId uniform = makeBlock(OdString(OD_T("UNIFORM")));
  // The value 1 marks the block as taking uniform scaling only; FREE stays as it was made.
  open<OdDbBlockTableRecord>(uniform)->setBlockScaling(1);
  struct Case {
    bool uniformBlock;
    OdGeScale3d scale;
    int code;
    OdGeScale3d accepted;
  };
  // For the uniform block the sizes have to match but the signs may differ, so (2, -2, 2) passes.
  // (2, 3, -2) is refused, and its accepted form takes the size 2 from the first factor and keeps
  // each sign: (2, 2, -2). With (1e-20, 3, 2) the bounds are checked before uniformity, hence
  // eInvalidInput; the first factor is repaired to 1 and its size then goes to all three.
  const Case cases[] = {
      {false, {1, 1e-16, 1}, eInvalidInput, {1, 1, 1}},
      {false, {0, 1, 1}, eInvalidInput, {1, 1, 1}},
      {false, {1, 1, 1e99}, eInvalidInput, {1, 1, 1}},
      {false, {2, 3, 4}, 0, {2, 3, 4}},
      {true, {2, -2, 2}, 0, {2, -2, 2}},
      {true, {2, 3, -2}, eCannotTransformByNonUniformScalingMatrix, {2, 2, -2}},
      {true, {1e-20, 3, 2}, eInvalidInput, {1, 1, 1}},
      {false, {std::nan(""), 1, 1}, eInvalidInput, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale.sx << " " << c.scale.sy << " " << c.scale.sz);
    OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
    // The block is assigned first because the check of the factors depends on it. A new reference
    // for each case starts at (1, 1, 1), so an untouched scale can be told from a partly assigned
    // one.
    ref->assignBlockRecord(c.uniformBlock ? uniform : free);
    const int code = codeOf([&] { ref->assignScaleFactors(c.scale); });
    EXPECT_EQ(code, c.code);
    if (code != 0) {
      EXPECT_EQ(ref->fetchScaleFactors(), OdGeScale3d(1, 1, 1));
    }
    OdDbBlockTableRecordPtr record = open<OdDbBlockTableRecord>(c.uniformBlock ? uniform : free, OdDb::kForRead);
    const OdGeScale3d accepted = blockref::acceptedScale(c.scale, record.get());
    EXPECT_EQ(accepted, c.accepted);
    // This ties the two together: whatever acceptedScale returns has to go through the setter
    // without an exception.
    EXPECT_EQ(codeOf([&] { ref->assignScaleFactors(accepted); }), 0);
  }
}

TEST_F(BlockReferenceTest, TransformCarriesMirrorInXScale) {
  const OdDbObjectId block = makeBlock(OdString(OD_T("B")));
  struct Case {
    OdGeScale3d before;
    OdGeMatrix3d xform;
    OdGeScale3d after;
    double rotation;
  };
  const OdGeMatrix3d mirrorY = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1));
  // The mirror flips the sign of x with the rotation left at 0, so a second mirror brings (-1, 1,
  // 1) back to (1, 1, 1). A uniform factor multiplies each value and keeps its sign: (2, -3, 4)
  // becomes (4, -6, 8). A factor of 1 + 1e-9 counts as 1, and a pure rotation goes into the angle
  // alone.
  const Case cases[] = {
      {{1, 1, 1}, mirrorY, {-1, 1, 1}, 0.0},
      {{-1, 1, 1}, mirrorY, {1, 1, 1}, 0.0},
      {{2, -3, 4}, OdGeMatrix3d::makeUniformScaling(2.0), {4, -6, 8}, 0.0},
      {{1, 1, 1}, OdGeMatrix3d::makeUniformScaling(1.0 + 1e-9), {1, 1, 1}, 0.0},
      {{1, 1, 1}, OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(0, 0, 1)), {1, 1, 1}, kPi / 2},
  };
  for (const Case& c : cases) {
    OdDbBlockReferencePtr ref =
        open<OdDbBlockReference>(addReference(modelSpaceId(), block, OdGePoint3d(1, 0, 0), c.before));
    ASSERT_EQ(ref->applyTransform(c.xform), eOk);
    const OdGeScale3d s = ref->fetchScaleFactors();
    EXPECT_TRUE(near(s.sx, c.after.sx) && near(s.sy, c.after.sy) && near(s.sz, c.after.sz))
        << s.sx << " " << s.sy << " " << s.sz;
    EXPECT_TRUE(near(ref->fetchRotation(), c.rotation, 1e-12)) << ref->fetchRotation();
    // The insertion point moves like any other point: the mirror takes (1, 0, 0) to (-1, 0, 0).
    EXPECT_TRUE(near(ref->fetchPosition(), OdGeMatrix3d::transformPoint(c.xform, OdGePoint3d(1, 0, 0))));
  }
  // Snapping to 1.0 is exact.
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(addReference(modelSpaceId(), block));
  ASSERT_EQ(ref->applyTransform(OdGeMatrix3d::makeUniformScaling(1.0 + 1e-9)), eOk);
  EXPECT_EQ(ref->fetchScaleFactors().sx, 1.0);
  // A non-uniform matrix is refused and nothing changes.
  EXPECT_EQ(ref->applyTransform(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1))),
            eCannotTransformByNonUniformScalingMatrix);
  EXPECT_EQ(ref->fetchScaleFactors(), OdGeScale3d(1, 1, 1));
  OdDbEntityPtr copy;
  // The copying form refuses the same matrix through its result code, so a caller has to test that
  // before using the copy.
  EXPECT_EQ(ref->transformedCopy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1)), copy),
            eCannotTransformByNonUniformScalingMatrix);
  ASSERT_EQ(ref->transformedCopy(OdGeMatrix3d::makeUniformScaling(3.0), copy), eOk);
  OdDbBlockReferencePtr copied = OdDbBlockReference::tryCast(copy.get());
  ASSERT_FALSE(copied.isNull());
  EXPECT_TRUE(near(copied->fetchScaleFactors().sx, 3.0));
  // The copy is a second reference to the same block; the block's contents are not duplicated.
  EXPECT_EQ(copied->fetchBlockRecordId(), block);
}

TEST_F(BlockReferenceTest, ScalePlacementsFollowTheTransform) {
  OdGeMatrix3d triple;
  triple.setToScalingAbout(OdGeVector3d(3, 3, 3));
  const OdDbObjectId block = makeBlock(OdString(OD_T("B")));
  struct Case {
    const char* what;
    OdGeMatrix3d m;
    OdGePoint3d position;
    double rotation;
    OdGeScale3d scale;
  };
  // The numbers follow the placement held for the scale, which starts at (1, 2, 0), angle 0.3 and
  // factor 2. The quarter turn takes (1, 2) to (-2, 1) and adds pi / 2 to the angle; tripling
  // gives (3, 6) and the factor 2 * 3 = 6.
  const Case cases[] = {
      {"move", OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)), OdGePoint3d(11, 2, 0), 0.3,
       OdGeScale3d(2, 2, 2)},
      {"quarter turn", OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(0, 0, 1)), OdGePoint3d(-2, 1, 0),
       0.3 + kPi / 2, OdGeScale3d(2, 2, 2)},
      {"uniform scale", triple, OdGePoint3d(3, 6, 0), 0.3, OdGeScale3d(6, 6, 6)},
  };
  for (const bool copy : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The reference itself stands at (5, 5, 0), away from the placement for the scale, so a
      // result worked out from the wrong one of the two shows up.
      OdDbBlockReferencePtr ref = open<OdDbBlockReference>(addReference(modelSpaceId(), block, OdGePoint3d(5, 5, 0)));
      OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(ref.get());
      impl->resetScaleMap();
      OdSmartPtr<OdDbBlkRefObjectContextData> data = OdDbBlkRefObjectContextData::createObject();
      data->assignContextPosition(OdGePoint3d(1, 2, 0));
      data->assignContextRotation(0.3);
      data->assignContextScaleFactors(OdGeScale3d(2, 2, 2));
      OdRxObjectPtr scale = OdDbAnnotationScale::createScale(OdString(OD_T("1:2")));
      data->setContext(static_cast<OdDbAnnotationScale*>(scale.get()));
      impl->contextDataStore()->addContextData(OdString(kAnnotationScalesCollection), data.get());
      // Starts as the reference itself and is replaced only when a copy is made, so the checks
      // below look at whichever entity took the transform.
      OdDbEntityPtr moved = ref;
      if (copy) {
        ASSERT_EQ(ref->transformedCopy(c.m, moved), eOk);
      } else {
        ASSERT_EQ(ref->applyTransform(c.m), eOk);
      }
      const OdDbContextDataStore* store = OdDbEntityImpl::getImpl(moved.get())->contextDataStore();
      ASSERT_NE(store, nullptr);
      const std::vector<OdRxObjectPtr> list = store->dataList(OdString(kAnnotationScalesCollection));
      // Exactly one entry has to remain: a copy has to bring the data along, and a transform must
      // not add a second placement for the same scale.
      ASSERT_EQ(list.size(), 1u);
      const OdDbBlkRefObjectContextDataPtr after = OdDbBlkRefObjectContextDataPtr::cast(list[0]);
      ASSERT_FALSE(after.isNull());
      EXPECT_TRUE(near(after->fetchContextPosition(), c.position, 1e-9)) << copy;
      EXPECT_TRUE(near(after->fetchContextRotation(), c.rotation, 1e-9)) << copy;
      EXPECT_TRUE(near(after->fetchContextScaleFactors().sx, c.scale.sx, 1e-9)) << copy;
      EXPECT_TRUE(near(after->fetchContextScaleFactors().sy, c.scale.sy, 1e-9)) << copy;
    }
  }
}

TEST_F(BlockReferenceTest, PlaneNeedsTheBlock) {
  OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
  OdGePlane plane;
  OdInt32 planarity = 0;
  EXPECT_EQ(ref->planeOf(plane, planarity), eNotApplicable);
  // The block is new and empty, so a valid block record is what counts here, not its contents. The
  // position is raised to z = 7 to show that the plane need not pass through the origin.
  ref->assignBlockRecord(makeBlock(OdString(OD_T("B"))));
  ref->assignPosition(OdGePoint3d(0, 0, 7));
  EXPECT_EQ(ref->planeOf(plane, planarity), eOk);
  EXPECT_EQ(planarity, 1);
}

TEST_F(BlockReferenceTest, ExtentsOfNestedReferences) {
  const OdDbObjectId inner = makeBlock(OdString(OD_T("INNER")));
  addLine(inner, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  const OdDbObjectId outer = makeBlock(OdString(OD_T("OUTER")), OdGePoint3d(1, 0, 0));
  addReference(outer, inner, OdGePoint3d(5, 5, 0), OdGeScale3d(2, 2, 2));
  const OdDbObjectId id = addReference(modelSpaceId(), outer, OdGePoint3d(100, 0, 0), OdGeScale3d(1, 1, 1), kPi);
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(id, OdDb::kForRead);
  OdGeExtents3d box;
  ASSERT_EQ(ref->geometricExtents(box), eOk);
  // Inner line (0,0)-(1,1) lands at (5,5)-(7,7) in OUTER, less the base point (4,5)-(6,7), then
  // rotated by pi about the insertion point (100,0).
  EXPECT_TRUE(near(box.minPoint(), OdGePoint3d(94, -7, 0)));
  // The half turn swaps the corners: (4, 5) becomes (-4, -5) and, moved by 100, the maximum (96,
  // -5), while (6, 7) becomes the minimum (94, -7).
  EXPECT_TRUE(near(box.maxPoint(), OdGePoint3d(96, -5, 0)));
  OdGeExtents3d exploded;
  // The second way to the extents goes through the exploded pieces and has to agree with the
  // direct one.
  ASSERT_EQ(ref->extentsThroughExplode(exploded), eOk);
  EXPECT_TRUE(near(exploded.minPoint(), box.minPoint()) && near(exploded.maxPoint(), box.maxPoint()));
}

TEST_F(BlockReferenceTest, ExternalReferencesGiveBlockExtentsUnlessTheirDrawingIsMissing) {
  struct Case {
    const char* what;
    OdUInt8 flags;  // besides the external reference bit
    OdUInt16 state;
    int status;
    bool blockExtents;
  };
  using Impl = OdDbBlockTableRecordImpl;
  // The resolved mark is a flag bit, while unloaded and file not found are state bits, and with
  // none of them set the status is unresolved. An unloaded drawing still gives the extents of what
  // its block holds; the last two cases do not, even though their blocks hold the same line.
  const Case cases[] = {
      {"resolved", Impl::kXrefResolved, 0, 1, true},
      {"unloaded", 0, Impl::kStateUnloaded, 2, true},
      {"file not found", 0, Impl::kStateFileNotFound, 4, false},
      {"unresolved", 0, 0, 5, false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId block = makeBlock(OdString(("XREF" + std::to_string(++number)).c_str()));
    addLine(block, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
    {
      // The inner scope lets go of the record opened for writing before a reference is added to
      // the block and the record is opened again for reading.
      OdSmartPtr<OdDbBlockTableRecord> record = open<OdDbBlockTableRecord>(block);
      Impl* impl = Impl::getImpl(record.get());
      impl->setFlagBit(Impl::kExternalReference, true);
      if (c.flags) impl->setFlagBit(c.flags, true);
      if (c.state) impl->setStateBit(c.state, true);
    }
    OdDbBlockReferencePtr ref =
        open<OdDbBlockReference>(addReference(modelSpaceId(), block, OdGePoint3d(10, 0, 0)), OdDb::kForRead);
    EXPECT_EQ(open<OdDbBlockTableRecord>(block, OdDb::kForRead)->xrefStatus(), c.status);
    OdGeExtents3d box;
    const OdResult result = ref->geometricExtents(box);
    // Success and the right box are tested together: the line's end (1, 1) moved by 10 gives (11,
    // 1). For the two cases without block extents, either an error or a different box satisfies
    // the check.
    EXPECT_EQ(result == eOk && near(box.maxPoint(), OdGePoint3d(11, 1, 0)), c.blockExtents);
  }
}

// Entities that have no extents of their own are measured as they draw: a block of circles gives
// its references their extents.
TEST_F(BlockReferenceTest, EntitiesWithoutExtentsOfTheirOwnAreMeasuredAsTheyDraw) {
  const OdDbObjectId block = makeBlock(OdString(OD_T("RINGS")));
  for (const double x : {0.0, 10.0}) {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->assignCenter(OdGePoint3d(x, 0, 0));
    circle->assignRadius(2);
    append(block, circle.get());
  }
  OdDbCirclePtr lone = open<OdDbCircle>(append(modelSpaceId(), OdDbCircle::createObject().get()), OdDb::kForWrite);
  // With its centre left at the origin, the radius 0.5 gives a box from -0.5 to 0.5, which shows
  // the measuring on a circle outside any block.
  lone->assignRadius(0.5);
  OdGeExtents3d own;
  ASSERT_EQ(lone->geometricExtents(own), eOk);
  EXPECT_TRUE(near(own.minPoint(), OdGePoint3d(-0.5, -0.5, 0)) && near(own.maxPoint(), OdGePoint3d(0.5, 0.5, 0)));
  OdDbBlockReferencePtr ref =
      open<OdDbBlockReference>(addReference(modelSpaceId(), block, OdGePoint3d(0, 100, 0)), OdDb::kForRead);
  OdGeExtents3d box;
  ASSERT_EQ(ref->geometricExtents(box), eOk);
  // Radius 2 around x = 0 and x = 10 spans -2 to 12, and the reference lifts y from -2..2 to
  // 98..102.
  EXPECT_TRUE(near(box.minPoint(), OdGePoint3d(-2, 98, 0)));
  EXPECT_TRUE(near(box.maxPoint(), OdGePoint3d(12, 102, 0)));
}

TEST_F(BlockReferenceTest, BlocksThatContainThemselvesStopTheWalk) {
  // SELF holds a line and a reference to itself; LOOPA and LOOPB reference each other only.
  const OdDbObjectId self = makeBlock(OdString(OD_T("SELF")));
  addLine(self, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 1, 0));
  addReference(self, self, OdGePoint3d(10, 10, 0));
  const OdDbObjectId a = makeBlock(OdString(OD_T("LOOPA")));
  const OdDbObjectId b = makeBlock(OdString(OD_T("LOOPB")));
  // The rotation matters further down: together with a non-uniform scale it keeps the nested
  // reference from taking the transform whole.
  addReference(a, b, OdGePoint3d(), OdGeScale3d(), 0.5);
  addReference(b, a);

  OdDbBlockReferencePtr toSelf = open<OdDbBlockReference>(addReference(modelSpaceId(), self), OdDb::kForRead);
  OdGeExtents3d box;
  ASSERT_EQ(toSelf->geometricExtents(box), eOk);
  // The reference inside the block adds nothing while the block is being measured.
  EXPECT_TRUE(near(box.minPoint(), OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(near(box.maxPoint(), OdGePoint3d(2, 1, 0)));
  OdGeExtents3d exploded;
  EXPECT_EQ(toSelf->extentsThroughExplode(exploded), eOk);
  OdRxObjectPtrArray pieces;
  EXPECT_EQ(toSelf->explodeToList(pieces), eOk);
  // Exploding goes one level down, so the reference to SELF comes out as a single piece beside the
  // line and the loop is not entered.
  EXPECT_EQ(pieces.length(), 2u);

  OdDbBlockReferencePtr toLoop = open<OdDbBlockReference>(addReference(modelSpaceId(), a), OdDb::kForRead);
  OdGeExtents3d none;
  // Neither block of the loop holds any geometry, so the walk has to end with an error instead of
  // an endless descent or an empty box reported as success.
  EXPECT_EQ(toLoop->geometricExtents(none), eInvalidExtents);
  EXPECT_EQ(toLoop->extentsThroughExplode(none), eInvalidExtents);
  // A non-uniform scale cannot fold the nested reference; exploding further meets the loop.
  OdDbBlockReferencePtr skewed = open<OdDbBlockReference>(
      addReference(modelSpaceId(), a, OdGePoint3d(), OdGeScale3d(1, 2, 1), 0.5), OdDb::kForRead);
  OdRxObjectPtrArray loopPieces;
  // The only entity in LOOPA can neither take the transform nor be broken up, so no piece is left
  // and the explode as a whole fails.
  EXPECT_EQ(skewed->explodeToList(loopPieces), eCanNotExplodeEntity);
  // The busy marks are all cleared again.
  for (const OdDbObjectId& id : {self, a, b}) {
    OdSmartPtr<OdDbBlockTableRecord> record = open<OdDbBlockTableRecord>(id, OdDb::kForRead);
    EXPECT_FALSE(
        OdDbBlockTableRecordImpl::getImpl(record.get())->stateBit(OdDbBlockTableRecordImpl::kStateExtentsBusy));
  }
}

TEST_F(BlockReferenceTest, ExtentsWithoutBlockAreInvalid) {
  OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
  OdGeExtents3d box;
  // Three ways to have nothing to measure give the same error: no block at all, the same asked
  // through explode, and, below, a block with no entities.
  EXPECT_EQ(ref->geometricExtents(box), eInvalidExtents);
  EXPECT_EQ(ref->extentsThroughExplode(box), eInvalidExtents);
  ref->assignBlockRecord(makeBlock(OdString(OD_T("EMPTY"))));
  EXPECT_EQ(ref->geometricExtents(box), eInvalidExtents);
}

// Fixture for the explode tests. The tests index the pieces directly, so they rely on the order in
// which shapes() appends, line, circle, arc, and on explode keeping that order.
class BlockReferenceExplode : public BlockFixture {
 protected:
  // A block with a line (0,0)-(1,0), a circle at (2,0) of radius 1 and an arc at (0,2) radius 1
  // from 0 to pi/2.
  OdDbObjectId shapes() {
    const OdDbObjectId block = makeBlock(OdString(OD_T("SHAPES")));
    addLine(block, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->assignCenter(OdGePoint3d(2, 0, 0));
    circle->assignRadius(1.0);
    append(block, circle.get());
    OdDbArcPtr arc = OdDbArc::createObject();
    arc->assignCenter(OdGePoint3d(0, 2, 0));
    arc->assignRadius(1.0);
    arc->assignStartAngle(0.0);
    arc->assignEndAngle(kPi / 2);
    append(block, arc.get());
    return block;
  }
};

TEST_F(BlockReferenceExplode, UniformScaleGivesTransformedEntities) {
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(
      addReference(modelSpaceId(), shapes(), OdGePoint3d(10, 0, 0), OdGeScale3d(2, 2, 2), kPi / 2), OdDb::kForRead);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(ref->explodeToList(pieces), eOk);
  ASSERT_EQ(pieces.length(), 3u);
  OdDbLinePtr line = OdDbLinePtr::cast(pieces[0].get());
  OdDbCirclePtr circle = OdDbCirclePtr::cast(pieces[1].get());
  OdDbArcPtr arc = OdDbArcPtr::cast(pieces[2].get());
  ASSERT_FALSE(line.isNull() || circle.isNull() || arc.isNull());
  // With the factor 2, the quarter turn and the position (10, 0), a block point (x, y) goes to (10
  // - 2y, 2x). So the circle's centre (2, 0) lands at (10, 4) and the arc's centre (0, 2) at (6,
  // 0), and the arc's start angle moves from 0 to pi / 2.
  EXPECT_TRUE(near(line->fetchStartPoint(), OdGePoint3d(10, 0, 0)));
  EXPECT_TRUE(near(line->fetchEndPoint(), OdGePoint3d(10, 2, 0)));
  EXPECT_TRUE(near(circle->fetchCenter(), OdGePoint3d(10, 4, 0)));
  EXPECT_TRUE(near(circle->fetchRadius(), 2.0));
  EXPECT_TRUE(near(arc->fetchCenter(), OdGePoint3d(6, 0, 0)));
  EXPECT_TRUE(near(arc->fetchStartAngle(), kPi / 2, 1e-9));
  // The block's own entities are untouched and the pieces are new objects.
  EXPECT_TRUE(line->ownId().isNull());
  EXPECT_EQ(blockEntities(ref->fetchBlockRecordId()).size(), 3u);
}

TEST_F(BlockReferenceExplode, NonUniformScaleTurnsCirclesAndArcsIntoEllipses) {
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(
      addReference(modelSpaceId(), shapes(), OdGePoint3d(0, 0, 0), OdGeScale3d(2, 1, 1)), OdDb::kForRead);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(ref->explodeToList(pieces), eOk);
  ASSERT_EQ(pieces.length(), 3u);
  OdDbLinePtr line = OdDbLinePtr::cast(pieces[0].get());
  ASSERT_FALSE(line.isNull());
  EXPECT_TRUE(near(line->fetchEndPoint(), OdGePoint3d(2, 0, 0)));
  // Both curves had radius 1. Stretched by 2 in x alone they get half axes of 2 and 1, hence the
  // major axis length 2 and the ratio 0.5.
  for (int i : {1, 2}) {
    OdDbEllipsePtr ellipse = OdDbEllipsePtr::cast(pieces[i].get());
    ASSERT_FALSE(ellipse.isNull()) << i;
    EXPECT_TRUE(near(ellipse->fetchRadiusRatio(), 0.5, 1e-9));
    EXPECT_TRUE(near(ellipse->fetchMajorAxisScaled().length(), 2.0, 1e-9));
  }
  OdDbEllipsePtr fromCircle = OdDbEllipsePtr::cast(pieces[1].get());
  EXPECT_TRUE(near(fromCircle->fetchCenter(), OdGePoint3d(4, 0, 0)));
  OdDbEllipsePtr fromArc = OdDbEllipsePtr::cast(pieces[2].get());
  EXPECT_TRUE(near(fromArc->fetchCenter(), OdGePoint3d(0, 2, 0)));
  OdGePoint3d end;
  double endParam = 0.0;
  // The end is checked as a point, so the test does not depend on how the ellipse counts its
  // parameter. The arc ended at (0, 3); with x = 0 the stretch in x leaves that point alone.
  ASSERT_EQ(fromArc->fetchEndParam(endParam), eOk);
  ASSERT_EQ(fromArc->pointForParam(endParam, end), eOk);
  EXPECT_TRUE(near(end, OdGePoint3d(0, 3, 0), 1e-9));
}

TEST_F(BlockReferenceExplode, NestedReferenceFoldsItsTransform) {
  const OdDbObjectId inner = makeBlock(OdString(OD_T("INNER")));
  addLine(inner, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId outer = makeBlock(OdString(OD_T("OUTER")));
  addReference(outer, inner, OdGePoint3d(1, 0, 0));
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(
      addReference(modelSpaceId(), outer, OdGePoint3d(0, 5, 0), OdGeScale3d(3, 3, 3)), OdDb::kForRead);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(ref->explodeToList(pieces), eOk);
  ASSERT_EQ(pieces.length(), 1u);
  OdDbBlockReferencePtr nested = OdDbBlockReference::tryCast(pieces[0].get());
  ASSERT_FALSE(nested.isNull());
  // The reference's transform is folded into the nested one: its position (1, 0) triples to (3, 0)
  // and moves up by 5, and its factor 1 becomes 3. The line of INNER is not reached.
  EXPECT_TRUE(near(nested->fetchPosition(), OdGePoint3d(3, 5, 0)));
  EXPECT_TRUE(near(nested->fetchScaleFactors().sx, 3.0));
}

TEST_F(BlockReferenceExplode, ANestedReferenceThatCannotTakeTheScaleIsExplodedFurtherIntoTheList) {
  // A rotated nested reference cannot take a non-uniform scale whole: the explode collector draws it
  // into its pieces instead of dropping it; the block's own entities are left alone.
  const OdDbObjectId inner = makeBlock(OdString(OD_T("INNER")));
  addLine(inner, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  addLine(inner, OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0));
  const OdDbObjectId outer = makeBlock(OdString(OD_T("OUTER")));
  addReference(outer, inner, OdGePoint3d(1, 0, 0), OdGeScale3d(), 0.5);
  addLine(outer, OdGePoint3d(5, 5, 0), OdGePoint3d(6, 5, 0));
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(
      addReference(modelSpaceId(), outer, OdGePoint3d(0, 0, 0), OdGeScale3d(1, 2, 1)), OdDb::kForRead);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(ref->explodeToList(pieces), eOk);
  // Two lines come from INNER and one from OUTER, with no reference left among them.
  ASSERT_EQ(pieces.length(), 3u);
  std::vector<OdGePoint3d> ends;
  for (const OdRxObjectPtr& p : pieces) {
    OdDbLinePtr line = OdDbLinePtr::cast(p.get());
    ASSERT_FALSE(line.isNull());
    EXPECT_TRUE(line->ownId().isNull());
    // The ends are collected and searched because the test does not fix the order in which the
    // nested pieces join the list.
    ends.push_back(line->fetchEndPoint());
  }
  // The plain line doubled in y; the nested one's first line turned by 0.5 before the scale.
  EXPECT_TRUE(
      std::any_of(ends.begin(), ends.end(), [&](const OdGePoint3d& p) { return near(p, OdGePoint3d(6, 10, 0)); }));
  // The inner end (1, 0) turns to (cos 0.5, sin 0.5), moves by 1 in x and doubles in y, which
  // gives about (1.878, 0.959). Scaling before turning would give another point.
  EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [&](const OdGePoint3d& p) {
    return near(p, OdGePoint3d(1 + std::cos(0.5), 2 * std::sin(0.5), 0), 1e-9);
  }));
  EXPECT_EQ(blockEntities(outer).size(), 2u);
}

TEST_F(BlockReferenceExplode, PiecesOfAnEntityExplodedIntoTheOwnerShareItsExtendedData) {
  // Under a non-uniform scale a bulged polyline is exploded into pieces that each take the scale;
  // the first takes the clone's identity and extended data, the others a copy of the data.
  const OdDbObjectId block = makeBlock(OdString(OD_T("BENT")));
  OdDbPolylinePtr bent = OdDbPolyline::createObject();
  bent->insertVertexAt(0, OdGeFlatPoint(0, 0), 0.0);
  // A bulge is the tangent of a quarter of the arc's angle, so 1.0 makes the segment from (4, 0)
  // to (4, 3) a half circle. Doubled in y it is no longer circular, which a polyline cannot hold,
  // and so it has to become an ellipse.
  bent->insertVertexAt(1, OdGeFlatPoint(4, 0), 1.0);
  bent->insertVertexAt(2, OdGeFlatPoint(4, 3), 0.0);
  const OdDbObjectId bentId = append(block, bent.get());
  // Gives up the pointer before the polyline is opened again by its id to receive the extended
  // data.
  bent = nullptr;
  const OdDbObjectId plainId = addLine(block, OdGePoint3d(5, 5, 0), OdGePoint3d(6, 5, 0));
  // Extended data starts with the application name in group 1001, under which it is looked up
  // later; the string in group 1000 is the value that has to reach the pieces.
  OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
  xdata->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("kept"))).get());
  open<OdDbEntity>(bentId)->replaceXData(xdata.get());
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(
      addReference(modelSpaceId(), block, OdGePoint3d(0, 0, 0), OdGeScale3d(1, 2, 1)), OdDb::kForRead);
  OdArray<OdDbObjectId> ids;
  ASSERT_EQ(ref->explodeIntoOwner(open<OdDbBlockTableRecord>(modelSpaceId()).get(), &ids), eOk);
  // A line and an ellipse from the polyline, and the plain line.
  ASSERT_EQ(ids.length(), 3u);
  int carrying = 0, ellipses = 0;
  for (const OdDbObjectId& id : ids) {
    OdDbEntityPtr piece = open<OdDbEntity>(id, OdDb::kForRead);
    EXPECT_EQ(piece->recordedOwnerId(), modelSpaceId());
    ellipses += OdDbEllipsePtr::cast(piece.get()).isNull() ? 0 : 1;
    OdResBufPtr kept = piece->xDataFor(OdString(OD_T("ACAD")));
    // The plain line never had data, so a piece without any is passed over and the total is
    // checked after the loop.
    if (kept.isNull()) continue;
    ++carrying;
    ASSERT_FALSE(kept->next().isNull());
    EXPECT_EQ(kept->next()->stringValue(), OdString(OD_T("kept")));
  }
  // The line and the ellipse made from the polyline both carry the data, and the plain line does
  // not: two of the three pieces.
  EXPECT_EQ(carrying, 2);
  EXPECT_EQ(ellipses, 1);
  // The block keeps its own entities, the line with no data.
  EXPECT_EQ(blockEntities(block).size(), 2u);
  EXPECT_TRUE(open<OdDbEntity>(plainId, OdDb::kForRead)->xDataFor(OdString(OD_T("ACAD"))).isNull());
}

TEST_F(BlockReferenceExplode, GeometryPiecesResolveByBlockPropertiesAgainstTheReference) {
  // Adds a layer and returns its id. The two layers differ in both colour and lineweight, so each
  // expected value shows which layer it came from.
  auto addLayer = [&](const char* name, OdInt16 color, int lineweight) {
    OdSmartPtr<OdDbSymbolTable> table = open<OdDbSymbolTable>(m_db->idOfLayerTable());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(name));
    OdDbLayerTableRecordImpl::getImpl(layer.get())->m_color.setColorIndexValue(color);
    layer->setLineWeight(lineweight);
    return table->addRecord(layer.get());
  };
  const OdDbObjectId referenceLayer = addLayer("R", 5, 30);
  const OdDbObjectId otherLayer = addLayer("M", 2, 13);
  OdSmartPtr<OdDbSymbolTable> layers = open<OdDbSymbolTable>(m_db->idOfLayerTable(), OdDb::kForRead);
  const OdDbObjectId layer0 = layers->lookupId(OD_T("0"));
  layers = nullptr;
  const OdDbObjectId continuous = m_db->idOfContinuousLinetype();
  struct Case {
    const char* what;
    bool lineOnLayer0;
    OdUInt16 referenceColor;  // 256 by layer
    int referenceLineweight;  // -1 by layer
    OdDbObjectId expectedLayer;
    OdInt16 expectedColor;
    int expectedLineweight;
  };
  // On layer 0 the piece moves to the reference's layer R, where by layer still means the same
  // values and can stay. On layer M it would pick up M's colour 2 and lineweight 13 instead, so
  // the by-layer values of the reference are written out as R's 5 and 30. Explicit values of the
  // reference are taken over on either layer.
  const Case cases[] = {
      {"on layer 0, explicit values", true, 3, 50, referenceLayer, 3, 50},
      {"on layer 0, by-layer reference: stays by layer", true, 256, -1, referenceLayer, 256, -1},
      {"on another layer, by-layer reference: the reference's layer values", false, 256, -1, otherLayer, 5, 30},
      {"on another layer, explicit values", false, 4, 9, otherLayer, 4, 9},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdString name;
    name.printFormatted(OD_T("RESOLVED%d"), ++number);
    const OdDbObjectId block = makeBlock(name);
    const OdDbObjectId lineId = addLine(block, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
    {
      OdDbLinePtr line = open<OdDbLine>(lineId);
      line->setLayerById(c.lineOnLayer0 ? layer0 : otherLayer);
      // Colour index 0, lineweight -2 and the by-block linetype leave all three properties to the
      // reference; only the layer belongs to the line itself.
      line->setColorIndexValue(0);
      line->setLineweightValue(-2);
      line->setLinetypeById(m_db->idOfByBlockLinetype());
    }
    const OdDbObjectId referenceId = addReference(modelSpaceId(), block);
    {
      OdDbBlockReferencePtr reference = open<OdDbBlockReference>(referenceId);
      reference->setLayerById(referenceLayer);
      reference->setColorIndexValue(c.referenceColor);
      reference->setLineweightValue(c.referenceLineweight);
      reference->setLinetypeById(m_db->idOfByLayerLinetype());
    }
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(open<OdDbBlockReference>(referenceId, OdDb::kForRead)->explodeGeometryToList(pieces), eOk);
    ASSERT_EQ(pieces.length(), 1u);
    OdDbLinePtr piece = OdDbLinePtr::cast(pieces[0].get());
    ASSERT_FALSE(piece.isNull());
    EXPECT_EQ(piece->fetchLayerId(), c.expectedLayer);
    EXPECT_EQ(piece->fetchColorIndex(), c.expectedColor);
    EXPECT_EQ(piece->fetchLineweight(), c.expectedLineweight);
    // A by-layer reference linetype means the reference layer's linetype once the piece is elsewhere.
    EXPECT_EQ(piece->fetchLinetypeId(), c.lineOnLayer0 ? m_db->idOfByLayerLinetype() : continuous);
  }
}

TEST_F(BlockReferenceExplode, AnAnnotativeReferenceExplodesIntoTheGeometryItShowsAtTheScale) {
  const OdDbObjectId block = shapes();
  OdDbAnnotativeObjectPE::setAnnotativeXData(open<OdDbBlockTableRecord>(block).get(), true);
  const OdDbObjectId id = addReference(modelSpaceId(), block, OdGePoint3d(1, 1, 0));
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(id);
  // The block is marked annotative above, and the reference also needs a context for the current
  // scale; with both in place, explode has to work from the placement at that scale.
  OdDbObjectContexts::addContext(ref.get(), OdDbObjectContexts::currentAnnotationScale(ref.get()).get());
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(ref->explodeGeometryToList(pieces), eOk);
  ASSERT_EQ(pieces.length(), 3u);
  OdDbLinePtr line = OdDbLinePtr::cast(pieces[0].get());
  ASSERT_FALSE(line.isNull());
  // The line starts at the block's origin, so it has to come out exactly at the insertion point,
  // here and at the current scale alike.
  EXPECT_TRUE(near(line->fetchStartPoint(), OdGePoint3d(1, 1, 0)));
}

TEST_F(BlockReferenceExplode, NotExplodableAndIntoOwner) {
  const OdDbObjectId block = shapes();
  const OdDbObjectId id = addReference(modelSpaceId(), block, OdGePoint3d(1, 1, 0));
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(id, OdDb::kForRead);
  const std::size_t before = blockEntities(modelSpaceId()).size();
  OdSmartPtr<OdDbBlockTableRecord> owner = open<OdDbBlockTableRecord>(modelSpaceId());
  OdArray<OdDbObjectId> ids;
  ASSERT_EQ(ref->explodeIntoOwner(owner.get(), &ids), eOk);
  // Lets go of model space, opened for writing, before blockEntities goes through it again.
  owner = nullptr;
  EXPECT_EQ(ids.length(), 3u);
  // The reference is not removed by its own explode: the three pieces come on top of everything
  // that was there before.
  EXPECT_EQ(blockEntities(modelSpaceId()).size(), before + 3);
  OdDbLinePtr line = open<OdDbLine>(ids[0], OdDb::kForRead);
  EXPECT_TRUE(near(line->fetchStartPoint(), OdGePoint3d(1, 1, 0)));
  EXPECT_EQ(line->recordedOwnerId(), modelSpaceId());
  // A missing target block is a wrong call and throws, whereas the refusals below come back as
  // result codes.
  EXPECT_EQ(codeOf([&] { ref->explodeIntoOwner(nullptr); }), eNullObjectPointer);

  OdDbBlockReferencePtr loose = OdDbBlockReference::newInstance();
  loose->assignBlockRecord(block);
  // The reference has a block but was added to no database, so there is no owner space to put the
  // pieces into.
  EXPECT_EQ(loose->explodeIntoOwnerSpace(), eObjectNotInDatabase);

  // Set directly on the block's implementation; from here on both ways of exploding the reference
  // are refused, and the piece list stays empty.
  OdDbBlockTableRecordImpl::getImpl(open<OdDbBlockTableRecord>(block).get())->m_explodable = false;
  OdRxObjectPtrArray pieces;
  EXPECT_EQ(ref->explodeToList(pieces), eCanNotExplodeEntity);
  EXPECT_TRUE(pieces.isEmpty());
  EXPECT_EQ(ref->explodeIntoOwner(open<OdDbBlockTableRecord>(modelSpaceId()).get()), eCanNotExplodeEntity);
}

TEST_F(BlockReferenceExplode, WhatTakesNoTransformGoesIntoAnInsertedAnonymousBlock) {
  // CYCLE holds a rotated reference to LOOP, which holds a reference back to CYCLE: under a
  // non-uniform scale the nested reference neither folds nor explodes, so it is kept untransformed
  // in a new "*E" block inserted with the reference's transform.
  const OdDbObjectId cycle = makeBlock(OdString(OD_T("CYCLE")));
  const OdDbObjectId loop = makeBlock(OdString(OD_T("LOOP")));
  addReference(cycle, loop, OdGePoint3d(), OdGeScale3d(), 0.5);
  addReference(loop, cycle);
  // Appended after the nested reference, so the order of the ids can show where the new insert
  // goes.
  addLine(cycle, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(
      addReference(modelSpaceId(), cycle, OdGePoint3d(3, 0, 0), OdGeScale3d(1, 2, 1)), OdDb::kForRead);
  OdArray<OdDbObjectId> ids;
  ASSERT_EQ(ref->explodeIntoOwner(open<OdDbBlockTableRecord>(modelSpaceId()).get(), &ids), eOk);
  ASSERT_EQ(ids.length(), 2u);
  // The "*E" reference comes where the first placed entity went.
  OdDbLinePtr line = open<OdDbLine>(ids[1], OdDb::kForRead);
  // The line takes the scale as usual: its end (1, 0) has no y to double and moves by 3 to (4, 0).
  EXPECT_TRUE(near(line->fetchEndPoint(), OdGePoint3d(4, 0, 0)));
  OdDbBlockReferencePtr inserted = open<OdDbBlockReference>(ids[0], OdDb::kForRead);
  // What was kept untransformed shows in its old place only if the insert carries the whole
  // transform of the exploded reference.
  EXPECT_TRUE(inserted->blockTransform().isEqualTo(ref->blockTransform()));
  OdSmartPtr<OdDbBlockTableRecord> anonymous =
      open<OdDbBlockTableRecord>(inserted->fetchBlockRecordId(), OdDb::kForRead);
  // The test fixes the first two characters alone and leaves the rest of the anonymous name open.
  EXPECT_EQ(anonymous->recordName().substring(0, 2), OdString(OD_T("*E")));
  const std::vector<OdDbObjectId> kept = blockEntities(inserted->fetchBlockRecordId());
  ASSERT_EQ(kept.size(), 1u);
  OdDbBlockReferencePtr untouched = open<OdDbBlockReference>(kept[0], OdDb::kForRead);
  EXPECT_EQ(untouched->fetchBlockRecordId(), loop);
  // The block LOOP and the angle 0.5 are those given at the start, so the kept reference has not
  // been changed by the scale.
  EXPECT_TRUE(near(untouched->fetchRotation(), 0.5));
}

TEST_F(BlockReferenceTest, BlockRecordListsItsReferences) {
  const OdDbObjectId first = makeBlock(OdString(OD_T("FIRST")));
  const OdDbObjectId second = makeBlock(OdString(OD_T("SECOND")));
  const OdDbObjectId id = addReference(modelSpaceId(), first);
  // Counts the entries instead of only looking for one, so a reference listed twice gives 2 and
  // fails.
  auto listed = [&](const OdDbObjectId& block) {
    const std::vector<OdDbObjectId> ids = open<OdDbBlockTableRecord>(block, OdDb::kForRead)->blockReferenceIds();
    return std::count(ids.begin(), ids.end(), id);
  };
  EXPECT_EQ(listed(first), 1);
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(id);
  // Assigning the block it already has must not add a second entry, while moving to another block
  // has to take the old entry out as well as add the new one.
  ref->assignBlockRecord(first);
  EXPECT_EQ(listed(first), 1);
  ref->assignBlockRecord(second);
  EXPECT_EQ(listed(first), 0);
  EXPECT_EQ(listed(second), 1);
}

TEST_F(BlockReferenceTest, AuditRepairsScaleAndMissingBlock) {
  // Stays a null id. It is written past the setters below together with a scale that
  // assignScaleFactors would refuse.
  OdDbObjectId missing;
  const OdDbObjectId id = addReference(modelSpaceId(), makeBlock(OdString(OD_T("GONE"))));
  {
    OdDbBlockReferencePtr ref = open<OdDbBlockReference>(id);
    OdDbBlockReferenceImpl::getImpl(ref.get())->m_scale = OdGeScale3d(0, 1, 1e100);
    OdDbBlockReferenceImpl::getImpl(ref.get())->m_blockId = missing;
  }
  OdDbAuditInfo audit(true);
  open<OdDbBlockReference>(id)->auditObject(&audit);
  // Two findings, one for the scale as a whole, though two of its factors are bad, and one for the
  // block. Both have to count as fixed because the audit was created with true.
  EXPECT_EQ(audit.foundErrorTotal(), 2);
  EXPECT_EQ(audit.fixedErrorTotal(), 2);
  OdDbBlockReferencePtr ref = open<OdDbBlockReference>(id, OdDb::kForRead);
  EXPECT_EQ(ref->fetchScaleFactors(), OdGeScale3d(1, 1, 1));
  // A changed id is not enough: it has to open and lead to a real block record.
  OdDbObjectPtr made = ref->fetchBlockRecordId().fetchObject();
  ASSERT_FALSE(OdDbBlockTableRecord::tryCast(made.get()).isNull());
}

TEST_F(BlockReferenceTest, CopyContentsChecksTheSource) {
  OdDbBlockReferencePtr target = OdDbBlockReference::newInstance();
  // A null source and an entity of another class are both refused by an exception, each with its
  // own code.
  EXPECT_EQ(codeOf([&] { target->copyContentsFrom(nullptr); }), eNullObjectPointer);
  OdDbLinePtr line = OdDbLine::createObject();
  EXPECT_EQ(codeOf([&] { target->copyContentsFrom(line.get()); }), eWrongObjectType);
  OdDbBlockReferencePtr source = OdDbBlockReference::newInstance();
  source->assignPosition(OdGePoint3d(4, 5, 6));
  source->assignRotation(1.0);
  // Neither reference is in a database, so the placement has to copy without one.
  target->copyContentsFrom(source.get());
  EXPECT_TRUE(near(target->fetchPosition(), OdGePoint3d(4, 5, 6)));
  EXPECT_TRUE(near(target->fetchRotation(), 1.0));
}

TEST_F(BlockReferenceTest, ACopyAppendedToABlockBringsItsAttributesIntoTheDrawing) {
  const OdDbObjectId id = addReference(modelSpaceId(), makeBlock(OdString(OD_T("TAG"))));
  {
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    attribute->setTag(OdString(OD_T("T")));
    open<OdDbBlockReference>(id)->addAttribute(attribute.get());
  }
  OdDbEntityPtr copy(open<OdDbBlockReference>(id, OdDb::kForRead)->cloneObject().get());
  const OdDbObjectId copyId = open<OdDbBlockTableRecord>(modelSpaceId())->addEntity(copy.get());
  // The close has to succeed before the copy is opened again by its id; the attribute is then
  // looked for through the newly opened reference.
  ASSERT_NO_THROW(copy->closeAfterUse());
  copy = nullptr;
  OdDbBlockReferencePtr placed = open<OdDbBlockReference>(copyId, OdDb::kForRead);
  OdDbObjectIteratorPtr it = placed->makeAttributeIterator();
  ASSERT_FALSE(it->isAtEnd());
  OdDbObjectPtr attribute = it->openCurrent(OdDb::kForRead);
  ASSERT_FALSE(attribute.isNull());
  // Owner and id are both checked: the attribute has to belong to the copy and be an object of its
  // own, not the source's attribute listed a second time.
  EXPECT_EQ(attribute->recordedOwnerId(), copyId);
  EXPECT_NE(it->currentId(), open<OdDbBlockReference>(id, OdDb::kForRead)->makeAttributeIterator()->currentId());
}

TEST_F(BlockReferenceTest, ReferencesOfDerivedClassesCopyThroughTheirFields) {
  const OdDbObjectId block = makeBlock(OdString(OD_T("TAG")));
  OdDbMInsertBlockPtr array = OdDbMInsertBlock::createObject();
  array->assignBlockRecord(block);
  array->assignPosition(OdGePoint3d(4, 5, 6));
  array->assignRotation(1.0);
  array->assignScaleFactors(OdGeScale3d(2, 2, 2));
  array->setColumnCount(3);
  array->setColumnSpacing(7.0);
  // The array joins the drawing before its extended data and attribute are added, so the source of
  // the copy is a database object while the target below is not yet one.
  open<OdDbBlockTableRecord>(modelSpaceId())->addEntity(array.get());
  array->setColorIndexValue(3);
  OdResBufPtr data = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
  data->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("kept"))).get());
  array->replaceXData(data.get());
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  attribute->setTag(OdString(OD_T("T")));
  array->addAttribute(attribute.get());
  attribute = nullptr;

  // An array into a plain reference: the placement, the properties and a copy of the attribute.
  OdDbBlockReferencePtr plain = OdDbBlockReference::newInstance();
  plain->copyContentsFrom(array.get());
  EXPECT_TRUE(near(plain->fetchPosition(), OdGePoint3d(4, 5, 6)));
  EXPECT_TRUE(near(plain->fetchRotation(), 1.0));
  EXPECT_EQ(plain->fetchScaleFactors(), OdGeScale3d(2, 2, 2));
  EXPECT_EQ(plain->fetchBlockRecordId(), block);
  EXPECT_EQ(plain->fetchColorIndex(), 3);
  OdResBufPtr copied = plain->xDataFor(OdString(OD_T("ACAD")));
  ASSERT_FALSE(copied.isNull());
  ASSERT_FALSE(copied->next().isNull());
  EXPECT_EQ(copied->next()->stringValue(), OdString(OD_T("kept")));
  // The target joins model space only after the copy; its attribute then has to name the new id as
  // owner.
  const OdDbObjectId plainId = open<OdDbBlockTableRecord>(modelSpaceId())->addEntity(plain.get());
  plain->closeAfterUse();
  OdDbObjectIteratorPtr attributes = open<OdDbBlockReference>(plainId, OdDb::kForRead)->makeAttributeIterator();
  ASSERT_FALSE(attributes->isAtEnd());
  EXPECT_EQ(attributes->openCurrent(OdDb::kForRead)->recordedOwnerId(), plainId);
  // The array keeps its own attribute, so the two ids have to differ.
  EXPECT_NE(attributes->currentId(), array->makeAttributeIterator()->currentId());

  // A plain reference into an array: the array keeps its own rows and columns.
  OdDbBlockReferencePtr source = OdDbBlockReference::newInstance();
  source->assignPosition(OdGePoint3d(1, 1, 0));
  // Only what a plain reference has is replaced: the position changes, while the 3 columns and the
  // spacing 7, which the source knows nothing of, stay.
  array->copyContentsFrom(source.get());
  EXPECT_TRUE(near(array->fetchPosition(), OdGePoint3d(1, 1, 0)));
  EXPECT_EQ(array->columnCount(), 3);
  EXPECT_DOUBLE_EQ(array->columnSpacing(), 7.0);
}

TEST_F(BlockReferenceTest, SequenceEndRefusesErase) {
  OdDbSequenceEndPtr end = OdDbSequenceEnd::createObject();
  m_db->addObjectToDatabase(end.get(), modelSpaceId());
  // The refusal comes back as a result code and the object must not be left marked as erased. The
  // hook lets the opposite request, erased = false, through.
  EXPECT_EQ(end->setErasedState(true), eObjectCanTBeErased);
  EXPECT_FALSE(end->isErasedChecked());
  EXPECT_EQ(end->eraseRequestHook(false), eOk);
}

}  // namespace

}  // namespace entities_block_reference_test
