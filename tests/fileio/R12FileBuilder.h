#pragma once
// Small R12 ("AC1009" by default) drawing files built byte by byte for the loader tests: the fixed
// header with its directory and CRC, a layer table, optional linetype and application tables, and
// entity records with their CRCs in the entity, block and extra sections.

#include <cstring>
#include <string>
#include <vector>

#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/base/OdTypes.h"

namespace r12test {

using Bytes = std::vector<OdUInt8>;

inline void put8(Bytes& b, OdUInt8 v) { b.push_back(v); }
inline void put16(Bytes& b, OdUInt16 v) {
  b.push_back(static_cast<OdUInt8>(v));
  b.push_back(static_cast<OdUInt8>(v >> 8));
}
inline void put32(Bytes& b, OdUInt32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<OdUInt8>(v >> (8 * i)));
}
inline void putDouble(Bytes& b, double v) {
  OdUInt8 raw[8];
  std::memcpy(raw, &v, 8);
  for (OdUInt8 byte : raw) b.push_back(byte);
}
inline void putText(Bytes& b, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) b.push_back(i < text.size() ? static_cast<OdUInt8>(text[i]) : 0);
}
inline void set16(Bytes& b, size_t at, OdUInt16 v) {
  b[at] = static_cast<OdUInt8>(v);
  b[at + 1] = static_cast<OdUInt8>(v >> 8);
}
inline void set32(Bytes& b, size_t at, OdUInt32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<OdUInt8>(v >> (8 * i));
}

// One entity record: the prefix, the body, and (for version 14 on) a CRC that makes the record
// check; corruptCrc spoils it.
struct Record {
  OdUInt8 type = 1;
  OdUInt8 flags = 0;
  OdInt16 layer = 0;
  OdUInt16 options = 0;
  Bytes xdata;  // with flags 0x40 and extra flag 2
  Bytes body;
  bool corruptCrc = false;
  OdInt32 lengthAdjust = 0;  // added to the stated length
};

inline Bytes recordBytes(const Record& r, bool withCrc) {
  Bytes b;
  put8(b, r.type);
  put8(b, static_cast<OdUInt8>(r.flags | (r.xdata.empty() ? 0 : 0x40)));
  put16(b, 0);
  put16(b, static_cast<OdUInt16>(r.layer));
  put16(b, r.options);
  if (!r.xdata.empty()) {
    put8(b, 2);
    put16(b, static_cast<OdUInt16>(r.xdata.size()));
    b.insert(b.end(), r.xdata.begin(), r.xdata.end());
  }
  b.insert(b.end(), r.body.begin(), r.body.end());
  set16(b, 2, static_cast<OdUInt16>(b.size() + (withCrc ? 2 : 0) + r.lengthAdjust));
  if (withCrc) {
    OdUInt16 crc = OdStreamWithCrc16::update(0xC0C1, b.data(), b.size());
    if (r.corruptCrc) crc ^= 0x5555;
    put16(b, crc);
  }
  return b;
}

// A LINE body of an AC1009 file: start and end points with z.
inline Bytes lineBody(double x1, double y1, double z1, double x2, double y2, double z2) {
  Bytes b;
  for (double v : {x1, y1, z1, x2, y2, z2}) putDouble(b, v);
  return b;
}

// A jump record to the target.
inline Bytes jumpBytes(OdUInt32 target) {
  Bytes b;
  put8(b, 18);
  put8(b, 0);
  put16(b, 8);
  put32(b, target);
  return b;
}

struct Builder {
  std::string version = "AC1009";
  OdUInt16 variableCount = 205;
  bool corruptHeaderCrc = false;
  std::vector<std::string> layers = {"0"};
  std::vector<OdInt16> layerColors;  // by layer; 7 when absent
  std::vector<std::string> appIds;
  std::vector<Bytes> viewportRecords;  // whole VPORT records, all of one size
  // Further tables: the header offset of the table's entry and its whole records, all of one size.
  struct Table {
    size_t entryAt = 0;
    std::vector<Bytes> records;
  };
  std::vector<Table> tables;
  std::vector<Bytes> entities;  // raw bytes, records or jumps, in order
  std::vector<Bytes> extras;
  OdUInt32 layerCountOverride = 0;
  bool extrasStartZero = false;
  // Further 16-bit header values, by their offset.
  std::vector<std::pair<size_t, OdUInt16>> headerWords;

