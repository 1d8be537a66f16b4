// The geometry recorder's opcode stream and its player; the spatial query shape and the segment
// cover test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/clip/OdSiShape.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/metafile/OdGiGeometryRecorder.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_geometry_recorder_test {
namespace {

using gitest::Primitive;

// Also keeps the objects and characters that calls refer to.
class ReferenceGeometry : public gitest::RecordingGeometry {
 public:
  // Addresses in the order of arrival, kept for comparison only. A mesh adds none, so an image
  // that follows a text and a mesh is at index 1.
  std::vector<const void*> objects;
  std::u16string characters;
  std::vector<OdInt32> edgeColorCounts;

  void receiveText(const OdGePoint3d& position, const OdGeVector3d& d, const OdGeVector3d& u, const OdChar* text,
                   OdInt32 count, bool raw, const OdGiTextStyle* style, const OdGeVector3d* e) override {
    // The base class goes first, since it appends the log entry that log.back() then completes.
    RecordingGeometry::receiveText(position, d, u, text, count, raw, style, e);
    objects.push_back(style);
    characters.assign(text, text + count);
    log.back().hasExtrusion = e != nullptr;
  }
  void receiveRasterImage(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiRasterImage* i,
                          const OdGeFlatPoint* b, OdUInt32 n, bool t, double br, double co, double fa) override {
    RecordingGeometry::receiveRasterImage(o, u, v, i, b, n, t, br, co, fa);
    objects.push_back(i);
    // The log entry's general fields are borrowed here: flags holds the number of boundary points
    // and radius holds the fade.
    log.back().flags = n;
    log.back().radius = fa;
  }
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* data) override {
    RecordingGeometry::receiveMesh(rows, columns, vertices, edges, faces, data);
    if (edges && edges->colors) {
      // Edges along the rows and edges across them: a mesh of 3 rows and 4 columns has 2 * 4 + 3 *
      // 3 = 17. The colour array carries no length of its own, so this count must match the one
      // the sender used.
      const OdInt32 count = (rows - 1) * columns + (columns - 1) * rows;
      for (OdInt32 i = 0; i < count; ++i) edgeColorCounts.push_back(edges->colors[i]);
    }
  }
};

class GeometryRecorderTest : public ::testing::Test {
 protected:
  void play(gitest::RecordingGeometry& out) {
    // The end has to be read before rewinding, because rewinding moves the position back to the
    // start. The player takes it as the place to stop.
    const OdUInt64 end = recorder.position();
    recorder.rewind();
    RecordingPlayer(recorder.stream(), out).play(end);
  }
  OdGiGeometryRecorder recorder;
};

TEST_F(GeometryRecorderTest, RecordsHaveTheirFixedSizes) {
  const OdGePoint3d p[3] = {OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6), OdGePoint3d(7, 8, 9)};
  struct Case {
    const char* name;
    std::function<void(OdGiConveyorGeometry&)> call;
    OdUInt64 bytes;
  };
  // The expected sizes add up the parts of a record. A plain polyline of three points takes 4 + 4
  // + 72 + 4 = 84 bytes, and its optional parts take room when given: two vectors and a marker
  // bring it to 140. A circle has no such choice and keeps 24 bytes for its extrusion even when it
  // has none.
  const OdGeVector3d z(0, 0, 1);
  OdGiTextStyle style;
  const OdChar text[] = u"abc";
  const Case cases[] = {
      {"plain polyline", [&](OdGiConveyorGeometry& g) { g.receivePolyline(3, p, nullptr, nullptr, -1); },
       4 + 4 + 24 * 3 + 4},
      {"polyline with all", [&](OdGiConveyorGeometry& g) { g.receivePolyline(3, p, &z, &z, 9); },
       4 + 4 + 24 * 3 + 4 + 24 + 24 + 8},
      {"circle", [&](OdGiConveyorGeometry& g) { g.receiveCircle(p[0], 2.0, z, nullptr); }, 4 + 24 + 8 + 24 + 24},
      // Addresses are eight bytes wide.
      {"text", [&](OdGiConveyorGeometry& g) { g.receiveText(p[0], z, z, text, 3, false, &style, nullptr); },
       4 + 72 + 4 + 6 + 1 + 8 + 24},
      {"shape", [&](OdGiConveyorGeometry& g) { g.receiveShape(p[0], z, z, 7, &style, nullptr); }, 4 + 72 + 4 + 8 + 24},
  };
  for (const Case& c : cases) {
    // Each record is written from the start of the stream, so the position afterwards is the
    // record's own size.
    recorder.rewind();
    c.call(recorder);
    EXPECT_EQ(recorder.position(), c.bytes) << c.name;
  }
  // A circle without extrusion ends in 24 zero bytes.
  recorder.rewind();
  recorder.receiveCircle(p[0], 2.0, z, nullptr);
  recorder.rewind();
  // The extrusion begins at byte 60, after the opcode (4), centre (24), radius (8) and normal
  // (24).
  OdUInt8 bytes[84];
  recorder.stream().readBytes(bytes, 84);
  for (int i = 60; i < 84; ++i) {
    EXPECT_EQ(bytes[i], 0) << i;
  }
}

