// The bag filer over result-buffer chains: moving through a chain, writing into it (also in its
// middle), an xrecord's fields written into a chain and read back into a new xrecord unchanged, and
// an object's DXF-style data with its extended data by application name or pattern.
#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbBagFiler.h"

namespace fileio_bag_filer_test {

namespace {

// Drives one bag filer, which serves as both reader and writer, over hand-built result-buffer
// chains. Most tests build a chain, hand its head to setChain, then alternate nextGroupCode with a
// typed read and compare position or codes with the chain. Writing starts from an empty chain, and
// a second filer reads the result back. The xrecord tests get their chains from
// objectDataAsResBufChain, so they cover the link between stored objects and the filer. The last
// test covers class registration.
class BagFilerTest : public DatabaseModuleFixture {};

// A chain of (code, int16 value) items; code -1 holds an id instead.
OdResBufPtr chainOf(std::initializer_list<int> codes) {
  // The first item becomes both head and last; later ones move last on, because linkNext returns
  // the item just linked. An empty list gives a null chain.
  OdResBufPtr head, last;
  for (int code : codes) {
    // Plain codes carry their own number as value, so 70 yields the pair (70, 70) and a read shows
    // which item it came from. Codes 0 and 1001 need a string and get APP, while the -1 item is
    // left without a value.
    OdResBufPtr item = code == -1                  ? OdResBuf::createWithTypeCode(-1)
                       : code == 100               ? OdResBuf::newWithString(100, OdString(OD_T("AcDbThing")))
                       : code == 1001 || code == 0 ? OdResBuf::newWithString(code, OdString(OD_T("APP")))
                                                   : OdResBuf::newWithInt16(code, static_cast<OdInt16>(code));
    if (last)
      last = last->linkNext(item.get());
    else
      head = last = item;
  }
  return head;
}

TEST_F(BagFilerTest, ReadingMovesThroughTheChain) {
  OdBagFilerPtr filer = createBagFiler();
  EXPECT_EQ(filer->kindOfFiler(), OdDbFiler::kBagFiler);
  EXPECT_EQ(filer->doublePrecision(), -1);
  filer->setChain(nullptr, 31, chainOf({-1, 70, 71, 100, 72}).get());
  // The entity name is passed over; the first read answers the item made current without moving.
  EXPECT_EQ(filer->nextGroupCode(), 70);
  EXPECT_EQ(filer->readInt16(), 70);
  // Indexes count the skipped id item: -1 is at 0 and 70 at 1. Neither the first nextGroupCode nor
  // the read has moved the filer on.
  EXPECT_EQ(filer->position(), 1u);
  // The check looks one item ahead: behind 70 stands 71, so the section goes on; once 71 is
  // current, the item ahead is 100 and the answer turns true.
  EXPECT_FALSE(filer->atDataSectionEnd());
  EXPECT_EQ(filer->nextGroupCode(), 71);
  // The next item is a subclass marker: the data section ends here.
  EXPECT_TRUE(filer->atDataSectionEnd());
  // The name is compared with regard to case, and a mismatch must leave the marker in place, or
  // the next call could not match it. The match does consume it, which is why the replay is needed
  // to see 100 again.
  EXPECT_FALSE(filer->isAtSubclassMarker(OdString(OD_T("acdbthing"))));
  EXPECT_TRUE(filer->isAtSubclassMarker(OdString(OD_T("AcDbThing"))));
  // A replay brings the marker back once.
  filer->replayCurrentItem();
  EXPECT_EQ(filer->nextGroupCode(), 100);
  EXPECT_EQ(filer->nextGroupCode(), 72);
  // Past the end: -9999, and the position is the chain's length.
  EXPECT_EQ(filer->nextGroupCode(), -9999);
  // Asking again past the end gives the same answer and does not move the position beyond 5, the
  // number of items in the chain.
  EXPECT_EQ(filer->nextGroupCode(), -9999);
  EXPECT_EQ(filer->position(), 5u);
  // Running out of items counts as the start of the next object, but not as the start of extended
  // data.
  EXPECT_TRUE(filer->atNextObjectStart());
  EXPECT_FALSE(filer->atXdataStart());
}

TEST_F(BagFilerTest, SeekingAndUnsupportedQueries) {
  OdBagFilerPtr filer = createBagFiler();
  // Without a leading id the first item, 70, has index 0, so valid positions are 0 to 2.
  filer->setChain(nullptr, 31, chainOf({70, 71, 72}).get());
  filer->seekTo(1, OdStreamBuf::kSeekFromStart);
  EXPECT_EQ(filer->position(), 1u);
  filer->seekTo(50, OdStreamBuf::kSeekFromStart);  // stops at the last item
  EXPECT_EQ(filer->position(), 2u);
  // Offset 0 from the end means the last item itself, index 2, not a place behind it.
  filer->seekTo(0, OdStreamBuf::kSeekFromEnd);
  EXPECT_EQ(filer->position(), 2u);
  // Refused are a negative offset from the start, a positive one from the end, and a seek from the
  // current place even with offset 0.
  const struct {
    OdInt64 offset;
    OdInt32 origin;
  } refused[] = {{-1, OdStreamBuf::kSeekFromStart}, {1, OdStreamBuf::kSeekFromEnd}, {0, OdStreamBuf::kSeekFromCurrent}};
  for (const auto& r : refused) {
    try {
      filer->seekTo(r.offset, r.origin);
      ADD_FAILURE() << "seek " << r.offset << " from " << r.origin << " accepted";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eInvalidInput);
    }
  }
  // The unary plus turns a lambda without captures into a plain function pointer; the braced list
  // needs one common type, and each lambda has its own.
  for (auto call : {+[](OdBagFiler* f) { f->currentStatus(); }, +[](OdBagFiler* f) { f->setDoublePrecision(3); },
                    +[](OdBagFiler* f) { f->changeStatus(eOk); }}) {
    try {
      call(filer.get());
      ADD_FAILURE() << "accepted";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eNotApplicable);
    }
  }
}

