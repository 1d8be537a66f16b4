// The proxy graphics recorder: record sizes and opcodes by version, traits records, the primitive
// data of shells, the R14 form and the placeholder box drawn without PROXYGRAPHICS.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <functional>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/proxies/OdDbProxyGraphicsSaver.h"
#include "database/proxies/OdDbProxyGraphicsSaverR14.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/streams/OdMemoryStream.h"

namespace database_proxy_graphics_recorder_test {

namespace {

// One record of the stream. The size counts its own four bytes and the opcode's, so the body holds
// size - 8 bytes: a circle of 64 has a body of 56. Offsets in the tests count from the start of
// the body.
struct Record {
  OdInt32 size;
  OdInt32 opcode;
  std::vector<OdUInt8> body;
};

// Copies the bytes instead of casting the pointer, since values can lie at any offset. There is no
// range check: at + 4 must not exceed the size.
OdInt32 int32At(const std::vector<OdUInt8>& bytes, std::size_t at) {
  OdInt32 v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Copied for the same reason: after a four-byte count a double starts at offset 4, which is not a
// multiple of 8. The caller must make sure that eight bytes are there.
double doubleAt(const std::vector<OdUInt8>& bytes, std::size_t at) {
  double v;
  std::memcpy(&v, bytes.data() + at, 8);
  return v;
}

// Splits the stream after its 8-byte header into records; each size must fit what is left.
std::vector<Record> records(const std::vector<OdUInt8>& bytes) {
  std::vector<Record> out;
  // The first eight bytes are the total size and the record count, not a record.
  std::size_t at = 8;
  // Going on only while eight bytes are left keeps both int32At calls within the buffer.
  while (at + 8 <= bytes.size()) {
    Record r{int32At(bytes, at), int32At(bytes, at + 4), {}};
    // A size of 0 would keep the loop in place for ever, and one too large would copy past the
    // end. Negative sizes are caught by the first test, before the sum with the unsigned offset.
    if (r.size < 8 || at + r.size > bytes.size()) {
      ADD_FAILURE() << "record size " << r.size << " at " << at;
      break;
    }
    r.body.assign(bytes.begin() + at + 8, bytes.begin() + at + r.size);
    out.push_back(r);
    at += r.size;
  }
  // One to seven stray bytes end the loop without a record, and this is where they show up.
  EXPECT_EQ(at, bytes.size());
  return out;
}

// Whether the body holds the text as a record string (8-bit or UTF-16).
bool holdsText(const std::vector<OdUInt8>& body, const std::string& text, bool wide) {
  std::vector<OdUInt8> wanted;
  for (char c : text) {
    wanted.push_back(static_cast<OdUInt8>(c));
    // A zero after each character gives little-endian UTF-16, which holds for the ASCII texts used
    // here.
    if (wide) wanted.push_back(0);
  }
  // The search is by bytes and case-sensitive, and it ignores where strings begin or end: a match
  // inside a longer name counts too.
  return std::search(body.begin(), body.end(), wanted.begin(), wanted.end()) != body.end();
}

}  // namespace

class ProxyGraphicsRecorderTest : public DatabaseModuleFixture {
 protected:
  // The base fixture goes first, as the database is created within the environment it sets up.
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
  }
  void TearDown() override {
    // The reverse of SetUp: the database is released while the environment of the base fixture is
    // still there.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // Attaches the saver to a new stream that starts with the two header words.
  void start(OdGrDataSaver& saver, OdInt32 version) {
    // With pages of 64 bytes even the stream of a single circle, 72 bytes long, is larger than one
    // page.
    m_stream = OdMemoryStream::createWithPageSize(64);
    saver.attachOutput(m_stream.heldObject(), m_db, version);
    m_stream->writeBytes("\0\0\0\0\0\0\0\0", 8);
  }
  // The stream with its header filled in, as the builder does it.
  std::vector<OdUInt8> finish(OdGrDataSaver& saver) {
    // The current position is taken as the stream's length, so this must run after the last
    // drawing call and before anything moves the position. The length includes the header: 8 + 64
    // = 72 for one circle.
    const OdUInt64 size = m_stream->currentPosition();
    m_stream->rewind();
    const OdInt32 header[2] = {static_cast<OdInt32>(size), saver.recordCount()};
    m_stream->writeBytes(header, 8);
    std::vector<OdUInt8> bytes(static_cast<std::size_t>(size));
    m_stream->rewind();
    m_stream->readBytes(bytes.data(), static_cast<OdUInt32>(size));
    return bytes;
  }

  OdDbDatabasePtr m_db;
  // Replaced by each start(), so a test can loop over cases; finish() must be given the saver that
  // was started last.
  OdMemoryStreamPtr m_stream;
};

TEST_F(ProxyGraphicsRecorderTest, OneCircleIsOneRecordOf64Bytes) {
  OdStaticRxObject<OdGrDataSaver> saver;
  start(saver, 31);
  EXPECT_EQ(saver.worldDraw()->regenerationKind(), kGiRegenForRecording);
  saver.worldDraw()->worldGeometry()->drawCircleByCenter(OdGePoint3d(1, 2, 3), 4.0, OdGeVector3d(0, 0, 1));
  const std::vector<OdUInt8> bytes = finish(saver);
  ASSERT_EQ(bytes.size(), 72u);
  EXPECT_EQ(int32At(bytes, 0), 72);
  EXPECT_EQ(int32At(bytes, 4), 1);
  const std::vector<Record> r = records(bytes);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].opcode, 2);
  // Size and opcode 8, centre 24, radius 8 and normal 24 make 64.
  EXPECT_EQ(r[0].size, 64);
  // The radius follows the three doubles of the centre.
  EXPECT_EQ(doubleAt(r[0].body, 24), 4.0);
}

