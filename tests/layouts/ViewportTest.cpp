// The viewport entity: defaults, checked setters, scales, frozen layers, the clip entity, the DWG
// and DXF field order by version, the "MVIEW" extended data, and viewports of real drawings read
// from DWG and from the DXF saved beside them.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/database/ResBufTestSupport.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdObjectHandle.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbLayoutHooks.h"
#include "layouts/OdDbLayout.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbCircle.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "gs/OdGsView.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdFileBuf.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "tests/support/SharedDrawings.h"

namespace layouts_viewport_test {

namespace {

using dbtest::codeOf;

// Gives the tests direct access to the stored fields, past the checked setters. Some states can be
// reached only this way: a view height of 0.0, say, is refused by `setViewHeightValue` but can be
// written to `m_height`. The pointer is borrowed, so the viewport must stay referenced while it is
// used.
OdDbViewportImpl* impl(const OdDbViewportPtr& viewport) { return OdDbViewportImpl::getImpl(viewport.get()); }

// Gives each test a drawing of its own with the default contents. A viewport from `createObject`
// belongs to no drawing until `addToPaperSpace` puts it in one, so tests that need layers,
// reactors or an extension dictionary add it first.
class ViewportEntity : public DatabaseModuleFixture {
 protected:
  // The base fixture goes first because creating the database relies on the module it sets up. The
  // assertion leaves `SetUp` before the null pointer could be used, and a fatal failure here keeps
  // the test body from running.
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createDefaultContents(0);
  }
  // The reverse order of `SetUp`: the database reference goes while the module is still up, since
  // destroying the drawing runs that module's code.
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // Returns the id the block gave the entity. The block is open for write only inside this
  // function; its smart pointer closes it on return, so a caller may open paper space again at
  // once.
  OdDbObjectId addToPaperSpace(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr block(m_db->idOfPaperSpace().fetchObject(OdDb::kForWrite).get());
    return block->addEntity(entity);
  }
  // The record gets its name before it joins the table, so the table takes it in under its final
  // name. The id returned is what the frozen-layer lists hold.
  OdDbObjectId addLayer(const OdChar* name) {
    OdSmartPtr<OdDbLayerTable> table(m_db->idOfLayerTable().fetchObject(OdDb::kForWrite).get());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(name));
    return table->addRecord(layer);
  }

  OdDbDatabasePtr m_db;
};

TEST_F(ViewportEntity, NewViewportHasItsDefaults) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  EXPECT_EQ(vp->fetchStatusFlags(), 0x88060u);
  // -1.0 is a value `setViewHeightValue` would refuse, so it marks a view height nobody has set.
  // The test of malformed MVIEW data relies on it to show that the field was left alone.
  EXPECT_EQ(vp->fetchViewHeight(), -1.0);
  EXPECT_EQ(vp->fetchLensLength(), 50.0);
  EXPECT_EQ(vp->fetchSnapIncrements().x, 0.5);
  EXPECT_EQ(vp->fetchSnapIncrements().y, 0.5);
  EXPECT_EQ(vp->fetchGridIncrements().x, 0.0);
  EXPECT_EQ(vp->fetchCircleZoomPercent(), 100);
  EXPECT_EQ(vp->fetchGridMajor(), 5);
  EXPECT_TRUE(vp->ucsPerViewportFlag());
  EXPECT_TRUE(impl(vp)->m_defaultLightingOn);
  EXPECT_EQ(impl(vp)->m_defaultLightingType, 1);
  // -1 stands apart from a status read from a file: the DXF test below finds 0 here after reading
  // a group 68 of 0.
  EXPECT_EQ(impl(vp)->m_r12Status, -1);
  EXPECT_EQ(impl(vp)->m_r12Number, -1);
  EXPECT_TRUE(vp->adaptiveGridFlag());
  EXPECT_TRUE(vp->ucsIconVisibleFlag());
  EXPECT_TRUE(vp->ucsIconAtOriginFlag());
  EXPECT_TRUE(vp->frontClipAtEyeFlag());
  EXPECT_TRUE(vp->gridBoundToLimitsFlag());
}

TEST_F(ViewportEntity, SizeSettersRefuseValuesNotAboveTheLimit) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  using Setter = void (OdDbViewport::*)(double);
  // Pointers to members let one loop hold four setters to the same limit. The limit itself is
  // excluded: 1e-10 is refused, while 1.0000001e-10, just above it, is taken.
  for (Setter set : {&OdDbViewport::setWidthValue, &OdDbViewport::setHeightValue, &OdDbViewport::setViewHeightValue,
                     &OdDbViewport::setCustomScaleValue}) {
    EXPECT_EQ(codeOf([&] { (vp.get()->*set)(1e-10); }), eInvalidInput);
    EXPECT_EQ(codeOf([&] { (vp.get()->*set)(-3.0); }), eInvalidInput);
    EXPECT_EQ(codeOf([&] { (vp.get()->*set)(1.0000001e-10); }), eOk);
  }
  vp->setWidthValue(4.0);
  // A refused value must leave the field alone, so the check has to come before the store: the
  // width is still 4.0 after the attempt with 0.0.
  EXPECT_EQ(codeOf([&] { vp->setWidthValue(0.0); }), eInvalidInput);
  EXPECT_EQ(vp->fetchWidth(), 4.0);

  // Snap spacing below 1e-13 in either component is ignored without error.
  vp->setSnapIncrementsValue(OdGeFlatVector(1e-14, 5.0));
  // The pair is taken or dropped as a whole. The y of 5.0 would be fine by itself, but the x of
  // 1e-14 rejects both, so y keeps its default of 0.5.
  EXPECT_EQ(vp->fetchSnapIncrements().y, 0.5);
  vp->setSnapIncrementsValue(OdGeFlatVector(2.0, 3.0));
  EXPECT_EQ(vp->fetchSnapIncrements().x, 2.0);

  // Unlike the size setters, this one raises nothing for a value out of range. Mode 7 is dropped
  // and the mode stays 0; 6 is still accepted.
  vp->setRenderModeChecked(7);
  EXPECT_EQ(vp->fetchRenderMode(), 0);
  vp->setRenderModeChecked(6);
  EXPECT_EQ(vp->fetchRenderMode(), 6);
}

