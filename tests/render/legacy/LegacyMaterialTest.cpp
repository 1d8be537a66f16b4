// The older render add-on's materials: the record's defaults, the "AVE_MATERIAL" chain written and
// read back, chains that are older, shorter or malformed, the map slots, the procedural parameter
// blocks, and the reference with its attributes that a material is saved into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "database/object/OdDbObjectIterator.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "render/legacy/OdAveChain.h"
#include "render/legacy/OdAveLight.h"
#include "render/legacy/OdAveMaterial.h"
#include "render/legacy/OdAveScene.h"
#include "tests/render/legacy/LegacyRenderTestSupport.h"
#include "tests/support/TestText.h"
#include "text/attributes/OdDbAttribute.h"

namespace render_legacy_material_test {

using legacytest::Item;

// Where numbered item n of a plain material's chain stands when every map slot is empty (two
// items each, after items 30, 31, 56, 93 and 132).
int positionOf(int n) {
  // Item numbers leave the empty slots out, and each slot before n moves it two places on. Item 53
  // follows the slots after 30 and 31 and stands at 57; item 143 follows all five and stands at
  // 153; item 18 precedes them and stays at 18.
  int position = n;
  for (int after : {30, 31, 56, 93, 132})
    if (n > after) position += 2;
  return position;
}

// Positions count from 1, so position 1 is the head itself. A position beyond the end gives null,
// which callers that use the result directly must avoid.
OdResBufPtr itemAt(const OdResBufPtr& head, int position) {
  OdResBufPtr at = head;
  for (int k = 1; k < position && !at.isNull(); ++k) at = at->next();
  return at;
}

// Cuts the chain after the item at the position.
void cutAfter(const OdResBufPtr& head, int position) {
  OdResBufPtr last = itemAt(head, position);
  last->linkNext(nullptr);
}

// Leaves out the items from the first to the last position.
void dropItems(const OdResBufPtr& head, int first, int last) {
  // The item before the first one is relinked, so first has to be at least 2. If last is the final
  // item, the lookup gives null and the chain simply ends earlier.
  itemAt(head, first - 1)->linkNext(itemAt(head, last + 1).get());
}

// The seed spreads over five numbers, seed to seed + 4, so maps filled with different seeds differ
// field by field and a slot read into the wrong map is noticed.
void fillMap(OdAveBitmapImpl& map, const char* file, double seed) {
  map.setFileName(legacytest::wide(file));
  map.setBlendFactor(seed);
  map.setUScale(seed + 1), map.setVScale(seed + 2), map.setUOffset(seed + 3), map.setVOffset(seed + 4);
  map.setTileMode(2);
  map.setProjectionFlag(0);
  map.setSizeScaleFlag(1);
}

// The numbers are compared exactly, without a tolerance: a map's doubles are expected to be stored
// as they are and not computed anew on the way.
void expectSameMap(const OdAveBitmapImpl& a, const OdAveBitmapImpl& b) {
  EXPECT_EQ(a.name(), b.name());
  EXPECT_EQ(a.blendFactor(), b.blendFactor());
  EXPECT_EQ(a.uScale(), b.uScale());
  EXPECT_EQ(a.vScale(), b.vScale());
  EXPECT_EQ(a.uOffset(), b.uOffset());
  EXPECT_EQ(a.vOffset(), b.vOffset());
  EXPECT_EQ(a.tileMode(), b.tileMode());
  EXPECT_EQ(a.projectionFlag(), b.projectionFlag());
  EXPECT_EQ(a.sizeScaleFlag(), b.sizeScaleFlag());
}

class LegacyMaterials : public legacytest::LegacyRenderFixture {
 protected:
  // A material written into a new reference and read back from it.
  OdAveMaterialPtr roundTrip(const OdAveMaterialPtr& material) {
    // Saving sets the material's reference id, which the next line reads from. A failed save is
    // recorded but does not stop the helper, so callers still check the result for null.
    EXPECT_EQ(material->saveToReference(m_db), eOk);
    return readLegacyMaterial(material->blockReferenceId());
  }
  // Puts the chain straight on a new reference without going through saveToReference, so malformed
  // chains can be tried. Each call leaves one more reference in the drawing, and the listing test
  // further down counts them.
  OdAveMaterialPtr readChain(const OdResBufPtr& chain) { return readLegacyMaterial(reference("RM_SDB", chain)); }
  std::map<std::string, std::string> attributesOf(const OdDbObjectId& referenceId) {
    std::map<std::string, std::string> texts;
    OdDbBlockReferencePtr ref = OdDbBlockReference::tryCast(referenceId.fetchObject().get());
    // Keys are the tags in the case they are stored in, so "NAME" and "name" are separate entries.
    // Should a tag occur twice, the later attribute's text stays.
    for (OdDbObjectIteratorPtr it = ref->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbAttributePtr attribute = OdDbAttributePtr::cast(it->openCurrent().get());
      texts[attribute->tag().ansiChars()] = attribute->plainString().ansiChars();
    }
    return texts;
  }
};

TEST_F(LegacyMaterials, DefaultsAndChannelMarks) {
  OdAveMaterialPtr material = OdAveMaterial::createObject();
  EXPECT_EQ(material->materialType(), 0);
  EXPECT_DOUBLE_EQ(material->ambientFactor(), 0.7);
  EXPECT_DOUBLE_EQ(material->diffuseFactor(), 1.0);
  EXPECT_DOUBLE_EQ(material->specularFactor(), 0.2);
  EXPECT_DOUBLE_EQ(material->roughness(), 0.5);
  EXPECT_TRUE(material->isAmbientColorUnset());
  EXPECT_TRUE(material->isDiffuseColorUnset());
  EXPECT_TRUE(material->isSpecularColorUnset());
  EXPECT_EQ(material->impl()->channelFlags, 63);
  // Asking for a map is not a plain read: it marks the channel as used. The two calls stand here
  // for that effect alone and turn 0x3F into 0x3F | 0x40 | 0x100 = 0x17F, whereas the colour
  // queries above left the flags at 63.
  material->specularMap();
  material->bumpMap();
  EXPECT_EQ(material->impl()->channelFlags, 0x17F);
  // The low byte of the rounded channel: 0.5 gives 128, -1 gives 2.
  material->impl()->diffuseColor = OdAveColor{{0.5, 1.0, -1.0}};
  // Red is the low byte. The results fit adding one half and cutting toward zero: 127.5 + 0.5 =
  // 128 is 0x80, and -255 + 0.5 = -254.5 becomes -254, whose low byte is 0x02. The light's
  // conversion limits a channel; this one wraps it.
  EXPECT_EQ(material->diffuseColorRgb(), 0x02FF80u);
  // Blue at -1 is enough for the colour to count as unset here, although red and green hold proper
  // values.
  EXPECT_TRUE(material->isDiffuseColorUnset());
  material->impl()->diffuseColor = OdAveColor{{std::numeric_limits<double>::quiet_NaN(), 1e300, 0.0}};
  // Neither a not-a-number nor 1e300 has a defined conversion to an integer in C++, so such
  // channels have to be caught before the cast; they come out as 0.
  EXPECT_EQ(material->diffuseColorRgb(), 0u);
}

TEST_F(LegacyMaterials, EveryFieldComesBackFromItsReference) {
  OdAveMaterialPtr material = OdAveMaterial::createObject();
  // Fields are set and compared through the implementation object because the map accessors change
  // channelFlags, which would spoil the comparison of 0x1234 below.
  OdAveMaterialImpl& m = *material->impl();
  m.materialName = OD_T("Brass");
  m.auxiliaryText = OD_T("aux");
  m.description = OD_T("yellow metal");
  m.channelFlags = 0x1234;
  // 100000 does not fit into 16 bits, so it only survives if this option is written as a long
  // item. optionsShort below, in contrast, is cut to 16 bits, as the next test shows.
  m.optionsLong = 100000;
  m.ambientFactor = 0.1, m.diffuseFactor = 0.2, m.specularFactor = 0.3;
  m.ambientColor = OdAveColor{{0.1, 0.2, 0.3}};
  m.diffuseColor = OdAveColor{{0.4, 0.5, 0.6}};
  m.specularColor = OdAveColor{{0.7, 0.8, 0.9}};
  fillMap(m.diffuseMap, "d.tga", 1);
  fillMap(m.secondDiffuseMap, "d2.tga", 2);
  fillMap(m.specularMap, "s.tga", 3);
  fillMap(m.transparencyMap, "t.tga", 4);
  fillMap(m.bumpMap, "b.tga", 5);
  m.specularMapOption = -7;
  m.transparency = 0.25;
  m.roughness = 0.125;
  m.refraction = 1.5;
  m.optionsShort = -3;
  m.transparencyOption = 9;
  for (int k = 0; k < 3; ++k) m.transparencyExtras[k] = k + 0.5;
  for (int k = 0; k < 8; ++k) m.extraValues[k] = k * 1.25;
  // The handle travels as text, so it needs no object behind it in this drawing.
  m.convertedMaterialHandle = OD_T("2A");

  OdAveMaterialPtr back = roundTrip(material);
  ASSERT_FALSE(back.isNull());
  const OdAveMaterialImpl& r = *back->impl();
  EXPECT_EQ(r.materialName, m.materialName);
  EXPECT_EQ(r.auxiliaryText, m.auxiliaryText);
  EXPECT_EQ(r.description, m.description);
  EXPECT_EQ(r.channelFlags, m.channelFlags);
  EXPECT_EQ(r.optionsLong, m.optionsLong);
  EXPECT_EQ(r.ambientFactor, m.ambientFactor);
  EXPECT_EQ(r.diffuseFactor, m.diffuseFactor);
  EXPECT_EQ(r.specularFactor, m.specularFactor);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(r.ambientColor.rgb[k], m.ambientColor.rgb[k]);
    EXPECT_EQ(r.diffuseColor.rgb[k], m.diffuseColor.rgb[k]);
    EXPECT_EQ(r.specularColor.rgb[k], m.specularColor.rgb[k]);
    EXPECT_EQ(r.transparencyExtras[k], m.transparencyExtras[k]);
  }
  expectSameMap(r.diffuseMap, m.diffuseMap);
  expectSameMap(r.secondDiffuseMap, m.secondDiffuseMap);
  expectSameMap(r.specularMap, m.specularMap);
  expectSameMap(r.transparencyMap, m.transparencyMap);
  expectSameMap(r.bumpMap, m.bumpMap);
  EXPECT_EQ(r.specularMapOption, m.specularMapOption);
  // Transparency is the one number not stored as it is: the chain holds 1 - t, so it passes
  // through two subtractions and is compared with the tolerance for doubles.
  EXPECT_DOUBLE_EQ(r.transparency, 0.25);
  EXPECT_EQ(r.roughness, m.roughness);
  EXPECT_EQ(r.refraction, m.refraction);
  EXPECT_EQ(r.optionsShort, m.optionsShort);
  EXPECT_EQ(r.transparencyOption, m.transparencyOption);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(r.extraValues[k], m.extraValues[k]);
  EXPECT_EQ(r.convertedMaterialHandle, m.convertedMaterialHandle);
  // The id is not part of the chain; the reader fills it in from the reference it was given, so a
  // later save without a database finds its way back.
  EXPECT_EQ(r.blockReferenceId, material->blockReferenceId());
}

