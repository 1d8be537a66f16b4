#pragma once
// The extended data of one object: every application's entry, one after the other in one byte
// array, the items kept in their file encoding so that files copy bytes instead of parsing.
//
// Entry keyed by id:   id (pointer size), data length (16 bits), data.
// Entry keyed by name: name length (16 bits), narrow name, data length (16 bits), data.

#include "database/xdata/OdBinaryData.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"

class OdDbXDataEntry;
class OdDbDatabase;

class OdDbXDataBlock {
 public:
  static constexpr OdUInt32 kIdKeySize = sizeof(OdDbIdStub*);

  // Reads the entry at the offset and moves the offset behind it; false at the end. Entries that
  // run past the array end the walk.
  bool nextEntry(OdUInt32& offset, OdDbXDataEntry& entry);
  // The entry's offset, or the array's length when there is none; names match ignoring case.
  OdUInt32 entryOffsetByName(const OdString& name, OdDbDatabase* database = nullptr);
  bool findEntryByName(const OdString& name, OdDbXDataEntry& entry, OdDbDatabase* database = nullptr);
  OdUInt32 entrySizeAt(OdUInt32 offset) const;
  // The entry at the offset (none at the end) takes newSize bytes; what follows moves.
  void resizeEntryAt(OdUInt32 offset, OdUInt32 newSize);
  // Writes the entry at the offset; empty data removes it. Into an empty block the entry goes keyed
  // by id when an id is given or the database can look the name up. OdError 126 for an empty name or an
  // id that cannot be found, 5 for data over 65535 bytes.
  void replaceEntryAt(OdUInt32 offset, const OdString& name, OdDbObjectId id, const OdBinaryData& data,
                      OdDbDatabase* database);
  // Appends an entry keyed by id (bytes read from a file).
  OdUInt8* appendIdEntry(OdDbObjectId id, OdUInt16 dataLength);
  // Re-encodes every item in the other format and keys the entries by id.
  void convertFormat(bool preR21Wanted, OdDbDatabase* database);
  void clear();
  bool isEmpty() const { return m_bytes.isEmpty(); }

  OdBinaryData m_bytes;
  bool m_keyedById = false;
  bool m_preR21 = false;
};
