/*
 * Exercises view table records by writing them to in-memory DXF and DWG filers, then comparing the
 * recorded groups or field types with fixed lists and reading them back into fresh records. Other
 * tests run the save and load steps for older versions directly: downgradeForSave parks values in
 * an xrecord, the test clears the fields an older file would lose, and upgradeAfterLoad must bring
 * them back and remove the container. The last tests cover two xrecord helpers, one for view info
 * and one for the annotation scale of an object. The database, its tables and the filer helpers
 * come from the shared fixtures, so each test starts by adding its own records.
 */
#include <gtest/gtest.h>

#include "ViewRecordFixture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbViewTableRecordImpl.h"
#include "database/nongraphical/OdDbXrecord.h"

namespace database_view_record_test {

using namespace viewtest;

// Adds to the shared fixture a way to look at the DXF groups that belong to the view itself,
// without those of the symbol-table-record part.
class ViewRecordTest : public ViewRecordFixture {
 protected:
  // Writes the record part alone through a qualified, non-virtual call, then the full record, and
  // skips as many groups of the second log as the first one holds. This relies on writeDxfFields
  // starting with exactly that record part.
  std::vector<int> ownDxfCodes(const OdDbViewTableRecord* view, int version) {
    OdSmartPtr<OdDbRecordingDxfFiler> base = dxfFiler(version);
    view->OdDbSymbolTableRecord::writeDxfFields(base);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(version);
    view->writeDxfFields(filer);
    return groupCodes(filer->log(), base->log().size());
  }
};

TEST_F(ViewRecordTest, PaperSpaceFlagDecidesModelSpaceAndLensLength) {
  OdDbViewTableRecordPtr view = addView("Sheet");
  EXPECT_EQ(view->fetchHeight(), 1.0);
  EXPECT_FALSE(view->isPaperspaceView());
  view->setLensLengthValue(35.0);

  struct Case {
    bool paper;
    double written;
  };
  // The model-space case has to come first. The audit at the end of the paper-space pass changes
  // the stored lens length from 35 to 50, so a later pass would no longer start from 35.
  for (const Case& c : {Case{false, 35.0}, Case{true, 50.0}}) {
    SCOPED_TRACE(c.paper);
    view->setIsPaperspaceView(c.paper);
    m_host.warnings.clear();
    OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(OdDb::kDwgVersionR2007);
    view->writeDxfFields(filer);
    EXPECT_EQ(findGroup(filer->log(), 70)->integer, c.paper ? 1 : 0);
    EXPECT_EQ(findGroup(filer->log(), 42)->real[0], c.written);
    OdSmartPtr<OdDbRecordingDxfFiler> r12 = dxfFiler(OdDb::kDwgVersionR12);
    view->writeDxfFieldsR12(r12);
    EXPECT_EQ(findGroup(r12->log(), 42)->real[0], c.written);
    // A paper-space view with a lens length other than 50 warns once per write, and this pass has
    // written twice, as R2007 and as R12.
    EXPECT_EQ(m_host.warnings.size(), c.paper ? 2u : 0u);
    EXPECT_EQ(view->fetchLensLength(), 35.0);  // the record keeps its value

    // Writing replaces the value only in the output; the audit, told to fix, replaces it in the
    // record. In model space 35 is legal and nothing is reported.
    RecordingAudit audit(true);
    view->auditObject(&audit);
    EXPECT_EQ(audit.reports.size(), c.paper ? 1u : 0u);
    EXPECT_EQ(view->fetchLensLength(), c.paper ? 50.0 : 35.0);
  }
  // The list is cleared at the start of each pass, so these are the warnings of the paper-space
  // pass.
  ASSERT_FALSE(m_host.warnings.empty());
  EXPECT_NE(m_host.warnings[0].find("has lens length value other than 50.0 (35)"), std::string::npos);

  // The flag comes back from DXF 70 and from DWG.
  OdSmartPtr<OdDbRecordingDwgFiler> dwg = dwgFiler(OdDb::kDwgVersionR2000);
  // The view still has the paper-space flag from the last pass of the loop, which differs from the
  // default of the new copy.
  view->writeDwgFields(dwg);
  dwg->rewind();
  OdDbViewTableRecordPtr copy = OdDbViewTableRecord::newInstance();
  m_db->addObjectToDatabase(copy, m_views->ownId());
  ASSERT_EQ(copy->readDwgFields(dwg), eOk);
  EXPECT_TRUE(copy->isPaperspaceView());
}

TEST_F(ViewRecordTest, OrthographicUcsOfAPaperSpaceViewUsesThePaperSpaceVariables) {
  OdDbViewTableRecordPtr view = addView("Sheet");
  // The two header origins differ in z alone, so the z of the fetched origin tells which variable
  // was read: 1 for model space, 2 for paper space.
  m_dbImpl->header().UCSORGFRONT = OdGePoint3d(0, 0, 1);
  m_dbImpl->header().PUCSORGFRONT = OdGePoint3d(0, 0, 2);
  for (bool paper : {false, true}) {
    SCOPED_TRACE(paper);
    view->setIsPaperspaceView(paper);
    // With no base UCS given, the origin for type 3, the front view, is taken from the drawing
    // header according to the paper-space flag set just before.
    view->setUcsOrthographic(3, nullptr);
    OdGePoint3d origin;
    OdGeVector3d x, y;
    view->fetchUcs(origin, x, y);
    EXPECT_EQ(origin, OdGePoint3d(0, 0, paper ? 2 : 1));
    int type = 0;
    EXPECT_TRUE(view->isUcsOrthographic(type));
  }
}

TEST_F(ViewRecordTest, UcsCountsOnlyWhileAssociated) {
  OdDbViewTableRecordPtr view = addView("Front");
  OdGePoint3d origin;
  OdGeVector3d x, y;
  // Without an associated UCS, fetchUcs throws instead of returning a default frame, while the two
  // queries below simply answer null and false.
  EXPECT_EQ(codeOf([&] { view->fetchUcs(origin, x, y); }), eBadUCS);
  EXPECT_TRUE(view->fetchNamedUcsId().isNull());
  int type = 0;
  EXPECT_FALSE(view->isUcsOrthographic(type));
  EXPECT_EQ(ownDxfCodes(view, OdDb::kDwgVersionR2007),
            (std::vector<int>{40, 10, 41, 11, 12, 42, 43, 44, 50, 71, 281, 72, 73}));

  // Associating a named UCS copies its origin into the view and keeps its id, so the view answers
  // fetchUcs itself.
  OdDbUCSTableRecordPtr ucs = addUcs("Named");
  ucs->setOrigin(OdGePoint3d(1, 0, 0));
  view->setUcsByRecord(ucs->ownId());
  EXPECT_TRUE(view->isUcsAssociated());
  EXPECT_EQ(view->fetchNamedUcsId(), ucs->ownId());
  view->fetchUcs(origin, x, y);
  EXPECT_EQ(origin, OdGePoint3d(1, 0, 0));
  // With a UCS: 110 to 112 are written unless zero, then 79, 146 and the named UCS.
  EXPECT_EQ(ownDxfCodes(view, OdDb::kDwgVersionR2007),
            (std::vector<int>{40, 10, 41, 11, 12, 42, 43, 44, 50, 71, 281, 72, 73, 110, 111, 112, 79, 146, 345}));
  // R14 output ends at 71: render mode, the two flags after it and the whole UCS part are left
  // out, even though the view has a UCS at this point.
  EXPECT_EQ(ownDxfCodes(view, OdDb::kDwgVersionR14), (std::vector<int>{40, 10, 41, 11, 12, 42, 43, 44, 50, 71}));

  // Dissociating brings back the state of a new view, in which fetchUcs throws.
  view->disassociateUcs();
  EXPECT_EQ(codeOf([&] { view->fetchUcs(origin, x, y); }), eBadUCS);
}

TEST_F(ViewRecordTest, DxfReadingRules) {
  OdDbViewTableRecordPtr view = addView("Read");
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(OdDb::kDwgVersionR2007);
  view->writeDxfFields(filer);
  // These groups follow a complete record, so each code comes twice and the later value must win.
  // Render mode 9 is out of range and becomes 0, and a 72 of 2 still counts as associated. 71 is
  // stored with bit 0x10 inverted: 0x13 gives 0x03, which is perspective on, front clip on and
  // front clip not at the eye.
  filer->writeInt16(281, 9);
  filer->writeInt16(72, 2);
  filer->writeInt16(71, 0x13);
  filer->writeDouble(41, 4.0);
  filer->rewind();
  OdDbViewTableRecordPtr copy = OdDbViewTableRecord::newInstance();
  m_db->addObjectToDatabase(copy, m_views->ownId());
  ASSERT_EQ(copy->readDxfFields(filer), eOk);
  EXPECT_EQ(copy->fetchRenderMode(), 0);
  EXPECT_TRUE(copy->isUcsAssociated());
  EXPECT_TRUE(copy->isPerspectiveOn());
  EXPECT_TRUE(copy->isFrontClipOn());
  EXPECT_FALSE(copy->isFrontClipAtEye());
  EXPECT_EQ(copy->fetchWidth(), 4.0);  // a view's 41 is the width itself
}

TEST_F(ViewRecordTest, DwgFieldOrderBeforeAndFrom2007) {
  OdDbViewTableRecordPtr view = addView("Iso");
  // The axes must be perpendicular. Setting a UCS and the camera flag moves both away from the
  // defaults, so the copies read below show whether a version carried them.
  view->setUcsAxes(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1));
  view->setCameraPlottable(true);
  const std::vector<std::string> ucs = {"wrBool",   "wrPoint3d", "wrVector3d",      "wrVector3d",
                                        "wrDouble", "wrInt16",   "wrHardPointerId", "wrHardPointerId"};
  // The lists build on one another: R14 has the single boolean, R2000 adds the UCS fields, and
  // R2007 adds one more boolean and the live section id.
  std::vector<std::string> v23 = {"wrBool"};
  v23.insert(v23.end(), ucs.begin(), ucs.end());
  std::vector<std::string> v27 = v23;
  v27.push_back("wrBool");
  v27.push_back("wrSoftPointerId");
  struct Case {
    int version;
    std::vector<std::string> types;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR14, {"wrBool"}},
      {OdDb::kDwgVersionR2000, v23},
      {OdDb::kDwgVersionR2007, v27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDwgFiler> base = dwgFiler(c.version);
    // Here the part to subtract is the whole shared view part, not just the symbol-table-record
    // part as in ownDxfCodes, so what remains is the view's own fields.
    view->OdDbAbstractViewTableRecord::writeDwgFields(base);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(c.version);
    view->writeDwgFields(filer);
    EXPECT_EQ(entryTypes(filer->log(), base->log().size()), c.types);

    filer->rewind();
    OdDbViewTableRecordPtr copy = OdDbViewTableRecord::newInstance();
    m_db->addObjectToDatabase(copy, m_views->ownId());
    ASSERT_EQ(copy->readDwgFields(filer), eOk);
    // Reaching the end shows that the reader takes exactly the fields the writer produced for this
    // version; a field too few or too many would shift whatever follows it.
    EXPECT_TRUE(filer->atEnd());
    // A value the version cannot hold stays at the default of a new record: no UCS after R14, no
    // plottable camera up to R2004.
    EXPECT_EQ(copy->isUcsAssociated(), c.version > OdDb::kDwgVersionR14);
    EXPECT_EQ(copy->isCameraPlottable(), c.version > OdDb::kDwgVersionR2004);
  }

