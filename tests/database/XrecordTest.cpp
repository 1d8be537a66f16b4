// Xrecords: the byte layout of items in both string layouts, iteration, DWG and DXF transfer,
// the merge style, audit and the save conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/database/ResBufTestSupport.h"
#include "XrecordTestSupport.h"
#include "database/xdata/OdBinaryData.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/nongraphical/OdDbXrecordImpl.h"
#include "database/nongraphical/OdDbXrecordIteratorImpl.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFilerBytes.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/filers/OdDwgStream.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"

namespace database_xrecord_test {

namespace {

// Puts one space between bytes and none at either end, so n bytes give 3n - 1 characters and no
// bytes give an empty string. The encoding test turns text lengths back into byte counts on that
// basis.
std::string hex(const OdUInt8* bytes, OdUInt32 count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (OdUInt32 i = 0; i < count; ++i) {
    if (i) out += ' ';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}
std::string hex(const OdBinaryData& bytes) { return hex(bytes.getPtr(), bytes.length()); }

// Copies the value in the memory order of the machine, which agrees with the low-byte-first order
// of the other item values on a little-endian platform.
std::string hexOfDouble(double value) {
  OdUInt8 bytes[8];
  std::memcpy(bytes, &value, 8);
  return hex(bytes, 8);
}

// The narrow layout stores one code page byte between a string's length and its characters. It
// depends on the machine the tests run on, so expected bytes are built with this instead of a
// fixed number.
std::string codePageByte() {
  const OdUInt8 page = OdUInt8(systemServices()->platformCodePage());
  return hex(&page, 1);
}

using dbtest::codeOf;

std::vector<std::string> dumpLines(const std::string& dump) { return dbtest::lines(dump); }

// Lets a test check only what the xrecord writes last and ignore whatever a filer recorded before
// it. If the dump has fewer lines than asked for, all of them are returned, so a comparison
// against the full expected list fails instead of reading out of range.
std::vector<std::string> lastLines(const std::string& dump, std::size_t count) {
  std::vector<std::string> lines = dumpLines(dump);
  if (lines.size() < count) return lines;
  return std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(count), lines.end());
}

// Takes a bare handle number. No object with that handle has to exist, which is what the byte
// layout tests and the unresolvable references below rely on.
OdResBufPtr handleItem(int code, OdUInt64 handle) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  item->setHandleValue(OdObjectHandle(handle));
  return item;
}

OdResBufPtr boolItem(int code, bool value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  item->setBoolValue(value);
  return item;
}

OdResBufPtr int64Item(int code, OdInt64 value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  item->setInt64Value(value);
  return item;
}

// An empty list is allowed and gives a chunk of length zero.
OdResBufPtr chunkItem(int code, std::initializer_list<OdUInt8> bytes) {
  OdBinaryData data;
  for (OdUInt8 b : bytes) data.append(b);
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  item->setBinaryChunkValue(data);
  return item;
}

// Links the buffers into one chain and returns its head.
using rxtest::chainOf;

// A readable form of one item: code and value.
std::string describe(const OdResBuf* item) {
  // A code outside the ranges below yields only the code and a colon, so two items of such a code
  // look equal even when their values differ. Add a branch here before comparing a new kind of
  // item.
  std::string out = std::to_string(item->typeCode()) + ":";
  const int code = item->typeCode();
  if ((code >= 0 && code <= 9) || (code >= 300 && code <= 309) || code == 102 || code == 1000) {
    const OdString text = item->stringValue();
    // Keeps only the low byte of each code unit, which is enough for the plain ASCII texts that
    // are described here.
    for (int i = 0; i < text.getLength(); ++i) out += char(text.codeUnitAt(i));
  } else if (code >= 10 && code <= 19) {
    const OdGePoint3d& p = item->pointValue();
    out += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
  } else if (code >= 40 && code <= 59) {
    out += std::to_string(item->doubleValue());
  } else if (code >= 60 && code <= 79) {
    out += std::to_string(item->int16Value());
  } else if (code >= 90 && code <= 99) {
    out += std::to_string(item->int32Value());
  } else if (code >= 160 && code <= 169) {
    out += std::to_string(item->int64Value());
  } else if (code >= 280 && code <= 289) {
    out += std::to_string(item->int8Value());
  } else if (code >= 290 && code <= 299) {
    out += item->boolValue() ? "true" : "false";
  } else if (code >= 310 && code <= 319) {
    out += hex(item->binaryChunkValue());
  } else if (code >= 320 && code <= 369) {
    // Handles come out in decimal, so an item made with 0x1F is expected as "31".
    out += std::to_string(OdUInt64(item->handleFieldValue()));
  }
  return out;
}

// Returns the descriptions in chain order, and an empty vector for a null chain. The const_cast is
// there only because the smart pointer takes a non-const pointer; the items are only read.
std::vector<std::string> describeChain(const OdResBuf* chain) {
  std::vector<std::string> out;
  for (OdResBufPtr item(const_cast<OdResBuf*>(chain)); item; item = item->next()) out.push_back(describe(item));
  return out;
}

}  // namespace

// Adds access to the implementation object, because the stored bytes, the string layout flag and
// the raw merge byte are checked and sometimes set directly, past the public methods.
class XrecordTest : public XrecordFixture {
 protected:
  // Adds the new xrecord to the fixture's database, which gives it an id and a handle. Tests that
  // refer to an xrecord, fetch it again or compare its id need this; the pure encoding tests use a
  // free-standing one.
  OdDbXrecordPtr residentXrecord() {
    OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
    m_db->addObjectToDatabase(xrecord);
    return xrecord;
  }

  static OdDbXrecordImpl* implOf(const OdDbXrecord* xrecord) { return OdDbXrecordImpl::getImpl(xrecord); }

  // The bytes one item takes in the given layout.
  static std::string encoded(const OdResBuf* item, bool narrow) {
    OdBinaryData bytes;
    // The codec works on the buffer through a pointer, so the buffer is declared first and
    // outlives it. The caller owns the codec and has to delete it.
    OdDbXrecordIteratorImpl* codec = OdDbXrecordImpl::newCodecFor(&bytes, narrow);
    codec->writeItem(item);
    delete codec;
    return hex(bytes);
  }
};