// The standard scale is worked out from height divided by view height, and setting one changes the
// view height while the height stays. The code that was set is therefore not remembered as such.
TEST_F(ViewportEntity, StandardAndCustomScales) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  struct Case {
    double height, viewHeight;
    int code;
  };
  // The ratios run from 2/2 = 1, which is code 2, through 1/16, code 8, to 10/1, code 17. The last
  // case, 1/3, matches no standard scale and reads as code 1.
  for (const Case c :
       {Case{2, 2, 2}, Case{1, 2, 3}, Case{1, 8, 6}, Case{1, 16, 8}, Case{1, 12, 30}, Case{10, 1, 17}, Case{1, 3, 1}}) {
    vp->setHeightValue(c.height);
    vp->setViewHeightValue(c.viewHeight);
    EXPECT_EQ(vp->fetchStandardScale(), c.code) << c.height << "/" << c.viewHeight;
  }
  vp->setHeightValue(6.0);
  vp->setStandardScaleValue(34);
  EXPECT_EQ(vp->fetchViewHeight(), 6.0);
  // Code 29 with height 6 gives view height 96, a ratio of 1/16. Reading it back gives 8, not 29,
  // because two codes share that ratio and the search by ratio settles on 8.
  vp->setStandardScaleValue(29);
  EXPECT_EQ(vp->fetchViewHeight(), 96.0);
  EXPECT_EQ(vp->fetchStandardScale(), 8);
  // Code 1 can be read but not set: it says that no standard scale fits, so it names no ratio to
  // apply. 34 was accepted above, and 35 is already out of range.
  for (int bad : {1, 35, -1}) {
    EXPECT_EQ(codeOf([&] { vp->setStandardScaleValue(bad); }), eInvalidInput) << bad;
  }

  // The view height becomes height / scale, 6 / 2 = 3, and the getter divides again, 6 / 3 = 2.
  vp->setCustomScaleValue(2.0);
  EXPECT_EQ(vp->fetchViewHeight(), 3.0);
  EXPECT_EQ(vp->fetchCustomScale(), 2.0);
  // The guarded division: view height 0 gives 1e300, height 0 gives 0.
  impl(vp)->m_height = 0.0;
  EXPECT_EQ(vp->fetchCustomScale(), 1e300);
  // Both heights are 0 now and the answer changes from 1e300 to 0, so a zero height takes
  // precedence over a zero view height. Both zeros are written to the fields because the setters
  // refuse them.
  impl(vp)->m_paperHeight = 0.0;
  EXPECT_EQ(vp->fetchCustomScale(), 0.0);
}

TEST_F(ViewportEntity, UcsAxesMustBePerpendicular) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  // A type other than 0 makes both outcomes visible: the refused call must leave the 3 in place,
  // and the accepted one must clear it.
  impl(vp)->m_orthoType = 3;
  // The axes (1,0,0) and (1,1,0) have a dot product of 1, so they are not perpendicular. The
  // refusal comes before any field changes.
  EXPECT_EQ(codeOf([&] { vp->setUcsValue(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(1, 1, 0)); }),
            eInvalidAxis);
  EXPECT_EQ(impl(vp)->m_orthoType, 3);
  // These axes are perpendicular but of lengths 2 and 5. They are stored as unit vectors, so a
  // caller need not normalise them but does not get its own lengths back.
  vp->setUcsValue(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 2, 0), OdGeVector3d(0, 0, 5));
  OdGePoint3d origin;
  OdGeVector3d x, y;
  vp->fetchUcs(origin, x, y);
  EXPECT_TRUE(x.isEqualTo(OdGeVector3d(0, 1, 0)));
  EXPECT_TRUE(y.isEqualTo(OdGeVector3d(0, 0, 1)));
  // A UCS given by its axes replaces an orthographic one, so the type must go back to 0; otherwise
  // it would describe axes the viewport no longer has.
  EXPECT_EQ(impl(vp)->m_orthoType, 0);
}

TEST_F(ViewportEntity, FrozenLayersKeepOneEntryAndSkipErasedOnes) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  addToPaperSpace(vp);
  const OdDbObjectId a = addLayer(OD_T("A"));
  const OdDbObjectId b = addLayer(OD_T("B"));
  OdArray<OdDbObjectId> ids;
  ids.push_back(a);
  ids.push_back(b);
  ids.push_back(a);
  // The list names A twice and is applied twice, six requests in all, yet two entries must remain.
  // Freezing a layer that is already frozen adds nothing.
  vp->freezeLayers(ids);
  vp->freezeLayers(ids);
  ASSERT_EQ(impl(vp)->m_frozenLayers.size(), 2u);
  EXPECT_TRUE(vp->isLayerFrozenHere(b));
  // Erasing the layer does not touch the viewport's list. The getter filters as it copies: it
  // hands out one id while the stored list still counts two.
  b.fetchObject(OdDb::kForWrite)->setErasedState(true);
  OdArray<OdDbObjectId> out;
  vp->fetchFrozenLayers(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], a);
  EXPECT_EQ(impl(vp)->m_frozenLayers.size(), 2u);
  vp->thawAllLayers();
  EXPECT_FALSE(vp->isLayerFrozenHere(a));
}

TEST_F(ViewportEntity, ClipEntityTakesTheViewportAsReactor) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  const OdDbObjectId vpId = addToPaperSpace(vp);
  OdDbCirclePtr circle = OdDbCircle::createObject();
  const OdDbObjectId circleId = addToPaperSpace(circle);
  // Setting the clip entity does three things together: it stores the id, turns the clip flag on,
  // and makes the viewport a persistent reactor of the circle. Code that changes one must keep the
  // other two in step.
  vp->setNonRectClipEntityId(circleId);
  EXPECT_TRUE(vp->nonRectClipFlag());
  EXPECT_TRUE(circle->holdsPersistentReactor(vpId));
  vp->setNonRectClipEntityId(circleId);  // unchanged: nothing happens
  // A second registration would show as two reactor ids here, and a single removal would then
  // leave one behind.
  EXPECT_EQ(circle->persistentReactorIds().size(), 1u);
  // A null id is the way to remove the clip. It must also take the reactor off the old entity, or
  // the circle would go on pointing at a viewport it no longer clips.
  vp->setNonRectClipEntityId(OdDbObjectId());
  EXPECT_FALSE(vp->nonRectClipFlag());
  EXPECT_FALSE(circle->holdsPersistentReactor(vpId));
}

// The view that shows a viewport is hidden when the viewport is switched off and shown again when
// it is switched on.
TEST_F(ViewportEntity, SwitchingTheViewportShowsOrHidesItsView) {
  struct ShownView : OdGsView {
    void assignClearMode(OdInt32) override {}
    void suppressDisplay() override { shown = false; }
    void allowDisplay() override { shown = true; }
    bool isDisplayAllowed() const override { return shown; }
    bool shown = true;
  };
  OdStaticRxObject<ShownView> view;
  OdDbViewportPtr vp = OdDbViewport::createObject();
  addToPaperSpace(vp);
  vp->attachGsView(&view);
  vp->switchOff();
  EXPECT_FALSE(view.shown);
  vp->switchOn();
  EXPECT_TRUE(view.shown);
  // The view lives on this function's stack, while the viewport belongs to the drawing and lasts
  // until `TearDown`. Left attached, it would keep a pointer to a view that is gone.
  vp->attachGsView(nullptr);
}