  // The shared part: render mode from version 22 on, lighting from 26 on.
  std::size_t lengths[3] = {};
  int i = 0;
  for (int version : {int(OdDb::kDwgVersionR14), int(OdDb::kDwgVersionR2000), int(OdDb::kDwgVersionR2007)}) {
    OdSmartPtr<OdDbRecordingDwgFiler> record = dwgFiler(version);
    view->OdDbSymbolTableRecord::writeDwgFields(record);
    OdSmartPtr<OdDbRecordingDwgFiler> shared = dwgFiler(version);
    view->OdDbAbstractViewTableRecord::writeDwgFields(shared);
    // Subtracting the record part leaves the fields of the shared view part. R14 to R2000 grows
    // from 13 to 14 by the render mode alone; for R2007 just a lower bound is checked.
    lengths[i++] = shared->log().size() - record->log().size();
  }
  EXPECT_EQ(lengths[0], 13u);
  EXPECT_EQ(lengths[1], 14u);
  EXPECT_GT(lengths[2], 20u);
}

// The background, ambient light colour and live section that the setters store go through a DWG
// file from version 2007 on; an older one carries none of them.
TEST_F(ViewRecordTest, LightingAndLiveSectionThroughDwg) {
  OdDbViewTableRecordPtr view = addView("Lit");
  OdCmColor amber;
  amber.setColorIndexValue(30);
  const OdDbObjectId background = m_views->ownId();  // any ids tell the two apart
  const OdDbObjectId section = view->ownId();
  // The ids must not be null. A new copy starts with null ids, so a null one would compare equal
  // even for the version that drops it.
  ASSERT_FALSE(background.isNull());
  ASSERT_FALSE(section.isNull());
  view->setBackgroundId(background);
  view->setAmbientLightColor(amber);
  view->setLiveSectionId(section);
  EXPECT_TRUE(view->fetchBackgroundId() == background);
  EXPECT_TRUE(view->fetchAmbientLightColor() == amber);
  EXPECT_TRUE(view->fetchLiveSectionId() == section);
  for (int version : {int(OdDb::kDwgVersionR2004), int(OdDb::kDwgVersionR2007)}) {
    SCOPED_TRACE(version);
    const bool carried = version > OdDb::kDwgVersionR2004;
    OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(version);
    view->writeDwgFields(filer);
    filer->rewind();
    OdDbViewTableRecordPtr copy = OdDbViewTableRecord::newInstance();
    m_db->addObjectToDatabase(copy, m_views->ownId());
    ASSERT_EQ(copy->readDwgFields(filer), eOk);
    // The comparison itself is checked against carried, so the R2004 pass fails if a value turns
    // up that the file had no place for.
    EXPECT_EQ(copy->fetchBackgroundId() == background, carried);
    EXPECT_EQ(copy->fetchAmbientLightColor() == amber, carried);
    EXPECT_EQ(copy->fetchLiveSectionId() == section, carried);
  }
}

