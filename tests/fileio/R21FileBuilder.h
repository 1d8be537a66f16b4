/*
 * Builds a complete container in memory from a list of planned sections, working from the inside
 * out because each layer records sizes and CRCs of the one before. build() packs and codes the
 * data pages while it writes their records into the section map, then codes the section map, then
 * the page map, fills the header words from both maps and wraps them in the coded header block.
 * The editing hooks run between these stages, so where a hook runs decides which checks still
 * agree with the bytes it changed. Set the public members first, then call build().
 */
#pragma once
// Writes small R21 containers for the tests: plain header, coded header block, page map, section map
// and data pages, with hooks that break one thing at a time.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fileio/dwg/r21/OdDwgR21Crc.h"
#include "fileio/dwg/r21/OdDwgR21HeaderData.h"
#include "fileio/dwg/r21/OdDwgR21LzCodec.h"
#include "fileio/dwg/r21/OdDwgR21ReedSolomon.h"

namespace r21test {

using Bytes = std::vector<OdUInt8>;

inline void putWord(Bytes& b, size_t at, OdUInt64 v) {
  if (b.size() < at + 8) b.resize(at + 8);
  for (int i = 0; i < 8; ++i) b[at + i] = OdUInt8(v >> (8 * i));
}
inline void appendWord(Bytes& b, OdUInt64 v) { putWord(b, b.size(), v); }
inline OdUInt64 roundUp(OdUInt64 v, OdUInt64 unit) { return (v + unit - 1) / unit * unit; }

struct PagePlan {
  OdUInt64 start = 0;
  Bytes data;
  bool compress = true;
  // Applied to the page record before it is written.
  std::function<void(OdUInt64* record)> editRecord;  // start, stored, id, dec, comp, checksum, crc
};

struct SectionPlan {
  std::string name;
  OdUInt64 encoding = 4;
  OdUInt64 encryption = 0;
  OdUInt64 maxPageSize = 0x7400;
  std::vector<PagePlan> pages;
  OdUInt64 totalSize = ~OdUInt64(0);  // default: the end of the last page
};

class R21FileBuilder {
 public:
  std::vector<SectionPlan> sections;
  int maintenanceVersion = 0;
  bool versionCode26 = false;
  OdUInt64 pageSeed = 0;  // header word #30
  OdUInt64 pageMapSeed = 0;  // used only when pageSeed is not 0
  OdUInt64 sectionMapSeed = 0;
  OdUInt64 storedSeedWords = 0;  // what #4 and #28 hold when pageSeed is 0
  OdUInt64 headerSeed = 0x0123456789ABCDE5ull;
  OdUInt64 repeat = 3;
  bool storeHeaderData = false;  // M = -1, K = -D instead of compressing
  bool compressSectionMap = true;
  OdInt64 extraPageMapId = 0;  // a free-space entry appended to the page map, when not 0
  OdUInt64 extraPageMapSize = 0;

  // Hooks: the header words before the header CRC, the 717 bytes before coding, the final file.
  std::function<void(OdUInt64* fields)> editFields;
  // Indexes here are word positions in the finished header data, so with versionCode26 they differ
  // from those in editFields; the CRC is not computed again.
  std::function<void(OdUInt64* fields)> editFieldsAfterCrc;
  std::function<void(Bytes& decoded)> editHeaderBlock;
  std::function<void(Bytes& sectionMap)> editSectionMap;
  std::function<void(Bytes& pageMap)> editPageMap;

