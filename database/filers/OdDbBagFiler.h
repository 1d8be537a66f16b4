#pragma once
// A DXF filer whose medium is a chain of result buffers in memory: each write appends one buffer
// (group code and value), each read takes the value of the next buffer of the chain.

#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"

class OdDbObject;
class OdBagFiler;
using OdBagFilerPtr = OdSmartPtr<OdBagFiler>;

class OdBagFiler : public OdDbCommonDxfFilerImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdBagFiler);

  // The database and version the filer answers, and the chain to read or extend; a head of code -1
  // (the entity name) is passed over. Reading starts with the item made current here.
  void setChain(OdDbDatabase* database, OdInt32 fileVersion, OdResBuf* head);
  OdResBufPtr chainHead() const { return m_head; }
  // Links the item after the current one (dropping whatever followed it) and makes it current.
  void appendItem(OdResBuf* item);

  OdResult currentStatus() const override;
  void changeStatus(OdResult status) override;
  FilerKind kindOfFiler() const override { return kBagFiler; }
  OdDbDatabase* targetDatabase() const override { return m_database; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;

  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override;
  int doublePrecision() const override { return -1; }
  void setDoublePrecision(int precision) override;
  void beginItems() override;
  bool writesDefaultValues() const override { return false; }
  bool atDataSectionEnd() override;
  bool atNextObjectStart() override;
  bool atXdataStart() override;
  bool isAtSubclassMarker(const OdString& className) override;
  int nextGroupCode() override;
  OdResBufPtr readResultBuffer() override;
  void writeResultBuffer(const OdResBuf* item) override;
  void replayCurrentItem() override;

  ODDB_DXF_READ_OPERATIONS(OVERRIDE)

  ODDB_DXF_WRITE_OPERATIONS(OVERRIDE)

 protected:
  OdBagFiler() = default;
  ~OdBagFiler() override = default;

 private:
  // The chain keeps its items.
  OdResBuf* nextItem() const { return m_current.isNull() ? nullptr : m_current->next().heldObject(); }
  OdResBufPtr m_head;
  OdResBufPtr m_current;
  OdDbDatabase* m_database = nullptr;  // not held
  OdUInt8 m_itemPending = 1;
  OdInt32 m_fileVersion = 31;
};

// A new bag filer through its run-time class: 254 while it is not registered.
OdBagFilerPtr createBagFiler();
// The object's DXF-style data as one chain: its id under -1, its DXF record name under 0, its own
// groups and, for a non-empty application name or pattern, the matching extended data after one -3.
OdResBufPtr objectDataAsResBufChain(const OdDbObject* object, const OdString& appNamePattern);

void odDbRegisterBagFilerClass();
void odDbUnregisterBagFilerClass();
