/*
 * Supplies database tests with two registered entity classes, an implementation that owns a
 * container, a host that collects warnings, and a fixture joining them to a fresh database. Each
 * entity passes its implementation to the base constructor and gets it back later through getImpl.
 * The fixture registers both classes before it makes the database, and unregisters them after
 * letting the database pointer go. Warnings given to the host land in public vectors that a test
 * reads directly.
 */
#pragma once
// Entities for the entity-base tests: a plain entity over the entity implementation, and an owner
// entity whose implementation holds a list of sub-entities. The fixture gives a database with its
// initial contents and a host that keeps its warnings.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdStub.h"
#include "database/blocks/OdEntityContainer.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace entitytest {

class PlainEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(PlainEntity);
  PlainEntity() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdSmartPtr<PlainEntity> create() { return OdSmartPtr<PlainEntity>(new PlainEntity(), kOdAdopt); }
  static OdRxObjectPtr construct() { return OdRxObjectPtr(new PlainEntity(), kOdAdopt); }
  OdDbEntityImpl* impl() const { return OdDbEntityImpl::getImpl(this); }
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, PlainEntity, OdDbEntity, OD_T("EntityTestPlain"), PlainEntity::construct, 0, 0, 0,
                            OD_T("ENTITYTESTPLAIN"), OD_T(""), 0)

class OwnerList : public OdEntityContainer {
 public:
  explicit OwnerList(OdDbObjectImpl* owner) : OdEntityContainer(4), m_owner(owner) {}
  OdDbObjectImpl* ownerImplementation() const override { return m_owner; }

 private:
  // Borrowed back pointer to the implementation that contains this list; the list does not delete
  // it.
  OdDbObjectImpl* m_owner;
};

class OwnerEntityImpl : public OdDbEntityImpl {
 public:
  // The object is still being built when it passes itself on, which works because OwnerList's
  // constructor just stores the pointer.
  OwnerEntityImpl() : list(this) {}
  OdEntityContainer* entityContainerPart() override { return &list; }
  OwnerList list;
};

class OwnerEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(OwnerEntity);
  OwnerEntity() : OdDbEntity(new OwnerEntityImpl()) {}
  static OdSmartPtr<OwnerEntity> create() { return OdSmartPtr<OwnerEntity>(new OwnerEntity(), kOdAdopt); }
  // The downcast holds because the constructor installs an OwnerEntityImpl. The method is const
  // yet returns a list that can be changed.
  OwnerList& list() const { return static_cast<OwnerEntityImpl*>(OdDbObjectImpl::getImpl(this))->list; }
};
// The nullptr stands where PlainEntity gives its construct function, so instances come from
// create().
ODRX_DEFINE_MEMBERS_LINKAGE(inline, OwnerEntity, OdDbEntity, OD_T("EntityTestOwner"), nullptr, 0, 0, 0,
                            OD_T("ENTITYTESTOWNER"), OD_T(""), 0)

// Host services that keep the warnings they are given.
class NotingHost : public OdDbHostAppServices {
 public:
  void warnCodeWithObjectPlain(OdResult code, const OdDbObjectId& id) override {
    // Code and id are pushed together, so the same index in both vectors describes one warning.
    codes.push_back(code);
    ids.push_back(id);
  }
  void warnObject(const OdString& text) override { texts.push_back(text); }
  std::vector<OdResult> codes;
  std::vector<OdDbObjectId> ids;
  std::vector<OdString> texts;
};

inline std::string hex(const OdDbObjectId& id) {
  // The null test comes first because stub() is dereferenced below. A 64-bit handle takes at most
  // 16 hex digits plus the terminator, which fits in 24; handle 31 gives "1F".
  if (id.isNull()) return "null";
  char buffer[24];
  std::snprintf(buffer, sizeof(buffer), "%llX", static_cast<unsigned long long>(id.stub()->handle()));
  return buffer;
}

}  // namespace entitytest

class EntityFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    entitytest::PlainEntity::rxInit();
    entitytest::OwnerEntity::rxInit();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createInitialContents(0);
    // Set after the initial contents are made, so m_host records nothing from that step.
    m_db->impl()->setHostAppServices(&m_host);
  }
  void TearDown() override {
    m_db = nullptr;
    entitytest::OwnerEntity::rxUninit();
    entitytest::PlainEntity::rxUninit();
    DatabaseModuleFixture::TearDown();
  }

  OdDbObjectId modelSpaceId() const { return m_db->impl()->m_modelSpaceId; }
  // A new entity in model space, open for write.
  OdSmartPtr<entitytest::PlainEntity> addEntity() {
    OdSmartPtr<entitytest::PlainEntity> entity = entitytest::PlainEntity::create();
    m_db->addObjectToDatabase(entity, modelSpaceId());
    return entity;
  }
  template <class T = OdDbEntity>
  OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite) {
    return OdSmartPtr<T>(id.fetchObjectOrThrow(mode));
  }

  OdDbDatabasePtr m_db;
  OdStaticRxObject<entitytest::NotingHost> m_host;
};
