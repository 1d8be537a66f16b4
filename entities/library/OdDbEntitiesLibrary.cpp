/*
 * Ties the entity classes to the runtime and hands the database a table of functions through which
 * it reaches exploding, polyline records and the wipeout frame setting. The work is a list of
 * register and unregister pairs, run forwards on entry and backwards on exit. Order carries the
 * rules: the hooks come last, so they are installed when the classes exist and are taken away
 * before the first class goes. A new class belongs in the list after the classes it is derived
 * from.
 */
#include "entities/library/OdDbEntitiesLibrary.h"

#include "runtime/rx/OdRxRegistrationPair.h"

#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbEntityHooks.h"
#include "runtime/errors/OdError.h"
#include "database/object/OdDbClassRegistration.h"
#include "entities/blocks/OdDbAnnotativeDecompose.h"
#include "entities/curves/OdDbArc.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/planar/OdDbFace.h"
#include "entities/frames/OdDbFrame.h"
#include "entities/raster/OdDbImage.h"
#include "entities/curves/OdDbLine.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "entities/mline/OdDbMline.h"
#include "entities/frames/OdDbOle2Frame.h"
#include "entities/frames/OdDbOleFrame.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbPolylineImpl.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "entities/raster/OdDbRasterImageDefReactor.h"
#include "entities/raster/OdDbRasterImageDefTransReactor.h"
#include "entities/raster/OdDbRasterVariables.h"
#include "entities/curves/OdDbRay.h"
#include "entities/blocks/OdDbSequenceEnd.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/curves/OdDbSplinePE.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/shape/OdDbShape.h"
#include "entities/wipeout/OdDbWipeout.h"
#include "entities/helix/OdDbHelix.h"
#include "entities/ole/OdOleItemHandler.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "entities/viewobj/OdIdViewObjects.h"
#include "entities/embedded/OdEmbeddedImages.h"
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeGeometry.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// The entities' rows of the built-in class table.
constexpr OdDbBuiltinClass kEntityClasses[] = {
    ODDB_BUILTIN_CLASS(OdDbLine),
    ODDB_BUILTIN_CLASS(OdDbArc),
    ODDB_BUILTIN_CLASS(OdDbCircle),
    ODDB_BUILTIN_CLASS(OdDbPoint),
    ODDB_BUILTIN_CLASS(OdDbFace),
    ODDB_BUILTIN_CLASS(OdDbEllipse),
    ODDB_BUILTIN_CLASS(OdDbSequenceEnd),
    ODDB_BUILTIN_CLASS(OdDbBlockReference),
    ODDB_BUILTIN_CLASS(OdDbMInsertBlock),
    ODDB_BUILTIN_CLASS(OdDbMline),
    ODDB_BUILTIN_CLASS(OdDbOleFrame),
    ODDB_BUILTIN_CLASS(OdDbOle2Frame),
    ODDB_BUILTIN_CLASS(OdDb2dVertex),
    ODDB_BUILTIN_CLASS(OdDb3dPolylineVertex),
    ODDB_BUILTIN_CLASS(OdDb2dPolyline),
    ODDB_BUILTIN_CLASS(OdDb3dPolyline),
    ODDB_BUILTIN_CLASS(OdDbPolyline),
    ODDB_BUILTIN_CLASS(OdDbSolid),
    ODDB_BUILTIN_CLASS(OdDbTrace),
    ODDB_BUILTIN_CLASS(OdDbRay),
    ODDB_BUILTIN_CLASS(OdDbXline),
    ODDB_BUILTIN_CLASS(OdDbSpline),
    ODDB_BUILTIN_CLASS(OdDbPolygonMeshVertex),
    ODDB_BUILTIN_CLASS(OdDbPolyFaceMeshVertex),
    ODDB_BUILTIN_CLASS(OdDbFaceRecord),
    ODDB_BUILTIN_CLASS(OdDbPolyFaceMesh),
    ODDB_BUILTIN_CLASS(OdDbPolygonMesh),
    ODDB_BUILTIN_CLASS(OdDbShape),
};

// Gathers pieces with the collector that fits the entity's class; odGiExplodeGeometry makes that
// choice.
OdResult explodeGeometry(const OdDbEntity* entity, OdRxObjectPtrArray& pieces) {
  return odGiExplodeGeometry(entity, pieces);
}