// Saved to a version that cannot hold them, the viewport's newer fields travel in its round-trip
// record and come back when the file is read again; the record does not stay.
TEST_F(ViewportEntity, NewerFieldsComeBackFromAnOlderFile) {
  // Declared before the databases of the loop, so it outlives them while they use it. The flag set
  // here turns on the writing of round-trip data, which the whole test depends on.
  OdStaticRxObject<OdDbHostAppServices> host;
  host.setSaveRoundTrip(true);
  // `viewGroups` limits the checks on those fields to R14. For the two later versions the test
  // looks at the newer fields alone.
  struct Case {
    OdDb::DwgVersion version;
    bool viewGroups;  // render mode, clipping, the off and locked state travel in the record
  } cases[] = {{OdDb::kDwgVersionR14, true}, {OdDb::kDwgVersionR2000, false}, {OdDb::kDwgVersionR2004, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.version));
    // A drawing of its own for each save: a save to a later version than R14 converts it in place.
    OdDbDatabasePtr db = dbtest::newDatabase();
    db->createDefaultContents(0);
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
    OdDbBlockTableRecordPtr paper(db->idOfPaperSpace().fetchObject(OdDb::kForWrite).get());
    OdDbViewportPtr vp = OdDbViewport::createObject();
    const OdDbObjectId vpId = paper->addEntity(vp);
    OdDbCirclePtr circle = OdDbCircle::createObject();
    const OdDbObjectId circleId = paper->addEntity(circle);
    paper = nullptr;
    vp->setNonRectClipEntityId(circleId);
    // The values are picked to differ from a new viewport's: render mode 3 against 0, grid major 7
    // against 5, the adaptive grid and the UCS per viewport off instead of on. A field lost on the
    // way would come back as its default and fail.
    vp->setRenderModeChecked(3);
    vp->setShadePlotModeValue(2);
    vp->setGridMajorValue(7);
    vp->setAdaptiveGrid(false);
    vp->setUcsPerViewportValue(false);
    vp->switchOff();
    OdDbViewportImpl* data = OdDbViewportImpl::getImpl(vp.get());
    data->setStatus(OdDbViewport::kDisplayLocked, true);
    data->m_defaultLightingOn = false;
    data->m_brightness = 0.25;
    data->m_contrast = 0.5;
    // The viewport and the circle were open for editing. Dropping the references closes them, so
    // the save works on finished objects; `paper` was released earlier for the same reason.
    vp = nullptr;
    circle = nullptr;
    std::string bytes = dbtest::writeDrawingBytes(db.get(), 0, c.version);
    OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes, &host);
    // Object ids belong to one database, so an id of the saved drawing means nothing in the loaded
    // one. The handle is written to the file and leads to the same viewport; the clip entity is
    // compared by handle below for the same reason.
    OdDbViewportPtr read =
        OdDbViewportPtr::cast(back->idFromHandle(OdObjectHandle(vpId.handleValue())).fetchObject().get());
    ASSERT_FALSE(read.isNull());
    const OdDbViewportImpl* got = OdDbViewportImpl::getImpl(read.get());
    if (c.viewGroups) {
      EXPECT_EQ(read->fetchRenderMode(), 3);
      EXPECT_EQ(read->fetchNonRectClipEntityId().handleValue(), circleId.handleValue());
      EXPECT_TRUE(got->statusSet(OdDbViewport::kOff));
      EXPECT_TRUE(got->statusSet(OdDbViewport::kDisplayLocked));
      EXPECT_FALSE(read->ucsPerViewportFlag());
    }
    EXPECT_EQ(read->fetchShadePlotMode(), 2);
    EXPECT_EQ(read->fetchGridMajor(), 7);
    EXPECT_FALSE(read->adaptiveGridFlag());
    EXPECT_FALSE(got->m_defaultLightingOn);
    EXPECT_DOUBLE_EQ(got->m_brightness, 0.25);
    EXPECT_DOUBLE_EQ(got->m_contrast, 0.5);
    // Loading must use up the round-trip record. Either the extension dictionary is gone
    // altogether or it no longer has that entry; both are accepted.
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(read->extensionDictionaryId().fetchObject().get());
    EXPECT_TRUE(dictionary.isNull() || !dictionary->hasName(OdString(OD_T("ACAD_XREC_ROUNDTRIP"))));
    // The references into the loaded drawing go first and the drawing after them, so no object is
    // still held when its database closes.
    read = nullptr;
    dictionary = nullptr;
    back = nullptr;
    OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr);
  }
}

TEST_F(ViewportEntity, ClassDefaultsFollowMeasurement) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  // The defaults depend on a setting of the drawing, so without a database there is nothing to
  // choose by and the call raises an error.
  EXPECT_EQ(codeOf([&] { vp->applyClassDefaults(nullptr, false); }), eNoDatabase);
  vp->applyClassDefaults(m_db.get(), false);
  EXPECT_EQ(vp->fetchGridIncrements().x, 0.5);
  // The header is read on each call, not kept from the first one: the same viewport goes from a
  // grid of 0.5 to one of 10 when the defaults are applied again.
  OdDbDatabaseHeaderState::of(m_db)->header().MEASUREMENT = 1;
  vp->applyClassDefaults(m_db.get(), false);
  EXPECT_EQ(vp->fetchSnapIncrements().y, 10.0);
  EXPECT_EQ(vp->fetchGridIncrements().x, 10.0);
}

// ----- Filing -------------------------------------------------------------------------------

// The entries of the log after the common entity data, as one line each.
std::vector<std::string> lines(const OdDbFilerLog& log, std::size_t first) {
  // Dumps from entry `first` to the end of the log. `first` must not exceed the log size, or the
  // unsigned subtraction would wrap round to a huge count.
  return dbtest::lines(log.dump(first, log.size() - first));
}

// Counts the entries the common entity part writes, so that a test can skip them and start at the
// first viewport field. It uses a fresh viewport that is in no drawing; the count fits another
// viewport only if its common data produce the same entries.
std::size_t entityEntries(OdDbDatabase*, OdDb::DwgVersion version, bool dxf) {
  OdDbViewportPtr plain = OdDbViewport::createObject();
  if (dxf) {
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
    plain->OdDbEntity::writeDxfFields(filer.get());
    return filer->log().size();
  }
  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
  // The qualified name switches off virtual dispatch. A plain call would run the viewport's own
  // override and count its fields too.
  plain->OdDbEntity::writeDwgFields(filer.get());
  return filer->log().size();
}

