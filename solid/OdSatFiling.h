#pragma once
// The modeler data of solid-model records: the block of a DWG record (SAT text in chunks, or SAT
// and SAB data running raw through the filer), SAT text spread over DXF groups 1 and 3, the text
// coding of file filers, and the text form of the change GUID.

#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/strings/OdString.h"

class OdDbDwgFiler;
class OdDbDxfFiler;

// The byte coding of SAT text in files, the same both ways: 0x21 to 0x7F become 0x9F minus the
// byte, a tab a space; other bytes stay.
void codeSatBytes(OdUInt8* bytes, OdUInt64 count);

// A window onto a DWG filer as a byte stream; units per byte 8 for bit streams, 1 for others.
class DwgAcisStream : public OdStreamBuf {
 public:
  DwgAcisStream() = default;
  ~DwgAcisStream() override;
  void attachToFiler(OdDbDwgFiler* filer, OdUInt64 unitsPerByte, OdUInt64 totalUnits);
  void attachForWriting(OdDbDwgFiler* filer);

  bool isAtEnd() override;
  OdUInt64 currentPosition() override;
  OdUInt64 streamLength() override { return m_byteLength; }
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  void writeOneByte(OdUInt8 value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;

 private:
  void bind(OdDbDwgFiler* filer);
  OdDbDwgFiler* m_filer = nullptr;
  OdUInt64 m_startPosition = 0;
  OdUInt64 m_byteLength = 0;
  OdUInt64 m_unitsPerByte = 8;
};

// The ACIS version a filer's target wants: 0 for filers that are not file filers, else by the
// file version code (106 up to R14 ... 21800 for R2013); OdError 5 above the newest.
OdUInt32 acisVersionForFiler(OdDbDwgFiler* filer);
OdUInt32 acisVersionForVersion(int fileKind, int versionCode);

// A version 1 chunk list into a new memory stream, rewound; bytes decoded in file filers.
OdMemoryStreamPtr readSatChunks(OdDbDwgFiler* filer);
// The stream from its current position as a version 1 chunk list of at most 4096 bytes a chunk.
void writeSatChunks(OdDbDwgFiler* filer, OdStreamBuf* stream);
// The whole block for the model (null: the empty block); true when model data was written.
bool writeModelerDataDwg(OdDbDwgFiler* filer, OdModelerGeometry* model, bool modelStreamFlag);
// Reads one block into the slot: the body there reads it, or a body is made from it; an empty
// block empties the slot. OdError 5 for a block version other than 1 and 2.
void readModelerDataDwg(OdDbDwgFiler* filer, OdModelerGeometryPtr& slot, bool modelStreamFlag);

// The reals of the model at the stream's position (SAT or SAB) that no model can hold: not finite,
// or beyond what a length may be. The stream is read through and put back where it was. A body
// holding one is left out of the drawing and named, as an entity holding a value that is not
// finite is.
OdUInt64 unusableRealsOfModel(OdStreamBuf* stream, bool modelStreamFlag);
// The same of a model the body just read from the stream, as the body counted them while it read it;
// read again only when the body does not count them (a body that keeps the bytes unread, a read
// that failed).
OdUInt64 unusableRealsRead(const OdModelerGeometry* body, OdStreamBuf* stream, bool modelStreamFlag);

// Gathers the SAT text of groups 1, 3 and 70 at the filer's position into the stream, decoded in
// file filers; stops before the first other group. OdError 9 past kMaxModelBytes.
void readSatFromDxf(OdDbDxfFiler* filer, OdStreamBuf* stream);
// Group 70 (1) and the model's SAT text; the text of an empty body when the model writes none.
void writeModelerDataDxf(OdDbDxfFiler* filer, OdModelerGeometry* model);
// Writes SAT text into a DXF filer as groups 1 (line ends) and 3 (leading 255-byte pieces).
class DxfOutSatStream : public OdStreamBuf {
 public:
  DxfOutSatStream() = default;
  ~DxfOutSatStream() override;
  void attachFiler(OdDbDxfFiler* filer);
  void writeOneByte(OdUInt8 value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;
  void flushPiece(int groupCode);

 private:
  OdDbDxfFiler* m_filer = nullptr;
  char m_piece[256] = {};
  OdUInt32 m_length = 0;
  bool m_codeText = true;
  bool m_afterLineEnd = false;
  char m_lineEnd = 0;
};

// The GUID record and its text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct OdModelerGuid {
  OdUInt32 data1 = 0;
  OdUInt16 data2 = 0;
  OdUInt16 data3 = 0;
  OdUInt8 data4[8] = {};
  bool operator==(const OdModelerGuid&) const = default;
};
OdString guidToText(const OdModelerGuid& guid);
// OdError 5 for a text of another length or without its braces and dashes.
OdModelerGuid guidFromText(const OdString& text);

// The empty-body text written when a model cannot be written as SAT.
extern const char kEmptyBodySat[];
