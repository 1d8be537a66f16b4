#pragma once
// A named, ordered set of entities. The group holds its members by hard pointer and each member
// holds the group as a persistent reactor, so that the group hears about its members.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbGroup;
using OdDbGroupPtr = OdSmartPtr<OdDbGroup>;

class OdDbGroup : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbGroup);

  // A new group through the registered class (OdError 254 when it is not registered).
  static OdDbGroupPtr createObject();

  // Overrides of OdDbObject, in their slot order.
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;
  void notificationHookA(const OdDbObject* object, const OdDbObject* copy) override;

  // The key of the group in its owner dictionary; "*A" when the owner is not a dictionary.
  OdString groupName() const;
  // OdError 187 when the owner is not a dictionary. An anonymous group keeps its name when the new
  // one is anonymous too.
  void setGroupName(const OdString& name);
  OdString description() const;
  void setDescription(const OdString& description);
  bool isSelectable() const;
  void setSelectable(bool selectable);
  bool isAnonymous() const;
  // OdError 200 when already a member. A resident group becomes a persistent reactor of the entity.
  void appendEntity(const OdDbObjectId& entityId);
  bool hasEntity(const OdDbObjectId& id) const;
  // The members in group order.
  OdArray<OdDbObjectId> allEntityIds() const;
  // Opens the entity for write and adds the group to its persistent reactors (nothing for a null group).
  static void attachGroupReactor(const OdDbObjectId& entityId, const OdDbObjectId& groupId);

 protected:
  ~OdDbGroup() override;
};
