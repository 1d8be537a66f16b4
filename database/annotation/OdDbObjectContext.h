#pragma once
// Object contexts: a named setting under which an annotative object looks different (the only kind
// here is the annotation scale), the collections that group the contexts of one kind, and their
// iterators. The database's object context manager holds the collections by name.

#include "database/object/OdDbObjectId.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbObject;

class OdDbObjectContext : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContext);

  virtual OdString contextName() const = 0;
  virtual OdResult assignContextName(const OdString& name) = 0;
  // What identifies the context in every lookup of context data; for an annotation scale the id of
  // its scale object.
  virtual OdDbObjectId contextId() const = 0;
  virtual OdString nameOfCollection() const = 0;
};

using OdDbObjectContextPtr = OdSmartPtr<OdDbObjectContext>;

class OdDbObjectContextCollectionIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextCollectionIterator);

  virtual OdResult restart() = 0;
  // False, without moving, when already past the last element.
  virtual bool advance() = 0;
  virtual bool atEnd() const = 0;
  // Null at the end.
  virtual OdDbObjectContextPtr contextAtCursor() const = 0;
};

using OdDbObjectContextCollectionIteratorPtr = OdSmartPtr<OdDbObjectContextCollectionIterator>;

class OdDbObjectContextCollection : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextCollection);

  virtual OdString nameOfCollection() const = 0;
  // The collection's current context; the object must be open and in a database.
  virtual OdDbObjectContextPtr currentContextFor(const OdDbObject* object) const = 0;
  virtual OdResult makeCurrent(const OdDbObjectContext* context) = 0;
  virtual OdResult insertContext(const OdDbObjectContext* context) = 0;
  virtual OdResult dropContext(const OdString& name) = 0;
  virtual OdResult lockContext(const OdDbObjectContext* context) = 0;
  virtual OdResult unlockContext() = 0;
  virtual bool lockedState() const = 0;
  virtual OdDbObjectContextPtr contextByName(const OdString& name) const = 0;
  virtual bool containsContext(const OdString& name) const = 0;
  virtual OdDbObjectContextCollectionIteratorPtr makeIterator() const = 0;
};

using OdDbObjectContextCollectionPtr = OdSmartPtr<OdDbObjectContextCollection>;

// The names of the two collections every database registers.
extern const OdChar* const kAnnotationScalesCollection;
extern const OdChar* const kAnnotationScaleViewCollection;
