#pragma once
// Proxies made of live objects, for file versions that do not know their classes: the proxy keeps
// the object's own DWG data (without the common object or entity part), its references, extended
// data, real class and target version. OdDwgProxyFiler is the DWG filer they are written through:
// references go to a list instead of the stream, texts to a second stream from R2007 on.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObject.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/filers/OdDwgR21Stream.h"
#include "database/filers/OdDwgStream.h"

class OdDwgProxyFiler : public OdDwgStream {
 public:
  // A heap filer over the data block (not held), for the drawing (not held).
  static OdSmartPtr<OdDwgProxyFiler> createObject(OdDbDatabase* database, OdProxyStuff* block);

  FilerKind kindOfFiler() const override { return kFileFiler; }
  OdDbDatabase* targetDatabase() const override { return m_database; }
  // The block's stored version (low 16 bits), its maintenance version from the high 16 bits.
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;

  OdString readString() override;
  void writeString(const OdString& value) override;
  void writeSoftOwnerRef(const OdDbObjectId& id) override;
  void writeHardOwnerRef(const OdDbObjectId& id) override;
  void writeSoftPointerRef(const OdDbObjectId& id) override;
  void writeHardPointerRef(const OdDbObjectId& id) override;
  // The id at the read index (OdError_InvalidIndex past the list); the kind is not compared.
  OdDbObjectId readSoftOwnerRef() override;
  OdDbObjectId readHardOwnerRef() override;
  OdDbObjectId readHardPointerRef() override;
  OdDbObjectId readSoftPointerRef() override;

  // Writing into the data bytes (and the string bytes when given); the reference list is emptied.
  void openForWriting(const OdBinaryData& data, const OdBinaryData* strings);
  // Reading the data bits (and the string bits when given and not empty); the read index is 0.
  void openForReading(const OdBinaryData& data, OdUInt64 dataBits, const OdBinaryData* strings, OdUInt64 stringBits);
  // The stream's own buffer; the string stream's goes to detachedStrings, then it is released.
  OdBinaryData detachBuffer() override;
  const OdBinaryData& detachedStrings() const { return m_detachedStrings; }
  OdUInt64 stringBitCount() const;

  const OdArray<OdProxyReference>& references() const { return m_references; }

 protected:
  OdDwgProxyFiler(OdDbDatabase* database, OdProxyStuff* block) : m_database(database), m_block(block) {}
  ~OdDwgProxyFiler() override = default;

 private:
  void keep(const OdDbObjectId& id, OdInt32 kind);
  OdDbObjectId take();

  OdDbDatabase* m_database;
  OdProxyStuff* m_block;
  OdArray<OdProxyReference> m_references;
  OdInt32 m_readIndex = 0;
  OdDwgR21StreamPtr m_strings;
  OdBinaryData m_detachedStrings;
};

using OdDwgProxyFilerPtr = OdSmartPtr<OdDwgProxyFiler>;

// A new proxy object / proxy entity standing for the object, with its data for the target version.
OdDbProxyObjectPtr makeProxyObjectFrom(const OdDbObject* object, OdInt32 version, OdInt32 maintenance);
OdDbProxyEntityPtr makeProxyEntityFrom(const OdDbEntity* entity, OdInt32 version, OdInt32 maintenance);
