/*
 * Registers the pattern manager class with a fixed maker, which calls the function last attached
 * through the shared g_maker pointer.
 */
#include "hatch/OdHatchPatternManager.h"

namespace {

OdRxObjectPtr (*g_maker)() = nullptr;

OdRxObjectPtr makeManager() { return g_maker ? g_maker() : OdRxObjectPtr(); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdHatchPatternManager, OdRxObject, OD_T("OdHatchPatternManager"), makeManager, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

void OdHatchPatternManager::attachMaker(OdRxObjectPtr (*maker)()) { g_maker = maker; }
