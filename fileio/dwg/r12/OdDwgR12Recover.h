#pragma once
// The recovering loader of R12 and older drawings, chosen instead of the plain one when a drawing
// is read with audit information. Each table, table record and entity record that raises an error
// is reported through the recover base and passed over; bad record indexes get placeholder
// records; the load goes on.

#include "fileio/dwg/r12/OdDwgR12FileLoader.h"
#include "fileio/dwg/recover/OdDbRecover.h"

// The 64 bytes that precede the second file header.
extern const OdUInt8 kR12SecondHeaderSentinel[64];

class OdDwgR12Recover : public OdDwgR12FileLoader, public OdDbRecover {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR12Recover);

  OdDwgR12Recover();
  ~OdDwgR12Recover() override;

  void attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) override;
  // OdError 20 for null.
  void useAuditInfo(OdDbAuditInfo* auditInfo) override;
  void runLoad() override;
  void reportSummary() override;

  void readHeader() override;
  void readTable(int table) override;
  void readTableRecord(int table, OdR12DwgFiler& filer, OdDbSymbolTable* symbolTable, OdUInt32 number) override;
  bool readEntityRecord(OdDbEntityPtr& object) override;
  void addLoadedObject(OdDbObject* object, OdUInt64 handle) override;
  bool seekTo(OdUInt64 position, const OdChar* sectionName) override;
  void checkSectionCrc(const OdChar* sectionName, OdUInt16 runningCrc) override;
  OdDbObjectId openTableRecord(int table, OdInt64 index) override;

  // The second file header fills the section bounds and table entries still 0.
  void checkSecondHeader();
  void findEntitySectionBounds();
  // After a record that could not be read: its end by its length, or the next record whose CRC
  // matches; false when the range has none.
  bool resyncToNextEntity();

 private:
  // The offset of the first occurrence in the file; 0 when there is none.
  OdUInt64 findBytes(const OdUInt8* pattern, size_t length) const;
};
