#pragma once
// Records of a file that carry one handle (files of other writers repeat handles): what each record
// is, and which of them a reference to the handle takes by the place it fills in the record that
// holds it (a table's entries its records, a block's its entities, an owner's entry the record that
// names it owner, a block's layout the layout). The DWG loader takes each reference so as it reads
// it; the DXF loader, whose references come before it meets the second record of a handle, takes
// those of a drawing that repeats handles once its records are read (OdDbSharedHandleReferences).

#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/base/OdTypes.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbIdStub;
class OdDbObjectId;
class OdRxClass;

// What a record is, for the places a reference fills.
enum OdDbSharedHandleTrait : OdUInt32 {
  kSharedEntity = 0x1,
  kSharedDictionary = 0x2,
  kSharedSymbolTable = 0x4,
  kSharedTableRecord = 0x8,
  kSharedBlockRecord = 0x10,
  kSharedComplexEntity = 0x20,  // an entity that owns entities: an insert's attributes, a polyline's vertices
  kSharedSubEntity = 0x40,  // an entity an entity owns
  kSharedGroup = 0x80,
  kSharedHeader = 0x100,  // the header variables
  kSharedLayout = 0x200,
  kSharedLayer = 0x400,
  kSharedSortTable = 0x800,  // a block's draw order, which names the block and its entities
};

// The traits of a record of the class.
OdUInt32 odDbSharedHandleTraits(const OdRxClass* cls);

// One record of a handle that others carry too.
struct OdDbSharedHandleRecord {
  OdDbIdStub* stub = nullptr;  // where it is read: the handle's own stub, or the free one it was given
  OdUInt64 position = 0;  // where its record lies in a DWG file
  OdUInt32 traits = 0;  // what the record is, by its class
  OdString kind;  // its DXF name
  const OdRxClass* cls = nullptr;
  OdUInt64 owner = 0;  // the owner's handle a record that is no entity names, 0 unknown
};

// The references read so far from the record being read, which tell its places apart: its owner
// comes first, its reactors and extension dictionary before the rest.
struct OdDbReferenceTrail {
  OdUInt32 count = 0;
  OdUInt32 hardPointers = 0;
  bool onlySoftPointers = true;
  // Counts one more reference of the DWG code (2 and 3 owning, 4 and the relative codes soft
  // pointers, 5 a hard pointer).
  void add(OdUInt8 code) {
    ++count;
    if (!(code == 4 || code >= 6)) onlySoftPointers = false;
    if (code == 5) ++hardPointers;
  }
};

// What the choices below look up in each list of records of a handle, worked out once per list and
// kind of place: the records that fit the place in their order, for each owner those that name it.
// A list's thousandth reference then costs what its first does (a block that lists a thousand
// entities of one handle). Kept beside the lists by their keeper, and cleared when a list changes.
class OdDbSharedHandlePicks {
 public:
  OdDbSharedHandlePicks();
  ~OdDbSharedHandlePicks();
  OdDbSharedHandlePicks(const OdDbSharedHandlePicks&) = delete;
  OdDbSharedHandlePicks& operator=(const OdDbSharedHandlePicks&) = delete;
  void clear();

  struct Lists;
  Lists& lists() { return *m_lists; }

 private:
  std::unique_ptr<Lists> m_lists;
};

// The record of the handle that a reference of the DWG code takes, the references before it in its
// record being `before`: reader is the record that holds it (its traits readerTraits, kSharedHeader
// for the header variables; the handle it carries readerHandle), found the id the handle gives.
// occurrence counts the reader's references to the handle before this one: a list of the reader's
// (a block's entities, a dictionary's entries) takes each fitting record once, in their order;
// kOdDbLastOccurrence takes the last record that fits.
OdDbObjectId odDbSharedHandleChoice(const std::vector<OdDbSharedHandleRecord>& records, OdDbSharedHandlePicks& picks,
                                    const OdDbObjectId& found, OdUInt8 code, const OdDbIdStub* reader,
                                    OdUInt32 readerTraits, OdUInt64 readerHandle, const OdDbReferenceTrail& before,
                                    OdUInt32 occurrence = 0);

constexpr OdUInt32 kOdDbLastOccurrence = ~OdUInt32(0);

// How many references to each shared handle a record has made so far, for the occurrence above. A
// block record references every entity of its block, so both are constant in time: clear() starts
// a new count without touching the old ones, which next() takes as zero.
class OdDbSharedHandleOccurrences {
 public:
  // The references to the handle's stub counted before this one, which is counted.
  OdUInt32 next(const OdDbIdStub* stub);
  void clear() { ++m_record; }

 private:
  struct Count {
    OdUInt64 record = 0;  // the record whose references it counts
    OdUInt32 count = 0;
  };
  std::unordered_map<const OdDbIdStub*, Count> m_counts;
  OdUInt64 m_record = 1;
};
