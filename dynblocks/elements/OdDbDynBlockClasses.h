#pragma once
// The dynamic-block classes whose own fields are not read here yet. They are registered under
// their names so that queries by class work; a file record of one of them is kept whole as a
// proxy (the readers ask the loaders for one) rather than read in part.

#include "database/object/OdDbObjectImpl.h"
#include "dynblocks/elements/OdDbBlock1PtParameter.h"
#include "dynblocks/elements/OdDbBlock2PtParameter.h"
#include "dynblocks/elements/OdDbBlockLinearParameter.h"
#include "dynblocks/elements/OdDbBlockGrip.h"
#include "dynblocks/elements/OdDbBlockAction.h"
#include "dynblocks/elements/OdDbBlockRotationParameter.h"
#include "dynblocks/elements/OdDbBlockVisibilityParameter.h"
#include "dynblocks/elements/OdDbBlockFlip.h"
#include "dynblocks/elements/OdDbBlockLookup.h"

// Abstract bases: (class, parent).
#define ODDYN_ABSTRACT_CLASSES(X)                           \
  X(OdDbBlockConstraintParameter, OdDbBlock2PtParameter)    \
  X(OdDbBlockLinearConstraintParameter, OdDbBlockConstraintParameter)

// Concrete classes kept as proxies in files: (class, parent).
#define ODDYN_PROXIED_CLASSES(X)                                             \
  X(OdDbBlockGripExpr, OdDbEvalExpr)                                         \
  X(OdDbBlockXYParameter, OdDbBlock2PtParameter)                             \
  X(OdDbBlockPolarStretchAction, OdDbBlockAction)                            \
  X(OdDbBlockRepresentationData, OdDbObject)                                 \
  X(OdDbDynamicBlockPurgePreventer, OdDbBlockRepresentationData)             \
  X(OdDbBlockHorizontalConstraintParameter, OdDbBlockLinearConstraintParameter) \
  X(OdDbBlockVerticalConstraintParameter, OdDbBlockLinearConstraintParameter)   \
  X(OdDbBlockAlignedConstraintParameter, OdDbBlockLinearConstraintParameter)    \
  X(OdDbBlockAngularConstraintParameter, OdDbBlockConstraintParameter)          \
  X(OdDbBlockDiametricConstraintParameter, OdDbBlockConstraintParameter)        \
  X(OdDbBlockRadialConstraintParameter, OdDbBlockConstraintParameter)           \
  X(OdDbDynamicBlockProxyNode, OdDbEvalExpr)                                    \
  X(OdDbBlockUserParameter, OdDbBlock1PtParameter)                              \
  X(OdDbBlockPropertiesTable, OdDbBlock1PtParameter)                            \
  X(OdDbBlockPropertiesTableGrip, OdDbBlockGrip)

#define ODDYN_DECLARE_ABSTRACT(Name, Parent) \
  class Name : public Parent {               \
   public:                                   \
    ODDB_DECLARE_MEMBERS(Name);              \
    static void rxInit();                    \
    static void rxUninit();                  \
                                             \
   protected:                                \
    ~Name() override = default;              \
  };
ODDYN_ABSTRACT_CLASSES(ODDYN_DECLARE_ABSTRACT)
#undef ODDYN_DECLARE_ABSTRACT

#define ODDYN_DECLARE_PROXIED(Name, Parent)              \
  class Name : public Parent {                           \
   public:                                               \
    ODDB_DECLARE_MEMBERS(Name);                          \
    static void rxInit();                                \
    static void rxUninit();                              \
    OdResult readDwgFields(OdDbDwgFiler* filer) override; \
    OdResult readDxfFields(OdDbDxfFiler* filer) override; \
                                                         \
   protected:                                            \
    ~Name() override = default;                          \
  };
ODDYN_PROXIED_CLASSES(ODDYN_DECLARE_PROXIED)
#undef ODDYN_DECLARE_PROXIED