TEST_F(LegacyMaterials, ChainForms) {
  OdAveMaterialImpl plain;
  plain.materialName = OD_T("Steel");
  // 192 items and five empty slots of two.
  OdResBufPtr chain = buildLegacyMaterialData(plain, 0);
  EXPECT_EQ(legacytest::chainLength(chain), 202);
  // Item 143 tells whether the refraction values follow. A freshly written chain always has them,
  // hence 1.
  EXPECT_EQ(itemAt(chain, positionOf(143))->int16Value(), 1);
  EXPECT_EQ(itemAt(chain, positionOf(192))->stringValue(), OdString(OD_T("}")));

  const struct {
    const char* label;
    double transparency;
    OdInt32 optionsShort;
    double written;
    double readBack;
    OdInt32 shortBack;
  } cases[] = {{"a quarter", 0.25, 70000, 0.75, 0.25, 4464}, {"above one", 1.5, 65535, 0.0, 1.0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    plain.transparency = c.transparency;
    plain.optionsShort = c.optionsShort;
    chain = buildLegacyMaterialData(plain, 0);
    EXPECT_DOUBLE_EQ(itemAt(chain, positionOf(53))->doubleValue(), c.written);
    OdAveMaterialPtr back = readChain(chain);
    EXPECT_DOUBLE_EQ(back->transparency(), c.readBack);
    EXPECT_EQ(back->impl()->optionsShort, c.shortBack);
  }
}

TEST_F(LegacyMaterials, OlderAndShorterChains) {
  OdAveMaterialImpl full;
  full.materialName = OD_T("Glass");
  full.description = OD_T("clear");
  // The values here differ from the defaults 1.0 and 0.5, so each check below can tell a value
  // that was read from one that was left alone.
  full.refraction = 1.33;
  full.roughness = 0.9;
  full.convertedMaterialHandle = OD_T("1F");
  // The last of the extra values stands near the end of the chain, so finding 4.0 again proves
  // that reading got past the part a case removed.
  full.extraValues[7] = 4.0;

  // Without the refraction values (item 143 is 0): complete, refraction at its default.
  OdResBufPtr chain = buildLegacyMaterialData(full, 0);
  itemAt(chain, positionOf(143))->setInt16Value(0);
  // The marker and the items it announces must agree. With 143 at 0 the twelve items 144 to 155
  // have to go as well, or the reader would take them for what comes next.
  dropItems(chain, positionOf(144), positionOf(155));
  OdAveMaterialPtr back = readChain(chain);
  EXPECT_DOUBLE_EQ(back->refraction(), 1.0);
  EXPECT_EQ(back->impl()->convertedMaterialHandle, OdString(OD_T("1F")));
  EXPECT_EQ(back->impl()->extraValues[7], 4.0);

  // Without the handle item: complete, no handle.
  chain = buildLegacyMaterialData(full, 0);
  // Only the handle item goes. The closing brace, item 192, moves up into its place, and the
  // reader has to accept either there.
  dropItems(chain, positionOf(191), positionOf(191));
  back = readChain(chain);
  EXPECT_EQ(back->impl()->extraValues[7], 4.0);
  EXPECT_TRUE(back->impl()->convertedMaterialHandle.isEmpty());

  // Cut after the description: the strings and the defaults.
  chain = buildLegacyMaterialData(full, 0);
  // Item 5 is the description, so the name and description are in hand when the chain ends and the
  // numbers after them keep their defaults: roughness is 0.5, not 0.9.
  cutAfter(chain, positionOf(5));
  back = readChain(chain);
  EXPECT_EQ(back->name(), OdString(OD_T("Glass")));
  EXPECT_EQ(back->description(), OdString(OD_T("clear")));
  EXPECT_DOUBLE_EQ(back->roughness(), 0.5);
  EXPECT_DOUBLE_EQ(back->refraction(), 1.0);

  // Something between a "{" "}" pair stops the reading there.
  chain = buildLegacyMaterialData(full, 0);
  OdResBufPtr extra = OdResBuf::createWithTypeCode(1040);
  extra->setDoubleValue(1.0);
  // The new item is linked to item 18 before item 17 is linked to it. The other way round,
  // position 18 would already be the new item, and it would be linked to itself.
  extra->linkNext(itemAt(chain, positionOf(18)).get());
  itemAt(chain, positionOf(17))->linkNext(extra.get());
  back = readChain(chain);
  // The result is still a material, with what preceded the break; roughness comes later in the
  // chain and therefore shows its default.
  EXPECT_DOUBLE_EQ(back->roughness(), 0.5);

  // A reference of the block without material data is not listed; a name needs the data.
  const OdDbObjectId bare = reference("RM_SDB");
  const OdDbObjectId listed = reference("RM_SDB", buildLegacyMaterialData(full, 0));
  OdArray<OdRxObjectPtr> materials;
  m_module->listMaterials(m_db, materials);
  // Five are expected: the four chains read above, including the cut one and the one with the
  // extra item, since each still yields a material, and the complete one made last.
  std::vector<OdDbObjectId> ids;
  for (const OdRxObjectPtr& object : materials) ids.push_back(OdAveMaterialPtr::cast(object)->blockReferenceId());
  // The references made above, in their order, without the bare one.
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids.back(), listed);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), bare), 0);
  EXPECT_EQ(legacyMaterialNameOfReference(listed), OdString(OD_T("Glass")));
  EXPECT_TRUE(
      legacyMaterialNameOfReference(reference("RM_SDB", legacytest::chainOf({{1001, "AVE_MATERIAL"}, {1000, "x"}})))
          .isEmpty());
}

