#pragma once
// Every dynamic-block class, for the module's class table.

#include "dynblocks/elements/OdDbBlock1PtParameter.h"
#include "dynblocks/elements/OdDbBlock2PtParameter.h"
#include "dynblocks/elements/OdDbBlockLinearParameter.h"
#include "dynblocks/elements/OdDbBlockGrip.h"
#include "dynblocks/elements/OdDbBlockAction.h"
#include "dynblocks/elements/OdDbBlockRotationParameter.h"
#include "dynblocks/elements/OdDbBlockVisibilityParameter.h"
#include "dynblocks/elements/OdDbBlockFlip.h"
#include "dynblocks/elements/OdDbBlockLookup.h"
#include "dynblocks/elements/OdDbBlockConstraintParameter.h"
#include "dynblocks/elements/OdDbBlockGripExpr.h"
#include "dynblocks/elements/OdDbBlockUserParameter.h"
#include "dynblocks/representation/OdDbBlockRepresentationData.h"