TEST_F(BagFilerTest, WritingAppendsAndCutsTheChainInItsMiddle) {
  OdBagFilerPtr filer = createBagFiler();
  // With a null chain there is no head until something is written, so chainHead is asked for after
  // the writes.
  filer->setChain(nullptr, 31, nullptr);
  filer->writeInt16(70, 1);
  filer->writeString(1, OdString(OD_T("text")));
  filer->writeDouble(40, 2.5);
  filer->writeInt64(160, -5);
  const OdUInt8 bytes[3] = {1, 2, 3};
  filer->writeBinaryChunk(310, bytes, 3);
  filer->writePoint2d(10, OdGeFlatPoint(1, 2));
  OdResBufPtr head = filer->chainHead();
  ASSERT_FALSE(head.isNull());
  EXPECT_EQ(head->typeCode(), 70);

  OdBagFilerPtr reader = createBagFiler();
  reader->setChain(nullptr, 31, head.get());
  EXPECT_EQ(reader->nextGroupCode(), 70);
  EXPECT_EQ(reader->readInt16(), 1);
  EXPECT_EQ(reader->nextGroupCode(), 1);
  EXPECT_EQ(reader->readString(), OdString(OD_T("text")));
  EXPECT_EQ(reader->nextGroupCode(), 40);
  EXPECT_EQ(reader->readDouble(), 2.5);
  EXPECT_EQ(reader->nextGroupCode(), 160);
  EXPECT_EQ(reader->readInt64(), -5);
  EXPECT_EQ(reader->nextGroupCode(), 310);
  OdArray<OdUInt8> chunk;
  reader->readBinaryChunk(chunk);
  ASSERT_EQ(chunk.size(), 3u);
  EXPECT_EQ(chunk[2], 3);
  EXPECT_EQ(reader->nextGroupCode(), 10);
  EXPECT_EQ(reader->readPoint2d().y, 2.0);

  // Writing after a seek into the middle drops the rest.
  reader->seekTo(1, OdStreamBuf::kSeekFromStart);
  // The seek made index 1, the string, current. The new item goes behind it and replaces the four
  // that followed (40, 160, 310, 10), so six items become three: 70, 1 and 90. The head is
  // untouched, so the pointer taken earlier still starts the chain.
  reader->writeInt32(90, 7);
  int count = 0;
  for (OdResBufPtr item = head; item; item = item->next()) ++count;
  EXPECT_EQ(count, 3);
  EXPECT_EQ(OdResBuf::lastInChain(head.get())->int32Value(), 7);
}

