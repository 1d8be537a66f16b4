// The writers of the paged container.
#include "fileio/dwg/OdDwgR18FileWriter.h"

#include <cstring>

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "fileio/dwg/OdDwgAuxRecords.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dwg/r18/OdDwgR18FileSection.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/strings/OdCodePage.h"

namespace {

using namespace dwgbytes;

constexpr OdUInt32 kDataPageSize = 0x7400;
constexpr OdUInt32 kSummaryPageSize = 0x100;
constexpr OdUInt32 kPreviewPageSize = 0x400;
constexpr OdUInt32 kPlainHeaderArea = 0x100;
constexpr OdUInt8 kObjectsSectionMarker[4] = {0xCA, 0x0D, 0x00, 0x00};

}  // namespace

// -------------------------------------------------------------------------------------------------
// Life.

OdDwgR18FileWriter::OdDwgR18FileWriter() = default;
OdDwgR18FileWriter::~OdDwgR18FileWriter() = default;

OdSmartPtr<OdDwgR18FileWriter> OdDwgR18FileWriter::createObject() {
  return OdRxObjectImpl<OdDwgR18FileWriter>::createObject();
}
OdSmartPtr<OdDwgR24FileWriter> OdDwgR24FileWriter::createObject() {
  return OdRxObjectImpl<OdDwgR24FileWriter>::createObject();
}
OdSmartPtr<OdDwgR27FileWriter> OdDwgR27FileWriter::createObject() {
  return OdRxObjectImpl<OdDwgR27FileWriter>::createObject();
}

OdDwgFileWriterPtr newDwgFileWriterFor(OdInt32 version) {
  switch (version) {
    case OdDb::kDwgVersionAC1012:
    case OdDb::kDwgVersionR14:
    case OdDb::kDwgVersionR2000: return OdDwgFileWriter::createObject();
    case OdDb::kDwgVersionR2004: return OdDwgR18FileWriter::createObject();
    case OdDb::kDwgVersionR2010: return OdDwgR24FileWriter::createObject();
    case OdDb::kDwgVersionR2013: return OdDwgR27FileWriter::createObject();
    default: return OdDwgFileWriterPtr();
  }
}

OdStreamBufPtr OdDwgR18FileWriter::fileStream() { return OdDwgR18FileController::fileStream(); }

bool OdDwgR18FileWriter::writesVersion(OdInt32 version) const { return version == OdDb::kDwgVersionR2004; }
bool OdDwgR24FileWriter::writesVersion(OdInt32 version) const { return version == OdDb::kDwgVersionR2010; }
bool OdDwgR27FileWriter::writesVersion(OdInt32 version) const { return version == OdDb::kDwgVersionR2013; }

int OdDwgR18FileWriter::writerClassIndex() const { return 1; }
int OdDwgR24FileWriter::writerClassIndex() const { return 2; }
int OdDwgR27FileWriter::writerClassIndex() const { return 3; }

// -------------------------------------------------------------------------------------------------
// Small records.

void OdDwgR18FileWriter::appendSummaryText(Bytes& out, const OdString& text) const {
  std::vector<char> narrow;
  wideToNarrowWithCodePage(m_textCodePage, text.c_str(), text.getLength(), narrow);
  if (narrow.size() >= 0x7FFF) narrow.resize(0x7FFE);  // the count is a signed 16-bit value
  appendU16(out, OdUInt16(narrow.size() + 1));
  out.insert(out.end(), narrow.begin(), narrow.end());
  out.push_back(0);
}

void OdDwgR24FileWriter::appendSummaryText(Bytes& out, const OdString& text) const {
  const int length = text.getLength() < 0xFFFE ? text.getLength() : 0xFFFE;
  if (length == 0) {
    appendU16(out, 0);
    return;
  }
  appendU16(out, OdUInt16(length + 1));
  for (int i = 0; i < length; ++i) appendU16(out, OdUInt16(text.c_str()[i]));
  appendU16(out, 0);
}

OdDwgFileWriter::Bytes OdDwgR18FileWriter::summaryInfoData() const {
  Bytes out;
  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(m_database);
  const OdString texts[8] = {info->title(),      info->subject(),      info->author(),
                             info->keywords(),   info->comments(),     info->lastSavedBy(),
                             info->revisionNumber(), info->hyperlinkBase()};
  for (const OdString& text : texts) appendSummaryText(out, text);
  appendU32(out, 0);  // total editing time
  appendU32(out, 0);
  for (int i = 0; i < 4; ++i) appendU32(out, 0);  // creation and update dates, not kept here
  const OdInt32 custom = info->customCount();
  const OdUInt16 count = custom > 0 ? OdUInt16(custom < 0xFFFF ? custom : 0xFFFF) : 0;
  appendU16(out, count);
  for (OdUInt16 i = 0; i < count; ++i) {
    OdString key, value;
    info->customAt(i, key, value);
    appendSummaryText(out, key);
    appendSummaryText(out, value);
  }
  appendU32(out, 0);
  appendU32(out, 0);
  return out;
}