TEST_F(ProxyGraphicsRecorderTest, EllipticalArcsAndSplinesComeBackFromTheSimplifier) {
  // Outside a view the recorder's deviation is 0: an arc takes sixteen steps a half turn, a spline
  // the thousandth of its control box.
  const OdGeEllipArc3d ellipse(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 4.0, 1.0);
  const OdGeEllipArc3d quarter(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 4.0, 1.0, 0.0,
                               1.5707963267948966);
  OdGeKnotSequence knots;
  // Eight knots for four control points of degree 3: 4 + 3 + 1. The fourfold end knots make the
  // curve start and end exactly on the first and last control points.
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  OdGePoint3dArray controls;
  for (int i = 0; i < 4; ++i) controls.append(OdGePoint3d(i, i % 2, 0));
  const OdGeNurbCurve3d spline(3, knots, controls, OdGeDoubleArray());
  struct Case {
    const char* what;
    std::function<void(OdGiWorldGeometry*)> draw;
    OdInt32 fill;
    OdInt32 opcode;
    OdInt32 points;
  };
  // A whole ellipse is two half turns of sixteen steps: 32 steps, 33 points with the start
  // repeated. The quarter has 8 steps and so 9 points, which is the filled chord as it stands. A
  // filled sector adds the centre for 10, and its unfilled outline also returns to the start for
  // 11.
  const Case cases[] = {
      {"a whole ellipse", [&](OdGiWorldGeometry* g) { g->drawEllipticalArc(ellipse, nullptr, kGiArcOpen); },
       kGiFillNever, 6, 33},
      {"an unfilled sector: its outline, closed through the centre",
       [&](OdGiWorldGeometry* g) { g->drawEllipticalArc(quarter, nullptr, kGiArcSector); }, kGiFillNever, 6, 11},
      {"a filled sector: the area", [&](OdGiWorldGeometry* g) { g->drawEllipticalArc(quarter, nullptr, kGiArcSector); },
       kGiFillAlways, 7, 10},
      {"a filled chord: the area", [&](OdGiWorldGeometry* g) { g->drawEllipticalArc(quarter, nullptr, kGiArcChord); },
       kGiFillAlways, 7, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdStaticRxObject<OdGrDataSaver> saver;
    start(saver, 31);
    saver.traits()->assignFillMode(c.fill);
    c.draw(saver.worldDraw()->worldGeometry());
    const std::vector<Record> r = records(finish(saver));
    // A fill that changed is recorded first.
    const Record& last = r.back();
    EXPECT_EQ(last.opcode, c.opcode);
    // Polyline and polygon bodies both begin with their point count.
    EXPECT_EQ(int32At(last.body, 0), c.points);
  }
  OdStaticRxObject<OdGrDataSaver> saver;
  start(saver, 31);
  saver.worldDraw()->worldGeometry()->drawNurbsCurve(spline);
  const std::vector<Record> r = records(finish(saver));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].opcode, 6);
  const OdInt32 n = int32At(r[0].body, 0);
  // How many points the spline gets depends on its deviation, so only a lower bound is required,
  // and the checks below work from the count found.
  EXPECT_GT(n, 8);
  // Size, opcode and count take 12 bytes, each point 24.
  ASSERT_EQ(r[0].size, 12 + 24 * n);
  // The last point must be the last control point, (3, 1, 0): with n points it starts at 4 + 24 *
  // (n - 1), with x first and y eight bytes on.
  EXPECT_EQ(doubleAt(r[0].body, 4 + 24 * (n - 1)), 3.0);
  EXPECT_EQ(doubleAt(r[0].body, 4 + 24 * (n - 1) + 8), 1.0);
}

