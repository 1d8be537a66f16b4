#include <gtest/gtest.h>

#include "ViewRecordFixture.h"
#include "database/tables/OdDbUCSTableRecordImpl.h"

namespace database_ucs_record_test {

using namespace viewtest;

class UcsRecordTest : public ViewRecordFixture {};

TEST_F(UcsRecordTest, OrthographicOriginsAreFiledAsPairsAndLookedUpByType) {
  OdDbUCSTableRecordPtr ucs = addUcs("Plan");
  ucs->setOrigin(OdGePoint3d(7, 8, 9));
  ucs->setOrthographicOrigin(3, OdGePoint3d(1, 2, 3));
  ucs->setOrthographicOrigin(5, OdGePoint3d(4, 5, 6));
  EXPECT_EQ(ucs->orthographicOrigin(5), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(ucs->orthographicOrigin(2), OdGePoint3d(7, 8, 9));  // no entry: the record's own origin

  OdSmartPtr<OdDbRecordingDxfFiler> base = dxfFiler(OdDb::kDwgVersionR2007);
  ucs->OdDbSymbolTableRecord::writeDxfFields(base);
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(OdDb::kDwgVersionR2007);
  ucs->writeDxfFields(filer);
  EXPECT_EQ(groupCodes(filer->log(), base->log().size()), (std::vector<int>{10, 11, 12, 79, 146, 71, 13, 71, 13}));
  const auto& e = filer->log().entries();
  const std::size_t pairs = filer->log().size() - 4;
  EXPECT_EQ(e[pairs].integer, 3);
  EXPECT_EQ(e[pairs + 1].real[2], 3.0);
  EXPECT_EQ(e[pairs + 2].integer, 5);
  EXPECT_EQ(e[pairs + 3].real[0], 4.0);

  // Read back into a fresh record: the same entries.
  filer->rewind();
  OdDbUCSTableRecordPtr copy = OdDbUCSTableRecord::newInstance();
  m_db->addObjectToDatabase(copy, m_ucss->ownId());
  ASSERT_EQ(copy->readDxfFields(filer), eOk);
  EXPECT_EQ(copy->orthographicOriginCount(), 2);
  EXPECT_EQ(copy->orthographicOrigin(3), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(copy->fetchOrigin(), OdGePoint3d(7, 8, 9));
}

TEST_F(UcsRecordTest, DxfOmitsDefaultOrthographicFieldsOnlyForVersions20And21) {
  OdDbUCSTableRecordPtr ucs = addUcs("World");
  struct Case {
    int version;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR14, {10, 11, 12}},
      {OdDb::kDwgVersionR2000, {10, 11, 12, 79, 146}},
      {OdDb::kDwgVersionAC1012, {10, 11, 12, 79, 146}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDxfFiler> base = dxfFiler(c.version);
    ucs->OdDbSymbolTableRecord::writeDxfFields(base);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(c.version);
    ucs->writeDxfFields(filer);
    EXPECT_EQ(groupCodes(filer->log(), base->log().size()), c.codes);
  }
  // A set orthographic type is always written, with its base UCS.
  ucs->setOrthographicType(2);
  OdSmartPtr<OdDbRecordingDxfFiler> base = dxfFiler(OdDb::kDwgVersionR14);
  ucs->OdDbSymbolTableRecord::writeDxfFields(base);
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(OdDb::kDwgVersionR14);
  ucs->writeDxfFields(filer);
  EXPECT_EQ(groupCodes(filer->log(), base->log().size()), (std::vector<int>{10, 11, 12, 79, 346}));
}

TEST_F(UcsRecordTest, DxfOriginBeforeAnyTypeIsAnInvalidIndex) {
  OdDbUCSTableRecordPtr ucs = addUcs("Bad");
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(OdDb::kDwgVersionR2007);
  ucs->writeDxfFields(filer);
  filer->writePoint3d(13, OdGePoint3d(1, 1, 1));
  filer->rewind();
  OdDbUCSTableRecordPtr copy = OdDbUCSTableRecord::newInstance();
  m_db->addObjectToDatabase(copy, m_ucss->ownId());
  EXPECT_EQ(codeOf([&] { copy->readDxfFields(filer); }), eInvalidIndex);
}

TEST_F(UcsRecordTest, R12DxfReadsCoordinatesOneByOne) {
  OdDbUCSTableRecordPtr ucs = addUcs("Old");
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler(OdDb::kDwgVersionR12);
  filer->writeDouble(10, 1.0);
  filer->writeDouble(20, 2.0);
  filer->writeDouble(30, 3.0);
  filer->writeDouble(21, 1.0);
  filer->writeDouble(11, 0.0);
  filer->rewind();
  ASSERT_EQ(ucs->readDxfFieldsR12(filer), eOk);
  EXPECT_EQ(ucs->fetchOrigin(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(ucs->fetchXAxis(), OdGeVector3d(0, 1, 0));
}

TEST_F(UcsRecordTest, DwgFieldsByVersion) {
  OdDbUCSTableRecordPtr ucs = addUcs("Front");
  ucs->setOrigin(OdGePoint3d(1, 2, 3));
  ucs->setElevation(4.5);
  ucs->setOrthographicType(3);
  ucs->setBaseUcsId(ucs->ownId());
  ucs->setOrthographicOrigin(4, OdGePoint3d(9, 9, 9));
  struct Case {
    int version;
    std::vector<std::string> types;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR14, {"wrPoint3d", "wrVector3d", "wrVector3d"}},
      {OdDb::kDwgVersionR2007,
       {"wrPoint3d", "wrVector3d", "wrVector3d", "wrDouble", "wrHardPointerId", "wrHardPointerId", "wrInt16", "wrInt16",
        "wrInt16", "wrPoint3d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDwgFiler> base = dwgFiler(c.version);
    ucs->OdDbSymbolTableRecord::writeDwgFields(base);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(c.version);
    ucs->writeDwgFields(filer);
    EXPECT_EQ(entryTypes(filer->log(), base->log().size()), c.types);

    filer->rewind();
    OdDbUCSTableRecordPtr copy = OdDbUCSTableRecord::newInstance();
    m_db->addObjectToDatabase(copy, m_ucss->ownId());
    ASSERT_EQ(copy->readDwgFields(filer), eOk);
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(copy->fetchOrigin(), OdGePoint3d(1, 2, 3));
    const bool newer = c.version > OdDb::kDwgVersionR14;
    // An older file leaves the newer values at their defaults.
    EXPECT_EQ(copy->fetchElevation(), newer ? 4.5 : 0.0);
    EXPECT_EQ(copy->fetchOrthographicType(), newer ? 3 : 0);
    EXPECT_EQ(copy->fetchBaseUcsId() == ucs->ownId(), newer);
    EXPECT_EQ(copy->orthographicOriginCount(), newer ? 1 : 0);
  }
}

TEST_F(UcsRecordTest, AccessNeedsTheRightOpenMode) {
  OdDbUCSTableRecordPtr ucs = addUcs("Closed");
  const OdDbObjectId id = ucs->ownId();
  ucs = nullptr;
  OdDbUCSTableRecordPtr read = OdDbUCSTableRecord::tryCast(id.fetchObject(OdDb::kForRead).heldObject());
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read->fetchXAxis(), OdGeVector3d(1, 0, 0));
  EXPECT_EQ(codeOf([&] { read->setOrigin(OdGePoint3d(1, 1, 1)); }), eNotOpenedForWrite);
}

}  // namespace database_ucs_record_test
