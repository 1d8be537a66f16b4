// The "AVE_MATERIAL" item chain of a legacy material and the map slots inside it.
#include "database/xdata/OdError_InvalidResBuf.h"
#include "render/legacy/OdAveChain.h"
#include "render/legacy/OdAveMaterial.h"

namespace {

const OdString kEmpty;

// "{" followed at once by "}".
void emptyPair(OdAveChainWriter& w) {
  w.open();
  w.close();
}

// Passes the "{" and the "}" of a pair that is expected to be empty.
void skipPair(OdResBufPtr& at) {
  advanceToGroupCode(1002, at);
  advanceToGroupCode(1002, at);
}

// Counts control items without looking at which brace each one is, so a count may span a "}" and
// the "{" after it. The counts must therefore follow the writer's calls exactly.
void expectControl(OdResBufPtr& at, int count = 1) {
  for (int k = 0; k < count; ++k) advanceToGroupCode(1002, at);
}

OdGePoint3d pointOf(const OdAveColor& color) { return OdGePoint3d(color.rgb[0], color.rgb[1], color.rgb[2]); }
void readDataColor(OdResBufPtr& at, OdAveColor& color) {
  const OdGePoint3d p = nextPoint(at);
  color.rgb[0] = p.x, color.rgb[1] = p.y, color.rgb[2] = p.z;
}

// The channel groups with a colour: "{" "{" colour "}" factor "" 0 "{" "}" 0 "{" "}" 0 (the
// closing "}" is the caller's).
void writeColorChannel(OdAveChainWriter& w, const OdAveColor& color, double factor) {
  // Leaves the outer group open so that the caller can add either the reserved pairs or, for the
  // diffuse channel, real map slots.
  w.open();
  w.open();
  w.point(pointOf(color));
  w.close();
  w.real(factor);
  w.text(kEmpty);
  w.real(0.0);
}
// Stops where writeColorChannel stops, inside the group: the caller still has to read the rest and
// the closing "}".
void readColorChannel(OdResBufPtr& at, OdAveColor& color, double& factor) {
  expectControl(at, 2);
  readDataColor(at, color);
  expectControl(at);
  factor = nextReal(at);
  nextString(at);
  nextReal(at);
}

// "{" "}" 0 "{" "}" 0: the tail that most channel groups share.
void writeReservedPairs(OdAveChainWriter& w) {
  // The same shape as two empty map slots, each followed by a blend factor of 0; the diffuse
  // channel has its real slots in this place.
  emptyPair(w);
  w.real(0.0);
  emptyPair(w);
  w.real(0.0);
}
void readReservedPairs(OdResBufPtr& at) {
  skipPair(at);
  nextReal(at);
  skipPair(at);
  nextReal(at);
}

// value 0/1 "" 0 and the reserved pairs: the rest of a scalar channel after its value.
void writeScalarTail(OdAveChainWriter& w, double second) {
  w.real(second);
  w.text(kEmpty);
  w.real(0.0);
  writeReservedPairs(w);
}
void readScalarTail(OdResBufPtr& at) {
  nextReal(at);
  nextString(at);
  nextReal(at);
  readReservedPairs(at);
}

}  // namespace

void writeBitmapBody(OdResBufPtr& cursor, const OdAveBitmapImpl& map) {
  OdAveChainWriter w(cursor);
  // Bit 2 marks tiling, so a tiled map writes 3 and any other 1. The same value goes out for both
  // directions, as the map holds a single tile setting.
  const OdInt16 tile = map.tileMode() == 1 ? 3 : 1;
  w.open();
  w.open();
  w.text(map.name());
  emptyPair(w);
  w.int16(3);
  w.int16(0);
  emptyPair(w);
  w.close();
  w.open();
  w.open();
  w.real(map.uScale());
  w.real(map.uOffset());
  w.int16(tile);
  w.close();
  w.open();
  w.real(map.vScale());
  w.real(map.vOffset());
  w.int16(tile);
  w.close();
  w.real(0.0);
  // Bit 1 is the size scale flag and bit 2 the projection flag; a new map, with 0 and 1, writes 2.
  w.int16(static_cast<OdInt16>((map.sizeScaleFlag() ? 1 : 0) | (map.projectionFlag() ? 2 : 0)));
  w.close();
  w.close();
}

