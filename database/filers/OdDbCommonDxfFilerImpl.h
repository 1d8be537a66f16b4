#pragma once
// The part of the DXF file filers shared by both encodings: the controller, a read buffer over the
// controller's stream, result buffers and item copy. Reading goes through the buffer so that a
// large file costs no virtual call per byte; the buffer is dropped whenever the stream moved under it.

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "database/filers/OdDbDxfFiler.h"
#include "database/xdata/OdDxfGroupCodes.h"

class OdDbIdStub;
class OdStreamBuf;

// A reference read from a DXF file, with the record that was being read: a loader that may meet a
// second record of a handle later keeps them, so as to take again only the references of the
// records that named such a handle.
struct OdDbDxfReadReference {
  const OdDbIdStub* reader;
  const OdDbIdStub* target;
};

class OdDbCommonDxfFilerImpl : public OdDbDxfFiler {
 public:
  ODRX_DECLARE_MEMBERS(OdDbCommonDxfFilerImpl);

  OdResult currentStatus() const override;
  void changeStatus(OdResult status) override;
  FilerKind kindOfFiler() const override { return kFileFiler; }
  OdDbDatabase* targetDatabase() const override;
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  void attachController(OdDbFilerController* controller) override;
  OdDbFilerController* attachedController() const override { return m_controller; }

  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override;

  OdResBufPtr readResultBuffer() override;
  void writeResultBuffer(const OdResBuf* item) override;
  void copyItemTo(OdDbDxfFiler* target) override;
  // copyItemTo for a target of this kind, whose writers take the values straight.
  void copyItemToFiler(OdDbCommonDxfFilerImpl* target) { copyValueToFiler(nextGroupCode(), target); }
  // The same for the item whose code was just read.
  void copyValueToFiler(int code, OdDbCommonDxfFilerImpl* target);
  // Reads the next item of the source by its value type and writes it here.
  void copyItemFrom(OdDbDxfFiler* source);

  // The current text value as the bytes it was read from, when readStringInto would give exactly
  // these bytes widened one to one (no escapes, no code-page conversion, no zero byte); false
  // otherwise. Valid until the next item is read.
  virtual bool plainValueText(const char*& text, std::size_t& length);
  // The UTF-16 code units of such bytes, low byte first: 2 * length bytes.
  static void plainTextUnits(const char* text, std::size_t length, OdUInt8* units);
  // Writes a text group whose text is such bytes widened; filers that keep texts as bytes or code
  // units store them without building the text.
  virtual void writePlainText(int groupCode, const char* text, std::size_t length);

  // The next item of the record's own groups: false, with the item left unread, at the start of the
  // next object (group 0) or of the extended data (group 1001); else its code, as nextGroupCode.
  virtual bool nextRecordGroup(int& code);

  // The current binary chunk's bytes as readBinaryChunk gives them, without an array to hold them;
  // valid until the next item is read.
  virtual const OdUInt8* binaryChunkBytes(OdUInt32& length);
  // The current binary chunk's byte count, as binaryChunkBytes gives it; its bytes are written to
  // out when they are at most limit, else nothing is. A filer that holds the chunk as text decodes
  // it straight there.
  virtual std::size_t binaryChunkInto(OdUInt8* out, std::size_t limit);

  // Looks at the items ahead, without reading them, for a handle group (5 or 105) before the end of
  // the data (a group 0, 100 or 1001), at most itemBound items: 1 with the handle found, 0 when the
  // data ends or the bound is reached first, -1 when the read buffer cannot tell (the caller then
  // reads ahead and comes back). Here always -1.
  virtual int peekRecordHandle(OdObjectHandle& handle, OdUInt64 itemBound);

  // The ASCII filer's line counter; 0 and ignored here.
  virtual OdUInt64 lineNumber() const { return 0; }
  virtual void setLineNumber(OdUInt64) {}

  // The reals read from records' own groups (extended data apart) that were not finite since the
  // count was last taken; the loader leaves out an entity that holds one.
  OdUInt32 takeNonFiniteReals() {
    const OdUInt32 count = m_nonFiniteReals;
    m_nonFiniteReals = 0;
    return count;
  }
  void addNonFiniteReals(OdUInt32 count) { m_nonFiniteReals += count; }

  // The record being read, as the loader begins it: where its groups start (after its group 0, no
  // item pending), the ASCII filer's line there, and whether it is read without subclass markers.
  struct RecordPlace {
    OdUInt64 start = 0;
    OdUInt64 line = 0;
    bool known = false;
    bool markerless = false;
  };
  // Begins a record at the filer's position, read with its markers; answers the enclosing record's
  // place, which endRecord gives back.
  RecordPlace beginRecord();
  void endRecord(const RecordPlace& outer);
  const RecordPlace& recordPlace() const { return m_record; }
  // For a record whose readers matched no subclass marker and that ended (at its next group 0 or
  // its extended data) without one: true, the filer back at the record's start and reading it
  // without markers. False when the start is not known, the record is read so already, or it has
  // groups left.
  bool readAgainWithoutMarkers();