// Keeps the text before the first space, the name of the write call. With no space, `find` returns
// `npos` and the line comes back whole.
std::string typeOf(const std::string& line) { return line.substr(0, line.find(' ')); }

TEST_F(ViewportEntity, DwgFieldOrderByVersion) {
  struct Case {
    OdDb::DwgVersion version;
    std::vector<std::string> types;
  };
  const std::vector<std::string> r14 = {"wrPoint3d", "wrDouble", "wrDouble", "wrHardPointerId"};
  const std::vector<std::string> view = {"wrPoint3d", "wrDouble", "wrDouble", "wrPoint3d", "wrVector3d",
                                         "wrDouble",  "wrDouble", "wrDouble", "wrDouble",  "wrDouble"};
  // Takes its first list by value and extends that copy, so `view` and `ucsPart` stay unchanged
  // and can be used for both later versions.
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // R2000 and 2007 write the same ten UCS entries in the same order. The expected lists come to 10
  // + 11 + 10 = 31 entries for R2000 and 10 + 11 + 10 + 8 = 39 for 2007.
  const std::vector<std::string> ucsPart = {"wrInt32",   "wrString",   "wrUInt8",    "wrBool",   "wrBool",
                                            "wrPoint3d", "wrVector3d", "wrVector3d", "wrDouble", "wrInt16"};
  // R2000: snap angle, view centre, snap base; hard frozen list (count 0); clip; header; UCS ids.
  const std::vector<std::string> r2000 =
      join(join(join(view, {"wrDouble", "wrPoint2d", "wrPoint2d", "wrVector2d", "wrVector2d", "wrInt16", "wrInt32",
                            "wrHardPointerId", "wrHardPointerId", "wrHardPointerId", "wrHardPointerId"}),
                ucsPart),
           {});
  // 2007: grid major, soft frozen list, no header, shade plot mode and the lighting block.
  const std::vector<std::string> r2007 =
      join(join(join(view, {"wrDouble", "wrPoint2d", "wrPoint2d", "wrVector2d", "wrVector2d", "wrInt16", "wrInt16",
                            "wrInt32", "wrHardPointerId", "wrHardPointerId", "wrHardPointerId"}),
                ucsPart),
           {"wrInt16", "wrSoftPointerId", "wrHardPointerId", "wrSoftPointerId", "wrBool", "wrUInt8", "wrDouble",
            "wrDouble"});
  for (const Case& c :
       {Case{OdDb::kDwgVersionR14, r14}, Case{OdDb::kDwgVersionR2000, r2000}, Case{OdDb::kDwgVersionR2007, r2007}}) {
    OdDbViewportPtr vp = OdDbViewport::createObject();
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, c.version);
    vp->writeDwgFields(filer.get());
    const std::size_t first = entityEntries(m_db.get(), c.version, false);
    const std::vector<std::string> got = lines(filer->log(), first);
    // Must be fatal, because the loop below indexes `got` up to the expected length. For the later
    // versions further entries may follow the listed ones; for R14 the length has to match
    // exactly.
    ASSERT_GE(got.size(), c.types.size()) << c.version;
    for (std::size_t i = 0; i < c.types.size(); ++i) {
      EXPECT_EQ(typeOf(got[i]), c.types[i]) << c.version << " #" << i;
    }
    if (c.version == OdDb::kDwgVersionR14) {
      EXPECT_EQ(got.size(), r14.size());
    }
    // Read back into a fresh viewport: the same fields come out.
    vp->setWidthValue(3.0);
    vp->setViewHeightValue(7.0);
    // The log still holds the first write. Without clearing it, the rewound filer would replay
    // that one, with the old width, before the new values.
    filer->log().clear();
    vp->writeDwgFields(filer.get());
    filer->rewind();
    OdDbViewportPtr back = OdDbViewport::createObject();
    ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
    // Reading must consume exactly what writing produced. An extra or missing field in either
    // method would leave entries over or run past the end.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(back->fetchWidth(), 3.0);
    // The R14 record has just a point, two doubles and an id, with no place for the view height,
    // so only the width is checked for that version.
    if (c.version > OdDb::kDwgVersionR14) {
      EXPECT_EQ(back->fetchViewHeight(), 7.0);
    }
  }
}

// The kind of filer decides what happens to an erased layer: a file gets the live layers only,
// while a copy gets the whole list, so that it matches its source.
TEST_F(ViewportEntity, FrozenLayersOnFileSkipErasedAndCopiesKeepThem) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  addToPaperSpace(vp);
  OdArray<OdDbObjectId> ids;
  ids.push_back(addLayer(OD_T("A")));
  ids.push_back(addLayer(OD_T("B")));
  vp->freezeLayers(ids);
  ids[1].fetchObject(OdDb::kForWrite)->setErasedState(true);
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2007}) {
    // The count after the circle zoom (and, from 2007 on, the grid major).
    OdSmartPtr<OdDbRecordingDwgFiler> common = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    vp->OdDbEntity::writeDwgFields(common.get());
    // Ten view fields come first, then the snap angle, two points, two vectors and the circle
    // zoom, which puts the count at index 16. From 2007 on the grid major stands before it and
    // moves it to 17. A field added ahead of the list shifts both numbers.
    const std::size_t countAt = common->log().size() + (version == OdDb::kDwgVersionR2000 ? 16 : 17);
    OdSmartPtr<OdDbRecordingDwgFiler> file = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    vp->writeDwgFields(file.get());
    ASSERT_EQ(file->log().entries()[countAt].type, OdDbFilerLog::kInt32);
    // One, for layer A. The count must be that of the ids that follow, so it has to be taken after
    // the erased ones are left out, not from the stored list of two.
    EXPECT_EQ(file->log().entries()[countAt].integer, 1) << version;
    OdSmartPtr<OdDbRecordingDwgFiler> copy = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, version);
    vp->writeDwgFields(copy.get());
    copy->rewind();
    OdDbViewportPtr back = OdDbViewport::createObject();
    ASSERT_EQ(back->readDwgFields(copy.get()), eOk);
    // Both ids came through the copy filer, erased layer included, so the count written there was
    // 2.
    EXPECT_EQ(impl(back)->m_frozenLayers.size(), 2u) << version;
  }
}