// An xrecord's groups written into a chain and read back into a new xrecord come back exactly.
TEST_F(BagFilerTest, XrecordFieldsRoundTripThroughAChain) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbXrecordPtr source = OdDbXrecord::createObject();
  OdResBufPtr items = OdResBuf::newWithString(1, OdString(OD_T("name")));
  // linkNext returns the newly linked item, so the calls can be strung together while items keeps
  // pointing at the head.
  items->linkNext(OdResBuf::newWithDouble(40, 0.125).get())->linkNext(OdResBuf::newWithInt32(90, -3).get());
  source->appendItems(items.get());

  // The chain as objects hand it out: id, record name, then the groups.
  OdResBufPtr chain = objectDataAsResBufChain(source.get(), OdString());

  OdBagFilerPtr reader = createBagFiler();
  reader->setChain(db.get(), 31, chain.get());
  // setChain has stepped over the id, so the record name under code 0 comes first. It is consumed
  // here because readDxfFields expects to go on with the groups behind it.
  EXPECT_EQ(reader->nextGroupCode(), 0);
  OdDbXrecordPtr copy = OdDbXrecord::createObject();
  EXPECT_EQ(copy->readDxfFields(reader.get()), eOk);

  OdResBufPtr a, b;
  source->itemChain(a);
  copy->itemChain(b);
  int count = 0;
  // The loop stops at the shorter chain, so it cannot notice a lost item by itself. If the copy
  // had two items, count would be 2 and a would not be null; the two checks after the loop catch
  // that.
  for (; a && b; a = a->next(), b = b->next(), ++count) {
    // The type codes must agree before values are compared, since the code decides which accessor
    // fits the item.
    ASSERT_EQ(a->typeCode(), b->typeCode());
    if (a->typeCode() == 1) {
      EXPECT_EQ(a->stringValue(), b->stringValue());
    }
    if (a->typeCode() == 40) {
      EXPECT_EQ(a->doubleValue(), b->doubleValue());
    }
    if (a->typeCode() == 90) {
      EXPECT_EQ(a->int32Value(), b->int32Value());
    }
  }
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(a.isNull() && b.isNull());
}

TEST_F(BagFilerTest, ObjectDataChainWithExtendedData) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  xrecord->appendItems(OdResBuf::newWithInt16(70, 4).get());
  // A 1001 item opens the data of one application: ALPHA has a string, BETA an integer.
  OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(OD_T("ALPHA")));
  xdata->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("a"))).get())
      ->linkNext(OdResBuf::newWithString(1001, OdString(OD_T("BETA"))).get())
      ->linkNext(OdResBuf::newWithInt16(1070, 2).get());
  xrecord->replaceXData(xdata.get());

  // Each pattern is paired with the expected number of -3 items and the codes behind them. One -3
  // introduces the data of both applications under "*", and a name without a match, GAMMA, leaves
  // out the -3 as well.
  const struct {
    const char* pattern;
    int minusThrees;
    std::vector<int> xdataCodes;
  } cases[] = {
      {"", 0, {}},      {"BETA", 1, {1001, 1070}}, {"*", 1, {1001, 1000, 1001, 1070}}, {"AL*", 1, {1001, 1000}},
      {"GAMMA", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    OdResBufPtr chain = objectDataAsResBufChain(xrecord.get(), OdString(c.pattern));
    ASSERT_FALSE(chain.isNull());
    EXPECT_EQ(chain->typeCode(), -1);
    ASSERT_FALSE(chain->next().isNull());
    EXPECT_EQ(chain->next()->typeCode(), 0);
    EXPECT_EQ(chain->next()->stringValue(), OdString(OD_T("XRECORD")));
    int minusThrees = 0;
    std::vector<int> after;
    // Codes are collected once a -3 has been seen, so the id, the record name and the xrecord's
    // own 70 stay out. A further -3 would raise the count instead of entering the list.
    for (OdResBufPtr item = chain; item; item = item->next()) {
      if (item->typeCode() == -3)
        ++minusThrees;
      else if (minusThrees)
        after.push_back(item->typeCode());
    }
    EXPECT_EQ(minusThrees, c.minusThrees);
    EXPECT_EQ(after, c.xdataCodes);
  }
}

TEST_F(BagFilerTest, RegisteredOnceWithTheModule) {
  // This has to stop the test on failure, because the next statement dereferences the descriptor.
  ASSERT_NE(OdBagFiler::desc(), nullptr);
  EXPECT_EQ(OdBagFiler::desc()->className(), OdString(OD_T("OdBagFiler")));
  try {
    // The descriptor exists already, so this is a repeated registration and has to throw.
    OdBagFiler::rxInit();
    ADD_FAILURE() << "registered twice";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), static_cast<OdResult>(312));
  }
}

}  // namespace

}  // namespace fileio_bag_filer_test
