// Hatch records written and read back through DWG and DXF filers, and DXF records from text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/polylines/OdDbPolyline.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "hatch/OdDbHatchCurves.h"
#include "hatch/OdDbHatchImpl.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/hatch/HatchTestSupport.h"
#include "tests/support/DxfTestSupport.h"

namespace entities_hatch_filing_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Cuts each character down to one char, which is right for the ASCII block names and xdata strings
// compared here and would garble other text.
std::string narrowText(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += char(text[i]);
  return out;
}

// Builds one hatch with several kinds of boundary and judges a round trip by what the hatch
// answers afterwards, not by the bytes of its record.
class HatchFilingTest : public HatchFixture {
 protected:
  // A pattern hatch with a bulged polyline loop and an edge loop of a line and an arc.
  OdDbHatchPtr sample(bool gradient) {
    OdDbHatchPtr hatch = newHatch(OD_T("ANSI31"));
    hatch->assignPatternScale(2.0);
    hatch->assignPatternAngle(0.5);
    hatch->assignHatchStyle(OdDbHatch::kOuter);
    OdGeDoubleArray bulges;
    // One bulge for each vertex, holding for the side that starts there. A bulge is the tangent of
    // a quarter of the arc's angle, so 0.5 turns the second side into an arc of about 106 degrees
    // that rises 2.5 over a chord of 10.
    for (double b : {0.0, 0.5, 0.0, 0.0}) bulges.append(b);
    hatch->addPolylineLoop(OdDbHatch::kPolyline | OdDbHatch::kExternal, square(0, 0, 10), bulges);
    OdDbHatchEdgeArray edges;
    // The line runs from (3,5) to (7,5). The arc, centred at (5,5) with radius 2, goes on from
    // (7,5) at angle 0 over (5,7) to (3,5) at angle pi, so the two edges close the loop.
    edges.append(new OdGeLineSeg2d(OdGeFlatPoint(3, 5), OdGeFlatPoint(7, 5)));
    edges.append(new OdGeCircArc2d(OdGeFlatPoint(5, 5), 2.0, 0.0, kPi, OdGeFlatVector(1, 0), false));
    hatch->addEdgeLoop(OdDbHatch::kOutermost, edges);
    // A closed spline loop (a quadratic through four control points and back) and an ellipse.
    HatchSplineData spline;
    spline.degree = 2;
    // A spline needs as many knots as control points plus degree plus one: 5 + 2 + 1 = 8.
    // Repeating the end knots three times makes the quadratic start and end on its first and last
    // control points, and both are (1,1), so this single edge is a closed loop.
    for (double k : {0.0, 0.0, 0.0, 1.0, 2.0, 3.0, 3.0, 3.0}) spline.knots.append(k);
    for (const OdGeFlatPoint& p : {OdGeFlatPoint(1, 1), OdGeFlatPoint(2, 0.5), OdGeFlatPoint(3, 1.5),
                                   OdGeFlatPoint(2, 2.5), OdGeFlatPoint(1, 1)})
      spline.controlPoints.append(p);
    OdDbHatchEdgeArray curved;
    curved.append(makeHatchSplineEdge(spline));
    hatch->addEdgeLoop(0, curved);
    HatchEllipseData ellipse;
    ellipse.center = OdGeFlatPoint(8, 8);
    // The major axis vector is about 1.118 long and the ratio makes the minor radius half of that.
    // The axis is tilted, so the ellipse is not lined up with the drawing's axes.
    ellipse.setFromMajorAndRatio(OdGeFlatVector(1, 0.5), 0.5);
    OdDbHatchEdgeArray round;
    round.append(makeHatchEllipseEdge(ellipse));
    hatch->addEdgeLoop(0, round);
    if (gradient) {
      // The gradient lies on a SOLID hatch, so this replaces the ANSI31 pattern given above.
      // expectSameHatch then skips the scale and the strokes and compares the gradient's own data
      // instead.
      hatch->assignPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
      hatch->assignFillKind(OdDbHatch::kGradientFill);
      hatch->assignGradientName(OD_T("CYLINDER"));
      hatch->assignGradientShift(0.25);
      OdCmColor colors[2];
      colors[0].setTrueColorRgb(255, 0, 0);
      colors[1].setTrueColorRgb(0, 0, 255);
      // One position for each colour, from the start of the gradient at 0 to its end at 1.
      const double values[2] = {0.0, 1.0};
      hatch->assignGradientColors(2, colors, values);
    }
    return hatch;
  }

