// The module's class registry: record names, parents and versions of the dynamic-block classes,
// abstract classes that make nothing, and starting and stopping the module.

#include <gtest/gtest.h>

#include "dynblocks/elements/OdDbDynBlockClasses.h"
#include "dynblocks/graph/TD_DynBlocksModule.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/dynblocks/DynBlocksFixture.h"

namespace dynblocks_registry_test {

// Both tests need the module already started when their bodies run: the first reads class
// descriptors, and the second expects one more start to be refused.
class ClassRegistryTest : public dyntest::DynBlocksFixture {};

TEST_F(ClassRegistryTest, ClassesCarryTheirRecordNamesParentsAndVersions) {
  struct Case {
    OdRxClass* cls;
    const char* name;
    const char* parent;
    const char* dxfName;
    int maintenance;
    bool creates;
  };
  // The rows are filled inside the test body because desc() answers null while the module is not
  // started.
  const Case cases[] = {
      {OdDbEvalGraph::desc(), "AcDbEvalGraph", "AcDbObject", "ACAD_EVALUATION_GRAPH", 55, true},
      {OdDbEvalExpr::desc(), "AcDbEvalExpr", "AcDbObject", "", 55, false},
      {OdDbBlockParameter::desc(), "AcDbBlockParameter", "AcDbBlockElement", "", 55, false},
      {OdDbBlockGripExpr::desc(), "AcDbBlockGripExpr", "AcDbEvalExpr", "BLOCKGRIPLOCATIONCOMPONENT", 20, true},
      {OdDbBlockXYGrip::desc(), "AcDbBlockXYGrip", "AcDbBlockGrip", "BLOCKXYGRIP", 55, true},
      {OdDbBlockLookUpParameter::desc(), "AcDbBlockLookupParameter", "AcDbBlock1PtParameter", "BLOCKLOOKUPPARAMETER",
       55, true},
      {OdDbDynamicBlockPurgePreventer::desc(), "AcDbDynamicBlockPurgePreventer", "AcDbBlockRepresentationData",
       "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", 61, true},
      {OdDbBlockLinearConstraintParameter::desc(), "AcDbBlockLinearConstraintParameter", "AcDbBlockConstraintParameter",
       "BLOCKLINEARCONSTRAINTPARAMETER", 1, false},
      {OdDbBlockPropertiesTableGrip::desc(), "AcDbBlockPropertiesTableGrip", "AcDbBlockGrip",
       "BLOCKPROPERTIESTABLEGRIP", 55, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fatal check, because the lines below go through this pointer.
    ASSERT_NE(c.cls, nullptr);
    EXPECT_EQ(c.cls->className(), OdString(c.name));
    ASSERT_NE(c.cls->parentClass(), nullptr);
    EXPECT_EQ(c.cls->parentClass()->className(), OdString(c.parent));
    EXPECT_EQ(c.cls->dxfName(), OdString(c.dxfName));
    // Starts at -1, which no row expects, so a classVersion that leaves the argument alone fails
    // the comparison.
    int maintenance = -1;
    c.cls->classVersion(&maintenance);
    EXPECT_EQ(maintenance, c.maintenance);
    // An empty dxfName marks a class with no record name: AcDbEvalExpr must have flags 0 and an
    // empty application name, AcDbBlockXYGrip 1153 and "ObjectDBX Classes". The linear constraint
    // parameter has a record name yet makes nothing, so this test is kept apart from creates.
    EXPECT_EQ(c.cls->proxyFlags(), c.dxfName[0] ? 1153u : 0u);
    EXPECT_EQ(c.cls->applicationName(), OdString(c.dxfName[0] ? OD_T("ObjectDBX Classes") : OD_T("")));
    OdRxObjectPtr made = c.cls->createInstance();
    EXPECT_EQ(made.isNull(), !c.creates);
    if (c.creates) {
      EXPECT_EQ(made->classDescriptor(), c.cls);
    }
  }
}

TEST_F(ClassRegistryTest, ModuleStartsOnceAndStopsOnce) {
  // This object comes straight from the factory function, not from the linker. Its start is
  // refused with 312 while the linker's module runs, and its stop with 254 once that one is
  // dropped.
  OdRxModule* made = createDynBlocksModule(OdString(OD_T("TD_DynBlocks")));
  TD_DynBlocksModule& module = *static_cast<TD_DynBlocksModule*>(made);
  try {
    module.startModule();
    FAIL() << "a second start went through";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), 312);
  }
  // Stop and start again through the linker.
  dynamicLinker()->dropModule(OdString(OD_T("TD_DynBlocks")));
  EXPECT_EQ(OdDbEvalGraph::desc(), nullptr);
  EXPECT_EQ(OdDbBlockPropertiesTableGrip::desc(), nullptr);
  try {
    module.stopModule();
    FAIL() << "a stop without a start went through";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), 254);
  }
  // Deleted only after the last use of module, which is a reference to this same object.
  made->deleteModule();
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_DynBlocks.tx")), false).isNull());
  EXPECT_NE(OdDbEvalGraph::desc(), nullptr);
  dynamicLinker()->dropModule(OdString(OD_T("TD_DynBlocks.tx")));
  // Table names match with letter case: no module of this name is found.
  bool foundInOtherCase = false;
  // A null answer and an exception both count as not found, so whatever is thrown is swallowed and
  // the flag stays false.
  try {
    foundInOtherCase = !dynamicLinker()->findOrLoadModule(OdString(OD_T("td_dynblocks")), false).isNull();
  } catch (...) {
  }
  EXPECT_FALSE(foundInOtherCase);
  // The module was dropped above, so it is loaded again to leave the linker as the test found it.
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_DynBlocks")), false).isNull());
}

}  // namespace dynblocks_registry_test
