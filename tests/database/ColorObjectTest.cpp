// The colour object: its accessors, its filing and the extended data that carries its colour
// through files without true colours.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/color/OdDbColor.h"
#include "database/color/OdDbColorImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"

namespace database_color_object_test {

using symtest::codeOf;
using symtest::lastLines;
using symtest::wide;

namespace {

// The raw word gets method byte 0xC2 above the three components, so (10, 20, 30) gives 0xC20A141E.
// The answer of setNames is dropped, so do not pass a book without a name: that pair is refused
// and leaves both names empty.
OdCmColor bookColor(OdUInt8 r, OdUInt8 g, OdUInt8 b, const char* name, const char* book) {
  OdCmColor color;
  color.setTrueColorRgb(r, g, b);
  color.setNames(wide(name), wide(book));
  return color;
}

// The items of a chain as "code:text" lines, integers by value.
std::vector<std::string> chainLines(OdResBufPtr item) {
  std::vector<std::string> lines;
  // The head is taken by value, so moving along the chain leaves the caller's pointer alone; a
  // null chain gives no lines.
  for (; item; item = item->next()) {
    const int code = item->typeCode();
    std::string value;
    // A raw colour word has its top bit set and would print as a negative number, so code 1071 is
    // turned to unsigned to match std::to_string of rawValue. Every code other than 1070 and 1071
    // is read as text.
    if (code == 1070)
      value = std::to_string(item->int16Value());
    else if (code == 1071)
      value = std::to_string(OdUInt32(item->int32Value()));
    else
      value = symtest::narrow(item->stringValue());
    lines.push_back(std::to_string(code) + ":" + value);
  }
  return lines;
}

}  // namespace

class ColorObjectTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // A fatal failure in SetUp makes the framework skip the test body, so the tests use desc and
    // m_db without checking them again.
    ASSERT_NE(OdDbColor::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
  }
  void TearDown() override {
    // The reference goes before the base fixture undoes its own set-up, the reverse of the order
    // in SetUp.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // The owner is the database itself and no dictionary entry is made here. The pointer returned is
  // the one that was added, so a test can change the object at once.
  OdDbColorPtr resident() {
    OdDbColorPtr object = OdDbColor::newInstance();
    m_db->addObjectToDatabase(object, m_db->ownId());
    return object;
  }

  OdDbDatabasePtr m_db;
};

TEST_F(ColorObjectTest, RegisteredClassAndAccessors) {
  EXPECT_EQ(OdDbColor::desc()->dxfName(), wide("DBCOLOR"));
  int maintenance = 0;
  EXPECT_EQ(OdDbColor::desc()->classVersion(&maintenance), 23);
  EXPECT_EQ(maintenance, 14);
  EXPECT_EQ(OdDbColor::desc()->customFlags(), 0x80u);
  OdDbColorPtr object = OdDbColor::newInstance();
  EXPECT_TRUE(object->colorRef().isByLayerColor());

  const OdCmColor color = bookColor(10, 20, 30, "Sky", "Book");
  object->setColor(color);
  EXPECT_EQ(object->colorRef(), color);
  // entityColor is compared by its raw word alone; the names are covered by the whole-colour
  // comparison above.
  EXPECT_EQ(object->entityColor().rawValue(), color.rawValue());
}

TEST_F(ColorObjectTest, DxfWritesColourGroupsOnlyAfterVersion23) {
  const OdCmColor color = bookColor(1, 2, 3, "Sky", "Book");
  OdDbColorPtr source = resident();
  source->setColor(color);

  auto current = OdDbRecordingDxfFiler::createObject();
  source->writeDxfFields(current);
  // Only the end of the dump is compared, so whatever is written ahead of the class marker does
  // not matter.
  const std::vector<std::string> tail = lastLines(current->dump(), 4);
  EXPECT_EQ(tail[0], "wrString 100 \"AcDbColor\"");
  // Group 420 holds the components without the method byte: 0x010203, not 0xC2010203.
  EXPECT_EQ(tail[2], "wrInt32 420 " + std::to_string(0x010203));
  EXPECT_EQ(tail[3], "wrString 430 \"Book$Sky\"");
  current->rewind();
  OdDbColorPtr fromCurrent = resident();
  ASSERT_EQ(fromCurrent->readDxfFields(current), eOk);
  EXPECT_EQ(fromCurrent->colorRef(), color);

  // Version 23 gets the marker alone and reads back by layer.
  auto old = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  source->writeDxfFields(old);
  EXPECT_EQ(lastLines(old->dump(), 1), std::vector<std::string>{"wrString 100 \"AcDbColor\""});
  old->rewind();
  OdDbColorPtr fromOld = resident();
  // A colour other than the default goes in first, so the by-layer result below can only come from
  // the read.
  fromOld->setColor(color);
  ASSERT_EQ(fromOld->readDxfFields(old), eOk);
  EXPECT_TRUE(fromOld->colorRef().isByLayerColor());
}

TEST_F(ColorObjectTest, DwgRoundTrip) {
  const OdCmColor color = bookColor(200, 100, 50, "Warm", "");
  OdDbColorPtr source = resident();
  source->setColor(color);
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  dwg->setDatabase(m_db);
  source->writeDwgFields(dwg);
  dwg->rewind();
  OdDbColorPtr target = resident();
  ASSERT_EQ(target->readDwgFields(dwg), eOk);
  // Reaching the end shows that the read took exactly as many values as the write produced; a
  // count that differs would shift whatever follows in a real file.
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_EQ(target->colorRef(), color);
}

// The colour goes into "ACAD" extended data for old files, beside what is there, and back out.
TEST_F(ColorObjectTest, OldFilesCarryTheColourInExtendedData) {
  struct Case {
    const char* label;
    const char* name;
    const char* book;
    // The text expected in the last of the four items; a missing book is spelled UNNAMED, and
    // without names the item is still written, but empty.
    const char* nameItem;
  };
  const Case cases[] = {
      {"book colour", "Sky", "Book", "Book$Sky"},
      {"colour without book", "Sky", "", "UNNAMED$Sky"},
      {"colour without names", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const OdCmColor color = bookColor(10, 20, 30, c.name, c.book);
    OdDbColorPtr object = resident();
    object->setColor(color);
    OdResBufPtr other = OdResBuf::newWithString(1001, wide("ACAD"));
    other->linkNext(OdResBuf::newWithString(1000, wide("kept")));
    object->replaceXData(other);

    OdDbColorImpl* impl = OdDbColorImpl::getImpl(object);
    // Newer targets and DXF saves leave the data alone.
    impl->downgradeForSave(object, 0, OdDb::kDwgVersionR2004);
    impl->downgradeForSave(object, 1, OdDb::kDwgVersionR2000);
    // One check serves both calls above: had either of them added items, they would show here.
    EXPECT_EQ(chainLines(object->xDataFor(wide("ACAD"))), (std::vector<std::string>{"1001:ACAD", "1000:kept"}));

    // The four items go directly behind the 1001 item, ahead of "kept". For 10, 20, 30 the 1071
    // item is 0xC20A141E, printed as 3255440414.
    impl->downgradeForSave(object, 0, OdDb::kDwgVersionR2000);
    const std::string index = std::to_string(OdCmRawColor::nearestColorIndex(10, 20, 30));
    EXPECT_EQ(chainLines(object->xDataFor(wide("ACAD"))),
              (std::vector<std::string>{"1001:ACAD", "1000:DBColXD", "1070:" + index,
                                        "1071:" + std::to_string(color.rawValue()), std::string("1000:") + c.nameItem,
                                        "1000:kept"}));

    // A loaded object gets the colour back and loses only the four items.
    OdDbColorPtr loaded = resident();
    loaded->replaceXData(object->xDataFor(wide("ACAD")));
    OdDbColorImpl::getImpl(loaded)->upgradeAfterLoad(loaded, 0, OdDb::kDwgVersionR2000);
    // The comparison includes the names, so "UNNAMED$Sky" must come back as the name Sky with an
    // empty book.
    EXPECT_EQ(loaded->colorRef(), color);
    EXPECT_EQ(chainLines(loaded->xDataFor(wide("ACAD"))), (std::vector<std::string>{"1001:ACAD", "1000:kept"}));
  }
}

TEST_F(ColorObjectTest, MalformedExtendedDataIsRefused) {
  struct Case {
    const char* label;
    OdResBufPtr tail;  // after 1001 "ACAD" and 1000 "DBColXD"
  };
  // Links the items in the order given and returns the first one; last remembers the end, so each
  // item is appended without walking the chain. An empty list gives null.
  auto items = [](std::initializer_list<OdResBufPtr> list) {
    OdResBufPtr head;
    OdResBufPtr last;
    for (const OdResBufPtr& item : list) {
      if (last)
        last->linkNext(item);
      else
        head = item;
      last = item;
    }
    return head;
  };
  // A whole record continues with 1070, 1071 and 1000. Each of the first three cases puts a wrong
  // type at one of these places and keeps the others right; the last case ends before the name.
  const Case cases[] = {
      {"index not a 16-bit integer", items({OdResBuf::newWithString(1000, wide("x")), OdResBuf::newWithInt32(1071, 1),
                                            OdResBuf::newWithString(1000, wide(""))})},
      {"raw value not an integer", items({OdResBuf::newWithInt16(1070, 1), OdResBuf::newWithString(1000, wide("x")),
                                          OdResBuf::newWithString(1000, wide(""))})},
      {"name not a text",
       items({OdResBuf::newWithInt16(1070, 1), OdResBuf::newWithInt32(1071, 1), OdResBuf::newWithInt16(1070, 1)})},
      {"record cut short", items({OdResBuf::newWithInt16(1070, 1), OdResBuf::newWithInt32(1071, 1)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OdResBufPtr chain = OdResBuf::newWithString(1001, wide("ACAD"));
    // The second linkNext acts on the marker item that the first one returns, which puts the tail
    // behind the marker.
    chain->linkNext(OdResBuf::newWithString(1000, wide("DBColXD")))->linkNext(c.tail);
    OdDbColorPtr object = resident();
    object->replaceXData(chain);
    EXPECT_EQ(codeOf([&] { OdDbColorImpl::getImpl(object)->upgradeAfterLoad(object, 0, OdDb::kDwgVersionR2000); }),
              eInvalidResBuf);
  }
}

}  // namespace database_color_object_test