TEST_F(ProxyGraphicsRecorderTest, RecordsChangeWithTheVersion) {
  const OdGePoint3d pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const OdGeVector3d normal(0, 0, 1);
  // Each case draws once with untouched traits, so exactly one record is expected. Cases that
  // differ only in version mark a switch of form: from 22 on a polyline keeps its normal under
  // opcode 32, and from 26 on text is UTF-16 under opcode 36.
  struct Case {
    const char* name;
    OdInt32 version;
    std::function<void(OdGiGeometry&)> draw;
    OdInt32 opcode;
    // The whole record with size and opcode. Three points without a normal take 8 + 4 + 72 = 84,
    // and a normal adds 24. Scaled text has 8 + 72 + 24 = 104 before its string: "ABC" and a zero
    // add 4, "ABCD" with zeros adds 8, and "ABCD" in UTF-16 adds 12. A matrix is 8 + 128 = 136,
    // and a pop has no body.
    OdInt32 size;
  } cases[] = {
      {"polyline with normal, R14", 21, [&](OdGiGeometry& g) { g.drawPolylinePoints(3, pts, &normal, -1); }, 6,
       12 + 72},
      {"polyline with normal, later", 22, [&](OdGiGeometry& g) { g.drawPolylinePoints(3, pts, &normal, -1); }, 32,
       36 + 72},
      {"polyline without normal", 31, [&](OdGiGeometry& g) { g.drawPolylinePoints(3, pts, nullptr, -1); }, 6, 84},
      {"polygon", 31, [&](OdGiGeometry& g) { g.drawPolygonPoints(3, pts); }, 7, 84},
      {"text of 4 characters, 8-bit", 25,
       [&](OdGiGeometry& g) { g.drawTextScaled(pts[0], normal, OdGeVector3d(1, 0, 0), 2.0, 1.0, 0.0, u"ABCD"); }, 10,
       112},
      {"text of 3 characters, 8-bit", 25,
       [&](OdGiGeometry& g) { g.drawTextScaled(pts[0], normal, OdGeVector3d(1, 0, 0), 2.0, 1.0, 0.0, u"ABC"); }, 10,
       108},
      {"text of 4 characters, UTF-16", 26,
       [&](OdGiGeometry& g) { g.drawTextScaled(pts[0], normal, OdGeVector3d(1, 0, 0), 2.0, 1.0, 0.0, u"ABCD"); }, 36,
       116},
      {"arc by centre", 31,
       [&](OdGiGeometry& g) { g.drawArcByCenter(pts[0], 1.0, normal, OdGeVector3d(1, 0, 0), 1.0, kGiArcChord); }, 4,
       100},
      {"arc by three points", 31, [&](OdGiGeometry& g) { g.drawArcBy3Points(pts[0], pts[1], pts[2], 0); }, 5, 84},
      {"circle by three points", 31, [&](OdGiGeometry& g) { g.drawCircleBy3Points(pts[0], pts[1], pts[2]); }, 3, 80},
      {"infinite line", 31, [&](OdGiGeometry& g) { g.drawInfiniteLine(pts[0], pts[1]); }, 12, 56},
      {"ray", 31, [&](OdGiGeometry& g) { g.drawRayLine(pts[0], pts[1]); }, 13, 56},
      {"pushed transform", 31, [&](OdGiGeometry& g) { g.stackMatrix(OdGeMatrix3d()); }, 29, 136},
      {"pushed normal", 31, [&](OdGiGeometry& g) { g.stackMatrixFromNormal(normal); }, 30, 32},
      {"popped transform", 31, [&](OdGiGeometry& g) { g.unstackMatrix(); }, 31, 8},
      {"popped clip", 31, [&](OdGiGeometry& g) { g.unstackClipOutline(); }, 28, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new saver for each case keeps traits and record count of the previous one out of the
    // result.
    OdStaticRxObject<OdGrDataSaver> saver;
    start(saver, c.version);
    c.draw(*saver.worldDraw()->worldGeometry());
    const std::vector<Record> r = records(finish(saver));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].opcode, c.opcode);
    EXPECT_EQ(r[0].size, c.size);
  }
}

