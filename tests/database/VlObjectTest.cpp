// The VL object: the order and kinds of its filed values and the ends of its reading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/nongraphical/OdVLObject.h"
#include "database/nongraphical/OdVLObjectImpl.h"
#include "database/filers/OdDbRecordingFiler.h"

namespace database_vl_object_test {

using symtest::idText;
using symtest::lastLines;
using symtest::wide;
using Value = OdVLObjectImpl::Value;

// Files a VL object through recording filers kept in memory and checks both the logged calls and
// the object read back from them. A test fills the implementation's m_text and m_values directly,
// writes the object, compares the end of the dump, rewinds the filer and reads into a second
// object of the same database. Only the tail of a dump is compared, because the base class files
// its own fields first.
class VlObjectTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdVLObject::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    // The placeholder only gives m_target an id of a real object in the same database, which an id
    // value can be filed with.
    OdDbObjectPtr target = OdDbPlaceHolder::newInstance();
    m_target = m_db->addObjectToDatabase(target, m_db->ownId());
  }
  void TearDown() override {
    // The database is let go before the base fixture takes the module down, so that nothing here
    // holds it past that point.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // Gives an object with no text or values, owned by the database. It serves as the target of a
  // reading and as the source of the base class fields alone.
  OdVLObjectPtr resident() {
    OdVLObjectPtr object = OdVLObject::newInstance();
    m_db->addObjectToDatabase(object, m_db->ownId());
    return object;
  }
  // Text "(f)" with the values 1.5 and the target id.
  OdVLObjectPtr filled() {
    OdVLObjectPtr object = resident();
    OdVLObjectImpl* impl = OdVLObjectImpl::getImpl(object);
    impl->m_text = "(f)";
    impl->m_values.append(Value::fromReal(1.5));
    impl->m_values.append(Value::fromId(m_target));
    return object;
  }
  // Gives the text, then " r" or " id" for each value in order. Reals print with six decimals, so
  // the object from filled() reads "(f) r1.500000 id..." and an object without content gives an
  // empty string.
  static std::string describe(const OdVLObject* object) {
    const OdVLObjectImpl* impl = OdVLObjectImpl::getImpl(object);
    std::string out = impl->m_text;
    for (const Value& v : impl->m_values)
      out += v.type == Value::kReal ? " r" + std::to_string(v.real) : " id" + idText(v.id);
    return out;
  }

  OdDbDatabasePtr m_db;
  OdDbObjectId m_target;
};

TEST_F(VlObjectTest, RegisteredClass) {
  EXPECT_EQ(OdVLObject::desc()->dxfName(), wide("VLO-VL"));
  EXPECT_EQ(OdVLObject::desc()->applicationName(), wide("VL|AutoLISP based application"));
  int maintenance = 0;
  // The call returns one number and stores the other through the pointer, so it has to come before
  // the check of maintenance.
  EXPECT_EQ(OdVLObject::desc()->classVersion(&maintenance), 22);
  EXPECT_EQ(maintenance, 42);
  EXPECT_EQ(OdVLObject::desc()->proxyFlags(), 0x81u);
  EXPECT_EQ(OdVLObject::desc()->customFlags(), 0x80u);
}

TEST_F(VlObjectTest, DwgRoundTripKeepsTheOrderOfValues) {
  OdVLObjectPtr source = filled();
  // A value of another type files as the real 0.
  OdVLObjectImpl::getImpl(source)->m_values.append(Value());
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  dwg->setDatabase(m_db);
  source->writeDwgFields(dwg);
  // After -64512 come the text length 3 and the value count 3. Each value is a kind byte and its
  // data, 2 for a real and 1 for an id, and the text bytes 28 66 29, which are "(f)", come last.
  EXPECT_EQ(
      lastLines(dwg->dump(), 10),
      (std::vector<std::string>{"wrInt32 -64512", "wrInt32 3", "wrInt32 3", "wrInt8 2", "wrDouble 1.5", "wrInt8 1",
                                "wrHardPointerId " + idText(m_target), "wrInt8 2", "wrDouble 0", "wrBytes [286629]"}));
  dwg->rewind();
  OdVLObjectPtr target = resident();
  ASSERT_EQ(target->readDwgFields(dwg), eOk);
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_EQ(describe(target), "(f) r1.500000 id" + idText(m_target) + " r0.000000");
}

