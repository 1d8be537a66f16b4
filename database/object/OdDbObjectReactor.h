/*
 * Gives listeners on a database object a set of notices with empty bodies, so a subclass overrides
 * just those it wants to hear. The notices return nothing, so a listener cannot refuse a change
 * through a result.
 */
#pragma once
// Transient reactor of database objects: in-memory listeners attached to one object.

#include "runtime/rx/OdRxClass.h"
#include "database/object/OdDbObjectId.h"

class OdDbObject;

class OdDbObjectReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectReactor);

  // Notices in their fixed order; all do nothing here.
  virtual void spareNotice(const OdDbObject* object) { (void)object; }
  // Inserting a notice among these would shift the virtual slots after it, and listeners built
  // against the old order would receive the wrong calls.
  virtual void copiedNotice(const OdDbObject* object, const OdDbObject* copy) {
    (void)object;
    (void)copy;
  }
  virtual void erasedNotice(const OdDbObject* object, bool erased) {
    (void)object;
    (void)erased;
  }
  virtual void deletedNotice(const OdDbObject* object) { (void)object; }
  virtual void openedForModifyNotice(const OdDbObject* object) { (void)object; }
  virtual void modifiedNotice(const OdDbObject* object) { (void)object; }
  virtual void graphicsModifiedNotice(const OdDbObject* object) { (void)object; }
  virtual void subObjectNotice(const OdDbObject* object, const OdDbObject* other) {
    (void)object;
    (void)other;
  }
  virtual void modifyUndoneNotice(const OdDbObject* object) { (void)object; }
  virtual void xDataModifiedNotice(const OdDbObject* object) { (void)object; }
  virtual void unappendedNotice(const OdDbObject* object) { (void)object; }
  virtual void reappendedNotice(const OdDbObject* object) { (void)object; }
  // This notice carries an id instead of a pointer; a listener that needs the object has to open
  // it through that id.
  virtual void closedNotice(const OdDbObjectId& id) { (void)id; }
};

using OdDbObjectReactorPtr = OdSmartPtr<OdDbObjectReactor>;