TEST_F(ProxyGraphicsRecorderTest, TextStringEndsWithZerosOnAFourByteBoundary) {
  OdStaticRxObject<OdGrDataSaver> saver;
  start(saver, 25);
  saver.drawTextScaled(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, 1.0, 0.0, u"ABCD");
  const std::vector<Record> r = records(finish(saver));
  ASSERT_EQ(r.size(), 1u);
  // Four characters already fill a four-byte unit, so the closing zero needs another whole unit: 4
  // + 1 is rounded up to 8.
  const std::vector<OdUInt8> tail(r[0].body.end() - 8, r[0].body.end());
  EXPECT_EQ(tail, (std::vector<OdUInt8>{'A', 'B', 'C', 'D', 0, 0, 0, 0}));
}

TEST_F(ProxyGraphicsRecorderTest, StyledTextSizeIsPatchedAtTheEnd) {
  OdStaticRxObject<OdGrDataSaver> saver;
  start(saver, 31);
  OdGiTextStyle style;
  style.assignFontName(OdString(OD_T("txt")));
  saver.drawTextStyled(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), u"Hi", -1, false, &style);
  // The ray shows that the patch was right: with a wrong size in the first record, or a stream
  // left in the wrong place after patching, records() would not find this one where it belongs.
  saver.drawRayLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  const std::vector<Record> r = records(finish(saver));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].opcode, 38);
  // The strings vary in length, but the record must still end on a four-byte boundary.
  EXPECT_EQ(r[0].size % 4, 0);
  EXPECT_EQ(r[1].opcode, 13);
}

TEST_F(ProxyGraphicsRecorderTest, StyledTextCarriesTheStylesTrackingAndTrueTypeDescription) {
  OdGiTextStyle style;
  // Bold and italic are set differently, and the two numbers differ as well, so values written in
  // the wrong order are noticed.
  style.assignTrueTypeDescriptor(OdString(OD_T("Arial")), true, false, 161, 34);
  style.assignTrackingPercent(1.5);
  struct Case {
    OdInt32 version;
    OdInt32 opcode;
    // Tracking is the fourth double after the string part, hence the 24: 72 + 4 + 8 + 24 = 108 in
    // the 8-bit form and 72 + 8 + 8 + 24 = 112 in UTF-16.
    std::size_t tracking;  // offsets in the record's body
    // Comes after all four doubles and the five flag words: 72 + 8 + 8 + 32 + 20 = 140. A 0 means
    // that the case does not check a description.
    std::size_t description;
  } cases[] = {
      // Position, normal, direction; "Hi" and its zeros (8-bit: 4 bytes, UTF-16: 8); length and raw;
      // height, width factor, oblique angle and tracking; five flag words.
      {25, 11, 72 + 4 + 8 + 24, 0},
      {31, 38, 72 + 8 + 8 + 24, 72 + 8 + 8 + 32 + 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdStaticRxObject<OdGrDataSaver> saver;
    start(saver, c.version);
    saver.drawTextStyled(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), u"Hi", -1, false, &style);
    const std::vector<Record> r = records(finish(saver));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].opcode, c.opcode);
    EXPECT_DOUBLE_EQ(doubleAt(r[0].body, c.tracking), 1.5);
    if (c.description) {
      // Bold, italic, character set, pitch and family.
      EXPECT_EQ(int32At(r[0].body, c.description), 1);
      EXPECT_EQ(int32At(r[0].body, c.description + 4), 0);
      EXPECT_EQ(int32At(r[0].body, c.description + 8), 161);
      EXPECT_EQ(int32At(r[0].body, c.description + 12), 34);
    }
  }
}

