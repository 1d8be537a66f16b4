// The entity's common part of DWG records: field order per file version, the round trip of every
// version, the R2004 colour flags, plot style and lineweight codes, the no-links shortcut of old files,
// the entity mode, unusable references, and the compact record of the memory filers by filer kind.

#include <gtest/gtest.h>

#include <string>

#include "EntityTestSupport.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/color/OdCmColor.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "geometry/math/OdGeVector3d.h"
#include "tests/support/TestText.h"

namespace database_entity_dwg_fields_test {

using entitytest::hex;
using entitytest::PlainEntity;

namespace {

using Filer = OdSmartPtr<OdDbRecordingDwgFiler>;
using dbtest::narrow;

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not replaced again. The pattern must not be empty, because an empty one matches at every
// position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// Holds the reference ids, the fully set entity and the placeholder expansion that the order,
// round-trip and compact-record tests share, so that expected dumps can be written as fixed text.
class EntityDwgFieldsTest : public EntityFixture {
 protected:
  // The base set-up must run first, since m_db is used right after it. The three references are
  // ids of different dictionary and table objects of the database, so a mix-up between material,
  // plot style and visual style shows as a wrong handle.
  void SetUp() override {
    EntityFixture::SetUp();
    m_material = m_db->idOfNamedObjectsDictionary();
    m_plotStyle = m_db->idOfRegAppTable();
    m_visualStyle = m_db->idOfTextStyleTable();
  }

  // The version and kind chosen here decide the layout of the record: the default file kind gives
  // the per-version file layout, the other kinds the compact one. The database is set so that
  // references can be resolved against it on reading.
  Filer newFiler(OdDb::DwgVersion version, OdDbFiler::FilerKind kind = OdDbFiler::kFileFiler) {
    Filer filer = OdDbRecordingDwgFiler::createObject(kind, version);
    filer->setDatabase(m_db.get());
    return filer;
  }

  // An entity in model space with every property away from its default.
  OdSmartPtr<PlainEntity> richEntity() {
    OdSmartPtr<PlainEntity> entity = addEntity();
    OdDbEntityImpl* impl = entity->impl();
    impl->m_color = OdCmRawColor(kTrueColor);
    impl->m_transparency = kTransparency;
    impl->m_linetypeScale = 2.0;
    impl->m_layerId = m_db->impl()->m_layerZeroId;
    impl->m_linetypeId = m_db->impl()->m_continuousLinetypeId;
    impl->setMaterialId(m_material);
    // Kind and id belong together: the reference is expected in a record only behind two true
    // bits, the code of this kind.
    impl->m_plotStyleKind = OdDbEntityImpl::kPlotStyleById;
    impl->m_plotStyleId = m_plotStyle;
    // Only the middle one of the three visual styles is set, which is why the expected dump has a
    // false bit, a true bit with its reference, and another false bit.
    impl->m_visualStyleIds[1] = m_visualStyle;
    impl->setVisibility(true);
    // 211 is a listed lineweight and becomes code 23 in the file, the last byte of the expected
    // records.
    impl->m_lineweight = 211;
    impl->m_displayFlags |= OdDbEntityImpl::kShadowFlagB;
    return entity;
  }

  // Fills the placeholders from the live database and the colour constants, because handles are
  // only known at run time. For example "wrHardPointerId $L" becomes the line with the handle of
  // layer zero.
  std::string expand(std::string text) const {
    text = replaceAll(text, "$L", hex(m_db->impl()->m_layerZeroId));
    text = replaceAll(text, "$T", hex(m_db->impl()->m_continuousLinetypeId));
    text = replaceAll(text, "$M", hex(m_material));
    text = replaceAll(text, "$P", hex(m_plotStyle));
    text = replaceAll(text, "$V", hex(m_visualStyle));
    text = replaceAll(text, "$I", std::to_string(OdCmRawColor(kTrueColor).colorIndex()));
    // The flag word keeps the low nine bits of the colour index and adds 0x8000 for the true
    // colour and 0x2000 for the transparency. It is dumped as a signed 16-bit number, so index i
    // gives -24576 + i.
    text = replaceAll(text, "$F",
                      std::to_string(static_cast<OdInt16>((OdCmRawColor(kTrueColor).colorIndex() & 0x1FF) | 0xA000)));
    // The filer logs signed 32-bit values, so the unsigned constants must be cast before printing:
    // 0xC2102030 appears as -1039130576.
    text = replaceAll(text, "$C", std::to_string(static_cast<OdInt32>(kTrueColor)));
    text = replaceAll(text, "$A", std::to_string(static_cast<OdInt32>(kTransparency)));
    return text;
  }