void writeBitmapMapSlot(OdResBufPtr& cursor, const OdAveBitmapImpl& map) {
  OdAveChainWriter w(cursor);
  w.open();
  // Without a file name the slot is just "{" "}" and the scales, offsets and flags are not stored.
  // The blend factor lies outside the slot and is written by the caller in either case.
  if (!map.name().isEmpty()) {
    w.open();
    w.int16(1);
    // Appends through the same cursor as w, so the order of the calls is the order of the items in
    // the chain.
    writeBitmapBody(cursor, map);
    w.close();
    // Stands where a second map could follow the first; readMapSlot looks into this pair.
    emptyPair(w);
  }
  w.close();
}

void writeProceduralMapSlot(OdResBufPtr& cursor, const OdAveMaterialImpl& material) {
  OdAveParameterBlock block;
  material.writeProceduralBlock(block);
  OdAveChainWriter w(cursor);
  w.open();
  w.open();
  // The kind of the slot: 2 for a parameter record, 1 for a bitmap. readMapSlot chooses its branch
  // by it.
  w.int16(2);
  w.open();
  w.text(OdString(OD_T("NDL_MATERIAL")));
  w.open();
  emptyPair(w);
  w.text(block.name);
  // The blocks of this program are a few hundred bytes; the count is 16 bits.
  const unsigned size = block.bytes.size() > 0x7FFF ? 0x7FFF : static_cast<unsigned>(block.bytes.size());
  w.int16(static_cast<OdInt16>(size));
  // A binary item of extended data holds at most 127 bytes, so granite's 200 bytes go out as 127
  // and 73. An empty block writes a count of 0 and no items.
  for (unsigned at = 0; at < size; at += 127) {
    const unsigned count = size - at < 127 ? size - at : 127;
    OdBinaryData chunk;
    chunk.resize(count);
    for (unsigned k = 0; k < count; ++k) chunk[k] = block.bytes[at + k];
    w.binary(chunk);
  }
  w.close();
  w.close();
  w.close();
  emptyPair(w);
  w.close();
}

void readBitmapBody(OdResBufPtr& at, OdAveBitmapImpl& map) {
  expectControl(at, 2);
  map.setFileName(nextString(at));
  skipPair(at);
  nextInt16(at);
  nextInt16(at);
  skipPair(at);
  expectControl(at);
  expectControl(at, 2);
  map.setUScale(nextReal(at));
  map.setUOffset(nextReal(at));
  // Only the tile value of the U direction is used: 3 has bit 2 and gives mode 1, while 1 gives
  // mode 2. The V value is read past below.
  map.setTileMode((nextInt16(at) & 2) ? 1 : 2);
  // The "}" of the U group and the "{" of the V group.
  expectControl(at, 2);
  map.setVScale(nextReal(at));
  map.setVOffset(nextReal(at));
  nextInt16(at);
  expectControl(at);
  nextReal(at);
  // Looks at the next item by hand because the flags may be absent, and an advance to 1070 would
  // not suit a body that ends here.
  OdResBufPtr next = at->next();
  if (next.isNull()) throw OdError_InvalidResBuf();
  at = next;
  if (at->typeCode() == 1070) {
    const OdInt16 flags = at->int16Value();
    map.setSizeScaleFlag((flags & 1) ? 1 : 0);
    map.setProjectionFlag((flags & 2) ? 1 : 0);
    expectControl(at);
  } else {
    // Older bodies lack the flags; the cursor stands on their closing "}".
    map.setSizeScaleFlag(1);
    map.setProjectionFlag(1);
  }
  // Both branches arrive with the cursor on the "}" of the mapping group, so one more closes the
  // body.
  expectControl(at);
}