  Bytes build() {
    OdDwgR21ReedSolomon system, data;
    setupReedSolomon(system, kOdR21SystemPolynomial, 8, 8);
    setupReedSolomon(data, kOdR21DataPolynomial, 8, 2);
    OdDwgR21LzCodec lz;

    // Data pages, ids from 3 (1 is the page map, 2 the section map).
    std::vector<Bytes> encodedPages;
    Bytes sectionMap;
    OdUInt64 nextId = 3;
    for (SectionPlan& s : sections) {
      OdUInt64 end = 0;
      // The last page wins, not the highest end, so pages belong in ascending order: starts 0 and
      // 0x7400 with 100 bytes in the second give 0x7464.
      for (const PagePlan& p : s.pages) end = p.start + p.data.size();
      appendWord(sectionMap, s.totalSize == ~OdUInt64(0) ? end : s.totalSize);
      appendWord(sectionMap, s.maxPageSize);
      appendWord(sectionMap, s.encryption);
      appendWord(sectionMap, 0x1234);  // hash code
      Bytes name;
      for (char c : s.name) {
        name.push_back(OdUInt8(c));
        name.push_back(0);
      }
      // The terminator is counted in the name length, so "AB" takes 6 bytes, while an empty name
      // takes none.
      if (!s.name.empty()) name.insert(name.end(), {0, 0});
      appendWord(sectionMap, name.size());
      appendWord(sectionMap, 0);
      appendWord(sectionMap, s.encoding);
      appendWord(sectionMap, s.pages.size());
      sectionMap.insert(sectionMap.end(), name.begin(), name.end());
      for (const PagePlan& p : s.pages) {
        Bytes stored = p.data;
        if (p.compress) {
          Bytes packed;
          lz.compressR21Data(p.data.data(), p.data.size(), packed);
          if (packed.size() < p.data.size()) stored = packed;
        }
        Bytes page;
        if (s.encoding == 4) {
          Bytes padded = stored;
          // The record and the CRC keep the unpadded length: 13 stored bytes are coded as 16 but
          // recorded as 13.
          padded.resize(size_t(roundUp(stored.size(), 8)), 0);
          const OdUInt64 n = reedSolomonBlockCount(data, padded.size());
          page.resize(size_t(n * 255));
          const Bytes filler(251, 0);
          encodeReedSolomonInterleaved(page.data(), padded.data(), padded.size(), data, filler.data());
        } else {
          page = stored;
        }
        page.resize(size_t(roundUp(page.size(), 32)), 0x5C);
        // The checksum covers the plain data and the CRC the bytes after packing, both before
        // padding and coding. Ids rise in the order of encodedPages, which is why the page map can
        // use 3 + i.
        OdUInt64 record[7] = {p.start,
                              page.size(),
                              nextId++,
                              p.data.size(),
                              stored.size(),
                              checksumR21Page(p.data.data(), p.data.size(), pageSeed),
                              crcR21(stored.data(), stored.size(), pageSeed)};
        // Changes only the record: the page bytes are already made, and the page map takes its id
        // and size from encodedPages.
        if (p.editRecord) p.editRecord(record);
        for (OdUInt64 w : record) appendWord(sectionMap, w);
        encodedPages.push_back(page);
      }
    }
    // Runs before the map is packed and measured, so its sizes and CRCs match the edited bytes and
    // the fault lies in the content alone.
    if (editSectionMap) editSectionMap(sectionMap);
    const OdUInt64 smSeed = pageSeed ? sectionMapSeed : 0;
    const OdUInt64 pmSeed = pageSeed ? pageMapSeed : 0;
    Bytes smStored = sectionMap;
    if (compressSectionMap) {
      Bytes packed;
      lz.compressR21Data(sectionMap.data(), sectionMap.size(), packed);
      if (packed.size() < sectionMap.size()) smStored = packed;
    }
    const Bytes smPage = systemPage(system, smStored);

    // The page map lists itself, the section map and the data pages.
    const OdUInt64 entries = 2 + encodedPages.size() + (extraPageMapId ? 1 : 0);
    // The map's first entry holds the size of the map's own page, which is not known yet. Coding a
    // zero-filled map of the same length gives it, as the size depends on the length alone: 3
    // entries are 48 bytes, 144 after three repeats, one codeword, a 256-byte page.
    Bytes pmData;
    pmData.resize(size_t(entries * 16));
    const OdUInt64 pmPageSize = systemPage(system, pmData).size();
    pmData.clear();
    appendWord(pmData, pmPageSize);
    appendWord(pmData, 1);
    appendWord(pmData, smPage.size());
    appendWord(pmData, 2);
    for (size_t i = 0; i < encodedPages.size(); ++i) {
      appendWord(pmData, encodedPages[i].size());
      appendWord(pmData, 3 + i);
    }
    if (extraPageMapId) {
      appendWord(pmData, extraPageMapSize);
      appendWord(pmData, OdUInt64(extraPageMapId));
    }
    if (editPageMap) editPageMap(pmData);
    const Bytes pmPage = systemPage(system, pmData);

    OdUInt64 f[34] = {};
    {
      OdDwgR21HeaderData defaults;
      std::memcpy(f, defaults.field, sizeof(f));
    }
    f[OdDwgR21HeaderData::kPageMapCrcStored] = crcR21(pmData.data(), pmData.size(), pmSeed);
    f[OdDwgR21HeaderData::kPageMapRepeat] = repeat;
    f[OdDwgR21HeaderData::kPageMapCrcSeed] = pageSeed ? encodeSeed(pmSeed) : storedSeedWords;
    f[OdDwgR21HeaderData::kPageMapOffset] = 0;
    f[OdDwgR21HeaderData::kPageMapStoredSize] = pmData.size();
    f[OdDwgR21HeaderData::kPageMapSize] = pmData.size();
    f[OdDwgR21HeaderData::kHighestPageId] = 2 + encodedPages.size() + (extraPageMapId ? 8 : 0);
    f[OdDwgR21HeaderData::kPageMapCrc] = crcR21(pmData.data(), pmData.size(), pmSeed);
    f[OdDwgR21HeaderData::kSectionMapCrc] = crcR21(sectionMap.data(), sectionMap.size(), smSeed);
    f[OdDwgR21HeaderData::kSectionMapStoredSize] = smStored.size();
    f[OdDwgR21HeaderData::kSectionMapPageId] = 2;
    f[OdDwgR21HeaderData::kSectionMapSize] = sectionMap.size();
    f[OdDwgR21HeaderData::kSectionMapCrcStored] = crcR21(smStored.data(), smStored.size(), smSeed);
    f[OdDwgR21HeaderData::kSectionMapRepeat] = repeat;
    f[OdDwgR21HeaderData::kSectionMapCrcSeed] = pageSeed ? encodeSeed(smSeed) : storedSeedWords;
    f[OdDwgR21HeaderData::kPageCrcSeed] = pageSeed;
    if (editFields) editFields(f);

    const size_t dataSize = versionCode26 ? 232 : 272;
    Bytes fields(dataSize, 0);
    if (versionCode26) {
      // Indexed by the word number counted from 1, giving the index into f; -1 leaves the word
      // zero and 33 marks the CRC. Word 19, at byte 144, takes f[3]; word 7 is the CRC at byte 48.
      static const int map[30] = {-1, 0,  1,  -1, -1, -1, -1, 33, 8,  7,  6,  5,  9,  11, 10,
                                  12, 13, -1, -1, 3,  2,  16, 24, 23, 21, 25, 26, 22, -1, 27};
      for (int w = 1; w <= 29; ++w)
        if (map[w] >= 0 && map[w] != 33) putWord(fields, 8 * (w - 1), f[map[w]]);
      putWord(fields, 48, crcR21Header(fields.data(), dataSize, 0));
    } else {
      // Word 33 stays zero while the CRC is computed over all 272 bytes, then takes the result at
      // byte 264; a value editFields puts in f[33] is not used.
      for (int i = 0; i < 33; ++i) putWord(fields, 8 * i, f[i]);
      putWord(fields, 264, crcR21HeaderB(fields.data(), dataSize, 0));
    }
    if (editFieldsAfterCrc) {
      OdUInt64 g[34] = {};
      for (int i = 0; i < 34; ++i)
        for (int b = 7; b >= 0; --b) g[i] = (g[i] << 8) | (8 * i + b < int(dataSize) ? fields[8 * i + b] : 0);
      editFieldsAfterCrc(g);
      for (int i = 0; i < int(dataSize / 8); ++i) putWord(fields, 8 * i, g[i]);
    }

    Bytes headerData = fields;
    OdInt32 k = -OdInt32(dataSize);
    OdInt32 m = -1;
    if (!storeHeaderData) {
      lz.compressR21Data(fields.data(), fields.size(), headerData);
      k = OdInt32(headerData.size());
      m = 0;
    }
    Bytes decoded;
    // Rotates left by the low five bits: a seed ending in 0xE5 turns by 5. A count of 0 is taken
    // apart because a shift by 64 is undefined.
    const OdUInt64 rotated =
        (headerSeed & 31) ? (headerSeed << (headerSeed & 31)) | (headerSeed >> (64 - (headerSeed & 31))) : headerSeed;
    Bytes pair;
    appendWord(pair, headerSeed);
    appendWord(pair, versionCode26 ? headerSeed : rotated);
    const OdUInt64 check = versionCode26 ? crcR21(pair.data(), 16, 0) : crcR21Header(pair.data(), 16, 0);
    const OdUInt64 dataCrc = versionCode26 ? crcR21Header(headerData.data(), headerData.size(), 0)
                                           : crcR21HeaderB(headerData.data(), headerData.size(), 0);
    // The casts to 32 bits stop a negative K from spreading its sign into M: K = -272 fills the
    // low half with 0xFFFFFEF0.
    const OdUInt64 km = OdUInt64(OdUInt32(k)) | (OdUInt64(OdUInt32(m)) << 32);
    appendWord(decoded, versionCode26 ? headerSeed : check);
    appendWord(decoded, versionCode26 ? check : headerSeed);
    appendWord(decoded, versionCode26 ? km : dataCrc);
    appendWord(decoded, versionCode26 ? dataCrc : km);
    decoded.insert(decoded.end(), headerData.begin(), headerData.end());
    // 717 is three full codewords of 239 bytes, so no filler is used. A hook must leave at least
    // that many bytes, because the coder is given the fixed length.
    decoded.resize(717, 0);
    if (editHeaderBlock) editHeaderBlock(decoded);

    Bytes file(0x80, 0);
    std::memcpy(file.data(), versionCode26 ? "AC701a" : "AC1021", 6);
    file[0x0B] = OdUInt8(maintenanceVersion);
    file[0x13] = 30;  // code page
    Bytes block(0x400, 0);
    const Bytes filler(239, 0);
    encodeReedSolomonInterleaved(block.data(), decoded.data(), 717, system, filler.data());
    file.insert(file.end(), block.begin(), block.end());
    file.insert(file.end(), pmPage.begin(), pmPage.end());
    file.insert(file.end(), smPage.begin(), smPage.end());
    for (const Bytes& p : encodedPages) file.insert(file.end(), p.begin(), p.end());
    return file;
  }