TEST_F(XrecordTest, NewXrecordDefaults) {
  OdDbXrecordPtr xrecord(OdDbXrecord::desc()->createInstance());
  ASSERT_FALSE(xrecord.isNull());
  EXPECT_EQ(std::string("XRECORD"), std::string(OdAnsiString(xrecord->classDescriptor()->dxfName()).chars()));
  // The merge byte packs two things: bit 7 is the reference translation flag and the low seven
  // bits are the merge style. 0x81 is therefore flag on, style 1, which the next two checks read
  // through the public methods.
  EXPECT_EQ(implOf(xrecord)->m_mergeByte, 0x81);
  EXPECT_EQ(xrecord->duplicateRecordMode(), 1);
  EXPECT_TRUE(xrecord->translateReferences());
  EXPECT_FALSE((implOf(xrecord)->m_narrowStrings != 0));
  EXPECT_TRUE(xrecord->makeIterator()->atEnd());
  // Starts with a non-null chain to show that reading an empty xrecord resets the argument to null
  // and does not leave the old chain in place.
  OdResBufPtr chain = OdResBuf::newWithInt16(70, 1);
  xrecord->itemChain(chain);
  EXPECT_TRUE(chain.isNull());
}

// Each item is a two-byte group code, low byte first, followed by its value with no padding: code
// 300 is 0x012C and so starts with 2C 01. Strings carry a 16-bit count of characters, not bytes,
// so "abc" has count 3 in both layouts although it takes six bytes in one and three plus the code
// page byte in the other.
TEST_F(XrecordTest, ItemsEncodeByteForByteInBothStringLayouts) {
  const std::string cp = codePageByte();
  struct Case {
    const char* what;
    OdResBufPtr item;
    std::string wide;  // the 16-bit string layout
    std::string narrow;  // the narrow string layout
  };
  const std::string point = "0A 00 " + hexOfDouble(1.0) + " " + hexOfDouble(2.0) + " " + hexOfDouble(3.0);
  const std::string real = "28 00 " + hexOfDouble(0.5);
  // Only the string rows differ between the two columns. The rest must match byte for byte, and
  // later tests rely on this when they switch the layout flag or share item bytes between layouts.
  const Case cases[] = {
      {"string", OdResBuf::newWithString(1, OdString(OD_T("abc"))), "01 00 03 00 61 00 62 00 63 00",
       "01 00 03 00 " + cp + " 61 62 63"},
      {"empty string", OdResBuf::newWithString(300, OdString()), "2C 01 00 00", "2C 01 00 00 " + cp},
      {"marker text", OdResBuf::newWithString(102, OdString(OD_T("K"))), "66 00 01 00 4B 00",
       "66 00 01 00 " + cp + " 4B"},
      {"16-bit integer", OdResBuf::newWithInt16(70, 5), "46 00 05 00", "46 00 05 00"},
      {"32-bit integer", OdResBuf::newWithInt32(90, -2), "5A 00 FE FF FF FF", "5A 00 FE FF FF FF"},
      {"64-bit integer", int64Item(160, 0x0102030405060708LL), "A0 00 08 07 06 05 04 03 02 01",
       "A0 00 08 07 06 05 04 03 02 01"},
      {"8-bit integer", OdResBuf::newWithInt8(280, 7), "18 01 07", "18 01 07"},
      {"bool", boolItem(290, true), "22 01 01", "22 01 01"},
      {"double", OdResBuf::newWithDouble(40, 0.5), real, real},
      {"point", OdResBuf::newWithPoint3d(10, OdGePoint3d(1, 2, 3)), point, point},
      {"binary chunk", chunkItem(310, {0xAA, 0xBB, 0xCC}), "36 01 03 AA BB CC", "36 01 03 AA BB CC"},
      {"soft pointer", handleItem(330, 0x1F), "4A 01 1F 00 00 00 00 00 00 00", "4A 01 1F 00 00 00 00 00 00 00"},
      {"hard owner", handleItem(360, 0x0102), "68 01 02 01 00 00 00 00 00 00", "68 01 02 01 00 00 00 00 00 00"},
      {"no value (5000)", OdResBuf::createWithTypeCode(5000), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(encoded(c.item, false), c.wide);
    EXPECT_EQ(encoded(c.item, true), c.narrow);
    // Storing the item in an xrecord writes the same bytes.
    for (bool narrow : {false, true}) {
      // A fresh xrecord for each layout, because the flag has to be set before items are stored:
      // it chooses how replaceItems encodes them.
      OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
      implOf(xrecord)->m_narrowStrings = narrow ? 1 : 0;
      xrecord->replaceItems(c.item);
      EXPECT_EQ(hex(implOf(xrecord)->m_items), narrow ? c.narrow : c.wide);
    }
    // The size added up before storing is the size written.
    const OdUInt32 expectedSize = OdUInt32(c.wide.empty() ? 0 : (c.wide.size() + 1) / 3);
    // The item with code 5000 is left out of the size check; the checks above already show that
    // nothing is written for it.
    if (c.item->typeCode() != 5000) {
      EXPECT_EQ(OdDbXrecord::itemByteSize(c.item, false), expectedSize);
    }
  }
}

// Twelve items go in and eleven come out, since the one with code 5000 is skipped on writing and
// leaves no gap or placeholder. The others must keep their order and values in both layouts.
TEST_F(XrecordTest, ItemsDecodeAsTheyWereStored) {
  OdResBufPtr chain = chainOf({OdResBuf::newWithString(1, OdString(OD_T("abc"))), OdResBuf::createWithTypeCode(5000),
                               OdResBuf::newWithInt16(70, -3), OdResBuf::newWithInt32(90, 123456), int64Item(160, -5),
                               OdResBuf::newWithInt8(280, 9), boolItem(290, true), OdResBuf::newWithDouble(40, 2.25),
                               OdResBuf::newWithPoint3d(10, OdGePoint3d(1, -2, 3)), chunkItem(310, {1, 2}),
                               handleItem(330, 0x1F), handleItem(360, 0x2A)});
  const std::vector<std::string> expected = {"1:abc",     "70:-3",    "90:123456",   "160:-5",
                                             "280:9",     "290:true", "40:2.250000", "10:1.000000,-2.000000,3.000000",
                                             "310:01 02", "330:31",   "360:42"};
  for (bool narrow : {false, true}) {
    SCOPED_TRACE(narrow ? "narrow" : "16-bit");
    OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
    // The flag is set while the xrecord is still empty, so no bytes of one layout are ever read as
    // the other.
    implOf(xrecord)->m_narrowStrings = narrow ? 1 : 0;
    xrecord->replaceItems(chain);
    OdResBufPtr read;
    xrecord->itemChain(read);
    EXPECT_EQ(describeChain(read), expected);

    // The iterator walks the same items one at a time.
    std::vector<std::string> walked;
    for (OdDbXrecordIteratorPtr it = xrecord->makeIterator(); !it->atEnd(); it->advance())
      walked.push_back(describe(it->currentItem()));
    EXPECT_EQ(walked, expected);

    // Appending adds after the present items; replacing starts again.
    xrecord->appendItems(OdResBuf::newWithInt16(71, 1));
    // The variable still holds the chain from the previous read. The size check below shows that a
    // read replaces it and does not add to it.
    xrecord->itemChain(read);
    EXPECT_EQ(describeChain(read).back(), "71:1");
    EXPECT_EQ(describeChain(read).size(), expected.size() + 1);
    xrecord->replaceItems(OdResBuf::newWithInt16(72, 2));
    xrecord->itemChain(read);
    EXPECT_EQ(describeChain(read), std::vector<std::string>{"72:2"});
  }
}

TEST_F(XrecordTest, StoredSpecialDoublesReadAsZero) {
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  // Not-a-number, infinity, a denormal and negative zero go in next to one ordinary value, which
  // shows that only the special ones are changed.
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::denorm_min(), -0.0, 1.5};
  OdResBufPtr head;
  for (double v : values) {
    OdResBufPtr item = OdResBuf::newWithDouble(40, v);
    if (head)
      OdResBuf::lastInChain(head)->linkNext(item);
    else
      head = item;
  }
  xrecord->replaceItems(head);
  OdResBufPtr read;
  xrecord->itemChain(read);
  std::vector<double> got;
  for (OdResBufPtr item = read; item; item = item->next()) got.push_back(item->doubleValue());
  // The comparison treats -0.0 and 0.0 as equal, so it does not tell the sign of the fourth value.
  // The denormal would compare unequal to 0.0, so that entry does prove it was turned into zero.
  EXPECT_EQ(got, (std::vector<double>{0.0, 0.0, 0.0, 0.0, 1.5}));
}