TEST_F(ProxyGraphicsRecorderTest, PlotStyleAndMapperRecordsSayWhatTheTraitsHold) {
  // The drawing's plot style names with two more entries, the second named by the traits.
  m_db->createInitialContents(0);
  OdSmartPtr<OdDbDictionary> styles =
      OdSmartPtr<OdDbDictionary>::cast(m_db->idOfPlotStyleNameDictionary().fetchObject(OdDb::kForWrite));
  ASSERT_FALSE(styles.isNull());
  // Taken before the new entries go in: the first then has place before, and the second before +
  // 1, which is the number the record must hold.
  const OdInt32 before = static_cast<OdInt32>(styles->entryCount());
  OdDbObjectPtr first(OdDbPlaceHolder::newPairedObject()), second(OdDbPlaceHolder::newPairedObject());
  styles->putEntry(OdString(OD_T("Recorded A")), first.get());
  const OdDbObjectId wanted = styles->putEntry(OdString(OD_T("Recorded B")), second.get());
  // The dictionary was opened for write, so it is let go before the recorder needs it to find the
  // entry's place.
  styles = nullptr;

  OdStaticRxObject<OdGrDataSaver> saver;
  start(saver, 31);
  OdGiSubEntityTraits* traits = saver.worldDraw()->entityTraits();
  traits->assignPlotStyle(3, wanted.stub());
  // Each field gets a value of its own, so the codes checked below show which field landed where.
  OdGiMapper mapper;
  mapper.projection = 2;
  mapper.uTiling = 3;
  mapper.vTiling = 4;
  mapper.autoTransform = 5;
  mapper.transform.setTranslation(OdGeVector3d(7, 8, 9));
  traits->assignMapper(&mapper);
  saver.drawCircleByCenter(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1));
  traits->assignMapper(&mapper);  // the same: no record
  saver.drawCircleByCenter(OdGePoint3d(), 2.0, OdGeVector3d(0, 0, 1));
  // Taking the mapper away is a change as well and must give a record; otherwise the last circle
  // would be read back with the old mapping.
  traits->assignMapper(nullptr);
  saver.drawCircleByCenter(OdGePoint3d(), 3.0, OdGeVector3d(0, 0, 1));
  const std::vector<Record> r = records(finish(saver));
  std::vector<OdInt32> opcodes;
  for (const Record& each : r) opcodes.push_back(each.opcode);
  // Plot style and mapper come before the first circle, nothing between the first two, and a
  // mapper record again before the third.
  ASSERT_EQ(opcodes, (std::vector<OdInt32>{26, 35, 2, 2, 35, 2}));
  // The plot style by its place among the dictionary's entries.
  EXPECT_EQ(int32At(r[0].body, 0), 3);
  EXPECT_EQ(int32At(r[0].body, 4), before + 1);
  // Two zeros, projection, u tiling, automatic transform, a zero, then the transform by rows.
  ASSERT_EQ(r[1].size, 160);
  const std::vector<OdInt32> codes{int32At(r[1].body, 0),  int32At(r[1].body, 4),  int32At(r[1].body, 8),
                                   int32At(r[1].body, 12), int32At(r[1].body, 16), int32At(r[1].body, 20)};
  EXPECT_EQ(codes, (std::vector<OdInt32>{0, 0, 2, 3, 5, 0}));
  // The matrix starts after the 24 bytes of codes. Stored by rows, element 3 is the x translation
  // and element 7 (row 1, column 3) the y translation.
  EXPECT_DOUBLE_EQ(doubleAt(r[1].body, 24 + 3 * 8), 7.0);  // row 0, column 3
  EXPECT_DOUBLE_EQ(doubleAt(r[1].body, 24 + 7 * 8), 8.0);
  // Without a mapper: the default codes and the identity.
  EXPECT_EQ(int32At(r[4].body, 8), 1);
  EXPECT_EQ(int32At(r[4].body, 16), 1);
  EXPECT_DOUBLE_EQ(doubleAt(r[4].body, 24 + 3 * 8), 0.0);
  // Element 5 is row 1, column 1, on the diagonal.
  EXPECT_DOUBLE_EQ(doubleAt(r[4].body, 24 + 5 * 8), 1.0);
}

