/*
 * Assembles a container in memory by appending pages to one growing byte vector whose first 0x100
 * bytes are held back for the header. A caller adds data pages, passes the returned records to
 * addSection, and finally calls build, which appends the two maps and fills in the held-back
 * bytes. Pages, gaps and maps share one file vector, and the numbers and sizes collected along the
 * way become the page map. Anything added after build is missing from the maps it wrote.
 */
#pragma once
// Writes small paged DWG containers for the container tests: data pages, gaps, section
// descriptions, then the section map, the page map and the header block.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fileio/dwg/r18/OdDwgR18Checksum.h"
#include "fileio/dwg/r18/OdDwgR18FileController.h"
#include "fileio/dwg/r18/OdDwgR18HeaderData.h"
#include "fileio/dwg/r18/OdDwgR18LzCodec.h"

namespace r18test {

using Bytes = std::vector<OdUInt8>;

// Stores little-endian and grows the buffer with zeros when needed, so appending is just a write
// at the current end.
inline void put32(Bytes& b, size_t at, OdUInt32 v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<OdUInt8>(v >> (8 * i));
}
inline void put64(Bytes& b, size_t at, OdUInt64 v) {
  put32(b, at, static_cast<OdUInt32>(v));
  put32(b, at + 4, static_cast<OdUInt32>(v >> 32));
}
inline void append32(Bytes& b, OdUInt32 v) { put32(b, b.size(), v); }
inline void append64(Bytes& b, OdUInt64 v) { put64(b, b.size(), v); }
inline OdUInt32 get32(const Bytes& b, size_t at) {
  return OdUInt32(b[at]) | OdUInt32(b[at + 1]) << 8 | OdUInt32(b[at + 2]) << 16 | OdUInt32(b[at + 3]) << 24;
}

inline Bytes compressBytes(const Bytes& in) {
  static OdDwgR18LzCodec codec;
  OdArray<OdUInt8> out;
  codec.compressR18Data(in.data(), static_cast<OdUInt32>(in.size()), out);
  return Bytes(out.begin(), out.end());
}

// dataSize counts the bytes as stored, after any compression, without the page header or padding.
struct PageRecord {
  OdUInt32 number;
  OdUInt32 dataSize;
  OdUInt64 start;
};

// A negative number marks a gap. The size is the full extent in the file, header and padding
// included.
struct MapEntry {
  OdInt32 number;
  OdUInt32 size;
};

class R18FileBuilder {
 public:
  R18FileBuilder() : file(0x100, 0) {}