// Bytes are appended to whatever the block holds, so it has to come in empty.
void readProceduralRecord(OdResBufPtr& at, OdAveParameterBlock& block) {
  expectControl(at);
  nextString(at);
  // The "{" of the inner group and the empty pair before the block's name.
  expectControl(at, 3);
  block.name = nextString(at);
  const OdInt16 count = nextInt16(at);
  if (count > 0) {
    // Rounds up to whole items: 200 bytes give 199 / 127 + 1 = 2, and 127 give 1. The count only
    // sets how many items are read; the bytes taken are those each item holds.
    const int items = (count - 1) / 127 + 1;
    for (int k = 0; k < items; ++k) {
      advanceToGroupCode(1004, at);
      const OdBinaryData& chunk = at->binaryChunkValue();
      for (OdUInt32 b = 0; b < chunk.size(); ++b) block.bytes.append(chunk[b]);
    }
  }
  // Closes two of the record's three groups; the third "}" is left to readMapSlot, as it is after
  // a bitmap body.
  expectControl(at, 2);
}

void readMapSlot(OdResBufPtr& at, OdAveBitmapImpl& map, OdAveParameterBlock* block) {
  expectControl(at);
  // An empty slot ends here and leaves the map and the block as they were.
  if (!nextControlOpens(at)) return;
  const OdInt16 kind = nextInt16(at);
  if (kind == 1) {
    readBitmapBody(at, map);
  } else if (kind == 2) {
    if (block) readProceduralRecord(at, *block);
  } else {
    throw OdError_InvalidResBuf();
  }
  // The "}" of the map's group and the "{" of the pair after it.
  expectControl(at, 2);
  OdResBufPtr next = at->next();
  if (next.isNull()) throw OdError_InvalidResBuf();
  at = next;
  // A 1070 item means that the pair holds a second map. It is parsed into a scratch map only to
  // carry the cursor past it; otherwise the cursor already stands on the pair's "}".
  if (at->typeCode() == 1070) {
    OdAveBitmapImpl scratch;
    readBitmapBody(at, scratch);
    expectControl(at);
  }
  expectControl(at);
}

// Items 8 to 90: the group of the channels opens, then ambient, diffuse (its first map slot holds a
// procedural material's parameters), specular, transparency, a reserved group and roughness.
void OdAveMaterialImpl::appendSurfaceChannels(OdResBufPtr& cursor, int materialType) const {
  OdAveChainWriter w(cursor);
  w.open();
  // The item is a signed 16-bit one; the reader casts it back to unsigned, so flags with the top
  // bit set survive.
  w.int16(static_cast<OdInt16>(channelFlags));
  writeColorChannel(w, ambientColor, ambientFactor);
  writeReservedPairs(w);
  w.close();
  // Here the two map slots and their blend factors take the place of the reserved pairs.
  writeColorChannel(w, diffuseColor, diffuseFactor);
  if (materialType != 0)
    writeProceduralMapSlot(cursor, *this);
  else
    writeBitmapMapSlot(cursor, diffuseMap);
  w.real(diffuseMap.blendFactor());
  writeBitmapMapSlot(cursor, secondDiffuseMap);
  w.real(secondDiffuseMap.blendFactor());
  w.close();
  writeColorChannel(w, specularColor, specularFactor);
  writeReservedPairs(w);
  w.close();
  w.open();
  w.int16(transparencyOption);
  w.open();
  w.int16(1);
  w.open();
  // The chain holds opacity, not transparency: 0.25 is stored as 0.75. A transparency above 1 is
  // stored as opacity 0 and so reads back as 1.
  const double opacity = 1.0 - transparency;
  w.real(opacity < 0.0 ? 0.0 : opacity);
  w.real(1.0);
  w.text(kEmpty);
  w.real(0.0);
  writeBitmapMapSlot(cursor, transparencyMap);
  w.real(transparencyMap.blendFactor());
  emptyPair(w);
  w.real(0.0);
  w.close();
  w.close();
  for (double v : transparencyExtras) w.real(v);
  w.close();
  w.open();
  w.real(0.0);
  writeScalarTail(w, 0.0);
  w.close();
  w.open();
  w.real(roughness);
  writeScalarTail(w, 1.0);
  w.close();
}