  // The top byte 0xC2 marks a true colour and the lower three bytes are its components, whereas a
  // raw value such as 0xC3000005 holds a plain colour index.
  static constexpr OdUInt32 kTrueColor = 0xC2102030u;
  static constexpr OdUInt32 kTransparency = 0x02000080u;
  OdDbObjectId m_material, m_plotStyle, m_visualStyle;
};

TEST_F(EntityDwgFieldsTest, FileRecordFieldOrderPerVersion) {
  // Model space (mode 1, 0), so no owner reference. R2000 and later write the plot style bits before
  // the material bits and the shadow byte in the data, and the material before the plot style among
  // the references, as the files have them.
  const std::string mode = "wrBool true\nwrBool false\nwrInt32 0\n";
  // Before R2004 the colour is only an index, followed directly by the linetype scale; true colour
  // and transparency have no place in the record.
  const std::string oldTail = "wrInt16 $I\nwrDouble 2\n";
  const std::string newColour = "wrInt16 $F\nwrInt32 $C\nwrInt32 $A\nwrDouble 2\n";
  // The two bits after the layer stand for the Continuous linetype, so no linetype reference
  // follows. R14 has no such code and writes the reference $T instead.
  const std::string layerAndLinetype = "wrHardPointerId $L\nwrBool true\nwrBool false\n";
  // Both kind bits are true for a material given by id, then comes its reference, then the shadow
  // byte, which is 2 for kShadowFlagB.
  const std::string material = "wrBool true\nwrBool true\nwrHardPointerId $M\nwrUInt8 2\n";
  const std::string visualStyles = "wrBool false\nwrBool true\nwrHardPointerId $V\nwrBool false\n";
  // The 16-bit 1 says that the entity is invisible, and 23 is the lineweight code. R14 stops after
  // the visibility because it has no lineweight.
  const std::string end = "wrInt16 1\nwrUInt8 23\n";
  // Up to R2000 an absent extension dictionary is written as a null owner reference, and the
  // neighbour links follow as a bit and two references. From R2004 a single true bit replaces the
  // dictionary reference and the links are gone. R2013 puts one more bit in front of the colour.
  struct Case {
    OdDb::DwgVersion version;
    std::string expected;
  } cases[] = {
      {OdDb::kDwgVersionR14, mode +
                                 "wrHardOwnerId null\nwrHardPointerId $L\nwrBool false\nwrHardPointerId $T\n"
                                 "wrBool false\nwrSoftPointerId null\nwrSoftPointerId null\n" +
                                 oldTail + "wrInt16 1\n"},
      {OdDb::kDwgVersionR2000, mode + "wrHardOwnerId null\nwrBool false\nwrSoftPointerId null\nwrSoftPointerId null\n" +
                                   oldTail + layerAndLinetype + "wrBool true\nwrBool true\nwrHardPointerId $P\n" + end},
      {OdDb::kDwgVersionR2004,
       mode + "wrBool true\n" + newColour + layerAndLinetype + "wrBool true\nwrBool true\nwrHardPointerId $P\n" + end},
      {OdDb::kDwgVersionR2007, mode + "wrBool true\n" + newColour + layerAndLinetype + "wrBool true\nwrBool true\n" +
                                   material + "wrHardPointerId $P\n" + end},
      {OdDb::kDwgVersionR2010, mode + "wrBool true\n" + newColour + layerAndLinetype + "wrBool true\nwrBool true\n" +
                                   material + "wrHardPointerId $P\n" + visualStyles + end},
      {OdDb::kDwgVersionR2013, mode + "wrBool true\nwrBool false\n" + newColour + layerAndLinetype +
                                   "wrBool true\nwrBool true\n" + material + "wrHardPointerId $P\n" + visualStyles +
                                   end},
  };
  OdSmartPtr<PlainEntity> entity = richEntity();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Filer filer = newFiler(c.version);
    entity->writeDwgFields(filer.get());
    // The whole dump is compared, not a selection of items, so an extra, lost or swapped item
    // fails the version named in the trace.
    EXPECT_EQ(filer->dump(), expand(c.expected));
  }
}

// Writes one fully set entity in each version and reads it into a new entity. A property the
// version cannot carry must be left at its default, not take on a value read from the wrong place.
TEST_F(EntityDwgFieldsTest, FileRecordReadsBackWhatEachVersionCarries) {
  struct Case {
    OdDb::DwgVersion version;
    bool hasPlotStyleAndLineweight;
    bool hasTrueColour;
    bool hasMaterial;
    bool hasVisualStyles;
  } cases[] = {{OdDb::kDwgVersionR14, false, false, false, false}, {OdDb::kDwgVersionR2000, true, false, false, false},
               {OdDb::kDwgVersionR2004, true, true, false, false}, {OdDb::kDwgVersionR2007, true, true, true, false},
               {OdDb::kDwgVersionR2010, true, true, true, true},   {OdDb::kDwgVersionR2013, true, true, true, true}};
  OdSmartPtr<PlainEntity> source = richEntity();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Filer filer = newFiler(c.version);
    source->writeDwgFields(filer.get());
    filer->rewind();
    OdSmartPtr<PlainEntity> target = addEntity();
    ASSERT_EQ(target->readDwgFields(filer.get()), eOk);
    // Reaching the end exactly shows that the reader took as many items as the writer made; one
    // skipped or doubled item would leave a rest.
    EXPECT_TRUE(filer->atEnd());
    OdDbEntityImpl* impl = target->impl();
    // The record holds no owner reference here, so the owner has to come from the mode bits (1, 0)
    // alone.
    EXPECT_EQ(target->recordedOwnerId(), modelSpaceId());
    EXPECT_EQ(impl->m_layerId, m_db->impl()->m_layerZeroId);
    EXPECT_EQ(impl->m_linetypeId, m_db->impl()->m_continuousLinetypeId);
    EXPECT_EQ(impl->m_linetypeScale, 2.0);
    EXPECT_TRUE(impl->isInvisible());
    // Versions without true colour keep just the nearest index. The expected colour is therefore
    // built by the same reduction and has an index raw value, not the original one.
    OdCmRawColor indexed;
    indexed.setColorIndex(OdCmRawColor(kTrueColor).colorIndex());
    EXPECT_EQ(impl->m_color.rawValue(), c.hasTrueColour ? kTrueColor : indexed.rawValue());
    EXPECT_EQ(impl->m_transparency, c.hasTrueColour ? kTransparency : 0u);
    // In R14 the target keeps -1, the lineweight of a new entity, since nothing in the record sets
    // it.
    EXPECT_EQ(impl->m_lineweight, c.hasPlotStyleAndLineweight ? 211 : -1);
    EXPECT_EQ(impl->m_plotStyleKind, c.hasPlotStyleAndLineweight ? 3 : 0);
    EXPECT_EQ(impl->m_plotStyleId, c.hasPlotStyleAndLineweight ? m_plotStyle : OdDbObjectId());
    EXPECT_EQ(impl->m_materialId, c.hasMaterial ? m_material : OdDbObjectId());
    EXPECT_EQ(impl->materialKind(), c.hasMaterial ? 3 : 0);
    // The mask leaves only the shadow bits, as other display flags may differ. The shadow byte
    // travels with the material, so both appear from R2007 on.
    EXPECT_EQ(impl->m_displayFlags & OdDbEntityImpl::kShadowMask, c.hasMaterial ? 2 : 0);
    EXPECT_EQ(impl->m_visualStyleIds[1], c.hasVisualStyles ? m_visualStyle : OdDbObjectId());
  }
  // None of the round trips may report an error to the host, not even those in which properties
  // are dropped.
  EXPECT_TRUE(m_host.codes.empty());
}