TEST_F(ViewRecordTest, RoundTripHoldsTheUcsBlockOnlyForVersion21AndBelow) {
  OdDbViewTableRecordPtr view = addView("Kept");
  view->setUcsAxes(OdGePoint3d(3, 2, 1), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0));
  view->setCameraPlottable(true);
  view->setRenderModeValue(4);
  OdDbViewTableRecordImpl* impl = OdDbViewTableRecordImpl::getImpl(view);
  impl->m_visualStyleId = view->ownId();  // keeps the visual-style step out of this test
  struct Case {
    int version;
    bool ucsBlock;
  };
  for (const Case& c : {Case{OdDb::kDwgVersionR2004, false}, Case{OdDb::kDwgVersionR14, true}}) {
    SCOPED_TRACE(c.version);
    // The second argument is the file type: 0 is DWG here. Saving parks what the target version
    // cannot store in a round-trip xrecord below the view's extension dictionary.
    impl->downgradeForSave(view, 0, c.version);
    std::vector<std::string> markers;
    {
      // The braces end the reader before upgradeAfterLoad runs, because that step removes the
      // xrecord and the dictionary being read here.
      OdDbRoundTripReader reader(view);
      ASSERT_TRUE(reader.hasContainer());
      for (OdResBufPtr item = reader.chain(); !item.isNull(); item = item->next())
        if (item->typeCode() == 102 && narrow(item->stringValue()) != "EXTNAMES")  // the record part's own
          markers.push_back(narrow(item->stringValue()));
    }
    // R2004 has fields of its own for the UCS, so just the camera flag and the visual style are
    // parked; R14 needs the two further blocks.
    std::vector<std::string> expected = {"CAMERAPLOTTABLE", "VISUALSTYLE"};
    if (c.ucsBlock) {
      expected.push_back("UCS");
      expected.push_back("VIEW");
    }
    EXPECT_EQ(markers, expected);

    // Imitates what loading the older file gives. For R2004 the UCS values cleared here must stay
    // cleared, since the xrecord holds no UCS block to restore them from.
    impl->m_cameraPlottable = false;
    impl->m_ucsFlag = false;
    impl->m_origin = OdGePoint3d();
    impl->upgradeAfterLoad(view, 0, c.version);
    EXPECT_TRUE(impl->m_cameraPlottable);
    EXPECT_EQ(impl->m_ucsFlag, c.ucsBlock);
    EXPECT_EQ(impl->m_origin, c.ucsBlock ? OdGePoint3d(3, 2, 1) : OdGePoint3d());
    EXPECT_TRUE(view->extensionDictionaryId().isNull());
    // Sets the UCS up again for the next pass; the camera flag has already been restored by the
    // upgrade.
    impl->m_ucsFlag = true;
    impl->m_origin.set(3, 2, 1);
  }
}