  // The loader's reading: the end of the stream met where an item begins reads as a group 0 "EOF"
  // of the filer's own (atSuppliedEnd), so that the record a file ends after ends there as at its
  // next record, and whatever is open (a sequence, a block, a table, a section) is closed as at an
  // EOF. After many such reads the end raises OdError 46, as without, so that no reader waiting
  // for another item goes round for ever.
  void supplyEndOfFile(bool supply) {
    m_supplyEnd = supply;
    m_suppliedEnds = 0;
  }
  // Whether the current item is that group 0.
  virtual bool atSuppliedEnd() const { return false; }

  // Every reference read from now on goes into the log (null: none is kept), as the reader's.
  void logReferences(std::vector<OdDbDxfReadReference>* log) { m_referenceLog = log; }
  void setReferenceReader(const OdDbIdStub* reader) { m_referenceReader = reader; }
  const OdDbIdStub* referenceReader() const { return m_referenceReader; }

 protected:
  OdDbCommonDxfFilerImpl();
  ~OdDbCommonDxfFilerImpl() override;

  // The controller's stream; OdError 4 without one.
  OdStreamBuf* stream();
  // Makes the buffer agree with the stream's position; drops it when the stream moved.
  void syncBuffer();
  // Refills the buffer; false at the end of the stream.
  bool fillBuffer();
  bool bufferAtEnd() { return m_bufPos >= m_bufLen && !fillBuffer(); }
  // The stream is placed where reading stopped, so that others see the logical position.
  void releaseBuffer();
  // Exactly count bytes; OdError 46 when the stream ends first.
  void readRaw(void* out, OdUInt32 count);
  OdUInt8 readRawByte();
  void writeRaw(const void* data, OdUInt32 count);
  // Value type of a group code; angle codes and all.
  static int valueTypeOf(int code) { return dxfGroupCodeValueType(code); }
  // The id of a handle in the target database (a stub made for an unknown handle); null for 0.
  OdDbObjectId idOfHandle(const OdObjectHandle& handle);
  int drawingCodePage() const;
  // Counts a push back of the item at the place: a reader that pushes one item back again and
  // again without reading on would never end, so past a bound the file is refused (OdError 248
  // naming the group code and the place).
  void notePushBack(int groupCode, OdUInt64 place, const char* placeKind);
  // isAtSubclassMarker of a record read without markers: back at its first group after the
  // object's own (handle, application groups, owner) and any marker it gives, for the entity's
  // part; after the entity's too for the reader of any other class.
  void rewindToRecordGroups(bool entityPart);
  // The end of the stream where an item begins: counts one more supplied EOF, or raises OdError 46
  // when none is asked for or past the bound.
  void takeSuppliedEnd();
  bool suppliesEnd() const { return m_supplyEnd; }
  // A group the end of the stream cuts short while the end is supplied: named to the load (see
  // OdDbDxfLoadController::noteGroupCutShort).
  void noteGroupCutShort(bool ofTheRecord, const OdString& detail, const OdString& place);
  // Counts a real read under the code that is not finite.
  void noteReal(int groupCode, double value) const {
    if (!std::isfinite(value) && groupCode < 1000) ++m_nonFiniteReals;
  }

  OdDbFilerController* m_controller = nullptr;  // not counted: the controller holds the filer

  std::vector<char> m_buf;
  OdUInt32 m_bufPos = 0;
  OdUInt32 m_bufLen = 0;
  OdUInt64 m_bufStart = 0;  // stream position of m_buf[0]
  OdUInt64 m_streamEnd = 0;  // stream length when the buffer was synced
  OdStreamBuf* m_bufStream = nullptr;

 private:
  OdArray<OdUInt8> m_chunk;  // the binary chunk in transit while copying
  OdUInt64 m_pushedBackAt = ~OdUInt64(0);
  OdUInt32 m_pushBacks = 0;
  mutable OdUInt32 m_nonFiniteReals = 0;
  RecordPlace m_record;
  bool m_supplyEnd = false;
  OdUInt32 m_suppliedEnds = 0;
  std::vector<OdDbDxfReadReference>* m_referenceLog = nullptr;
  const OdDbIdStub* m_referenceReader = nullptr;
};

// The filer as a common DXF filer, or null for another kind.
OdDbCommonDxfFilerImpl* commonDxfFilerOf(OdDbDxfFiler* filer);

// For the reader of a class whose subclass marker the record does not give, at the record's end
// (the groups of its class taken by its parents' readers): true, the filer back at the record's
// start and reading it without markers, so that the object reads its classes again by their group
// codes, as a record without any marker is read. False when the filer is not a file filer, the
// record is read so already, or it has groups left.
bool odDbReadRecordAgainWithoutMarkers(OdDbDxfFiler* filer);

// What a record that ends something without its end (a table without ENDTAB) is named as in the
// repair: its name, or "the end of the file" for the EOF a file filer supplied at its stream's end.
OdString odDbDxfRecordEndingAt(OdDbDxfFiler* filer, const OdString& recordName);

// Handle text of either case to a handle; anything else gives handle 0.
OdObjectHandle handleFromText(const OdString& text);

// The 8 bytes at the cursor as a double, the cursor moved past them; zero, subnormals, infinities
// and not-a-number give 0.0.
double readCheckedDouble(const OdUInt8*& cursor);
// 8 bytes of the stream as a 64-bit integer.
OdInt64 readInt64FromStream(OdStreamBuf* stream);
