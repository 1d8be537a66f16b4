#pragma once
// What the dimension kinds share: the scale data of their kind and the two ways their points
// answer for it, the class glue of the kinds, and their filing steps.

#include "database/entity/OdDbContextDataStore.h"
#include "database/filers/OdDbDxfFiler.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbDimensionImpl.h"
#include "runtime/errors/OdError.h"

namespace dimkind {

// The dimension's data for the drawing's current annotation scale as the kind's record class;
// null without any; OdError_NotThatKindOfClass for data of another class.
template <class Ctx>
OdSmartPtr<Ctx> contextOf(const OdDbDimension* dimension) {
  OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(OdDbDimensionImpl::getImpl(dimension), dimension);
  if (data.isNull()) return OdSmartPtr<Ctx>();
  return OdSmartPtr<Ctx>(data);
}

// Context first: the scale's point whenever there is scale data.
template <class Ctx>
OdGePoint3d pointContextFirst(const OdDbDimension* dimension, int index, const OdGePoint3d& field) {
  OdSmartPtr<Ctx> data = contextOf<Ctx>(dimension);
  return data.isNull() ? field : data->kindPointAt(index);
}

// Default aware: the field unless the scale's data is not the default one.
template <class Ctx>
OdGePoint3d pointDefaultAware(const OdDbDimension* dimension, int index, const OdGePoint3d& field) {
  OdSmartPtr<Ctx> data = contextOf<Ctx>(dimension);
  return data.isNull() || data->fetchDefaultFlag() ? field : data->kindPointAt(index);
}

// The field without data or with the default data; the scale's point whenever there is data.
template <class Ctx>
void assignContextPoint(OdDbDimension* dimension, int index, OdGePoint3d& field, const OdGePoint3d& point) {
  OdSmartPtr<Ctx> data = contextOf<Ctx>(dimension);
  if (data.isNull() || data->fetchDefaultFlag()) field = point;
  if (!data.isNull()) data->assignKindPointAt(index, point);
}

// The impl of a kind after the read or write check.
template <class T>
const T* readImpl(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return static_cast<const T*>(OdDbDimensionImpl::getImpl(dimension));
}
template <class T>
T* writeImpl(OdDbDimension* dimension) {
  dimension->requireWritable();
  return static_cast<T*>(OdDbDimensionImpl::getImpl(dimension));
}

// The kind's DXF subclass: false (nothing read) when the marker does not follow; else each group
// until the end of the subclass goes to read, which answers whether it took the group; the others
// go to the implementation's group reader when passOn is set and are skipped otherwise.
template <class Read>
bool readSubclass(OdDbDxfFiler* filer, const OdChar* marker, OdDbDimensionImpl* impl, bool passOn, Read read) {
  if (!filer->isAtSubclassMarker(OdString(marker))) return false;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (read(code)) continue;
    if (passOn) impl->readDxfGroupImpl(filer, code, nullptr);
  }
  return true;
}

// The horizontal direction after the transform, carried from the plane of the old normal into
// the plane of the impl's (already transformed) normal.
double transformedHorizontal(const OdDbDimensionImpl* impl, const OdGeMatrix3d& xform, const OdGeVector3d& oldNormal);

// The save preparation of the arc length and large radial kinds: for version R12 and older, or
// R14 and older with format code 1, the dimension is replaced by what it explodes into; else the
// dimension base's preparation.
void downgradeToExplodedForSave(OdDbDimensionImpl* impl, OdDbObject* object, int format, int version);

}  // namespace dimkind
