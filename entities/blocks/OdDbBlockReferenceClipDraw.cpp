// The clip of a block reference: the spatial filter kept under "ACAD_FILTER" / "SPATIAL" in the
// reference's extension dictionary, pushed on the geometry as a clip boundary.

#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbSpatialFilter.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiInvertedClipBoundary.h"
#include "runtime/errors/OdError.h"

namespace {

// The object of the id opened for read as T; null when it does not open, OdError_NotThatKindOfClass
// for an object of another class.
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id) {
  if (id.isNull()) return OdSmartPtr<T>();
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
  if (object.isNull()) return OdSmartPtr<T>();
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(object.get());
  if (typed.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return typed;
}

}  // namespace

bool OdDbBlockReferenceImpl::pushSpatialClip(const OdDbBlockReference* self, OdGiCommonDraw* draw,
                                             OdGiGeometry* geometry) const {
  if (!self || !geometry || !self->isDatabaseResident()) return false;
  OdSmartPtr<OdDbDictionary> extension = openAs<OdDbDictionary>(self->extensionDictionaryId());
  if (extension.isNull()) return false;
  OdSmartPtr<OdDbDictionary> filters = openAs<OdDbDictionary>(extension->entryId(OdString(OD_T("ACAD_FILTER"))));
  if (filters.isNull()) return false;
  OdSmartPtr<OdDbSpatialFilter> filter = openAs<OdDbSpatialFilter>(filters->entryId(OdString(OD_T("SPATIAL"))));
  if (filter.isNull() || !filter->isFilterEnabled()) return false;

  const OdGiContext* context = draw ? draw->drawContext() : nullptr;
  const bool plotOutput = context && context->plotOutputFlag();
  try {
    OdGiClipBoundary boundary;
    bool enabled = false;
    filter->fillClipBoundary(boundary, enabled, plotOutput);
    if (filter->isFilterInverted()) {
      OdGeFlatPointArray polygon;
      OdGeVector3d normal;
      double elevation = 0.0, frontClip = 0.0, backClip = 0.0;
      bool definedEnabled = false;
      filter->fetchBoundaryPolygon(polygon, normal, elevation, frontClip, backClip, definedEnabled);
      const OdGiInvertedClipBoundary inverted(polygon);
      geometry->stackClipOutlineWithInverse(boundary, &inverted);
    } else {
      geometry->stackClipOutline(boundary);
    }
  } catch (const OdError&) {
    // The reference is drawn without clip.
    return false;
  }
  return true;
}