// A refused append must be all or nothing. The bytes are saved after one good item is stored and
// compared once more after all the refusals.
TEST_F(XrecordTest, BadItemsAreRefusedWithoutChangingTheXrecord) {
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  xrecord->replaceItems(OdResBuf::newWithInt16(70, 1));
  const std::string before = hex(implOf(xrecord)->m_items);

  // A chunk longer than one length byte can say, and a code that has no value type.
  OdBinaryData big;
  // 255 is the largest length one byte can hold, so 256 is the first size to be refused.
  big.resize(256);
  OdResBufPtr longChunk = OdResBuf::createWithTypeCode(310);
  longChunk->setBinaryChunkValue(big);
  // The first item of this chain is valid and only the second is refused. If items were stored as
  // they were checked, the 71 item would be left behind and the comparison at the end would fail.
  EXPECT_EQ(codeOf([&] { xrecord->appendItems(chainOf({OdResBuf::newWithInt16(71, 2), longChunk})); }), eInvalidInput);
  EXPECT_EQ(codeOf([&] { xrecord->appendItems(OdResBuf::createWithTypeCode(999)); }), eInvalidGroupCode);
  // Negative codes of typed groups, and text longer than a 16-bit count, in both layouts.
  const OdString longText(OD_T('x'), 0x10000);
  for (bool narrow : {false, true}) {
    // Switching the flag on an xrecord that already has items works here only because its one item
    // is a 16-bit integer, whose bytes are the same in both layouts.
    implOf(xrecord)->m_narrowStrings = narrow ? 1 : 0;
    EXPECT_EQ(codeOf([&] { xrecord->appendItems(OdResBuf::newWithString(-4, OdString(OD_T("a")))); }),
              eInvalidGroupCode);
    EXPECT_EQ(codeOf([&] { xrecord->appendItems(handleItem(-1, 5)); }), eInvalidGroupCode);
    EXPECT_EQ(codeOf([&] { xrecord->appendItems(OdResBuf::newWithString(1, longText)); }), eInvalidInput);
  }
  implOf(xrecord)->m_narrowStrings = 0;
  EXPECT_EQ(hex(implOf(xrecord)->m_items), before);
}