TEST_F(GeometryRecorderTest, PlayingGivesTheRecordedCalls) {
  const OdGeVector3d z(0, 0, 1), zero(0, 0, 0), e(0, 0, 3);
  const OdGePoint3d p[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(0, 2, 0)};
  const OdGeEllipArc3d ellipse(OdGePoint3d(1, 1, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0), 3.0, 1.5, 0.25,
                               2.0);
  const OdGePoint3d ends[2] = {OdGePoint3d(5, 5, 5), OdGePoint3d(6, 6, 6)};
  OdGeKnotSequence knots(1e-9);
  for (double k : {0.0, 0.0, 1.0, 1.0}) knots.append(k);
  OdGePoint3dArray controls;
  controls.append(p[0]);
  controls.append(p[2]);
  OdGeDoubleArray weights;
  weights.append(1.0);
  weights.append(2.0);
  const OdGeNurbCurve3d nurbs(1, knots, controls, weights);

  recorder.receiveCircle(p[0], 1.0, z, nullptr);
  recorder.receiveCircle(p[0], 1.0, z, &zero);  // an explicit zero extrusion is none too
  // The same zero normal is recorded twice. With an extrusion it comes back as a vector; without
  // one, in the next call, it comes back as no normal at all.
  recorder.receivePolygon(3, p, &zero, &e);  // with an extrusion, both vectors as given
  recorder.receivePolygon(3, p, &zero, nullptr);
  recorder.receivePolyline(2, p, nullptr, nullptr, -1);
  recorder.receivePolyline(2, p, &z, nullptr, 7);
  recorder.receiveEllipticalArc(ellipse, ends, 1, &e);
  recorder.receiveArc(p[1], 2.0, z, OdGeVector3d(1, 0, 0), -1.0, 2, &e);
  recorder.receiveNurbsCurve(nurbs);
  recorder.receiveInfiniteLineByDirection(p[0], z);
  recorder.receiveRay(p[0], p[1]);
  // The face list is a temporary that is destroyed at the end of this statement, long before the
  // playing. The recorder therefore has to copy the indices into the stream and may not keep the
  // pointer.
  recorder.receiveFaceShell(4, p, 5, std::vector<OdInt32>{4, 0, 1, 2, 3}.data(), nullptr, nullptr);

  gitest::RecordingGeometry out;
  play(out);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"circle", "circle", "polygon", "polygon", "polyline", "polyline",
                                                   "ellipse", "arc", "nurbs", "xline", "ray", "shell"}));
  EXPECT_FALSE(out.log[0].hasExtrusion);
  EXPECT_FALSE(out.log[1].hasExtrusion);
  EXPECT_TRUE(out.log[2].hasNormal && out.log[2].hasExtrusion);
  EXPECT_FALSE(out.log[3].hasNormal || out.log[3].hasExtrusion);
  EXPECT_EQ(out.log[4].marker, -1);
  EXPECT_FALSE(out.log[4].hasNormal);
  EXPECT_EQ(out.log[5].marker, 7);
  EXPECT_TRUE(out.log[6].hasEnds && out.log[6].hasExtrusion);
  EXPECT_EQ(out.log[6].arcKind, 1);
  EXPECT_NEAR(out.log[6].ellipse.semiMajorLength(), 3.0, 1e-12);
  EXPECT_NEAR(out.log[6].ellipse.semiMinorLength(), 1.5, 1e-12);
  OdGePoint3d start;
  out.log[6].ellipse.startPoint(start);
  OdGePoint3d expectedStart;
  ellipse.startPoint(expectedStart);
  // The axis lengths alone would not reveal a lost direction or start angle. The start point
  // depends on the centre, both axes and the angle 0.25 together.
  EXPECT_TRUE(start.isEqualTo(expectedStart, OdGeTolerance{1e-9, 1e-9}));
  EXPECT_EQ(out.log[7].sweep, -1.0);
  EXPECT_EQ(out.log[7].arcKind, 2);
  EXPECT_TRUE(out.log[9].points[1].isEqualTo(OdGePoint3d(0, 0, 1)));
  EXPECT_EQ(out.log[11].faceList, (std::vector<OdInt32>{4, 0, 1, 2, 3}));
}