// A file object stream with its handles apart reads the R2000 head up to the colour, and the bits from
// the linetype to the lineweight, with one look each when the data holds their longest form, else value
// by value: both read every form back, and the data after the record stays where it was.
TEST_F(EntityDwgFieldsTest, SplitStreamRecordReadsBackWithOrWithoutDataAfterIt) {
  // The stream needs a controller for its database and version, but no object is loaded by handle
  // in this test, so the loading callback returns a null pointer.
  struct LoadController : public OdDbFilerController {
    OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
  };
  OdSmartPtr<LoadController> controller = OdRxObjectImpl<LoadController>::createObject();
  controller->attachDatabase(m_db.get(), nullptr);
  OdDbDatabaseImpl* dbImpl = m_db->impl();
  // Together the rows use the three linetypes that have a bit code, all four plot style kinds,
  // visible and invisible entities, and listed as well as negative lineweights. Colours 256 and 0
  // are ByLayer and ByBlock.
  struct Case {
    const char* name;
    OdDbObjectId linetype;
    OdUInt8 plotStyleKind;
    bool invisible;
    OdInt16 lineweight;
    bool material;
    OdInt16 colour;
  } cases[] = {
      {"by layer", dbImpl->m_byLayerLinetypeId, 0, false, 0, false, 256},
      {"by block", dbImpl->m_byBlockLinetypeId, 1, true, 211, true, 0},
      {"continuous", dbImpl->m_continuousLinetypeId, 2, false, -3, false, 5},
      {"plot style by id", dbImpl->m_continuousLinetypeId, 3, true, -1, true, 7},
  };
  const OdDb::DwgVersion versions[] = {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007};
  for (const OdDb::DwgVersion version : versions) {
    // The version is set on the controller before the streams are opened with it, because neither
    // stream is given a version directly.
    controller->setFileVersion(version, 0);
    for (const Case& c : cases) {
      for (const bool dataAfter : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + " version " + std::to_string(version) +
                     (dataAfter ? " data after" : " at end"));
        OdSmartPtr<PlainEntity> source = addEntity();
        OdDbEntityImpl* impl = source->impl();
        impl->m_linetypeId = c.linetype;
        impl->m_plotStyleKind = c.plotStyleKind;
        impl->m_plotStyleId = c.plotStyleKind == OdDbEntityImpl::kPlotStyleById ? m_plotStyle : OdDbObjectId();
        impl->setVisibility(c.invisible);
        impl->m_lineweight = c.lineweight;
        if (c.material) impl->setMaterialId(m_material);
        impl->m_color.setColorIndex(c.colour);
        OdStaticRxObject<OdDwgFileSplitStream> out;
        out.beginObjectWrite(controller.get());
        // References go to a part of their own behind the data. The reader must match this by
        // calling splitAtDataEnd before it reads any field.
        out.useSeparateHandleStream(true);
        out.setObjectId(source->ownId());
        out.writeObjectType(0x22);
        // The qualified call bypasses virtual dispatch, so the record holds the common entity part
        // alone and nothing a derived class might add.
        source->OdDbEntity::writeDwgFields(&out);
        // This known number marks the bit where the record ends: if the fields were read one bit
        // too long or too short, it would not come back as 0x12345678.
        if (dataAfter) out.writeInt32(0x12345678);
        const OdBinaryData record = out.detachBuffer();

        OdStaticRxObject<OdDwgFileSplitStream> in;
        in.openObjectBuffer(record, controller.get());
        ASSERT_EQ(in.readObjectType(), 0x22);
        // The order matters: the type number comes first in the data, then the references are
        // split off, and the own id is set before the fields are read. It is the same id the
        // writer had, so references stored relative to it resolve alike.
        in.splitAtDataEnd();
        in.setObjectId(source->ownId());
        OdSmartPtr<PlainEntity> target = addEntity();
        ASSERT_EQ(target->OdDbEntity::readDwgFields(&in), eOk);
        if (dataAfter) {
          EXPECT_EQ(in.readInt32(), 0x12345678);
        }
        // No data may remain, which catches a reader that stops early in the runs where no number
        // follows the record.
        EXPECT_EQ(in.bitsLeft(), 0u);
        const OdDbEntityImpl* read = target->impl();
        EXPECT_EQ(target->recordedOwnerId(), modelSpaceId());
        EXPECT_EQ(read->m_color.colorIndex(), c.colour);
        EXPECT_EQ(read->m_linetypeId, c.linetype);
        EXPECT_EQ(read->m_plotStyleKind, c.plotStyleKind);
        EXPECT_EQ(read->m_plotStyleId, impl->m_plotStyleId);
        EXPECT_EQ(read->isInvisible(), c.invisible);
        EXPECT_EQ(read->m_lineweight, c.lineweight);
        // R2000 and R2004 records have no place for the material, so it is expected back only from
        // R2007 on, even when the source has one.
        const bool hasMaterial = c.material && version >= OdDb::kDwgVersionR2007;
        EXPECT_EQ(read->m_materialId, hasMaterial ? m_material : OdDbObjectId());
      }
    }
  }
  controller->attachDatabase(nullptr, nullptr);
  EXPECT_TRUE(m_host.codes.empty());
}

