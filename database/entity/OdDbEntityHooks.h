#pragma once
// What the database asks of the entity classes, which the entities library above it builds: the
// library's entry function installs the hooks and its exit removes them. Without them the database
// behaves as one that holds no entities of those classes.

#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbEntity.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"

class OdDbAnnotationScale;
class OdDbDatabase;
class OdDbDwgFiler;
class OdGiPolyline;
class OdDbEntity;
class OdDbEntityImpl;
class OdDbObject;
struct OdGePoint3d;
struct OdGeVector3d;
using OdRxObjectPtrArray = OdArray<OdRxObjectPtr, OdObjectsAllocator<OdRxObjectPtr>>;

struct OdDbEntityHooks {
  // What the entity draws, as plain geometry entities (OdDbEntity::explodeGeometryToList). Without
  // the entities library: OdError 254.
  OdResult (*explodeGeometry)(const OdDbEntity* entity, OdRxObjectPtrArray& pieces);
  // The annotative part of an entity's save conversion; true when the entity was replaced. Without
  // the entities library: false, the entity is saved as it is.
  bool (*decomposeAnnotativeForSave)(OdDbObject* object, OdDbEntityImpl* impl, int format, int version);
  // A new lightweight polyline that read its own fields (not those of the entity base) from the
  // filer, as recorded graphics keep them; OdError when they do not read. Without the entities
  // library: null, nothing read.
  OdDbEntityPtr (*readRecordedPolyline)(OdDbDwgFiler* filer);
  // Writes the own fields of the lightweight polyline entity behind a drawn polyline primitive,
  // after the matrix when one is given; false, nothing written, when no such entity is behind it
  // or it cannot take the matrix.
  bool (*writeRecordedPolyline)(const OdGiPolyline& polyline, const OdGeMatrix3d* xform, OdDbDwgFiler* filer);
  // What the entity draws, as new entities (the explode collector). Without the entities library:
  // 4, nothing added.
  OdResult (*explodeToEntities)(const OdDbEntity* entity, OdRxObjectPtrArray& pieces);
  // A new single-line text with the text properties of an attribute, and whether the attribute is
  // hidden; null for another object, or without the text library (may itself be null).
  OdDbEntityPtr (*textOfAttribute)(const OdDbEntity* attribute, bool& hidden);
  // A multi-line attribute's embedded MText takes the MText part of the attribute's annotation
  // scale data afresh, the first as its default: true. False for any other entity; null without
  // the text library.
  bool (*refreshAttributeMText)(OdDbEntity* attribute);
  // A new solid fill of the area that a circular arc closes, as a sector (through its centre) or as
  // a chord, in the plane of the normal: the arc from start through middle to end, then back to the
  // start. Null without the hatch library (may itself be null).
  OdDbEntityPtr (*arcAreaFill)(const OdGeVector3d& normal, const OdGePoint3d& center, const OdGePoint3d& start,
                               const OdGePoint3d& middle, const OdGePoint3d& end, bool sector);
  // The wipeout frame setting the drawing's object under "ACAD_WIPEOUT_VARS" holds (1 shows the
  // frame), or -1 when the drawing has none. May be null (no such class).
  OdInt16 (*wipeoutFrameSetting)(OdDbDatabase* database);
};

// Installs the hooks (they must outlive their installation); null puts back the ones without the
// entities library.
void odDbInstallEntityHooks(const OdDbEntityHooks* hooks);
// The installed hooks.
const OdDbEntityHooks& odDbEntityHooks();
