// Culling volumes: boxes, spheres and oriented boxes against an orthographic rectangle or block
// and against a frustum, and how the volumes move.

#include <cmath>
#include <functional>

#include "gs/cache/OdGsCullingVolume.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_culling_volume_test {

namespace {

using P = OdGsCullingPrimitive;
// Volumes on the stack, their counting doing nothing.
using OrthoVolume = OdStaticRxObject<OdGsOrthoCullingVolumeImpl>;
using FrustumVolume = OdStaticRxObject<OdGsFrustumCullingVolumeImpl>;

// Takes the low corner first, then the high one.
OdGeExtents3d box(double x0, double y0, double z0, double x1, double y1, double z1) {
  return OdGeExtents3d(OdGePoint3d(x0, y0, z0), OdGePoint3d(x1, y1, z1));
}

// One primitive and the answer a volume must give for it; the name labels a failure through the
// trace in check.
struct Case {
  const char* name;
  P primitive;
  // 0 when the primitive lies outside the volume, 2 when it lies wholly inside, 1 for the rest. A
  // primitive that surrounds the volume also counts as 1, since part of it sticks out.
  int expected;
};

// Puts each primitive to both queries, so that the yes-or-no answer can't drift from the
// classification: 1 and 2 must intersect, 0 must not.
void check(const OdGsCullingVolume& volume, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(volume.classifyPrimitive(c.primitive), c.expected);
    EXPECT_EQ(volume.intersectsPrimitive(c.primitive), c.expected != OdGsCullingVolume::kOutside);
  }
}

TEST(CullingVolumeTest, AnOrthographicRectangleNeverCullsOnDepth) {
  OrthoVolume empty;
  // An orthographic volume that was never set meets nothing, whereas a frustum without planes
  // contains everything.
  EXPECT_FALSE(empty.intersectsPrimitive(P::ofBox(box(0, 0, 0, 1, 1, 1))));

  OrthoVolume v;
  // Width 10 and height 4 about the origin: the rectangle runs from -5 to 5 in x and from -2 to 2
  // in y. The box from x = 4 to 6 therefore crosses a side, and the one starting at 5.5 is
  // outside.
  ASSERT_TRUE(v.setFromView(OdGePoint3d(0, 0, 5), OdGeVector3d(0, 0, -1), OdGeVector3d(0, 1, 0), 10, 4));
  EXPECT_EQ(v.form(), 0);
  // The corner spheres show that distance to the corner (5, 2) decides, not a rectangle grown by
  // the radius. From (5.8, 2.8) it is about 1.13, more than the radius 1, so outside; from (5.5,
  // 2.5) it is about 0.71, so crossing. Both centres would lie within the grown rectangle.
  check(v, {
               {"box inside, far below the depth", P::ofBox(box(-1, -1, -1e6, 1, 1, -1e5)), 2},
               {"box crossing a side", P::ofBox(box(4, 0, 0, 6, 1, 0)), 1},
               {"box around the rectangle", P::ofBox(box(-20, -20, 0, 20, 20, 0)), 1},
               {"box beyond the right side", P::ofBox(box(5.5, 0, 0, 6, 1, 0)), 0},
               {"sphere inside", P::ofSphere(OdGePoint3d(0, 0, 99), 1), 2},
               {"sphere just inside a side, closer than its radius", P::ofSphere(OdGePoint3d(4.5, 0, 0), 1), 1},
               {"sphere off a corner, outside its rounded reach", P::ofSphere(OdGePoint3d(5.8, 2.8, 0), 1), 0},
               {"sphere off a corner, within its reach", P::ofSphere(OdGePoint3d(5.5, 2.5, 0), 1), 1},
               {"oriented box inside",
                P::ofOrientedBox(OdGePoint3d(-1, -1, 0), OdGeVector3d(1, 1, 0), OdGeVector3d(-1, 1, 0),
                                 OdGeVector3d(0, 0, 1)),
                2},
           });
  // A twisted view is a block; it culls across its rectangle only.
  OrthoVolume twisted;
  // The up vector turns the 2 by 2 square by 45 degrees, so its corners lie on the axes at about
  // 1.414 and its sides follow |x| + |y| = 1.414. The box starting at (0.9, 0.9) has a sum of at
  // least 1.8 and is outside, though the unturned square would hold it.
  ASSERT_TRUE(twisted.setFromView(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, -1), OdGeVector3d(1, 1, 0), 2, 2));
  EXPECT_EQ(twisted.form(), 1);
  check(twisted, {
                     {"small box at the centre", P::ofBox(box(-0.1, -0.1, 50, 0.1, 0.1, 60)), 2},
                     {"box at a corner of the axis-aligned square", P::ofBox(box(0.9, 0.9, 0, 1, 1, 0)), 0},
                     {"box on the rotated corner", P::ofBox(box(-0.1, 1.3, 0, 0.1, 1.5, 0)), 1},
                 });
  // An up vector parallel to the view direction spans no rectangle, so the setup reports failure.
  EXPECT_FALSE(OrthoVolume().setFromView(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 2), 1, 1));
}