// Items 91 to 165: bump, a reserved group, the specular map, refraction and an empty group, then the
// group of the channels closes.
void OdAveMaterialImpl::appendMapChannels(OdResBufPtr& cursor) const {
  OdAveChainWriter w(cursor);
  w.open();
  w.int16(0);
  // The blend factor comes before the slot for the bump and specular maps, but after it for the
  // diffuse and transparency maps.
  w.real(bumpMap.blendFactor());
  writeBitmapMapSlot(cursor, bumpMap);
  w.real(0.0);
  emptyPair(w);
  w.real(0.0);
  w.close();
  w.open();
  w.real(0.0);
  writeColorChannel(w, OdAveColor{{0.0, 0.0, 0.0}}, 0.0);
  writeReservedPairs(w);
  w.close();
  w.close();
  w.open();
  w.open();
  w.int16(0);
  w.open();
  w.real(0.0);
  writeScalarTail(w, 0.0);
  w.close();
  w.close();
  w.real(specularMap.blendFactor());
  writeBitmapMapSlot(cursor, specularMap);
  for (int k = 0; k < 3; ++k) w.point(OdGePoint3d(0.0, 0.0, 0.0));
  w.int16(specularMapOption);
  w.close();
  w.open();
  w.open();
  w.real(0.0);
  w.real(0.0);
  w.open();
  // A non-zero value announces the refraction group that follows; the reader skips the group when
  // it finds 0.
  w.int16(1);
  w.open();
  w.real(refraction);
  writeScalarTail(w, 0.0);
  w.close();
  w.close();
  w.close();
  w.int16(0);
  w.real(0.0);
  emptyPair(w);
  w.close();
  emptyPair(w);
  w.close();
}

OdResBufPtr buildLegacyMaterialData(const OdAveMaterialImpl& m, int materialType) {
  OdResBufPtr head = OdResBuf::createWithTypeCode(1001);
  head->setStringValue(OdString(OD_T("AVE_MATERIAL")));
  // A second pointer moves along the chain while head stays on the 1001 item that is returned.
  OdResBufPtr cursor = head;
  OdAveChainWriter w(cursor);
  w.open();
  w.text(m.materialName);
  w.text(m.auxiliaryText);
  w.text(m.description);
  emptyPair(w);
  m.appendSurfaceChannels(cursor, materialType);
  m.appendMapChannels(cursor);
  // Options and extra values.
  w.open();
  w.int32(m.optionsLong);
  w.int16(0);
  w.int16(0);
  w.open();
  // Only the low 16 bits are stored: 0x10002 comes back as 2.
  w.int16(static_cast<OdInt16>(m.optionsShort & 0xFFFF));
  w.int16(0);
  w.int16(0);
  w.real(0.0);
  w.close();
  w.int16(0);
  w.int16(0);
  emptyPair(w);
  w.close();
  w.open();
  for (double v : m.extraValues) w.real(v);
  w.close();
  w.text(m.convertedMaterialHandle);
  w.close();
  return head;
}