// A DWG record whose frozen-layer count is negative or far beyond what follows.
TEST_F(ViewportEntity, BadFrozenLayerCountsRaiseForTheRecord) {
  // -5 can be refused on sight. 1 << 30 is a valid positive number, 1073741824, and shows as wrong
  // only once the reader finds no more ids.
  for (OdInt32 count : {-5, 1 << 30}) {
    OdDbViewportPtr vp = OdDbViewport::createObject();
    OdSmartPtr<OdDbRecordingDwgFiler> filer =
        OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
    vp->writeDwgFields(filer.get());
    const std::size_t first = entityEntries(m_db.get(), OdDb::kDwgVersionR2000, false);
    // The frozen count is the 17th viewport field of an R2000 record.
    OdDbFilerLog::Entry& entry = const_cast<OdDbFilerLog::Entry&>(filer->log().entries()[first + 16]);
    // Makes sure the index still lands on the count before it is overwritten; after a change in
    // field order the test would otherwise damage some other field.
    ASSERT_EQ(entry.type, OdDbFilerLog::kInt32);
    entry.integer = count;
    filer->rewind();
    OdDbViewportPtr back = OdDbViewport::createObject();
    // The lambda drops the returned result, so what is checked is the code of a raised error. A
    // reader that merely returned an error code would count as `eOk` here.
    const OdResult result = codeOf([&] { back->readDwgFields(filer.get()); });
    if (count < 0) {
      EXPECT_EQ(result, eObjectImproperlyRead);
    } else {
      // The reader runs out of the record: an error for this record, not a huge allocation.
      EXPECT_NE(result, eOk);
    }
  }
}

// The comparison covers the whole list of group codes, so a code added, dropped or moved in any of
// the three versions fails. R2000 expects 4 + 23 = 27 codes and 2007 seven more, 34.
TEST_F(ViewportEntity, DxfGroupOrderByVersion) {
  struct Case {
    OdDb::DwgVersion version;
    std::vector<int> codes;
  };
  const std::vector<int> common = {12, 13, 14, 15,  16, 17, 42,  43,  44,  45, 50, 51,
                                   72, 90, 1,  281, 71, 74, 110, 111, 112, 79, 146};
  std::vector<int> r2000 = {10, 40, 41, 69};
  r2000.insert(r2000.end(), common.begin(), common.end());
  std::vector<int> r2007 = r2000;
  r2007.insert(r2007.end(), {170, 61, 292, 282, 141, 142, 63});
  // The oldest list has group 68 twice, at the front and again before 69. The two later lists do
  // not have it at all, which is why the next test has to make one.
  for (const Case& c : {Case{OdDb::kDwgVersionAC1012, {68, 10, 40, 41, 68, 69}}, Case{OdDb::kDwgVersionR2000, r2000},
                        Case{OdDb::kDwgVersionR2007, r2007}}) {
    OdDbViewportPtr vp = OdDbViewport::createObject();
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    vp->writeDxfFields(filer.get());
    std::vector<int> got;
    bool inside = false;
    for (const OdDbFilerLog::Entry& e : filer->log().entries()) {
      // Collecting starts after the subclass marker, so the groups of the common entity part are
      // left out without being counted. The marker itself is skipped by the `continue`.
      if (e.groupCode == 100 && e.text == OdString(OD_T("AcDbViewport"))) {
        inside = true;
        continue;
      }
      if (inside) got.push_back(e.groupCode);
    }
    EXPECT_EQ(got, c.codes) << c.version;
  }
}

TEST_F(ViewportEntity, DxfRoundTripAndOffInPaperSpace) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  vp->setCenterPointValue(OdGePoint3d(5, 6, 0));
  vp->setWidthValue(8.0);
  vp->setHeightValue(4.0);
  vp->setViewHeightValue(12.0);
  vp->setViewCenterValue(OdGeFlatPoint(1, 2));
  vp->setRenderModeChecked(3);
  vp->setGridMajorValue(9);
  OdSmartPtr<OdDbRecordingDxfFiler> filer =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  vp->writeDxfFields(filer.get());
  // A paper-space viewport read with group 68 = 0 from a file is off; in model space it stays on.
  for (OdDbFilerLog::Entry& e : const_cast<std::vector<OdDbFilerLog::Entry>&>(filer->log().entries()))
    if (e.groupCode == 69) {
      // A 2007 save writes no group 68, so the entry of group 69 is turned into one with the value
      // 0. The reader then meets the status as a file that has it would give it.
      e.groupCode = 68;
      e.integer = 0;
    }
  // Both passes replay the same log; only the owning block differs. The viewport must be in its
  // block before it is read, because the reader decides by the owner.
  for (bool paper : {true, false}) {
    OdDbViewportPtr back = OdDbViewport::createObject();
    if (paper) {
      addToPaperSpace(back);
    } else {
      OdDbBlockTableRecordPtr model(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
      model->addEntity(back);
    }
    filer->rewind();
    filer->setDatabase(m_db.get());
    ASSERT_EQ(back->readDxfFields(filer.get()), eOk);
    EXPECT_EQ(back->fetchCenterPoint(), OdGePoint3d(5, 6, 0));
    EXPECT_EQ(back->fetchWidth(), 8.0);
    EXPECT_EQ(back->fetchViewHeight(), 12.0);
    EXPECT_EQ(back->fetchViewCenter().y, 2.0);
    EXPECT_EQ(back->fetchRenderMode(), 3);
    EXPECT_EQ(back->fetchGridMajor(), 9);
    // The status is stored for either owner. What the space decides is whether a 0 also switches
    // the viewport off, as the next line checks.
    EXPECT_EQ(impl(back)->m_r12Status, 0);
    EXPECT_EQ(impl(back)->statusSet(OdDbViewport::kOff), paper);
  }
}

// ----- MVIEW extended data ------------------------------------------------------------------

std::vector<int> codesOf(const OdResBufPtr& chain) {
  std::vector<int> codes;
  // Follows the links to the end of the chain. A null chain gives an empty list, so a caller can
  // compare the result without a null check.
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) codes.push_back(item->typeCode());
  return codes;
}

using rxtest::chainOf;

TEST_F(ViewportEntity, AcadExtendedDataCarriesTheMviewGroup) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  addToPaperSpace(vp);
  OdArray<OdDbObjectId> ids;
  ids.push_back(addLayer(OD_T("Walls")));
  vp->freezeLayers(ids);
  OdResBufPtr chain = vp->xDataFor(OdString(OD_T("ACAD")));
  const std::vector<int> codes = codesOf(chain);
  // Head, the 25 view items, the frozen layer braces with one layer, the closing brace.
  ASSERT_EQ(codes.size(), 4u + 25u + 3u + 1u);
  EXPECT_EQ(chain->stringValue(), OdString(OD_T("ACAD")));
  EXPECT_EQ(chain->next()->stringValue(), OdString(OD_T("MVIEW")));
  EXPECT_EQ(chain->next()->next()->next()->int16Value(), 16);
  // From the end: the brace that opens the layer list, the layer, the brace that closes the list,
  // and the one that closes the group.
  EXPECT_EQ(std::vector<int>(codes.end() - 4, codes.end()), (std::vector<int>{1002, 1003, 1002, 1002}));
  OdResBufPtr layer = chain;
  // Counting from 0, the head and view items take 0 to 28 and the opening brace of the list is 29,
  // so the layer is item 30. It is stored by name, not by id.
  for (int i = 0; i < 30; ++i) layer = layer->next();
  EXPECT_EQ(layer->stringValue(), OdString(OD_T("Walls")));
  // Another application's data come without MVIEW items.
  EXPECT_TRUE(vp->xDataFor(OdString(OD_T("OTHER"))).isNull());
}

