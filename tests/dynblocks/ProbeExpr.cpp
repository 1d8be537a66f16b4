/*
 * Supplies the members that the class macro defines for ProbeExpr.
 */
#include "tests/dynblocks/DynBlocksFixture.h"

namespace dyntest {
ODDB_DEFINE_MEMBERS(ProbeExpr, OdDbEvalExprImpl, OdDbEvalExpr, OdDbEvalExpr)
}  // namespace dyntest