TEST(CullingVolumeTest, MovingAnOrthographicRectangle) {
  OrthoVolume v;
  // Looking the other way with up reversed still leaves the sides along x and y, so the form stays
  // 0 until the rotation below.
  ASSERT_TRUE(v.setFromView(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(0, -1, 0), 2, 2));
  OdGeMatrix3d scaleShift = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 3));
  // Together with the shift this maps x to 2x + 10, so the side from -1 to 1 becomes 8 to 12. The
  // box from 8.5 to 11.5 fits only if the width is scaled as well as moved.
  scaleShift.entry[0][0] = 2.0;
  v.transformVolume(scaleShift);
  EXPECT_EQ(v.form(), 0);
  EXPECT_EQ(v.classifyPrimitive(P::ofBox(box(8.5, -0.5, 0, 11.5, 0.5, 0))), 2);
  EXPECT_EQ(v.classifyPrimitive(P::ofBox(box(-1, -1, 0, 1, 1, 0))), 0);
  // A rotation about z makes it a block one unit thick around its depth.
  v.transformVolume(
      OdGeMatrix3d::makeRotationMatrix(std::acos(-1.0) / 4, OdGeVector3d(0, 0, 1), OdGePoint3d(10, 0, 0)));
  EXPECT_EQ(v.form(), 1);
  EXPECT_EQ(v.classifyPrimitive(P::ofBox(box(9.9, -0.1, 0, 10.1, 0.1, 0))), 2);
}

TEST(CullingVolumeTest, AFrustumTestsTheSidePlanesItCounts) {
  // Apex at the origin looking along +y, 90 degrees both ways: at distance y the half size is y.
  const OdGePoint3d apex(0, 0, 0);
  const OdGeVector3d dir(0, 1, 0), up(0, 0, 1);
  // Half of pi, the full opening angle of 90 degrees.
  const double quarter = std::acos(-1.0) / 2;
  FrustumVolume sides, all, capped, none;
  // The three volumes differ in the number of planes asked for: 4 leaves out the near and far
  // distances 1 and 10, 6 includes them, and 9 is cut down to 6.
  ASSERT_TRUE(sides.setFromFieldOfView(apex, dir, up, quarter, 1.0, 4, 1.0, 10.0));
  ASSERT_TRUE(all.setFromFieldOfView(apex, dir, up, quarter, 1.0, 6, 1.0, 10.0));
  ASSERT_TRUE(capped.setFromTwoAngles(apex, dir, up, quarter, true, 1.0, 9, 1.0, 10.0));
  EXPECT_EQ(capped.planeCount(), 6u);
  // At y = 20 the frustum's half size is 20, so this box is well within the side planes, and only
  // the far plane at 10 can reject it.
  const P beyondFar = P::ofBox(box(-1, 20, -1, 1, 21, 1));
  EXPECT_EQ(sides.classifyPrimitive(beyondFar), 2);
  EXPECT_EQ(all.classifyPrimitive(beyondFar), 0);
  EXPECT_EQ(capped.classifyPrimitive(beyondFar), 0);
  // The side planes are x = ±y and z = ±y. The sphere at z = 4.8, y = 5 is 0.2 / 1.414, about
  // 0.14, from the top plane, less than its radius, so it crosses. The one at x = -8 is 3 / 1.414,
  // about 2.12, beyond the left plane. The oriented box runs from y = 0.5 to 1.5, across the near
  // plane at 1.
  check(all, {
                 {"box inside", P::ofBox(box(-1, 4, -1, 1, 5, 1)), 2},
                 {"box straddling the right plane", P::ofBox(box(3, 4, -1, 6, 5, 1)), 1},
                 {"box behind the apex", P::ofBox(box(-1, -5, -1, 1, -4, 1)), 0},
                 {"sphere inside", P::ofSphere(OdGePoint3d(0, 5, 0), 1), 2},
                 {"sphere just inside the top plane", P::ofSphere(OdGePoint3d(0, 5, 4.8), 1), 1},
                 {"sphere outside the left plane", P::ofSphere(OdGePoint3d(-8, 5, 0), 1), 0},
                 {"oriented box crossing the near plane",
                  P::ofOrientedBox(OdGePoint3d(-0.2, 0.5, -0.2), OdGeVector3d(0.4, 0, 0), OdGeVector3d(0, 1, 0),
                                   OdGeVector3d(0, 0, 0.4)),
                  1},
             });
  // Without planes everything is inside.
  EXPECT_EQ(none.classifyPrimitive(beyondFar), 2);
  // Moved along x, the frustum follows.
  all.transformVolume(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(100, 0, 0)));
  // The same box shifted by 100 is inside, and its old place is now outside, so the planes'
  // distances moved too.
  EXPECT_EQ(all.classifyPrimitive(P::ofBox(box(99, 4, -1, 101, 5, 1))), 2);
  EXPECT_EQ(all.classifyPrimitive(P::ofBox(box(-1, 4, -1, 1, 5, 1))), 0);
}

}  // namespace