  // Pads to 8 bytes, repeats the run, codes it and rounds up to 32. With repeat 3, 100 bytes
  // become 104, then 312, then two codewords of 255, then 512. No codewords give an empty page.
  Bytes systemPage(const OdDwgR21ReedSolomon& codec, const Bytes& stored) const {
    Bytes run = stored;
    run.resize(size_t(roundUp(stored.size(), 8)), 0);
    Bytes repeated;
    for (OdUInt64 r = 0; r < repeat; ++r) repeated.insert(repeated.end(), run.begin(), run.end());
    const OdUInt64 n = reedSolomonBlockCount(codec, repeated.size());
    Bytes page(size_t(n * 255));
    const Bytes filler(239, 0);
    if (n) encodeReedSolomonInterleaved(page.data(), repeated.data(), repeated.size(), codec, filler.data());
    page.resize(size_t(roundUp(page.size(), 32)), 0);
    return page;
  }

  // Spreads the low ten bits six places apart, bit 0 at bit 59 down to bit 9 at bit 5, so 5 gives
  // 0x8800800000000001. Higher bits are dropped, so a map seed must stay below 1024 to be stored
  // whole.
  static OdUInt64 encodeSeed(OdUInt64 value) {
    OdUInt64 w = 0x8000000000000001ull;  // bits that do not carry the seed
    for (int i = 0; i < 10; ++i) w |= ((value >> i) & 1) << (59 - 6 * i);
    return w;
  }
};

}  // namespace r21test
