#pragma once
// Context data: what an annotative object keeps for one of its contexts (an annotation scale), and
// whether that context is the object's default.

#include "database/entity/OdDbAnnotationScale.h"
#include "runtime/OdRxClass.h"
#include "runtime/OdSmartPtr.h"

class OdDbEntity;

class OdDbObjectContextData : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextData);

  static OdSmartPtr<OdDbObjectContextData> createObject();

  // The context (annotation scale) the data belongs to; null when none was given.
  const OdDbAnnotationScale* context() const { return m_context.get(); }
  void setContext(const OdDbAnnotationScale* scale);

  bool fetchDefaultFlag() const { return m_isDefault; }
  void setDefaultFlag(bool flag) { m_isDefault = flag; }

  // True when the data's context is the given scale (compared by the scale's own comparison).
  bool isForContext(const OdDbAnnotationScale* scale) const;

  // A new data object of the same class and values, not default.
  virtual OdSmartPtr<OdDbObjectContextData> duplicate() const;
  // Gives the entity the values kept for this context; the base keeps none.
  virtual void applyToEntity(OdDbEntity* entity) const;

 protected:
  void copyBaseFrom(const OdDbObjectContextData& other);

 private:
  OdSmartPtr<OdDbAnnotationScale> m_context;
  bool m_isDefault = false;
};

using OdDbObjectContextDataPtr = OdSmartPtr<OdDbObjectContextData>;

// The context data object held at an entry of a store, or OdError_NotThatKindOfClass.
OdDbObjectContextDataPtr odDbContextDataOf(const OdRxObjectPtr& entry);

// Registration of the common context data class with the run time, and its removal.
void odDbRegisterContextDataClasses();
void odDbUnregisterContextDataClasses();
