// Block reference file fields: DWG field order through the recording filer for an R14 file and a
// 2007 memory copy, the packed scale form of newer file streams, DXF groups of the current and the
// R12 format, and loaded values that need repair.
#include <gtest/gtest.h>

#include <string>

#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/filers/OdDwgFileStream.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_block_reference_fields_test {

namespace {

using brtest::near;

// A stand-alone controller for the packed scale test: it carries the file version that the stream
// is given, and since a scale holds no object reference, the object reader can return null.
class PlainController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

// The dump lines from the first line that starts with the text.
std::string tailFrom(const std::string& dump, const std::string& start) {
  // The newline in front ties the match to the start of a line, so the text is not found in the
  // middle of another entry. A match on the very first dump line is not found either; both that
  // and a missing line give an empty string, which fails the caller's comparison. The + 1 below
  // drops the newline itself.
  const std::size_t at = dump.find("\n" + start);
  return at == std::string::npos ? std::string() : dump.substr(at + 1);
}

class BlockReferenceFields : public BlockFixture {
 protected:
  OdDbBlockReferencePtr placed() {
    m_block = makeBlock(OdString(OD_T("BLOCKNAME")));
    OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
    ref->assignBlockRecord(m_block);
    // The normal goes in before the position because assignNormal keeps the OCS position and so
    // moves the world point. In the other order the point (1, 2, 3) would end up at world (-1, 2,
    // -3).
    ref->assignNormal(OdGeVector3d(0, 0, -1));
    ref->assignPosition(OdGePoint3d(1, 2, 3));
    // Three different factors make a swapped pair visible, and the block accepts them because it
    // is not set to uniform scaling.
    ref->assignScaleFactors(OdGeScale3d(2, 3, 4));
    ref->assignRotation(0.5);
    return ref;
  }
  // Position, rotation and normal pass through OCS or angle arithmetic and are compared with near;
  // scale factors and the block id have to come back exactly.
  void expectSamePlacement(OdDbBlockReference* a, OdDbBlockReference* b) {
    EXPECT_TRUE(near(a->fetchPosition(), b->fetchPosition()));
    EXPECT_EQ(a->fetchScaleFactors(), b->fetchScaleFactors());
    EXPECT_TRUE(near(a->fetchRotation(), b->fetchRotation()));
    EXPECT_TRUE(near(a->fetchNormal(), b->fetchNormal()));
    EXPECT_EQ(a->fetchBlockRecordId(), b->fetchBlockRecordId());
  }
  // Set by placed() and null before it; tests use it for the expected handle and to point a second
  // reference at the same block.
  OdDbObjectId m_block;
};

TEST_F(BlockReferenceFields, DwgOrderBefore2007AndFrom2007) {
  OdDbBlockReferencePtr ref = placed();
  // The dump shows the pointer as the block's handle in upper-case hex without leading zeros, so
  // the expected text is built the same way. A 64-bit value takes at most 16 digits, which fits
  // the buffer with its terminator.
  const std::string blockHex = [&] {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(m_block.handleValue()));
    return std::string(buffer);
  }();
  struct Case {
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
  };
  // Both cases avoid the packed scale, one through the old file version and the other through the
  // filer kind, so one expected dump serves for both.
  for (const Case c :
       {Case{OdDbFiler::kFileFiler, OdDb::kDwgVersionR14}, Case{OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2007}}) {
    SCOPED_TRACE(c.version);
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind, c.version);
    filer->setDatabase(m_db.get());
    ref->writeDwgFields(filer.get());
    // The OCS position of world (1, 2, 3) under the normal (0, 0, -1) is (-1, 2, -3).
    const std::string tail = tailFrom(filer->dump(), "wrPoint3d (-1");
    EXPECT_EQ(tail.substr(0, tail.find('\n')), "wrPoint3d (-1, 2, -3)");
    const std::string rest = tail.substr(tail.find('\n') + 1);
    // The comparison runs to the end of the dump, so an extra field after the last bool fails as
    // well as a changed order.
    EXPECT_EQ(rest, "wrScale3d (2, 3, 4)\nwrDouble 0.5\nwrVector3d (0, 0, -1)\nwrHardPointerId " + blockHex +
                        "\nwrBool false\n");
    // The same filer plays back what it recorded; atEnd then shows that the reader took exactly as
    // many fields as the writer left.
    filer->rewind();
    OdDbBlockReferencePtr back = OdDbBlockReference::newInstance();
    ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
    EXPECT_TRUE(filer->atEnd());
    expectSamePlacement(ref.get(), back.get());
  }
  // A file filer of a newer version needs the bit stream for the packed scale.
  auto plain = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  // writeDwgFields reports by throwing, so the lambda turns the exception into its code; 0 would
  // mean that the write went through.
  EXPECT_EQ(
      [&] {
        try {
          ref->writeDwgFields(plain.get());
        } catch (const OdError& e) {
          return static_cast<int>(e.code());
        }
        return 0;
      }(),
      static_cast<int>(eNotThatKindOfClass));
}