OdDwgFileWriter::Bytes OdDwgR18FileWriter::auxHeaderData() const {
  Bytes out(kDwgAuxHeaderSize, 0);
  OdUInt8* p = out.data();
  p[0] = 0xFF;
  p[1] = 0x77;
  p[2] = 0x01;
  putU16(p + 0x03, OdUInt16(m_version));
  putU16(p + 0x05, OdUInt16(m_maintenanceVersion));
  putU32(p + 0x07, 1);  // saves
  putU32(p + 0x0B, 0xFFFFFFFFu);
  putU16(p + 0x0F, 1);
  putU16(p + 0x17, OdUInt16(m_version));
  putU16(p + 0x19, OdUInt16(m_maintenanceVersion));
  putU16(p + 0x1B, OdUInt16(m_version));
  putU16(p + 0x1D, OdUInt16(m_maintenanceVersion));
  putU16(p + 0x1F, 0x0005);
  putU16(p + 0x21, 0x0893);
  putU16(p + 0x23, 0x0005);
  putU16(p + 0x25, 0x0893);
  putU16(p + 0x29, 1);
  const OdUInt64 seed = m_database->handseedRange();
  putU32(p + 0x4F, seed < 0x7FFFFFFFu ? OdUInt32(seed) : 0xFFFFFFFFu);
  putU32(p + 0x59, 1);  // saves again
  return out;
}

// -------------------------------------------------------------------------------------------------
// The container.

