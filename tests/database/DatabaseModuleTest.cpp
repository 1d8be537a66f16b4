// The database module: loading through the dynamic linker registers its classes and services,
// unloading removes them, and a second initialisation is refused.

#include <gtest/gtest.h>

#include "database/core/OdSSetTracker.h"

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabasePE.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/object/OdDbObject.h"
#include "database/core/OdEditorImpl.h"
#include "runtime/rx/OdRxDictionary.h"

namespace database_database_module_test {

namespace {

bool classRegistered(const OdChar* name) {
  OdRxDictionaryPtr classes = classDictionary();
  return classes->hasKey(OdString(name));
}

const OdChar* const kModuleClasses[] = {OD_T("OdRxEvent"),           OD_T("OdEditor"),
                                        OD_T("OdRxEventImpl"),       OD_T("OdEditorImpl"),
                                        OD_T("AcDbObject"),          OD_T("AcDbEntity"),
                                        OD_T("AcDbCurve"),           OD_T("OdDbDatabase"),
                                        OD_T("OdDbDatabaseReactor"), OD_T("OdDbObjectContextManager"),
                                        OD_T("OdDbProxyExt"),        OD_T("OdEdInputTracker"),
                                        OD_T("OdSSetTracker"),       OD_T("OdEdSSetTracker"),
                                        OD_T("OdEdStringTracker")};

}  // namespace

class DatabaseModuleTest : public DatabaseModuleFixture {};

TEST_F(DatabaseModuleTest, LoadingRegistersClassesAndServices) {
  EXPECT_EQ(currentDatabaseModule(), static_cast<OdRxModule*>(m_module.heldObject()));
  OdDwgModule* module = currentDatabaseModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(OdDbDwgClassMap::current(), &module->classMap());

  for (const OdChar* name : kModuleClasses) EXPECT_TRUE(classRegistered(name));

  // One broadcaster under both names.
  OdRxObjectPtr editor = systemRegistry()->itemByKey(OdString(OD_T("OdEditor")));
  OdRxObjectPtr event = systemRegistry()->itemByKey(OdString(OD_T("OdRxEvent")));
  ASSERT_FALSE(editor.isNull());
  EXPECT_EQ(editor.heldObject(), event.heldObject());
  EXPECT_TRUE(editor->classDescriptor()->isDerivedFromClass(OdEditor::desc()));
  EXPECT_TRUE(editor->classDescriptor()->isDerivedFromClass(OdRxEvent::desc()));

  // The selection-set trackers hang under the input tracker.
  ASSERT_NE(OdEdSSetTracker::desc(), nullptr);
  EXPECT_EQ(OdEdSSetTracker::desc()->parentClass(), OdSSetTracker::desc());
  EXPECT_EQ(OdSSetTracker::desc()->parentClass(), OdEdInputTracker::desc());

  // The database class makes databases.
  OdDbDatabasePtr db = dbtest::newDatabase();
  ASSERT_FALSE(db.isNull());
  EXPECT_TRUE(db->classDescriptor()->isDerivedFromClass(OdDbObject::desc()));
}

TEST_F(DatabaseModuleTest, UnloadingRemovesEverythingAndLoadsAgain) {
  m_module = nullptr;
  ASSERT_TRUE(dynamicLinker()->dropModule(dbtest::moduleName()));

  EXPECT_EQ(currentDatabaseModule(), nullptr);
  EXPECT_EQ(OdDbDwgClassMap::current(), nullptr);
  for (const OdChar* name : kModuleClasses) EXPECT_FALSE(classRegistered(name));
  EXPECT_FALSE(systemRegistry()->hasKey(OdString(OD_T("OdEditor"))));
  EXPECT_FALSE(systemRegistry()->hasKey(OdString(OD_T("OdRxEvent"))));
  EXPECT_TRUE(createObjectByClassName(OdString(OD_T("OdDbDatabase"))).isNull());

  // A second load finds no leftovers of the first.
  m_module = dynamicLinker()->findOrLoadModule(dbtest::moduleName(), false);
  ASSERT_FALSE(m_module.isNull());
  for (const OdChar* name : kModuleClasses) EXPECT_TRUE(classRegistered(name));
  EXPECT_FALSE(dbtest::newDatabase().isNull());
}

TEST_F(DatabaseModuleTest, SecondInitialisationIsRefused) {
  try {
    m_module->initializeModule();
    FAIL() << "a second initialisation succeeded";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), static_cast<OdResult>(312));
  }
}

TEST_F(DatabaseModuleTest, DatabaseExtensionAnswersForDatabasesOnly) {
  OdRxObjectPtr found = OdDbDatabase::desc()->extensionFor(OdDbDatabasePE::desc());
  ASSERT_FALSE(found.isNull());
  OdDbDatabasePE* extension = static_cast<OdDbDatabasePE*>(found.heldObject());

  OdDbDatabasePtr db = dbtest::newDatabase();
  EXPECT_TRUE(extension->fileName(db.heldObject()).isEmpty());
  EXPECT_EQ(extension->appServices(db.heldObject()), nullptr);

  OdRxObjectPtr editor = systemRegistry()->itemByKey(OdString(OD_T("OdEditor")));
  EXPECT_THROW(extension->fileName(editor.heldObject()), OdError_NotThatKindOfClass);
  EXPECT_THROW(extension->appServices(nullptr), OdError);
}

}  // namespace database_database_module_test