  // The first hatch is the expected one, and its solid and gradient flags decide which checks
  // apply. A fatal check in here leaves this helper alone: the calling test goes on after it.
  void expectSameHatch(const OdDbHatch* a, const OdDbHatch* b) {
    EXPECT_EQ(a->loopCount(), b->loopCount());
    EXPECT_EQ(a->patternNameText(), b->patternNameText());
    EXPECT_EQ(a->patternTypeValue(), b->patternTypeValue());
    EXPECT_EQ(a->solidFillFlag(), b->solidFillFlag());
    EXPECT_EQ(a->isGradientFill(), b->isGradientFill());
    EXPECT_EQ(a->hatchStyleValue(), b->hatchStyleValue());
    // A solid fill keeps no pattern scale in its records.
    if (!a->solidFillFlag()) {
      EXPECT_NEAR(a->patternScaleValue(), b->patternScaleValue(), 1e-9);
    }
    EXPECT_NEAR(a->patternAngleValue(), b->patternAngleValue(), 1e-9);
    EXPECT_EQ(a->patternLineCount(), b->patternLineCount());
    // Both counts bound the loop, so a difference already reported above does not lead to reading
    // a loop that one hatch lacks.
    for (int i = 0; i < a->loopCount() && i < b->loopCount(); ++i) {
      EXPECT_EQ(a->loopFlagsAt(i), b->loopFlagsAt(i));
      // Polyline loops have no edge list to compare here. Their vertices and bulges are covered by
      // the area below, which a lost bulge would change.
      if (a->loopFlagsAt(i) & OdDbHatch::kPolyline) continue;
      // Edges come back as the same kinds of curve.
      OdDbHatchEdgeArray ea, eb;
      a->fetchLoopEdges(i, ea);
      b->fetchLoopEdges(i, eb);
      ASSERT_EQ(ea.length(), eb.length());
      for (OdUInt32 k = 0; k < ea.length(); ++k) EXPECT_EQ(ea[k]->entityKind(), eb[k]->entityKind());
    }
    // The kinds of the edges say nothing of their coordinates, so the area stands in for them: a
    // moved end point or a lost radius would normally show here.
    double areaA = 0, areaB = 0;
    ASSERT_EQ(a->computeArea(areaA), eOk);
    ASSERT_EQ(b->computeArea(areaB), eOk);
    EXPECT_NEAR(areaA, areaB, 1e-9);
    if (!a->solidFillFlag()) {
      EXPECT_EQ(a->strokeCount(), b->strokeCount());
    }
    if (a->isGradientFill()) {
      EXPECT_EQ(a->gradientNameText(), b->gradientNameText());
      EXPECT_NEAR(a->gradientShiftValue(), b->gradientShiftValue(), 1e-12);
      OdArray<OdCmColor> ca, cb;
      OdGeDoubleArray va, vb;
      a->fetchGradientColors(ca, va);
      b->fetchGradientColors(cb, vb);
      ASSERT_EQ(ca.length(), cb.length());
      for (OdUInt32 i = 0; i < ca.length(); ++i) EXPECT_EQ(ca[i].rawValue(), cb[i].rawValue());
    }
  }
};