TEST(CullingVolumeTest, AVolumeCopiesOnlyFromItsOwnClass) {
  const double quarter = std::acos(-1.0) / 2;
  const P inside = P::ofBox(box(-1, 4, -1, 1, 5, 1));
  const P beyondFar = P::ofBox(box(-1, 20, -1, 1, 21, 1));
  FrustumVolume all, copy;
  ASSERT_TRUE(all.setFromFieldOfView(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1), quarter, 1.0,
                                     6, 1.0, 10.0));
  // The copy must bring the plane count along with the planes: with fewer planes the box beyond
  // the far one would no longer be rejected.
  copy.copyContentsFrom(&all);
  EXPECT_EQ(copy.planeCount(), 6u);
  EXPECT_EQ(copy.classifyPrimitive(inside), 2);
  EXPECT_EQ(copy.classifyPrimitive(beyondFar), 0);

  OrthoVolume rect, block, target;
  ASSERT_TRUE(rect.setFromView(OdGePoint3d(0, 0, 3), OdGeVector3d(0, 0, -1), OdGeVector3d(0, 1, 0), 4, 4));
  // Looking along y, the view's rectangle doesn't lie in the xy plane, so this volume takes the
  // block form.
  ASSERT_TRUE(block.setFromView(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1), 4, 4));
  target.copyContentsFrom(&block);
  EXPECT_EQ(target.form(), 1);
  // Going from block to rectangle checks that nothing of the earlier form remains: the box at z =
  // 50 to 60 must be inside again, as a rectangle ignores depth.
  target.copyContentsFrom(&rect);
  EXPECT_EQ(target.form(), 0);
  EXPECT_EQ(target.classifyPrimitive(P::ofBox(box(-1, -1, 50, 1, 1, 60))), 2);
  EXPECT_EQ(target.classifyPrimitive(P::ofBox(box(5, 5, 0, 6, 6, 1))), 0);

  // Both directions are tried; the wrapper gives the two lambdas one type so that they can share a
  // list.
  for (const auto& attempt : {std::function<void()>([&] { target.copyContentsFrom(&all); }),
                              std::function<void()>([&] { copy.copyContentsFrom(&rect); })}) {
    try {
      attempt();
      ADD_FAILURE() << "a volume of another class was copied";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eNotApplicable);
    }
  }
  // A failed copy leaves the volume as it was.
  EXPECT_EQ(copy.classifyPrimitive(beyondFar), 0);
}