TEST_F(ViewRecordTest, RoundTripXrecordHoldsTheSunMeanwhile) {
  OdDbViewTableRecordPtr view = addView("Sunny");
  OdDbViewTableRecordImpl* impl = OdDbViewTableRecordImpl::getImpl(view);
  impl->m_visualStyleId = view->ownId();
  // An xrecord serves as the sun, as the test looks at its id and owner alone.
  const OdDbObjectId sunId = view->attachSun(OdDbXrecord::createObject());
  impl->downgradeForSave(view, 0, OdDb::kDwgVersionR2004);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(view->extensionDictionaryId().fetchObject());
  ASSERT_FALSE(dictionary.isNull());
  // While parked, the sun is owned by the round-trip xrecord instead of the view, and the upgrade
  // has to hand it back.
  EXPECT_EQ(sunId.fetchObject()->recordedOwnerId(), dictionary->entryId(OdString(OD_T("ACAD_XREC_ROUNDTRIP"))));
  // Lets go of the dictionary before the upgrade, which takes the round-trip data out of it.
  dictionary = nullptr;
  impl->m_sunId = OdDbObjectId();
  impl->upgradeAfterLoad(view, 0, OdDb::kDwgVersionR2004);
  EXPECT_EQ(view->fetchSunId(), sunId);
  EXPECT_EQ(sunId.fetchObject()->recordedOwnerId(), view->ownId());
}