  static constexpr size_t kHeaderSize = 1727;
  static constexpr OdUInt16 kLayerRecordSize = 1 + 32 + 2 + 2 + 2 + 2;
  static constexpr OdUInt16 kAppRecordSize = 1 + 32 + 2;
  // Header offsets of table entries that only some tests fill.
  static constexpr size_t kDimStyleEntry = 1314;
  static constexpr size_t kVxEntry = 1695;
  static constexpr size_t kActiveViewportNumber = 1589;

  // Offsets into the built file, known after build().
  size_t entitiesAt = 0, extrasAt = 0, layersAt = 0;

  std::string build() {
    Bytes b(kHeaderSize, 0);
    std::memcpy(b.data(), version.data(), std::min<size_t>(6, version.size()));
    set16(b, 17, variableCount);
    // Header values a real drawing carries.
    const size_t ltscale = 306;
    double one = 1.0;
    std::memcpy(&b[ltscale], &one, 8);
    set16(b, 1260, 1);  // HANDLING on
    b[1262 + 7] = 0x40;  // HANDSEED 0x40

    Bytes body;
    layersAt = kHeaderSize;
    for (size_t i = 0; i < layers.size(); ++i) {
      put8(body, 0);
      putText(body, layers[i], 32);
      put16(body, 0xFFFF);  // no xref block
      put16(body, static_cast<OdUInt16>(i < layerColors.size() ? layerColors[i] : 7));
      put16(body, 0x7FFF);  // by-layer linetype word
      put16(body, 0);
    }
    const size_t appsAt = kHeaderSize + body.size();
    for (const std::string& app : appIds) {
      put8(body, 0);
      putText(body, app, 32);
      put16(body, 0xFFFF);
    }
    const size_t viewportsAt = kHeaderSize + body.size();
    for (const Bytes& r : viewportRecords) body.insert(body.end(), r.begin(), r.end());
    std::vector<size_t> tablesAt;
    for (const Table& t : tables) {
      tablesAt.push_back(kHeaderSize + body.size());
      for (const Bytes& r : t.records) body.insert(body.end(), r.begin(), r.end());
    }
    entitiesAt = kHeaderSize + body.size();
    for (const Bytes& e : entities) body.insert(body.end(), e.begin(), e.end());
    const size_t entitiesEnd = kHeaderSize + body.size();
    extrasAt = entitiesEnd;
    for (const Bytes& e : extras) body.insert(body.end(), e.begin(), e.end());
    const size_t extrasEnd = kHeaderSize + body.size();
    b.insert(b.end(), body.begin(), body.end());

    set32(b, 20, static_cast<OdUInt32>(entitiesAt));
    set32(b, 24, static_cast<OdUInt32>(entitiesEnd));
    set32(b, 28, static_cast<OdUInt32>(extrasAt));  // an empty block section before the extras
    set32(b, 32, 0);
    set32(b, 36, extrasStartZero ? 0 : static_cast<OdUInt32>(extrasAt));
    set32(b, 40, static_cast<OdUInt32>(extrasEnd - extrasAt));
    // LAYER entry (offset 54).
    set16(b, 54, kLayerRecordSize);
    set32(b, 56, layerCountOverride ? layerCountOverride : static_cast<OdUInt32>(layers.size()));
    set32(b, 60, static_cast<OdUInt32>(layersAt));
    // APPID entry (offset 1298).
    set16(b, 1298, kAppRecordSize);
    set32(b, 1300, static_cast<OdUInt32>(appIds.size()));
    set32(b, 1304, static_cast<OdUInt32>(appsAt));

    // VPORT entry (offset 1280).
    set16(b, 1280, static_cast<OdUInt16>(viewportRecords.empty() ? 0 : viewportRecords[0].size()));
    set32(b, 1282, static_cast<OdUInt32>(viewportRecords.size()));
    set32(b, 1286, static_cast<OdUInt32>(viewportsAt));

    for (size_t i = 0; i < tables.size(); ++i) {
      const Table& t = tables[i];
      set16(b, t.entryAt, static_cast<OdUInt16>(t.records.empty() ? 0 : t.records[0].size()));
      set32(b, t.entryAt + 2, static_cast<OdUInt32>(t.records.size()));
      set32(b, t.entryAt + 6, static_cast<OdUInt32>(tablesAt[i]));
    }

    for (const auto& word : headerWords) set16(b, word.first, word.second);
    OdUInt16 crc = static_cast<OdUInt16>(OdStreamWithCrc16::update(0, b.data(), 1725) ^ 0x6718);
    if (corruptHeaderCrc) crc ^= 1;
    set16(b, 1725, crc);
    return std::string(b.begin(), b.end());
  }
};

}  // namespace r12test