// Uses the base collector, whatever the class of the entity. The collector lives on the stack for
// this one call, and the pieces outlast it because the list holds references to them.
OdResult explodeToEntities(const OdDbEntity* entity, OdRxObjectPtrArray& pieces) {
  OdStaticRxObject<OdGiDrawObjectForExplode> collector;
  return collector.gatherPieces(entity, pieces);
}

// Three answers: 1 when the frame shows, 0 when it does not, -1 when the drawing has no setting.
// An OdError thrown on the way also becomes -1, so the caller meets no such exception.
OdInt16 wipeoutFrameSetting(OdDbDatabase* database) {
  try {
    const OdDbWipeoutVariablesPtr variables = wipeoutVariablesFor(database, OdDb::kForRead);
    if (variables.isNull()) return -1;
    return variables->showsFrame() ? 1 : 0;
  } catch (const OdError&) {
    // An entry of another kind holds no setting.
    return -1;
  }
}

// The initialisers are matched by position, so their order must follow the members of
// OdDbEntityHooks. A null entry is a hook that this table does not supply. The table has static
// storage, so the pointer given to the database stays valid.
constexpr OdDbEntityHooks kHooks = {explodeGeometry,
                                    decomposeAnnotativeForSave,
                                    odDbReadRecordedPolyline,
                                    odDbWriteRecordedPolyline,
                                    explodeToEntities,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    wipeoutFrameSetting};

void registerEntityClasses() {
  // The class rows go first, because the annotative extension is attached to the descriptor of
  // OdDbBlockReference, which is one of those rows.
  registerBuiltinClasses(kEntityClasses);
  odDbAttachAnnotativePE(OdDbBlockReference::desc(), &odDbAnnotativeEntityPE());
}
void unregisterEntityClasses() {
  // The extension is detached while the descriptor it hangs on is still registered; the other
  // order would ask a class that is already gone.
  odDbDetachAnnotativePE(OdDbBlockReference::desc());
  unregisterBuiltinClasses(kEntityClasses);
}
// The address is installed, not a copy of the table. removeHooks puts null in its place.
void installHooks() { odDbInstallEntityHooks(&kHooks); }
void removeHooks() { odDbInstallEntityHooks(nullptr); }

// Run forwards by the entry function and backwards by the exit.
constexpr OdRxRegistrationPair kEntitiesLibrary[] = {
    {odOleRegisterItemClasses, odOleUnregisterItemClasses},
    ODRX_CLASS_REGISTRATION(OdDbFrame),
    ODRX_CLASS_REGISTRATION(OdDbVertex),
    {registerEntityClasses, unregisterEntityClasses},
    ODRX_CLASS_REGISTRATION(OdDbSplinePE),
    ODRX_CLASS_REGISTRATION(OdDbHelix),
    {odIdRegisterViewObjectClasses, odIdUnregisterViewObjectClasses},
    ODRX_CLASS_REGISTRATION(OdDbImage),
    ODRX_CLASS_REGISTRATION(OdDbRasterImage),
    ODRX_CLASS_REGISTRATION(OdDbRasterImageDef),
    ODRX_CLASS_REGISTRATION(OdDbRasterImageDefReactor),
    ODRX_CLASS_REGISTRATION(OdDbRasterImageDefTransReactor),
    ODRX_CLASS_REGISTRATION(OdDbRasterVariables),
    ODRX_CLASS_REGISTRATION(OdDbWipeout),
    ODRX_CLASS_REGISTRATION(OdDbWipeoutVariables),
    {odDbRegisterEmbeddedImageClasses, odDbUnregisterEmbeddedImageClasses},
    ODRX_CLASS_REGISTRATION(OdDbBlkRefObjectContextData),
    {odDbRegisterBlkRefObjectContextPE, odDbUnregisterBlkRefObjectContextPE},
    ODRX_CLASS_REGISTRATION(OdModelerTools),
    ODRX_CLASS_REGISTRATION(OdModelerGeometry),
    ODRX_CLASS_REGISTRATION(OdModelerGeometryCreator),
    {installHooks, removeHooks},
};

}  // namespace

// Runs the pairs from the first row to the last, which is what brings base classes in before the
// rows that build on them.
void odDbRegisterEntitiesLibrary() { runRegistrations(kEntitiesLibrary); }

// Takes the same pairs from the last row to the first, so each step is undone while what it was
// built on still stands.
void odDbUnregisterEntitiesLibrary() { runUnregistrations(kEntitiesLibrary); }
