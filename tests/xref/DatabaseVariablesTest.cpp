// The variable dictionary, the orthographic UCS origins, the security parameters and the pending
// load test.

#include <gtest/gtest.h>

#include <string>

#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "xref/OdDbDatabaseVariables.h"

namespace xref_DatabaseVariablesTest {

// Checks free functions that read and write settings of a drawing: variables kept in a dictionary,
// UCS origins chosen by view code, the pending state of a load, and the security record. Each test
// starts from the new drawing of the base fixture, sets values through the database or its filing
// object, and reads them back through the function under test. The filing object holds the filer
// controller and the security record, so the last two tests write to it directly.
class DatabaseVariables : public NewDatabaseFixture {};

TEST_F(DatabaseVariables, ReadingCreatesNothingAndWritingCreatesTheVariable) {
  const OdString name("XREFTESTVAR");
  EXPECT_TRUE(variableDictionaryEntry(m_db.get(), name, OdDb::kForRead).isNull());
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForRead));
  // A new drawing may or may not have this dictionary yet. If it does, the read above must not
  // have put the variable into it.
  OdDbDictionaryPtr variables = OdDbDictionaryPtr::cast(named->openEntry(OdString("AcDbVariableDictionary")));
  const bool hadDictionary = !variables.isNull();
  if (hadDictionary) {
    EXPECT_TRUE(variables->entryId(name).isNull());
  }
  // The pointers opened for read are let go before the next call asks for the variable for
  // writing.
  named = nullptr;
  variables = nullptr;

  OdSmartPtr<OdDbDictionaryVar> made = variableDictionaryEntry(m_db.get(), name, OdDb::kForWrite);
  ASSERT_FALSE(made.isNull());
  made->setValue(OdString("12"));
  // Releasing the written object first makes the next call fetch it again from the drawing.
  made = nullptr;
  OdSmartPtr<OdDbDictionaryVar> read = variableDictionaryEntry(m_db.get(), name, OdDb::kForRead);
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(dbtest::narrow(read->value()), "12");
}

TEST_F(DatabaseVariables, OrthographicOriginsByViewCode) {
  m_db->setUCSORGTOP(OdGePoint3d(1, 2, 3));
  m_db->setUCSORGRIGHT(OdGePoint3d(4, 5, 6));
  m_db->setPUCSORGBACK(OdGePoint3d(7, 8, 9));
  // Code 1 selects the top origin and 6 the right one; in the paper space call further down, 4
  // selects the back.
  EXPECT_EQ(ucsOriginForOrthoView(m_db.get(), 1), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(ucsOriginForOrthoView(m_db.get(), 6), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(paperUcsOriginForOrthoView(m_db.get(), 4), OdGePoint3d(7, 8, 9));
  // The top origin was set for model space alone, so the paper space function still finds (0, 0,
  // 0) under code 1.
  EXPECT_EQ(paperUcsOriginForOrthoView(m_db.get(), 1), OdGePoint3d(0, 0, 0));
  // 0 and 7 lie directly outside the codes 1 and 6 accepted above, and -1 covers negative input.
  for (int code : {0, 7, -1}) {
    EXPECT_THROW(ucsOriginForOrthoView(m_db.get(), code), OdError) << code;
    EXPECT_THROW(paperUcsOriginForOrthoView(m_db.get(), code), OdError) << code;
  }
}

class IdleController : public OdDbFilerController {
 public:
  // Supplies no object; the test needs a controller just for its pending flag.
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

TEST_F(DatabaseVariables, ALoadIsPendingOnlyWhileItsControllerSaysSo) {
  EXPECT_FALSE(isLoadPending(nullptr));
  EXPECT_FALSE(isLoadPending(m_db.get()));
  OdStaticRxObject<IdleController> controller;
  OdDbDatabaseFiling::of(m_db)->filerController() = OdRxObjectPtr(&controller);
  // Having a controller is not enough: the load counts as pending once the flag is set.
  EXPECT_FALSE(isLoadPending(m_db.get()));
  controller.setPendingFlag(true);
  EXPECT_TRUE(isLoadPending(m_db.get()));
  // The controller is a local object, while the drawing lives on until TearDown. The slot must be
  // emptied here, or it would keep pointing at a destroyed object.
  OdDbDatabaseFiling::of(m_db)->filerController() = OdRxObjectPtr();
  EXPECT_FALSE(isLoadPending(m_db.get()));
}

// The copy takes every field, over whatever the caller's record held, and its texts share the
// database's blocks; a drawing no password opened gives the empty record.
TEST_F(DatabaseVariables, SecurityParamsAreCopiedFieldByField) {
  // Every field starts with a value that differs from the empty record, so one that the copy skips
  // shows up.
  OdSecurityParams stale;
  stale.flags = 9;
  stale.password = OdString("stale");
  stale.providerId = 9;
  stale.providerName = OdString("stale provider");
  stale.algorithmId = 9;
  stale.keyLength = 9;
  for (OdString& text : stale.trailing) text = OdString("stale text");

  OdSecurityParams out = stale;
  // The function returns the caller's own record, not a temporary.
  EXPECT_EQ(&securityParams(m_db.get(), out), &out);
  // One sum checks four numbers: a single field left stale would make it 9 instead of 0.
  EXPECT_EQ(out.flags + out.providerId + out.algorithmId + out.keyLength, 0u);
  EXPECT_TRUE(out.password.isEmpty());
  EXPECT_TRUE(out.providerName.isEmpty());
  for (const OdString& text : out.trailing) EXPECT_TRUE(text.isEmpty());

  OdSecurityParams own;
  own.flags = 1;
  own.password = OdString("pw");
  own.providerId = 0x11223344;
  own.providerName = OdString("provider");
  own.algorithmId = 0x6610;
  own.keyLength = 256;
  // Each text holds its own index, so texts copied to the wrong place would be noticed.
  for (int i = 0; i < OdSecurityParams::kTrailingTexts; ++i) own.trailing[i] = OdString(std::to_string(i).c_str());
  OdDbDatabaseFiling::of(m_db)->setSecurityParams(own);
  // Refilled with the stale values, so the second copy is tested over old contents as well.
  out = stale;
  securityParams(m_db.get(), out);
  const OdSecurityParams& held = OdDbDatabaseFiling::of(m_db)->securityParams();
  EXPECT_EQ(out.flags, 1u);
  EXPECT_EQ(out.password, own.password);
  EXPECT_EQ(out.providerId, own.providerId);
  EXPECT_EQ(out.providerName, own.providerName);
  EXPECT_EQ(out.algorithmId, own.algorithmId);
  EXPECT_EQ(out.keyLength, own.keyLength);
  // Equal blocks mean that both strings use the same storage, which comparing the characters would
  // not show.
  EXPECT_EQ(out.providerName.stringBlock(), held.providerName.stringBlock());
  for (int i = 0; i < OdSecurityParams::kTrailingTexts; ++i) {
    EXPECT_EQ(out.trailing[i], own.trailing[i]) << i;
    EXPECT_EQ(out.trailing[i].stringBlock(), held.trailing[i].stringBlock()) << i;
  }
  EXPECT_EQ(dbtest::codeOf([&] { securityParams(nullptr, out); }), eNoDatabase);
}

}  // namespace xref_DatabaseVariablesTest