TEST_F(LegacyMaterials, MapSlots) {
  auto slotChain = [](std::initializer_list<Item> items) {
    OdResBufPtr head = legacytest::chainOf(items);
    return head;
  };
  // Reading starts at the item before the slot.
  auto read = [](const OdResBufPtr& head, OdAveBitmapImpl& map, OdAveParameterBlock* block) {
    // The reader moves the pointer it is given, so it works on a copy. The caller's head stays put
    // and the same chain can be read again, while the returned pointer shows the last item
    // consumed.
    OdResBufPtr at = head;
    readMapSlot(at, map, block);
    return at;
  };

  // An empty slot leaves the map as it was, whatever a written map with no file held.
  OdAveBitmapImpl written;
  // This scale must not come through: without a file name the writer puts out only the two items
  // of an empty slot, so the chain grows from 1 to 3 and the 9.0 is dropped. The target keeps its
  // own 4.0.
  written.setUScale(9.0);
  OdResBufPtr head = slotChain({{1001, "T"}});
  OdResBufPtr cursor = head;
  writeBitmapMapSlot(cursor, written);
  EXPECT_EQ(legacytest::chainLength(head), 3);
  OdAveBitmapImpl target;
  target.setUScale(4.0);
  read(head, target, nullptr);
  EXPECT_EQ(target.uScale(), 4.0);

  // Only bit 1 of the tile item counts; a body without the flags item sets both flags.
  const struct {
    const char* tile;
    bool flagsItem;
    int tileMode;
    OdUInt8 projection, sizeScale;
  } bodies[] = {{"1", true, 2, 0, 1}, {"3", true, 1, 0, 1}, {"2", false, 1, 1, 1}};
  // Bit 1 has the value 2. Tile item 1 lacks it and gives mode 2; 3 and 2 contain it and give mode
  // 1. A flags item of 1 gives projection 0 and size scale 1, while a missing one gives 1 for
  // both.
  for (const auto& b : bodies) {
    SCOPED_TRACE(b.tile);
    std::vector<Item> items = {{1001, "T"},     {1002, "{"}, {1002, "{"}, {1070, "1"}, {1002, "{"},    {1002, "{"},
                               {1000, "f.bmp"}, {1002, "{"}, {1002, "}"}, {1070, "3"}, {1070, "0"},    {1002, "{"},
                               {1002, "}"},     {1002, "}"}, {1002, "{"}, {1002, "{"}, {1040, "2"},    {1040, "0.5"},
                               {1070, b.tile},  {1002, "}"}, {1002, "{"}, {1040, "3"}, {1040, "0.25"}, {1070, b.tile},
                               {1002, "}"},     {1040, "0"}};
    // The flags item stands between the last real and the closing braces, so the reader decides by
    // the type of the next item whether it is there.
    if (b.flagsItem) items.push_back({1070, "1"});
    for (const char* tail : {"}", "}", "}", "{", "}", "}"}) items.push_back({1002, tail});
    OdResBufPtr chain, last;
    for (const Item& item : items) {
      OdResBufPtr next = legacytest::makeItem(item);
      if (last)
        last->linkNext(next.get());
      else
        chain = next;
      last = next;
    }
    OdAveBitmapImpl map;
    OdResBufPtr end = read(chain, map, nullptr);
    // Reading has to stop exactly on the slot's last item, because the next reader in a full chain
    // starts from there. One item too few or too many would shift whatever follows.
    EXPECT_TRUE(end->next().isNull());
    EXPECT_EQ(map.name(), OdString(OD_T("f.bmp")));
    EXPECT_EQ(map.uScale(), 2.0);
    EXPECT_EQ(map.vOffset(), 0.25);
    EXPECT_EQ(map.tileMode(), b.tileMode);
    EXPECT_EQ(map.projectionFlag(), b.projection);
    EXPECT_EQ(map.sizeScaleFlag(), b.sizeScale);
  }

  // Parameter records hold their bytes 127 to an item.
  for (unsigned size : {0u, 127u, 128u}) {
    // The sizes sit on the edges of the chunking: 0 bytes need no binary item, 127 fill one, and
    // 128 need a second that holds a single byte.
    SCOPED_TRACE(size);
    OdAveParameterBlock block;
    block.name = OD_T("WOOD");
    block.bytes.resize(size);
    for (unsigned k = 0; k < size; ++k) block.bytes[k] = static_cast<OdUInt8>(k);
    // The first string is passed over whatever it says; the block's name is the second one,
    // "wood". The last item announces the byte count, and the chunks appended below must add up to
    // it.
    std::vector<Item> items = {{1001, "T"},
                               {1002, "{"},
                               {1002, "{"},
                               {1070, "2"},
                               {1002, "{"},
                               {1000, "any marker"},
                               {1002, "{"},
                               {1002, "{"},
                               {1002, "}"},
                               {1000, "wood"},
                               {1070, std::to_string(size)}};
    OdResBufPtr chain, last;
    for (const Item& item : items) {
      OdResBufPtr next = legacytest::makeItem(item);
      if (last)
        last->linkNext(next.get());
      else
        chain = next;
      last = next;
    }
    // The writer continues after the item it is given, so the binary chunks and the braces land at
    // the end of the same chain.
    OdAveChainWriter w(last);
    int chunks = 0;
    for (unsigned at = 0; at < size; at += 127, ++chunks) {
      OdBinaryData chunk;
      for (unsigned k = at; k < size && k < at + 127; ++k) chunk.append(block.bytes[k]);
      w.binary(chunk);
    }
    EXPECT_EQ(chunks, size == 0 ? 0 : size == 127 ? 1 : 2);
    // Only the fourth entry opens: this writes "}" "}" "}" "{" "}" "}", the same ending as the
    // bitmap slots above.
    for (bool open : {false, false, false, true, false, false}) open ? w.open() : w.close();
    OdAveParameterBlock got;
    OdAveBitmapImpl map;
    OdResBufPtr end = read(chain, map, &got);
    EXPECT_TRUE(end->next().isNull());
    EXPECT_EQ(got.name, OdString(OD_T("wood")));
    EXPECT_EQ(std::vector<OdUInt8>(got.bytes.begin(), got.bytes.end()),
              std::vector<OdUInt8>(block.bytes.begin(), block.bytes.end()));
    // Without a block the record's items are not read, and the slot cannot be.
    EXPECT_EQ(dbtest::codeOf([&] { read(chain, map, nullptr); }), eInvalidResBuf);
  }
  // Kinds other than 1 and 2 are refused.
  EXPECT_EQ(dbtest::codeOf([&] {
              read(slotChain({{1001, "T"}, {1002, "{"}, {1002, "{"}, {1070, "5"}}), target, nullptr);
            }),
            eInvalidResBuf);
}

