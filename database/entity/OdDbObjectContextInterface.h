#pragma once
// The annotation contexts of an object, through the extension its class carries: which context
// collections it supports, its context data per context (kept in the entity's context data store),
// and how a record for a new context is made from it. Objects of classes without a kind of their
// own get the default extension, which supports nothing.

#include <functional>

#include "database/entity/OdDbContextDataObject.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdDbAnnotationScale;
class OdDbContextDataList;
class OdDbContextDataStore;
class OdDbObject;
class OdDbObjectContext;

class OdDbObjectContextInterface : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextInterface);

  // Own operations, in their fixed order.
  virtual bool supportsCollection(const OdDbObject* object, const OdString& collectionName) const = 0;
  virtual bool hasContext(const OdDbObject* object, const OdDbObjectContext* context) const = 0;
  virtual OdResult addContext(OdDbObject* object, const OdDbObjectContext* context) const = 0;
  virtual OdResult removeContext(OdDbObject* object, const OdDbObjectContext* context) const = 0;

  // The extension of the object's class or of its nearest base that carries one; null when none
  // does (the database module not started).
  static OdSmartPtr<OdDbObjectContextInterface> queryFor(const OdRxObject* object);
};

using OdDbObjectContextInterfacePtr = OdSmartPtr<OdDbObjectContextInterface>;

// Objects that cannot be annotative: nothing supported, 4 (not applicable) to the changes.
class OdDbObjectContextDefaultPE : public OdDbObjectContextInterface {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextDefaultPE);
  bool supportsCollection(const OdDbObject* object, const OdString& collectionName) const override;
  bool hasContext(const OdDbObject* object, const OdDbObjectContext* context) const override;
  OdResult addContext(OdDbObject* object, const OdDbObjectContext* context) const override;
  OdResult removeContext(OdDbObject* object, const OdDbObjectContext* context) const override;
};

// Annotative entities: the operations work on the entity's context data store, one list per
// collection; each kind says which record describes it at one context.
class OdDbObjectContextPE : public OdDbObjectContextInterface {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextPE);

  // false without a store; else whether it holds a list of that collection.
  bool supportsCollection(const OdDbObject* object, const OdString& collectionName) const override;
  bool hasContext(const OdDbObject* object, const OdDbObjectContext* context) const override;
  // 3 without a store. A new record for the context is appended to the list of its collection (made
  // when missing), flagged default when the list was empty, and a resident entity's store is
  // written into the drawing. An existing entry of the context is not looked for: ask hasContext.
  OdResult addContext(OdDbObject* object, const OdDbObjectContext* context) const override;
  // 3 without a store or list; 26 when the context has no entry.
  OdResult removeContext(OdDbObject* object, const OdDbObjectContext* context) const override;

  // 3 without a store; the context's entry becomes the default when the list holds one; 0.
  virtual OdResult setDefaultContext(OdDbObject* object, const OdDbObjectContext* context) const;
  // The list's default, else its first entry; null without a store or list.
  virtual OdDbObjectContextDataPtr defaultContextData(const OdDbObject* object, const OdString& collectionName) const;
  // A new record of the kind for the context, filled from the object (not added to it); null
  // where the kind has no record for that context.
  virtual OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbObjectContext* context) const;
  // The context's entry, or null.
  virtual OdDbObjectContextDataPtr contextDataFor(const OdDbObject* object, const OdDbObjectContext* context) const;

 protected:
  // The object's store, or null; made first for an entity when make is set.
  static OdDbContextDataStore* storeOf(const OdDbObject* object, bool make = false);
  // The list of the context's collection, or null.
  static OdDbContextDataList* listOf(const OdDbObject* object, const OdDbObjectContext* context);
  // The common addContext with the record already made: 3 without a store; beforeDefault runs on
  // the record and whether the list held entries, before the first entry is flagged default.
  static OdResult addRecord(OdDbObject* object, const OdDbObjectContext* context,
                            const OdDbObjectContextDataPtr& record,
                            const std::function<void(OdDbObjectContextData*, bool)>& beforeDefault, bool writeAlways);
  // The common form of createContextData: the record made by its registered class (254 when it
  // is not registered, OdError_NotThatKindOfClass for a factory of another class), given the
  // context; filling it from the object is the kind's.
  static OdDbObjectContextDataPtr newRecordOf(const OdRxClass* recordClass, const OdDbObjectContext* context);
  // newRecordOf, filled from the object (the record's copyContentsFrom).
  static OdDbObjectContextDataPtr filledRecordOf(const OdRxClass* recordClass, const OdDbObject* object,
                                                 const OdDbObjectContext* context);
};

using OdDbObjectContextPEPtr = OdSmartPtr<OdDbObjectContextPE>;

// The extension's operations as other code asks them, null-safe: an object whose class carries no
// annotative extension supports nothing.
struct OdDbObjectContexts {
  // The annotative extension of the object's class, or null.
  static OdDbObjectContextPEPtr annotativeFor(const OdDbObject* object);
  static OdDbObjectContextDataPtr defaultContextData(const OdDbObject* object, const OdString& collection);
  static OdDbObjectContextDataPtr contextDataFor(const OdDbObject* object, const OdDbObjectContext* context);
  // The kind's new record for the context; a plain record for objects of other kinds, and where
  // the kind makes none, so that a filed record of any kind can be read into it.
  static OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbObjectContext* context);
  // Adds the context when the object does not have it; 4 for objects that cannot take one, 0 when
  // it is there already or no context is given.
  static OdResult addContext(OdDbObject* object, const OdDbObjectContext* context);
  static bool supportsCollection(const OdDbObject* object, const OdString& collection);
  static bool hasContext(const OdDbObject* object, const OdDbObjectContext* context);
  // 4 for objects that cannot take one.
  static OdResult removeContext(OdDbObject* object, const OdDbObjectContext* context);
  // 3 for objects without an annotative extension.
  static OdResult setDefaultContext(OdDbObject* object, const OdDbObjectContext* context);
  // The drawing's current annotation scale ("CANNOSCALE"), or null.
  static OdSmartPtr<OdDbAnnotationScale> currentAnnotationScale(const OdDbObject* object);
  // Runs the step on every attribute of a block reference in a drawing, each open for write; an
  // entry of another class raises OdError_NotThatKindOfClass. Nothing for other objects.
  static void forEachAttribute(OdDbObject* reference, const std::function<void(OdDbObject*)>& step);
};

// The extension objects of a kind are made by their registered class and attached by the library
// that registers the entity class; these attach one made by the extension class, and take it off.
void odDbAttachObjectContextPE(OdRxClass* kind, const OdRxClass* extensionClass);
void odDbDetachObjectContextPE(OdRxClass* kind);
// The database module's part: the interface classes, the default extension on OdDbObject.
void odDbRegisterObjectContextInterfaces();
void odDbUnregisterObjectContextInterfaces();