TEST_F(GeometryRecorderTest, ObjectsAndAttributeBlocksComeBackAsRecorded) {
  OdGiTextStyle style;
  const OdChar text[] = u"Hi!";
  const OdGePoint3d grid[12] = {};
  // One colour for each edge of the 3 by 4 mesh. The values 1 to 17 are distinct, so a lost,
  // repeated or misplaced colour shows in the comparison.
  std::vector<OdUInt16> edgeColors(17);
  for (int i = 0; i < 17; ++i) edgeColors[i] = static_cast<OdUInt16>(i + 1);
  OdGiEdgeData edges;
  edges.colors = edgeColors.data();
  const OdGeVector3d normals[6] = {OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1),
                                   OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1)};
  OdGiFaceData faces;
  faces.normals = normals;
  const OdGeFlatPoint boundary[3] = {OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 0), OdGeFlatPoint(0, 1)};
  // The image is recorded by its address alone, so any live object can lend one. It is never used
  // as an image, and it stays alive until the addresses have been compared.
  auto image = std::make_unique<char>();

  recorder.receiveText(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), text, 3, true, &style,
                       nullptr);
  recorder.receiveMesh(3, 4, grid, &edges, &faces, nullptr);
  recorder.receiveRasterImage(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0),
                              reinterpret_cast<const OdGiRasterImage*>(image.get()), boundary, 3, false, 40.0, 60.0,
                              12.5);
  ReferenceGeometry out;
  play(out);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"text", "mesh", "image"}));
  EXPECT_EQ(out.objects[0], &style);
  EXPECT_EQ(out.characters, u"Hi!");
  EXPECT_FALSE(out.log[0].hasExtrusion);
  // The colours were given as 16-bit values and are collected as 32-bit ones, so the expected
  // vector is built from the originals by widening them.
  EXPECT_EQ(out.edgeColorCounts, std::vector<OdInt32>(edgeColors.begin(), edgeColors.end()));
  EXPECT_TRUE(out.log[1].hasNormal);
  EXPECT_EQ(out.objects[1], image.get());
  EXPECT_EQ(out.log[2].flags, 3u);
  EXPECT_EQ(out.log[2].radius, 12.5);
}

TEST_F(GeometryRecorderTest, AShorterRecordingOverAnEarlierOneIsPlayedAlone) {
  const OdGePoint3d p[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0)};
  recorder.receivePolyline(3, p, nullptr, nullptr, -1);
  EXPECT_EQ(recorder.position(), 84u);
  recorder.rewind();
  recorder.receiveInfiniteLine(p[0], p[1]);
  // An opcode and two points: 4 + 2 * 24 = 52. The bytes from 52 to 84 still belong to the earlier
  // polyline, and the player must stop before them instead of reading them as a record.
  EXPECT_EQ(recorder.position(), 52u);
  gitest::RecordingGeometry out;
  play(out);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"xline"}));
  // Nothing at all when the end is where the stream stands.
  gitest::RecordingGeometry none;
  // After the playing above, the stream stands at the end of the recording, so the end passed here
  // equals the current position.
  RecordingPlayer(recorder.stream(), none).play(recorder.position());
  EXPECT_TRUE(none.log.empty());
}

