// Auxiliary header, summary information and free-space records of R18 and later drawings.

#include "fileio/dwg/OdDwgAuxRecords.h"

#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "runtime/containers/OdArray.h"
#include "runtime/streams/OdStreamBuf.h"

namespace {

using dwgbytes::getU32;
using dwgbytes::readU16;
using dwgbytes::readU32;

// A date and time of these records: Julian day and milliseconds, neither used.
void skipDate(OdStreamBuf* stream) {
  readU32(stream);
  readU32(stream);
}

}  // namespace

OdDwgAuxHeader readDwgAuxHeader(OdStreamBuf* stream) {
  OdUInt8 record[kDwgAuxHeaderSize];
  stream->readBytes(record, kDwgAuxHeaderSize);
  OdDwgAuxHeader header;
  header.valueAt07 = getU32(record + 0x07);
  header.valueAt53 = getU32(record + 0x53);
  return header;
}

void readDwgSummaryInfo(OdStreamBuf* stream, OdDwgTextReader& textReader, OdDbDatabase* database) {
  OdString texts[8];
  for (OdString& text : texts) text = textReader.readText(stream);
  readU32(stream);
  readU32(stream);
  skipDate(stream);
  skipDate(stream);
  // Read the whole record before the database is touched: a short record changes nothing.
  const OdUInt16 count = readU16(stream);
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
  readU32(stream);
  readU32(stream);
  skipDate(stream);
  const OdUInt32 kept = readU32(stream);
  const OdUInt8 count = stream->readOneByte();
  for (unsigned i = 0; i < count; ++i) {
    readU32(stream);
    readU32(stream);
  }
  return kept;
}