TEST_F(BlockReferenceFields, PackedScaleForms) {
  struct Case {
    OdGeScale3d scale;
    bool first, second;
    OdUInt64 bits;  // 0 when the defaulted doubles make the size depend on the value
  };
  // The flags read as follows: true, true for all ones; true, false for three equal factors;
  // false, true for a first factor of 1; false, false for the rest. So (1, 1, 1) costs the 2 flag
  // bits alone, and (2, 2, 2) costs 2 + 64 = 66 with one full double. (1, 1, 5) shows that a
  // second factor of 1 gets no form of its own.
  const Case cases[] = {
      {{1, 1, 1}, true, true, 2},   {{2, 2, 2}, true, false, 66},    {{1, 2, 3}, false, true, 0},
      {{2, 3, 4}, false, false, 0}, {{-1, -1, -1}, true, false, 66}, {{1, 1, 5}, false, true, 0},
  };
  OdStaticRxObject<PlainController> controller;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale.sx * 100 + c.scale.sy * 10 + c.scale.sz);
    controller.setFileVersion(OdDb::kDwgVersionR2007, 0);
    OdStaticRxObject<OdDwgFileStream> out;
    out.beginObjectWrite(&controller);
    blockref::writePackedScaleFactors(&out, c.scale);
    // The exact length is taken before the buffer is detached, since whole bytes cannot express
    // it: 66 bits need 9 bytes, which is 72 bits.
    const OdUInt64 bits = out.bitPosition();
    if (c.bits) {
      EXPECT_EQ(bits, c.bits);
    }
    const OdBinaryData bytes = out.detachBuffer();
    OdStaticRxObject<OdDwgFileStream> in;
    in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
    EXPECT_EQ(in.readBool(), c.first);
    EXPECT_EQ(in.readBool(), c.second);
    // The first reader has already used up the flags, so the decoder gets a fresh stream over the
    // same bytes. Ending at the same bit matters because the next field of a record starts right
    // there.
    OdStaticRxObject<OdDwgFileStream> again;
    again.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
    EXPECT_EQ(blockref::readPackedScaleFactors(&again), c.scale);
    EXPECT_EQ(again.bitPosition(), bits);
  }
  // R14 file streams and memory copies take three plain doubles.
  for (OdDb::DwgVersion v : {OdDb::kDwgVersionR14, OdDb::kDwgVersionAC1012}) {
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, v);
    EXPECT_FALSE(blockref::usesPackedScale(filer.get()));
  }
  // The version alone does not decide: an undo filer of a version newer than R2000 still takes
  // plain doubles, while a file filer packs from R2000 on.
  EXPECT_FALSE(blockref::usesPackedScale(
      OdDbRecordingDwgFiler::createObject(OdDbFiler::kUndoFiler, OdDb::kDwgVersionR2010).get()));
  EXPECT_TRUE(blockref::usesPackedScale(
      OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000).get()));
}

TEST_F(BlockReferenceFields, ZeroScaleFromAFileIsRepaired) {
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2000);
  OdDbBlockReferencePtr ref = placed();
  // Written straight into the implementation, since assignScaleFactors refuses both 0 and 1e300.
  // Each bad factor is repaired by itself to 1, and the middle one already is 1.
  OdDbBlockReferenceImpl::getImpl(ref.get())->m_scale = OdGeScale3d(0, 1, 1e300);
  ref->writeDwgFields(filer.get());
  filer->rewind();
  OdDbBlockReferencePtr back = OdDbBlockReference::newInstance();
  ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
  EXPECT_EQ(back->fetchScaleFactors(), OdGeScale3d(1, 1, 1));
}