TEST_F(GeometryRecorderTest, UnknownOpcodesAndCutRecordsFail) {
  struct Case {
    const char* name;
    // Writes raw values straight into the stream, after the recorder's own circle, to build
    // records the recorder itself would not finish.
    std::function<void(OdGiRecordingStream&)> write;
    OdResult code;
  };
  const Case cases[] = {
      {"opcode 6", [](OdGiRecordingStream& s) { s.writeUInt32(6); }, eInvalidInput},
      {"opcode 10", [](OdGiRecordingStream& s) { s.writeUInt32(10); }, eInvalidInput},
      {"cut circle",
       [](OdGiRecordingStream& s) {
         // The opcode of a circle followed by 8 of the 80 bytes that should come after it.
         s.writeUInt32(1);
         s.writeDouble(1.0);
       },
       eUnexpectedEndOfFile},
      {"polyline count past the end",
       [](OdGiRecordingStream& s) {
         s.writeUInt32(5);
         // Claims a million points and supplies none. The player has to report the end of the
         // stream and not trust the count.
         s.writeInt32(1000000);
       },
       eUnexpectedEndOfFile},
  };
  for (const Case& c : cases) {
    recorder.rewind();
    // Rewinding moves the position but leaves the old bytes in place. Without the truncation a cut
    // record could go on reading what an earlier case had written, and would not meet the end of
    // the stream.
    recorder.stream().truncateHere();
    recorder.receiveCircle(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), nullptr);
    c.write(recorder.stream());
    const OdUInt64 end = recorder.position();
    recorder.rewind();
    gitest::RecordingGeometry out;
    try {
      RecordingPlayer(recorder.stream(), out).play(end);
      // Reached when the player does not throw, so a bad record that is silently accepted fails
      // the test too.
      ADD_FAILURE() << c.name;
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), c.code) << c.name;
    }
    // What came before stays played.
    EXPECT_EQ(out.kinds(), (std::vector<std::string>{"circle"})) << c.name;
  }
}

TEST(SegmentCover, TheIntervalMustPassBothEndsByTheTolerance) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double start, end, tolerance;
    bool covers;
  };
  // The segment runs from 0 to 1, and both comparisons are strict. A start of 0 passes with a
  // tolerance of 1e-9 but not with 0, and a start equal to the tolerance fails. An end of
  // 0.9999999995 passes because it is above 1 - 1e-9. A NaN in any place gives false.
  const Case cases[] = {
      {0.0, 1.0, 0.0, false},  {0.0, 1.0, 1e-9, true},   {1e-9, 1.0, 1e-9, false}, {-0.5, 0.9999999995, 1e-9, true},
      {nan, 1.0, 1e-9, false}, {-1.0, nan, 1e-9, false}, {-1.0, 2.0, nan, false},
  };
  for (const Case& c : cases) {
    const double interval[2] = {c.start, c.end};
    EXPECT_EQ(intervalCoversSegment(interval, c.tolerance), c.covers) << c.start << " " << c.end;
  }
}

TEST(SpatialShape, TheBaseNeitherCopiesNorMovesAndDestroysThroughItsBase) {
  // Static because a member function of a local struct cannot use the enclosing function's
  // automatic variables.
  static int destroyed = 0;
  struct Everything : OdSiShape {
    bool testBoxFirst(const OdGeExtents3d&, bool, const OdGeTolerance&) const override { return true; }
    bool testBoxSecond(const OdGeExtents3d&, bool, const OdGeTolerance&) const override { return true; }
    ~Everything() override { ++destroyed; }
  };
  // Held through a pointer to the base, so the count checked at the end shows that deleting
  // through the base reaches the derived destructor exactly once.
  std::unique_ptr<OdSiShape> shape(new Everything);
  EXPECT_EQ(shape->cloneShape(), nullptr);
  shape->adjustShape(OdGeMatrix3d::makeUniformScaling(2.0));
  EXPECT_TRUE(shape->testBoxFirst(OdGeExtents3d(), false, geDefaultTolerance));
  shape.reset();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace gi_geometry_recorder_test
