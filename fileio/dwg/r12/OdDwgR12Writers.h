#pragma once
// The writers of R12 record bodies, the mirror of the readers: each writes the fields its reader
// reads, in the same order and widths, and sets the option and flag bits that announce the optional
// fields it wrote, for the record prefix. Fields equal to their defaults are left out.

#include "database/object/OdDbObjectId.h"
#include "fileio/dwg/r12/DwgR12FileInfo.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

#include <map>
#include <vector>

class OdDbEntity;
class OdDbSymbolTableRecord;
class OdDbDatabase;

// What a writer leaves for the record prefix, and the writer's record numbers.
struct R12WriterState {
  int version = 16;
  int codePage = 30;
  OdDbDatabase* database = nullptr;
  OdUInt16 optionWord = 0;
  OdUInt8 entityFlags = 0;
  double entityElevation = 0.0;
  double entityThickness = 0.0;
  bool subEntitiesFollow = false;
  OdInt32 sequenceOwnerNumber = 0;
  std::map<OdDbObjectId, OdUInt32> recordNumbers[kR12TableCount];
  // Block records whose definition address is still to be written: their body positions.
  std::vector<std::pair<OdDbObjectId, size_t>> blockAddressPlaces;
  // Viewport entity header records whose viewport's address is still to be written: the viewport
  // and the body position of the address.
  std::vector<std::pair<OdDbObjectId, size_t>> viewportAddressPlaces;
  // The viewports written so far, and the number of the active one (0 while none is).
  OdInt32 viewportsWritten = 0;
  OdInt16 activeViewportNumber = 0;

  // The number of the record in its table; 0 for an id without one, OdError 28 above 65535.
  OdUInt32 recordNumber(int table, const OdDbObjectId& id) const;
  void resetRecord() {
    optionWord = 0;
    entityFlags = 0;
    entityElevation = 0.0;
    entityThickness = 0.0;
  }
};

// The bytes of one body, little-endian.
class R12BodyWriter {
 public:
  explicit R12BodyWriter(int codePage) : m_codePage(codePage) {}
  void writeUInt8(OdUInt8 v) { m_bytes.push_back(v); }
  void writeInt16(OdInt16 v);
  void writeInt32(OdInt32 v);
  void writeDouble(double v);
  void writePoint2d(double x, double y) {
    writeDouble(x);
    writeDouble(y);
  }
  void writePoint3d(const OdGePoint3d& p) {
    writeDouble(p.x);
    writeDouble(p.y);
    writeDouble(p.z);
  }
  // A signed 16-bit byte count and the narrow characters.
  void writeString(const OdString& text);
  // The first min(length, n) narrow characters, then zero bytes up to n; true when the text was cut.
  bool writeFixedText(const OdString& text, OdUInt32 n);
  const std::vector<OdUInt8>& bytes() const { return m_bytes; }
  std::vector<OdUInt8>& bytes() { return m_bytes; }

 private:
  std::vector<OdUInt8> m_bytes;
  int m_codePage;
};

using R12EntityWriter = void (*)(R12WriterState& state, R12BodyWriter& out, const OdDbEntity* entity);
struct R12EntityWriterRow {
  const OdChar* className;
  int type;
  R12EntityWriter write;  // null for the kinds without one
};
// The rows sorted by class name.
const R12EntityWriterRow* r12EntityWriters(size_t& count);
// The row of a class name; null when there is none.
const R12EntityWriterRow* findR12EntityWriter(const OdString& className);

using R12RecordWriter = void (*)(R12WriterState& state, R12BodyWriter& out, const OdDbSymbolTableRecord* record);
// One per table kind 0 to 10 (kind 0 the common part), indexed by kind.
const R12RecordWriter* r12RecordWriters(size_t& count);
// The writer of a kind; null outside 0 to 10.
R12RecordWriter r12RecordWriter(int kind);