// The flag word tells the reader what follows the index: 0xC000 a colour book reference, 0x8000 a
// 32-bit true colour, no flag nothing. Transparency is at its default here, so the 0x2000 flag and
// its value are absent.
TEST_F(EntityDwgFieldsTest, R2004ColourFlagsCarryEitherTheBookReferenceOrTheTrueColour) {
  struct Case {
    const char* name;
    OdUInt32 raw;
    bool linked;
    std::string expected;
  } cases[] = {
      {"book", kTrueColor, true, "wrInt16 -16384\nwrHardPointerId $B\nwrDouble 1\n"},
      {"true colour", kTrueColor, false, "wrInt16 $X\nwrInt32 $C\nwrDouble 1\n"},
      {"index", 0xC3000005u, false, "wrInt16 5\nwrDouble 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<PlainEntity> entity = addEntity();
    entity->impl()->m_color = OdCmRawColor(c.raw);
    if (c.linked) entity->impl()->m_colorEntryId = m_db->idOfLayerTable();
    Filer filer = newFiler(OdDb::kDwgVersionR2004);
    entity->writeDwgFields(filer.get());
    std::string expected = replaceAll(c.expected, "$B", hex(m_db->idOfLayerTable()));
    const OdInt16 index = OdCmRawColor(c.raw).colorIndex();
    expected = replaceAll(expected, "$X", std::to_string(static_cast<OdInt16>((index & 0x1FF) | 0x8000)));
    // The text -16384 is 0xC000 as a signed 16-bit number, that is the flags without an index. The
    // index of the colour is merged in here; for index 5 the item would read -16379.
    expected = replaceAll(expected, "-16384", std::to_string(static_cast<OdInt16>((index & 0x1FF) | 0xC000)));
    // After mode (2), reactor count and dictionary bit: the colour items and the scale.
    EXPECT_EQ(filer->log().dump(4, c.raw == 0xC3000005u ? 2 : 3), expand(expected));
    filer->rewind();
    OdSmartPtr<PlainEntity> target = addEntity();
    target->readDwgFields(filer.get());
    EXPECT_EQ(target->impl()->m_colorEntryId, c.linked ? m_db->idOfLayerTable() : OdDbObjectId());
    // A linked colour is stored as index and reference without its components, so the raw value
    // can only be compared for the other two cases.
    if (!c.linked) {
      EXPECT_EQ(target->impl()->m_color.rawValue(), c.raw);
    }
  }
}

// The low bit of the kind is written first, so kind 1 gives true, false and kind 2 false, true.
// Kind 7 has both low bits set but still gives false, false: an unknown kind is replaced, not cut
// down to two bits. Kind 3 would need a reference and is tested elsewhere.
TEST_F(EntityDwgFieldsTest, PlotStyleKindsAreTwoBitsAndUnknownKindsWriteByLayer) {
  struct Case {
    OdUInt8 kind;
    bool first, second;
    OdUInt8 readBack;
  } cases[] = {{0, false, false, 0}, {1, true, false, 1}, {2, false, true, 2}, {7, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    OdSmartPtr<PlainEntity> entity = addEntity();
    entity->impl()->m_plotStyleKind = c.kind;
    Filer filer = newFiler(OdDb::kDwgVersionR2004);
    entity->writeDwgFields(filer.get());
    // mode (2), reactors, dictionary bit, colour, scale, layer, linetype bits (2): then the plot style.
    EXPECT_EQ(filer->log().dump(9, 2), std::string("wrBool ") + (c.first ? "true" : "false") + "\nwrBool " +
                                           (c.second ? "true" : "false") + "\n");
    filer->rewind();
    OdSmartPtr<PlainEntity> target = addEntity();
    target->readDwgFields(filer.get());
    // None of these kinds is followed by a reference, so the reader must not look for one.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(target->impl()->m_plotStyleKind, c.readBack);
  }
}

// Lineweights are hundredths of a millimetre with a short list of allowed values. 5 is the second
// entry and gets code 1, 211 the last and gets code 23, while 7 and 212 are not in the list and
// give -1.
TEST_F(EntityDwgFieldsTest, LineweightCodesFollowTheTables) {
  struct Case {
    OdInt32 lineweight;
    OdInt32 code;
  } written[] = {{0, 0}, {5, 1}, {211, 23}, {-1, 29}, {-2, 30}, {-3, 31}, {7, -1}, {212, -1}};
  for (const Case& c : written) {
    EXPECT_EQ(lineweightToDwgCode(c.lineweight), c.code) << c.lineweight;
  }
  // Reading is more tolerant than writing: code 28 gives -1 just as 29 does, and codes without a
  // meaning, such as 24, 32 or 255, give 0.
  struct Read {
    OdInt32 code;
    OdInt32 lineweight;
  } read[] = {{23, 211}, {24, 0}, {28, -1}, {29, -1}, {30, -2}, {31, -3}, {32, 0}, {255, 0}};
  for (const Read& r : read) {
    EXPECT_EQ(dwgCodeToLineweight(r.code), r.lineweight) << r.code;
  }

  // An unlisted lineweight is written as code 255 and reads back as 0.
  OdSmartPtr<PlainEntity> entity = addEntity();
  entity->setLineweightValue(7);
  Filer filer = newFiler(OdDb::kDwgVersionR2000);
  entity->writeDwgFields(filer.get());
  // The lineweight is the last item of an R2000 record. The -1 of an unlisted value becomes 255
  // when stored in one unsigned byte.
  EXPECT_EQ(filer->log().dump(filer->log().size() - 1, 1), "wrUInt8 255\n");
  filer->rewind();
  OdSmartPtr<PlainEntity> target = addEntity();
  target->readDwgFields(filer.get());
  EXPECT_EQ(target->fetchLineweight(), 0);
}

TEST_F(EntityDwgFieldsTest, NeighboursWithAdjacentHandlesAreWrittenAsTheNoLinksBit) {
  const OdDbObjectId a = addEntity()->ownId();
  OdSmartPtr<PlainEntity> b = addEntity();
  const OdDbObjectId c = addEntity()->ownId();
  // The shortcut needs the previous handle to be exactly one less and the next exactly one more
  // than the entity's own, so the test first makes sure that the three handles are consecutive.
  ASSERT_EQ(OdUInt64(b->ownId().handleValue()), OdUInt64(a.handleValue()) + 1);
  ASSERT_EQ(OdUInt64(c.handleValue()), OdUInt64(b->ownId().handleValue()) + 1);

  b->impl()->storeEntityLinks(a, c);
  Filer filer = newFiler(OdDb::kDwgVersionR2000);
  b->writeDwgFields(filer.get());
  // Entries 0 to 3 are the two mode bits, the reactor count and the dictionary reference. The true
  // bit is directly followed by colour 256, which shows that no link references were written.
  EXPECT_EQ(filer->log().dump(4, 2), "wrBool true\nwrInt16 256\n");
  EXPECT_TRUE(b->impl()->hasNoEntityLinks());  // taken out by the write

  filer->rewind();
  // The record is read back into the same entity because the neighbours are worked out from its
  // own handle; another entity would get other neighbours.
  ASSERT_EQ(b->readDwgFields(filer.get()), eOk);
  EXPECT_EQ(b->impl()->entityLinkPrevious(), a);
  EXPECT_EQ(b->impl()->entityLinkNext(), c);

  // Other neighbours are written as two references.
  b->impl()->storeEntityLinks(c, a);
  Filer other = newFiler(OdDb::kDwgVersionR2000);
  b->writeDwgFields(other.get());
  EXPECT_EQ(other->log().dump(4, 3), "wrBool false\nwrSoftPointerId " + hex(c) + "\nwrSoftPointerId " + hex(a) + "\n");
}

TEST_F(EntityDwgFieldsTest, EntityModeNamesTheSpaceBlocksAndWritesOtherOwners) {
  OdSmartPtr<entitytest::OwnerEntity> owner = entitytest::OwnerEntity::create();
  const OdDbObjectId ownerId = m_db->addObjectToDatabase(owner, modelSpaceId());
  OdSmartPtr<PlainEntity> entity = PlainEntity::create();
  m_db->addObjectToDatabase(entity, ownerId);
  Filer filer = newFiler(OdDb::kDwgVersionR2004);
  entity->writeDwgFields(filer.get());
  // Mode (0, 0) means an owner that is neither space block, so its reference must follow at once,
  // before the reactor count.
  EXPECT_EQ(filer->log().dump(0, 3), "wrBool false\nwrBool false\nwrSoftPointerId " + hex(ownerId) + "\n");

  // The paper-space block is implied by mode (0, 1).
  const OdDbObjectId paperSpace = odDbEntityLookups::paperSpace(m_db.get());
  ASSERT_FALSE(paperSpace.isNull());
  OdSmartPtr<PlainEntity> inPaper = PlainEntity::create();
  m_db->addObjectToDatabase(inPaper, paperSpace);
  Filer paper = newFiler(OdDb::kDwgVersionR2004);
  inPaper->writeDwgFields(paper.get());
  EXPECT_EQ(paper->log().dump(0, 3), "wrBool false\nwrBool true\nwrInt32 0\n");
  paper->rewind();
  OdSmartPtr<PlainEntity> target = addEntity();
  ASSERT_EQ(target->readDwgFields(paper.get()), eOk);
  // The target was added to model space, so the paper space block can only have come from the mode
  // bits of the record.
  EXPECT_EQ(target->recordedOwnerId(), paperSpace);
}

TEST_F(EntityDwgFieldsTest, UnusableLayerAndLinetypeReferencesAreReportedAndFallBack) {
  // No object was added under this handle, so the id is valid as a reference but leads to nothing
  // when the record is read.
  const OdDbObjectId missing = m_db->idFromHandle(OdObjectHandle(0xABCDE), true);
  OdSmartPtr<PlainEntity> source = addEntity();
  source->impl()->m_layerId = missing;
  source->impl()->m_linetypeId = missing;
  Filer filer = newFiler(OdDb::kDwgVersionR2000);
  source->writeDwgFields(filer.get());
  filer->rewind();
  OdSmartPtr<PlainEntity> target = addEntity();
  ASSERT_EQ(target->readDwgFields(filer.get()), eOk);
  // The read succeeds in spite of both references. The layer is reported first because it precedes
  // the linetype in the record.
  ASSERT_EQ(m_host.codes.size(), 2u);
  EXPECT_EQ(m_host.codes[0], eInvalidLayer);
  EXPECT_EQ(m_host.codes[1], eUndefinedLineType);
  EXPECT_EQ(m_host.ids[0], target->ownId());
  // The two fallbacks differ: the layer id stays null and only the name lookup answers "0", while
  // the linetype id is really set to ByLayer.
  EXPECT_TRUE(target->impl()->m_layerId.isNull());
  EXPECT_EQ(target->fetchLayerName(), OdString(OD_T("0")));
  EXPECT_EQ(target->impl()->m_linetypeId, m_db->impl()->m_byLayerLinetypeId);
}

// The compact record keeps the neighbour links for the page filer alone and the graphics for all
// listed kinds but the id filer. The other properties must come back in full from every kind.
TEST_F(EntityDwgFieldsTest, CompactRecordByFilerKind) {
  struct Case {
    OdDbFiler::FilerKind kind;
    bool links;
    bool graphics;
  } cases[] = {{OdDbFiler::kCopyFiler, false, true},
               {OdDbFiler::kPageFiler, true, true},
               {OdDbFiler::kIdFiler, false, false},
               {OdDbFiler::kWblockCloneFiler, false, true}};
  OdSmartPtr<PlainEntity> source = richEntity();
  const OdUInt8 bytes[] = {1, 2, 3, 4, 5};
  // The buffer has to be sized before the copy, as the call returns the place the five bytes are
  // written to.
  std::copy(bytes, bytes + 5, source->impl()->sizeGraphicsBuffer(5));
  const OdDbObjectId a = m_db->idOfLayerTable();
  // The links are stored once, before the loop. The page filer comes after the copy filer, so its
  // case also shows that a compact write leaves the links in the source.
  source->impl()->storeEntityLinks(a, OdDbObjectId());
  source->impl()->m_displayFlags |= OdDbEntityImpl::kMapperLoaded;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Filer filer = newFiler(OdDb::kDwgVersionCurrent, c.kind);
    source->writeDwgFields(filer.get());
    const std::string dump = filer->dump();
    EXPECT_EQ(dump.find("wrSoftPointerId " + hex(a)) != std::string::npos, c.links) << dump;
    EXPECT_EQ(dump.find("wrBytes [0102030405]") != std::string::npos, c.graphics) << dump;
    // "wrBool false" and its line break are 13 characters, so this compares the last item of the
    // record only.
    EXPECT_EQ(dump.substr(dump.size() - 13), "wrBool false\n");
    filer->rewind();
    OdSmartPtr<PlainEntity> target = addEntity();
    ASSERT_EQ(target->readDwgFields(filer.get()), eOk);
    EXPECT_TRUE(filer->atEnd());
    OdDbEntityImpl* impl = target->impl();
    EXPECT_EQ(impl->m_color.rawValue(), kTrueColor);
    EXPECT_EQ(impl->m_transparency, kTransparency);
    EXPECT_EQ(impl->m_linetypeId, m_db->impl()->m_continuousLinetypeId);
    EXPECT_EQ(impl->m_materialId, m_material);
    EXPECT_EQ(impl->m_plotStyleId, m_plotStyle);
    EXPECT_EQ(impl->m_visualStyleIds[1], m_visualStyle);
    EXPECT_EQ(impl->m_lineweight, 211);
    // kMapperLoaded describes the state of the object in memory and must not travel with the
    // record; the remaining display flags have to match bit for bit.
    EXPECT_EQ(impl->m_displayFlags, source->impl()->m_displayFlags & ~OdDbEntityImpl::kMapperLoaded);
    OdUInt32 size = 0;
    impl->graphicsBuffer(size);
    EXPECT_EQ(size, c.graphics ? 5u : 0u);
    EXPECT_EQ(impl->entityLinkPrevious(), c.links ? a : OdDbObjectId());
  }
}

namespace {

// Joins the three texts of a report with bars and keeps them, so that the test can compare a whole
// report as one string. The object itself is ignored.
class KeepingAudit : public OdDbAuditInfo {
 public:
  KeepingAudit() : OdDbAuditInfo(true) {}
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& validation,
                         const OdString& action) override {
    reports.push_back(value + OD_T(" | ") + validation + OD_T(" | ") + action);
  }
  std::vector<OdString> reports;
};

}  // namespace