// Stores MVIEW data and reads them back; a malformed group stays ordinary extended data.
TEST_F(ViewportEntity, StoringMviewDataSetsTheFieldsAndDropsTheGroup) {
  OdDbViewportPtr source = OdDbViewport::createObject();
  addToPaperSpace(source);
  impl(source)->m_height = 42.0;
  impl(source)->m_target = OdGePoint3d(1, 2, 3);
  // Goes straight to the field, because the setter ignores spacing this small. The source has to
  // carry the zeros for the test to show that the target does not adopt them.
  impl(source)->m_snapIncrements = OdGeFlatVector(0.0, 0.0);
  impl(source)->m_circleZoom = 250;
  impl(source)->setStatus(OdDbViewport::kPerspective | OdDbViewport::kGrid, true);
  OdResBufPtr mview = impl(source)->buildMviewData(false);
  // An ordinary item behind the group's closing brace. Taking the group out must stop at that
  // brace and leave this item in place.
  OdResBuf::lastInChain(mview.get())->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("other"))).get());

  OdDbViewportPtr target = OdDbViewport::createObject();
  addToPaperSpace(target);
  m_db->idOfRegAppTable();  // "ACAD" is a registered application of every database
  target->replaceXData(mview.get());
  EXPECT_EQ(target->fetchViewHeight(), 42.0);
  EXPECT_EQ(target->fetchViewTarget(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(target->fetchCircleZoomPercent(), 250);
  EXPECT_TRUE(target->perspectiveFlag());
  EXPECT_TRUE(target->gridFlag());
  // Zero snap spacing keeps the old one.
  EXPECT_EQ(target->fetchSnapIncrements().x, 0.5);
  // The call names the base implementation to see what is really stored. The viewport's own
  // version adds an MVIEW group built from the fields, which would hide whether the stored one was
  // dropped.
  OdResBufPtr stored = impl(target)->OdDbEntityImpl::xDataForApp(OdString(OD_T("ACAD")), 0);
  EXPECT_EQ(codesOf(stored), (std::vector<int>{1001, 1000}));
  EXPECT_EQ(stored->next()->stringValue(), OdString(OD_T("other")));

  // Without the closing braces the data are kept as they are and the fields stay.
  OdResBufPtr broken = chainOf({OdResBuf::newWithString(1001, OdString(OD_T("ACAD"))),
                                OdResBuf::newWithString(1000, OdString(OD_T("MVIEW"))),
                                OdResBuf::newWithString(1002, OdString(OD_T("{"))), OdResBuf::newWithInt16(1070, 16),
                                OdResBuf::newWithDouble(1040, 3.0)});
  OdDbViewportPtr third = OdDbViewport::createObject();
  addToPaperSpace(third);
  third->replaceXData(broken.get());
  // The data hold a 3.0, but the group is incomplete, so no field may be set from it: the view
  // height keeps its starting value of -1.0. A partly read group would leave a mix of old and new
  // fields.
  EXPECT_EQ(third->fetchViewHeight(), -1.0);
  EXPECT_EQ(codesOf(impl(third)->OdDbEntityImpl::xDataForApp(OdString(OD_T("ACAD")), 0)),
            (std::vector<int>{1001, 1000, 1002, 1070, 1040}));
}

// Round-trip groups left by a save to an older version are taken back after loading.
TEST_F(ViewportEntity, LoadTakesBackRoundTripGroups) {
  // `items` is the content of the round-trip record, `check` looks at the fields afterwards, and
  // `xrecordLeft` tells whether something in the record was not taken, so that the record has to
  // stay.
  struct Case {
    const char* what;
    std::vector<OdResBufPtr> items;
    std::function<void(const OdDbViewportPtr&)> check;
    bool xrecordLeft;
  };
  // Each group in the record opens with a string item of code 102 holding its name, and its values
  // follow until the next such item.
  auto text = [](const OdChar* t) { return OdResBuf::newWithString(102, OdString(t)); };
  const std::vector<Case> cases = {
      {"view control 5",
       {text(OD_T("NEWVIEWCONTROL")), OdResBuf::newWithInt8(280, 5)},
       [](const OdDbViewportPtr& vp) {
         // The one value 5 sets two status flags together and leaves the lock off, so the reader
         // has to go by each part of the number rather than treat it as a plain on or off.
         EXPECT_TRUE(impl(vp)->statusSet(OdDbViewport::kOff));
         EXPECT_TRUE(impl(vp)->statusSet(OdDbViewport::kNewViewportBit));
         EXPECT_FALSE(impl(vp)->statusSet(OdDbViewport::kDisplayLocked));
       },
       false},
      {"grid major and a view group without UCS",
       {text(OD_T("VIEW")), OdResBuf::newWithInt8(281, 2), text(OD_T("GRIDMAJOR")), OdResBuf::newWithInt16(70, 12)},
       [](const OdDbViewportPtr& vp) {
         EXPECT_EQ(vp->fetchGridMajor(), 12);
         // The VIEW group asks for mode 2, but without a UCS group beside it it is not applied. It
         // stays in the record, so the record stays too, though the grid major was taken out.
         EXPECT_EQ(vp->fetchRenderMode(), 0);
       },
       true},
      {"UCS with its view",
       {text(OD_T("UCS")), OdResBuf::newWithInt16(74, 1), OdResBuf::newWithInt16(71, 0),
        OdResBuf::newWithPoint3d(10, OdGePoint3d(1, 2, 3)), OdResBuf::newWithPoint3d(10, OdGePoint3d(0, 1, 0)),
        OdResBuf::newWithPoint3d(10, OdGePoint3d(-1, 0, 0)), OdResBuf::newWithDouble(146, 4.5),
        OdResBuf::newWithInt16(79, 2), text(OD_T("VIEW")), OdResBuf::newWithInt8(281, 9)},
       [](const OdDbViewportPtr& vp) {
         // The group is read as a fixed run: two integers, three points for the origin and the
         // axes, the elevation and the orthographic type. The flags of 1 and 0 arrive as UCS at
         // origin and no UCS per viewport.
         EXPECT_FALSE(vp->ucsPerViewportFlag());
         EXPECT_TRUE(impl(vp)->m_ucsAtOrigin);
         EXPECT_EQ(impl(vp)->m_origin, OdGePoint3d(1, 2, 3));
         EXPECT_EQ(vp->fetchUcsElevation(), 4.5);
         EXPECT_EQ(impl(vp)->m_orthoType, 2);
         // With a UCS group present the VIEW group is used, but its mode of 9 is out of range, so
         // the mode stays 0. The group still counts as taken, and the record goes.
         EXPECT_EQ(vp->fetchRenderMode(), 0);
       },
       false},
  };
  for (const Case& c : cases) {
    OdDbViewportPtr vp = OdDbViewport::createObject();
    addToPaperSpace(vp);
    OdResBufPtr chain = chainOf(std::initializer_list<OdResBufPtr>{});
    // The first item becomes the head and each later one is linked behind the last. Linking
    // changes the items themselves, so a case's items serve for one run only.
    for (const OdResBufPtr& item : c.items) {
      if (chain.isNull())
        chain = item;
      else
        OdResBuf::lastInChain(chain.get())->linkNext(item.get());
    }
    // The record sits in the viewport's extension dictionary, which needs a database, so the
    // viewport was added to paper space first.
    vp->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")))->appendItems(chain.get());
    // Runs the load completion directly, as it would follow the reading of an R14 file, so no file
    // is needed for each combination of groups.
    impl(vp)->upgradeAfterLoad(vp.get(), 0, OdDb::kDwgVersionR14);
    c.check(vp);
    OdSmartPtr<OdDbXrecord> left = vp->openXrecordByName(OdString(OD_T("ACAD_XREC_ROUNDTRIP")));
    EXPECT_EQ(!left.isNull(), c.xrecordLeft) << c.what;
  }
  // A UCS group with a missing item is an error of the load completion.
  OdDbViewportPtr vp = OdDbViewport::createObject();
  addToPaperSpace(vp);
  vp->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")))
      ->appendItems(chainOf({text(OD_T("UCS")), OdResBuf::newWithInt16(74, 1)}).get());
  // The group stops after the first of its seven values. The load raises an error instead of
  // filling in the rest with defaults.
  EXPECT_EQ(codeOf([&] { impl(vp)->upgradeAfterLoad(vp.get(), 0, OdDb::kDwgVersionR14); }), eInvalidResBuf);
}

// ----- Real drawings ------------------------------------------------------------------------

std::string drawingPath(const char* name) { return corpus::drawingPath(name); }

OdDbDatabasePtr loadDrawing(const std::string& path) { return dbtest::loadDrawingFile(path); }

// Every viewport entity of every block, by handle.
std::map<OdUInt64, OdDbViewportPtr> viewportsOf(OdDbDatabase* db) {
  // Keyed by handle, because that is what two databases loaded from twin files have in common. The
  // map holds references to open objects, so it must be gone before the drawing it came from.
  std::map<OdUInt64, OdDbViewportPtr> out;
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject().get());
  if (table.isNull()) return out;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (block.isNull()) continue;
    OdEntityContainer* entities = OdDbBlockTableRecordImpl::getImpl(block.get())->entityContainerPart();
    if (!entities) continue;
    for (OdDbObjectIteratorPtr e = entities->createEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      // `cast` gives null for an entity of another kind, which is how lines, texts and the like
      // are passed over.
      OdDbViewportPtr vp = OdDbViewportPtr::cast(e->openCurrent());
      if (!vp.isNull()) out[vp->ownId().stub()->handle()] = vp;
    }
  }
  return out;
}

