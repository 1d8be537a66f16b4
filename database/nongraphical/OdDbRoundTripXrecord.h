#pragma once
// Data that an older file version cannot hold is parked, on save, in the xrecord
// "ACAD_XREC_ROUNDTRIP" of the object's extension dictionary as entries: a 102 marker item holding
// the entry's key (compared exactly), then the entry's value items. The load conversion takes the
// entries back and drops the xrecord, and an extension dictionary left empty.
//
// Producer (in a downgradeForSave):
//   if (format == 0 && odDbSaveRoundTripOn(object)) { build chain; odDbParkRoundTripItems(object, chain); }
// Consumer (in an upgradeAfterLoad):
//   OdDbRoundTripReader reader(object);
//   OdResBufPtr previous;
//   if (OdResBufPtr marker = reader.findEntry(OD_T("KEY"), previous)) {
//     OdResBufPtr value = marker->next();          // check its code; apply it
//     reader.removeItems(previous, 2);             // the marker and its one value
//   }
//   reader.finish();

#include "database/xdata/OdResBuf.h"
#include "runtime/strings/OdString.h"

class OdDbObject;
class OdDbXrecord;

// The key of the container in the extension dictionary.
extern const OdChar* const kOdDbRoundTripXrecordName;  // "ACAD_XREC_ROUNDTRIP"

// The host services' SAVEROUNDTRIP setting for the object's database (false without database).
bool odDbSaveRoundTripOn(const OdDbObject* object);

// Scans the chain for the first item of the code whose text equals the text exactly. On a hit stores
// the item and the one before it (null when it is the first) and returns true.
bool findResBufEntry(const OdResBuf* start, OdResBufPtr& found, OdResBufPtr& previous, const OdString& text,
                     int code = 102);

// A new buffer of a boolean code holding the value; OdError_InvalidResBuf (68) for another code.
OdResBufPtr makeBoolResBuf(int code, bool value);

// Producers. The object must be open for write when it has no live extension dictionary yet; the
// container is created (merge style 1) with the dictionary when missing. A null chain does nothing.
// Appends the chain after the container's items.
void odDbParkRoundTripItems(OdDbObject* object, const OdResBuf* chain);
// Puts the chain in front of the container's items and stores the whole.
void odDbParkRoundTripItemsInFront(OdDbObject* object, OdResBuf* chain);

// A save conversion that changed the object in memory for the file lists it: once the file is
// written its load conversion runs, as a load of the file would, and takes back what it parked.
void odDbPutBackAfterSave(OdDbObject* object);
// The same for an object the save lets a proxy stand in for, because the file cannot hold it:
// the object takes its identity back from the proxy before its load conversion runs.
void odDbBringBackAfterSave(OdDbObject* object);
// An object the file has no room for at all shows as erased until the file is written; the
// drawing in memory keeps it, and every reference to it, as it was.
void odDbLeaveOutOfSave(OdDbObject* object);

// Consumer side: the container of one object, opened for write, and its items as a chain.
class OdDbRoundTripReader {
 public:
  // Opens the extension dictionary and the container for write; without them the reader is empty.
  // An extension dictionary of another class raises OdError_NotThatKindOfClass; an entry of that
  // name that is no xrecord counts as none.
  explicit OdDbRoundTripReader(OdDbObject* object);
  ~OdDbRoundTripReader();
  OdDbRoundTripReader(const OdDbRoundTripReader&) = delete;
  OdDbRoundTripReader& operator=(const OdDbRoundTripReader&) = delete;

  // Whether the object has a container.
  bool hasContainer() const;
  // The chain as last read or changed here (items are read when the reader opens).
  OdResBufPtr chain() const { return m_chain; }
  // Reads the container's items again (a fresh read, as consumers do for each key).
  void reload();

  // The first 102 item holding exactly the key, with the item before it; null when absent.
  OdResBufPtr findEntry(const OdString& key, OdResBufPtr& previous) const;
  // Unlinks count items that follow previous (from the chain's start when previous is null) and
  // writes the chain back. Fewer items than count: as many as there are.
  void removeItems(const OdResBufPtr& previous, int count);
  // Drops everything after previous (the whole chain when previous is null) and writes the chain
  // back: the handling of a malformed entry.
  void cutAfter(const OdResBufPtr& previous);
  // Writes the current chain back to the container.
  void store();

  // Erases the container when it holds no items (also removing its entry from the extension
  // dictionary when asked), then drops an extension dictionary left without entries.
  void finish(bool removeEntryOfErased = false);

 private:
  OdDbObject* m_object;
  OdDbXrecord* m_xrecord = nullptr;  // one reference held
  OdResBufPtr m_chain;
};