// Reading must report damage in two ways with the same code: through the status argument when one
// is given, and by throwing when it is not.
TEST_F(XrecordTest, DamagedBuffersReportThroughTheStatus) {
  struct Case {
    const char* what;
    std::vector<OdUInt8> bytes;
    OdResult expected;
  };
  // The bytes are low byte first, so E7 03 is code 999. The string row claims nine characters but
  // has only two bytes left, and 46 00 05 is a code 70 item with one of its two value bytes.
  const Case cases[] = {
      {"untyped code 999", {0xE7, 0x03, 0x00, 0x00}, eInvalidGroupCode},
      {"value cut short", {0x46, 0x00, 0x05}, eInvalidIndex},
      {"string longer than the buffer", {0x01, 0x00, 0x09, 0x00, 0x61, 0x00}, eInvalidIndex},
      {"half a code", {0x46}, eInvalidIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
    // The bytes are put straight into the buffer, because storing through the public methods
    // refuses such items.
    OdBinaryData& bytes = implOf(xrecord)->m_items;
    bytes.clear();
    for (OdUInt8 b : c.bytes) bytes.append(b);
    // Not null before the call, so the check below proves that a failed read clears the chain and
    // hands out neither old nor partly read items.
    OdResBufPtr chain = OdResBuf::newWithInt16(70, 1);
    OdResult status = eOk;
    xrecord->itemChain(chain, nullptr, &status);
    EXPECT_EQ(status, c.expected);
    EXPECT_TRUE(chain.isNull());
    EXPECT_EQ(codeOf([&] { xrecord->itemChain(chain); }), c.expected);
    // A buffer that cannot be walked to its end fits no version, not even the current one.
    EXPECT_FALSE(xrecord->codesFitVersion(OdDb::kDwgVersionCurrent));
  }
}

TEST_F(XrecordTest, MergeStyleKeepsTheTranslationBit) {
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  xrecord->setMergeStyle(3);
  // The flag from the default 0x81 stays and only the low bits change: 0x80 plus 3 is 0x83.
  EXPECT_EQ(implOf(xrecord)->m_mergeByte, 0x83);
  EXPECT_EQ(xrecord->duplicateRecordMode(), 3);
  // Clears bit 7, so the next call starts with the translation flag off and has to leave it off.
  implOf(xrecord)->m_mergeByte = 0x03;
  xrecord->setMergeStyle(0x85);  // bit 7 of the value does not reach the flag
  EXPECT_EQ(implOf(xrecord)->m_mergeByte, 0x05);
  EXPECT_FALSE(xrecord->translateReferences());
}

// The rows sit at the edges of what each version accepts: 289 fits R14 while 290 does not, and 410
// fits R2000 while 420 does not. Code 1000 fits R14 although 290 and 370 do not, so the rule is
// not a plain upper limit on the code.
TEST_F(XrecordTest, CodesFitOlderVersions) {
  struct Case {
    int code;
    int version;
    bool fits;
  };
  const Case cases[] = {
      {290, OdDb::kDwgVersionR14, false},   {299, OdDb::kDwgVersionR14, false},   {370, OdDb::kDwgVersionR14, false},
      {289, OdDb::kDwgVersionR14, true},    {290, OdDb::kDwgVersionAC1500, true}, {420, OdDb::kDwgVersionAC1500, false},
      {420, OdDb::kDwgVersionR2000, false}, {410, OdDb::kDwgVersionR2000, true},  {420, OdDb::kDwgVersion24, true},
      {1000, OdDb::kDwgVersionR14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " in " + std::to_string(c.version));
    OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
    // No value is set, as the answer depends on the group code and not on what the item holds.
    OdResBufPtr item = OdResBuf::createWithTypeCode(c.code);
    xrecord->replaceItems(item);
    EXPECT_EQ(xrecord->codesFitVersion(c.version), c.fits);
  }
}

TEST_F(XrecordTest, DwgRawFormConvertsOnlyTheWrittenCopy) {
  OdDbXrecordPtr xrecord = residentXrecord();
  xrecord->setMergeStyle(2);
  xrecord->replaceItems(chainOf({OdResBuf::newWithString(1, OdString(OD_T("abc"))), OdResBuf::newWithInt16(70, 5)}));
  const std::string wideBytes = hex(implOf(xrecord)->m_items);
  // Twelve bytes: eight for the string with its code page byte and four for the integer. The
  // 16-bit layout takes ten for the string and so fourteen in all, which are the two lengths
  // expected below.
  const std::string narrowBytes = "01 00 03 00 " + codePageByte() + " 61 62 63 46 00 05 00";

  struct Case {
    OdDb::DwgVersion version;
    // The R14 row has no third line because the merge style is not written for that version.
    std::vector<std::string> tail;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR2004, {"wrInt32 12", "wrBytes [" + narrowBytes + "]", "wrInt16 2"}},
      {OdDb::kDwgVersionR2007, {"wrInt32 14", "wrBytes [" + wideBytes + "]", "wrInt16 2"}},
      {OdDb::kDwgVersionR14, {"wrInt32 12", "wrBytes [" + narrowBytes + "]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, c.version);
    filer->setDatabase(m_db);
    xrecord->writeDwgFields(filer);
    std::vector<std::string> tail = lastLines(filer->dump(), c.tail.size());
    // Spaces are removed from both the recorded and the expected lines, so the comparison does not
    // depend on how the dump groups the bytes.
    for (std::string& line : tail) line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    std::vector<std::string> expected = c.tail;
    for (std::string& line : expected) line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    EXPECT_EQ(tail, expected);
    // The stored buffer keeps its layout.
    EXPECT_FALSE((implOf(xrecord)->m_narrowStrings != 0));
    // Writing for an older version converts a copy. If the stored items were converted in place,
    // one save to an old format would change the open drawing.
    EXPECT_EQ(hex(implOf(xrecord)->m_items), wideBytes);

    // Reading the copy back takes the file's layout and merge style (1 before version 22).
    OdDbXrecordPtr copy = residentXrecord();
    // The same filer is read from its start, so the copy gets exactly what was just written.
    filer->rewind();
    ASSERT_EQ(copy->readDwgFields(filer), eOk);
    EXPECT_EQ((implOf(copy)->m_narrowStrings != 0), c.version < OdDb::kDwgVersionAC701a);
    // The source has merge style 2. For R14 it is missing from the data, so the copy keeps the
    // default of 1.
    EXPECT_EQ(copy->duplicateRecordMode(), c.version >= OdDb::kDwgVersionAC1500 ? 2 : 1);
    OdResBufPtr read;
    copy->itemChain(read);
    EXPECT_EQ(describeChain(read), (std::vector<std::string>{"1:abc", "70:5"}));
  }
}

// What a DWG file of the other string layout gets is what reading each item as a result buffer and
// writing it again with the codec of that layout gives: reals and booleans as they read, references
// of codes from 5000 as none, text that is not plain converted, damaged items refused alike.
TEST_F(XrecordTest, DwgFilesOfTheOtherLayoutGetTheItemsAsTheCodecsRewriteThem) {
  // Steps three characters at a time, two digits and a space, and so reverses hex(). Empty text
  // gives no bytes.
  const auto bytesOf = [](const std::string& text) {
    std::vector<OdUInt8> bytes;
    for (std::size_t at = 0; at + 1 < text.size(); at += 3)
      bytes.push_back(OdUInt8(std::stoi(text.substr(at, 2), nullptr, 16)));
    return bytes;
  };
  const std::string cp = codePageByte();
  // Items whose bytes are alike in both layouts, some that a write never makes.
  const std::string shared =
      "46 00 05 00 5A 00 FE FF FF FF A0 00 08 07 06 05 04 03 02 01 18 01 07 22 01 02 22 01 00 "
      "28 00 " +
      hexOfDouble(0.5) +
      " 28 00 00 00 00 00 00 00 F8 7F 28 00 00 00 00 00 00 00 00 80 "
      "28 00 01 00 00 00 00 00 00 00 32 00 00 00 00 00 00 00 F0 7F "
      "0A 00 " +
      hexOfDouble(1.0) + " 00 00 00 00 00 00 F8 FF " + hexOfDouble(3.0) +
      " 36 01 03 AA BB CC 4A 01 1F 00 00 00 00 00 00 00 68 01 02 01 00 00 00 00 00 00 "
      "8E 13 2A 00 00 00 00 00 00 00";
  // The shared bytes include a boolean stored as 2, special doubles and a reference with code
  // 5006. Reading and rewriting changes such values, so a converter that merely copied the items
  // with equal layouts would give a different result.
  struct Case {
    const char* what;
    bool narrow;  // the stored layout; the file has the other
    std::string items;
    OdResult refusal;  // eOk: converted
  };
  const Case cases[] = {
      {"plain and other text, 16-bit to narrow", false,
       "01 00 03 00 61 00 62 00 63 00 2C 01 00 00 66 00 01 00 5C 00 01 00 01 00 E9 00 01 00 01 00 3A 26 "
       "01 00 03 00 61 00 00 00 62 00 " +
           shared,
       eOk},
      {"plain and other text, narrow to 16-bit", true,
       "01 00 03 00 " + cp + " 61 62 63 2C 01 00 00 " + cp + " 01 00 01 00 " + cp + " E9 01 00 03 00 " + cp +
           " 61 00 62 01 00 07 00 " + cp + " 5C 55 2B 30 30 45 39 01 00 02 00 " + cp + " 5C 5C " + shared,
       eOk},
      {"a truncated item", false, "46 00 05 00 5A 00 FE FF", eInvalidIndex},
      {"a truncated text", true, "01 00 05 00 " + cp + " 61", eInvalidIndex},
      {"an untyped code", false, "46 00 05 00 D0 07 00 00", eInvalidGroupCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<OdUInt8> raw = bytesOf(c.items);
    OdBinaryData stored;
    stored.resize(OdUInt32(raw.size()));
    // The damaged items are copied in as raw bytes, since the codecs would not write them.
    std::memcpy(stored.asArrayPtr(), raw.data(), raw.size());
    // The codecs' road.
    OdBinaryData expected;
    // This is the yardstick for the conversion: each item is decoded with the stored layout and
    // encoded again with the other one. A damaged item throws out of the loop, and its code is
    // kept for comparison with the writer's.
    OdResult expectedRefusal = eOk;
    try {
      std::unique_ptr<OdDbXrecordIteratorImpl> in(OdDbXrecordImpl::newCodecFor(&stored, c.narrow));
      std::unique_ptr<OdDbXrecordIteratorImpl> out(OdDbXrecordImpl::newCodecFor(&expected, !c.narrow));
      for (; !in->atEnd(); in->next()) out->writeItem(in->readItem());
    } catch (const OdError& e) {
      expectedRefusal = e.code();
    }
    // Checks the table against the codecs first, so that a later mismatch points to writeDwgFields
    // and not to a wrong expectation.
    ASSERT_EQ(expectedRefusal, c.refusal);

    OdDbXrecordPtr xrecord = residentXrecord();
    implOf(xrecord)->m_narrowStrings = c.narrow ? 1 : 0;
    implOf(xrecord)->m_items = stored;
    // The version is picked so that the file always has the layout the items are not stored in:
    // R2007 is written with 16-bit strings and R2004 with narrow ones. With matching layouts
    // nothing would be converted.
    const OdDb::DwgVersion version = c.narrow ? OdDb::kDwgVersionR2007 : OdDb::kDwgVersionR2004;
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    filer->setDatabase(m_db);
    OdResult refusal = eOk;
    try {
      xrecord->writeDwgFields(filer);
    } catch (const OdError& e) {
      refusal = e.code();
    }
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(hex(implOf(xrecord)->m_items), hex(stored));  // the stored items stay as they were
    // After a refusal there is no complete record to compare; only the error code and the
    // untouched buffer matter.
    if (c.refusal != eOk) continue;
    // The last three lines are the length, the bytes and the merge style, so the first two of them
    // are compared here.
    std::vector<std::string> tail = lastLines(filer->dump(), 3);
    for (std::string& line : tail) line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    std::string written = "wrBytes[" + hex(expected) + "]";
    written.erase(std::remove(written.begin(), written.end(), ' '), written.end());
    EXPECT_EQ(tail[0], "wrInt32" + std::to_string(expected.length()));
    EXPECT_EQ(tail[1], written);
  }
}

// With this kind of filer references have to travel as object ids that it can map, not as handles
// buried in a block of bytes. The items are therefore written one by one as code and typed value,
// with code -1 marking the end because there is no length in front.
TEST_F(XrecordTest, TranslatingFilersCarryTypedItemsEndedByMinusOne) {
  OdDbXrecordPtr xrecord = residentXrecord();
  OdDbXrecordPtr target = residentXrecord();
  OdResBufPtr reference = OdResBuf::createWithTypeCode(340);
  // The reference is set from an object id here, not from a bare handle, and has to come back as
  // the same id after the round trip.
  reference->setObjectIdValue(target->ownId());
  xrecord->replaceItems(chainOf({OdResBuf::newWithString(1, OdString(OD_T("x"))), reference}));

  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kIdXlateFiler);
  filer->setDatabase(m_db);
  xrecord->writeDwgFields(filer);
  char handleText[32];
  // Upper-case hexadecimal without leading zeros, matching the way the recording filer prints an
  // id.
  std::snprintf(handleText, sizeof handleText, "%llX",
                static_cast<unsigned long long>(OdUInt64(target->ownId().handleValue())));
  EXPECT_EQ(lastLines(filer->dump(), 6),
            (std::vector<std::string>{"wrInt16 1", "wrString \"x\"", "wrInt16 340",
                                      std::string("wrHardPointerId ") + handleText, "wrInt16 -1", "wrInt16 1"}));

  OdDbXrecordPtr copy = residentXrecord();
  filer->rewind();
  ASSERT_EQ(copy->readDwgFields(filer), eOk);
  OdResBufPtr read;
  copy->itemChain(read);
  ASSERT_FALSE(read.isNull());
  ASSERT_FALSE(read->next().isNull());
  EXPECT_EQ(read->next()->objectIdValue(m_db), target->ownId());

  // Without the translation flag the raw bytes pass.
  implOf(xrecord)->m_mergeByte &= 0x7F;
  OdSmartPtr<OdDbRecordingDwgFiler> raw = OdDbRecordingDwgFiler::createObject(OdDbFiler::kIdXlateFiler);
  xrecord->writeDwgFields(raw);
  EXPECT_EQ(lastLines(raw->dump(), 1)[0], "wrInt16 1");
  // A search that may match only at position 0 is a starts-with test. The length in that line is
  // not checked; it is enough that the length and bytes form was used in place of typed items.
  EXPECT_EQ(lastLines(raw->dump(), 3)[0].rfind("wrInt32 ", 0), 0u);
}

namespace {

// Keeps the references a filer is told of.
class NotingDwgFiler : public OdDbRecordingDwgFiler {
 public:
  // Appends in the order of the calls and keeps repeats, so the comparisons below also check the
  // order and number of reports.
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) override { noted.emplace_back(id, kind); }
  // Filled by both writing and reading, so it has to be cleared between the two to check them
  // separately.
  std::vector<std::pair<OdDbObjectId, OdDb::ReferenceType>> noted;
};

}  // namespace

TEST_F(XrecordTest, FileFilersAreToldOfOwnedReferencesUpToTheFirstDamagedItem) {
  OdDbXrecordPtr xrecord = residentXrecord();
  const OdDbObjectId first = residentXrecord()->ownId();
  const OdDbObjectId second = residentXrecord()->ownId();
  const OdUInt64 h1 = OdUInt64(first.handleValue());
  const OdUInt64 h2 = OdUInt64(second.handleValue());
  // A handle that none of the objects made here has, so a reference to it cannot be resolved and
  // must not be reported.
  const OdUInt64 noStub = 0xFEDCBA98ull;

  // Items of every value type between the references; pointers and handles without a stub are not
  // owned references.
  auto itemsOf = [&](bool narrow) {
    OdBinaryData bytes;
    std::unique_ptr<OdDbXrecordIteratorImpl> codec(OdDbXrecordImpl::newCodecFor(&bytes, narrow));
    // Of the reference codes, only 350, 351 and 360 with known handles are to be reported. The
    // chunk holding 68 01 spells code 360, so a scan that fails to skip a chunk by its length
    // would take its contents for a reference.
    for (const OdResBufPtr& item : {OdResBuf::newWithString(1, OdString(OD_T("abc"))),
                                    handleItem(360, h1),
                                    OdResBuf::newWithString(6, OdString(OD_T("n"))),
                                    OdResBuf::newWithString(5, OdString(OD_T("1F"))),
                                    OdResBuf::newWithString(1003, OdString(OD_T("0"))),
                                    OdResBuf::newWithString(300, OdString()),
                                    OdResBuf::newWithInt16(70, 5),
                                    handleItem(350, h2),
                                    OdResBuf::newWithInt32(90, -2),
                                    int64Item(160, 7),
                                    OdResBuf::newWithInt8(280, 1),
                                    boolItem(290, true),
                                    OdResBuf::newWithDouble(40, 0.5),
                                    OdResBuf::newWithDouble(50, 1.0),
                                    OdResBuf::newWithPoint3d(10, OdGePoint3d(1, 2, 3)),
                                    chunkItem(310, {0x68, 0x01}),
                                    chunkItem(1004, {}),
                                    handleItem(320, h1),
                                    handleItem(330, h1),
                                    handleItem(340, h2),
                                    handleItem(369, noStub),
                                    handleItem(359, 0),
                                    handleItem(351, h1)})
      codec->writeItem(item);
    return bytes;
  };
  // Takes the buffer by value and returns the lengthened copy, so the same good items can serve as
  // the start of several cases.
  auto withTail = [](OdBinaryData bytes, std::initializer_list<OdUInt8> tail) {
    for (OdUInt8 b : tail) bytes.append(b);
    return bytes;
  };
  using Noted = std::vector<std::pair<OdDbObjectId, OdDb::ReferenceType>>;
  // In item order: code 360 gives a hard owner reference to the first object, 350 a soft one to
  // the second and 351 a soft one to the first. The same object may be reported more than once.
  const Noted all = {{first, OdDb::kHardOwnerRef}, {second, OdDb::kSoftOwnerRef}, {first, OdDb::kSoftOwnerRef}};

  for (bool narrow : {false, true}) {
    SCOPED_TRACE(narrow ? "narrow" : "16-bit");
    const OdBinaryData items = itemsOf(narrow);
    // A short valid start with one owned reference. Each damaged tail added to it should leave
    // exactly that one reported.
    OdBinaryData head;
    {
      std::unique_ptr<OdDbXrecordIteratorImpl> codec(OdDbXrecordImpl::newCodecFor(&head, narrow));
      codec->writeItem(handleItem(360, h1));
      codec->writeItem(OdResBuf::newWithInt16(70, 1));
    }
    struct Case {
      const char* what;
      OdBinaryData bytes;
      Noted expected;
    };
    // Several tails contain 5E 01, which is code 350, after the damage. Such bytes must not be
    // reported, because once an item cannot be measured the start of the next one is unknown. The
    // cut-off reference at the end has only three of its eight handle bytes and is not reported
    // either.
    const Case cases[] = {
        {"every value type", items, all},
        {"owned reference cut short at the end", withTail(items, {0x68, 0x01, OdUInt8(h2), 0, 0}), all},
        {"untyped code before a reference",
         withTail(withTail(head, {0xE7, 0x03, 0x00}), {0x5E, 0x01, OdUInt8(h2), 0, 0, 0, 0, 0, 0, 0}),
         {{first, OdDb::kHardOwnerRef}}},
        {"string longer than the rest",
         withTail(head, {0x01, 0x00, 0x09, 0x00, 0x5E, 0x01}),
         {{first, OdDb::kHardOwnerRef}}},
        {"chunk longer than the rest", withTail(head, {0x36, 0x01, 0x0A, 0x5E, 0x01}), {{first, OdDb::kHardOwnerRef}}},
        {"half a code", withTail(head, {0x68}), {{first, OdDb::kHardOwnerRef}}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      implOf(xrecord)->m_narrowStrings = narrow ? 1 : 0;
      implOf(xrecord)->m_items = c.bytes;
      // Writing the raw form and reading it back both report them.
      OdSmartPtr<NotingDwgFiler> filer = OdRxObjectImpl<NotingDwgFiler>::createObject();
      // The version matches the stored layout so that the bytes pass unchanged. With the other
      // layout the items would have to be converted, and the damaged ones would be refused before
      // this test could look at the references.
      filer->setVersion(narrow ? OdDb::kDwgVersionR2004 : OdDb::kDwgVersionR2007);
      filer->setDatabase(m_db);
      xrecord->writeDwgFields(filer);
      EXPECT_EQ(filer->noted, c.expected);
      filer->noted.clear();
      filer->rewind();
      OdDbXrecordPtr copy = residentXrecord();
      // Damaged items do not make the read fail: it returns eOk and keeps the bytes exactly as
      // they came.
      ASSERT_EQ(copy->readDwgFields(filer), eOk);
      EXPECT_EQ(filer->noted, c.expected);
      EXPECT_EQ(hex(implOf(copy)->m_items), hex(c.bytes));
    }
  }
}

// Items longer than one read piece pass a DWG stream whole; a length beyond the stream's data fails.
TEST_F(XrecordTest, LongItemBuffersPassADwgStream) {
  OdDbXrecordPtr xrecord = residentXrecord();
  OdBinaryData chunk;
  // Multiplying by 7 and cutting to a byte gives 200 different values, so a shifted or repeated
  // piece of data shows up in the comparison.
  for (int i = 0; i < 200; ++i) chunk.append(OdUInt8(i * 7));
  OdResBufPtr head;
  for (int i = 0; i < 400; ++i) {
    OdResBufPtr item = OdResBuf::createWithTypeCode(310);
    item->setBinaryChunkValue(chunk);
    // The running number makes each pair of items unlike the others. A pair takes 203 bytes for
    // the chunk and 6 for the integer, so the 400 pairs come to 83600 bytes.
    OdResBufPtr number = OdResBuf::newWithInt32(90, i);
    item->linkNext(number);
    if (head)
      OdResBuf::lastInChain(head)->linkNext(item);
    else
      head = item;
  }
  xrecord->replaceItems(head);
  // Guards the purpose of the test: if the piece size grew past this buffer, the read would take a
  // single piece and the joining of pieces would go untested.
  ASSERT_GT(implOf(xrecord)->m_items.length(), kOdDbBytesReadPiece);

  OdStaticRxObject<OdDwgStream> out;
  out.openForWriting();
  xrecord->writeDwgFields(&out);
  OdStaticRxObject<OdDwgStream> in;
  // The stream measures its data in bits, so the end position of the writer is passed on as the
  // length for the reader.
  in.openForReading(out.bufferBytes(), out.bitPosition());
  OdDbXrecordPtr copy = residentXrecord();
  ASSERT_EQ(copy->readDwgFields(&in), eOk);
  EXPECT_EQ(hex(implOf(copy)->m_items), hex(implOf(xrecord)->m_items));
  // Nothing may be left over, which shows that reader and writer agree on the record's length as
  // well as on its contents.
  EXPECT_EQ(in.bitsLeft(), 0u);

  // The same record without its last bytes.
  OdStaticRxObject<OdDwgStream> shortIn;
  // Cuts off 1000 bytes. The merge style after the items is far shorter than that, so the cut
  // falls inside the item bytes while the length in front still promises all of them.
  shortIn.openForReading(out.bufferBytes(), out.bitPosition() - 8 * 1000);
  OdDbXrecordPtr other = residentXrecord();
  EXPECT_THROW(other->readDwgFields(&shortIn), OdError);
}

TEST_F(XrecordTest, DxfFieldsWriteTheMergeStyleAndSplitLongStrings) {
  OdDbXrecordPtr xrecord = residentXrecord();
  // 5000 characters split into pieces of at most 255: 19 full pieces make 4845 and the last one
  // holds the remaining 155, so 20 groups are expected.
  const OdString longText(OD_T('w'), 5000);
  xrecord->replaceItems(chainOf({OdResBuf::newWithInt16(70, 5), OdResBuf::newWithString(1, longText)}));

  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  filer->setDatabase(m_db);
  xrecord->writeDxfFields(filer);
  const std::vector<std::string> lines = dumpLines(filer->dump());
  std::size_t marker = 0;
  while (marker < lines.size() && lines[marker] != "wrString 100 \"AcDbXrecord\"") ++marker;
  // The lines after the marker are read by index below, so the test has to stop here if the marker
  // was not found.
  ASSERT_LT(marker, lines.size());
  // Three lines, the marker, the merge style and the code 70 item, and then the 20 pieces of the
  // string, with nothing after them.
  ASSERT_EQ(lines.size(), marker + 3 + 20);
  EXPECT_EQ(lines[marker + 1], "wrInt8 280 1");
  EXPECT_EQ(lines[marker + 2], "wrResBuf 70 code 70");
  const auto& entries = filer->log().entries();
  for (std::size_t i = 0; i < 20; ++i) {
    // The log has one entry for each line of the dump, so the line positions found above are valid
    // here too.
    const auto& e = entries[marker + 3 + i];
    EXPECT_EQ(e.groupCode, 1);
    EXPECT_EQ(e.text.getLength(), i < 19 ? 255 : 155);
  }
  // The host is told once for the whole string and not once for each piece, with the id of the
  // xrecord that holds it.
  ASSERT_EQ(m_host.codes.size(), 1u);
  EXPECT_EQ(m_host.codes[0], eStringTooLong);
  EXPECT_EQ(m_host.ids[0], xrecord->ownId());

  // Merge style 0 is not written, nor for versions before 22; a short string is one result buffer.
  xrecord->setMergeStyle(0);
  xrecord->replaceItems(OdResBuf::newWithString(1, OdString(OD_T("short"))));
  // The two versions leave out the merge style for different reasons: in the current one because
  // it is 0, in R14 because that version has none. In both the item follows the marker directly.
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionCurrent, OdDb::kDwgVersionR14}) {
    OdSmartPtr<OdDbRecordingDxfFiler> other = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
    other->setDatabase(m_db);
    xrecord->writeDxfFields(other);
    EXPECT_EQ(lastLines(other->dump(), 2),
              (std::vector<std::string>{"wrString 100 \"AcDbXrecord\"", "wrResBuf 1 code 1"}));
  }
}