// Before R2004 a gradient has no place in the record: it waits in the round-trip xrecord, in one
// chunk or, with a long name, two, and comes back after loading with the xrecord gone.
TEST_F(HatchFilingTest, GradientsWaitForOlderVersionsInTheRoundTripRecord) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  // Declared after the host and so destroyed before it. The database therefore lets go of the host
  // while it still exists, even when a fatal check leaves the test early.
  struct Unhook {
    OdDbDatabase* db;
    ~Unhook() { OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr); }
  } unhook{m_db.get()};
  // A binary xdata item holds at most 127 bytes. The record with the short name fits in one chunk
  // of 123, while the one with the long name takes 112 + 31 = 143 bytes and has to be split. The
  // last two cases expect no record: one has the round trip switched off, the other goes to a
  // version that stores gradients itself.
  struct Case {
    const char* what;
    const OdChar* name;
    int version;
    bool roundTrip;
    std::vector<OdUInt32> chunkSizes;  // empty: no record
  } cases[] = {
      {"short name to R2000", OD_T("LINEAR"), OdDb::kDwgVersionR2000, true, {123}},
      {"long name to R2000", OD_T("INVCURVED_LONGNAME"), OdDb::kDwgVersionR2000, true, {112, 31}},
      {"without the round trip", OD_T("LINEAR"), OdDb::kDwgVersionR2000, false, {}},
      {"to R2004", OD_T("LINEAR"), OdDb::kDwgVersionR2004, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.setSaveRoundTrip(c.roundTrip);
    OdDbHatchPtr hatch = sample(true);
    hatch->assignGradientName(c.name);
    // One-colour mode with a tint that differs from the 0.0 written into the field below, so its
    // return can be told from a value left alone.
    hatch->assignGradientOneColorMode(true, 0.75);
    OdDbHatchImpl* self = OdDbHatchImpl::getImpl(hatch.get());
    self->downgradeForSave(hatch.get(), 0, c.version);
    std::vector<OdUInt32> sizes;
    {
      // The reader lives in its own scope, so it is gone before upgradeAfterLoad works on the same
      // record.
      OdDbRoundTripReader reader(hatch.get());
      for (OdResBufPtr item = reader.chain(); !item.isNull(); item = item->next())
        if (item->typeCode() == 1004) {
          const OdBinaryData chunk = item->binaryChunkValue();
          sizes.push_back(chunk.length());
          // Each chunk starts with its length (88 for the body alone).
          ASSERT_GE(chunk.length(), 4u);
          // The length is stored with its lowest byte first: 123 is 7B 00 00 00. The top byte is
          // made unsigned before the shift, because shifting a promoted int by 24 could run into
          // its sign bit.
          const OdUInt32 first = chunk[0] | (chunk[1] << 8) | (chunk[2] << 16) | (OdUInt32(chunk[3]) << 24);
          EXPECT_EQ(first, chunk.length() == 112 ? 88u : chunk.length());
        }
    }
    EXPECT_EQ(sizes, c.chunkSizes);
    // Without a record there is nothing to bring back, so the case ends here.
    if (sizes.empty()) continue;
    // The older file lost the gradient; loading brings it back.
    OdDbHatchPtr original = sample(true);
    original->assignGradientName(c.name);
    original->assignGradientOneColorMode(true, 0.75);
    // Wipes the gradient by hand, as if the hatch had just been read from a file that cannot hold
    // one. Whatever the checks below find must then have come from the record.
    self->m_gradient = false;
    self->m_gradientName = OdString();
    self->m_gradientColors.clear();
    self->m_gradientTint = 0.0;
    self->upgradeAfterLoad(hatch.get(), 0, c.version);
    EXPECT_TRUE(hatch->isGradientFill());
    EXPECT_EQ(hatch->gradientNameText(), OdString(c.name));
    EXPECT_DOUBLE_EQ(self->m_gradientTint, 0.75);
    EXPECT_TRUE(self->m_singleColorGradient);
    expectSameHatch(original.get(), hatch.get());
    // A new reader is needed to see the state after the upgrade, which has to take the record away
    // once it has been used.
    OdDbRoundTripReader after(hatch.get());
    EXPECT_FALSE(after.hasContainer());
    original->setErasedState(true);
  }
}