TEST_F(LegacyMaterials, ProceduralBlocks) {
  OdAveMaterialPtr granite = createRegisteredObject<OdAveGraniteMaterial>();
  OdAveParameterBlock block;
  granite->impl()->writeProceduralBlock(block);
  // The granite block is 192 bytes, the room of 24 doubles, followed by two 32-bit integers of 4
  // bytes each: 192 + 8 = 200.
  ASSERT_EQ(block.bytes.size(), 200u);
  EXPECT_EQ(block.name, OdString(OD_T("GRANITE")));
  double first[3];
  // The block is a plain run of bytes, so numbers are copied out with memcpy; reading them through
  // a cast pointer would depend on alignment and break the aliasing rules.
  std::memcpy(first, block.bytes.asArrayPtr(), sizeof first);
  EXPECT_EQ(first[0], 1.0);
  EXPECT_EQ(first[2], 1.0);
  OdInt32 tail[2];
  std::memcpy(tail, block.bytes.asArrayPtr() + 192, sizeof tail);
  EXPECT_EQ(tail[0], 1);
  EXPECT_EQ(tail[1], 0);

  // Saved and read back as its kind, with its parameters; the diffuse map is not written.
  OdAveMaterialPtr woodMaterial = createRegisteredObject<OdAveWoodMaterial>();
  auto* wood = static_cast<OdAveWoodMaterialImpl*>(woodMaterial->impl());
  wood->materialName = OD_T("Oak");
  wood->woodValues[1] = 12.0;
  wood->firstPatternColor = OdAveColor{{0.9, 0.1, 0.2}};
  // The parameter record takes the place of this map's slot, so its file name has nowhere to go.
  // The blend factor lies outside the slot and comes back as 0.4.
  wood->diffuseMap.setFileName(OD_T("lost.tga"));
  wood->diffuseMap.setBlendFactor(0.4);
  OdAveMaterialPtr back = roundTrip(woodMaterial);
  // A fatal check, because the static_cast after it is valid only if the reader really created the
  // wood kind.
  ASSERT_EQ(back->materialType(), 3);
  auto* woodBack = static_cast<OdAveWoodMaterialImpl*>(back->impl());
  EXPECT_EQ(woodBack->woodValues[1], 12.0);
  EXPECT_EQ(woodBack->firstPatternColor.rgb[0], 0.9);
  EXPECT_TRUE(woodBack->diffuseMap.name().isEmpty());
  EXPECT_EQ(woodBack->diffuseMap.blendFactor(), 0.4);
  EXPECT_EQ(woodBack->materialName, OdString(OD_T("Oak")));

  // The skipped doubles of wood, a not-a-number, a short marble block, a name in lower case.
  OdAveWoodMaterialImpl readWood;
  OdAveParameterBlock woodBlock;
  wood->writeProceduralBlock(woodBlock);
  const double other = 77.0, nan = std::numeric_limits<double>::quiet_NaN();
  // Byte 96 is double 12 counted from zero and byte 64 is double 8. The 77 lands in a place the
  // reader skips, and the not-a-number must not reach a field: woodValues[0] is expected as 0.0,
  // while its neighbour still reads 12.
  std::memcpy(woodBlock.bytes.asArrayPtr() + 96, &other, sizeof other);
  std::memcpy(woodBlock.bytes.asArrayPtr() + 64, &nan, sizeof nan);
  readWood.readProceduralBlock(woodBlock);
  EXPECT_EQ(readWood.woodValues[0], 0.0);
  EXPECT_EQ(readWood.woodValues[1], 12.0);
  EXPECT_EQ(readWood.trailingTriple[0], 0.16);

  OdAveMaterialImpl plain;
  plain.materialName = OD_T("Veined");
  OdAveMarbleMaterialImpl marble;
  // The first diffuse slot replaced by a parameter record of the given name and length.
  auto withBlock = [&](const char* name, unsigned size) {
    OdAveParameterBlock parameters;
    // Real marble parameters come first, then name and length are replaced. A smaller size cuts
    // bytes off the end; a larger one adds some after the marble values.
    marble.writeProceduralBlock(parameters);
    parameters.name = legacytest::wide(name);
    parameters.bytes.resize(size);
    // The chain builder asks the material for its block through this virtual method. Overriding it
    // lets a test slip any name and length into an otherwise regular chain.
    struct Carrier : OdAveMaterialImpl {
      OdAveParameterBlock block;
      void writeProceduralBlock(OdAveParameterBlock& out) const override { out = block; }
    } carrier;
    carrier.materialName = plain.materialName;
    carrier.block = parameters;
    // The 2 makes the builder write a parameter record. It does not settle what is read back: the
    // block named "wood" below returns as type 3, so the reader goes by name and length.
    return buildLegacyMaterialData(carrier, 2);
  };
  EXPECT_EQ(readChain(withBlock("marble", 112))->materialType(), 2);
  // 112 bytes suffice for marble and 104 are one double short. Such a block is ignored as a whole,
  // and the material comes back as type 0 with its name and not as a failed read.
  OdAveMaterialPtr shortMarble = readChain(withBlock("MARBLE", 104));
  EXPECT_EQ(shortMarble->materialType(), 0);
  EXPECT_EQ(shortMarble->name(), OdString(OD_T("Veined")));
  EXPECT_EQ(readChain(withBlock("MARBLE", 0))->materialType(), 0);
  EXPECT_EQ(readChain(withBlock("wood", 152))->materialType(), 3);
  // An unknown name is treated like a short block: the length is ample, yet the material is read
  // as a plain one.
  EXPECT_EQ(readChain(withBlock("STONE", 152))->materialType(), 0);

  // The byte count of the record, set against the chunks it holds: more chunks announced than
  // follow end the reading with the bytes in hand; none announced leaves no parameters.
  struct CountCase {
    OdInt16 count;
    int type;
  };
  // A count of 32767 promises far more than is there; the 112 bytes present are enough for marble.
  // With -5 or 0 the chunks are passed over, no parameters result, and the type falls back to 0
  // while the name is still read.
  for (const CountCase& c : {CountCase{32767, 2}, CountCase{-5, 0}, CountCase{0, 0}}) {
    OdResBufPtr chain = withBlock("MARBLE", 112);
    // Walks to the block's name, "MARBLE" in this exact case, because the count is the item right
    // after it. The two checks that follow guard the change against a chain laid out differently.
    OdResBufPtr at = chain;
    while (!at.isNull() && !(at->typeCode() == 1000 && at->stringValue() == OdString(OD_T("MARBLE")))) at = at->next();
    ASSERT_FALSE(at.isNull());
    ASSERT_EQ(at->next()->typeCode(), 1070);
    at->next()->setInt16Value(c.count);
    OdAveMaterialPtr back = readChain(chain);
    ASSERT_FALSE(back.isNull()) << c.count;
    EXPECT_EQ(back->materialType(), c.type) << c.count;
    EXPECT_EQ(back->name(), OdString(OD_T("Veined"))) << c.count;
  }
}

