#pragma once
// Context data: what an annotative object keeps for one of its contexts (an annotation scale), and
// whether that context is the object's default. The records are database objects: the drawing keeps
// them in the owning entity's extension dictionary, and the entity works on copies of them.

#include "database/entity/OdDbAnnotationScale.h"
#include "database/object/OdDbObject.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/errors/OdError.h"

class OdDbEntity;

class OdDbObjectContextData : public OdDbObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextData);

  // Records are saved only to versions that know them (see odDbDowngradeNewerObjectForSave).
  OdDbObjectContextData();
  static OdSmartPtr<OdDbObjectContextData> createObject();

  // Own operations, in their fixed order.
  // The common fields and the record's own, without the object's part: what the store of an entity
  // carries through memory filers.
  virtual void readContextFieldsDwg(OdDbDwgFiler* filer);
  virtual void writeContextFieldsDwg(OdDbDwgFiler* filer) const;
  // The record's context, found on first use through the drawing's annotation scales by the name of
  // the filed scale object; null when that object does not open. No reference is added.
  virtual const OdDbObjectContext* recordContext() const;
  // Whether the record's context is the given one (by context id); false without a context.
  virtual bool matchesContext(const OdDbObjectContext* context) const;
  // Takes the context and its scale id; the record is not opened for write.
  virtual void assignContext(const OdDbObjectContext* context);
  virtual void dropCachedContext();
  // The ratio of the filed scale object; eNullObjectPointer (20), the output untouched, when it
  // does not open; OdError_NotThatKindOfClass for an object of another class.
  virtual OdResult fetchScaleFactor(double& factor) const;

  // Sets the default flag through a write open, so that the change is recorded for undo.
  void assignDefaultFlag(bool flag);

  // The context (annotation scale) the data belongs to; null when none was given, or when the
  // filed scale could not be resolved yet (see resolveContext).
  const OdDbAnnotationScale* context() const { return m_context.get(); }
  void setContext(const OdDbAnnotationScale* scale);
  // The scale object of the data's context as filed; the context's own when one is set.
  OdDbObjectId scaleObjectId() const;
  // The scale object of a record that has no context yet, as a record holding it files it.
  void setScaleObjectId(const OdDbObjectId& id) {
    if (m_context.isNull()) m_scaleId = id;
  }
  // Gives a record read from a file the annotation scale its filed scale object shows; a record
  // that has a context, or files no scale, is left alone.
  void resolveContext();

  bool fetchDefaultFlag() const { return m_isDefault; }
  void setDefaultFlag(bool flag) { m_isDefault = flag; }
  OdInt16 classVersionOf() const { return m_classVersion; }

  // True when the data's context is the given scale (compared by the scale's own comparison).
  bool isForContext(const OdDbAnnotationScale* scale) const;

  // A new data object of the same class and values, not default.
  virtual OdSmartPtr<OdDbObjectContextData> duplicate() const;
  // Takes the context, the default flag and the record's values of another record of this class
  // (of a base class, only the values the base holds).
  virtual void copyRecordFrom(const OdDbObjectContextData& source);
  // Gives the entity the values kept for this context; the base keeps none.
  virtual void applyToEntity(OdDbEntity* entity) const;

  // The common fields (layout version, default flag, the in-memory flag for filers that are no file
  // filers, the scale object), then the record's own fields.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  // The "AcDbObjectContextData" and "AcDbAnnotScaleObjectContextData" sections, then the record's
  // own groups; 69 (bad sequence) when the scale section lacks its 340 group.
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // The record's own fields after the common ones; the base has none.
  virtual void readDwgRecordFields(OdDbDwgFiler* filer);
  virtual void writeDwgRecordFields(OdDbDwgFiler* filer) const;
  virtual void readDxfRecordFields(OdDbDxfFiler* filer);
  virtual void writeDxfRecordFields(OdDbDxfFiler* filer) const;

 protected:
  ~OdDbObjectContextData() override = default;
  void copyBaseFrom(const OdDbObjectContextData& other);

 private:
  OdSmartPtr<OdDbAnnotationScale> m_context;
  OdDbObjectId m_scaleId;  // as filed, until resolveContext
  OdInt16 m_classVersion = 3;
  bool m_isDefault = false;
  bool m_memoryFlag = true;
};

using OdDbObjectContextDataPtr = OdSmartPtr<OdDbObjectContextData>;

// A record of an annotation scale with no values of its own ("ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS").
class OdDbAnnotScaleObjectContextData : public OdDbObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotScaleObjectContextData);
  static OdSmartPtr<OdDbAnnotScaleObjectContextData> createObject();
  OdDbObjectContextDataPtr duplicate() const override;

 protected:
  ~OdDbAnnotScaleObjectContextData() override = default;
};

// The save conversion of objects that versions up to R14 do not know: after the object's own
// preparation, nothing for later versions; with "SAVEROUNDTRIP" off the object is erased; on, a
// DXF save (and a DWG one with proxyInDwg) replaces it by a proxy holding its data, a DWG save
// keeps it.
void odDbDowngradeNewerObjectForSave(OdDbObject* object, int format, int version, bool proxyInDwg = false);
// Replaces the object by a proxy holding its data for the version, which takes its identity.
void odDbReplaceByProxyForSave(OdDbObject* object, int format, int version);

// The context data object held at an entry of a store, or OdError_NotThatKindOfClass.
OdDbObjectContextDataPtr odDbContextDataOf(const OdRxObjectPtr& entry);

// A new record of the class: the factory the registered record classes give their descriptors.
template <class T>
OdRxObjectPtr odDbNewContextRecord() {
  return OdRxObjectPtr(static_cast<OdDbObject*>(new T()), kOdAdopt);
}

// A new record made by its registered class, as every kind of context data is made from its
// entity: OdError 254 when the class is not registered, OdError_NotThatKindOfClass when its
// factory makes an object of another class.
template <class T>
OdSmartPtr<T> odDbCreateContextRecord() {
  const OdRxClass* kind = T::desc();
  if (!kind) throw OdError(eNotInitializedYet);
  const OdRxObjectPtr made = kind->createInstance();
  if (made.isNull()) throw OdError_NotThatKindOfClass(nullptr, kind);
  return OdSmartPtr<T>(made);
}

// Registration of the common context data class with the run time, and its removal.
void odDbRegisterContextDataClasses();
void odDbUnregisterContextDataClasses();

// The descriptor settings of the context data records that drawings store.
constexpr int kContextRecordDwgVersion = 27;
constexpr OdUInt32 kContextRecordProxyFlags = 0x481;
constexpr OdUInt32 kContextRecordCustomFlags = 0x80;