TEST_F(VlObjectTest, EmptyTextEndsTheDataEvenWithValues) {
  OdVLObjectPtr source = filled();
  OdVLObjectImpl::getImpl(source)->m_text.clear();

  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  dwg->setDatabase(m_db);
  source->writeDwgFields(dwg);
  // The length 0 is the last thing written: neither the count nor the two values follow it.
  EXPECT_EQ(lastLines(dwg->dump(), 2), (std::vector<std::string>{"wrInt32 -64512", "wrInt32 0"}));
  dwg->rewind();
  // The reading starts from a filled object, so the empty result shows that old text and values
  // are cleared.
  OdVLObjectPtr fromDwg = filled();
  ASSERT_EQ(fromDwg->readDwgFields(dwg), eOk);
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_EQ(describe(fromDwg), "");

  auto dxf = OdDbRecordingDxfFiler::createObject();
  source->writeDxfFields(dxf);
  EXPECT_EQ(lastLines(dxf->dump(), 3),
            (std::vector<std::string>{"wrString 100 \"vlo_VL\"", "wrInt32 90 -64512", "wrInt32 91 0"}));
  dxf->rewind();
  OdVLObjectPtr fromDxf = filled();
  ASSERT_EQ(fromDxf->readDxfFields(dxf), eOk);
  EXPECT_EQ(describe(fromDxf), "");
}

TEST_F(VlObjectTest, UnknownValueKindAsksForAProxyKeepingEarlierValues) {
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  dwg->setDatabase(m_db);
  // Only the base class fields are written here, since the reader takes them first. The rest is
  // laid out by hand: text length 1, two values, the real 2.5 and then the kind 7.
  resident()->OdDbObject::writeDwgFields(dwg);
  dwg->writeInt32(-64512);
  dwg->writeInt32(1);
  dwg->writeInt32(2);
  dwg->writeInt8(2);
  dwg->writeDouble(2.5);
  dwg->writeInt8(7);
  dwg->rewind();
  OdVLObjectPtr target = resident();
  EXPECT_EQ(target->readDwgFields(dwg), eMakeMeProxy);
  // The text would follow the values and is never reached, so the description begins with the
  // space before the first value.
  EXPECT_EQ(describe(target), " r2.500000");
}

TEST_F(VlObjectTest, DxfRoundTripAndMissingMarker) {
  OdVLObjectPtr source = filled();
  auto dxf = OdDbRecordingDxfFiler::createObject();
  source->writeDxfFields(dxf);
  // DXF has no kind byte: group 40 marks a real and group 340 an id. The length 3 and the count 2
  // go ahead, and the text again comes last.
  EXPECT_EQ(
      lastLines(dxf->dump(), 7),
      (std::vector<std::string>{"wrString 100 \"vlo_VL\"", "wrInt32 90 -64512", "wrInt32 91 3", "wrInt32 92 2",
                                "wrDouble 40 1.5", "wrObjectId 340 " + idText(m_target), "wrString 300 \"(f)\""}));
  dxf->writeInt16(71, 4);  // unknown groups are passed over
  dxf->rewind();
  OdVLObjectPtr target = resident();
  ASSERT_EQ(target->readDxfFields(dxf), eOk);
  EXPECT_TRUE(dxf->atEnd());
  EXPECT_EQ(describe(target), "(f) r1.500000 id" + idText(m_target));

  auto bare = OdDbRecordingDxfFiler::createObject();
  // The base class fields are followed directly by a real, without the "vlo_VL" marker. The
  // reading must fail before it changes anything, which the filled object shows.
  resident()->OdDbObject::writeDxfFields(bare);
  bare->writeDouble(40, 1.0);
  bare->rewind();
  OdVLObjectPtr untouched = filled();
  EXPECT_EQ(untouched->readDxfFields(bare), eBadDxfSequence);
  EXPECT_EQ(describe(untouched), "(f) r1.500000 id" + idText(m_target));
}

}  // namespace database_vl_object_test
