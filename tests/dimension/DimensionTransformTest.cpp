// Dimensions under a matrix: the base's normal, points and block placement, the direction values of
// the kinds (rotation, oblique angle, leader length, horizontal direction), and the explode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbPoint.h"
#include "dimension/OdDbDimensionImpl.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRotatedDimension.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_transform_test {

namespace {

// Runs dimensions through matrices and checks what follows the matrix, what stays put and what is
// refused. Small builders make the matrices, the fixture puts a fresh dimension into model space,
// and a test then transforms it in place or takes a transformed copy. The two routes differ: a
// resident dimension refuses a non-uniform scale and keeps its block placement, while a copy
// accepts such a scale and turns the placement. The last two tests cover the matrix built from the
// stored block placement and the explode through the dimension's block. Table-driven tests make a
// new dimension per case, so no state carries over.
constexpr double kPi = 3.14159265358979323846;

OdGePoint3d P(double x, double y, double z) { return OdGePoint3d(x, y, z); }
bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

// Relies on a default-constructed matrix being the identity, as do the two builders below: only
// the entries that differ are written.
OdGeMatrix3d scaling(double x, double y, double z) {
  OdGeMatrix3d m;
  m.entry[0][0] = x;
  m.entry[1][1] = y;
  m.entry[2][2] = z;
  return m;
}

// Points are column vectors, so a positive angle turns counterclockwise: (1, 0, 0) goes to (cos,
// sin, 0).
OdGeMatrix3d rotationAboutZ(double angle) {
  OdGeMatrix3d m;
  m.entry[0][0] = std::cos(angle);
  m.entry[0][1] = -std::sin(angle);
  m.entry[1][0] = std::sin(angle);
  m.entry[1][1] = std::cos(angle);
  return m;
}

OdGeMatrix3d translation(double x, double y, double z) {
  OdGeMatrix3d m;
  m.entry[0][3] = x;
  m.entry[1][3] = y;
  m.entry[2][3] = z;
  return m;
}

class DimensionTransform : public NewDatabaseFixture {
 protected:
  // The dimension joins the database before a test sets its values, so the setters and transforms
  // act on a resident object.
  template <class T>
  OdSmartPtr<T> resident() {
    OdSmartPtr<T> dimension = T::createObject();
    m_db->addObjectToDatabase(dimension.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    return dimension;
  }
  static OdDbDimensionImpl* impl(OdDbDimension* dimension) { return OdDbDimensionImpl::getImpl(dimension); }
  // Uses EXPECT because a fatal ASSERT cannot return from a function with a result. A failed copy
  // or a wrong type is therefore left to the caller, which checks for null before using the
  // pointer.
  template <class T>
  static OdSmartPtr<T> copyOf(const OdDbDimension* dimension, const OdGeMatrix3d& m) {
    OdDbEntityPtr copy;
    EXPECT_EQ(dimension->transformedCopy(m, copy), eOk);
    return OdSmartPtr<T>::cast(copy);
  }
};

// A refused matrix must leave both points untouched, not half moved, so that case expects the
// starting coordinates.
TEST_F(DimensionTransform, MatrixMovesTheBaseAndRefusesNonUniformScales) {
  struct Case {
    const char* name;
    OdGeMatrix3d m;
    OdResult result;
    OdGePoint3d definition, text;
  };
  const Case cases[] = {
      {"in the plane", translation(1, 2, 0), eOk, P(11, 2, 0), P(6, 7, 1)},
      {"along z", translation(0, 0, 3), eOk, P(10, 0, 3), P(5, 5, 4)},
      {"scale 2", scaling(2, 2, 2), eOk, P(20, 0, 0), P(10, 10, 2)},
      {"scale x only", scaling(2, 1, 1), eCannotTransformByNonUniformScalingMatrix, P(10, 0, 0), P(5, 5, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbRotatedDimensionPtr d = resident<OdDbRotatedDimension>();
    d->assignDimensionLinePoint(P(10, 0, 0));
    d->assignTextPosition(P(5, 5, 1));
    EXPECT_EQ(d->applyTransform(c.m), c.result);
    EXPECT_TRUE(near(d->fetchDimensionLinePoint(), c.definition));
    EXPECT_TRUE(near(d->fetchTextPosition(), c.text));
    // The elevation comes from the text point, not from the dimension line point: scaled by 2, the
    // text z goes from 1 to 2 while the other point stays at z 0.
    EXPECT_DOUBLE_EQ(d->fetchElevation(), c.text.z);
  }
}

// The rotation follows the matrix; an oblique angle of 0 stays 0 while the extension lines stay
// perpendicular and becomes the angle between them otherwise.
TEST_F(DimensionTransform, RotatedDimensionKeepsItsDirections) {
  struct Case {
    const char* name;
    double rotation;
    OdGeMatrix3d m;
    double newRotation;
    bool perpendicular;
  };
  const double r30 = kPi / 6;
  // In the last case the line direction (0.866, 0.5) becomes (1.732, 0.5), so the rotation drops
  // from 30 to about 16.1 degrees. A stretch along or across the axes keeps right angles; this one
  // does not.
  const Case cases[] = {
      {"rotated by 30 degrees", 0.2, rotationAboutZ(r30), 0.2 + r30, true},
      {"stretched along its line", 0.0, scaling(2, 1, 1), 0.0, true},
      {"stretched across its line", r30, scaling(2, 1, 1), std::atan2(std::sin(r30), 2 * std::cos(r30)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbRotatedDimensionPtr d = resident<OdDbRotatedDimension>();
    d->assignRotationAngle(c.rotation);
    // The copy has to be used here, since two of the matrices scale x alone and applyTransform
    // refuses those.
    OdDbRotatedDimensionPtr moved = copyOf<OdDbRotatedDimension>(d.get(), c.m);
    ASSERT_FALSE(moved.isNull());
    EXPECT_NEAR(moved->fetchRotationAngle(), c.newRotation, 1e-12);
    if (c.perpendicular) {
      // Compared exactly: 0 stands for perpendicular extension lines, so a rounding remainder
      // stored as an angle would already be a different value.
      EXPECT_EQ(moved->fetchObliqueAngle(), 0.0);
    } else {
      // The extension line starts 90 degrees past the rotation, at 120 degrees. Stretched, (-0.5,
      // 0.866) becomes (-1, 0.866), about 139.1 degrees, and less the new rotation of 16.1 that
      // leaves an oblique angle of about 123.
      const double d2 = std::atan2(std::sin(r30 + kPi / 2), 2 * std::cos(r30 + kPi / 2));
      EXPECT_NEAR(moved->fetchObliqueAngle(), d2 - c.newRotation, 1e-12);
    }
  }
}

// A radial leader length follows the matrix along the line from the chord point away from the
// centre (or along the horizontal direction when they coincide), keeping its sign.
TEST_F(DimensionTransform, RadialLeaderLengthFollowsTheMatrixAndKeepsItsSign) {
  struct Case {
    const char* name;
    OdGePoint3d center;
    double horizontal;
    double length;
    OdGeMatrix3d m;
    double newLength;
  };
  // The chord point stays at (1, 0, 0), so the first four centres give a leader along x: doubling
  // x turns 3 into 6, doubling y leaves 3. With the centre on the chord point the horizontal angle
  // decides: 0 runs along x and gives 6, a quarter turn runs along y and gives 3. The mirrored
  // case reverses the direction, yet -3 stays -3 because only the magnitude is recomputed.
  const Case cases[] = {
      {"scaled by 2", P(0, 0, 0), 0.0, 3.0, scaling(2, 2, 2), 6.0},
      {"mirrored", P(0, 0, 0), 0.0, -3.0, scaling(-1, 1, 1), -3.0},
      {"stretched along its line", P(-1, 0, 0), 0.0, 3.0, scaling(2, 1, 1), 6.0},
      {"stretched across its line", P(-1, 0, 0), 0.0, 3.0, scaling(1, 2, 1), 3.0},
      {"centre on the chord, horizontal text", P(1, 0, 0), 0.0, 3.0, scaling(2, 1, 1), 6.0},
      {"centre on the chord, vertical text", P(1, 0, 0), -kPi / 2, 3.0, scaling(2, 1, 1), 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbRadialDimensionPtr d = resident<OdDbRadialDimension>();
    d->assignCenterPoint(c.center);
    d->assignChordPoint(P(1, 0, 0));
    d->assignLeaderLength(c.length);
    d->assignHorizontalRotation(c.horizontal);
    OdDbRadialDimensionPtr moved = copyOf<OdDbRadialDimension>(d.get(), c.m);
    ASSERT_FALSE(moved.isNull());
    EXPECT_NEAR(moved->fetchLeaderLength(), c.newLength, 1e-12);
  }
}

// Only a dimension outside a drawing carries its block placement along.
TEST_F(DimensionTransform, TransformedCopyTurnsTheBlockPlacement) {
  OdDbRotatedDimensionPtr d = resident<OdDbRotatedDimension>();
  impl(d.get())->m_blockRotation = 0.3;
  OdDbRotatedDimensionPtr copy = copyOf<OdDbRotatedDimension>(d.get(), rotationAboutZ(kPi / 2));
  ASSERT_FALSE(copy.isNull());
  EXPECT_NEAR(impl(copy.get())->m_blockRotation, 0.3 + kPi / 2, 1e-12);
  for (double scale : impl(copy.get())->m_blockScale) EXPECT_NEAR(scale, 1.0, 1e-12);
  EXPECT_EQ(impl(d.get())->m_blockRotation, 0.3);
  // The same matrix in place succeeds, but the dimension is resident, so its block rotation stays
  // at 0.3.
  ASSERT_EQ(d->applyTransform(rotationAboutZ(kPi / 2)), eOk);
  EXPECT_EQ(impl(d.get())->m_blockRotation, 0.3);
}

// A writer that leaves the DWG-only block scale unset stores zeros; a factor a block reference
// would not keep is taken as 1, the others stay.
TEST_F(DimensionTransform, BlockTransformTakesUnusableScaleFactorsAsOne) {
  struct Case {
    const char* name;
    double stored[3];
    OdGeVector3d kept;
  };
  const double nan = std::nan("");
  // The cutoff for a small factor lies between 1e-16, which is replaced, and 1e-14, which is kept.
  // Negative factors count as usable, so mirroring survives.
  const Case cases[] = {
      {"all zero", {0.0, 0.0, 0.0}, {1, 1, 1}},
      {"flat", {2.0, 2.0, 0.0}, {2, 2, 1}},
      {"tiny, huge and not a number", {1e-16, 1e99, nan}, {1, 1, 1}},
      {"mirrored and scaled", {-0.5, 3.0, 1e-14}, {-0.5, 3, 1e-14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbRotatedDimensionPtr d = resident<OdDbRotatedDimension>();
    impl(d.get())->m_blockPosition = OdGeFlatPoint(4, 5);
    for (int i = 0; i < 3; ++i) impl(d.get())->m_blockScale[i] = c.stored[i];
    const OdGeMatrix3d m = d->blockTransform();
    // The probe (1, 1, 1) shows each factor as an offset from the block position: the flat case
    // lands on (6, 7, 1), where a z factor left at 0 would give (6, 7, 0).
    EXPECT_TRUE(near(P(1, 1, 1).transformBy(m), P(4 + c.kept.x, 5 + c.kept.y, c.kept.z)));
    // NaN never equals itself, so this comparison needs a first factor that is a number, as in the
    // cases above.
    EXPECT_EQ(impl(d.get())->m_blockScale[0], c.stored[0]) << "the stored value is kept";
  }
}

TEST_F(DimensionTransform, ExplodeGivesTheBlocksPiecesWithoutItsPoints) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString("*D"));
  OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId blockId = table->addRecord(block.get());
  // Releases the table opened for writing; the block stays open to take its entities.
  table = nullptr;
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignEndPoint(P(1, 0, 0));
  block->addEntity(line.get());
  OdDbPointPtr point = OdDbPoint::createObject();
  block->addEntity(point.get());
  // A by-block line on layer 0 takes the dimension's colour and layer; a line of its own keeps them.
  OdDbLinePtr byBlock = OdDbLine::createObject();
  byBlock->assignEndPoint(P(0, 1, 0));
  block->addEntity(byBlock.get());
  // Colour index 0 means by block, so the explode has to find the colour on the dimension.
  byBlock->setColorIndexValue(0);
  line->setColorIndexValue(4);
  // Lets go of the block before the explode has to read it through its id.
  block = nullptr;
  OdDbLayerTableRecordPtr own = OdDbLayerTableRecord::newInstance();
  own->setRecordName(OdString("DIMS"));
  OdDbSymbolTablePtr ownLayers = OdDbSymbolTable::tryCast(m_db->idOfLayerTable().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId dimsLayer = ownLayers->addRecord(own.get());
  const OdDbObjectId layer0 = ownLayers->lookupId(OD_T("0"));
  ownLayers = nullptr;

  OdDbRotatedDimensionPtr d = resident<OdDbRotatedDimension>();
  d->assignDimBlockId(blockId);
  d->setLayerById(dimsLayer);
  d->setColorIndexValue(3);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(d->explodeToList(pieces), eOk);
  // Three entities went in and the point is dropped; the two lines keep their order in the block,
  // which the casts below depend on.
  ASSERT_EQ(pieces.length(), 2u);
  OdDbLinePtr first = OdDbLinePtr::cast(pieces[0]);
  OdDbLinePtr second = OdDbLinePtr::cast(pieces[1]);
  ASSERT_FALSE(first.isNull() || second.isNull());
  EXPECT_EQ(first->fetchColorIndex(), 4);
  EXPECT_EQ(second->fetchColorIndex(), 3);
  EXPECT_EQ(second->fetchLayerId(), dimsLayer);
  EXPECT_EQ(line->fetchLayerId(), layer0);  // the block's own entities stay as they are
  line = nullptr;
  d->setLayerById(layer0);

  // A dimension on the constraint layer shows a constraint and does not explode.
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  layer->setRecordName(OdString(kConstraintDimensionLayer));
  OdDbSymbolTablePtr layers = OdDbSymbolTable::tryCast(m_db->idOfLayerTable().fetchObject(OdDb::kForWrite).get());
  layers->addRecord(layer.get());
  layers = nullptr;
  // The layer is looked up by name, so its record has to be in the table by now.
  ASSERT_EQ(d->setLayerByName(OdString(kConstraintDimensionLayer), true, true), eOk);
  // The list still holds the two earlier pieces; emptied first, it shows that the refused explode
  // adds nothing.
  pieces.clear();
  EXPECT_EQ(d->explodeToList(pieces), eInvalidInput);
  EXPECT_EQ(pieces.length(), 0u);
}

}  // namespace

}  // namespace entities_dimension_transform_test
