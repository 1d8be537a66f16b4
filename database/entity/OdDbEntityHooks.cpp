/*
 * Keeps one pointer to the table of entity functions in use. It starts at the built-in fallbacks,
 * installing a table redirects it, and installing null returns to the fallbacks. The pointer is
 * plain shared state without a lock, so a swap must not overlap calls from other threads.
 */
#include "database/entity/OdDbEntityHooks.h"

#include "runtime/errors/OdError.h"

namespace {

OdResult explodeWithoutEntities(const OdDbEntity*, OdRxObjectPtrArray&) { throw OdError(eNotInitializedYet); }
bool keepWithoutEntities(OdDbObject*, OdDbEntityImpl*, int, int) { return false; }
OdDbEntityPtr noRecordedPolyline(OdDbDwgFiler*) { return {}; }
bool writeNoRecordedPolyline(const OdGiPolyline&, const OdGeMatrix3d*, OdDbDwgFiler*) { return false; }
OdResult explodeNotApplicable(const OdDbEntity*, OdRxObjectPtrArray&) { return eNotApplicable; }
// The four null entries have no fallback function, so a caller has to test them before calling.
constexpr OdDbEntityHooks kWithoutEntities = {explodeWithoutEntities,
                                              keepWithoutEntities,
                                              noRecordedPolyline,
                                              writeNoRecordedPolyline,
                                              explodeNotApplicable,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr};
const OdDbEntityHooks* g_entityHooks = &kWithoutEntities;

}  // namespace

void odDbInstallEntityHooks(const OdDbEntityHooks* hooks) { g_entityHooks = hooks ? hooks : &kWithoutEntities; }

const OdDbEntityHooks& odDbEntityHooks() { return *g_entityHooks; }