TEST_F(EntityDwgFieldsTest, LoadedVectorsAreMadeUnitAndTheChangeReported) {
  const OdDbObjectId id = addEntity()->ownId();
  // Length 2 is scaled to 1, and 1e-9 is too short to give a direction and becomes the Z axis.
  // (0.6, 0.8, 0) already has length 1 and is not reported. The components near 1e300 would
  // overflow a double when squared, yet must still give 0.6 and 0.8 by the 3-4-5 ratio.
  struct Case {
    OdGeVector3d read;
    OdGeVector3d result;
    const OdChar* report;  // null: none
  } cases[] = {
      {OdGeVector3d(0, 0, 2), OdGeVector3d(0, 0, 1), OD_T("Normal direction (0 0 2) | Invalid | Normalized")},
      {OdGeVector3d(0, 0, 1e-9), OdGeVector3d(0, 0, 1),
       OD_T("Normal direction (0 0 1e-009) | Invalid | Set to (0 0 1)")},
      {OdGeVector3d(0.6, 0.8, 0), OdGeVector3d(0.6, 0.8, 0), nullptr},
      {OdGeVector3d(3e300, 4e300, 0), OdGeVector3d(0.6, 0.8, 0),
       OD_T("Normal direction (3e+300 4e+300 0) | Invalid | Normalized")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read.z);
    KeepingAudit audit;
    OdGeVector3d result;
    normalizeLoadedVector(result, c.read, &audit, id);
    EXPECT_NEAR(result.x, c.result.x, 1e-12);
    EXPECT_NEAR(result.y, c.result.y, 1e-12);
    EXPECT_NEAR(result.z, c.result.z, 1e-12);
    if (!c.report) {
      EXPECT_TRUE(audit.reports.empty());
      EXPECT_EQ(audit.foundErrorTotal(), 0);
      continue;
    }
    ASSERT_EQ(audit.reports.size(), 1u);
    EXPECT_EQ(audit.reports[0], OdString(c.report));
    EXPECT_EQ(audit.foundErrorTotal(), 1);
    EXPECT_EQ(audit.fixedErrorTotal(), 1);
  }
  // Without audit information the host hears of it.
  OdGeVector3d result;
  // A null vector has no direction and takes the Z axis. The single host text afterwards also
  // shows that the audited cases before it sent nothing to the host.
  normalizeLoadedVector(result, OdGeVector3d(0, 0, 0), nullptr, id);
  EXPECT_EQ(result, OdGeVector3d(0, 0, 1));
  ASSERT_EQ(m_host.texts.size(), 1u);
}