TEST_F(LegacyMaterials, SavingIntoReferences) {
  OdAveMaterialPtr material = OdAveMaterial::createObject();
  // A call without a database relies on the reference the material came from. A new one has none,
  // so this fails before the empty name is looked at; with a database given, the empty name is
  // what fails.
  EXPECT_EQ(material->saveToReference(), eNoDatabase);
  EXPECT_EQ(material->saveToReference(m_db), eInvalidKey);
  material->impl()->materialName = OD_T("Steel");
  ASSERT_EQ(material->saveToReference(m_db), eOk);
  const OdDbObjectId referenceId = material->blockReferenceId();
  std::map<std::string, std::string> texts = attributesOf(referenceId);
  EXPECT_EQ(texts.size(), 23u);
  EXPECT_EQ(texts["NAME"], "Steel");
  // Unset colours are written out as -1 in each channel, with four decimals. The factors in SURF1
  // have two.
  EXPECT_EQ(texts["COLOR"], "-1.0000,-1.0000,-1.0000");
  EXPECT_EQ(texts["SURF1"], "(11 \"Ka\" \"0.70\")(11 \"Kd\" \"1.00\")(11 \"Ks\" \"0.20\")(11 \"roughness\" \"0.50\")");
  EXPECT_EQ(texts["TCCOORD"], "0.0 0.0 1.0 0.0 0.0 1.0 1.0 1.0");
  // Names are compared without regard to case, which is also why "steel" is refused below while
  // "Steel" exists.
  EXPECT_EQ(findLegacyMaterialByName(m_db, OdString(OD_T("STEEL"))), referenceId);

  // Saved again under its own reference it succeeds; another of the same name is refused.
  material->impl()->diffuseColor = OdAveColor{{0.25, 0.5, 1.0}};
  // The name check has to leave out the material's own reference, or no material could be saved a
  // second time. The attributes are updated in place, as the new COLOR shows.
  EXPECT_EQ(material->saveToReference(), eOk);
  EXPECT_EQ(attributesOf(referenceId)["COLOR"], "0.2500,0.5000,1.0000");
  OdAveMaterialPtr twin = OdAveMaterial::createObject();
  twin->impl()->materialName = OD_T("steel");
  EXPECT_EQ(twin->saveToReference(m_db), eInvalidKey);
  // A refused save leaves the material unattached; an id set too early would make it look saved.
  EXPECT_TRUE(twin->blockReferenceId().isNull());

  // Into another drawing: a reference of its own there.
  OdDbDatabasePtr other = dbtest::newDatabase();
  other->createInitialContents(0);
  ASSERT_EQ(material->saveToReference(other), eOk);
  // After saving into another drawing the material belongs to the new reference there. The old one
  // stays in the first drawing with its data and can still be read.
  EXPECT_NE(material->blockReferenceId(), referenceId);
  EXPECT_EQ(material->blockReferenceId().databaseOf(), other.get());
  EXPECT_EQ(readLegacyMaterial(referenceId)->diffuseColorRgb(), material->diffuseColorRgb());
  // Locals are destroyed in reverse order, so without this the material would outlive the database
  // `other`, in which its reference lies.
  material = nullptr;

  // Tags in lower case are matched.
  OdDbObjectId lower = reference("RM_SDB");
  for (const char* tag : {"name", "color", "surf1", "other"}) {
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    attribute->setTag(legacytest::wide(tag));
    attribute->setPlainString(OD_T("old"));
    // The reference is opened for writing for this one statement; the temporary pointer closes it
    // again before the next tag is added.
    OdDbBlockReferencePtr::cast(lower.fetchObjectOrThrow(OdDb::kForWrite).get())->addAttribute(attribute.get());
  }
  OdAveMaterialPtr brass = readLegacyMaterial(lower);
  // Attributes alone do not make a material. The reader needs the extended data, which this
  // reference does not have yet.
  EXPECT_TRUE(brass.isNull());
  brass = OdAveMaterial::createObject();
  brass->impl()->materialName = OD_T("Brass");
  // With the id set by hand, the save needs no database and goes into this existing reference
  // instead of making a new one.
  brass->impl()->blockReferenceId = lower;
  ASSERT_EQ(brass->saveToReference(), eOk);
  texts = attributesOf(lower);
  // The texts are replaced but the tags keep their lower case, so they are looked up that way
  // here. A tag the material does not know, "other", keeps its old text.
  EXPECT_EQ(texts["name"], "Brass");
  EXPECT_EQ(texts["color"], "-1.0000,-1.0000,-1.0000");
  EXPECT_EQ(texts["surf1"], "(11 \"Ka\" \"0.70\")(11 \"Kd\" \"1.00\")(11 \"Ks\" \"0.20\")(11 \"roughness\" \"0.50\")");
  EXPECT_EQ(texts["other"], "old");
}

}  // namespace render_legacy_material_test