// R13 and older have no hatch: a reference to an anonymous block of what it draws takes its
// place, with "ACAD" data from which loading rebuilds the same hatch.
// A solid hatch of a file older than R2004 marks a loop that walks the same segments as an earlier
// one, from any vertex and in either direction; a point off by less than the tolerance still
// matches.
TEST_F(HatchFilingTest, DuplicateLoopsOfOldSolidHatchesAreMarked) {
  using Points = std::vector<OdGeFlatPoint>;
  // Joins each point to the next and, through the remainder, the last one back to the first: with
  // four points, edge 3 runs from point 3 to point 0.
  const auto edgesOf = [](const Points& points) {
    OdDbHatchEdgeArray edges;
    for (std::size_t i = 0; i < points.size(); ++i)
      edges.append(new OdGeLineSeg2d(points[i], points[(i + 1) % points.size()]));
    return edges;
  };
  const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    const char* what;
    Points second;
    bool solid;
    bool marked;
  };
  // The first case walks the same four sides the other way round. In the third the outline
  // encloses the same area, but it has five segments against four, so segments are what must
  // match, not regions. The last repeats the points of the first and differs in the fill alone.
  const Case cases[] = {
      {"reversed, from another corner", {{10, 10}, {10, 0}, {0, 0}, {0, 10}}, true, true},
      {"a corner off by 4e-11", {{0, 0}, {10, 0}, {10 + 4e-11, 10}, {0, 10}}, true, true},
      {"one side in two pieces", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true, false},
      {"a pattern hatch", {{10, 10}, {10, 0}, {0, 0}, {0, 10}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbHatchPtr hatch = c.solid ? newHatch() : newHatch(OD_T("ANSI31"));
    hatch->addEdgeLoop(OdDbHatch::kExternal, edgesOf(square));
    hatch->addEdgeLoop(OdDbHatch::kExternal, edgesOf(c.second));
    // The upgrade is called directly with an R2000 version, which stands for having loaded the
    // hatch from such a file.
    OdDbHatchImpl::getImpl(hatch.get())->upgradeAfterLoad(hatch.get(), 0, OdDb::kDwgVersionR2000);
    // Of two matching loops the earlier one stays unmarked; the mark goes to the later one.
    EXPECT_EQ(hatch->loopFlagsAt(0) & OdDbHatch::kDuplicate, 0);
    EXPECT_EQ((hatch->loopFlagsAt(1) & OdDbHatch::kDuplicate) != 0, c.marked);
  }
}

TEST_F(HatchFilingTest, OldVersionsGetABlockReferenceThatRebuildsTheHatch) {
  OdStaticRxObject<OdDbHostAppServices> host;
  host.setSaveRoundTrip(true);
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  struct Unhook {
    OdDbDatabase* db;
    ~Unhook() { OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr); }
  } unhook{m_db.get()};
  // The two forms differ in the prefix of the block's name and in how the data opens: the solid
  // one has a brace before its first name, the pattern one has the name first. readRoundTripXData
  // has to understand both.
  struct Case {
    const char* what;
    bool solid;
    int version;
    const char* blockPrefix;
    std::vector<std::string> head;  // the first string items of the data
  } cases[] = {
      {"solid to R12", true, OdDb::kDwgVersionR12, "*U", {"ACAD", "{", "R14_HATCH_DATA"}},
      {"pattern to R13", false, OdDb::kDwgVersionAC1013, "*X", {"ACAD", "HATCH", "{"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbHatchPtr hatch = sample(false);
    if (c.solid) hatch->assignPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    // The downgrade puts a reference in the hatch's place, so the comparison at the end needs a
    // separate hatch with the same content.
    OdDbHatchPtr original = sample(false);
    if (c.solid) {
      original->assignPatternAngle(0.0);  // the solid form keeps no pattern angle
      original->assignPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    }
    // The id is taken before the downgrade because it is the way to the replacement: afterwards
    // the same id opens a block reference.
    const OdDbObjectId id = hatch->ownId();
    OdDbHatchImpl::getImpl(hatch.get())->downgradeForSave(hatch.get(), 0, c.version);
    // Drops the test's pointer to the old hatch, so that what follows works on the object now
    // found under the id.
    hatch = nullptr;
    OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(id.fetchObject().get());
    ASSERT_FALSE(reference.isNull());
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(reference->fetchBlockRecordId().fetchObject().get());
    ASSERT_FALSE(block.isNull());
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means that the name begins with the prefix.
    EXPECT_EQ(narrowText(block->recordName()).rfind(c.blockPrefix, 0), 0u);
    // The block must hold at least one entity, since it shows what the hatch would have drawn.
    EXPECT_FALSE(block->makeEntityIterator()->isAtEnd());
    const OdResBufPtr data = reference->xDataFor(OdString(OD_T("ACAD")));
    std::vector<std::string> strings;
    // Collects application names (1001), strings (1000) and braces (1002) and passes over numbers
    // and points, stopping once there are as many strings as the case expects.
    for (OdResBufPtr item = data; !item.isNull() && strings.size() < c.head.size(); item = item->next())
      if (item->typeCode() == 1001 || item->typeCode() == 1000 || item->typeCode() == 1002)
        strings.push_back(narrowText(item->stringValue()));
    EXPECT_EQ(strings, c.head);
    OdDbHatchPtr rebuilt = OdDbHatch::newInstance();
    ASSERT_TRUE(OdDbHatchImpl::getImpl(rebuilt.get())->readRoundTripXData(data.get(), reference.get()));
    expectSameHatch(original.get(), rebuilt.get());
    original->setErasedState(true);
  }
}

// A hatch rebuilt from an older file keeps the boundaries that still open; one that does not open
// costs it its associativity. A solid hatch's boundary learns of it from the reference it replaces.
TEST_F(HatchFilingTest, ARebuiltHatchKeepsOnlyBoundariesThatOpen) {
  OdStaticRxObject<OdDbHostAppServices> host;
  host.setSaveRoundTrip(true);
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  struct Unhook {
    OdDbDatabase* db;
    ~Unhook() { OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr); }
  } unhook{m_db.get()};
  // The solid and the pattern case differ in whether the boundary gets the reference's id as a
  // reactor. The third case erases the boundary between saving and rebuilding.
  struct Case {
    const char* what;
    bool solid;
    bool erased;
  } cases[] = {{"solid", true, false}, {"pattern", false, false}, {"solid, boundary erased", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbObjectId outlineId;
    {
      OdDbBlockTableRecordPtr space =
          OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
      OdDbPolylinePtr outline = OdDbPolyline::createObject();
      const OdGeFlatPointArray corners = square(0, 0, 10);
      for (OdUInt32 i = 0; i < corners.length(); ++i) outline->insertVertexAt(i, corners[i]);
      outline->assignClosed(true);
      outlineId = space->addEntity(outline.get());
    }
    OdDbHatchPtr hatch = c.solid ? newHatch() : newHatch(OD_T("ANSI31"));
    hatch->assignAssociative(true);
    OdArray<OdDbObjectId> ids;
    ids.append(outlineId);
    // Building the loop from the polyline's id, not from points, gives the hatch a source object
    // to remember and to look up again when it is rebuilt.
    hatch->addLoopFromObjects(OdDbHatch::kExternal, ids);
    const OdDbObjectId id = hatch->ownId();
    OdDbHatchImpl::getImpl(hatch.get())->downgradeForSave(hatch.get(), 0, OdDb::kDwgVersionAC1013);
    hatch = nullptr;
    OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(id.fetchObject().get());
    ASSERT_FALSE(reference.isNull());
    const OdResBufPtr data = reference->xDataFor(OdString(OD_T("ACAD")));
    // The data was written while the boundary existed and still refers to it. Reading it back is
    // therefore where the missing object has to be noticed.
    if (c.erased) outlineId.fetchObject(OdDb::kForWrite)->setErasedState(true);
    OdDbHatchPtr rebuilt = OdDbHatch::newInstance();
    ASSERT_TRUE(OdDbHatchImpl::getImpl(rebuilt.get())->readRoundTripXData(data.get(), reference.get()));
    // The rebuild succeeds either way. With the boundary erased it gives up the associativity and
    // the source id, and the loop is left with 0 ids where it would have 1.
    EXPECT_EQ(rebuilt->associativeFlag(), !c.erased);
    OdArray<OdDbObjectId> kept;
    rebuilt->fetchLoopSourceIds(0, kept);
    EXPECT_EQ(kept.length(), c.erased ? 0u : 1u);
    // An erased outline cannot be opened for the reactor check below.
    if (c.erased) continue;
    bool known = false;
    // The id now belongs to the reference that took the hatch's place. Finding it among the
    // outline's reactors shows that the boundary will be in touch with the hatch once that returns
    // under the same id.
    for (const OdDbObjectId& r : outlineId.fetchObject()->persistentReactorIds()) known = known || r == id;
    EXPECT_EQ(known, c.solid);
  }
}

// The reference an older file holds becomes the hatch again after the load, with the same id; the
// block that stood for it stays, and a load lets go of the hold its reference gave it (outside a
// load only an empty block does).
TEST_F(HatchFilingTest, TheReferenceOfAnOlderFileBecomesTheHatchAfterLoading) {
  OdStaticRxObject<OdDbHostAppServices> host;
  host.setSaveRoundTrip(true);
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  struct Unhook {
    OdDbDatabase* db;
    ~Unhook() {
      OdDbDatabaseFiling::of(db)->filerController() = nullptr;
      OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr);
    }
  } unhook{m_db.get()};
  // A bit that the test sets on the block's stub itself; whether it is still set after the
  // conversion tells if the hold was released.
  constexpr OdUInt32 kHeld = 0x40;
  // The last two cases both run outside a load and differ only in whether the block still has
  // entities, which decides if the hold goes.
  struct Case {
    const char* what;
    bool loading;
    bool emptyBlock;
    bool released;
  } cases[] = {{"during a load", true, false, true},
               {"outside a load", false, false, false},
               {"outside a load, empty block", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbHatchPtr hatch = sample(false);
    const OdDbObjectId id = hatch->ownId();
    OdDbHatchImpl::getImpl(hatch.get())->downgradeForSave(hatch.get(), 0, OdDb::kDwgVersionAC1013);
    hatch = nullptr;
    OdDbObjectId blockId;
    {
      OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(id.fetchObject().get());
      ASSERT_FALSE(reference.isNull());
      blockId = reference->fetchBlockRecordId();
    }
    if (c.emptyBlock) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(blockId.fetchObject(OdDb::kForWrite).get());
      std::vector<OdDbObjectId> held;
      // The ids are gathered first and the entities erased afterwards, so the iterator never walks
      // a block that is changing under it.
      for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
        held.push_back(it->currentId());
      for (const OdDbObjectId& entity : held) entity.fetchObject(OdDb::kForWrite)->setErasedState(true);
    }
    blockId.stub()->setFlags(kHeld);
    OdStaticRxObject<dxftest::StreamController> controller;
    // A filer controller set on the database is what makes this case count as a load; the other
    // two cases run without one.
    if (c.loading) OdDbDatabaseFiling::of(m_db)->filerController() = OdRxObjectPtr(&controller);
    // Clears the mark of an earlier upgrade, so that the one-time notification on the next line
    // can do its work for this stub.
    id.stub()->setFlags(OdDbIdStub::kUpgraded, false);
    // This call turns the reference into the hatch. The version passed is the one the downgrade
    // wrote for, which tells the upgrade that a reference may stand for a hatch.
    id.fetchObject(OdDb::kForWrite)->notifyStubOnce(0, OdDb::kDwgVersionAC1013, nullptr);
    // The controller is a local of this pass, so the database must let go of it before the pass
    // ends.
    OdDbDatabaseFiling::of(m_db)->filerController() = nullptr;

    // Opening the same id must now give a hatch; the cast would be null if the reference were
    // still there.
    OdDbHatchPtr rebuilt = OdDbHatchPtr::cast(id.fetchObject().get());
    ASSERT_FALSE(rebuilt.isNull());
    EXPECT_FALSE(blockId.isErasedOrMissing());
    EXPECT_EQ(!blockId.stub()->flagSet(kHeld), c.released);
    rebuilt = nullptr;
    // Erases the rebuilt hatch so that it does not stay in the database for the next case.
    id.fetchObject(OdDb::kForWrite)->setErasedState(true);
  }
}

TEST_F(HatchFilingTest, DwgRecordsReadBackTheSameHatch) {
  for (bool gradient : {false, true}) {
    // Versions on both sides of R2004, so that records without gradient data and records with it
    // are both written and read.
    for (OdDb::DwgVersion version :
         {OdDb::kDwgVersionR14, OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2013}) {
      SCOPED_TRACE(::testing::Message() << "gradient " << gradient << " version " << static_cast<int>(version));
      OdDbHatchPtr source = sample(gradient);
      OdStaticRxObject<dxftest::StreamController> controller;
      // Writer and reader share this controller, so both follow the record layout of the same
      // version.
      controller.setFileVersion(version, 0);
      controller.setDatabase(m_db.get());
      OdStaticRxObject<OdDwgFileStream> out;
      out.beginObjectWrite(&controller);
      OdDbHatchImpl::getImpl(source.get())->writeHatchDwgFields(&out);
      // A DWG record is a stream of bits and its last byte may be partly used: 83 bits, for
      // example, take 11 bytes. The reader gets the exact bit count, which is taken before the
      // buffer is detached from the stream.
      const OdUInt64 bits = out.bitPosition();
      const OdBinaryData bytes = out.detachBuffer();
      // Starts from a plain new hatch, so the loops, scale and gradient found in it later can only
      // come from the record.
      OdDbHatchPtr back = newHatch();
      OdStaticRxObject<OdDwgFileStream> in;
      in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
      ASSERT_EQ(OdDbHatchImpl::getImpl(back.get())->readHatchDwgFields(&in), eOk);
      // Gradients exist from R2004 on; older records carry the pattern alone.
      if (gradient && version < OdDb::kDwgVersionR2004) {
        EXPECT_FALSE(back->isGradientFill());
        continue;
      }
      expectSameHatch(source.get(), back.get());
    }
  }
}

TEST_F(HatchFilingTest, DxfRecordsReadBackTheSameHatch) {
  for (bool gradient : {false, true}) {
    SCOPED_TRACE(gradient ? "gradient" : "pattern");
    OdDbHatchPtr source = sample(gradient);
    dxftest::Ascii out(OdDb::kDwgVersionR2007, m_db.get());
    out.writeToMemory();
    OdDbHatchImpl::getImpl(source.get())->writeHatchDxfGroups(out.filer.get());
    // The hatch writes its own groups and nothing after them. The added 0 group gives the reader
    // the start of a next record, at which the hatch's data ends.
    std::string bytes = out.written() + "  0\nEOF\n";
    dxftest::Ascii in(OdDb::kDwgVersionR2007, m_db.get());
    in.readFrom(bytes);
    OdDbHatchPtr back = newHatch();
    // The hatch's own groups follow its subclass marker, so the reader has to be at that marker
    // before they can be read; a mismatch ends the test.
    ASSERT_TRUE(in.filer->isAtSubclassMarker(OdString(OD_T("AcDbHatch"))));
    ASSERT_EQ(OdDbHatchImpl::getImpl(back.get())->readHatchDxfGroups(in.filer.get()), eOk);
    expectSameHatch(source.get(), back.get());
  }
}

TEST_F(HatchFilingTest, DxfGradientIsAlwaysSolidAndPredefined) {
  // A gradient record that says "pattern, user defined": loading makes it solid and predefined.
  const std::string body =
      dxftest::items({{100, "AcDbHatch"}, {10, "0"},    {20, "0"},      {30, "0"},      {210, "0"}, {220, "0"},
                      {230, "1"},         {2, "SOLID"}, {70, "0"},      {71, "0"},      {91, "1"},  {92, "3"},
                      {72, "0"},          {73, "1"},    {93, "3"},      {10, "0"},      {20, "0"},  {10, "4"},
                      {20, "0"},          {10, "4"},    {20, "3"},      {97, "0"},      {75, "0"},  {76, "0"},
                      {98, "0"},          {450, "1"},   {451, "0"},     {452, "0"},     {453, "2"}, {463, "0"},
                      {421, "255"},       {463, "1"},   {421, "65280"}, {470, "LINEAR"}}) +
      "  0\nEOF\n";
  std::string bytes = body;
  dxftest::Ascii in(OdDb::kDwgVersionR2007, m_db.get());
  in.readFrom(bytes);
  OdDbHatchPtr back = newHatch();
  ASSERT_TRUE(in.filer->isAtSubclassMarker(OdString(OD_T("AcDbHatch"))));
  ASSERT_EQ(OdDbHatchImpl::getImpl(back.get())->readHatchDxfGroups(in.filer.get()), eOk);
  EXPECT_TRUE(back->isGradientFill());
  // Group 70 was 0, so this can hold only if the gradient overrides what the record says; the same
  // goes for the pattern type on the next line.
  EXPECT_TRUE(back->solidFillFlag());
  EXPECT_EQ(back->patternTypeValue(), OdDbHatch::kPreDefined);
  EXPECT_EQ(back->loopCount(), 1);
  double area = 0;
  ASSERT_EQ(back->computeArea(area), eOk);
  // The boundary is a right triangle with legs 4 and 3: 4 * 3 / 2 = 6.
  EXPECT_NEAR(area, 6.0, 1e-9);
}

// An ellipse edge whose minor radius is more than a million times its major one is no ellipse
// either way round, as the ellipse's own setter takes ratios: the edge is left out of its loop, as
// one of no major axis is. Up to that, and a negative ratio, the edge stays as the file gives it.
TEST_F(HatchFilingTest, DxfEllipseEdgeBeyondTheRatiosOfAnEllipseIsLeftOut) {
  struct Case {
    const char* ratio;
    bool kept;
  };
  // The limit itself, 1e6, is still accepted, and the sign plays no part: -2 is kept and -1e300 is
  // not. There is no matching lower limit, as 1e-300 shows. The ratios are text, so they reach the
  // reader just as a file would spell them.
  for (const Case& c : {Case{"0.5", true}, Case{"2", true}, Case{"-2", true}, Case{"1e6", true}, Case{"1e-300", true},
                        Case{"1.5e6", false}, Case{"1e300", false}, Case{"-1e300", false}}) {
    SCOPED_TRACE(c.ratio);
    // One loop with one edge of type 3, an ellipse, centred at (5,5) with major axis (2,0) and
    // running from 0 to 360 degrees. Group 40 takes the ratio of the case: 0.5 gives a minor
    // radius of 1, 1.5e6 one of 3e6.
    std::string bytes =
        dxftest::items({{100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "0"}, {210, "0"},    {220, "0"}, {230, "1"},
                        {2, "SOLID"},       {70, "1"}, {71, "0"}, {91, "1"}, {92, "1"},     {93, "1"},  {72, "3"},
                        {10, "5"},          {20, "5"}, {11, "2"}, {21, "0"}, {40, c.ratio}, {50, "0"},  {51, "360"},
                        {73, "1"},          {97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}}) +
        "  0\nEOF\n";
    dxftest::Ascii in(OdDb::kDwgVersionR2007, m_db.get());
    in.readFrom(bytes);
    OdDbHatchPtr back = newHatch();
    ASSERT_TRUE(in.filer->isAtSubclassMarker(OdString(OD_T("AcDbHatch"))));
    // An edge that is left out is no read error: the record still reads with eOk.
    ASSERT_EQ(OdDbHatchImpl::getImpl(back.get())->readHatchDxfGroups(in.filer.get()), eOk);
    // The loop stays even when its single edge is dropped, so loop 0 can be asked for its edges
    // and answers with none.
    ASSERT_EQ(back->loopCount(), 1);
    OdDbHatchEdgeArray edges;
    back->fetchLoopEdges(0, edges);
    EXPECT_EQ(edges.length(), c.kept ? 1u : 0u);
  }
}

}  // namespace

}  // namespace entities_hatch_filing_test
