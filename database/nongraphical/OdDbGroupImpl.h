#pragma once
// The implementation of a group: the description, the members and the two flags.

#include "database/object/OdDbIdList.h"
#include "database/object/OdDbObjectImpl.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbGroup;

class OdDbGroupImpl : public OdDbObjectImpl {
 public:
  OdDbGroupImpl();

  static OdDbGroupImpl* getImpl(const OdDbGroup* group);

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  OdString m_description;
  // A repairing audit may leave null ids here. Every member added asks whether it is one: indexed.
  OdDbIdList<OdArray<OdDbObjectId>> m_entityIds;
  bool m_isAnonymous = false;
  bool m_isSelectable = true;

 protected:
  ~OdDbGroupImpl() override;
};
