#pragma once
// The two small pieces that let a recovery read objects on demand: the placeholder a located id's
// stub holds until its object is read, and the object stream that makes ids for handles the
// rebuilt object map does not know.

#include "database/filers/OdDwgFileSplitStream.h"
#include "fileio/dwg/OdDwgLoaderObjectStream.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbDatabase;
class OdDwgRecover;

class OdObjRecoverResolver : public OdRxObject {
 public:
  // Asked for OdDbObject or a class derived from it: the database's current controller (the
  // recovery) reads the object of the entry and it is the answer (with a reference); null without a
  // controller. Any other class gets the base answer.
  OdRxObject* queryInterface(const OdRxClass* asked) const override;

  OdUInt32 entryIndex() const { return m_entryIndex; }

 protected:
  OdObjRecoverResolver(OdDbDatabase* database, OdUInt32 entryIndex) : m_database(database), m_entryIndex(entryIndex) {}
  ~OdObjRecoverResolver() override = default;

 private:
  friend OdRxObjectPtr makeObjRecoverResolver(OdDbDatabase* database, OdUInt32 entryIndex);
  OdDbDatabase* m_database;
  OdUInt32 m_entryIndex;
};

// A new placeholder with one reference.
OdRxObjectPtr makeObjRecoverResolver(OdDbDatabase* database, OdUInt32 entryIndex);

class OdObjectDwgRecoverStream : public OdDwgTracingLoaderObjectStream<OdDwgFileSplitStream> {
 public:
  explicit OdObjectDwgRecoverStream(OdDwgRecover* recover) : m_recover(recover) {}
  // Handle 0 gives the null id; a known handle its id. An unknown handle gets a new id only after
  // the map was rebuilt and when it lies below the handle seed; that id is noted as a missing
  // reference. Otherwise the null id.
  OdDbObjectId idFromHandle(OdUInt64 handle) override;

 private:
  OdDbObjectId knownIdOfHandle(OdUInt64 handle);
  OdDwgRecover* m_recover;
};