TEST_F(XrecordTest, DxfFieldsReadBackIntoTheWideLayout) {
  OdDbXrecordPtr xrecord = residentXrecord();
  // Differs from the default of 1, so the check below can tell a style that was read from one that
  // was merely left alone.
  xrecord->setMergeStyle(3);
  xrecord->replaceItems(chainOf({OdResBuf::newWithString(102, OdString(OD_T("KEY"))), OdResBuf::newWithInt8(280, 4),
                                 OdResBuf::newWithDouble(40, 1.5)}));
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionCurrent, OdDb::kDwgVersionR14}) {
    SCOPED_TRACE(version);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
    filer->setDatabase(m_db);
    xrecord->writeDxfFields(filer);
    OdDbXrecordPtr copy = residentXrecord();
    // Starts the copy in the narrow layout to prove that reading DXF switches it back to 16-bit
    // strings and does not fill the buffer in whatever layout was set before.
    implOf(copy)->m_narrowStrings = 1;
    filer->rewind();
    ASSERT_EQ(copy->readDxfFields(filer), eOk);
    EXPECT_FALSE((implOf(copy)->m_narrowStrings != 0));
    // Before version 22 no 280 group is looked for: the merge style stays, and the item 280 is data.
    EXPECT_EQ(copy->duplicateRecordMode(), version == OdDb::kDwgVersionR14 ? 1 : 3);
    OdResBufPtr read;
    copy->itemChain(read);
    // The 280 item survives in both versions. In the current one, only the 280 group right after
    // the marker is the merge style, and a later one is ordinary data.
    EXPECT_EQ(describeChain(read), (std::vector<std::string>{"102:KEY", "280:4", "40:1.500000"}));
  }
}

