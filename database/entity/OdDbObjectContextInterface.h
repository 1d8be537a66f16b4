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
  // Whether the object keeps data of the collection; false for objects without a store.
  static bool supportsCollection(const OdDbObject* object, const OdString& collection);
  // Whether the object keeps data for the context.
  static bool hasContext(const OdDbObject* object, const OdDbAnnotationScale* context);
  // Drops the object's data for the context and erases its record; when it was the default the
  // first remaining data become the default. 4 (not applicable) for objects that are no entities,
  // 3 for entities without a store, 26 when the context has no data.
  static OdResult removeContext(OdDbObject* object, const OdDbAnnotationScale* context);
  // Makes the context's data the default (a context without data changes nothing); 3 without a
  // store.
  static OdResult setDefaultContext(OdDbObject* object, const OdDbAnnotationScale* context);
  // The drawing's current annotation scale ("CANNOSCALE"), or null.
  static OdSmartPtr<OdDbAnnotationScale> currentAnnotationScale(const OdDbObject* object);
};
