#pragma once
// The id mapping and its iterator. The mapping keeps only the list of the stubs it touched.

#include "database/object/OdDbIdMapping.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxObjectImpl.h"

class OdDbIdStub;

class OdDbIdMappingImpl : public OdRxObjectImpl<OdDbIdMapping, OdDbIdMapping> {
 public:
  ODRX_DECLARE_MEMBERS(OdDbIdMappingImpl);

  // What the class's constructor makes: no databases, clone context 8, duplicate-record mode 1.
  OdDbIdMappingImpl();
  OdDbIdMappingImpl(OdDbDatabase* origin, OdDbDatabase* destination, OdInt32 cloneContext, OdUInt32 duplicateRecordMode,
                    OdUInt8 flag);
  static OdDbIdMappingPtr createObject(OdDbDatabase* origin, OdDbDatabase* destination, OdInt32 cloneContext,
                                       OdUInt32 duplicateRecordMode, OdUInt8 flag);

  void storePair(const OdDbIdMapPair& pair) override;
  bool lookUpPair(OdDbIdMapPair& pair) const override;
  bool removePair(const OdDbObjectId& key) override;
  OdDbIdMappingIterPtr makeIterator() const override;
  OdDbDatabase* destinationDatabase() const override;
  void setDestinationDatabase(OdDbDatabase* database) override;
  OdDbDatabase* originDatabase() const override { return m_origin; }
  void extraId(OdDbObjectId& id) const override { id = m_extraId; }
  OdInt32 cloneContext() const override { return m_cloneContext; }
  OdUInt32 duplicateRecordMode() const override { return m_duplicateRecordMode; }

  OdUInt8 flag() const { return m_flag; }
  // The external reference block a load or rebind copies for (null for other copies).
  void setExtraId(const OdDbObjectId& id) { m_extraId = id; }
  void setOriginDatabase(OdDbDatabase* database) { m_origin = database; }
  void setCloneContext(OdInt32 context) { m_cloneContext = context; }
  void setDuplicateRecordMode(OdUInt32 mode) { m_duplicateRecordMode = mode; }
  // The stubs of the keys in the order they were first stored.
  const OdArray<OdDbIdStub*>& keyList() const { return m_keys; }

 protected:
  ~OdDbIdMappingImpl() override;

 private:
  OdInt32 m_cloneContext = 8;
  OdUInt32 m_duplicateRecordMode = 1;
  OdUInt8 m_flag = 0;
  OdDbDatabase* m_origin = nullptr;
  OdDbDatabase* m_destination = nullptr;
  OdDbObjectId m_extraId;
  OdArray<OdDbIdStub*> m_keys;
};

class OdDbIdMappingIterImpl : public OdRxObjectImpl<OdDbIdMappingIter, OdDbIdMappingIter> {
 public:
  ODRX_DECLARE_MEMBERS(OdDbIdMappingIterImpl);

  // Holds a reference to the mapping so its key list outlives the iterator.
  explicit OdDbIdMappingIterImpl(const OdDbIdMappingImpl* mapping);

  void rewind() override;
  void currentPair(OdDbIdMapPair& pair) const override;
  void advance() override;
  bool isExhausted() const override;

 private:
  void moveToNextPair();

  OdSmartPtr<const OdDbIdMappingImpl> m_mapping;
  OdUInt32 m_readPosition = 0;  // next entry of the key list to read
  OdDbIdStub* m_current = nullptr;
};