TEST(CullingVolumeTest, PlaneRecordsBoxesAndCornersOfTheHelpers) {
  const auto plane = [](double a, double b, double c, double d) {
    OdGsCullingPlane p;
    p.normal = OdGeVector3d(a, b, c);
    p.d = d;
    return p;
  };
  // The near match is off by 1e-11 and the near miss by 1e-3, so the tolerance must lie between
  // them. The last case differs in the normal's x alone, which must be enough to refuse a match.
  struct Case {
    const char* name;
    OdGsCullingPlane other;
    bool match;
  } cases[] = {{"equal", plane(0, 0, 1, 5), true},
               {"within the tolerance", plane(1e-11, 0, 1, 5 + 1e-11), true},
               {"another distance", plane(0, 0, 1, 5.001), false},
               {"another normal", plane(0, 1, 0, 5), false},
               {"only the first value differs", plane(0.5, 0, 1, 5), false}};
  for (const Case& c : cases) EXPECT_EQ(planeParametersMatch(plane(0, 0, 1, 5), c.other), c.match) << c.name;

  OdGeExtents3d into(OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2));
  // The low z of 3 is above the high z of 2, so the source is refused and the target keeps its
  // values.
  EXPECT_FALSE(assignExtentsIfValid(OdGeExtents3d(OdGePoint3d(0, 0, 3), OdGePoint3d(5, 5, 2)), into));
  EXPECT_EQ(into.maxPoint().x, 2.0);
  // A box with no thickness in x is still valid.
  EXPECT_TRUE(assignExtentsIfValid(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 5, 2)), into));
  EXPECT_EQ(into.minPoint().x, 0.0);
  EXPECT_EQ(into.maxPoint().y, 5.0);

  // Edges of different directions and lengths, so that a swapped or repeated one would show.
  const OdGsCullingPrimitive from = OdGsCullingPrimitive::ofOrientedBox(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 0, 0),
                                                                        OdGeVector3d(0, 2, 0), OdGeVector3d(0, 0, 3));
  OdGsCullingPrimitive copy = OdGsCullingPrimitive::ofSphere(OdGePoint3d(9, 9, 9), 1);
  copyFourCorners(from, copy);
  EXPECT_TRUE(copy.base == from.base);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(copy.edges[i] == from.edges[i]) << i;
  // Only the shape's vectors move: it stays a sphere of its own centre.
  EXPECT_EQ(copy.kind, OdGsCullingPrimitive::kSphere);
  EXPECT_EQ(copy.center.x, 9.0);
}

// A view's volumes come from the registered classes, which may be registered once only.
class CullingVolumeClassTest : public gstest::GsTest {};

TEST_F(CullingVolumeClassTest, VolumesAreMadeThroughTheirRegisteredClasses) {
  // The static functions are held as pointers, so one loop can put both classes through the same
  // registration cycle.
  struct Case {
    const OdChar* name;
    OdRxClass* (*desc)();
    void (*init)();
    void (*uninit)();
    int kind;
  } cases[] = {
      {OD_T("OdGsOrthoCullingVolume"), &OdGsOrthoCullingVolume::desc, &OdGsOrthoCullingVolume::rxInit,
       &OdGsOrthoCullingVolume::rxUninit, 0},
      {OD_T("OdGsFrustumCullingVolume"), &OdGsFrustumCullingVolume::desc, &OdGsFrustumCullingVolume::rxInit,
       &OdGsFrustumCullingVolume::rxUninit, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    OdRxClass* cls = c.desc();
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->className() == OdString(c.name));
    EXPECT_EQ(cls->parentClass(), OdGsCullingVolume::desc());
    OdRxObjectPtr made = cls->createInstance();
    OdGsCullingVolumePtr volume = OdGsCullingVolumePtr::cast(made.get());
    ASSERT_FALSE(volume.isNull());
    EXPECT_EQ(volume->volumeKind(), c.kind);
    EXPECT_EQ(volume->classDescriptor(), cls);
    // The cast took a reference of its own; once the first pointer lets go, exactly one must
    // remain, or the object would leak or die early.
    made.releaseHeld();
    EXPECT_EQ(volume->referenceCount(), 1);
    try {
      c.init();
      ADD_FAILURE() << "registered twice";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), OdResult(312));
    }
    // The first removal must succeed for the second to be the one that fails.
    c.uninit();
    try {
      c.uninit();
      ADD_FAILURE() << "retired twice";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eNotInitializedYet);
    }
    // Registers the class again, since the later checks and other tests need it.
    c.init();
  }
  // Without its class no volume is made.
  OdGsOrthoCullingVolume::rxUninit();
  // Creation must throw here instead of handing back a null pointer.
  try {
    OdGsOrthoCullingVolume::createObject();
    ADD_FAILURE() << "made without a class";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  // Restores the class before the test ends, as registration is shared by the whole process.
  OdGsOrthoCullingVolume::rxInit();
  EXPECT_EQ(OdGsFrustumCullingVolume::createObject()->volumeKind(), 1);
}

}  // namespace gs_culling_volume_test