TEST_F(ProxyGraphicsRecorderTest, TraitsChangesComeBeforeTheGeometryOnly) {
  OdStaticRxObject<OdGrDataSaver> saver;
  start(saver, 31);
  OdGiSubEntityTraits* traits = saver.worldDraw()->entityTraits();
  ASSERT_NE(traits, nullptr);
  // The setters write nothing themselves. The changes wait for the next geometry, which is why the
  // circle below, and not the transform, brings out their records.
  traits->assignColorIndex(1);
  traits->assignLineWeight(50);
  traits->assignThickness(2.0);
  // A layer that is not in the layer table: no record, but the change is remembered.
  traits->assignLayer(reinterpret_cast<OdDbIdStub*>(m_db.heldObject()));
  saver.stackMatrix(OdGeMatrix3d());  // no traits before a transform record
  saver.drawCircleByCenter(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1));
  saver.drawCircleByCenter(OdGePoint3d(), 2.0, OdGeVector3d(0, 0, 1));  // nothing changed
  // A true colour gives two records, 14 and 22, ahead of the third circle. Line weight and
  // thickness have not changed and are not repeated.
  traits->assignTrueColor(OdCmRawColor(0xC2102030u));
  saver.drawCircleByCenter(OdGePoint3d(), 3.0, OdGeVector3d(0, 0, 1));
  std::vector<OdInt32> opcodes;
  for (const Record& r : records(finish(saver))) opcodes.push_back(r.opcode);
  EXPECT_EQ(opcodes, (std::vector<OdInt32>{29, 14, 23, 25, 2, 2, 14, 22, 2}));
}

TEST_F(ProxyGraphicsRecorderTest, ShellWithOddFaceColoursIsPadded) {
  OdStaticRxObject<OdGrDataSaver> saver;
  start(saver, 31);
  const OdGePoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Each face is a count followed by that many point indices. The third count is negative; its
  // size still says how many indices follow, so the edges are 3 + 3 + 3.
  const OdInt32 faceList[] = {3, 0, 1, 2, 3, 0, 2, 3, -3, 0, 1, 3};  // three faces, nine edges
  const OdUInt16 colors[3] = {1, 2, 3};
  OdGiFaceData faces;
  // Only the pointer is handed over here, so the array has to stay alive until the shell is drawn.
  faces.colors = colors;
  saver.drawShellFaces(4, pts, 12, faceList, nullptr, &faces, nullptr);
  const std::vector<Record> r = records(finish(saver));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].opcode, 9);
  // 16 + 24n + 4m, then edge flags, face flags, 3 colours and one padding int16, vertex flags.
  EXPECT_EQ(r[0].size, 16 + 96 + 48 + 4 + 4 + 8 + 4);
  // Point count, four points, list length and twelve list entries: 4 + 96 + 4 + 48 = 152. Edge
  // flags come next, then face flags, then the colours at data + 8. Three int16 values take 6
  // bytes, so the padding starts at data + 14.
  const std::size_t data = 4 + 96 + 4 + 48;
  EXPECT_EQ(int32At(r[0].body, data), 0);
  EXPECT_EQ(int32At(r[0].body, data + 4), 0x01);
  EXPECT_EQ(r[0].body[data + 14], 0);  // the padding
  // A face list entry that runs past the list is an index error.
  const OdInt32 bad[] = {5, 0, 1};
  // The count promises five indices, but only two follow.
  EXPECT_THROW(saver.drawShellFaces(4, pts, 3, bad, nullptr, nullptr, nullptr), OdError);
}

