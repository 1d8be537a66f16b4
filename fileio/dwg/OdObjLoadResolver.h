#pragma once
// Load resolvers: the objects an id's stub holds while its object still lies on the file. Asked
// for an OdDbObject, a resolver has the database's current controller read the object at its
// file position and answers the loaded object.

#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"

#include <atomic>
#include <memory>

class OdDbIdStub;

class OdObjLoadResolver : public OdRxObject {
 public:
  // Asked for OdDbObject (or any class), reads the object; null without a controller or when the
  // object cannot be read. The answer carries a reference for the caller.
  OdRxObject* queryInterface(const OdRxClass* asked) const override;

  OdUInt64 position() const { return m_position; }
  OdDbIdStub* stub() const { return m_stub; }

  // The resolver a stub holds, or null.
  static OdObjLoadResolver* resolverOf(const OdDbIdStub* stub);

  // While set on a thread (a thread of the multi-threaded object pass), resolvers asked there page
  // nothing in: they answer null and raise *refused, so that the read that asked is done again on
  // the calling thread. Null lets them load again.
  static void refuseLoadsOnThisThread(bool* refused);
  // True, with the refusal noted, when this thread refuses loads.
  static bool refusesOnThisThread();

  // Stub flag of an object being read.
  static constexpr OdUInt32 kLoadingFlag = 0x8;

 protected:
  friend class OdObjLoadResolverPool;
  OdObjLoadResolver(OdDbIdStub* stub, OdUInt64 position) : m_stub(stub), m_position(position) {}
  ~OdObjLoadResolver() override = default;

 private:
  OdDbIdStub* m_stub;
  OdUInt64 m_position;
};

// Resolvers for the entries of one object map, made in shared blocks instead of one heap block
// each. A block goes when its last resolver is released and the pool has moved on from it, so
// resolvers may outlive the pool.
class OdObjLoadResolverPool {
 public:
  // The count of the pool's blocks still alive, kept by them, and so possibly past the pool: none
  // left means no resolver of the pool is left.
  using LiveCount = std::shared_ptr<std::atomic<OdInt64>>;

  // live, when given, counts every block of resolvers made until it goes.
  explicit OdObjLoadResolverPool(LiveCount live = LiveCount()) : m_live(std::move(live)) {}
  ~OdObjLoadResolverPool();
  OdObjLoadResolverPool(const OdObjLoadResolverPool&) = delete;
  OdObjLoadResolverPool& operator=(const OdObjLoadResolverPool&) = delete;

  // As OdObjLoadResolver::attachTo, with a resolver of the pool.
  void attachTo(OdDbIdStub* stub, OdUInt64 position);

  struct Block;

 private:
  Block* m_block = nullptr;
  LiveCount m_live;
};

// An object that was taken out of memory; no code of this system creates one.
class OdObjUnloadResolver : public OdObjLoadResolver {
 protected:
  using OdObjLoadResolver::OdObjLoadResolver;
};

class OdObjUnloadResolverEx : public OdObjUnloadResolver {
 protected:
  using OdObjUnloadResolver::OdObjUnloadResolver;
};