TEST_F(XrecordTest, AuditRepairsTheMergeStyleAndUnreadableItems) {
  OdDbXrecordPtr xrecord = residentXrecord();
  // Translation flag on and merge style 9, which the audit counts as an error. Setting the byte
  // directly leaves the flag and the style both known before the repair.
  implOf(xrecord)->m_mergeByte = 0x89;
  OdBinaryData& bytes = implOf(xrecord)->m_items;
  // Code 999 with one more byte, which makes the whole buffer unreadable. Together with the merge
  // style this gives the two errors counted below.
  for (OdUInt8 b : {0xE7, 0x03, 0x00}) bytes.append(b);

  // Without permission to fix, the audit only counts: both errors are found, none is fixed and the
  // style is still 9.
  OdDbAuditInfo check(false);
  xrecord->auditObject(&check);
  EXPECT_EQ(check.foundErrorTotal(), 2);
  EXPECT_EQ(check.fixedErrorTotal(), 0);
  EXPECT_EQ(xrecord->duplicateRecordMode(), 9);

  OdDbAuditInfo fix(true);
  xrecord->auditObject(&fix);
  EXPECT_EQ(fix.foundErrorTotal(), 2);
  EXPECT_EQ(fix.fixedErrorTotal(), 2);
  // The repair sets the style back to 1 and keeps the translation flag, so 0x89 becomes 0x81. The
  // items are dropped as a whole, since nothing after an unreadable code can be located.
  EXPECT_EQ(xrecord->duplicateRecordMode(), 1);
  EXPECT_TRUE(xrecord->translateReferences());
  EXPECT_EQ(implOf(xrecord)->m_items.length(), 0u);

  // A second pass finds nothing, which shows that the repaired state is itself valid and that
  // repeated audits do not keep reporting it.
  OdDbAuditInfo again(true);
  xrecord->auditObject(&again);
  EXPECT_EQ(again.foundErrorTotal(), 0);
}

