#pragma once
// What a drawing's data storage hands to the database and keeps there for the database's life: the
// record streams filed by object handle (solid-model data), the record bytes those streams read in
// place, the schemas, the schema value pairs and the search entries.

#include <map>
#include <vector>

#include "database/xdata/OdBinaryData.h"
#include "runtime/containers/OdArray.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbDxfFiler;

namespace OdDs {

class Schema;

// Two values of a schema data segment; not interpreted.
struct SchemaPair {
  OdInt32 first = 0;
  OdInt32 second = 0;
};

// One entry of the search segment; held as read, not interpreted. Each item of a group carries
// its own list of values.
struct SearchEntry {
  struct Item {
    OdInt64 value = 0;
    OdArray<OdInt64> values;
  };
  struct Group {
    OdArray<Item> items;
  };
  OdInt32 value = 0;
  OdArray<OdInt64> values;
  OdArray<Group> groups;
};

// One solid model a save writes to the file's data storage.
struct ModelRecord {
  OdUInt64 handle = 0;
  OdBinaryData bytes;
};

}  // namespace OdDs

class OdDbDataStorage : public OdRxObject {
 public:
  // The store of the database; made on the first call with create set, null before that.
  static OdDbDataStorage* of(OdDbDatabase* database, bool create);

  // Keeps the bytes of an inline record and files a stream that reads them in place.
  void addDataStorageRecord(OdUInt64 handle, const OdBinaryData& bytes);
  // Files a stream under the handle, after any stream already filed under it.
  void fileObjectDataStream(OdUInt64 handle, OdStreamBuf* stream);
  // The first stream filed under the handle, taken out of the store; null when there is none.
  OdStreamBufPtr takeObjectDataStream(OdUInt64 handle);
  OdUInt32 objectDataStreamCount() const;
  OdUInt32 objectDataStreamCount(OdUInt64 handle) const;
  // Streams filed since the store was made, the ones taken out since included.
  OdUInt32 filedObjectDataStreamCount() const { return m_filedStreams; }

  void appendSchema(OdDs::Schema* schema);
  void appendPair(const OdDs::SchemaPair& pair) { m_pairs.push_back(pair); }
  void replaceSearchEntries(const OdArray<OdDs::SearchEntry>& entries) { m_searchEntries = entries; }

  // The models a save of file version 30 or later writes to the file's data storage, by object
  // handle: filed while the database is prepared for the save (one per handle; null drops the
  // handle's), taken by the writer. Kept apart from the streams a load filed, so that what a save
  // leaves behind never stands in for a model changed later.
  void storeModelForSave(OdUInt64 handle, OdStreamBuf* stream);
  // The models filed for the save whose objects are in the database and not erased, in handle
  // order; none are left filed afterwards.
  std::vector<OdDs::ModelRecord> takeModelsForSave(OdDbDatabase* database);
  OdUInt32 modelsForSaveCount() const { return static_cast<OdUInt32>(m_modelsForSave.size()); }

  OdUInt32 schemaCount() const { return m_schemas.size(); }
  OdDs::Schema* schemaAt(OdUInt32 index) const;
  const OdArray<OdDs::SchemaPair>& pairs() const { return m_pairs; }
  const OdArray<OdDs::SearchEntry>& searchEntries() const { return m_searchEntries; }

 protected:
  OdDbDataStorage() = default;
  ~OdDbDataStorage() override;

 private:
  OdArray<OdRxObjectPtr> m_schemas;
  OdArray<OdDs::SchemaPair> m_pairs;
  OdArray<OdDs::SearchEntry> m_searchEntries;
  // Each buffer is held on its own so that the streams over it stay valid.
  OdArray<OdBinaryData> m_buffers;
  std::multimap<OdUInt64, OdStreamBufPtr> m_streams;
  std::map<OdUInt64, OdStreamBufPtr> m_modelsForSave;
  mutable OdMutex m_dataLock;
  OdUInt32 m_filedStreams = 0;
};

// Writes the section "ACDSDATA" of a DXF file of version 30 or later: the solid-model schema with
// the attribute schemas it names, then a record for each model filed for the save (taken from the
// store), in handle order. Nothing when no model is filed.
void odDbWriteDataStorageDxf(OdDbDatabase* database, OdDbDxfFiler* filer);