TEST_F(BlockReferenceFields, DxfGroupsAndReadBack) {
  OdDbBlockReferencePtr ref = placed();
  auto filer = OdDbRecordingDxfFiler::createObject();
  // DXF names the block by text, so reading back needs a database in which BLOCKNAME can be found;
  // the second filer below is only written to and gets none.
  filer->setDatabase(m_db.get());
  ref->writeDxfFields(filer.get());
  const std::string tail = tailFrom(filer->dump(), "wrString 100 \"AcDbBlockReference\"");
  EXPECT_EQ(tail,
            "wrString 100 \"AcDbBlockReference\"\nwrName 2 \"BLOCKNAME\"\nwrPoint3d 10 (-1, 2, -3)\nwrDouble 41 2\n"
            "wrDouble 42 3\nwrDouble 43 4\nwrAngle 50 0.5\nwrVector3d 210 (0, 0, -1) precision 16\n");
  filer->rewind();
  OdDbBlockReferencePtr back = OdDbBlockReference::newInstance();
  ASSERT_EQ(back->readDxfFields(filer.get()), eOk);
  expectSamePlacement(ref.get(), back.get());

  // Defaults are left out.
  OdDbBlockReferencePtr plain = OdDbBlockReference::newInstance();
  plain->assignBlockRecord(m_block);
  auto small = OdDbRecordingDxfFiler::createObject();
  plain->writeDxfFields(small.get());
  // Unit scale, zero rotation and the default normal are dropped, but the position is written even
  // at the origin.
  EXPECT_EQ(tailFrom(small->dump(), "wrString 100 \"AcDbBlockReference\""),
            "wrString 100 \"AcDbBlockReference\"\nwrName 2 \"BLOCKNAME\"\nwrPoint3d 10 (0, 0, 0)\n");
}

TEST_F(BlockReferenceFields, R12ElevationAndGroups) {
  // The block has to exist before the read, which looks the name in group 2 up.
  makeBlock(OdString(OD_T("R12BLOCK")));
  struct Case {
    bool withZ;
    double z, elevation, expectedZ;
  };
  // Group 38 fills in only for a missing z: without group 30 the elevation 5 becomes z, while a z
  // of 2 wins over it. A tiny elevation of 1e-12 has to come out as 0 within the tolerance of
  // near.
  for (const Case c : {Case{false, 0.0, 5.0, 5.0}, Case{true, 2.0, 5.0, 2.0}, Case{false, 0.0, 1e-12, 0.0}}) {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
    filer->setDatabase(m_db.get());
    filer->writeString(2, OdString(OD_T("R12BLOCK")));
    filer->writeDouble(10, 7.0);
    filer->writeDouble(20, 8.0);
    if (c.withZ) filer->writeDouble(30, c.z);
    filer->writeDouble(38, c.elevation);
    // A zero factor is repaired to 1, and the angle -1 is brought into the positive range as 2 pi
    // - 1, about 5.283.
    filer->writeDouble(41, 0.0);
    filer->writeAngle(50, -1.0);
    filer->rewind();
    OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
    m_db->addObjectToDatabase(ref.get(), modelSpaceId());
    ASSERT_EQ(ref->readDxfFieldsR12(filer.get()), eOk);
    EXPECT_TRUE(near(ref->fetchPosition(), OdGePoint3d(7, 8, c.expectedZ)));
    EXPECT_EQ(ref->fetchScaleFactors(), OdGeScale3d(1, 1, 1));
    EXPECT_TRUE(near(ref->fetchRotation(), 2 * brtest::kPi - 1.0));
    EXPECT_FALSE(ref->fetchBlockRecordId().isNull());
  }
  {
    // A bag filer hands over the whole point and extrusion under their x groups.
    auto bag = OdDbRecordingDxfFiler::createObject(OdDbFiler::kBagFiler, OdDb::kDwgVersionR12);
    bag->setDatabase(m_db.get());
    bag->writeString(2, OdString(OD_T("R12BLOCK")));
    bag->writePoint3d(10, OdGePoint3d(7.0, 8.0, 9.0));
    // The length of 2 is deliberate: the normal has to be stored as a unit vector.
    bag->writeVector3d(210, OdGeVector3d(0.0, 0.0, 2.0));
    bag->rewind();
    OdDbBlockReferencePtr fromBag = OdDbBlockReference::newInstance();
    m_db->addObjectToDatabase(fromBag.get(), modelSpaceId());
    ASSERT_EQ(fromBag->readDxfFieldsR12(bag.get()), eOk);
    EXPECT_TRUE(near(fromBag->fetchPosition(), OdGePoint3d(7, 8, 9)));
    EXPECT_TRUE(near(fromBag->fetchNormal(), OdGeVector3d(0, 0, 1)));
  }
  OdDbBlockReferencePtr ref = placed();
  auto out = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
  ref->writeDxfFieldsR12(out.get());
  // The comparison starts at the block name, so whatever is written ahead of it is left unchecked.
  // The position is in OCS here too.
  EXPECT_EQ(tailFrom(out->dump(), "wrName 2"),
            "wrName 2 \"BLOCKNAME\"\nwrPoint3d 10 (-1, 2, -3)\nwrDouble 41 2\nwrDouble 42 3\nwrDouble 43 4\n"
            "wrAngle 50 0.5\nwrVector3d 210 (0, 0, -1) precision 16\n");
}

}  // namespace

}  // namespace entities_block_reference_fields_test
