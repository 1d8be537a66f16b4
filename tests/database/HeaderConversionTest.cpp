// The after-load conversion: defaults older versions imply, the classes a drawing needs and the
// version stamp.
#include <gtest/gtest.h>

#include "BlockRecordTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/object/OdDbIdStub.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/nongraphical/OdDbVbaProject.h"
#include "runtime/rx/OdRxDictionary.h"

namespace database_header_conversion_test {

class HeaderConversionTest : public NewDatabaseFixture {
 protected:
};

TEST_F(HeaderConversionTest, OlderVersionsImplyDimensionDefaults) {
  struct Case {
    OdInt32 version;
    bool decimalsFromLuprec;
    bool tmoveIsTwo;
  };
  // The two defaults end at different versions: 16 gets both, 21 only the DIMTMOVE one, and from
  // 23 on the stored values stand.
  const Case cases[] = {{16, true, true}, {21, false, true}, {23, false, false}, {31, false, false}};
  for (const Case& c : cases) {
    OdDbDatabaseImpl* impl = m_db->impl();
    // The fields are written directly, past the setters, and again for each row because the
    // conversion of the previous row changed them. 1 and 0 differ from the implied 6 and 2, so a
    // copied default cannot be mistaken for a kept value.
    impl->header().LUPREC = 6;
    impl->m_DIMDEC = 1;
    impl->m_DIMTDEC = 1;
    impl->m_DIMTMOVE = 0;
    convertDatabaseAfterLoad(m_db.get(), 1, c.version);
    EXPECT_EQ(m_db->getDIMDEC(), c.decimalsFromLuprec ? 6 : 1) << c.version;
    EXPECT_EQ(m_db->getDIMTDEC(), c.decimalsFromLuprec ? 6 : 1) << c.version;
    EXPECT_EQ(m_db->getDIMTMOVE(), c.tmoveIsTwo ? 2 : 0) << c.version;
  }
}

TEST_F(HeaderConversionTest, StampsCurrentVersionAndRegistersTheVbaClassOnlyWhenNeeded) {
  ASSERT_NE(OdDbVbaProject::desc(), nullptr);
  OdRxDictionary* classes = m_db->impl()->classDictionary();
  const OdString vba = OdDbVbaProject::desc()->className();
  // An older stamp goes in first, so that the 31 read back must come from the conversion. Its
  // maintenance release 8 is the one that maintenanceReleaseOfVersion gives for 31.
  m_db->setCurrentFileVersion(23, 6);
  convertDatabaseVersion(m_db.get(), 31, 1, true);
  OdInt32 maintenance = 0;
  EXPECT_EQ(m_db->currentFileVersion(&maintenance), 31);
  EXPECT_EQ(maintenance, 8);
  EXPECT_FALSE(classes->hasKey(vba));
  {
    // The block lets go of the named objects dictionary before the conversion looks at it. A plain
    // dictionary is enough as the entry, so the key decides here and not the class of the object.
    OdDbDictionaryPtr root =
        OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite));
    OdDbDictionaryPtr placeholder = OdDbDictionary::createObject();
    root->putEntry(OdString(OD_T("ACAD_VBA")), placeholder.get());
  }
  convertDatabaseVersion(m_db.get(), 31, 1, true);
  EXPECT_TRUE(classes->hasKey(vba));
}

namespace {
// The hook is a plain function pointer and cannot capture, so the count lives in a global that
// each case resets.
int g_relinks = 0;
void countRelink(OdDbDatabase*) { ++g_relinks; }
}  // namespace

class HeaderConversionBlocksTest : public BlockRecordFixture {};

// A load by several threads links its layouts itself but leaves the entities of its blocks to the
// conversion; any other load is the other way round.
TEST_F(HeaderConversionBlocksTest, ThreadedLoadConvertsBlockEntitiesInsteadOfRelinkingLayouts) {
  const OdDbLayoutHooks* const installed = &odDbLayoutHooks();
  // A copy with one hook replaced keeps the others working. The installed table is put back at the
  // end, because this copy ends with the test.
  OdDbLayoutHooks hooks = *installed;
  hooks.relinkLayoutsAndBlocks = countRelink;
  odDbInstallLayoutHooks(&hooks);
  struct Case {
    OdInt32 mode;
    bool entitiesConverted;
    int relinks;
  };
  const Case cases[] = {{0, false, 1}, {2, true, 0}};
  const OdDbObjectId other = makeBlock("B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const OdDbObjectId inModel = appendBox(m_db->idOfModelSpace(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
    const OdDbObjectId inBlock = appendBox(other, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
    // The flag is cleared on both boxes, so finding it set afterwards proves that the conversion
    // visited them, in model space as well as in an ordinary block.
    for (const OdDbObjectId& id : {inModel, inBlock}) id.stub()->setFlags(OdDbIdStub::kUpgraded, false);
    g_relinks = 0;
    m_db->impl()->setMultiThreadingMode(c.mode);
    convertDatabaseAfterLoad(m_db.get(), 0, 31);
    // Back to the normal mode before the checks and before the next case appends its boxes.
    m_db->impl()->setMultiThreadingMode(0);
    EXPECT_EQ(g_relinks, c.relinks);
    EXPECT_EQ(inModel.stub()->flagSet(OdDbIdStub::kUpgraded), c.entitiesConverted);
    EXPECT_EQ(inBlock.stub()->flagSet(OdDbIdStub::kUpgraded), c.entitiesConverted);
  }
  odDbInstallLayoutHooks(installed);
}

TEST_F(HeaderConversionTest, MaintenanceReleases) {
  // Versions 16, 25 and 30 give 0 and not an error.
  const OdInt32 cases[][2] = {{16, 0}, {21, 9}, {23, 6}, {25, 0}, {27, 25}, {29, 6}, {31, 8}, {30, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(maintenanceReleaseOfVersion(c[0]), c[1]) << c[0];
  }
}

}  // namespace database_header_conversion_test
