// Result buffers: value kinds and the accessors each accepts, storage switches, handles and ids,
// chains and their release, copying, and the system-variable helpers.
#include <gtest/gtest.h>

#include "ResBufTestSupport.h"
#include "database/xdata/OdBinaryData.h"
#include "database/color/OdCmColor.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace database_res_buf_test {

using rxtest::codeOf;
using rxtest::narrow;

namespace {

// Names each accessor as a value, so that the table of cases can pair it with a group code.
// Failure messages print the position in this list: "1070 op 10" is kInt64 on code 1070.
enum class Op {
  kString,
  kSetString,
  kBool,
  kSetBool,
  kInt8,
  kSetInt8,
  kInt16,
  kSetInt16,
  kInt32,
  kSetInt32,
  kInt64,
  kSetInt64,
  kDouble,
  kSetDouble,
  kPoint,
  kSetPoint,
  kBinary,
  kSetBinary,
  kColor,
  kSetColor,
  kHandle,
  kSetHandle
};

// Calls one accessor for the sake of the error it may raise; values read are dropped, and values
// set are arbitrary but valid for the setter. With no default branch, a compiler that checks enum
// switches can point out an Op left unhandled.
void run(OdResBuf* b, Op op) {
  switch (op) {
    case Op::kString: b->stringValue(); break;
    case Op::kSetString: b->setStringValue(OdString(OD_T("x"))); break;
    case Op::kBool: b->boolValue(); break;
    case Op::kSetBool: b->setBoolValue(true); break;
    case Op::kInt8: b->int8Value(); break;
    case Op::kSetInt8: b->setInt8Value(1); break;
    case Op::kInt16: b->int16Value(); break;
    case Op::kSetInt16: b->setInt16Value(1); break;
    case Op::kInt32: b->int32Value(); break;
    case Op::kSetInt32: b->setInt32Value(1); break;
    case Op::kInt64: b->int64Value(); break;
    case Op::kSetInt64: b->setInt64Value(1); break;
    case Op::kDouble: b->doubleValue(); break;
    case Op::kSetDouble: b->setDoubleValue(1.0); break;
    case Op::kPoint: b->pointValue(); break;
    case Op::kSetPoint: b->setPointValue(OdGePoint3d(1, 2, 3)); break;
    case Op::kBinary: b->binaryChunkValue(); break;
    case Op::kSetBinary: b->setBinaryChunkValue(OdBinaryData()); break;
    case Op::kColor: b->colorValue(); break;
    case Op::kSetColor: b->setColorValue(OdCmColor()); break;
    case Op::kHandle: b->handleFieldValue(); break;
    case Op::kSetHandle: b->setHandleValue(OdObjectHandle(0x2A)); break;
  }
}

// One combination of group code and accessor; expected is eOk when the call has to go through,
// otherwise the code of the error it has to raise.
struct AccessCase {
  int code;
  Op op;
  OdResult expected;
};

class ResBufTest : public ResBufRuntimeFixture {};

// Reading is looser than writing. A 32-bit value under code 90 can be read as 64 bits, yet only
// the 32-bit setter is meant for it; code 280 reads as 32 bits but refuses the 16-bit setter.
TEST_F(ResBufTest, AccessorsAcceptOnlyTheirKinds) {
  const AccessCase cases[] = {
      // 16-bit: every integer reader and the boolean reader, but only the 16-bit setter.
      {1070, Op::kInt16, eOk},
      {1070, Op::kInt32, eOk},
      {1070, Op::kInt64, eOk},
      {1070, Op::kBool, eOk},
      {1070, Op::kInt8, eOk},
      {1070, Op::kSetInt16, eOk},
      {1070, Op::kSetInt32, eInvalidResBuf},
      {1070, Op::kSetInt8, eInvalidResBuf},
      {1070, Op::kDouble, eInvalidResBuf},
      {1070, Op::kString, eInvalidResBuf},
      {290, Op::kBool, eOk},
      {290, Op::kSetBool, eOk},
      {290, Op::kInt16, eInvalidResBuf},
      {280, Op::kInt8, eOk},
      {280, Op::kSetInt8, eOk},
      {280, Op::kInt32, eOk},
      {280, Op::kSetInt16, eInvalidResBuf},
      {280, Op::kBool, eInvalidResBuf},
      {90, Op::kInt32, eOk},
      {90, Op::kInt64, eOk},
      {90, Op::kInt16, eInvalidResBuf},
      {90, Op::kSetInt64, eInvalidResBuf},
      {160, Op::kInt64, eOk},
      {160, Op::kSetInt64, eOk},
      {160, Op::kInt32, eInvalidResBuf},
      // Point and chunk getters answer 67, their setters 68.
      {40, Op::kDouble, eOk},
      {40, Op::kSetDouble, eOk},
      {40, Op::kPoint, eInvalidGroupCode},
      {40, Op::kBinary, eInvalidGroupCode},
      {40, Op::kSetPoint, eInvalidResBuf},
      {40, Op::kSetBinary, eInvalidResBuf},
      {50, Op::kDouble, eOk},
      {10, Op::kPoint, eOk},
      {10, Op::kSetPoint, eOk},
      {10, Op::kDouble, eInvalidResBuf},
      {310, Op::kBinary, eOk},
      {310, Op::kSetBinary, eOk},
      {310, Op::kString, eInvalidResBuf},
      {1, Op::kString, eOk},
      {8, Op::kSetString, eOk},
      {1, Op::kInt16, eInvalidResBuf},
      {1, Op::kSetHandle, eInvalidResBuf},
      {1, Op::kHandle, eOk},
      {1005, Op::kHandle, eOk},
      {1005, Op::kSetHandle, eOk},
      {1003, Op::kSetHandle, eOk},
      {330, Op::kHandle, eOk},
      {330, Op::kSetHandle, eOk},
      {330, Op::kString, eInvalidResBuf},
      {5011, Op::kColor, eOk},
      {5011, Op::kSetColor, eOk},
      {5011, Op::kInt16, eInvalidResBuf},
      {40, Op::kColor, eInvalidResBuf},
      // A code without a value type accepts nothing.
      {999, Op::kString, eInvalidResBuf},
      {999, Op::kInt16, eInvalidResBuf},
      {999, Op::kHandle, eInvalidResBuf},
      {999, Op::kSetHandle, eInvalidResBuf},
  };
  for (const AccessCase& c : cases) {
    // A new buffer for every case, so that a value stored by one setter cannot influence the next
    // check.
    OdResBufPtr b = OdResBuf::createWithTypeCode(c.code);
    EXPECT_EQ(codeOf([&] { run(b, c.op); }), c.expected) << c.code << " op " << int(c.op);
  }
}

TEST_F(ResBufTest, FreshBufferAndValueWidths) {
  OdResBufPtr fresh = OdResBuf::createWithTypeCode();
  // The code a buffer gets when none is asked for.
  EXPECT_EQ(fresh->typeCode(), 5000);
  EXPECT_TRUE(fresh->next().isNull());

  OdResBufPtr b16 = OdResBuf::newWithInt16(1070, -2);
  // A negative value shows that widening keeps the sign: -2 taken as unsigned 16 bits would come
  // out as 65534.
  EXPECT_EQ(b16->int32Value(), -2);
  EXPECT_EQ(b16->int64Value(), -2);
  EXPECT_TRUE(b16->boolValue());
  EXPECT_FALSE(OdResBuf::newWithInt16(1070, 0)->boolValue());

  OdResBufPtr b32 = OdResBuf::newWithInt32(1071, -5);
  // The same check one width up: without sign extension -5 would read as 4294967291.
  EXPECT_EQ(b32->int64Value(), -5);

  // 160 holds the whole 64 bits.
  OdResBufPtr b64 = OdResBuf::newWithInt64(160, -(OdInt64(1) << 40) - 3);
  EXPECT_EQ(b64->typeCode(), 160);
  // The value is -1099511627779. Its low 32 bits alone would read as -3, so a cut to 32 bits
  // anywhere on the way would show.
  EXPECT_EQ(b64->int64Value(), -(OdInt64(1) << 40) - 3);

  OdResBufPtr p = OdResBuf::newWithPoint3d(10, OdGePoint3d(1, 2, 3));
  // Setting a flat point replaces x and y only: (1, 2, 3) becomes (7, 8, 3).
  p->setPoint2dValue(OdGeFlatPoint(7, 8));
  EXPECT_EQ(p->pointValue().x, 7);
  EXPECT_EQ(p->pointValue().y, 8);
  EXPECT_EQ(p->pointValue().z, 3);
}

// Storage depends on the kind of the code, not on the code itself. Within one kind, and between
// plain numbers, a change of code keeps what is stored; between text, numbers, points and colours
// the old value is dropped and a default takes its place.
TEST_F(ResBufTest, ChangingTheCodeSwitchesStorageOnlyBetweenKinds) {
  OdResBufPtr b = OdResBuf::newWithString(1000, OdString(OD_T("abc")));
  b->setTypeCode(1001);  // same kind: the text stays
  EXPECT_EQ(narrow(b->stringValue()), "abc");
  b->setTypeCode(1071);  // text to plain: a new zero value
  EXPECT_EQ(b->int32Value(), 0);

  OdResBufPtr i = OdResBuf::newWithInt16(70, 0x1234);
  i->setTypeCode(280);  // plain to plain: the bytes stay
  // The low byte of 0x1234. A value made anew would read as 0.
  EXPECT_EQ(i->int8Value(), 0x34);

  OdResBufPtr p = OdResBuf::newWithPoint3d(10, OdGePoint3d(1, 2, 3));
  p->setTypeCode(1010);
  EXPECT_EQ(p->pointValue().z, 3);
  p->setTypeCode(40);
  // Zero and not 1, the point's x: leaving the point kind starts a new value instead of reading
  // the old coordinates as a number.
  EXPECT_EQ(p->doubleValue(), 0.0);
  p->setTypeCode(5011);
  // A colour that was never set starts as ByLayer.
  EXPECT_TRUE(p->colorValue().isByLayerColor());
}

TEST_F(ResBufTest, BinaryChunksAreSharedCopyOnWrite) {
  OdBinaryData bytes;
  bytes.append(1);
  bytes.append(2);
  OdResBufPtr b = OdResBuf::createWithTypeCode(310);
  b->setBinaryChunkValue(bytes);
  // Equal addresses mean that the buffer shares the caller's array and holds no second copy of the
  // bytes.
  EXPECT_EQ(b->binaryChunkValue().getPtr(), bytes.getPtr());
  bytes[0] = 9;  // the caller's change makes its own copy
  // The array was {1, 2} when it was stored. The write of 9 went to the caller's own copy, so the
  // buffer still reads 1.
  EXPECT_EQ(b->binaryChunkValue()[0], 1);
}

// Text codes keep a handle as hexadecimal digits, so "1F" is 1 * 16 + 15 = 31 and "ab" is 171.
// Text such as "xyz" gives handle 0 and raises no error.
TEST_F(ResBufTest, HandlesAsTextAndAsReferences) {
  struct HandleCase {
    int code;
    const char16_t* text;
    OdUInt64 handle;
  } cases[] = {{1005, u"1F", 31}, {1005, u"xyz", 0}, {1005, u"", 0}, {1, u"ab", 0xAB}, {1003, u"2A", 42}};
  for (const HandleCase& c : cases) {
    OdResBufPtr b = OdResBuf::newWithString(c.code, OdString(c.text));
    EXPECT_EQ(OdUInt64(b->handleFieldValue()), c.handle) << c.code;
  }
  OdResBufPtr text = OdResBuf::createWithTypeCode(1005);
  text->setHandleValue(OdObjectHandle(0x2A));
  // Stored in a text buffer, the handle becomes upper-case hexadecimal digits without a prefix.
  EXPECT_EQ(narrow(text->stringValue()), "2A");
  OdResBufPtr ref = OdResBuf::createWithTypeCode(330);
  ref->setHandleValue(OdObjectHandle(0x1234567890ULL));
  // The handle needs 37 bits, so this also shows that a reference keeps more than 32 of them.
  EXPECT_EQ(OdUInt64(ref->handleFieldValue()), 0x1234567890ULL);
}

TEST_F(ResBufTest, IdsAndTheDatabaseLookup) {
  // Static storage outlives the buffers that hold the id, and the alignment suits an address used
  // as a pointer to an object. The ids are only compared here, never opened.
  alignas(8) static unsigned char fakeStub[64];
  const OdDbObjectId id(reinterpret_cast<OdDbIdStub*>(fakeStub));
  for (int code : {5006, -1, -2}) {
    OdResBufPtr b = OdResBuf::newWithObjectId(code, id);
    // These codes hand back the id they were given without being told a database.
    EXPECT_EQ(b->objectIdValue(), id) << code;
  }
  OdResBufPtr ref = OdResBuf::createWithTypeCode(330);
  // Code 330 needs a database to look its handle up in; the missing database is reported even
  // though no handle was ever set.
  EXPECT_EQ(codeOf([&] { ref->objectIdValue(nullptr); }), eNoDatabase);
  // Codes that keep no handle refuse an id.
  OdResBufPtr real = OdResBuf::createWithTypeCode(40);
  // The kind is checked whatever the id is: even a null id is refused.
  EXPECT_EQ(codeOf([&] { real->setObjectIdValue(OdDbObjectId()); }), eInvalidResBuf);
}

TEST_F(ResBufTest, ChainsLinkFindTheEndAndTakeInsertions) {
  OdResBufPtr a = OdResBuf::newWithInt16(70, 1);
  OdResBufPtr d = OdResBuf::newWithInt16(70, 4);
  a->linkNext(d);
  OdResBufPtr b = OdResBuf::newWithInt16(70, 2);
  b->linkNext(OdResBuf::newWithInt16(70, 3));
  // The chain 2, 3 goes in between 1 and 4: its last buffer is linked to what followed a, and the
  // call answers the first buffer inserted.
  EXPECT_EQ(a->insertChainAfter(b), b);
  int expected = 1;
  for (OdResBufPtr p = a; p; p = p->next()) {
    EXPECT_EQ(p->int16Value(), expected++);
  }
  // The loop alone would pass on a chain that ends too early. Four buffers leave the counter at 5.
  EXPECT_EQ(expected, 5);
  EXPECT_EQ(OdResBuf::lastInChain(a), d);
  // A buffer with nothing after it is its own end.
  EXPECT_EQ(OdResBuf::lastInChain(d), d);
  EXPECT_EQ(codeOf([] { OdResBuf::lastInChain(nullptr); }), eNullObjectPointer);
}

TEST_F(ResBufTest, ReleasingALongChainUsesNoRecursion) {
  OdResBufPtr head = OdResBuf::newWithInt32(90, 0);
  OdResBufPtr tail = head;
  // linkNext answers the buffer just linked, so tail moves along and every link is made at the end
  // without walking the chain again.
  for (int i = 1; i < 1000000; ++i) tail = tail->linkNext(OdResBuf::newWithInt32(90, i));
  // The end has to be let go first. While tail held the last buffer, clearing head would release
  // all the others but not that one.
  tail = nullptr;
  head = nullptr;  // a recursive release would exhaust the stack here
  SUCCEED();
}

TEST_F(ResBufTest, ReleaseStopsAtABufferHeldElsewhere) {
  OdResBufPtr head = OdResBuf::newWithInt16(70, 1);
  // linkNext answers its argument, so kept is the third buffer, held by this pointer and by the
  // second buffer.
  OdResBufPtr kept = head->linkNext(OdResBuf::newWithInt16(70, 2))->linkNext(OdResBuf::newWithInt16(70, 3));
  kept->linkNext(OdResBuf::newWithInt16(70, 4));
  head = nullptr;
  // Buffers 1 and 2 are gone, and with the second went its hold on the third; the count falls from
  // 2 to 1. Buffer 4 stays because the third still links to it.
  EXPECT_EQ(kept->referenceCount(), 1);
  EXPECT_EQ(kept->int16Value(), 3);
  ASSERT_FALSE(kept->next().isNull());
  EXPECT_EQ(kept->next()->int16Value(), 4);
}

TEST_F(ResBufTest, CopyingTakesCodeAndValue) {
  OdBinaryData bytes;
  bytes.append(7);
  OdCmColor red;
  red.setTrueColorRgb(255, 0, 0);
  // Order matters: the lines after the list fill entries 5 to 9 by index, so a new source belongs
  // at the end.
  OdResBufPtr sources[] = {
      OdResBuf::newWithString(1000, OdString(OD_T("text"))),
      OdResBuf::newWithInt16(70, -3),
      OdResBuf::newWithInt32(90, 123456),
      OdResBuf::newWithDouble(40, 2.5),
      OdResBuf::newWithPoint3d(10, OdGePoint3d(1, 2, 3)),
      OdResBuf::createWithTypeCode(310),
      OdResBuf::createWithTypeCode(5011),
      OdResBuf::createWithTypeCode(290),
      OdResBuf::createWithTypeCode(160),
      OdResBuf::createWithTypeCode(330),
  };
  sources[5]->setBinaryChunkValue(bytes);
  sources[6]->setColorValue(red);
  sources[7]->setBoolValue(true);
  // Outside the 32-bit range, so a copy that kept only the lower half would be noticed.
  sources[8]->setInt64Value(-9000000000LL);
  sources[9]->setHandleValue(OdObjectHandle(0xABC));
  for (const OdResBufPtr& source : sources) {
    // Start from a text buffer so that every copy also switches storage.
    OdResBufPtr copy = OdResBuf::newWithString(1, OdString(OD_T("old")));
    copy->copyContentsFrom(source);
    const int code = source->typeCode();
    ASSERT_EQ(copy->typeCode(), code);
    // The branch follows the value type of the code, with one expected value for each, so two
    // sources of the same type would have to carry the same value.
    switch (dxfGroupCodeValueType(code)) {
      case OdDxfCode::kString: EXPECT_EQ(narrow(copy->stringValue()), "text"); break;
      case OdDxfCode::kInteger16: EXPECT_EQ(copy->int16Value(), -3); break;
      case OdDxfCode::kInteger32: EXPECT_EQ(copy->int32Value(), 123456); break;
      case OdDxfCode::kDouble: EXPECT_EQ(copy->doubleValue(), 2.5); break;
      case OdDxfCode::kPoint: EXPECT_EQ(copy->pointValue().y, 2); break;
      // The copy shares the bytes with its source instead of duplicating them.
      case OdDxfCode::kBinaryChunk: EXPECT_EQ(copy->binaryChunkValue().getPtr(), bytes.getPtr()); break;
      case OdDxfCode::kBool: EXPECT_TRUE(copy->boolValue()); break;
      case OdDxfCode::kInteger64: EXPECT_EQ(copy->int64Value(), -9000000000LL); break;
      case OdDxfCode::kSoftPointerId: EXPECT_EQ(OdUInt64(copy->handleFieldValue()), 0xABCu); break;
      // The colour lands here: code 5011 has no value type of its own in the group code table, as
      // the range test below also expects.
      default: EXPECT_TRUE(copy->colorValue() == red); break;
    }
  }
  OdResBufPtr target = OdResBuf::newWithInt16(70, 5);
  // Copying from null is accepted and changes nothing; the target keeps its 5.
  target->copyContentsFrom(nullptr);
  EXPECT_EQ(target->int16Value(), 5);
  // Code 999 has no value a buffer could copy, and that is an error of its own kind, unlike a null
  // source.
  EXPECT_EQ(codeOf([&] { target->copyContentsFrom(OdResBuf::createWithTypeCode(999)); }), eInvalidGroupCode);
  OdRxObjectPtr notABuffer = OdRxObjectImpl<OdXDataIterator>::createObject(nullptr);
  // Any object may be passed as a source, so the class is checked at run time.
  EXPECT_EQ(codeOf([&] { target->copyContentsFrom(notABuffer); }), eNotThatKindOfClass);
}

TEST_F(ResBufTest, NestedChainsAndSelectionSets) {
  OdResBufPtr holder = OdResBuf::createWithTypeCode(5023);
  EXPECT_TRUE(holder->nestedChain().isNull());
  OdResBufPtr inner = OdResBuf::newWithInt16(70, 1);
  holder->setNestedChain(inner);
  EXPECT_EQ(holder->nestedChain(), inner);
  // One reference is the local pointer, the other is the holder's: the holder shares the chain and
  // does not copy it.
  EXPECT_EQ(inner->referenceCount(), 2);

  OdResBufPtr selection = OdResBuf::createWithTypeCode(5007);
  EXPECT_TRUE(selection->selectionSetValue().isNull());
  selection->setSelectionSetValue(inner);
  // The setter takes an object of another class without complaint; the mismatch only comes up when
  // the value is read back as a selection set.
  EXPECT_EQ(codeOf([&] { selection->selectionSetValue(); }), eNotThatKindOfClass);
  // Here the code itself is wrong for the accessor, which gives a different error from a right
  // code with a wrong object.
  EXPECT_EQ(codeOf([&] { holder->selectionSetValue(); }), eInvalidResBuf);
}

TEST_F(ResBufTest, ColourFromABuffer) {
  struct ColourCase {
    OdInt16 value;
    OdInt16 index;
  } cases[] = {{300, 0}, {256, 256}, {257, 257}, {-5, 0}, {7, 7}, {0, 0}, {258, 0}};
  for (const ColourCase& c : cases) {
    OdCmColor color;
    // Starting from a true colour shows that the index replaces it fully: a leftover RGB value
    // would fail the second check.
    color.setTrueColorRgb(1, 2, 3);
    colorFromResBuf(OdResBuf::newWithInt16(62, c.value), color);
    // In these cases 7, 256 and 257 pass through, while values outside the range, such as -5, 258
    // and 300, come out as index 0 instead of raising an error.
    EXPECT_EQ(color.colorIndexValue(), c.index) << c.value;
    EXPECT_FALSE(color.isTrueColor()) << c.value;
  }
  OdCmColor named;
  named.setTrueColorRgb(10, 20, 30);
  named.setNames(OdString(OD_T("N")), OdString(OD_T("B")));
  OdResBufPtr holder = OdResBuf::createWithTypeCode(5011);
  holder->setColorValue(named);
  OdCmColor out;
  colorFromResBuf(holder, out);
  // A buffer that holds a colour passes it on whole, true colour included, with no reduction to an
  // index.
  EXPECT_TRUE(out == named);
  EXPECT_EQ(codeOf([&] { colorFromResBuf(OdResBuf::newWithDouble(40, 1.0), out); }), eInvalidResBuf);

  OdString text;
  resBufStringOf(OdResBuf::newWithString(1, OdString(OD_T("v"))), text);
  EXPECT_EQ(narrow(text), "v");
}

TEST_F(ResBufTest, CreationNeedsTheRegisteredClass) {
  // The test takes the class registration away, which it may do only if the fixture made it.
  // Otherwise it would pull the class from under whoever registered it.
  ASSERT_TRUE(m_ownResBuf) << "the run time starts without the result buffer class";
  OdResBuf::rxUninit();
  EXPECT_EQ(codeOf([] { OdResBuf::createWithTypeCode(1); }), eNotInitializedYet);
  // Registered again so that the class is there when the fixture takes it down. The second call
  // right after shows that registering twice is refused.
  OdResBuf::rxInit();
  EXPECT_EQ(codeOf([] { OdResBuf::rxInit(); }), eExtendedError);
}

// Checks the codes on both sides of where a range ends, for instance 79 with type 5 against 80
// with type 0, which stands for no value type. Single codes inside a range can differ: 221 and 233
// are type 9, yet 220 and 230 are type 7.
TEST(DxfGroupCodeTypes, RangeEdges) {
  const struct {
    int code;
    int type;
  } cases[] = {
      {-7, 0},    {-6, 0},    {-4, 2},    {-3, 0},   {-2, 15},  {-1, 14},  {0, 2},    {4, 2},     {5, 12},   {6, 1},
      {8, 1},     {9, 2},     {10, 9},    {19, 9},   {20, 7},   {49, 7},   {50, 8},   {59, 8},    {60, 5},   {79, 5},
      {80, 0},    {90, 6},    {99, 6},    {100, 2},  {102, 2},  {103, 0},  {105, 12}, {160, 18},  {169, 18}, {170, 5},
      {210, 9},   {220, 7},   {221, 9},   {230, 7},  {233, 9},  {234, 0},  {280, 4},  {290, 3},   {300, 2},  {310, 10},
      {320, 13},  {330, 14},  {340, 15},  {350, 16}, {360, 17}, {370, 5},  {390, 13}, {400, 5},   {410, 2},  {420, 6},
      {430, 2},   {440, 6},   {459, 6},   {460, 7},  {470, 2},  {479, 2},  {480, 0},  {999, 0},   {1000, 2}, {1002, 2},
      {1003, 11}, {1004, 10}, {1005, 12}, {1006, 0}, {1009, 0}, {1010, 9}, {1013, 9}, {1014, 0},  {1019, 0}, {1020, 7},
      {1059, 7},  {1060, 5},  {1070, 5},  {1071, 6}, {1072, 0}, {5000, 0}, {5001, 7}, {5006, 15}, {5007, 0}, {5010, 6},
      {5011, 0},  {5020, 2},  {5021, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dxfGroupCodeValueType(c.code), c.type) << c.code;
  }
}

}  // namespace

