#pragma once
// The two annotation scale collections of a drawing ("ACDB_ANNOTATIONSCALES" and
// "ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"), their iterators, the default scale list of a new
// drawing and the filling of the collections from a drawing's scale list ("ACAD_SCALELIST").

#include "database/annotation/OdDbObjectContext.h"

class OdDbDatabase;

class OdDbAnnotationScaleCollection : public OdDbObjectContextCollection {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotationScaleCollection);
};

class OdDbAnnotationScaleViewCollection : public OdDbObjectContextCollection {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotationScaleViewCollection);
};

class OdDbAnnotationScaleCollectionIterator : public OdDbObjectContextCollectionIterator {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotationScaleCollectionIterator);
};

class OdDbAnnotationScaleViewCollectionIterator : public OdDbObjectContextCollectionIterator {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotationScaleViewCollectionIterator);
};

// New, empty collections of the database through their classes (eNotInitializedYet when a class
// is not registered).
OdDbObjectContextCollectionPtr createAnnotationScaleCollection(OdDbDatabase* database);
OdDbObjectContextCollectionPtr createAnnotationScaleViewCollection(OdDbDatabase* database);

// Makes the two collections of a new database and registers them with its context manager.
void odDbRegisterAnnotationScaleCollections(OdDbDatabase* database);

// The database's collection of that name; null when its manager holds none.
OdDbObjectContextCollection* odDbContextCollection(const OdDbDatabase* database, const OdString& name);
inline OdDbObjectContextCollection* odDbAnnotationScales(const OdDbDatabase* database) {
  return odDbContextCollection(database, OdString(kAnnotationScalesCollection));
}

// The scale of that name in the database's annotation scale collection (filled first when it is
// empty); null for the empty text or an unknown name.
OdRxObjectPtr odDbAnnotationScaleNamed(OdDbDatabase* database, const OdString& name);

// Fills an empty scale list with the 33 default scales ("1:1" first, the unit scale, and the
// current annotation scale), and the two collections with their contexts; a list with any entry is
// left alone.
void createDefaultScaleList(OdDbDatabase* database);
// Fills both collections from the scale list once: nothing happens when the id leads to no
// available object or the annotation scale collection holds a context already. Proxies get their
// after-load conversion first; entries that are no scales are skipped.
void fillCollectionsFromScaleList(const OdDbObjectId& scaleListId);
// An annotation scale made from the scale object, added to that collection only.
void addScaleToCollection(OdDbObjectContextCollection* collection, const OdDbObjectId& scaleId);
// Keeps the scale as the database's current annotation scale and makes it current in the
// annotation scale collection (whose answer is ignored).
void odDbSetCurrentAnnotationScale(OdDbDatabase* database, const OdRxObjectPtr& scale);

void odDbRegisterAnnotationClasses();
void odDbUnregisterAnnotationClasses();