TEST_F(ProxyGraphicsRecorderTest, ClipRecordHoldsTheWholeBoundary) {
  OdStaticRxObject<OdGrDataSaver> saver;
  start(saver, 31);
  OdGiClipBoundary boundary;
  boundary.points.append(OdGeFlatPoint(0, 0));
  boundary.points.append(OdGeFlatPoint(1, 1));
  boundary.frontClipOn = true;
  boundary.frontClipDistance = 3.0;
  saver.stackClipOutlineWithInverse(boundary, nullptr);
  const std::vector<Record> r = records(finish(saver));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].opcode, 27);
  // 344 bytes are the record without its points; two flat points of two doubles each add 32.
  EXPECT_EQ(r[0].size, 344 + 32);
  // The 32 stands for the two points, so this offset moves with the number of points in the
  // boundary.
  const std::size_t flags = 24 + 24 + 4 + 32 + 256;
  EXPECT_EQ(int32At(r[0].body, flags), 1);
  EXPECT_EQ(doubleAt(r[0].body, flags + 8), 3.0);
}

TEST_F(ProxyGraphicsRecorderTest, R14FormAppliesTransformsInsteadOfRecordingThem) {
  OdGrDataSaverR14 saver;
  start(saver, 21);
  saver.stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)));
  saver.stackMatrix(OdGeMatrix3d::makeUniformScaling(2.0));
  // The matrix pushed last works first: x = 1 is scaled to 2 and then moved to 12, and the radius
  // becomes 2. The other order would give (1 + 10) * 2 = 22.
  saver.drawCircleByCenter(OdGePoint3d(1, 0, 0), 1.0, OdGeVector3d(0, 0, 1));
  saver.unstackMatrix();
  saver.unstackMatrix();
  saver.unstackMatrix();  // one pop too many keeps the identity
  saver.drawCircleByCenter(OdGePoint3d(1, 0, 0), 1.0, OdGeVector3d(0, 0, 1));
  const std::vector<Record> r = records(finish(saver));
  // Only the two circles are in the stream; neither pushes nor pops leave a record.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].opcode, 2);
  EXPECT_DOUBLE_EQ(doubleAt(r[0].body, 0), 12.0);
  EXPECT_DOUBLE_EQ(doubleAt(r[0].body, 24), 2.0);
  EXPECT_DOUBLE_EQ(doubleAt(r[1].body, 0), 1.0);
}