void OdDwgR18FileWriter::writeContainer() {
  OdMemoryStreamPtr file = OdMemoryStream::createWithPageSize(1 << 16);
  setFileStream(file.get());
  struct Release {
    OdDwgR18FileWriter& writer;
    ~Release() { writer.setFileStream(nullptr); }
  } release{*this};

  // The plain header and the header block are filled in last.
  const Bytes area(kPlainHeaderArea, 0);
  file->writeBytes(area.data(), OdUInt32(area.size()));

  // The sections' contents, in the order the R2000 layout makes them.
  const OdBinaryData headerVariables = headerVariablesData();
  Bytes header;
  appendSentinelSection(header, kDwgHeaderSentinel, headerVariables);
  Bytes objects(kObjectsSectionMarker, kObjectsSectionMarker + 4);
  writeObjectRecords(objects, 0);
  Bytes classes;
  appendSentinelSection(classes, kDwgClassesSentinel, classesData());
  const Bytes handles = objectMapData();
  const Bytes measurement = templateData();
  const Bytes summary = summaryInfoData();
  const Bytes aux = auxHeaderData();
  Bytes preview;
  appendEmptyPreview(preview);

  struct Section {
    const char16_t* name;
    const Bytes* data;
    OdUInt32 pageSize;
    bool compressed;
  };
  const OdUInt32 previewPageSize =
      preview.size() > kPreviewPageSize ? OdUInt32((preview.size() + 31) / 32 * 32) : kPreviewPageSize;
  const Section sections[] = {
      {u"AcDb:SummaryInfo", &summary, kSummaryPageSize, true},
      // Stored as it is: the file header points into its page for the previews.
      {u"AcDb:Preview", &preview, previewPageSize, false},
      {u"AcDb:AcDbObjects", &objects, kDataPageSize, true},
      {u"AcDb:Template", &measurement, kDataPageSize, true},
      {u"AcDb:Handles", &handles, kDataPageSize, true},
      {u"AcDb:Classes", &classes, kDataPageSize, true},
      {u"AcDb:AuxHeader", &aux, kDataPageSize, true},
      {u"AcDb:Header", &header, kDataPageSize, true},
  };
  constexpr OdUInt32 kSectionCount = sizeof(sections) / sizeof(sections[0]);

  OdArray<OdUInt8> sectionMap;
  auto appendWord = [&](OdUInt32 v) {
    OdUInt8 b[4];
    putU32(b, v);
    for (OdUInt8 x : b) sectionMap.append(x);
  };
  appendWord(kSectionCount);
  appendWord(2);
  appendWord(kDataPageSize);
  appendWord(0);
  appendWord(kSectionCount);
  OdUInt64 previewAt = 0;
  OdUInt64 summaryAt = 0;
  for (OdUInt32 i = 0; i < kSectionCount; ++i) {
    const Section& s = sections[i];
    OdDwgR18FileSectionPtr section = OdDwgR18FileSection::createObject(this);
    section->beginWriting(s.pageSize, s.compressed, i + 1);
    const OdUInt32 firstPage = pageMap().size();
    const Bytes& data = *s.data;
    std::size_t done = 0;
    while (done < data.size()) {
      const std::size_t step = std::min<std::size_t>(data.size() - done, 0x40000000u);
      section->writeBytes(data.data() + done, OdUInt32(step));
      done += step;
    }
    section->truncateHere();
    if (pageMap().size() > firstPage) {
      const OdUInt64 at = pageMap()[firstPage].filePosition + kR18DataPageHeaderSize;
      if (s.data == &preview) previewAt = at;
      if (s.data == &summary) summaryAt = pageMap()[firstPage].filePosition;
    }
    section->writeDescription(sectionMap, OdString(s.name));
  }

  // The section map, then the page map, which names its own page last.
  OdArray<OdUInt8> page;
  makeSystemPage(kR18SectionMapPageType, sectionMap.getPtr(), sectionMap.size(), page);
  const OdDwgPageMapEntry sectionMapPage = appendPage(page.size());
  writePageBytes(sectionMapPage, page.getPtr(), page.size());

  const OdUInt32 pageMapNumber = pageMap().size();
  OdUInt32 reserved = 64;
  for (int attempt = 0;; ++attempt) {
    OdArray<OdUInt8> map;
    auto appendEntry = [&](OdUInt32 number, OdUInt32 size) {
      OdUInt8 b[8];
      putU32(b, number);
      putU32(b + 4, size);
      for (OdUInt8 x : b) map.append(x);
    };
    for (OdUInt32 n = 1; n < pageMapNumber; ++n) appendEntry(n, pageMap()[n].pageSize);
    appendEntry(pageMapNumber, reserved);
    makeSystemPage(kR18PageMapPageType, map.getPtr(), map.size(), page);
    if (page.size() <= reserved) break;
    // The compressed map hardly changes with its own size word; a few rounds settle it.
    reserved = page.size() + (attempt < 4 ? 0 : 64 * OdUInt32(attempt));
    if (attempt > 16) throw OdError(eInvalidInput);
  }
  // The page takes the size it announces.
  const OdUInt32 used = page.size();
  page.resize(reserved);
  std::memset(page.asArrayPtr() + used, 0, reserved - used);
  const OdDwgPageMapEntry pageMapPage = appendPage(reserved);
  writePageBytes(pageMapPage, page.getPtr(), page.size());

  OdDwgR18HeaderData data;
  data.unknown24 = 1;
  data.lastPageNumber = pageMapPage.pageNumber;
  data.lastPageEndPosition = pageMapPage.filePosition + pageMapPage.pageSize - kPlainHeaderArea;
  data.secondHeaderPosition = pageMapPage.filePosition + pageMapPage.pageSize;
  data.sectionPageCount = pageMap().size() - 1;
  data.pageMapPageNumber = pageMapPage.pageNumber;
  data.pageMapPosition = pageMapPage.filePosition;
  data.sectionMapPageNumber = sectionMapPage.pageNumber;
  data.pageArraySize = pageMapPage.pageNumber;
  OdUInt8 block[kR18HeaderBlockSize];
  encodeHeaderBlock(data, block);
  // The copy of the header block at the end of the file.
  file->seekTo(static_cast<OdInt64>(data.secondHeaderPosition), OdStreamBuf::kSeekFromStart);
  file->writeBytes(block, sizeof(block));

  Bytes head(kPlainHeaderArea, 0);
  std::memcpy(head.data(), dwgVersionName(m_version), 6);
  head[0x0B] = OdUInt8(m_maintenanceVersion);
  head[0x0C] = 3;
  putU32(head.data() + 0x0D, OdUInt32(previewAt));
  head[0x11] = OdUInt8(m_version);
  head[0x12] = OdUInt8(m_maintenanceVersion);
  putU16(head.data() + 0x13, OdUInt16(m_textCodePage));
  putU32(head.data() + 0x20, OdUInt32(summaryAt));
  putU32(head.data() + 0x28, 0x80);
  std::memcpy(head.data() + kR18HeaderBlockOffset, block, sizeof(block));
  const OdUInt32 blockEnd = kR18HeaderBlockOffset + kR18HeaderBlockSize;
  std::memcpy(head.data() + blockEnd, headerMask(), kPlainHeaderArea - blockEnd);
  file->seekTo(0, OdStreamBuf::kSeekFromStart);
  file->writeBytes(head.data(), OdUInt32(head.size()));

  // The whole file to the caller's stream.
  Bytes whole(static_cast<std::size_t>(file->streamLength()));
  file->rewind();
  std::size_t done = 0;
  while (done < whole.size()) {
    const std::size_t step = std::min<std::size_t>(whole.size() - done, 0x40000000u);
    file->readBytes(whole.data() + done, OdUInt32(step));
    done += step;
  }
  putFile(whole);
}