// Mirrors buildLegacyMaterialData item by item, so a change to either has to be made in both.
// Parameters of a procedural material are only gathered in block; decoding them is the work of
// readProceduralBlock.
void readLegacyMaterialData(const OdResBufPtr& head, OdAveMaterialImpl& m, OdAveParameterBlock& block) {
  OdResBufPtr at = head;
  expectControl(at);
  m.materialName = nextString(at);
  m.auxiliaryText = nextString(at);
  m.description = nextString(at);
  skipPair(at);
  expectControl(at);
  m.channelFlags = static_cast<OdUInt16>(nextInt16(at));
  readColorChannel(at, m.ambientColor, m.ambientFactor);
  readReservedPairs(at);
  expectControl(at);
  readColorChannel(at, m.diffuseColor, m.diffuseFactor);
  readMapSlot(at, m.diffuseMap, &block);
  m.diffuseMap.setBlendFactor(nextReal(at));
  // A parameter record in the second slot is read into this scratch block, so it cannot add its
  // bytes to those of the first.
  OdAveParameterBlock scratch;
  readMapSlot(at, m.secondDiffuseMap, &scratch);
  m.secondDiffuseMap.setBlendFactor(nextReal(at));
  expectControl(at);
  readColorChannel(at, m.specularColor, m.specularFactor);
  readReservedPairs(at);
  expectControl(at);
  expectControl(at);
  m.transparencyOption = nextInt16(at);
  expectControl(at);
  nextInt16(at);
  expectControl(at);
  const double opacity = nextReal(at);
  // An opacity above 1 would give a negative transparency and is taken as 0.
  m.transparency = 1.0 - opacity < 0.0 ? 0.0 : 1.0 - opacity;
  nextReal(at);
  nextString(at);
  nextReal(at);
  readMapSlot(at, m.transparencyMap, nullptr);
  m.transparencyMap.setBlendFactor(nextReal(at));
  skipPair(at);
  nextReal(at);
  expectControl(at, 2);
  for (double& v : m.transparencyExtras) v = nextReal(at);
  expectControl(at);
  expectControl(at);
  nextReal(at);
  readScalarTail(at);
  expectControl(at);
  expectControl(at);
  m.roughness = nextReal(at);
  readScalarTail(at);
  expectControl(at);
  expectControl(at);
  nextInt16(at);
  // Held until the slot has been read, since here the blend factor comes first.
  const double bumpBlend = nextReal(at);
  readMapSlot(at, m.bumpMap, nullptr);
  m.bumpMap.setBlendFactor(bumpBlend);
  nextReal(at);
  skipPair(at);
  nextReal(at);
  expectControl(at);
  expectControl(at);
  nextReal(at);
  OdAveColor unused;
  double unusedFactor = 0.0;
  readColorChannel(at, unused, unusedFactor);
  readReservedPairs(at);
  // Closes the colour channel and its group; the next two controls open the specular map's groups.
  expectControl(at, 2);
  expectControl(at, 2);
  nextInt16(at);
  expectControl(at);
  nextReal(at);
  readScalarTail(at);
  expectControl(at, 2);
  const double specularBlend = nextReal(at);
  readMapSlot(at, m.specularMap, nullptr);
  m.specularMap.setBlendFactor(specularBlend);
  for (int k = 0; k < 3; ++k) nextPoint(at);
  m.specularMapOption = nextInt16(at);
  expectControl(at);
  expectControl(at, 2);
  nextReal(at);
  nextReal(at);
  expectControl(at);
  // With 0 there is no refraction group, and the material keeps the refraction it had.
  if (nextInt16(at) != 0) {
    expectControl(at);
    m.refraction = nextReal(at);
    readScalarTail(at);
    expectControl(at);
  }
  expectControl(at, 2);
  nextInt16(at);
  nextReal(at);
  skipPair(at);
  expectControl(at);
  skipPair(at);
  expectControl(at);
  expectControl(at);
  advanceToGroupCode(1071, at);
  m.optionsLong = at->int32Value();
  nextInt16(at);
  nextInt16(at);
  expectControl(at);
  m.optionsShort = nextInt16(at);
  nextInt16(at);
  nextInt16(at);
  nextReal(at);
  expectControl(at);
  nextInt16(at);
  nextInt16(at);
  skipPair(at);
  expectControl(at);
  expectControl(at);
  for (double& v : m.extraValues) v = nextReal(at);
  expectControl(at);
  OdResBufPtr next = at->next();
  // The handle is optional. When the next item is not a string the cursor stays where it is, so
  // the last control read is still the "}" of the whole chain.
  if (!next.isNull() && next->typeCode() == 1000) {
    at = next;
    m.convertedMaterialHandle = at->stringValue();
  }
  expectControl(at);
}