TEST_F(XrecordTest, SaveConversionDropsWhatOlderFilesCannotHold) {
  struct Case {
    // As the rows show, format 0 stands for DWG and 1 for DXF. The round trip setting decides
    // between erasing and a proxy for DXF R14, but does not save the xrecord in R12.
    const char* what;
    int format;
    int version;
    bool roundTrip;
    bool erased;
    bool proxy;
  };
  const Case cases[] = {
      {"R12 drops every xrecord", 0, OdDb::kDwgVersionR12, true, true, false},
      {"DXF R14 without round trip", 1, OdDb::kDwgVersionR14, false, true, false},
      {"DXF R14 with round trip keeps it as a proxy", 1, OdDb::kDwgVersionR14, true, false, true},
      {"DWG R14 keeps it", 0, OdDb::kDwgVersionR14, false, false, false},
      {"DXF 2004 keeps it", 1, OdDb::kDwgVersionR2004, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_host.setSaveRoundTrip(c.roundTrip);
    // A new xrecord for every row, because the conversion may erase it or put a proxy in its
    // place.
    OdDbXrecordPtr xrecord = residentXrecord();
    // The id is taken before the conversion and used for all checks afterwards, since the object
    // reached through it may no longer be the xrecord held here.
    const OdDbObjectId id = xrecord->ownId();
    xrecord->replaceItems(boolItem(290, true));
    implOf(xrecord)->downgradeForSave(xrecord, c.format, c.version);
    EXPECT_EQ(id.isErasedOrMissing(), c.erased);
    // An erased object is not fetched. For the others the cast gives null unless a proxy now
    // stands under the id, so the plain xrecord rows expect false.
    if (!c.erased) {
      EXPECT_EQ(!OdDbProxyObjectPtr::cast(id.fetchObject(OdDb::kForRead)).isNull(), c.proxy);
    }
  }
}

}  // namespace database_xrecord_test