// The tolerance is relative for large values and 1e-9 for small ones: about 1000 it is 1e-6, about
// 0 it stays 1e-9. A purely relative test would fail for numbers next to zero. A NaN compares as
// not near.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

class ViewportDrawings : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // One file stands for the whole set: if it is there, the others are expected as well. Where
    // the drawings are not installed the tests are skipped rather than failed.
    if (!std::ifstream(drawingPath("example_r14.dwg")).good()) GTEST_SKIP() << "test drawings not found";
  }
};

TEST_F(ViewportDrawings, DwgAndItsDxfTwinGiveTheSameViewports) {
  for (const char* base : {"example_r14", "example_2000", "example_2007", "example_2013"}) {
    OdDbDatabasePtr dwg = loadDrawing(drawingPath((std::string(base) + ".dwg").c_str()));
    OdDbDatabasePtr dxf = loadDrawing(drawingPath((std::string(base) + ".dxf").c_str()));
    const auto fromDwg = viewportsOf(dwg.get());
    const auto fromDxf = viewportsOf(dxf.get());
    ASSERT_FALSE(fromDwg.empty()) << base;
    int common = 0;
    for (const auto& [handle, a] : fromDwg) {
      // A viewport found in the DWG alone is passed over, not reported. The counter makes sure
      // that at least one pair was really compared, or the test could pass without checking
      // anything.
      if (!fromDxf.count(handle)) continue;
      ++common;
      const OdDbViewportPtr& b = fromDxf.at(handle);
      const std::string where = std::string(base) + " viewport " + std::to_string(handle);
      EXPECT_TRUE(a->fetchCenterPoint().isEqualTo(b->fetchCenterPoint())) << where;
      EXPECT_TRUE(near(a->fetchWidth(), b->fetchWidth())) << where;
      EXPECT_TRUE(near(a->fetchHeight(), b->fetchHeight())) << where;
      EXPECT_TRUE(near(a->fetchViewHeight(), b->fetchViewHeight())) << where;
      EXPECT_TRUE(a->fetchViewCenter().isEqualTo(b->fetchViewCenter())) << where;
      EXPECT_TRUE(a->fetchViewTarget().isEqualTo(b->fetchViewTarget())) << where;
      EXPECT_TRUE(a->fetchViewDirection().isEqualTo(b->fetchViewDirection())) << where;
      EXPECT_TRUE(near(a->fetchLensLength(), b->fetchLensLength())) << where;
      EXPECT_EQ(a->fetchCircleZoomPercent(), b->fetchCircleZoomPercent()) << where;
      // Only the low twelve bits are compared. Bits above them may differ between the two formats
      // without failing; the default 0x88060, for one, has 0x88000 outside the mask.
      EXPECT_EQ(a->fetchStatusFlags() & 0xFFFu, b->fetchStatusFlags() & 0xFFFu) << where;
      EXPECT_EQ(a->isOverallViewport(), b->isOverallViewport()) << where;
    }
    EXPECT_GT(common, 0) << base;
  }
}

