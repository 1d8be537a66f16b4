#include "dynblocks/elements/OdDbDynBlockClasses.h"

#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/elements/OdDbDynBlockClassGlue.h"
#include "runtime/errors/OdError.h"

OdRxObjectPtr odDbDynBlockNoInstance() { return OdRxObjectPtr(); }

// The registration of every dynamic-block class that is not registered beside its own code.
#define ABSTRACT(Name, Parent, ClassName, Version, Maintenance) \
  ODDYN_DEFINE_REGISTRATION(Name, Parent, OD_T(ClassName), odDbDynBlockNoInstance, Version, Maintenance, 0, OD_T(""), 0)
#define CONCRETE(Name, Parent, ClassName, DxfName, Version, Maintenance, CustomFlags)                         \
  ODDYN_DEFINE_REGISTRATION(Name, Parent, OD_T(ClassName), Name::newPairedObject, Version, Maintenance, 1153, \
                            OD_T(DxfName), CustomFlags)

ABSTRACT(OdDbBlockAction, OdDbBlockElement, "AcDbBlockAction", 25, 55)
ABSTRACT(OdDbBlockActionWithBasePt, OdDbBlockAction, "AcDbBlockActionWithBasePt", 25, 55)
ABSTRACT(OdDbBlockConstraintParameter, OdDbBlock2PtParameter, "AcDbBlockConstraintParameter", 28, 1)
// A record name and proxy flags, but no instance can be made by that name.
ODDYN_DEFINE_REGISTRATION(OdDbBlockLinearConstraintParameter, OdDbBlockConstraintParameter,
                          OD_T("AcDbBlockLinearConstraintParameter"), odDbDynBlockNoInstance, 28, 1, 1153,
                          OD_T("BLOCKLINEARCONSTRAINTPARAMETER"), 0)

CONCRETE(OdDbBlockGripExpr, OdDbEvalExpr, "AcDbBlockGripExpr", "BLOCKGRIPLOCATIONCOMPONENT", 25, 20, 0)
CONCRETE(OdDbBlockMoveAction, OdDbBlockAction, "AcDbBlockMoveAction", "BLOCKMOVEACTION", 25, 55, 0)
CONCRETE(OdDbBlockStretchAction, OdDbBlockAction, "AcDbBlockStretchAction", "BLOCKSTRETCHACTION", 25, 55, 0)
CONCRETE(OdDbBlockScaleAction, OdDbBlockActionWithBasePt, "AcDbBlockScaleAction", "BLOCKSCALEACTION", 25, 55, 0)
CONCRETE(OdDbBlockRotationParameter, OdDbBlock2PtParameter, "AcDbBlockRotationParameter", "BLOCKROTATIONPARAMETER", 25,
         55, 0)
CONCRETE(OdDbBlockRotateAction, OdDbBlockActionWithBasePt, "AcDbBlockRotateAction", "BLOCKROTATEACTION", 25, 55, 0)
CONCRETE(OdDbBlockFlipParameter, OdDbBlock2PtParameter, "AcDbBlockFlipParameter", "BLOCKFLIPPARAMETER", 25, 55, 0)
CONCRETE(OdDbBlockFlipGrip, OdDbBlockGrip, "AcDbBlockFlipGrip", "BLOCKFLIPGRIP", 25, 55, 0)
CONCRETE(OdDbBlockFlipAction, OdDbBlockAction, "AcDbBlockFlipAction", "BLOCKFLIPACTION", 25, 55, 0)
CONCRETE(OdDbBlockArrayAction, OdDbBlockAction, "AcDbBlockArrayAction", "BLOCKARRAYACTION", 25, 55, 0)
CONCRETE(OdDbBlockLookUpParameter, OdDbBlock1PtParameter, "AcDbBlockLookupParameter", "BLOCKLOOKUPPARAMETER", 25, 55, 0)
CONCRETE(OdDbBlockLookupGrip, OdDbBlockGrip, "AcDbBlockLookupGrip", "BLOCKLOOKUPGRIP", 25, 55, 0)
CONCRETE(OdDbBlockLookupAction, OdDbBlockAction, "AcDbBlockLookupAction", "BLOCKLOOKUPACTION", 25, 55, 0)
CONCRETE(OdDbBlockAlignmentParameter, OdDbBlock2PtParameter, "AcDbBlockAlignmentParameter", "BLOCKALIGNMENTPARAMETER",
         25, 55, 0)
CONCRETE(OdDbBlockVisibilityParameter, OdDbBlock1PtParameter, "AcDbBlockVisibilityParameter",
         "BLOCKVISIBILITYPARAMETER", 25, 55, 0)
CONCRETE(OdDbBlockVisibilityGrip, OdDbBlockGrip, "AcDbBlockVisibilityGrip", "BLOCKVISIBILITYGRIP", 25, 55, 0)
CONCRETE(OdDbBlockRepresentationData, OdDbObject, "AcDbBlockRepresentationData", "ACDB_BLOCKREPRESENTATION_DATA", 25,
         58, 128)
CONCRETE(OdDbDynamicBlockPurgePreventer, OdDbBlockRepresentationData, "AcDbDynamicBlockPurgePreventer",
         "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", 25, 61, 128)
CONCRETE(OdDbBlockHorizontalConstraintParameter, OdDbBlockLinearConstraintParameter,
         "AcDbBlockHorizontalConstraintParameter", "BLOCKHORIZONTALCONSTRAINTPARAMETER", 28, 1, 0)
CONCRETE(OdDbBlockVerticalConstraintParameter, OdDbBlockLinearConstraintParameter,
         "AcDbBlockVerticalConstraintParameter", "BLOCKVERTICALCONSTRAINTPARAMETER", 28, 1, 0)
CONCRETE(OdDbBlockAlignedConstraintParameter, OdDbBlockLinearConstraintParameter, "AcDbBlockAlignedConstraintParameter",
         "BLOCKALIGNEDCONSTRAINTPARAMETER", 28, 1, 0)
CONCRETE(OdDbBlockAngularConstraintParameter, OdDbBlockConstraintParameter, "AcDbBlockAngularConstraintParameter",
         "BLOCKANGULARCONSTRAINTPARAMETER", 28, 1, 0)
CONCRETE(OdDbBlockDiametricConstraintParameter, OdDbBlockConstraintParameter, "AcDbBlockDiametricConstraintParameter",
         "BLOCKDIAMETRICCONSTRAINTPARAMETER", 28, 1, 0)
CONCRETE(OdDbBlockRadialConstraintParameter, OdDbBlockConstraintParameter, "AcDbBlockRadialConstraintParameter",
         "BLOCKRADIALCONSTRAINTPARAMETER", 28, 1, 0)
CONCRETE(OdDbDynamicBlockProxyNode, OdDbEvalExpr, "AcDbDynamicBlockProxyNode", "ACDB_DYNAMICBLOCKPROXYNODE", 28, 2, 0)
CONCRETE(OdDbBlockUserParameter, OdDbBlock1PtParameter, "AcDbBlockUserParameter", "BLOCKUSERPARAMETER", 28, 1, 0)
CONCRETE(OdDbBlockPropertiesTable, OdDbBlock1PtParameter, "AcDbBlockPropertiesTable", "BLOCKPROPERTIESTABLE", 28, 55, 0)
CONCRETE(OdDbBlockPropertiesTableGrip, OdDbBlockGrip, "AcDbBlockPropertiesTableGrip", "BLOCKPROPERTIESTABLEGRIP", 28,
         55, 0)
#undef ABSTRACT
#undef CONCRETE