TEST_F(ViewRecordTest, MalformedUcsBlockIsSkippedAndTheViewMarkerStillRead) {
  OdDbViewTableRecordPtr view = addView("Damaged");
  OdDbViewTableRecordImpl* impl = OdDbViewTableRecordImpl::getImpl(view);
  impl->m_visualStyleId = view->ownId();
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(OD_T("UCS")));
  // linkNext returns the item just linked, so the calls append in order and chain stays the head.
  // The UCS block opens with 72 set to 1, yet m_ucsFlag must stay false: a block that fails part
  // way is not applied in part. Reading then resumes at the VIEW marker and takes render mode 5.
  chain->linkNext(OdResBuf::newWithInt16(72, 1))
      ->linkNext(OdResBuf::newWithPoint3d(11, OdGePoint3d(9, 9, 9)))
      ->linkNext(OdResBuf::newWithDouble(146, 1.0))
      ->linkNext(OdResBuf::newWithString(102, OdString(OD_T("VIEW"))))
      ->linkNext(OdResBuf::newWithInt8(281, 5));
  odDbParkRoundTripItems(view, chain);
  EXPECT_NO_THROW(impl->upgradeAfterLoad(view, 0, OdDb::kDwgVersionR14));
  EXPECT_FALSE(impl->m_ucsFlag);
  EXPECT_EQ(impl->m_renderMode, 5);
  EXPECT_TRUE(view->extensionDictionaryId().isNull());
}

