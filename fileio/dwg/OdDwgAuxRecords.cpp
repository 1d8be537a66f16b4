// Auxiliary header, summary information and free-space records of R18 and later drawings.

#include "fileio/dwg/OdDwgAuxRecords.h"

#include "database/objects/OdDbDatabaseSummaryInfo.h"
#include "runtime/OdArray.h"
#include "runtime/OdStreamBuf.h"

namespace {

OdUInt32 littleEndian32(const OdUInt8* bytes) {
  return OdUInt32(bytes[0]) | (OdUInt32(bytes[1]) << 8) | (OdUInt32(bytes[2]) << 16) |
         (OdUInt32(bytes[3]) << 24);
}

OdUInt32 read32(OdStreamBuf* stream) {
  OdUInt8 bytes[4];
  stream->readBytes(bytes, 4);
  return littleEndian32(bytes);
}

OdUInt16 read16(OdStreamBuf* stream) {
  OdUInt8 bytes[2];
  stream->readBytes(bytes, 2);
  return OdUInt16(bytes[0] | (bytes[1] << 8));
}

// A date and time of these records: Julian day and milliseconds, neither used.
void skipDate(OdStreamBuf* stream) {
  read32(stream);
  read32(stream);
}

}  // namespace

OdDwgAuxHeader readDwgAuxHeader(OdStreamBuf* stream) {
  OdUInt8 record[kDwgAuxHeaderSize];
  stream->readBytes(record, kDwgAuxHeaderSize);
  OdDwgAuxHeader header;
  header.valueAt07 = littleEndian32(record + 0x07);
  header.valueAt53 = littleEndian32(record + 0x53);
  return header;
}

void readDwgSummaryInfo(OdStreamBuf* stream, OdDwgTextReader& textReader, OdDbDatabase* database) {
  OdString texts[8];
  for (OdString& text : texts) text = textReader.readText(stream);
  read32(stream);
  read32(stream);
  skipDate(stream);
  skipDate(stream);
  // Read the whole record before the database is touched: a short record changes nothing.
  const OdUInt16 count = read16(stream);
  OdArray<OdString> pairs;
  for (OdUInt32 i = 0; i < OdUInt32(count) * 2; ++i) pairs.push_back(textReader.readText(stream));

  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(database);
  info->setTitle(texts[0]);
  info->setSubject(texts[1]);
  info->setAuthor(texts[2]);
  info->setKeywords(texts[3]);
  info->setComments(texts[4]);
  info->setLastSavedBy(texts[5]);
  info->setRevisionNumber(texts[6]);
  info->setHyperlinkBase(texts[7]);
  for (OdUInt32 i = 0; i + 1 < pairs.size(); i += 2) info->addCustom(pairs[i], pairs[i + 1]);
  storeSummaryInfo(info.get());
}

OdUInt32 readDwgFreeSpaceInfo(OdStreamBuf* stream) {
  read32(stream);
  read32(stream);
  skipDate(stream);
  const OdUInt32 kept = read32(stream);
  const OdUInt8 count = stream->readOneByte();
  for (unsigned i = 0; i < count; ++i) {
    read32(stream);
    read32(stream);
  }
  return kept;
}
