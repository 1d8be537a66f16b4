/*
 * Exercises viewport table records and the table that holds them, through recording filers that
 * log each DXF group or DWG field and can be rewound for reading. The record tests cover defaults,
 * field order by version, checks on input, UCS handling, audit and the round trip through older
 * files. The table tests cover which record is the active one and how values of several records
 * are parked together under keys built from their corners. Round-trip tests follow a fixed order:
 * downgradeForSave, clearing the fields as an older file would, then upgradeAfterLoad. Many of
 * them reach into the implementation objects, because the public setters refuse or do not offer
 * the states they need.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "ViewRecordFixture.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/tables/OdDbAbstractViewTableRecordImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbViewportTableRecordImpl.h"
#include "database/nongraphical/OdDbXrecord.h"

namespace database_viewport_record_test {

using namespace viewtest;

// Adds helpers that isolate the record's own DXF groups and that read a written record back with
// further groups appended.
class ViewportRecordTest : public ViewRecordFixture {
 protected:
  // The record's own DXF groups (after the symbol-table-record part) by code.
  std::map<int, OdInt64> ownIntegerGroups(const OdDbViewportTableRecord* record, int version) {
    // The symbol-table-record part is written alone to learn its length, and that many groups are
    // skipped in the full log.
    OdSmartPtr<OdDbRecordingDxfFiler> base = dxfFiler(version);
    record->OdDbSymbolTableRecord::writeDxfFields(base);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(version);
    record->writeDxfFields(filer);
    // Keyed by group code, so of a code written twice the later value stays.
    std::map<int, OdInt64> groups;
    for (std::size_t i = base->log().size(); i < filer->log().size(); ++i)
      groups[filer->log().entries()[i].groupCode] = filer->log().entries()[i].integer;
    return groups;
  }
  // A new record in the table read from what the source writes, with extra groups after it.
  template <class Extra>
  OdDbViewportTableRecordPtr readBack(const OdDbViewportTableRecord* source, Extra&& extra) {
    OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(OdDb::kDwgVersionR2007);
    source->writeDxfFields(filer);
    // The extra groups follow the complete output of the source, so for a repeated code the reader
    // meets the source's value first and the one under test last.
    extra(filer.get());
    filer->rewind();
    OdDbViewportTableRecordPtr copy = OdDbViewportTableRecord::newInstance();
    m_db->addObjectToDatabase(copy, m_viewports->ownId());
    // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot be used in a
    // function that returns the copy.
    EXPECT_EQ(copy->readDxfFields(filer), eOk);
    return copy;
  }
};

TEST_F(ViewportRecordTest, NewRecordDefaults) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  EXPECT_EQ(vp->fetchHeight(), 9.0);
  EXPECT_EQ(vp->fetchWidth(), 17.756756755652958);
  EXPECT_EQ(vp->fetchCenterPoint().x, 10.42990654205607);
  EXPECT_EQ(vp->fetchLensLength(), 50.0);
  EXPECT_TRUE(vp->isUcsSavedWithViewport());
  EXPECT_TRUE(vp->isFrontClipAtEye());
  EXPECT_EQ(vp->fetchUpperRightCorner().x, 1.0);
  EXPECT_EQ(vp->fetchSnapSpacing().y, 0.5);
  const std::map<int, OdInt64> groups = ownIntegerGroups(vp, OdDb::kDwgVersionR2007);
  // 74 is 3 because the UCS icon is on (bit 0) and at the origin (bit 1). 71 is 0 although the
  // front clip is at the eye: that bit, 0x10, is inverted on writing, so 0x10 becomes 0. 60 is 3,
  // grid display bits 0 and 1.
  const std::pair<int, OdInt64> expected[] = {{73, 1}, {74, 3}, {75, 0}, {76, 0}, {72, 100}, {60, 3}, {61, 5}, {71, 0}};
  for (const auto& [code, value] : expected) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(groups.count(code));
    EXPECT_EQ(groups.at(code), value);
  }
}

TEST_F(ViewportRecordTest, DxfGroupOrderBeforeAndFrom2007) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  // The order counts, not just the set of codes. The first 23 entries, from 10 to 78, are the
  // whole R14 output; R2000 goes on with 281, 65 and the UCS groups.
  const std::vector<int> shared = {10, 11, 12, 13, 14, 15, 16, 17, 40,  41, 42,  43,  44,  50, 51,
                                   71, 72, 73, 74, 75, 76, 77, 78, 281, 65, 110, 111, 112, 79, 146};
  std::vector<int> newer = shared;
  // R2007 appends these seven after the R2000 groups, so a group added to the shared list has to
  // go before them.
  for (int code : {60, 61, 292, 282, 141, 142, 63}) newer.push_back(code);
  struct Case {
    int version;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR14, std::vector<int>(shared.begin(), shared.begin() + 23)},
      {OdDb::kDwgVersionR2000, shared},
      {OdDb::kDwgVersionR2007, newer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDxfFiler> base = dxfFiler(c.version);
    vp->OdDbSymbolTableRecord::writeDxfFields(base);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(c.version);
    vp->writeDxfFields(filer);
    EXPECT_EQ(groupCodes(filer->log(), base->log().size()), c.codes);
  }
  // The symbol-table-record part names the record's subclass.
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(OdDb::kDwgVersionR2007);
  vp->writeDxfFields(filer);
  EXPECT_NE(filer->dump().find("AcDbViewportTableRecord"), std::string::npos);
}

TEST_F(ViewportRecordTest, DwgFieldOrderBeforeAndFrom2007) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  // These values differ from the defaults, 0 for the snap angle and 5 for the major grid lines, so
  // a copy shows whether the version carried them.
  vp->setSnapAngle(0.25);
  vp->setSnapBase(OdGeFlatPoint(0.1, 0.2));
  vp->setGridMajor(7);
  vp->setUcsFollowOn(true);
  const std::vector<std::string> head = {"wrPoint2d", "wrPoint2d", "wrBool",    "wrInt16", "wrBool", "wrBool",
                                         "wrBool",    "wrBool",    "wrPoint2d", "wrBool",  "wrBool", "wrInt16"};
  const std::vector<std::string> snap = {"wrDouble", "wrPoint2d"};
  // The leading point is written for the older R14 as well, which is why spacingOnly stands for
  // the whole block in that version.
  const std::vector<std::string> ucs = {"wrPoint2d",  "wrBool",   "wrBool",  "wrPoint3d",       "wrVector3d",
                                        "wrVector3d", "wrDouble", "wrInt16", "wrHardPointerId", "wrHardPointerId"};
  const std::vector<std::string> grid = {"wrInt16", "wrInt16"};
  // Joins the parts in the order given. It takes addresses, so even the single-entry spacingOnly
  // has to be a named vector.
  auto join = [](std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> all;
    for (const auto* p : parts) all.insert(all.end(), p->begin(), p->end());
    return all;
  };
  const std::vector<std::string> spacingOnly = {"wrPoint2d"};
  struct Case {
    int version;
    std::vector<std::string> types;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR14, join({&head, &snap, &spacingOnly})},
      {OdDb::kDwgVersionR2000, join({&head, &snap, &ucs})},
      {OdDb::kDwgVersionAC701a, join({&head, &ucs, &grid})},  // no snap angle or base
      {OdDb::kDwgVersionR2007, join({&head, &snap, &ucs, &grid})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDwgFiler> base = dwgFiler(c.version);
    // Subtracts the part shared with views; what remains in the second log is the viewport's own
    // fields.
    vp->OdDbAbstractViewTableRecord::writeDwgFields(base);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(c.version);
    vp->writeDwgFields(filer);
    EXPECT_EQ(entryTypes(filer->log(), base->log().size()), c.types);

    filer->rewind();
    OdDbViewportTableRecordPtr copy = OdDbViewportTableRecord::newInstance();
    m_db->addObjectToDatabase(copy, m_viewports->ownId());
    ASSERT_EQ(copy->readDwgFields(filer), eOk);
    // The reader must consume exactly what the writer produced; this catches a version test that
    // differs between the two.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_TRUE(copy->isUcsFollowOn());
    // AC701a has no snap angle field, so the copy keeps 0. It does have the grid fields, as it
    // counts as later than R2004, so the 7 comes back there.
    EXPECT_EQ(copy->fetchSnapAngle(), c.version == OdDb::kDwgVersionAC701a ? 0.0 : 0.25);
    EXPECT_EQ(copy->fetchGridMajor(), c.version > OdDb::kDwgVersionR2004 ? 7 : 5);
  }
}

TEST_F(ViewportRecordTest, DxfReadingRules) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  // 41 is a ratio to the record's height, whichever of the two comes first.
  for (const bool ratioFirst : {false, true}) {
    SCOPED_TRACE(ratioFirst ? "41 before 40" : "40 before 41");
    OdDbViewportTableRecordPtr wide = readBack(vp, [&](OdDbDxfFiler* f) {
      // The source has already written height 9, so with 41 first a ratio applied at once would
      // give 2 * 9 = 18. The expected 6 is 2 * 3, from the height that holds once all groups are
      // read.
      if (ratioFirst) f->writeDouble(41, 2.0);
      f->writeDouble(40, 3.0);
      if (!ratioFirst) f->writeDouble(41, 2.0);
    });
    EXPECT_EQ(wide->fetchHeight(), 3.0);
    EXPECT_EQ(wide->fetchWidth(), 6.0);
  }
  // 74 is a bit set; 71 is stored exclusive-or 0x10; 281 above 6 is 0.
  OdDbViewportTableRecordPtr bits = readBack(vp, [](OdDbDxfFiler* f) {
    // 5 is binary 101: icon on, not at the origin, and bit 2 set, which has to survive to the next
    // write. For 71, 0x11 exclusive-or 0x10 leaves 0x01: perspective on and the front clip not at
    // the eye.
    f->writeInt16(74, 5);
    f->writeInt16(71, 0x11);
    f->writeInt16(281, 9);
    f->writeInt16(73, 2);
  });
  EXPECT_TRUE(bits->isUcsIconOn());
  EXPECT_FALSE(bits->isUcsIconAtOrigin());
  EXPECT_EQ(ownIntegerGroups(bits, OdDb::kDwgVersionR2007).at(74), 5);
  EXPECT_TRUE(bits->isPerspectiveOn());
  EXPECT_FALSE(bits->isFrontClipAtEye());
  EXPECT_EQ(bits->fetchRenderMode(), 0);
  EXPECT_FALSE(bits->isFastZoomOn());  // only 1 means on
}

TEST_F(ViewportRecordTest, CornersReadFromFilesAreChecked) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  struct Case {
    OdGeFlatPoint lowerLeft, upperRight;
    bool kept;
  };
  // Corners must lie within 0 to 1, with the lower left strictly below the upper right in x. The
  // cases that fail break one rule each.
  const Case cases[] = {
      {{0.0, 0.0}, {0.5, 1.0}, true},   {{0.2, 0.5}, {0.2, 1.0}, false},  // equal x
      {{0.5, 0.5}, {0.2, 1.0}, false},  // out of order
      {{-0.1, 0.0}, {0.5, 1.0}, false}, {{0.0, 0.0}, {1.0, 1.5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lowerLeft.x);
    OdDbViewportTableRecordPtr copy = readBack(vp, [&](OdDbDxfFiler* f) {
      // The corners arrive as two separate groups, so their order can be judged only once both
      // have been read.
      f->writePoint2d(10, c.lowerLeft);
      f->writePoint2d(11, c.upperRight);
    });
    const OdGeFlatPoint ll = copy->fetchLowerLeftCorner();
    const OdGeFlatPoint ur = copy->fetchUpperRightCorner();
    // A bad pair is replaced as a whole by (0, 0) and (1, 1), even when just one coordinate is
    // wrong. In the last case only the upper y of 1.5 is out of range, yet both corners are reset.
    EXPECT_EQ(ll.x, c.kept ? c.lowerLeft.x : 0.0);
    EXPECT_EQ(ur.y, c.kept ? c.upperRight.y : 1.0);
    EXPECT_EQ(ur.x, c.kept ? c.upperRight.x : 1.0);
  }
}

TEST_F(ViewportRecordTest, SettersCheckBeforeChanging) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  // The setters throw for a coordinate outside 0 to 1, whereas reading a file repairs it silently.
  EXPECT_EQ(codeOf([&] { vp->setLowerLeftCorner(OdGeFlatPoint(-0.1, 0.0)); }), eInvalidInput);
  EXPECT_EQ(codeOf([&] { vp->setUpperRightCorner(OdGeFlatPoint(0.5, 1.01)); }), eInvalidInput);
  // The setter checks the range of its own point and not its position against the other corner:
  // (1, 1) is accepted although the upper right corner is also (1, 1).
  EXPECT_EQ(codeOf([&] { vp->setLowerLeftCorner(OdGeFlatPoint(1.0, 1.0)); }), eOk);
  // Sizes must exceed a small tolerance, not merely zero, so even the positive 1e-10 is refused.
  // The height of 9 checked below shows that the refused call stored nothing.
  EXPECT_EQ(codeOf([&] { vp->setHeightValue(1e-10); }), eInvalidInput);
  EXPECT_EQ(codeOf([&] { vp->setWidthValue(0.0); }), eInvalidInput);
  EXPECT_EQ(vp->fetchHeight(), 9.0);
  // Render modes end at 6. A higher one raises no error and leaves the mode at 0.
  vp->setRenderModeValue(7);
  EXPECT_EQ(vp->fetchRenderMode(), 0);
  vp->setRenderModeValue(6);
  EXPECT_EQ(vp->fetchRenderMode(), 6);
  // The default of 3 is binary 0011. Clearing bit 0 gives 0010 and setting bit 3 gives 1010, which
  // is 0x0A; bit 1 is untouched by both calls.
  vp->setGridDisplayBit0Clear(true);
  vp->setGridDisplayBit3Set(true);
  EXPECT_TRUE(vp->isGridDisplayBit0Clear());
  EXPECT_TRUE(vp->isGridDisplayBit1Set());
  EXPECT_EQ(ownIntegerGroups(vp, OdDb::kDwgVersionR2007).at(60), 0x0A);
}

TEST_F(ViewportRecordTest, UcsAxesAreNormalisedAndChecked) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  // The lengths 2 and 3 are scaled to 1, so callers may pass axes that are perpendicular but not
  // of unit length.
  vp->setUcsAxes(OdGePoint3d(1, 2, 3), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 3, 0));
  OdGePoint3d origin;
  OdGeVector3d x, y;
  vp->fetchUcs(origin, x, y);
  EXPECT_EQ(origin, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(x, OdGeVector3d(1, 0, 0));
  EXPECT_EQ(y, OdGeVector3d(0, 1, 0));
  // The two failures have different codes: axes that are not perpendicular give eInvalidAxis,
  // while a zero vector, which has no direction to scale, gives eInvalidInput.
  EXPECT_EQ(codeOf([&] { vp->setUcsAxes(origin, OdGeVector3d(1, 0, 0), OdGeVector3d(1, 1, 0)); }), eInvalidAxis);
  EXPECT_EQ(codeOf([&] { vp->setUcsAxes(origin, OdGeVector3d(), OdGeVector3d(0, 1, 0)); }), eInvalidInput);
  vp->fetchUcs(origin, x, y);
  EXPECT_EQ(origin, OdGePoint3d(1, 2, 3));  // failed checks change nothing
}

TEST_F(ViewportRecordTest, UcsTakenFromARecordAndOrthographicFrames) {
  OdDbUCSTableRecordPtr ucs = addUcs("Tilted");
  ucs->setOrigin(OdGePoint3d(5, 5, 5));
  // Turned a quarter about z: X is (0, 1, 0), Y is (-1, 0, 0) and Z, their cross product, is (0,
  // 0, 1). An origin is stored for type 3 alone.
  ucs->setXAxis(OdGeVector3d(0, 1, 0));
  ucs->setYAxis(OdGeVector3d(-1, 0, 0));
  ucs->setOrthographicOrigin(3, OdGePoint3d(7, 0, 0));
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  vp->setUcsByRecord(ucs->ownId());
  EXPECT_EQ(vp->fetchNamedUcsId(), ucs->ownId());

  // Without a base UCS record the header origins and the world axes are used.
  m_dbImpl->header().UCSORGFRONT = OdGePoint3d(0, 0, 4);
  // Passing null means the base comes from UCSBASE in the header, which is not set yet. For type
  // 3, the front, the frame is the world X with the world Z as its Y.
  vp->setUcsOrthographic(3, nullptr);
  OdGePoint3d origin;
  OdGeVector3d x, y;
  vp->fetchUcs(origin, x, y);
  EXPECT_EQ(origin, OdGePoint3d(0, 0, 4));
  EXPECT_EQ(x, OdGeVector3d(1, 0, 0));
  EXPECT_EQ(y, OdGeVector3d(0, 0, 1));
  int type = 0;
  EXPECT_TRUE(vp->isUcsOrthographic(type));
  EXPECT_EQ(type, 3);
  // Choosing an orthographic frame drops the link to the named UCS that was set before.
  EXPECT_TRUE(vp->fetchNamedUcsId().isNull());

  // Relative to a base UCS record: its axes turned, its stored origin for the type.
  m_dbImpl->header().UCSBASE = ucs->ownId();
  // With the tilted base, -Y is (1, 0, 0) and Z is (0, 0, 1). No origin was stored for type 5, so
  // the record's own origin (5, 5, 5) is used.
  vp->setUcsOrthographic(5, nullptr);  // x = -Y, y = Z
  vp->fetchUcs(origin, x, y);
  EXPECT_EQ(origin, OdGePoint3d(5, 5, 5));
  EXPECT_EQ(x, OdGeVector3d(1, 0, 0));
  EXPECT_EQ(y, OdGeVector3d(0, 0, 1));
  // Type 3 does have a stored origin, which takes the place of the record's own and of the
  // header's UCSORGFRONT.
  vp->setUcsOrthographic(3, nullptr);
  vp->fetchUcs(origin, x, y);
  EXPECT_EQ(origin, OdGePoint3d(7, 0, 0));
  // Orthographic types end at 6.
  EXPECT_EQ(codeOf([&] { vp->setUcsOrthographic(7, nullptr); }), eInvalidInput);

  // A base UCS that is no UCS record is refused.
  m_dbImpl->header().UCSBASE = vp->ownId();
  EXPECT_EQ(codeOf([&] { vp->setUcsOrthographic(1, nullptr); }), eNotThatKindOfClass);
  m_dbImpl->header().UCSBASE = OdDbObjectId();
}

// The active record's UCS becomes the drawing's through the header setters; the records that follow
// the UCS turn to its plan view and are fitted to the drawing, and the active record gets its sun.
TEST_F(ViewportRecordTest, ActiveUcsChangeMovesTheDrawingUcsAndTheFollowers) {
  // The lambdas below capture nothing and so can reach these lists only because they are static.
  // Static lists outlive a run of the test, hence the clearing first.
  static std::vector<std::pair<OdDbObjectId, double>> zoomed;
  static std::vector<OdDbObjectId> sunned;
  zoomed.clear();
  sunned.clear();
  setViewportRecordZoomHook(
      [](OdDbViewportTableRecord* record, double factor) { zoomed.emplace_back(record->ownId(), factor); });
  const OdDbLayoutHooks installed = odDbLayoutHooks();
  // Starts from the installed set and replaces one entry, so the other layout hooks keep working
  // during the test.
  OdDbLayoutHooks hooks = installed;
  hooks.ensureViewSun = [](OdDbObject* view) { sunned.push_back(view->ownId()); };
  odDbInstallLayoutHooks(&hooks);
  // The destructor takes both hooks out even when a failed ASSERT leaves the test early. Being
  // declared after hooks, restore is destroyed before it, so the installed set is not left
  // pointing at a dead local.
  struct Restore {
    OdDbLayoutHooks hooks;
    ~Restore() {
      setViewportRecordZoomHook(nullptr);
      odDbInstallLayoutHooks(nullptr);
    }
  } restore{installed};

  OdDbViewportTableRecordPtr active = addViewport("*Active");
  OdDbViewportTableRecordPtr follower = addViewport("Follower");
  OdDbViewportTableRecordPtr still = addViewport("Still");
  // The follower and the other record get the same centre, so the follow flag is the one
  // difference that can explain why just one of them moves.
  follower->setUcsFollowOn(true);
  follower->setCenterPointValue(OdGeFlatPoint(4, 4));
  still->setCenterPointValue(OdGeFlatPoint(4, 4));
  // X (0, 1, 0) and Y (-1, 0, 0) give the normal (0, 0, 1), which is the view direction the
  // follower must take for the plan view.
  active->setUcsAxes(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0));
  active->setElevationValue(2.5);

  OdDbViewportTableRecord::applyActiveUcsChange(active, false);
  EXPECT_EQ(m_db->getELEVATION(), 2.5);
  EXPECT_EQ(m_db->getUCSORG(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(m_db->getUCSXDIR(), OdGeVector3d(0, 1, 0));
  // Turning to the plan view puts the centre back from 4 to 0 before the fit, which the hook
  // records with its factor of 1.02.
  EXPECT_EQ(follower->fetchCenterPoint().x, 0.0);
  EXPECT_EQ(follower->fetchViewDirection(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(still->fetchCenterPoint().x, 4.0);
  ASSERT_EQ(zoomed.size(), 1u);
  EXPECT_EQ(zoomed[0].first, follower->ownId());
  EXPECT_EQ(zoomed[0].second, 1.02);
  EXPECT_EQ(sunned, (std::vector<OdDbObjectId>{active->ownId()}));

  // Nothing changed: the followers stay, the sun is still asked for.
  follower->setCenterPointValue(OdGeFlatPoint(4, 4));
  OdDbViewportTableRecord::applyActiveUcsChange(active, false);
  EXPECT_EQ(follower->fetchCenterPoint().x, 4.0);
  EXPECT_EQ(zoomed.size(), 1u);
  EXPECT_EQ(sunned.size(), 2u);

  // A record that does not keep its UCS leaves the drawing's alone.
  active->setUcsSavedWithViewport(false);
  active->setUcsAxes(OdGePoint3d(9, 9, 9), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0));
  OdDbViewportTableRecord::applyActiveUcsChange(active, false);
  EXPECT_EQ(m_db->getUCSORG(), OdGePoint3d(1, 2, 3));
  // The request for a sun does not depend on the UCS: it came in all three calls, whether the UCS
  // had changed or not.
  EXPECT_EQ(sunned.size(), 3u);
}

TEST_F(ViewportRecordTest, R12DxfWritesTheWidthRatioAndTwoIconBits) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  OdDbViewportTableRecordImpl* impl = OdDbViewportTableRecordImpl::getImpl(vp);
  // 41 is written as width divided by height. With a height of 0 the writer must give 0.0 and not
  // divide.
  impl->m_height = 0.0;  // only a damaged file gives this
  // With the default icon bits this makes 7 in the newer formats; R12 knows the lower two bits, so
  // 3 is written.
  impl->m_ucsIconBit2 = true;
  OdSmartPtr<OdDbRecordingDxfFiler> base = dxfFiler(OdDb::kDwgVersionR12);
  // The R12 format has its own pair of write and read methods, so the record part to subtract must
  // come from the R12 writer too.
  vp->OdDbSymbolTableRecord::writeDxfFieldsR12(base);
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(OdDb::kDwgVersionR12);
  vp->writeDxfFieldsR12(filer);
  EXPECT_EQ(
      groupCodes(filer->log(), base->log().size()),
      (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 40, 41, 42, 43, 44, 50, 51, 71, 72, 73, 74, 75, 76, 77, 78}));
  EXPECT_EQ(findGroup(filer->log(), 41)->real[0], 0.0);
  EXPECT_EQ(findGroup(filer->log(), 74)->integer, 3);

  // Reading R12 clears the UCS-saved flag.
  filer->rewind();
  OdDbViewportTableRecordPtr copy = OdDbViewportTableRecord::newInstance();
  m_db->addObjectToDatabase(copy, m_viewports->ownId());
  // The flag is on in a new record, so finding it off shows that the R12 reader turns it off
  // itself.
  ASSERT_EQ(copy->readDxfFieldsR12(filer), eOk);
  EXPECT_FALSE(copy->isUcsSavedWithViewport());
  EXPECT_EQ(narrow(copy->recordName()), "*Active");
}

TEST_F(ViewportRecordTest, AuditRepairsSpacingAxesAndViewMode) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  OdDbViewportTableRecordImpl* impl = OdDbViewportTableRecordImpl::getImpl(vp);
  // Set through the implementation, as these are damaged values: zero snap spacing, a negative
  // grid spacing, an axis of length 2 and a view mode with two bits set, 0x10 and 0x20.
  impl->m_snapSpacing.set(0.0, 0.0);
  impl->m_gridSpacing.set(-1.0, 2.0);
  impl->m_xAxis.set(2.0, 0.0, 0.0);
  impl->m_viewMode = 0x30;
  // The argument lets the audit repair what it finds, so the fields can be checked afterwards.
  RecordingAudit audit(true);
  vp->auditObject(&audit);
  // With neither snap value usable, both take the default of 0.5. The negative grid spacing
  // becomes 0 instead, a value that is allowed for the grid.
  EXPECT_EQ(vp->fetchSnapSpacing().x, 0.5);
  EXPECT_EQ(vp->fetchSnapSpacing().y, 0.5);
  EXPECT_EQ(vp->fetchGridSpacing().x, 0.0);
  EXPECT_EQ(impl->m_xAxis, OdGeVector3d(1, 0, 0));
  EXPECT_EQ(impl->m_viewMode, 0x10);
  EXPECT_EQ(audit.fixedErrorTotal(), 5);
  bool viewModeReported = false;
  for (const std::string& r : audit.reports)
    viewModeReported = viewModeReported || r == "View mode 48 | Invalid | Set to 0x10";
  EXPECT_TRUE(viewModeReported);

  // One good snap value is taken for the other.
  impl->m_snapSpacing.set(0.0, 0.25);
  RecordingAudit second(true);
  vp->auditObject(&second);
  EXPECT_EQ(vp->fetchSnapSpacing().x, 0.25);
  EXPECT_EQ(second.reports.size(), 1u);
}

TEST_F(ViewportRecordTest, RoundTripKeepsNewerUcsValuesForVersion21DwgOnly) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  vp->setUcsAxes(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0));
  vp->setElevationValue(2.5);
  vp->setRenderModeValue(3);
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(vp);

  // DXF and later versions park nothing.
  impl->downgradeForSave(vp, 1, OdDb::kDwgVersionR14);
  impl->downgradeForSave(vp, 0, OdDb::kDwgVersionR2000);
  EXPECT_TRUE(vp->extensionDictionaryId().isNull());

  impl->downgradeForSave(vp, 0, OdDb::kDwgVersionR14);
  ASSERT_FALSE(vp->extensionDictionaryId().isNull());
  // What the older file loses.
  OdDbViewportTableRecordImpl* vpImpl = OdDbViewportTableRecordImpl::getImpl(vp);
  // Without these resets the checks below would pass on the values still in memory and prove
  // nothing about the xrecord.
  vpImpl->m_origin = OdGePoint3d();
  vpImpl->m_elevation = 0.0;
  vpImpl->m_renderMode = 0;
  vpImpl->m_visualStyleId = vp->ownId();  // keeps the visual-style step out of this test
  impl->upgradeAfterLoad(vp, 0, OdDb::kDwgVersionR14);
  EXPECT_EQ(vpImpl->m_origin, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(vpImpl->m_yAxis, OdGeVector3d(-1, 0, 0));
  EXPECT_EQ(vpImpl->m_elevation, 2.5);
  EXPECT_EQ(vpImpl->m_renderMode, 3);
  EXPECT_TRUE(vp->extensionDictionaryId().isNull());  // the xrecord and the dictionary are gone
}

TEST_F(ViewportRecordTest, MalformedRoundTripBlockIsDroppedWithoutError) {
  OdDbViewportTableRecordPtr vp = addViewport("*Active");
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(OD_T("UCS")));
  // The double 40 breaks off the block after its first value. 74 was set to 1 before that, yet
  // m_ucsIconBit2 must stay false, so values are taken over only from a block that reads through.
  chain->linkNext(OdResBuf::newWithInt16(74, 1))->linkNext(OdResBuf::newWithDouble(40, 1.0));
  odDbParkRoundTripItems(vp, chain);
  OdDbViewportTableRecordImpl* vpImpl = OdDbViewportTableRecordImpl::getImpl(vp);
  vpImpl->m_visualStyleId = vp->ownId();
  EXPECT_NO_THROW(vpImpl->upgradeAfterLoad(vp, 0, OdDb::kDwgVersionR14));
  EXPECT_FALSE(vpImpl->m_ucsIconBit2);
  // The container is removed even though its content could not be used; otherwise it would stay in
  // the drawing.
  EXPECT_TRUE(vp->extensionDictionaryId().isNull());
}

// ---------------------------------------------------------------------------------------------------
// The table.

class ViewportTableTest : public ViewRecordFixture {};

TEST_F(ViewportTableTest, ActiveRecordIsTheFirstNamedActive) {
  OdDbViewportTableRecordPtr other = addViewport("Left");
  // A record named "Left" does not count as active, so the table has no active record yet.
  EXPECT_TRUE(m_viewports->activeRecordId().isNull());
  OdDbViewportTableRecordPtr first = addViewport("*Active");
  // The match ignores case. With two records of the name, their order in the table decides.
  OdDbViewportTableRecordPtr second = addViewport("*ACTIVE");  // a shared name is no error
  EXPECT_EQ(m_viewports->activeRecordId(), first->ownId());
  // Makes a record active by moving it to the front of the table; the name is not changed, and the
  // record that was first stays in the table.
  m_viewports->makeRecordActive(second->ownId());
  EXPECT_EQ(m_viewports->activeRecordId(), second->ownId());
  EXPECT_TRUE(m_viewports->containsId(first->ownId()));
  // The name index stays usable after the move.
  EXPECT_EQ(m_viewports->lookupId(OdString("left")), other->ownId());

  // An erased record is passed over. "Left" then moves to the front, but the search by name goes
  // on to the second record.
  first->setErasedState(true);
  m_viewports->makeRecordActive(other->ownId());
  EXPECT_EQ(m_viewports->activeRecordId(), second->ownId());  // "Left" is first now, but not active
}

TEST_F(ViewportTableTest, TableOperationsRefuseWhatTheyCannotHold) {
  OdDbViewportTableRecordPtr unnamed = OdDbViewportTableRecord::newInstance();
  // A record must have a name before it can be added, and it must be of the class the table holds.
  EXPECT_EQ(codeOf([&] { m_viewports->addRecord(unnamed); }), eEmptyRecordName);
  OdDbViewTableRecordPtr view = OdDbViewTableRecord::newInstance();
  view->setRecordName(OdString("V"));
  EXPECT_EQ(codeOf([&] { m_viewports->addRecord(view); }), eNotThatKindOfClass);
  OdDbViewTableRecordPtr stranger = addView("Elsewhere");
  // The id is valid but belongs to the view table, so the viewport table does not find it among
  // its own records.
  EXPECT_EQ(codeOf([&] { m_viewports->makeRecordActive(stranger->ownId()); }), eKeyNotFound);
  // A renamed record keeps its place and may take a name already used.
  OdDbViewportTableRecordPtr a = addViewport("*Active");
  OdDbViewportTableRecordPtr b = addViewport("B");
  // Names need not be unique in this table. The renamed record stays behind the first one, which
  // therefore remains active.
  b->setRecordName(OdString("*Active"));
  EXPECT_EQ(m_viewports->activeRecordId(), a->ownId());
  EXPECT_EQ(narrow(b->recordName()), "*Active");
}

TEST_F(ViewportTableTest, RoundTripKeyUsesFullStops) {
  // The key is made of four numbers with three decimals, each followed by an underscore, so whole
  // numbers are filled up: 1 becomes 1.000.
  EXPECT_EQ(narrow(odDbViewportRoundTripKey(0, 0.5, 1, 1)), "VTR_0.000_0.500_1.000_1.000_");
  EXPECT_EQ(narrow(odDbViewportRoundTripKey(0.25, 0, 0.75, 0.125)), "VTR_0.250_0.000_0.750_0.125_");
}

TEST_F(ViewportTableTest, TableRoundTripForVersions21To25) {
  OdDbViewportTableRecordPtr first = addViewport("*Active");
  // Both records have the default corners, (0, 0) and (1, 1), and so share one key. Only one set
  // of values can be kept under it.
  OdDbViewportTableRecordPtr twin = addViewport("Twin");  // same corners: one key
  first->setGridMajor(9);
  OdDbViewportTableRecordImpl::getImpl(first)->m_brightness = 0.75;
  OdDbObjectImpl* tableImpl = OdDbObjectImpl::getImpl(m_viewports);
  // Neither version is in the range: R2007 stores the values itself, and AC1013 lies below it. For
  // the range it makes no difference whether DWG or DXF is written.
  tableImpl->downgradeForSave(m_viewports, 0, OdDb::kDwgVersionR2007);
  tableImpl->downgradeForSave(m_viewports, 1, OdDb::kDwgVersionAC1013);
  EXPECT_TRUE(m_viewports->extensionDictionaryId().isNull());

  tableImpl->downgradeForSave(m_viewports, 1, OdDb::kDwgVersionR2000);
  {
    // The reader must be gone before upgradeAfterLoad removes the container, hence the inner
    // scope.
    OdDbRoundTripReader reader(m_viewports);
    ASSERT_TRUE(reader.hasContainer());
    std::vector<std::string> markers;
    for (OdResBufPtr item = reader.chain(); !item.isNull(); item = item->next())
      if (item->typeCode() == 102) markers.push_back(narrow(item->stringValue()));
    const std::string key = "VTR_0.000_0.000_1.000_1.000_";
    // Each value has its own marker, the key followed by a name. The markers appear once for two
    // records, and no sun entry is among them as none is attached yet.
    EXPECT_EQ(markers, (std::vector<std::string>{key + "GRIDDISPLAY", key + "GRIDMAJOR", key + "DEFAULTLIGHTING",
                                                 key + "DEFAULTLIGHTINGTYPE", key + "BRIGHTNESS", key + "CONTRAST"}));
  }
  // Values lost by the older file come back to the first record of the key.
  OdDbViewportTableRecordImpl::getImpl(first)->m_gridMajor = 5;
  OdDbViewportTableRecordImpl::getImpl(first)->m_brightness = 0.0;
  OdDbViewportTableRecordImpl::getImpl(twin)->m_gridMajor = 5;
  tableImpl->upgradeAfterLoad(m_viewports, 1, OdDb::kDwgVersionR2000);
  EXPECT_EQ(first->fetchGridMajor(), 9);
  EXPECT_EQ(OdDbViewportTableRecordImpl::getImpl(first)->m_brightness, 0.75);
  EXPECT_TRUE(m_viewports->extensionDictionaryId().isNull());

  // A sun is held by the round-trip xrecord while the older file has no place for it.
  const OdDbObjectId sunId = first->attachSun(OdDbXrecord::createObject());
  tableImpl->downgradeForSave(m_viewports, 0, OdDb::kDwgVersionR2000);
  OdDbObjectId container;
  {
    OdDbRoundTripReader reader(m_viewports);
    ASSERT_TRUE(reader.hasContainer());
    OdResBufPtr previous;
    // The sun is stored under the same corner key, as one more entry beside the plain values.
    EXPECT_FALSE(reader.findEntry(OD_T("VTR_0.000_0.000_1.000_1.000_SUNID"), previous).isNull());
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(m_viewports->extensionDictionaryId().fetchObject());
    container = dictionary->entryId(OdString(OD_T("ACAD_XREC_ROUNDTRIP")));
  }
  // Ownership moves with the sun: first to the round-trip xrecord, then back to the viewport
  // record when the upgrade finds it by its key.
  EXPECT_EQ(sunId.fetchObject()->recordedOwnerId(), container);
  // The record forgets its sun as the older file would; the object itself stays in the database,
  // kept by the xrecord.
  OdDbViewportTableRecordImpl::getImpl(first)->m_sunId = OdDbObjectId();
  tableImpl->upgradeAfterLoad(m_viewports, 0, OdDb::kDwgVersionR2000);
  EXPECT_EQ(first->fetchSunId(), sunId);
  EXPECT_EQ(sunId.fetchObject()->recordedOwnerId(), first->ownId());
}

}  // namespace database_viewport_record_test