TEST_F(ViewRecordTest, ViewInfoXrecordStartsWithFourFalseBooleans) {
  OdDbViewTableRecordPtr view = addView("Info");
  // With false nothing is created, so a view without the xrecord gives null here and a null object
  // id below; with true the xrecord is made and filled.
  EXPECT_TRUE(viewInfoXrecord(view, false).isNull());
  EXPECT_TRUE(viewInfoObjectId(view).isNull());
  OdDbXrecordPtr xrecord = viewInfoXrecord(view, true);
  ASSERT_FALSE(xrecord.isNull());
  OdResBufPtr items;
  xrecord->itemChain(items, m_db);
  std::vector<int> codes;
  for (OdResBufPtr item = items; !item.isNull(); item = item->next()) {
    codes.push_back(item->typeCode());
    EXPECT_FALSE(item->boolValue());
  }
  EXPECT_EQ(codes, (std::vector<int>{290, 292, 293, 294}));

  // The id counts only before the 293 item.
  struct Case {
    bool before;
    bool found;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.before);
    // head keeps the start of the chain while tail moves along. Depending on the case, the id 330
    // goes between 290 and 293 or after 293, where the search has already stopped.
    OdResBufPtr head = makeBoolResBuf(290, false);
    OdResBufPtr tail = head;
    if (c.before) tail = tail->linkNext(OdResBuf::newWithObjectId(330, view->ownId()));
    tail = tail->linkNext(makeBoolResBuf(293, false));
    if (!c.before) tail->linkNext(OdResBuf::newWithObjectId(330, view->ownId()));
    xrecord->replaceItems(head, m_db);
    EXPECT_EQ(viewInfoObjectId(view) == view->ownId(), c.found);
  }
}

// The annotation scale an object's xrecord names: its last scale; without one the unit scale of the
// list, "1:1" when none is flagged.
class AnnotationScaleXrecordTest : public NewDatabaseFixture {
 protected:
  // Finds a scale by its displayed name, walking the entries of the scale list instead of using
  // their keys. Gives a null id when no scale has the name.
  OdDbObjectId scaleNamed(const char* name) {
    OdDbDictionaryPtr list = OdDbDictionaryPtr::cast(m_db->idOfScaleListDictionary(false).fetchObject());
    for (OdDbDictionaryIteratorPtr it = list->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
      OdDbScalePtr scale = OdDbScalePtr::cast(it->openEntryObject(OdDb::kForRead));
      if (!scale.isNull() && narrow(scale->scaleName()) == name) return it->entryObjectId();
    }
    return OdDbObjectId();
  }
  // Gives the name of the scale found, or "none" for null. Errors thrown by the lookup pass
  // through, which the last check of the test relies on.
  std::string scaleOf(OdDbObject* object) {
    OdSmartPtr<OdDbAnnotationScale> scale = annotationScaleFromXrecord(object, OdString(OD_T("SCALE_INFO")));
    return scale.isNull() ? std::string("none") : narrow(scale->contextName());
  }
};

TEST_F(AnnotationScaleXrecordTest, LastNamedScaleOrTheUnitScale) {
  OdDbXrecordPtr holder = OdDbXrecord::createObject();
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite));
  // The holder must live in the database before it can carry an xrecord by name, so it is entered
  // in the named objects dictionary.
  named->putEntry(OdString(OD_T("HOLDER")), holder);
  const OdDbObjectId half = scaleNamed("1:2");
  const OdDbObjectId tenth = scaleNamed("1:10");
  ASSERT_FALSE(half.isNull());
  ASSERT_FALSE(tenth.isNull());

  ASSERT_FALSE(firstFlaggedScale(m_db).isNull());
  EXPECT_EQ(scaleOf(holder), narrow(firstFlaggedScale(m_db)->scaleName()));
  {
    // The inner scope closes the scale after the write. With its flag cleared no scale is flagged,
    // and the lookup falls back to "1:1".
    OdDbScalePtr unit = firstFlaggedScale(m_db);
    unit->upgradeToWrite();
    unit->setIsUnitScale(false);
  }
  EXPECT_TRUE(firstFlaggedScale(m_db).isNull());
  EXPECT_EQ(scaleOf(holder), "1:1");

  OdDbXrecordPtr info = holder->openXrecordByName(OdString(OD_T("SCALE_INFO")), 1);
  // Two ids of the same code are stored, 1:2 and then 1:10; the later one decides.
  OdResBufPtr items = OdResBuf::newWithObjectId(340, half);
  items->linkNext(OdResBuf::newWithObjectId(340, tenth));
  info->replaceItems(items, m_db);
  EXPECT_EQ(scaleOf(holder), "1:10");

  // An id that leads to something other than a scale, here the holder itself, raises an error and
  // does not fall back to the unit scale.
  info->replaceItems(OdResBuf::newWithObjectId(340, holder->ownId()), m_db);
  EXPECT_EQ(codeOf([&] { scaleOf(holder); }), eNotThatKindOfClass);
}

}  // namespace database_view_record_test