TEST_F(ViewportEntity, FastZoomShadingAndTheDatabaseOfAnObject) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  vp->setFastZoomFlag();
  EXPECT_EQ(vp->fetchStatusFlags() & OdDbViewport::kFastZoom, static_cast<OdUInt32>(OdDbViewport::kFastZoom));
  vp->clearFastZoomFlag();
  EXPECT_EQ(vp->fetchStatusFlags() & OdDbViewport::kFastZoom, 0u);
  EXPECT_EQ(vp->fetchStatusFlags(), 0x88060u);  // nothing else moved

  struct Case {
    // Modes 0 and 1 count as wireframe, 2 and 6 as shaded. Only the render mode changes in the
    // loop, so with the default shade plot setting the answer follows the render mode, and the two
    // questions have opposite answers.
    int renderMode;
    bool shaded;
  } const cases[] = {{0, false}, {1, false}, {2, true}, {6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderMode);
    vp->setRenderModeChecked(c.renderMode);
    EXPECT_EQ(vp->shadePlotIsShaded(), c.shaded);
    EXPECT_EQ(vp->shadePlotIsWireframe(), !c.shaded);
  }

  EXPECT_EQ(OdDbViewport::databaseFromObject(nullptr), nullptr);
  EXPECT_EQ(OdDbViewport::databaseFromObject(m_db.get()), m_db.get());
  // The function accepts a database or null and does not look up the drawing an object belongs to.
  // An object of another kind raises an error rather than giving null.
  EXPECT_THROW(OdDbViewport::databaseFromObject(vp.get()), OdError_NotThatKindOfClass);
}

// A DWG save to R2000 gives each paper-space viewport a VX record, on with the viewport, chained
// from the database's current record; reading the file switches each viewport as its record says.
TEST_F(ViewportEntity, VxRecordsCarryThePaperSpaceViewportsThroughAnR2000File) {
  OdDbObjectId ids[3];
  for (OdDbObjectId& id : ids) {
    OdDbViewportPtr vp = OdDbViewport::createObject();
    id = addToPaperSpace(vp);
  }
  // The temporary pointer closes the viewport at the end of the statement, so the change is
  // complete before the save. Switching off the middle one makes a mix-up in the chain's order
  // visible.
  OdDbViewportPtr(ids[1].fetchObject(OdDb::kForWrite).get())->switchOff();
  std::string bytes = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2000);

  // The records are looked up in the source drawing, not in the file: the save creates them there
  // and leaves them behind.
  OdDbObjectId record = OdDbDatabaseCachedIds::of(m_db)->currentVxRecordId();
  std::vector<std::pair<OdUInt64, bool>> chain;
  // The chain ends at a null id. The guard stops after ten steps, so a chain linked into a ring
  // makes the comparison fail instead of looping for ever.
  for (int guard = 0; !record.isNull() && guard < 10; ++guard) {
    OdDbVXTableRecordPtr vx = OdDbVXTableRecordPtr::cast(record.fetchObject().get());
    ASSERT_FALSE(vx.isNull());
    chain.emplace_back(vx->viewportId().handleValue(), vx->isOn());
    OdDbViewportPtr vp = OdDbViewportPtr::cast(vx->viewportId().fetchObject().get());
    ASSERT_FALSE(vp.isNull());
    // The link runs both ways: the record names its viewport, and the viewport keeps the record's
    // id. The last part of this test uses the second direction.
    EXPECT_EQ(impl(vp)->m_viewportHeaderId, record);
    record = vx->nextVXRecordId();
  }
  // The records follow the order in which the viewports were added, and only the second is off.
  const std::vector<std::pair<OdUInt64, bool>> expected = {
      {ids[0].handleValue(), true}, {ids[1].handleValue(), false}, {ids[2].handleValue(), true}};
  EXPECT_EQ(chain, expected);

  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes, &host);
  const bool off[] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    OdDbViewportPtr read =
        OdDbViewportPtr::cast(back->idFromHandle(OdObjectHandle(ids[i].handleValue())).fetchObject().get());
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(impl(read)->statusSet(OdDbViewport::kOff), off[i]) << i;
  }

  // After a DWG load the record, not the viewport, says what is on; a DXF load leaves it.
  OdDbVXTableRecordPtr vx = OdDbVXTableRecordPtr::cast(
      impl(OdDbViewportPtr(ids[2].fetchObject().get()))->m_viewportHeaderId.fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(vx.isNull());
  // The third viewport is on, so its record now disagrees with it. That makes it possible to tell
  // which of the two the load completion follows.
  vx->setOn(false);
  // The format argument makes the difference: with 1, a DXF load, the viewport stays on although
  // its record says off; with 0, a DWG load, the record wins and the viewport goes off.
  OdDbObjectImpl::getImpl(vx.get())->upgradeAfterLoad(vx.get(), 1, OdDb::kDwgVersionR2000);
  EXPECT_FALSE(impl(OdDbViewportPtr(ids[2].fetchObject().get()))->statusSet(OdDbViewport::kOff));
  OdDbObjectImpl::getImpl(vx.get())->upgradeAfterLoad(vx.get(), 0, OdDb::kDwgVersionR2000);
  EXPECT_TRUE(impl(OdDbViewportPtr(ids[2].fetchObject().get()))->statusSet(OdDbViewport::kOff));
}

// Before an R14 DXF save that keeps round-trip data, the layouts leave their dictionary and the
// blocks of layouts other than the two spaces go.
TEST_F(ViewportEntity, OldDxfSaveTakesTheLayoutsOut) {
  OdDbDictionaryPtr layouts = OdDbDictionaryPtr::cast(m_db->idOfLayoutDictionary(false).fetchObject().get());
  ASSERT_FALSE(layouts.isNull());
  // The block ids are collected beforehand, because afterwards the layouts can no longer be
  // reached through the dictionary.
  std::vector<OdDbObjectId> blocks;
  for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(); !it->isDone(); it->advance())
    blocks.push_back(OdDbLayoutPtr::cast(it->entryObjectId().fetchObject().get())->fetchBlockRecordId());
  // Lets go of the open dictionary before the hook changes it; it is opened afresh afterwards to
  // see the result.
  layouts = nullptr;
  ASSERT_EQ(blocks.size(), 3u);
  odDbLayoutHooks().takeLayoutsOutForOldDxf(m_db.get());
  layouts = OdDbDictionaryPtr::cast(m_db->idOfLayoutDictionary(false).fetchObject().get());
  EXPECT_EQ(layouts->entryCount(), 0u);
  for (const OdDbObjectId& block : blocks) {
    // Of the three blocks, those of model space and of the current paper space must survive and
    // the remaining one must be erased. The comparison checks both directions, so a space erased
    // by mistake fails as well.
    const bool space = block == m_db->idOfModelSpace() || block == m_db->idOfPaperSpace();
    EXPECT_EQ(block.isErasedOrMissing(), !space);
  }
}

}  // namespace

}  // namespace layouts_viewport_test