namespace {

// Runs with the whole database module, since turning a handle into an id needs a real database.
// The buffer class is registered only if the module has not done so.
class ResBufDatabaseTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    if (!OdResBuf::desc()) {
      OdResBuf::rxInit();
      m_ownResBuf = true;
    }
  }
  void TearDown() override {
    // Only a registration made by SetUp is undone, and before the module goes down, the reverse of
    // the order in which they came up.
    if (m_ownResBuf) OdResBuf::rxUninit();
    DatabaseModuleFixture::TearDown();
  }
  bool m_ownResBuf = false;
};

TEST_F(ResBufDatabaseTest, HandlesBecomeIdsWithoutNewStubs) {
  OdDbDatabasePtr database = dbtest::newDatabase();
  ASSERT_FALSE(database.isNull());
  // A handle that the new database does not know yet.
  const OdObjectHandle unknown(0x7FFF0001);
  OdResBufPtr ref = OdResBuf::createWithTypeCode(330);
  ref->setHandleValue(unknown);
  // An unknown handle gives a null id and no error.
  EXPECT_TRUE(ref->objectIdValue(database).isNull());
  EXPECT_TRUE(database->idFromHandle(unknown).isNull());  // the lookup made no stub

  const OdDbObjectId known = database->idFromHandle(unknown, true);
  // The second argument of idFromHandle made the stub. The same buffer now finds it, so it kept
  // the handle itself and not the earlier null answer.
  EXPECT_EQ(ref->objectIdValue(database), known);
  OdResBufPtr text = OdResBuf::createWithTypeCode(1005);
  text->setObjectIdValue(known);
  // A text buffer keeps the id as the digits of its handle, so the id has to belong to an object
  // with a handle for this to mean anything.
  EXPECT_EQ(narrow(text->stringValue()), "7FFF0001");
  // The way back: the digits are read as a handle and looked up in the database, which leads to
  // the same id.
  EXPECT_EQ(text->objectIdValue(database), known);
}

}  // namespace

}  // namespace database_res_buf_test
