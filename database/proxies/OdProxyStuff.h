#pragma once
// The data block of a proxy object or proxy entity: the real object's own data bits, strings and
// references kept untouched, with the class they belong to, so that a later save writes them back.

#include "database/xdata/OdBinaryData.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"

class OdDbFiler;
class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbDatabase;
class OdDbObject;
class OdDbFilerController;
class OdDbEntityImpl;
using OdDbObjectPtr = OdSmartPtr<OdDbObject>;

// One kept reference: the id and its kind (OdDb::ReferenceType, 0 to 3).
struct OdProxyReference {
  OdDbObjectId id;
  OdInt32 kind = 0;
};

class OdProxyStuff {
 public:
  // Fixed DWG object types of the two proxy classes.
  static constexpr OdInt32 kProxyEntityType = 498;
  static constexpr OdInt32 kProxyObjectType = 499;
  // Class numbers of the drawing's class list start here.
  static constexpr OdInt32 kFirstClassNumber = 500;

  OdProxyStuff();
  OdProxyStuff(const OdProxyStuff&) = delete;
  OdProxyStuff& operator=(const OdProxyStuff&) = delete;
  virtual ~OdProxyStuff();

  // The entity implementation holding this block; null in an object proxy.
  virtual OdDbEntityImpl* entityPart();
  // The proxy itself opened for read through its own id; null without an id.
  virtual OdDbObjectPtr owningProxy() const;

  // Sets and answers the write-as-stored flag for the coming write: only a file filer of the kept
  // data's form (DXF or DWG) and version (or a later one up to R14) writes the real object's record.
  bool decideWriteAsStored(OdDbFiler* filer);
  // The real class while writing as stored, else the default.
  OdRxClass* classForWriting(OdRxClass* defaultClass) const;
  // 498 when the real class is an entity class, else 499.
  OdInt32 proxyTypeNumber() const;

  // The proxy part of a DWG record. File filers need the DWG bit streams; every other kind files the
  // in-memory layout. Errors are thrown.
  OdResult writeDwgData(OdDbDwgFiler* filer);
  OdResult readDwgData(OdDbDwgFiler* filer);
  // The proxy groups of a DXF record; reading answers 0, 288 "No ClassId" or 5 for a damaged record.
  void writeDxfData(OdDbDxfFiler* filer);
  OdResult readDxfData(OdDbDxfFiler* filer);
  // Keeps the rest of a DXF record as DXF-form data.
  OdResult keepDxfRecord(OdDbDxfFiler* filer);
  // Writes the kept DXF-form groups into the filer, as they were read.
  void replayKeptGroups(OdDbDxfFiler* filer);

  // The class of a class number / the number of a class in the drawing's class list (position plus
  // 500); null / -1 when not listed.
  static OdRxClass* classOfNumber(OdDbDatabase* database, OdInt32 number);
  static OdInt32 classNumberOf(OdDbDatabase* database, const OdRxClass* cls);

  // Kept data in its stored form. The bit counts never exceed the bytes held.
  OdUInt8 m_writeAsStored = 0;
  OdUInt8 m_dataIsDxf = 0;
  OdUInt8 m_isWrapper = 0;
  OdUInt8 m_isDxfZombie = 0;
  // Set when the file held a proxy record (its real class named by the record), not the real
  // object's own record kept because its class is missing here.
  OdUInt8 m_readFromProxyRecord = 0;
  OdRxClassPtr m_realClass;
  // Low 16 bits: DWG version of the kept data; high 16 bits: maintenance version.
  OdInt32 m_storedVersion = 0;
  OdBinaryData m_data;
  OdUInt32 m_dataBits = 0;
  OdBinaryData m_strings;
  OdUInt32 m_stringBits = 0;
  OdArray<OdProxyReference> m_references;

 protected:
  // The database whose class list and ids the block uses; the proxy's own, else the filer's.
  virtual OdDbDatabase* ownDatabase() const = 0;

 private:
  void writeMemoryLayout(OdDbDwgFiler* filer) const;
  void readMemoryLayout(OdDbDwgFiler* filer);
  void writeFileData(OdDbDwgFiler* filer);
  void readFileData(OdDbDwgFiler* filer);
};

// Ids of references by kind: reads and writes one reference of the kind through the DWG filer.
OdDbObjectId odProxyReadReference(OdDbDwgFiler* filer, OdInt32 kind);
void odProxyWriteReference(OdDbDwgFiler* filer, OdInt32 kind, const OdDbObjectId& id);