namespace render_legacy_material_test {

// Lights and materials of the add-on are references with extended data: written into a drawing
// file and loaded again, they are found as before.
TEST_F(LegacyMaterials, SurviveTheDrawingFiles) {
  // The light record stops after the colour, which still makes a valid light; the missing parts
  // take their defaults. The material beside it has its full chain and its attributes.
  std::vector<Item> light = {{1001, "AVE_RENDER"}, {1002, "{"}, {1070, "0"},    {1000, "Sun"},
                             {1011, "1,2,3"},      {1041, "7"}, {1010, "1,1,0"}};
  OdResBufPtr head, last;
  for (const Item& item : light) {
    OdResBufPtr next = legacytest::makeItem(item);
    if (last)
      last->linkNext(next.get());
    else
      head = next;
    last = next;
  }
  reference("direct", head, OdGePoint3d(5, 5, 5));
  OdAveMaterialPtr material = OdAveMaterial::createObject();
  material->impl()->materialName = OD_T("Chrome");
  material->impl()->roughness = 0.05;
  ASSERT_EQ(material->saveToReference(m_db), eOk);

  const struct {
    int kind;
    int version;
  } files[] = {{0, OdDb::kDwgVersionR14},   {1, OdDb::kDwgVersionR12},   {0, OdDb::kDwgVersionR2000},
               {1, OdDb::kDwgVersionR2000}, {2, OdDb::kDwgVersionR2004}, {0, OdDb::kDwgVersionR2013},
               {1, OdDb::kDwgVersionR2013}, {0, OdDb::kDwgVersionR2007}};
  for (const auto& f : files) {
    SCOPED_TRACE(testing::Message() << f.kind << " " << f.version);
    // Each pass writes the same database and loads the bytes into a fresh one, so no loss in one
    // format can carry over into the next.
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), f.kind, f.version);
    OdDbDatabasePtr loaded = dbtest::loadDrawingBytes(bytes);
    OdArray<OdRxObjectPtr> found;
    m_module->listLights(loaded.get(), found);
    ASSERT_EQ(found.size(), 1u);
    OdAveLightPtr sun = OdAveLightPtr::cast(found[0]);
    EXPECT_EQ(sun->name(), OdString(OD_T("Sun")));
    EXPECT_EQ(sun->lightType(), 1);
    EXPECT_EQ(sun->position(), OdGePoint3d(5, 5, 5));
    // The array still holds the light from the listing above. A size of 1 afterwards means the
    // materials replaced it; `sun` keeps its own pointer.
    m_module->listMaterials(loaded.get(), found);
    ASSERT_EQ(found.size(), 1u);
    OdAveMaterialPtr chrome = OdAveMaterialPtr::cast(found[0]);
    EXPECT_EQ(chrome->name(), OdString(OD_T("Chrome")));
    EXPECT_DOUBLE_EQ(chrome->roughness(), 0.05);
    // The attributes are separate from the extended data, so they are checked on their own to have
    // come through the file with the reference.
    EXPECT_EQ(attributesOf(chrome->blockReferenceId())["NAME"], "Chrome");
  }
}

}  // namespace render_legacy_material_test