// A bad colour index in a record that a DWG loader's stream reads is reported for the object
// being read, and becomes ByLayer; a stream reading no object names none.
TEST_F(EntityDwgFieldsTest, ABadColourIndexNamesTheObjectBeingRead) {
  struct LoadController : public OdDbFilerController {
    OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
  };
  OdSmartPtr<LoadController> controller = OdRxObjectImpl<LoadController>::createObject();
  controller->attachDatabase(m_db.get(), nullptr);
  controller->setFileVersion(OdDb::kDwgVersionR2000, 0);
  OdSmartPtr<PlainEntity> entity = addEntity();
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named);
    OdStaticRxObject<OdDwgFileSplitStream> out;
    out.beginObjectWrite(controller.get());
    out.useSeparateHandleStream(true);
    out.writeObjectType(0x22);
    // 300 lies above 256, the highest valid index. In an R2000 record the colour is this one
    // number, so nothing else is needed after the type.
    out.writeInt16(300);
    const OdBinaryData record = out.detachBuffer();
    OdStaticRxObject<OdDwgFileSplitStream> in;
    in.openObjectBuffer(record, controller.get());
    ASSERT_EQ(in.readObjectType(), 0x22);
    in.splitAtDataEnd();
    if (named) in.setObjectId(entity->ownId());
    // Clearing the texts lets each of the two passes count only its own report.
    m_host.texts.clear();
    OdCmColor color;
    // The colour starts as index 3 so that ByLayer afterwards must be the result of the read and
    // not a value it had before.
    color.setColorIndexValue(3);
    color.readDwg(&in);
    EXPECT_TRUE(color.isByLayerColor());
    ASSERT_EQ(m_host.texts.size(), 1u);
    const std::string expected = named ? narrow(describeObject(entity.get())) + ": Color index 300" : "Color index 300";
    EXPECT_EQ(narrow(m_host.texts[0]), expected);
  }
}

}  // namespace database_entity_dwg_fields_test
