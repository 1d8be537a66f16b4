#pragma once
// The annotation contexts of an object: its context data per annotation scale, kept in the
// object's context data store under "ACDB_ANNOTATIONSCALES".

#include "database/entity/OdDbContextDataObject.h"
#include "runtime/strings/OdString.h"

class OdDbAnnotationScale;
class OdDbObject;

class OdDbObjectContextInterface {
 public:
  // The default context data of the collection; null when the object keeps none.
  static OdDbObjectContextDataPtr defaultContextData(const OdDbObject* object, const OdString& collection);
  // The object's context data for the context; null when it has none.
  static OdDbObjectContextDataPtr contextDataFor(const OdDbObject* object, const OdDbAnnotationScale* context);
  // New context data for the context from the object's current values (not added to the object).
  static OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbAnnotationScale* context);
  // Adds the context to an entity that does not have it; the first context becomes the default.
  // Objects that are no entities, and a null context, are left alone.
  static void addContext(OdDbObject* object, const OdDbAnnotationScale* context);
  // The drawing's current annotation scale ("CANNOSCALE"), or null.
  static OdSmartPtr<OdDbAnnotationScale> currentAnnotationScale(const OdDbObject* object);
};
