// Grip points of rotated and aligned dimensions while "GripPoints" runs: the grips each offers,
// what moving each grip assigns, the text that leads the dimension line, and refused moves.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "dimrecompute/OdRecomputeDimBlockModule.h"
#include "dynblocks/grippoints/OdDbDimGripPoints.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "entities/curves/OdDbLine.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/dynblocks/DynamicReferenceFixture.h"

namespace dynblocks_dim_grip_test {

using Points = std::vector<OdGePoint3d>;

// The size check returns from this helper before the loop could index past the shorter list. It
// does not end the calling test, which goes on to its next check.
void expectPoints(const OdGePoint3dArray& got, const Points& wanted, const char* what) {
  ASSERT_EQ(got.size(), wanted.size()) << what;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    EXPECT_TRUE(got[static_cast<OdUInt32>(i)].isEqualTo(wanted[i], OdGeTolerance(1e-9, 1e-9)))
        << what << " " << i << ": (" << got[static_cast<OdUInt32>(i)].x << ", " << got[static_cast<OdUInt32>(i)].y
        << ", " << got[static_cast<OdUInt32>(i)].z << ")";
}

void expectPoint(const OdGePoint3d& got, const OdGePoint3d& wanted, const char* what) {
  EXPECT_TRUE(got.isEqualTo(wanted, OdGeTolerance(1e-9, 1e-9)))
      << what << ": (" << got.x << ", " << got.y << ", " << got.z << ")";
}

// How the text stands before a move.
struct TextState {
  // False leaves the text at its default position, true marks it as placed by hand. Several grips
  // move different points depending on this.
  bool userSet = false;
  // The DIMTMOVE value to assign. Together with the flag above it decides whether the text and the
  // dimension line, arc point or leader end move together.
  OdInt16 dimtmove = 0;
};

// Rotated and aligned dimensions name these setters alike, so one template fills both.
template <class T>
void placePoints(T* dimension, const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& line,
                 const OdGePoint3d& text, TextState state) {
  dimension->assignFirstExtensionPoint(first);
  dimension->assignSecondExtensionPoint(second);
  dimension->assignDimensionLinePoint(line);
  dimension->assignTextPosition(text);
  // Assigning a text position does not by itself count as placing it by hand; this call makes the
  // difference.
  if (state.userSet) dimension->useSetTextPosition();
  dimension->assignDimtmove(state.dimtmove);
}

// 13 (0,0), 14 (10,0), 10 (10,5), text (5,6): the dimension line runs along y = 5.
OdDbDimensionPtr rotated(TextState state = {}, bool jog = false) {
  OdDbRotatedDimensionPtr dimension = OdDbRotatedDimension::createObject();
  placePoints(dimension.get(), {0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 6, 0}, state);
  // The jog lies on the dimension line y = 5 and adds a sixth grip, index 5.
  if (jog) dimension->assignJogPosition(OdGePoint3d(5, 5, 0));
  return dimension;
}

// The first extension point and the text are fixed. The callers choose the line point straight out
// from the second extension point: (7,13) is (10,10) moved by (-3,3), at right angles to the
// diagonal.
OdDbDimensionPtr aligned(const OdGePoint3d& second, const OdGePoint3d& line, TextState state = {}) {
  OdDbAlignedDimensionPtr dimension = OdDbAlignedDimension::createObject();
  placePoints(dimension.get(), {0, 0, 0}, second, line, {5, 6, 0}, state);
  return dimension;
}

// The getter is called only after the cast to its class succeeds; a dimension of another kind
// answers the origin.
template <class T>
OdGePoint3d pointOf(const OdDbDimension* dimension, OdGePoint3d (T::*fetch)() const) {
  const T* typed = odDbKindCast<T>(dimension);
  return typed ? (typed->*fetch)() : OdGePoint3d();
}

// A dimension that is not rotated is read as aligned, so these three readers suit the linear kinds
// only. They return the assigned points, not the grips computed from them.
OdGePoint3d firstOf(const OdDbDimension* d) {
  return odDbKindCast<OdDbRotatedDimension>(d) ? pointOf(d, &OdDbRotatedDimension::fetchFirstExtensionPoint)
                                               : pointOf(d, &OdDbAlignedDimension::fetchFirstExtensionPoint);
}
OdGePoint3d secondOf(const OdDbDimension* d) {
  return odDbKindCast<OdDbRotatedDimension>(d) ? pointOf(d, &OdDbRotatedDimension::fetchSecondExtensionPoint)
                                               : pointOf(d, &OdDbAlignedDimension::fetchSecondExtensionPoint);
}
OdGePoint3d lineOf(const OdDbDimension* d) {
  return odDbKindCast<OdDbRotatedDimension>(d) ? pointOf(d, &OdDbRotatedDimension::fetchDimensionLinePoint)
                                               : pointOf(d, &OdDbAlignedDimension::fetchDimensionLinePoint);
}

// Centre (0,0), chord point (5,0), text (8,0).
OdDbDimensionPtr radial() {
  OdSmartPtr<OdDbRadialDimension> dimension = OdDbRadialDimension::createObject();
  dimension->assignCenterPoint(OdGePoint3d(0, 0, 0));
  dimension->assignChordPoint(OdGePoint3d(5, 0, 0));
  // The text is 3 beyond the chord point. That gap is what a swung chord point has to keep: chord
  // at 5, text at 8.
  dimension->assignTextPosition(OdGePoint3d(8, 0, 0));
  return dimension;
}

// Chord point (5,0), far chord point (-5,0), text (8,0).
OdDbDimensionPtr diametric() {
  OdSmartPtr<OdDbDiametricDimension> dimension = OdDbDiametricDimension::createObject();
  dimension->assignChordPoint(OdGePoint3d(5, 0, 0));
  // The two chord points are opposite each other, so the centre is the origin and the radius 5,
  // although no centre is assigned.
  dimension->assignFarChordPoint(OdGePoint3d(-5, 0, 0));
  dimension->assignTextPosition(OdGePoint3d(8, 0, 0));
  return dimension;
}

// Centre (0,0), chord point (10,0), override centre (6,-4), jog (8,-2), text (12,0), jog angle 90 degrees.
OdDbDimensionPtr largeRadial() {
  OdSmartPtr<OdDbRadialDimensionLarge> dimension = OdDbRadialDimensionLarge::createObject();
  dimension->assignCenterPoint(OdGePoint3d(0, 0, 0));
  dimension->assignChordPoint(OdGePoint3d(10, 0, 0));
  dimension->assignOverrideCenter(OdGePoint3d(6, -4, 0));
  // The jog is the midpoint between the chord point (10,0) and the override centre (6,-4). The
  // cases below expect it back at such a midpoint after either of those two points moves.
  dimension->assignJogPoint(OdGePoint3d(8, -2, 0));
  dimension->assignTextPosition(OdGePoint3d(12, 0, 0));
  dimension->assignDimjogang(std::numbers::pi / 2);
  return dimension;
}

// Points 13 (5,0), 14 (0,5), vertex (0,0), arc point (3,3), text (4,4).
OdDbDimensionPtr angular(TextState state) {
  // The arc point and the text are both on the bisector of the right angle, at 45 degrees.
  OdSmartPtr<OdDb3PointAngularDimension> dimension = OdDb3PointAngularDimension::createObject();
  dimension->assignFirstExtensionPoint(OdGePoint3d(5, 0, 0));
  dimension->assignSecondExtensionPoint(OdGePoint3d(0, 5, 0));
  dimension->assignCenterPoint(OdGePoint3d(0, 0, 0));
  dimension->assignDimensionArcPoint(OdGePoint3d(3, 3, 0));
  dimension->assignTextPosition(OdGePoint3d(4, 4, 0));
  if (state.userSet) dimension->useSetTextPosition();
  dimension->assignDimtmove(state.dimtmove);
  return dimension;
}

// Feature point (1,1), leader end (8,5), origin (0,0), text (10,5).
OdDbDimensionPtr ordinate(TextState state, const OdGePoint3d& text = {10, 5, 0}) {
  // The text can be replaced so that a refused case can put it exactly on the leader end (8,5); by
  // default it is 2 beyond it.
  OdSmartPtr<OdDbOrdinateDimension> dimension = OdDbOrdinateDimension::createObject();
  dimension->assignFeaturePoint(OdGePoint3d(1, 1, 0));
  dimension->assignLeaderEndPoint(OdGePoint3d(8, 5, 0));
  dimension->assignOriginPoint(OdGePoint3d(0, 0, 0));
  dimension->assignTextPosition(text);
  if (state.userSet) dimension->useSetTextPosition();
  dimension->assignDimtmove(state.dimtmove);
  return dimension;
}

// Lines along +X and +Y through the origin: 13 (1,0), 14 (5,0), 15 (0,5), 10 (0,1); arc point (2,2),
// text (1,1).
OdDbDimensionPtr twoLine(TextState state) {
  // The angle's vertex is where the two lines cross, the origin. It is not assigned and gets no
  // grip of its own, so the list has six entries.
  OdSmartPtr<OdDb2LineAngularDimension> dimension = OdDb2LineAngularDimension::createObject();
  dimension->assignFirstLineStart(OdGePoint3d(1, 0, 0));
  dimension->assignFirstLineEnd(OdGePoint3d(5, 0, 0));
  dimension->assignSecondLineStart(OdGePoint3d(0, 5, 0));
  dimension->assignSecondLineEnd(OdGePoint3d(0, 1, 0));
  dimension->assignDimensionArcPoint(OdGePoint3d(2, 2, 0));
  dimension->assignTextPosition(OdGePoint3d(1, 1, 0));
  if (state.userSet) dimension->useSetTextPosition();
  dimension->assignDimtmove(state.dimtmove);
  return dimension;
}

// Arc about the origin from (5,0) to (0,5); arc point (3,3), text (1,1).
OdDbDimensionPtr arcLength(TextState state) {
  // The extension points are 5 from the centre, while the arc point (3,3) is about 4.243 from it:
  // the dimension arc has its own radius.
  OdSmartPtr<OdDbArcDimension> dimension = OdDbArcDimension::createObject();
  dimension->assignArcCenter(OdGePoint3d(0, 0, 0));
  dimension->assignFirstExtensionPoint(OdGePoint3d(5, 0, 0));
  dimension->assignSecondExtensionPoint(OdGePoint3d(0, 5, 0));
  dimension->assignDimensionArcPoint(OdGePoint3d(3, 3, 0));
  dimension->assignTextPosition(OdGePoint3d(1, 1, 0));
  if (state.userSet) dimension->useSetTextPosition();
  dimension->assignDimtmove(state.dimtmove);
  return dimension;
}

// The point at radius r about the origin, a third of the right angle up from the X axis.
OdGePoint3d atAThird(double r) { return {r * std::cos(std::numbers::pi / 6), r * std::sin(std::numbers::pi / 6), 0}; }

// Nothing is added to the base fixture. Except in the test that registers the rebuild module, a
// move is seen in the assigned points alone.
class DimensionGripPointsTest : public dyntest::DynamicReferenceFixture {};

// Every case compares the complete grip list before and after one move, so a point that should
// have stayed is checked as well as the one that moved.
TEST_F(DimensionGripPointsTest, OtherKindsMoveTheirGrips) {
  struct Case {
    const char* what;
    // A function, not a finished dimension, so each case builds its own inside the loop.
    std::function<OdDbDimensionPtr()> make;
    Points before;
    // Indices into the list above: {1} moves its second point.
    OdArray<int> moved;
    OdGeVector3d offset;
    Points after;
    // True when the text counts as placed by hand after the move, whatever it was before.
    bool textUserSet;
  };
  // Centre, chord point, text. The chord grip dragged by (-5,2) lands on (0,2); only the direction
  // counts, so the chord point becomes (0,5) and the text keeps its gap of 3 at (0,8). Dragged by
  // (-8,0) it lands on the far side of the centre, and nothing changes. Moving the centre to (1,0)
  // keeps the radius 5 toward the text, which puts the chord point at (6,0).
  const Points radialGrips{{0, 0, 0}, {5, 0, 0}, {8, 0, 0}};
  // Chord point, far chord point, text. The far end dragged by (5,3) lands on (0,3), 3 from the
  // centre, so the radius becomes 3 and the near end goes to (0,-3). The text keeps its distance
  // of 8 from the centre and ends at (0,-8). Dragging the text only turns the diameter and leaves
  // the radius at 5.
  const Points diametricGrips{{5, 0, 0}, {-5, 0, 0}, {8, 0, 0}};
  // Chord point, override centre, jog, text; the true centre has no grip. Moving the chord point
  // to (0,10) turns the text to (0,12) and puts the jog at (3,3), midway to the override centre
  // (6,-4). Moving the override centre to (6,-5) puts it at (8,-2.5) in the same way.
  const Points largeGrips{{10, 0, 0}, {6, -4, 0}, {8, -2, 0}, {12, 0, 0}};
  // First and second extension point, vertex, arc point, text. Moving an extension point or the
  // vertex returns hand-placed text to its default; its stored point stays (4,4), since no rebuild
  // runs to place it anew.
  const Points angularGrips{{5, 0, 0}, {0, 5, 0}, {0, 0, 0}, {3, 3, 0}, {4, 4, 0}};
  // Feature point, leader end, origin, text. With default text, dragging the leader end by (0,2)
  // moves the text to (10,7) and leaves the leader end at (8,5). Dragging the text by (2,0) takes
  // the leader end along to (10,5), unless the text was placed by hand.
  const Points ordinateGrips{{1, 1, 0}, {8, 5, 0}, {0, 0, 0}, {10, 5, 0}};
  const TextState byHand{true, 0};
  // DIMTMOVE 2 with hand-placed text: the leader end grip then moves only its own point, to (8,7).
  const TextState leaderStays{true, 2};
  // DIMTMOVE 1 with the text still at its default: dragging the text marks it as placed by hand
  // but leaves the arc point where it is.
  const TextState textAlone{false, 1};
  // The two-line arc grip goes from (2,2) to (3,3), which is 3 times the root of 2 from the
  // vertex. The stored point keeps that radius but sits a third of the angle up, at about (3.674,
  // 2.121).
  const double r3 = 3 * std::sqrt(2.0);
  const Points twoLineGrips{{1, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 1, 0}, {2, 2, 0}, {1, 1, 0}};
  // First and second extension point, arc point, text. The arc grip dragged to (4,4) gives a
  // radius of about 5.657 and places the text on the bisector at that radius, again (4,4). The
  // text dragged by (-1,7) lands on (0,8), so the arc point goes to radius 8 at 30 degrees, about
  // (6.928, 4).
  const Points arcGrips{{5, 0, 0}, {0, 5, 0}, {3, 3, 0}, {1, 1, 0}};
  const Case cases[] = {
      {"two-line arc point a third of the angle up at the grip's radius",
       [] { return twoLine({}); },
       twoLineGrips,
       dyntest::indices({4}),
       {1, 1, 0},
       {{1, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 1, 0}, atAThird(r3), {1, 1, 0}},
       false},
      {"two-line line end puts hand-placed text back",
       [=] { return twoLine(byHand); },
       twoLineGrips,
       dyntest::indices({1}),
       {1, 0, 0},
       {{1, 0, 0}, {6, 0, 0}, {0, 5, 0}, {0, 1, 0}, {2, 2, 0}, {1, 1, 0}},
       false},
      {"two-line text with DIMTMOVE 1 leaves the arc point",
       [=] { return twoLine(textAlone); },
       twoLineGrips,
       dyntest::indices({5}),
       {3, 3, 0},
       {{1, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 1, 0}, {2, 2, 0}, {4, 4, 0}},
       true},
      {"two-line text with DIMTMOVE 0 takes the arc point along",
       [] { return twoLine({}); },
       twoLineGrips,
       dyntest::indices({5}),
       {3, 3, 0},
       {{1, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 1, 0}, atAThird(4 * std::sqrt(2.0)), {4, 4, 0}},
       true},
      {"arc length arc point puts the text on the bisector",
       [] { return arcLength({}); },
       arcGrips,
       dyntest::indices({2}),
       {1, 1, 0},
       {{5, 0, 0}, {0, 5, 0}, atAThird(4 * std::sqrt(2.0)), {4, 4, 0}},
       false},
      {"arc length text takes the arc point to its radius",
       [] { return arcLength({}); },
       arcGrips,
       dyntest::indices({3}),
       {-1, 7, 0},
       {{5, 0, 0}, {0, 5, 0}, atAThird(8), {0, 8, 0}},
       true},
      {"arc length text with DIMTMOVE 1 leaves the arc point",
       [=] { return arcLength(textAlone); },
       arcGrips,
       dyntest::indices({3}),
       {-1, 7, 0},
       {{5, 0, 0}, {0, 5, 0}, {3, 3, 0}, {0, 8, 0}},
       true},
      {"arc length extension point",
       [=] { return arcLength(byHand); },
       arcGrips,
       dyntest::indices({0}),
       {0, 1, 0},
       {{5, 1, 0}, {0, 5, 0}, {3, 3, 0}, {1, 1, 0}},
       false},
      {"angular extension point puts the text back",
       [=] { return angular(byHand); },
       angularGrips,
       dyntest::indices({0}),
       {1, 0, 0},
       {{6, 0, 0}, {0, 5, 0}, {0, 0, 0}, {3, 3, 0}, {4, 4, 0}},
       false},
      {"angular vertex puts the text back",
       [=] { return angular(byHand); },
       angularGrips,
       dyntest::indices({2}),
       {-1, 0, 0},
       {{5, 0, 0}, {0, 5, 0}, {-1, 0, 0}, {3, 3, 0}, {4, 4, 0}},
       false},
      {"angular arc point",
       [] { return angular({}); },
       angularGrips,
       dyntest::indices({3}),
       {1, 1, 0},
       {{5, 0, 0}, {0, 5, 0}, {0, 0, 0}, {4, 4, 0}, {4, 4, 0}},
       false},
      {"angular text is placed by hand",
       [] { return angular({}); },
       angularGrips,
       dyntest::indices({4}),
       {1, 0, 0},
       {{5, 0, 0}, {0, 5, 0}, {0, 0, 0}, {3, 3, 0}, {5, 4, 0}},
       true},
      {"ordinate feature point",
       [] { return ordinate({}); },
       ordinateGrips,
       dyntest::indices({0}),
       {1, 0, 0},
       {{2, 1, 0}, {8, 5, 0}, {0, 0, 0}, {10, 5, 0}},
       false},
      {"ordinate leader end carries the default text",
       [] { return ordinate({}); },
       ordinateGrips,
       dyntest::indices({1}),
       {0, 2, 0},
       {{1, 1, 0}, {8, 5, 0}, {0, 0, 0}, {10, 7, 0}},
       false},
      {"ordinate leader end with DIMTMOVE 2 leaves the text",
       [=] { return ordinate(leaderStays); },
       ordinateGrips,
       dyntest::indices({1}),
       {0, 2, 0},
       {{1, 1, 0}, {8, 7, 0}, {0, 0, 0}, {10, 5, 0}},
       true},
      {"ordinate text drags the leader end",
       [] { return ordinate({}); },
       ordinateGrips,
       dyntest::indices({3}),
       {2, 0, 0},
       {{1, 1, 0}, {10, 5, 0}, {0, 0, 0}, {12, 5, 0}},
       false},
      {"ordinate hand-placed text leaves the leader end",
       [=] { return ordinate(byHand); },
       ordinateGrips,
       dyntest::indices({3}),
       {2, 0, 0},
       {{1, 1, 0}, {8, 5, 0}, {0, 0, 0}, {12, 5, 0}},
       true},
      {"ordinate origin",
       [] { return ordinate({}); },
       ordinateGrips,
       dyntest::indices({2}),
       {0, -1, 0},
       {{1, 1, 0}, {8, 5, 0}, {0, -1, 0}, {10, 5, 0}},
       false},
      {"radial chord swings at the radius and takes the text",
       radial,
       radialGrips,
       dyntest::indices({1}),
       {-5, 2, 0},
       {{0, 0, 0}, {0, 5, 0}, {0, 8, 0}},
       false},
      {"radial chord dragged through the centre stays",
       radial,
       radialGrips,
       dyntest::indices({1}),
       {-8, 0, 0},
       radialGrips,
       false},
      {"radial text turns the chord point",
       radial,
       radialGrips,
       dyntest::indices({2}),
       {-8, 3, 0},
       {{0, 0, 0}, {0, 5, 0}, {0, 3, 0}},
       false},
      {"radial centre keeps the radius toward the text",
       radial,
       radialGrips,
       dyntest::indices({0}),
       {1, 0, 0},
       {{1, 0, 0}, {6, 0, 0}, {8, 0, 0}},
       false},
      {"diametric far end sets the radius",
       diametric,
       diametricGrips,
       dyntest::indices({1}),
       {5, 3, 0},
       {{0, -3, 0}, {0, 3, 0}, {0, -8, 0}},
       false},
      {"diametric text turns the diameter",
       diametric,
       diametricGrips,
       dyntest::indices({2}),
       {-8, 8, 0},
       {{0, 5, 0}, {0, -5, 0}, {0, 8, 0}},
       true},
      {"diametric chord end turns the diameter and the text",
       diametric,
       diametricGrips,
       dyntest::indices({0}),
       {-5, 5, 0},
       {{0, 5, 0}, {0, -5, 0}, {0, 8, 0}},
       false},
      {"large radial chord resets the jog",
       largeRadial,
       largeGrips,
       dyntest::indices({0}),
       {-10, 10, 0},
       {{0, 10, 0}, {6, -4, 0}, {3, 3, 0}, {0, 12, 0}},
       false},
      {"large radial override centre",
       largeRadial,
       largeGrips,
       dyntest::indices({1}),
       {0, -1, 0},
       {{10, 0, 0}, {6, -5, 0}, {8, -2.5, 0}, {12, 0, 0}},
       false},
      {"large radial jog between its two lines",
       largeRadial,
       largeGrips,
       dyntest::indices({2}),
       {0, -1, 0},
       {{10, 0, 0}, {6, -4, 0}, {3, -3, 0}, {12, 0, 0}},
       false},
      {"large radial text places it by hand",
       largeRadial,
       largeGrips,
       dyntest::indices({3}),
       {-12, -7, 0},
       {{0, -10, 0}, {6, -4, 0}, {3, -7, 0}, {0, -7, 0}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDimensionPtr dimension = c.make();
    m_db->addObjectToDatabase(dimension.get());
    OdGePoint3dArray grips;
    ASSERT_EQ(dimension->gripPointList(grips), eOk);
    // Checking the starting list first makes sure that the indices in the case mean the grips they
    // are written for.
    expectPoints(grips, c.before, "grips");
    ASSERT_EQ(dimension->moveGripPoints(c.moved, c.offset), eOk);
    OdGePoint3dArray after;
    // The list is collected anew, so grips that are computed from other points show the effect of
    // the move too.
    ASSERT_EQ(dimension->gripPointList(after), eOk);
    expectPoints(after, c.after, "after the move");
    // The dimension reports the opposite state, default text, hence the negation.
    EXPECT_EQ(!dimension->isUsingDefaultTextPosition(), c.textUserSet);
  }
}

TEST_F(DimensionGripPointsTest, LinearKindsOfferTheirGrips) {
  struct Case {
    const char* what;
    std::function<OdDbDimensionPtr()> make;
    Points grips;
  };
  // The order is first extension point, second extension point, computed grip 2, dimension line
  // point, text and, if there is one, the jog. Grip 2 is the first extension point carried over to
  // the dimension line: (0,0) goes to (0,5) when the line runs along y = 5.
  const Case cases[] = {
      {"rotated", [] { return rotated(); }, {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, {5, 6, 0}}},
      {"rotated with a jog",
       [] { return rotated({}, true); },
       {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, {5, 6, 0}, {5, 5, 0}}},
      {"rotated by a quarter turn",
       [] {
         OdDbDimensionPtr d = rotated();
         // After a quarter turn the dimension line is vertical through x = 10, so the first
         // extension point is carried over to (10,0) and grip 2 coincides with the second
         // extension point.
         odDbKindCast<OdDbRotatedDimension>(d.get())->assignRotationAngle(std::numbers::pi / 2);
         return d;
       },
       {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 6, 0}}},
      {"aligned along x",
       [] {
         return aligned({10, 0, 0}, {10, 5, 0});
       },
       {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, {5, 6, 0}}},
      {"aligned along the diagonal",
       [] {
         // The line point is (-3,3) away from the second extension point, and the same step from
         // the first one gives grip 2 at (-3,3).
         return aligned({10, 10, 0}, {7, 13, 0});
       },
       {{0, 0, 0}, {10, 10, 0}, {-3, 3, 0}, {7, 13, 0}, {5, 6, 0}}},
      {"aligned with its line point on the second extension point",
       [] {
         // The dimension line has no distance from the measured points here, so grip 2 falls on
         // the first extension point.
         return aligned({10, 0, 0}, {10, 0, 0});
       },
       {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {5, 6, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDimensionPtr dimension = c.make();
    m_db->addObjectToDatabase(dimension.get());
    OdGePoint3dArray grips;
    ASSERT_EQ(dimension->gripPointList(grips), eOk);
    expectPoints(grips, c.grips, "grips");
    OdGePoint3dArray stretch;
    // Stretching uses the same points in the same order, so one expected list serves for both.
    ASSERT_EQ(dimension->stretchPointList(stretch), eOk);
    expectPoints(stretch, c.grips, "stretch points");
  }
}

TEST_F(DimensionGripPointsTest, CollectorsAppendAndOtherPlanesGoBackToTheWorld) {
  OdGePoint3dArray points;
  // These three points must survive: the jogged dimension adds 6 to make 9, and the plain one adds
  // 5 to make 14.
  points.append(OdGePoint3d(1, 1, 1));
  points.append(OdGePoint3d(2, 2, 2));
  points.append(OdGePoint3d(3, 3, 3));
  ASSERT_EQ(rotated({}, true)->gripPointList(points), eOk);
  EXPECT_EQ(points.size(), 9u);
  EXPECT_EQ(points[0], OdGePoint3d(1, 1, 1));
  ASSERT_EQ(rotated()->gripPointList(points), eOk);
  EXPECT_EQ(points.size(), 14u);

  // In the plane x = 2 the plane axes are world y and z; the computed grip keeps x = 2.
  OdDbRotatedDimensionPtr dimension = OdDbRotatedDimension::createObject();
  // All three points below have x = 2, so they lie in one plane with this normal.
  dimension->assignNormal(OdGeVector3d(1, 0, 0));
  dimension->assignFirstExtensionPoint(OdGePoint3d(2, 0, 0));
  dimension->assignSecondExtensionPoint(OdGePoint3d(2, 10, 0));
  dimension->assignDimensionLinePoint(OdGePoint3d(2, 10, 5));
  OdGePoint3dArray grips;
  ASSERT_EQ(dimension->gripPointList(grips), eOk);
  ASSERT_EQ(grips.size(), 5u);
  // The dimension line runs along world y at z = 5, so the first extension point (2,0,0) is
  // carried over to (2,0,5). A result left in plane coordinates would fail here.
  expectPoint(grips[2], {2, 0, 5}, "grip 2 in the plane x = 2");
}

TEST_F(DimensionGripPointsTest, MovingAGripAssignsItsPoint) {
  // With DIMTMOVE 0 and hand-placed text, the dimension line grip moves the text and leaves the
  // line point alone.
  const TextState byHand{true, 0};
  // With DIMTMOVE 1 the same grip moves the line point and leaves the text.
  const TextState byHandMovesLine{true, 1};
  struct Case {
    const char* what;
    std::function<OdDbDimensionPtr()> make;
    OdArray<int> moved;
    OdGeVector3d offset;
    // The four assigned points after the move. Each case states all of them, including those that
    // must not change.
    OdGePoint3d first, second, line, text;
    bool textUserSet;
  };
  // Grip 3 dragged by (2,3) sends hand-placed text from (5,6) to (7,9); with the text grip
  // selected as well the offset counts twice and gives (9,12). The jog grip at (5,5) dragged by
  // (1,0) makes (6,5) the line point when the text is at its default. With hand-placed text and an
  // offset of (1,2), only the part along the extension line counts, so the text goes to (5,8).
  const Case cases[] = {
      {"first extension point",
       [] { return rotated(); },
       dyntest::indices({0}),
       {1, 1, 0},
       {1, 1, 0},
       {10, 0, 0},
       {10, 5, 0},
       {5, 6, 0},
       false},
      {"second extension point",
       [] { return rotated(); },
       dyntest::indices({1}),
       {0, -1, 0},
       {0, 0, 0},
       {10, -1, 0},
       {10, 5, 0},
       {5, 6, 0},
       false},
      {"dimension line with the text at its default",
       [] { return rotated(); },
       dyntest::indices({3}),
       {2, 3, 0},
       {0, 0, 0},
       {10, 0, 0},
       {12, 8, 0},
       {5, 6, 0},
       false},
      {"dimension line drags the hand-placed text",
       [=] { return rotated(byHand); },
       dyntest::indices({3}),
       {2, 3, 0},
       {0, 0, 0},
       {10, 0, 0},
       {10, 5, 0},
       {7, 9, 0},
       true},
      {"DIMTMOVE 1 leaves hand-placed text behind",
       [=] { return rotated(byHandMovesLine); },
       dyntest::indices({3}),
       {2, 3, 0},
       {0, 0, 0},
       {10, 0, 0},
       {12, 8, 0},
       {5, 6, 0},
       true},
      {"text grip places the text by hand",
       [] { return rotated(); },
       dyntest::indices({4}),
       {1, 0, 0},
       {0, 0, 0},
       {10, 0, 0},
       {10, 5, 0},
       {6, 6, 0},
       true},
      {"line and text together shift the text twice",
       [=] { return rotated(byHand); },
       dyntest::indices({3, 4}),
       {2, 3, 0},
       {0, 0, 0},
       {10, 0, 0},
       {10, 5, 0},
       {9, 12, 0},
       true},
      {"rotated grip 2 slides the line along the second extension line",
       [] { return rotated(); },
       dyntest::indices({2}),
       {0, 2, 0},
       {0, 0, 0},
       {10, 0, 0},
       {10, 7, 0},
       {5, 6, 0},
       false},
      {"rotated grip 2 drags the hand-placed text",
       [=] { return rotated(byHand); },
       dyntest::indices({2}),
       {3, 2, 0},
       {0, 0, 0},
       {10, 0, 0},
       {10, 5, 0},
       {8, 8, 0},
       true},
      {"jog grip at the default text moves line and jog",
       [] { return rotated({}, true); },
       dyntest::indices({5}),
       {1, 0, 0},
       {0, 0, 0},
       {10, 0, 0},
       {6, 5, 0},
       {5, 6, 0},
       false},
      {"jog grip with hand-placed text moves the text along the extension line",
       [=] { return rotated(byHand, true); },
       dyntest::indices({5}),
       {1, 2, 0},
       {0, 0, 0},
       {10, 0, 0},
       {10, 5, 0},
       {5, 8, 0},
       true},
      {"aligned grip 2 moves the line out from the extension points",
       [] {
         // The measured direction is X, so the offset (0,2) points straight out and moves the line
         // point from (10,5) to (10,7).
         return aligned({10, 0, 0}, {10, 5, 0});
       },
       dyntest::indices({2}),
       {0, 2, 0},
       {0, 0, 0},
       {10, 0, 0},
       {10, 7, 0},
       {5, 6, 0},
       false},
      {"aligned diagonal grip 2",
       [] {
         // The offset (-1,1) is at right angles to the diagonal and counts in full: (7,13) becomes
         // (6,14).
         return aligned({10, 10, 0}, {7, 13, 0});
       },
       dyntest::indices({2}),
       {-1, 1, 0},
       {0, 0, 0},
       {10, 10, 0},
       {6, 14, 0},
       {5, 6, 0},
       false},
      {"an index past the grips after a valid one is skipped",
       [] { return rotated(); },
       dyntest::indices({0, 9}),
       {1, 0, 0},
       {1, 0, 0},
       {10, 0, 0},
       {10, 5, 0},
       {5, 6, 0},
       false},
      {"no indices change nothing",
       [] { return rotated(); },
       dyntest::indices({}),
       {1, 0, 0},
       {0, 0, 0},
       {10, 0, 0},
       {10, 5, 0},
       {5, 6, 0},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDimensionPtr dimension = c.make();
    m_db->addObjectToDatabase(dimension.get());
    ASSERT_EQ(dimension->moveGripPoints(c.moved, c.offset), eOk);
    // The points are read from the dimension itself because grip 2 is computed and could not show
    // which stored point had changed.
    expectPoint(firstOf(dimension.get()), c.first, "first extension point");
    expectPoint(secondOf(dimension.get()), c.second, "second extension point");
    expectPoint(lineOf(dimension.get()), c.line, "dimension line point");
    expectPoint(dimension->fetchTextPosition(), c.text, "text");
    EXPECT_EQ(!dimension->isUsingDefaultTextPosition(), c.textUserSet);
  }
}

// The lines of the dimension's block that run along y = level.
int linesAlong(OdDbDimension* dimension, double level) {
  int count = 0;
  // The dimension must already have its block; the callers see to that by rebuilding first.
  OdSmartPtr<OdDbBlockTableRecord> block = dyntest::open<OdDbBlockTableRecord>(dimension->fetchDimBlockId());
  for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    // The block may hold other entities than lines; for those the cast gives null and they are
    // passed over.
    OdDbLinePtr line = OdDbLinePtr::cast(it->openCurrent().get());
    // Both ends have to be at the level, so an extension line that merely starts or stops there is
    // not counted.
    if (!line.isNull() && std::fabs(line->fetchStartPoint().y - level) < 1e-9 &&
        std::fabs(line->fetchEndPoint().y - level) < 1e-9)
      ++count;
  }
  return count;
}

// The rebuild module may be found only inside its test: elsewhere the moves are checked on the
// assigned points alone.
const OdRxStaticModuleEntry kModulesWithRebuild[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                                     {OD_T("TD_DynBlocks"), createDynBlocksModule},
                                                     {OD_T("GripPoints"), createGripPointsModule},
                                                     {OD_T("RecomputeDimBlock"), createRecomputeDimBlockModule},
                                                     {nullptr, nullptr}};

// Makes the rebuild module available for the life of one object and restores the usual table
// afterwards, also when a failed assertion leaves the test early.
struct RebuildModuleScope {
  RebuildModuleScope() { registerStaticModuleTable(kModulesWithRebuild); }
  ~RebuildModuleScope() {
    // The module is dropped while the table that lists it is still registered; only then does the
    // fixture's table return.
    dynamicLinker()->dropModule(OdString(OD_T("RecomputeDimBlock")));
    registerStaticModuleTable(dyntest::kModules);
  }
};

TEST_F(DimensionGripPointsTest, AMoveRebuildsTheDimensionBlock) {
  // Declared before the dimension, so it is destroyed after it: the dimension is released while
  // the module is still loaded.
  RebuildModuleScope scope;
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("RecomputeDimBlock")), false).isNull());
  OdDbDimensionPtr dimension = rotated();
  m_db->addObjectToDatabase(dimension.get());
  // The first block is built on request. It gives the lines at y = 5 that the move then has to
  // replace.
  dimension->recomputeDimBlock(true);
  ASSERT_FALSE(dimension->fetchDimBlockId().isNull());
  EXPECT_GT(linesAlong(dimension.get(), 5), 0);
  // Nothing may lie at y = 8 yet, or the check after the move would prove nothing.
  EXPECT_EQ(linesAlong(dimension.get(), 8), 0);
  ASSERT_EQ(dimension->moveGripPoints(dyntest::indices({3}), OdGeVector3d(2, 3, 0)), eOk);
  // No rebuild is requested after the move, so the new lines at 5 + 3 = 8 can only come from
  // moveGripPoints itself.
  EXPECT_GT(linesAlong(dimension.get(), 8), 0);
  EXPECT_EQ(linesAlong(dimension.get(), 5), 0);
}

TEST_F(DimensionGripPointsTest, JogGripMovesTheJog) {
  // This smart pointer keeps the dimension alive; the typed pointer below only borrows it to reach
  // the jog getters.
  OdDbDimensionPtr held = rotated({}, true);
  OdDbRotatedDimension* dimension = odDbKindCast<OdDbRotatedDimension>(held.get());
  // The jog goes from (5,5) to (6,5.5). The dimension is in no database, and the move works there
  // too.
  ASSERT_EQ(dimension->moveGripPoints(dyntest::indices({5}), OdGeVector3d(1, 0.5, 0)), eOk);
  expectPoint(dimension->fetchJogPosition(), {6, 5.5, 0}, "jog");
  EXPECT_TRUE(dimension->hasJogSymbol());
}

TEST_F(DimensionGripPointsTest, TextGripThenLineGripMovesTheText) {
  OdDbDimensionPtr dimension = rotated();
  // The order matters: this move puts the text at (5,7) and marks it as placed by hand, so the
  // next one shifts the text to (7,7). With the text at its default, the line grip would have
  // moved the line point instead.
  ASSERT_EQ(dimension->moveGripPoints(dyntest::indices({4}), OdGeVector3d(0, 1, 0)), eOk);
  ASSERT_EQ(dimension->moveGripPoints(dyntest::indices({3}), OdGeVector3d(2, 0, 0)), eOk);
  expectPoint(dimension->fetchTextPosition(), {7, 7, 0}, "text");
  expectPoint(lineOf(dimension.get()), {10, 5, 0}, "dimension line point");
}

TEST_F(DimensionGripPointsTest, RefusedMovesLeaveTheDimension) {
  struct Case {
    const char* what;
    std::function<OdDbDimensionPtr()> make;
    OdArray<int> moved;
    OdResult result;
    // Cases refused for their index leave this offset as it is; the ones refused for their
    // geometry mostly give their own.
    OdGeVector3d offset{1, 1, 0};
  };
  // A single NaN coordinate is enough for the whole offset to be refused.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A negative index is refused even after a valid one, and the valid one must not have been
  // applied. An index past the end is refused when it stands alone, while after a valid one it is
  // skipped, as the cases of the assigning test show. The radial centre moved by (8,0) lands on
  // its text, and the large radial chord moved by (-10,0) on its centre; neither leaves a
  // direction to place the chord point along.
  const Case cases[] = {
      {"grip 5 without a jog", [] { return rotated(); }, dyntest::indices({5}), eInvalidIndex},
      {"past the jog", [] { return rotated({}, true); }, dyntest::indices({6}), eInvalidIndex},
      {"negative index", [] { return rotated(); }, dyntest::indices({-1}), eInvalidIndex},
      {"negative index after a valid one",
       [] {
         return aligned({10, 0, 0}, {10, 5, 0});
       },
       dyntest::indices({0, -2}), eInvalidIndex},
      {"NaN offset", [] { return rotated(); }, dyntest::indices({3}), eInvalidInput, {0, nan, 0}},
      {"radial centre onto its text", radial, dyntest::indices({0}), eInvalidInput, {8, 0, 0}},
      {"large radial chord onto the centre", largeRadial, dyntest::indices({0}), eInvalidInput, {-10, 0, 0}},
      {"ordinate text on its leader end",
       [] {
         // The text is created on the leader end (8,5), so there is no direction from one to the
         // other.
         return ordinate({}, {8, 5, 0});
       },
       dyntest::indices({1}), eInvalidInput},
      {"arc length text on the centre of an arc point on the centre",
       [] {
         OdDbDimensionPtr d = arcLength({});
         // With the arc point on the centre, the dimension arc has neither a radius nor a
         // direction to start from.
         odDbKindCast<OdDbArcDimension>(d.get())->assignDimensionArcPoint(OdGePoint3d(0, 0, 0));
         return d;
       },
       dyntest::indices({3}), eInvalidInput},
      {"diametric has three grips", diametric, dyntest::indices({3}), eInvalidIndex},
      {"offset past 1e20",
       [] {
         // The offset of -1e21 alone exceeds the limit of 1e20 named in the case.
         return aligned({10, 0, 0}, {10, 5, 0});
       },
       dyntest::indices({0}),
       eInvalidInput,
       {-1e21, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDimensionPtr dimension = c.make();
    OdGePoint3dArray before, after;
    ASSERT_EQ(dimension->gripPointList(before), eOk);
    // Expected, not asserted, so a wrong code still lets the check for unchanged points run.
    EXPECT_EQ(dimension->moveGripPoints(c.moved, c.offset), c.result);
    ASSERT_EQ(dimension->gripPointList(after), eOk);
    // The list read before the call serves as the expected one, so a refusal may not leave a
    // half-applied move behind.
    expectPoints(after, Points(before.begin(), before.end()), "unchanged");
  }
}

TEST_F(DimensionGripPointsTest, AnExtensionGivenAnotherKindAnswersItsCode) {
  // The extension is built on the stack and called directly. Through the dimension itself the
  // matching extension would be found, and this mismatch could not arise.
  OdStaticRxObject<OdDbRotatedDimGripPointsPE> rotatedGrips;
  OdDbDimensionPtr other = aligned({10, 0, 0}, {10, 5, 0});
  // The move reports a wrong kind through its result code, while the collector below throws for
  // the same mismatch.
  EXPECT_EQ(rotatedGrips.moveGripPointsByIndex(other.get(), dyntest::indices({0}), OdGeVector3d(1, 0, 0)),
            eNotThatKindOfClass);
  OdGePoint3dArray points;
  EXPECT_THROW(rotatedGrips.collectGripPoints(other.get(), points), OdError);
  // The refused move would have put this point at (1,0,0).
  expectPoint(firstOf(other.get()), {0, 0, 0}, "unchanged");
}

}  // namespace dynblocks_dim_grip_test
