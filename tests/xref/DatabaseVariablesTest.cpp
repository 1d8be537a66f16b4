// The variable dictionary, the orthographic UCS origins and the pending load test.

#include <gtest/gtest.h>

#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "xref/OdDbDatabaseVariables.h"

namespace xref_DatabaseVariablesTest {

class DatabaseVariables : public NewDatabaseFixture {};

TEST_F(DatabaseVariables, ReadingCreatesNothingAndWritingCreatesTheVariable) {
  const OdString name("XREFTESTVAR");
  EXPECT_TRUE(variableDictionaryEntry(m_db.get(), name, OdDb::kForRead).isNull());
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForRead));
  OdDbDictionaryPtr variables = OdDbDictionaryPtr::cast(named->openEntry(OdString("AcDbVariableDictionary")));
  const bool hadDictionary = !variables.isNull();
  if (hadDictionary) { EXPECT_TRUE(variables->entryId(name).isNull()); }
  named = nullptr;
  variables = nullptr;

  OdSmartPtr<OdDbDictionaryVar> made = variableDictionaryEntry(m_db.get(), name, OdDb::kForWrite);
  ASSERT_FALSE(made.isNull());
  made->setValue(OdString("12"));
  made = nullptr;
  OdSmartPtr<OdDbDictionaryVar> read = variableDictionaryEntry(m_db.get(), name, OdDb::kForRead);
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(dbtest::narrow(read->value()), "12");
}

TEST_F(DatabaseVariables, OrthographicOriginsByViewCode) {
  m_db->setUCSORGTOP(OdGePoint3d(1, 2, 3));
  m_db->setUCSORGRIGHT(OdGePoint3d(4, 5, 6));
  m_db->setPUCSORGBACK(OdGePoint3d(7, 8, 9));
  EXPECT_EQ(ucsOriginForOrthoView(m_db.get(), 1), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(ucsOriginForOrthoView(m_db.get(), 6), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(paperUcsOriginForOrthoView(m_db.get(), 4), OdGePoint3d(7, 8, 9));
  EXPECT_EQ(paperUcsOriginForOrthoView(m_db.get(), 1), OdGePoint3d(0, 0, 0));
  for (int code : {0, 7, -1}) {
    EXPECT_THROW(ucsOriginForOrthoView(m_db.get(), code), OdError) << code;
    EXPECT_THROW(paperUcsOriginForOrthoView(m_db.get(), code), OdError) << code;
  }
}

class IdleController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

TEST_F(DatabaseVariables, ALoadIsPendingOnlyWhileItsControllerSaysSo) {
  EXPECT_FALSE(isLoadPending(nullptr));
  EXPECT_FALSE(isLoadPending(m_db.get()));
  OdStaticRxObject<IdleController> controller;
  m_db->impl()->filerController() = OdRxObjectPtr(&controller);
  EXPECT_FALSE(isLoadPending(m_db.get()));
  controller.setPendingFlag(true);
  EXPECT_TRUE(isLoadPending(m_db.get()));
  m_db->impl()->filerController() = OdRxObjectPtr();
  EXPECT_FALSE(isLoadPending(m_db.get()));
}

}  // namespace xref_DatabaseVariablesTest