TEST_F(ProxyGraphicsRecorderTest, WithoutProxyGraphicsAPlaceholderBoxIsDrawn) {
  // At 0 the recorder writes a text label and a box in place of the entity's own geometry.
  m_db->setPROXYGRAPHICS(0);
  struct Case {
    const char* name;
    OdGePoint3d end;
    // The label comes first. Without extent in z a single rectangle is enough; with depth the box
    // takes six polylines.
    std::vector<OdInt32> opcodes;
  } cases[] = {
      {"flat", OdGePoint3d(5, 5, 0), {38, 6}},
      {"with depth", OdGePoint3d(5, 5, 5), {38, 6, 6, 6, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(OdGePoint3d(0, 0, 0));
    line->assignEndPoint(c.end);
    OdStaticRxObject<OdGrDataSaver> saver;
    start(saver, 31);
    ASSERT_EQ(saver.recordEntity(line), eOk);
    std::vector<OdInt32> opcodes;
    std::vector<Record> r = records(finish(saver));
    for (const Record& record : r) opcodes.push_back(record.opcode);
    EXPECT_EQ(opcodes, c.opcodes);
    ASSERT_GE(r.size(), 2u);
    // Four corners and the first one again.
    EXPECT_EQ(int32At(r[1].body, 0), 5);  // the closed rectangle
  }
}

TEST_F(ProxyGraphicsRecorderTest, TheTrueTypeNameOfAStyledTextFollowsTheShapeFontFlag) {
  struct Case {
    const char* what;
    bool shapeFont;
    const char* written;
    const char* notWritten;
  } cases[] = {
      {"not marked a shape font: the typeface", false, "Arial", "arial.ttf"},
      {"marked a shape font: the font file", true, "arial.ttf", "Arial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdGiTextStyle style;
    // The style holds the typeface as well as the file name, so the flag alone decides which of
    // them is written.
    style.assignTrueTypeDescriptor(OdString(OD_T("Arial")), false, false, 0, 34);
    style.assignFontFileNameOnly(OdString(OD_T("arial.ttf")));
    style.markShapeFont(c.shapeFont);
    OdStaticRxObject<OdGrDataSaver> saver;
    start(saver, 25);
    saver.drawTextStyled(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), u"Hi", -1, false, &style);
    const std::vector<Record> r = records(finish(saver));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].opcode, 11);
    EXPECT_TRUE(holdsText(r[0].body, c.written, false));
    // Works only because the search heeds case: "Arial" is not found within "arial.ttf".
    EXPECT_FALSE(holdsText(r[0].body, c.notWritten, false));
  }
}

TEST_F(ProxyGraphicsRecorderTest, ThePlaceholderLabelTakesTheFirstTextStyle) {
  m_db->createInitialContents(0);
  m_db->setPROXYGRAPHICS(0);
  {
    // The block ends the life of both pointers, so the style opened for write here is released
    // before the recorder reads it.
    OdDbObjectPtr object = m_db->firstTextStyleId().fetchObject(OdDb::kForWrite);
    OdSmartPtr<OdDbTextStyleTableRecord> first = OdSmartPtr<OdDbTextStyleTableRecord>::cast(object.get());
    ASSERT_FALSE(first.isNull());
    first->setFontFileName(OdString(OD_T("placeholder.shx")));
    first->setBigFontFileName(OdString(OD_T("placebig.shx")));
  }
  OdDbLinePtr line = OdDbLine::createObject();
  // The end point has z = 0, so the box is flat and the stream holds just label and rectangle.
  line->assignEndPoint(OdGePoint3d(2, 1, 0));
  OdStaticRxObject<OdGrDataSaver> saver;
  start(saver, 31);
  ASSERT_EQ(saver.recordEntity(line), eOk);
  const std::vector<Record> r = records(finish(saver));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].opcode, 38);
  // The label names the entity by its runtime class name, which is not its C++ name.
  EXPECT_TRUE(holdsText(r[0].body, "AcDbLine", true));
  EXPECT_TRUE(holdsText(r[0].body, "placeholder.shx", true));
  EXPECT_TRUE(holdsText(r[0].body, "placebig.shx", true));
}

TEST_F(ProxyGraphicsRecorderTest, BuilderFillsTheHeader) {
  m_db->setPROXYGRAPHICS(0);
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(OdGePoint3d(0, 0, 0));
  line->assignEndPoint(OdGePoint3d(1, 1, 0));
  OdArray<OdUInt8> bytes;
  // Here the builder itself makes the stream and fills in the header, which finish() does for the
  // other tests.
  odDbBuildProxyGraphics(line, bytes, 21);
  ASSERT_GE(bytes.size(), 8u);
  // The helpers take a std::vector, so the bytes are copied into one; the size check above makes
  // the two header reads valid.
  std::vector<OdUInt8> copy(bytes.asArrayPtr(), bytes.asArrayPtr() + bytes.size());
  EXPECT_EQ(int32At(copy, 0), static_cast<OdInt32>(bytes.size()));
  EXPECT_EQ(int32At(copy, 4), 2);  // a line outside any database: placeholder text and rectangle
  const std::vector<Record> r = records(copy);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].opcode, 11);  // 8-bit styled text below version 26
}

}  // namespace database_proxy_graphics_recorder_test
