/*
 * Registers the dynamic-block classes with the runtime and retires them again, driven by one
 * constexpr table of function pointers. Starting walks the table from top to bottom; stopping
 * walks it the same way but moves one row to a later place. A second, small module registers
 * nothing itself: it loads the first through the dynamic linker and keeps a smart pointer to it
 * until its own unload. The two create functions wrap these modules as static module objects.
 */
#include "dynblocks/graph/TD_DynBlocksModule.h"

#include "dynblocks/elements/OdDbDynBlockClasses.h"
#include "dynblocks/graph/OdDbEvalContext.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"

namespace {

struct ClassRow {
  void (*registerClass)();
  void (*retireClass)();
};

#define ROW(Name) \
  { &Name::rxInit, &Name::rxUninit }
// Parents before their children; the stop retires in this order too, except that the
// connectable goes after the context iterator.
constexpr ClassRow kClasses[] = {
    ROW(OdDbEvalGraph),
    ROW(OdDbEvalExpr),
    ROW(OdDbEvalConnectable),
    ROW(OdDbEvalContext),
    ROW(OdDbEvalContextIterator),
    ROW(OdDbBlockElement),
    ROW(OdDbBlockParameter),
    ROW(OdDbBlock1PtParameter),
    ROW(OdDbBlockPointParameter),
    ROW(OdDbBlockGrip),
    ROW(OdDbBlockXYGrip),
    ROW(OdDbBlockGripExpr),
    ROW(OdDbBlockAction),
    ROW(OdDbBlockMoveAction),
    ROW(OdDbBlockLinearGrip),
    ROW(OdDbBlockStretchAction),
    ROW(OdDbBlock2PtParameter),
    ROW(OdDbBlockLinearParameter),
    ROW(OdDbBlockPolarParameter),
    ROW(OdDbBlockPolarGrip),
    ROW(OdDbBlockActionWithBasePt),
    ROW(OdDbBlockScaleAction),
    ROW(OdDbBlockRotationParameter),
    ROW(OdDbBlockRotationGrip),
    ROW(OdDbBlockRotateAction),
    ROW(OdDbBlockFlipParameter),
    ROW(OdDbBlockFlipGrip),
    ROW(OdDbBlockFlipAction),
    ROW(OdDbBlockXYParameter),
    ROW(OdDbBlockArrayAction),
    ROW(OdDbBlockLookUpParameter),
    ROW(OdDbBlockLookupGrip),
    ROW(OdDbBlockLookupAction),
    ROW(OdDbBlockAlignmentParameter),
    ROW(OdDbBlockAlignmentGrip),
    ROW(OdDbBlockBasepointParameter),
    ROW(OdDbBlockVisibilityParameter),
    ROW(OdDbBlockVisibilityGrip),
    ROW(OdDbBlockPolarStretchAction),
    ROW(OdDbBlockRepresentationData),
    ROW(OdDbDynamicBlockPurgePreventer),
    ROW(OdDbBlockConstraintParameter),
    ROW(OdDbBlockLinearConstraintParameter),
    ROW(OdDbBlockHorizontalConstraintParameter),
    ROW(OdDbBlockVerticalConstraintParameter),
    ROW(OdDbBlockAlignedConstraintParameter),
    ROW(OdDbBlockAngularConstraintParameter),
    ROW(OdDbBlockDiametricConstraintParameter),
    ROW(OdDbBlockRadialConstraintParameter),
    ROW(OdDbDynamicBlockProxyNode),
    ROW(OdDbBlockUserParameter),
    ROW(OdDbBlockPropertiesTable),
    ROW(OdDbBlockPropertiesTableGrip),
};
#undef ROW
// Adding or removing a row fails the build here until the count is updated, a prompt to check the
// row indices below as well. Swapping two rows keeps the count at 53 and is not noticed.
static_assert(sizeof(kClasses) / sizeof(kClasses[0]) == 53);

// Positions in kClasses counted from 0: OdDbEvalConnectable is the third row,
// OdDbEvalContextIterator the fifth. A row inserted above either one shifts them, and stopModule
// would then defer the wrong class.
constexpr int kConnectableRow = 2;
constexpr int kIteratorRow = 4;

}  // namespace

void TD_DynBlocksModule::startModule() {
  for (const ClassRow& row : kClasses) row.registerClass();
}

void TD_DynBlocksModule::stopModule() {
  const int count = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0]));
  for (int i = 0; i < count; ++i) {
    // The connectable is passed over at its own position and retired right after row 4, so the
    // order is 0, 1, 3, 4, 2, 5 and on to 52. This needs kConnectableRow to be less than
    // kIteratorRow.
    if (i == kConnectableRow) continue;
    kClasses[i].retireClass();
    if (i == kIteratorRow) kClasses[kConnectableRow].retireClass();
  }
}

void TD_DynBlocksModule::initializeModule() { startModule(); }
void TD_DynBlocksModule::uninitializeModule() { stopModule(); }

OdRxModule* createDynBlocksModule(const OdString& moduleName) {
  return new OdRxStaticModule<TD_DynBlocksModule>(moduleName);
}

void OdDynBlocksClassModule::initializeModule() {
  OdRxDynamicLinker* linker = dynamicLinker();
  // Without a linker the pointer stays null and initialization still ends normally, with no class
  // registered from here.
  if (linker) m_dynBlocks = linker->findOrLoadModule(OdString(OD_T("TD_DynBlocks")), true);
}

// Gives up this module's reference only; the classes are retired when TD_DynBlocks runs its own
// uninitializeModule.
void OdDynBlocksClassModule::uninitializeModule() { m_dynBlocks = nullptr; }

OdRxModule* createDynBlocksClassModule(const OdString& moduleName) {
  return new OdRxStaticModule<OdDynBlocksClassModule>(moduleName);
}
