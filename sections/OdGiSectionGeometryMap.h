#pragma once
// The cut geometry a live section made for each entity, kept per section and per entity (or per
// path of nested references to it), so that it is made once however often the entity is drawn.
// The outer map, each section's maps and each entry have their own lazy lock.

#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdVariant.h"
#include "runtime/threads/OdMutexAux.h"

class OdGeMatrix3d;
class OdGiDrawable;
class OdGiIndirectEntityAccessor;
class OdGiPathNode;

// What the bridge fills for one section and entity: the geometry of kinds 1, 2, 4 and 8 and the
// two transparencies of the live settings.
class OdGiSectionGeometry : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSectionGeometry);
  OdRxObjectPtrArray geometry[4];
  OdInt32 firstTransparency = 50;
  OdInt32 secondTransparency = 50;
  // For readers on several regeneration threads that share the record.
  OdMutexAux lock;
};
using OdGiSectionGeometryPtr = OdSmartPtr<OdGiSectionGeometry>;

class OdGiSectionGeometryMap : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSectionGeometryMap);
  // The record for the section and the entity reached by the path, made through the accessor on
  // the first ask; null when none could be made (a failure is not tried again). The map keeps it.
  virtual OdGiSectionGeometry* sectionGeometryFor(const OdGiDrawable* section, const OdGiPathNode* path,
                                                  const OdGiDrawable* entity, const OdGeMatrix3d& transform) = 0;
  // Drops everything; not while lookups run.
  virtual void clearAll() = 0;
};
using OdGiSectionGeometryMapPtr = OdSmartPtr<OdGiSectionGeometryMap>;

// A new map that asks the accessor (not owned) for geometry it lacks.
OdGiSectionGeometryMapPtr odGiNewSectionGeometryMap(OdGiIndirectEntityAccessor* accessor);
void odGiRegisterSectionGeometryClasses();
void odGiUnregisterSectionGeometryClasses();
