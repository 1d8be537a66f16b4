// The writers of the paged container.
#include "fileio/dwg/OdDwgR18FileWriter.h"

#include <cstring>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "fileio/dwg/OdDwgAppInfo.h"
#include "fileio/dwg/OdDwgAuxRecords.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdDwgDataStorage.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dwg/r18/OdDwgR18FileSection.h"
#include "fileio/dwg/r21/OdDwgR21Crc.h"
#include "fileio/dwg/r21/OdDwgR21FileController.h"
#include "fileio/dwg/r21/OdDwgR21FileSection.h"
#include "fileio/dwg/r21/OdDwgR21HeaderData.h"
#include "fileio/dwg/r21/OdDwgR21Limits.h"
#include "fileio/dwg/r21/OdDwgR21ReedSolomon.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/strings/OdCodePage.h"

namespace {

// Page size of most sections, and also written as a word in the section map's opening, so a change
// here alters both. The R2007 container has its own constant with the same value, which does not
// follow this one.
constexpr OdUInt32 kDataPageSize = 0x7400;
constexpr OdUInt32 kSummaryPageSize = 0x100;
// A minimum, not a limit: sectionContents raises it for a larger preview, so that the preview fits
// into one page.
constexpr OdUInt32 kPreviewPageSize = 0x400;
constexpr OdUInt32 kAppInfoPageSize = 0x400;
// Pages begin right after this area. lastPageEndPosition in the header block is counted from here,
// while the other positions are counted from the start of the file.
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

// Gives a null pointer for a version that is not listed, so the caller has to test the result.
// R2007 and R2010 share a writer class although their containers differ; its writeContainer tells
// them apart by m_version. The writesVersion methods below repeat this mapping and have to change
// together with it.
OdDwgFileWriterPtr newDwgFileWriterFor(OdInt32 version) {
  switch (version) {
    case OdDb::kDwgVersionAC1012:
    case OdDb::kDwgVersionR14:
    case OdDb::kDwgVersionR2000: return OdDwgFileWriter::createObject();
    case OdDb::kDwgVersionR2004: return OdDwgR18FileWriter::createObject();
    case OdDb::kDwgVersionR2007:
    case OdDb::kDwgVersionR2010: return OdDwgR24FileWriter::createObject();
    case OdDb::kDwgVersionR2013: return OdDwgR27FileWriter::createObject();
    default: return OdDwgFileWriterPtr();
  }
}

OdStreamBufPtr OdDwgR18FileWriter::fileStream() { return OdDwgR18FileController::fileStream(); }

bool OdDwgR18FileWriter::writesVersion(OdInt32 version) const { return version == OdDb::kDwgVersionR2004; }
bool OdDwgR24FileWriter::writesVersion(OdInt32 version) const {
  return version == OdDb::kDwgVersionR2007 || version == OdDb::kDwgVersionR2010;
}
bool OdDwgR27FileWriter::writesVersion(OdInt32 version) const { return version == OdDb::kDwgVersionR2013; }

int OdDwgR18FileWriter::writerClassIndex() const { return 1; }
int OdDwgR24FileWriter::writerClassIndex() const { return 2; }
int OdDwgR27FileWriter::writerClassIndex() const { return 3; }

// -------------------------------------------------------------------------------------------------
// Small records.

void OdDwgR18FileWriter::appendSummaryText(Bytes& out, const OdString& text) const {
  // The count is taken in bytes after the conversion to the code page and includes the closing
  // zero: "abc" gives the count 4, three bytes and a zero. An empty text still gives the count 1
  // and its zero.
  std::vector<char> narrow;
  wideToNarrowWithCodePage(m_textCodePage, text.c_str(), text.getLength(), narrow);
  // Cutting at 0x7FFE bytes leaves room for the closing zero, so the greatest count written is
  // 0x7FFF.
  if (narrow.size() >= 0x7FFF) narrow.resize(0x7FFE);  // the count is a signed 16-bit value
  dwgbytes::appendU16(out, OdUInt16(narrow.size() + 1));
  out.insert(out.end(), narrow.begin(), narrow.end());
  out.push_back(0);
}

// The wide form of the text, counted in 16-bit units with the closing zero: "abc" gives the count
// 4 and four units, ten bytes in all. An empty text is the count 0 alone, with no zero after it,
// unlike the narrow form. The limit of 0xFFFE units keeps the count with its zero within 16 bits.
void OdDwgR24FileWriter::appendSummaryText(Bytes& out, const OdString& text) const {
  const int length = text.getLength() < 0xFFFE ? text.getLength() : 0xFFFE;
  if (length == 0) {
    dwgbytes::appendU16(out, 0);
    return;
  }
  dwgbytes::appendU16(out, OdUInt16(length + 1));
  for (int i = 0; i < length; ++i) dwgbytes::appendU16(out, OdUInt16(text.c_str()[i]));
  dwgbytes::appendU16(out, 0);
}

// The order of the fields is the record's layout and nothing in it names them, so they can't be
// moved. One body serves both text forms, because appendSummaryText is overridden by the later
// writer.
OdDwgFileWriter::Bytes OdDwgR18FileWriter::summaryInfoData() const {
  Bytes out;
  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(m_database);
  const OdString texts[8] = {info->title(),    info->subject(),     info->author(),         info->keywords(),
                             info->comments(), info->lastSavedBy(), info->revisionNumber(), info->hyperlinkBase()};
  for (const OdString& text : texts) appendSummaryText(out, text);
  dwgbytes::appendU32(out, 0);  // total editing time
  dwgbytes::appendU32(out, 0);
  for (int i = 0; i < 4; ++i) dwgbytes::appendU32(out, 0);  // creation and update dates, not kept here
  const OdInt32 custom = info->customCount();
  // A negative number of custom properties becomes 0 and one above 0xFFFF is capped. The loop
  // below runs on this same value, so the count written agrees with the pairs that follow it.
  const OdUInt16 count = custom > 0 ? OdUInt16(custom < 0xFFFF ? custom : 0xFFFF) : 0;
  dwgbytes::appendU16(out, count);
  for (OdUInt16 i = 0; i < count; ++i) {
    OdString key, value;
    info->customAt(i, key, value);
    appendSummaryText(out, key);
    appendSummaryText(out, value);
  }
  dwgbytes::appendU32(out, 0);
  dwgbytes::appendU32(out, 0);
  return out;
}

// The values come from initDefaults and not from the drawing; m_version merely selects the layout.
OdDwgFileWriter::Bytes OdDwgR18FileWriter::appInfoData() const {
  OdDwgAppInfo info;
  info.initDefaults();
  Bytes out;
  if (m_version == OdDb::kDwgVersionR2004) {
    // The name, the class version, then the version, comment and product texts.
    appendSummaryText(out, info.name);
    dwgbytes::appendU32(out, OdUInt32(info.classVersion));
    appendSummaryText(out, info.versionText);
    appendSummaryText(out, info.comment);
    appendSummaryText(out, info.productText);
    return out;
  }
  // From R2007 on: the class version, the name, the format version, then each text after its
  // 16-byte checksum.
  dwgbytes::appendU32(out, OdUInt32(info.classVersion));
  appendSummaryText(out, info.name);
  dwgbytes::appendU32(out, OdUInt32(info.formatVersion));
  const OdString* texts[3] = {&info.versionText, &info.comment, &info.productText};
  for (int i = 0; i < 3; ++i) {
    // The checksum is copied from the record and not computed from the text here, so a text
    // changed in the defaults needs its checksum changed with it. Entry i of checksums belongs to
    // entry i of texts.
    out.insert(out.end(), info.checksums[i], info.checksums[i] + 16);
    appendSummaryText(out, *texts[i]);
  }
  return out;
}

OdDwgFileWriter::Bytes OdDwgR18FileWriter::revisionHistoryData() const {
  // No revisions are kept: three zero words for R2004, four from R2007 on.
  Bytes out;
  const int words = m_version == OdDb::kDwgVersionR2004 ? 3 : 4;
  for (int i = 0; i < words; ++i) dwgbytes::appendU32(out, 0);
  return out;
}

OdDwgFileWriter::Bytes OdDwgR18FileWriter::auxHeaderData() const {
  // The record has a fixed size and starts as zeros, so an offset that is not set below is written
  // as zero.
  Bytes out(kDwgAuxHeaderSize, 0);
  OdUInt8* p = out.data();
  p[0] = 0xFF;
  p[1] = 0x77;
  p[2] = 0x01;
  dwgbytes::putU16(p + 0x03, OdUInt16(m_version));
  dwgbytes::putU16(p + 0x05, OdUInt16(m_maintenanceVersion));
  dwgbytes::putU32(p + 0x07, 1);  // saves
  dwgbytes::putU32(p + 0x0B, 0xFFFFFFFFu);
  dwgbytes::putU16(p + 0x0F, 1);
  dwgbytes::putU16(p + 0x17, OdUInt16(m_version));
  dwgbytes::putU16(p + 0x19, OdUInt16(m_maintenanceVersion));
  dwgbytes::putU16(p + 0x1B, OdUInt16(m_version));
  dwgbytes::putU16(p + 0x1D, OdUInt16(m_maintenanceVersion));
  dwgbytes::putU16(p + 0x1F, 0x0005);
  dwgbytes::putU16(p + 0x21, 0x0893);
  dwgbytes::putU16(p + 0x23, 0x0005);
  dwgbytes::putU16(p + 0x25, 0x0893);
  dwgbytes::putU16(p + 0x29, 1);
  const OdUInt64 seed = m_database->handseedRange();
  // A seed that does not fit below 0x7FFFFFFF is replaced by 0xFFFFFFFF instead of being cut to
  // its low 32 bits: 0x2A5 is written as it is, while 0x80000000 becomes 0xFFFFFFFF.
  dwgbytes::putU32(p + 0x4F, seed < 0x7FFFFFFFu ? OdUInt32(seed) : 0xFFFFFFFFu);
  dwgbytes::putU32(p + 0x59, 1);  // saves again
  return out;
}

// -------------------------------------------------------------------------------------------------
// The container.

std::vector<OdDwgR18FileWriter::SectionData> OdDwgR18FileWriter::sectionContents() {
  // Made in the order of the R2000 layout: the header, then the objects, whose classes the classes
  // section then counts.
  const OdBinaryData headerVariables = headerVariablesData();
  Bytes header;
  appendSentinelSection(header, kDwgHeaderSentinel, headerVariables);
  Bytes objects(kObjectsSectionMarker, kObjectsSectionMarker + 4);
  writeObjectRecords(objects, 0);
  Bytes classes;
  appendSentinelSection(classes, kDwgClassesSentinel, classesData());
  Bytes preview;
  // The container of R2007 keeps the previews in codewords, where no file offset reaches them.
  if (m_version == OdDb::kDwgVersionR2007)
    appendEmptyPreview(preview);
  else
    appendPreview(preview, 0);  // placed when its page's position is known
  // Rounds a large preview up to a multiple of 32 and takes that as the page size: 1500 bytes give
  // 1504, and 1024 or fewer keep 0x400. The preview must stay in one page, since the file header
  // holds a single position for it and page headers would otherwise cut through its bytes.
  const OdUInt32 previewPageSize =
      preview.size() > kPreviewPageSize ? OdUInt32((preview.size() + 31) / 32 * 32) : kPreviewPageSize;
  std::vector<SectionData> sections;
  // The order of these calls is the order of the sections in the file. The last member lets
  // writeContainer recognise the sections whose position the file header needs, or which stay
  // unenciphered.
  sections.push_back({u"AcDb:SummaryInfo", summaryInfoData(), kSummaryPageSize, true, SectionData::kSummary});
  // Stored as it is: the file header points into its page for the previews.
  sections.push_back({u"AcDb:Preview", std::move(preview), previewPageSize, false, SectionData::kPreview});
  sections.push_back({u"AcDb:AcDbObjects", std::move(objects), kDataPageSize, true, SectionData::kOther});
  sections.push_back({u"AcDb:Template", templateData(), kDataPageSize, true, SectionData::kOther});
  // Stays behind writeObjectRecords above: the map is made from what the writer holds by then, not
  // from an argument.
  sections.push_back({u"AcDb:Handles", objectMapData(), kDataPageSize, true, SectionData::kOther});
  sections.push_back({u"AcDb:Classes", std::move(classes), kDataPageSize, true, SectionData::kOther});
  sections.push_back({u"AcDb:AuxHeader", auxHeaderData(), kDataPageSize, true, SectionData::kOther});
  sections.push_back({u"AcDb:Header", std::move(header), kDataPageSize, true, SectionData::kOther});
  sections.push_back({u"AcDb:AppInfo", appInfoData(), kAppInfoPageSize, true, SectionData::kOther});
  sections.push_back({u"AcDb:RevHistory", revisionHistoryData(), kSummaryPageSize, true, SectionData::kOther});
  // The VBA project's bytes follow a head of 16 bytes, which readers pass over.
  if (!m_vbaProject.empty()) {
    Bytes project(16, 0);
    project.insert(project.end(), m_vbaProject.begin(), m_vbaProject.end());
    sections.push_back({u"AcDb:VBAProject", std::move(project), kDataPageSize, true, SectionData::kOther});
  }
  // From R2013 on the solid models travel in the data storage, filed while the drawing was
  // prepared for the save.
  if (m_version >= OdDb::kDwgVersion30) {
    Bytes storage = odDwgDataStorageSectionForSave(m_database);
    if (!storage.empty())
      sections.push_back({u"AcDb:AcDsPrototype_1b", std::move(storage), kDataPageSize, true, SectionData::kOther});
  }
  // The security record opens a protected file.
  if (!m_password.isEmpty()) {
    // The flags and trailing texts of the drawing's own parameters go with it.
    security().beginWriting(m_password, m_database ? &OdDbDatabaseFiling::of(m_database)->securityParams() : nullptr);
    // Taken after beginWriting, which sets up the session. The containers use that same session
    // afterwards, for enciphering and for the flags in the plain header, so sectionContents has to
    // run before either.
    const std::vector<OdUInt8> record = security().securityRecord();
    // Put in front of the others, so its pages come first and in the R2004 container it becomes
    // section 1.
    sections.insert(sections.begin(), SectionData{u"AcDb:Security", Bytes(record.begin(), record.end()),
                                                  kSummaryPageSize, true, SectionData::kSecurity});
  }
  return sections;
}

// Builds the whole file in memory and hands it over at the end, because the header at its start
// holds positions that are known after the last page is written. The pages go out in the order
// sections, section map, page map; then come the copy of the header block and the plain header.
void OdDwgR18FileWriter::writeContainer() {
  OdMemoryStreamPtr file = OdMemoryStream::createWithPageSize(1 << 16);
  setFileStream(file.get());
  // Takes the stream away from the controller on leaving, also when an error is thrown. Being
  // declared after the stream, it is destroyed first, so the controller lets go while the stream
  // still exists.
  struct Release {
    OdDwgR18FileWriter& writer;
    ~Release() { writer.setFileStream(nullptr); }
  } release{*this};

  // The plain header and the header block are filled in last.
  const Bytes area(kPlainHeaderArea, 0);
  // Takes up the place of the plain header, so that the first page starts at 0x100. The header
  // written over it later has exactly this size and touches no page.
  file->writeBytes(area.data(), OdUInt32(area.size()));

  // Not const, since placePreview rewrites the preview's bytes inside this vector.
  std::vector<SectionData> sections = sectionContents();
  const OdUInt32 sectionCount = OdUInt32(sections.size());

  OdArray<OdUInt8> sectionMap;
  auto appendWord = [&](OdUInt32 v) {
    OdUInt8 b[4];
    dwgbytes::putU32(b, v);
    for (OdUInt8 x : b) sectionMap.append(x);
  };
  // Five words open the section map, with the number of sections in the first and the last. The
  // descriptions of the sections follow in the order of the loop.
  appendWord(sectionCount);
  appendWord(2);
  appendWord(kDataPageSize);
  appendWord(0);
  appendWord(sectionCount);
  OdUInt64 previewAt = 0;
  OdUInt64 summaryAt = 0;
  for (OdUInt32 i = 0; i < sectionCount; ++i) {
    const SectionData& s = sections[i];
    OdDwgR18FileSectionPtr section = OdDwgR18FileSection::createObject(this);
    section->beginWriting(s.pageSize, s.compressed, i + 1);
    // The security record opens the file, and the file header points at the previews' bytes.
    if (!m_password.isEmpty() && s.kind != SectionData::kSecurity && s.kind != SectionData::kPreview)
      section->setEnciphered(true);
    // The size of the page map is the index that the section's first page will get. If the map has
    // not grown once the section is written, the section has no page and no position is noted for
    // it.
    const OdUInt32 firstPage = pageMap().size();
    if (s.kind == SectionData::kPreview && firstPage > 0 && m_version != OdDb::kDwgVersionR2007) {
      // Its one page goes after the last one, and its bytes after the page's header.
      const OdDwgPageMapEntry& last = pageMap()[firstPage - 1];
      // Predicts where the preview's bytes will lie before their page exists: a last page at 0x500
      // of 0x100 bytes puts the new page at 0x600 and the bytes one page header further. This
      // holds because the section is stored uncompressed in a single page, directly behind the
      // last one.
      placePreview(sections[i].data, last.filePosition + last.pageSize + kR18DataPageHeaderSize);
    }
    const Bytes& data = s.data;
    std::size_t done = 0;
    while (done < data.size()) {
      // writeBytes takes a 32-bit count, so the data go in pieces of at most 1 GiB: 2.5 GiB make
      // two full pieces and a half one.
      const std::size_t step = std::min<std::size_t>(data.size() - done, 0x40000000u);
      section->writeBytes(data.data() + done, OdUInt32(step));
      done += step;
    }
    // Ends the section's data. The page map and the description are consulted after this call,
    // when the pages have been written.
    section->truncateHere();
    if (pageMap().size() > firstPage) {
      const OdUInt64 at = pageMap()[firstPage].filePosition + kR18DataPageHeaderSize;
      if (s.kind == SectionData::kPreview) previewAt = at;
      // The summary's position is that of its page, header included, whereas the preview's
      // position above is that of the bytes behind the page header.
      if (s.kind == SectionData::kSummary) summaryAt = pageMap()[firstPage].filePosition;
    }
    section->writeDescription(sectionMap, OdString(s.name));
  }

  // The section map, then the page map, which names its own page last.
  OdArray<OdUInt8> page;
  makeSystemPage(kR18SectionMapPageType, sectionMap.getPtr(), sectionMap.size(), page);
  const OdDwgPageMapEntry sectionMapPage = appendPage(page.size());
  writePageBytes(sectionMapPage, page.getPtr(), page.size());

  // The number the page map's own page will get. No page may be appended between here and the
  // appendPage call for it, or the map would name itself wrongly.
  const OdUInt32 pageMapNumber = pageMap().size();
  // The map lists its own page with its size, which is known only after the map has been
  // compressed. The loop therefore announces a size, builds the page and tries again with the size
  // it got: a page of 400 bytes does not fit 64, so 400 is announced next, and the loop ends if
  // the new page has 400 bytes or fewer. From the fifth failed round slack is added, 256 bytes at
  // first, and after the eighteenth the save fails.
  OdUInt32 reserved = 64;
  for (int attempt = 0;; ++attempt) {
    OdArray<OdUInt8> map;
    auto appendEntry = [&](OdUInt32 number, OdUInt32 size) {
      OdUInt8 b[8];
      dwgbytes::putU32(b, number);
      dwgbytes::putU32(b + 4, size);
      for (OdUInt8 x : b) map.append(x);
    };
    // Page numbers start from 1, so entry 0 of the page map is passed over. For the same reason
    // sectionPageCount below is one less than the map's size.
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
  // Clears the bytes gained by the resize, so that the slack behind the compressed map is zero in
  // the file.
  std::memset(page.asArrayPtr() + used, 0, reserved - used);
  const OdDwgPageMapEntry pageMapPage = appendPage(reserved);
  writePageBytes(pageMapPage, page.getPtr(), page.size());

  OdDwgR18HeaderData data;
  data.unknown24 = 1;
  data.lastPageNumber = pageMapPage.pageNumber;
  // Counted from the end of the plain header area, unlike the absolute position in the next
  // statement: a page at 0x5100 of 0x200 bytes gives 0x5200 here and 0x5300 there.
  data.lastPageEndPosition = pageMapPage.filePosition + pageMapPage.pageSize - kPlainHeaderArea;
  data.secondHeaderPosition = pageMapPage.filePosition + pageMapPage.pageSize;
  data.sectionPageCount = pageMap().size() - 1;
  data.pageMapPageNumber = pageMapPage.pageNumber;
  data.pageMapPosition = pageMapPage.filePosition;
  data.sectionMapPageNumber = sectionMapPage.pageNumber;
  data.pageArraySize = pageMapPage.pageNumber;
  OdUInt8 block[kR18HeaderBlockSize];
  // Encoded once and written twice, at the end of the file and inside the plain header, so the two
  // copies are identical.
  encodeHeaderBlock(data, block);
  // The copy of the header block at the end of the file.
  file->seekTo(static_cast<OdInt64>(data.secondHeaderPosition), OdStreamBuf::kSeekFromStart);
  file->writeBytes(block, sizeof(block));

  Bytes head(kPlainHeaderArea, 0);
  std::memcpy(head.data(), dwgVersionName(m_version), 6);
  head[0x0B] = OdUInt8(m_maintenanceVersion);
  head[0x0C] = 3;
  dwgbytes::putU32(head.data() + 0x0D, OdUInt32(previewAt));
  head[0x11] = OdUInt8(m_version);
  head[0x12] = OdUInt8(m_maintenanceVersion);
  dwgbytes::putU16(head.data() + 0x13, OdUInt16(m_textCodePage));
  // The flags were set when sectionContents began the security session. Without a password the
  // field stays zero.
  if (!m_password.isEmpty()) dwgbytes::putU32(head.data() + 0x18, security().params().flags);
  dwgbytes::putU32(head.data() + 0x20, OdUInt32(summaryAt));
  dwgbytes::putU32(head.data() + 0x28, 0x80);
  std::memcpy(head.data() + kR18HeaderBlockOffset, block, sizeof(block));
  const OdUInt32 blockEnd = kR18HeaderBlockOffset + kR18HeaderBlockSize;
  // The bytes between the header block and the first page are taken from the mask and not left
  // zero. The block has to end within the 0x100 bytes for this length to be valid.
  std::memcpy(head.data() + blockEnd, headerMask(), kPlainHeaderArea - blockEnd);
  file->seekTo(0, OdStreamBuf::kSeekFromStart);
  file->writeBytes(head.data(), OdUInt32(head.size()));

  // The whole file to the caller's stream.
  Bytes whole(static_cast<std::size_t>(file->streamLength()));
  // The last write left the stream just behind the plain header, so it has to go back to the start
  // before the whole is read.
  file->rewind();
  std::size_t done = 0;
  while (done < whole.size()) {
    const std::size_t step = std::min<std::size_t>(whole.size() - done, 0x40000000u);
    file->readBytes(whole.data() + done, OdUInt32(step));
    done += step;
  }
  putFile(whole);
}

// -------------------------------------------------------------------------------------------------
// The R2007 container.

void OdDwgR24FileWriter::writeContainer() {
  // R2010 returns to the base class's container, but still with this class's overrides, such as
  // the wide summary texts.
  if (m_version == OdDb::kDwgVersionR2007) {
    writeR21Container();
  } else
    OdDwgR18FileWriter::writeContainer();
}

namespace {

constexpr OdUInt64 kR21PageAreaStart = OdDwgR21FileController::kPageAreaStart;
constexpr OdUInt64 kR21DataPageSize = 0x7400;

// Lowest byte first, whatever the machine's own order: 0x0102 gives 02, 01 and six zeros.
void appendU64(std::vector<OdUInt8>& out, OdUInt64 v) {
  for (int i = 0; i < 8; ++i) out.push_back(OdUInt8(v >> (8 * i)));
}

// Bytes as codewords of the codec, interleaved: ceil(length / k) * 255 bytes. The data are first
// completed to a multiple of 8 bytes, as the reader takes them.
std::vector<OdUInt8> interleaved(const OdUInt8* data, OdUInt64 size, const OdDwgR21ReedSolomon& codec) {
  std::vector<OdUInt8> padded(data, data + size);
  padded.resize(size_t(odR21RoundUp(size, 8)), 0);
  const OdUInt64 blocks = reedSolomonBlockCount(codec, padded.size());
  // The codewords are rounded up to a multiple of 32 bytes, with zeros behind them. With the
  // system codec's 239 data bytes per codeword, 300 bytes are completed to 304, take two
  // codewords, or 510 bytes, and are stored in 512. The page map's size is predicted by the same
  // formula, so the two must change together.
  std::vector<OdUInt8> out(size_t(odR21RoundUp(blocks * 255, 32)), 0);
  const std::vector<OdUInt8> filler(255, 0);
  if (!padded.empty()) encodeReedSolomonInterleaved(out.data(), padded.data(), padded.size(), codec, filler.data());
  return out;
}

}  // namespace

// A controller of its own collects the section pages in memory; the section map and the page map
// are added behind them as system pages, and the header is made last from their numbers, offsets
// and checksums. The file goes out in one call at the end, so an error thrown on the way leaves
// nothing handed over.
void OdDwgR24FileWriter::writeR21Container() {
  using H = OdDwgR21HeaderData;
  // The codecs of the container: system pages and the header with t = 8, data pages with t = 2.
  std::unique_ptr<OdDwgR21FileController> codecs(new OdDwgR21FileController());
  // Used for the checksums of both maps and also recorded in the header as kPageCrcSeed, so those
  // places must keep the same value.
  const OdUInt64 seed = 0;  // page checksums and CRCs start from 0

  // Comes before the session is copied below: with a password, this call is what begins it, and
  // the controller made above has a session of its own.
  const std::vector<SectionData> sections = sectionContents();
  // The session that enciphered the security record's test data enciphers the pages.
  if (!m_password.isEmpty()) codecs->security() = security();
  std::vector<OdUInt8> sectionMap;
  for (const SectionData& s : sections) {
    OdDwgR21FileSectionPtr section = OdDwgR21FileSection::createObject(codecs.get());
    // The page size kept in SectionData is not used here; it serves the R2004 container, and in
    // this one all sections get the same size.
    section->beginWriting(kR21DataPageSize, s.compressed);
    if (!m_password.isEmpty() && s.kind != SectionData::kSecurity && s.kind != SectionData::kPreview)
      section->setEnciphered(true);
    std::size_t done = 0;
    while (done < s.data.size()) {
      const std::size_t step = std::min<std::size_t>(s.data.size() - done, 0x40000000u);
      section->writeBytes(s.data.data() + done, OdUInt32(step));
      done += step;
    }
    section->truncateHere();
    section->writeDescription(sectionMap, OdString(s.name));
  }
  Bytes pages(codecs->writtenPages().begin(), codecs->writtenPages().end());
  struct PageEntry {
    OdUInt64 size;
    OdInt64 id;
  };
  std::vector<PageEntry> pageMap;
  for (std::size_t i = 1; i < codecs->pageMap().size(); ++i)
    pageMap.push_back({codecs->pageMap()[i].size, codecs->pageMap()[i].id});
  // Numbers the new page one above the count so far, which relies on the section pages having the
  // numbers 1 to n without gaps: after five of them the section map is page 6 and the page map
  // page 7. The offset returned is counted from the start of the page area, not of the file.
  auto addPage = [&](const std::vector<OdUInt8>& stored) -> OdUInt64 {
    const OdUInt64 offset = pages.size();
    pages.insert(pages.end(), stored.begin(), stored.end());
    pageMap.push_back({OdUInt64(stored.size()), OdInt64(pageMap.size() + 1)});
    return offset;
  };

  // The system pages are stored as they are (stored size = size), once.
  const OdDwgR21ReedSolomon& system = codecs->systemCodec();
  const std::vector<OdUInt8> sectionMapPage = interleaved(sectionMap.data(), sectionMap.size(), system);
  addPage(sectionMapPage);
  const OdUInt64 sectionMapId = pageMap.size();
  // The page map names every page, itself last.
  const OdUInt64 pageMapId = pageMap.size() + 1;
  std::vector<OdUInt8> map;
  for (const PageEntry& e : pageMap) {
    appendU64(map, e.size);
    appendU64(map, OdUInt64(e.id));
  }
  // The map is not compressed, so its page size can be worked out before it is complete, with no
  // repeated rounds. The 16 added bytes are the entry for the page itself: six earlier pages give
  // 96 + 16 = 112 bytes, one codeword, 256 bytes stored.
  const OdUInt64 pageMapStoredSize =
      odR21RoundUp(reedSolomonBlockCount(system, odR21RoundUp(map.size() + 16, 8)) * 255, 32);
  appendU64(map, pageMapStoredSize);
  appendU64(map, pageMapId);
  const std::vector<OdUInt8> pageMapPage = interleaved(map.data(), map.size(), system);
  // Checks the predicted size, which the map already contains, against the page really made.
  if (pageMapPage.size() != pageMapStoredSize) throw OdError(eInvalidInput);
  const OdUInt64 pageMapOffset = addPage(pageMapPage);

  OdDwgR21HeaderData header;
  OdUInt64* f = header.field;
  // Taken after the page map's page was added, so that page is counted too.
  f[1] = kR21PageAreaStart + pages.size();  // the file size
  // The checksum covers the plain bytes of the map, not its codewords. The two sizes set below are
  // also those of the plain bytes, 112 and not 256 in the example of seven pages.
  f[H::kPageMapCrcStored] = crcR21(map.data(), map.size(), seed);
  f[H::kPageMapRepeat] = 1;
  f[H::kPageMapOffset] = pageMapOffset;
  f[8] = pageMapId;
  f[H::kPageMapStoredSize] = map.size();
  f[H::kPageMapSize] = map.size();
  f[12] = pageMap.size();
  f[H::kHighestPageId] = pageMapId;
  f[H::kPageMapCrc] = f[H::kPageMapCrcStored];
  f[20] = sections.size() + 1;
  f[H::kSectionMapCrc] = crcR21(sectionMap.data(), sectionMap.size(), seed);
  f[H::kSectionMapStoredSize] = sectionMap.size();
  f[H::kSectionMapPageId] = sectionMapId;
  f[H::kSectionMapSize] = sectionMap.size();
  f[H::kSectionMapCrcStored] = f[H::kSectionMapCrc];
  f[H::kSectionMapRepeat] = 1;
  f[H::kPageCrcSeed] = seed;
  OdUInt8 fields[272] = {};
  for (int i = 0; i < H::kFieldCount; ++i) dwgbytes::putU64(fields + 8 * i, f[i]);
  // This checksum is computed while its own place, the last 8 of the 272 bytes, is not yet filled.
  // The one stored in the header block further down covers the fields with this value in place, so
  // the two calls can't be merged or exchanged.
  dwgbytes::putU64(fields + 264, crcR21HeaderB(fields, sizeof(fields), 0));

  // The header block: check value and its seed, the fields' CRC, the plain-data mode, the fields.
  OdUInt8 decoded[3 * 239] = {};
  const OdUInt64 blockSeed = 0x5A17C3E1u;
  OdUInt8 pair[16];
  dwgbytes::putU64(pair, blockSeed);
  const unsigned rotate = unsigned(blockSeed & 31);
  // Rotates the seed left by its own low five bits, here by 1, which gives 0xB42F87C2. The case of
  // 0 is kept apart because a shift by 64 bits is undefined.
  dwgbytes::putU64(pair + 8, rotate ? (blockSeed << rotate) | (blockSeed >> (64 - rotate)) : blockSeed);
  dwgbytes::putU64(decoded, crcR21Header(pair, 16, 0));
  dwgbytes::putU64(decoded + 8, blockSeed);
  dwgbytes::putU64(decoded + 0x10, crcR21HeaderB(fields, sizeof(fields), 0));
  // Both halves together are the size of the fields negated, -272 as a 64-bit number; the low half
  // is 0xFFFFFEF0.
  dwgbytes::putU64(decoded + 0x18, (OdUInt64(0xFFFFFFFFu) << 32) | OdUInt32(-OdInt32(sizeof(fields))));
  std::memcpy(decoded + 0x20, fields, sizeof(fields));
  Bytes head(size_t(kR21PageAreaStart), 0);
  const std::vector<OdUInt8> filler(255, 0);
  // The 717 bytes fill three codewords, 765 bytes from 0x80 up to 0x37D, so the page area must not
  // start before that. The plain fields set below end at 0x2C and do not reach the codewords.
  encodeReedSolomonInterleaved(head.data() + 0x80, decoded, sizeof(decoded), system, filler.data());

  std::memcpy(head.data(), dwgVersionName(m_version), 6);
  head[0x0B] = OdUInt8(m_maintenanceVersion);
  head[0x0C] = 3;
  // The previews lie in codewords: no position to read them from.
  head[0x11] = OdUInt8(m_version);
  head[0x12] = OdUInt8(m_maintenanceVersion);
  dwgbytes::putU16(head.data() + 0x13, OdUInt16(m_textCodePage));
  if (!m_password.isEmpty()) dwgbytes::putU32(head.data() + 0x18, security().params().flags);
  dwgbytes::putU32(head.data() + 0x28, 0x80);

  // The pages follow directly behind the header area, which is what makes the offsets counted from
  // the page area's start come out right.
  head.insert(head.end(), pages.begin(), pages.end());
  putFile(head);
}