  // A data page at the end of the file; its record for a section description.
  PageRecord addDataPage(OdUInt32 sectionId, const Bytes& content, bool compressed, OdUInt64 start) {
    const OdUInt32 number = static_cast<OdUInt32>(nextNumber++);
    const size_t position = file.size();
    const Bytes stored = compressed ? compressBytes(content) : content;
    const OdUInt32 dataSize = static_cast<OdUInt32>(stored.size());
    // Rounds up to a multiple of 32: 33 stored bytes give 64, so the page takes 96 with its
    // header; 0 stays 0.
    const OdUInt32 padded = (dataSize + 31) / 32 * 32;
    Bytes header;
    append32(header, kR18DataPageType);
    append32(header, sectionId);
    append32(header, dataSize);
    append32(header, 32 + padded);
    append64(header, start);
    append32(header, 0);
    const OdUInt32 dataChecksum = computeAdler32(0, stored.data(), stored.size());
    append32(header, dataChecksum);
    // The header checksum is seeded with the data checksum and taken while its own field at 0x18
    // is still zero. It must come before the masking below, which covers all eight words.
    put32(header, 0x18, computeAdler32(dataChecksum, header.data(), header.size()));
    // The mask depends on the page's file offset, so a finished page cannot be moved without
    // masking its header again.
    const OdUInt32 mask = kR18DataPageMask ^ static_cast<OdUInt32>(position);
    for (size_t i = 0; i < 32; i += 4) put32(header, i, get32(header, i) ^ mask);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), stored.begin(), stored.end());
    file.resize(position + 32 + padded, 0);
    entries.push_back({static_cast<OdInt32>(number), 32 + padded});
    positions.resize(number + 1);
    positions[number] = position;
    return {number, dataSize, start};
  }

  void addGap(OdUInt32 size) {
    file.resize(file.size() + size, 0);
    // Gaps are numbered -1, -2 and so on, apart from the page numbers, which start at 1.
    entries.push_back({-static_cast<OdInt32>(++gapCount), size});
  }

  // Appends 96 fixed bytes, the last 64 being the zero-padded name, then 16 bytes per page record;
  // a section of two pages takes 128.
  void addSection(const std::string& name, OdUInt64 total, OdUInt32 pageSize, OdUInt32 compression, OdUInt32 id,
                  const std::vector<PageRecord>& records, OdUInt32 encryption = 0) {
    append64(descriptions, total);
    append32(descriptions, static_cast<OdUInt32>(records.size()));
    append32(descriptions, pageSize);
    append32(descriptions, 1);
    append32(descriptions, compression);
    append32(descriptions, id);
    append32(descriptions, encryption);
    Bytes rawName(64, 0);
    std::memcpy(rawName.data(), name.data(), name.size());
    descriptions.insert(descriptions.end(), rawName.begin(), rawName.end());
    for (const PageRecord& r : records) {
      append32(descriptions, r.number);
      append32(descriptions, r.dataSize);
      append64(descriptions, r.start);
    }
    ++sectionCount;
  }

  // Lays out the section map and the page map and writes the header block. The hooks may change the
  // page-map entries or the header values before they are written.
  Bytes build(const std::function<void(std::vector<MapEntry>&)>& tweakMap = {},
              const std::function<void(OdDwgR18HeaderData&)>& tweakHeader = {}) {
    Bytes sectionMap;
    append32(sectionMap, sectionCount);
    for (int i = 0; i < 4; ++i) append32(sectionMap, 0x02 + i);
    sectionMap.insert(sectionMap.end(), descriptions.begin(), descriptions.end());
    const OdInt32 sectionMapNumber = nextNumber++;
    addSystemPage(kR18SectionMapPageType, sectionMap, sectionMapNumber, 0);

    const OdInt32 pageMapNumber = nextNumber++;
    const size_t pageMapPosition = file.size();
    OdUInt32 reserved = 0x400;
    for (;;) {
      // Each pass starts from a fresh copy, so tweakMap may run more than once but its changes
      // never pile up or reach entries.
      std::vector<MapEntry> all = entries;
      all.push_back({pageMapNumber, reserved});
      if (tweakMap) tweakMap(all);
      Bytes data;
      for (const MapEntry& e : all) {
        append32(data, static_cast<OdUInt32>(e.number));
        append32(data, e.size);
        // A gap entry carries four extra zero words, making it 24 bytes where a page entry has 8.
        if (e.number < 0)
          for (int i = 0; i < 4; ++i) append32(data, 0);
      }
      // The page map lists its own size, which must therefore be chosen before its data can be
      // compressed. If the 20-byte header and the compressed data do not fit into 0x400, the size
      // doubles and the map is built again.
      if (20 + compressBytes(data).size() <= reserved) {
        file.resize(pageMapPosition);
        addSystemPage(kR18PageMapPageType, data, pageMapNumber, reserved);
        break;
      }
      reserved *= 2;
    }

    OdDwgR18HeaderData h;
    std::memcpy(h.fileId, "AcFssFcAJMB", 12);
    h.lastPageNumber = static_cast<OdUInt32>(pageMapNumber);
    // This value is already relative to the end of the 0x100-byte header, while pageMapPosition
    // stays absolute until encodeHeaderBlock subtracts 0x100. A tweakHeader hook has to keep to
    // both conventions.
    h.lastPageEndPosition = pageMapPosition + reserved - 0x100;
    h.pageMapPageNumber = static_cast<OdUInt32>(pageMapNumber);
    h.pageMapPosition = pageMapPosition;
    h.sectionMapPageNumber = static_cast<OdUInt32>(sectionMapNumber);
    h.pageArraySize = static_cast<OdUInt32>(pageMapNumber);
    h.gapCount = gapCount;
    h.sectionPageCount = static_cast<OdUInt32>(nextNumber - 1);
    if (tweakHeader) tweakHeader(h);
    std::memcpy(file.data(), "AC1018", 6);
    file[0x0B] = 3;
    put32(file, 0x0D, 0x1234);
    file[0x11] = 0x19;
    file[0x12] = 0x7D;
    file[0x13] = 30;
    put32(file, 0x20, 0x5678);
    put32(file, 0x24, 0x9ABC);
    writeHeaderBlock(h);
    return file;
  }

  // Rewrites the block inside the member file only; a copy already returned by build does not
  // change.
  void writeHeaderBlock(const OdDwgR18HeaderData& h) { encodeHeaderBlock(h, file.data() + 0x80); }

  static void encodeHeaderBlock(const OdDwgR18HeaderData& h, OdUInt8* out) {
    Bytes b(0x6C, 0);
    std::memcpy(b.data(), h.fileId, 12);
    put32(b, 0x18, h.rootGap);
    put32(b, 0x1C, h.lowestLeftGap);
    put32(b, 0x20, h.lowestRightGap);
    put32(b, 0x24, h.unknown24);
    put32(b, 0x28, h.lastPageNumber);
    put64(b, 0x2C, h.lastPageEndPosition);
    put64(b, 0x34, h.secondHeaderPosition);
    put32(b, 0x3C, h.gapCount);
    put32(b, 0x40, h.sectionPageCount);
    put32(b, 0x50, h.pageMapPageNumber);
    put64(b, 0x54, h.pageMapPosition - 0x100);
    put32(b, 0x5C, h.sectionMapPageNumber);
    put32(b, 0x60, h.pageArraySize);
    put32(b, 0x64, h.gapArraySize);
    // The CRC covers all 0x6C bytes with its own field still zero, and is stored before the mask
    // is applied.
    put32(b, 0x68, ~updateCrc32(0xFFFFFFFFu, b.data(), b.size()));
    OdUInt8 mask[256];
    fillR18HeaderMask(mask);
    for (size_t i = 0; i < b.size(); ++i) out[i] = b[i] ^ mask[i];
  }

  // Works for the map pages too once build has run; a number beyond the last page throws
  // std::out_of_range.
  size_t pagePosition(OdUInt32 number) const { return positions.at(number); }

  Bytes file;
  // Kept in file order: 0x100 plus the sizes so far equals the file's length until the page map is
  // appended.
  std::vector<MapEntry> entries;
  // Indexed by page number; slot 0 belongs to no page.
  std::vector<size_t> positions;

 private:
  void addSystemPage(OdUInt32 type, const Bytes& data, OdInt32 number, OdUInt32 reserved) {
    const size_t position = file.size();
    const Bytes stored = compressBytes(data);
    Bytes header;
    append32(header, type);
    append32(header, static_cast<OdUInt32>(data.size()));
    append32(header, static_cast<OdUInt32>(stored.size()));
    append32(header, 2);
    append32(header, 0);
    // The order is the reverse of a data page: the header, with a zero checksum field, is summed
    // first and seeds the sum over the compressed data. This header is not masked.
    put32(header, 0x10, computeAdler32(computeAdler32(0, header.data(), header.size()), stored.data(), stored.size()));
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), stored.begin(), stored.end());
    // Without a reserved size the page is rounded up to 32 bytes: 50 compressed bytes plus 20 of
    // header take 96.
    const OdUInt32 size = reserved ? reserved : static_cast<OdUInt32>((20 + stored.size() + 31) / 32 * 32);
    file.resize(position + size, 0);
    // A page with a reserved size is the page map, which build has already listed in the data
    // being written.
    if (!reserved) entries.push_back({number, size});
    positions.resize(static_cast<size_t>(number) + 1);
    positions[static_cast<size_t>(number)] = position;
  }

  OdInt32 nextNumber = 1;
  OdUInt32 gapCount = 0;
  OdUInt32 sectionCount = 0;
  Bytes descriptions;
};

}  // namespace r18test
