// The DXF filers whose medium is not a DXF file: over one xrecord's items, and the proxy DXF filers
// that keep DXF groups in DWG bit streams (a proxy's data block, or a DWG output stream).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbZombie.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbXrecordDxfFiler.h"
#include "database/filers/OdDbXrecordDxfFilerProxy.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace fileio_bag_filer_xrecord_test {

namespace {

// Checks DXF filers that store their groups in an xrecord or in DWG bit streams. The xrecord tests
// write through one filer, let it go, and read through a second one on the same xrecord. The data
// block tests open a writer on a proxy's block, write groups and close it; the block is then read
// back, or compared bit for bit with a stream filled directly. The last test writes into a stream
// that the test owns and reads it without a filer.
class XrecordDxfFilerTest : public DatabaseModuleFixture {};

TEST_F(XrecordDxfFilerTest, WritesLandInTheXrecordAndReadBack) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  {
    // The writer lives in its own scope and is released before the reader is made, so the two
    // share nothing but the xrecord and the database.
    OdDbXrecDxfFilerPtr writer = OdDbXrecDxfFiler::createObject(xrecord.get(), db.get());
    EXPECT_TRUE(writer->atDataSectionEnd());  // empty at once
    writer->writeString(1, OdString(OD_T("light")));
    writer->writePoint2d(10, OdGeFlatPoint(3, 4));
    writer->writeAngle(50, 1.5);
    writer->writeInt16(70, -2);
    writer->writeBool(290, true);
  }
  OdDbXrecDxfFilerPtr reader = OdDbXrecDxfFiler::createObject(xrecord.get(), db.get());
  EXPECT_EQ(reader->kindOfFiler(), OdDbFiler::kCopyFiler);
  OdInt32 maintenance = 0;
  EXPECT_EQ(static_cast<int>(reader->fileVersion(&maintenance)), 31);
  EXPECT_EQ(maintenance, 8);
  EXPECT_EQ(reader->nextGroupCode(), 1);
  EXPECT_EQ(reader->readString(), OdString(OD_T("light")));
  EXPECT_EQ(reader->nextGroupCode(), 10);
  // The group was written as a 2d point; reading it as a 3d point supplies 0 for z.
  const OdGePoint3d p = reader->readPoint3d();
  EXPECT_EQ(p.x, 3.0);
  EXPECT_EQ(p.z, 0.0);
  // One replay before the next read; a second is refused.
  reader->replayCurrentItem();
  // The first replay is still pending, as no nextGroupCode has used it up. The refused second call
  // must not disturb it: code 10 comes back once, then 50.
  EXPECT_THROW(reader->replayCurrentItem(), OdError);
  EXPECT_FALSE(reader->atDataSectionEnd());
  EXPECT_EQ(reader->nextGroupCode(), 10);
  EXPECT_EQ(reader->nextGroupCode(), 50);
  EXPECT_EQ(reader->readAngle(), 1.5);  // no degree conversion
  EXPECT_EQ(reader->nextGroupCode(), 70);
  EXPECT_EQ(reader->readInt16(), -2);
  EXPECT_EQ(reader->nextGroupCode(), 290);
  EXPECT_TRUE(reader->readBool());
  EXPECT_TRUE(reader->atDataSectionEnd());
  // This filer has no position, seek or extended data query; the calls report that by throwing
  // instead of returning a dummy value.
  for (auto call : {+[](OdDbXrecDxfFiler* f) { f->position(); }, +[](OdDbXrecDxfFiler* f) { f->atXdataStart(); },
                    +[](OdDbXrecDxfFiler* f) { f->seekTo(0, 0); }}) {
    try {
      call(reader.get());
      ADD_FAILURE() << "accepted";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eNotApplicable);
    }
  }
}

// The unless-default writers skip a value equal to its default (points and vectors within the
// tolerance, reals exactly) and write any other; the binary array goes out as one chunk.
TEST_F(XrecordDxfFilerTest, UnlessDefaultWritersSkipTheirDefaults) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  // One function serves both runs of a case: atDefault chooses between the default and a value
  // close to it. Lambdas without captures convert to this pointer type.
  struct Case {
    const char* what;
    void (*write)(OdDbDxfFiler* f, bool atDefault);
    int code;
  };
  // The exact cases differ from the default by 1e-15. Doubles just above 1.0 are about 2.2e-16
  // apart, so this is a different number, yet far closer than the 1e-13 that the point and vector
  // cases treat as equal. A tolerance in the real writers would show up here as a missing group.
  const Case cases[] = {
      {"bool", [](OdDbDxfFiler* f, bool d) { f->writeBoolUnlessDefault(290, d ? true : false, true); }, 290},
      {"int8", [](OdDbDxfFiler* f, bool d) { f->writeInt8UnlessDefault(280, d ? -3 : 3, -3); }, 280},
      {"uint8", [](OdDbDxfFiler* f, bool d) { f->writeUInt8UnlessDefault(281, d ? 200 : 201, 200); }, 281},
      {"int16", [](OdDbDxfFiler* f, bool d) { f->writeInt16UnlessDefault(70, d ? -1 : 0, -1); }, 70},
      {"uint16", [](OdDbDxfFiler* f, bool d) { f->writeUInt16UnlessDefault(71, d ? 0xFFFF : 0xFFFE, 0xFFFF); }, 71},
      {"int32", [](OdDbDxfFiler* f, bool d) { f->writeInt32UnlessDefault(90, d ? 7 : -7, 7); }, 90},
      {"uint32", [](OdDbDxfFiler* f, bool d) { f->writeUInt32UnlessDefault(91, d ? 0u : 1u, 0u); }, 91},
      {"angle, exactly", [](OdDbDxfFiler* f, bool d) { f->writeAngleUnlessDefault(50, d ? 0.5 : 0.5 + 1e-15, 0.5); },
       50},
      {"real, exactly", [](OdDbDxfFiler* f, bool d) { f->writeDoubleUnlessDefault(40, d ? 1.0 : 1.0 + 1e-15, 1.0); },
       40},
      {"vector within the tolerance",
       [](OdDbDxfFiler* f, bool d) {
         // A z off by 1e-13 counts as the default and is skipped; one off by 0.001 is written.
         f->writeVector3dUnlessDefault(210, OdGeVector3d(0, 0, d ? 1.0 + 1e-13 : 1.001), OdGeVector3d(0, 0, 1));
       },
       210},
      {"2d point within the tolerance",
       [](OdDbDxfFiler* f, bool d) {
         f->writePoint2dUnlessDefault(10, OdGeFlatPoint(d ? 1e-13 : 1e-3, 0), OdGeFlatPoint(0, 0));
       },
       10},
      {"3d point within the tolerance",
       [](OdDbDxfFiler* f, bool d) {
         // Near 5 neighbouring doubles are about 8.9e-16 apart, so 5 + 1e-13 really differs from 5
         // and the skip is due to the tolerance.
         f->writePoint3dUnlessDefault(11, OdGePoint3d(5, 5, d ? 5 + 1e-13 : 5.01), OdGePoint3d(5, 5, 5));
       },
       11},
      {"string", [](OdDbDxfFiler* f, bool d) { f->writeStringUnlessEmpty(1, d ? OdString() : OdString(OD_T("a"))); },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool atDefault : {true, false}) {
      // A new xrecord per run keeps groups of the previous run from being read here.
      OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
      {
        OdDbXrecDxfFilerPtr writer = OdDbXrecDxfFiler::createObject(xrecord.get(), db.get());
        c.write(writer.get(), atDefault);
        // This group follows whatever the case wrote. At the default it must be the first code the
        // reader meets, otherwise the second, so a skipped group is told apart from an empty
        // xrecord.
        writer->writeInt16(79, 0);
      }
      OdDbXrecDxfFilerPtr reader = OdDbXrecDxfFiler::createObject(xrecord.get(), db.get());
      if (!atDefault) {
        EXPECT_EQ(reader->nextGroupCode(), c.code);
      }
      EXPECT_EQ(reader->nextGroupCode(), 79) << (atDefault ? "at the default" : "off the default");
    }
  }
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  OdArray<OdUInt8> bytes;
  for (OdUInt8 b : {1, 2, 3}) bytes.append(b);
  {
    OdDbXrecDxfFilerPtr writer = OdDbXrecDxfFiler::createObject(xrecord.get(), db.get());
    writer->writeBinaryArray(310, bytes);
  }
  OdDbXrecDxfFilerPtr reader = OdDbXrecDxfFiler::createObject(xrecord.get(), db.get());
  ASSERT_EQ(reader->nextGroupCode(), 310);
  OdArray<OdUInt8> back;
  reader->readBinaryChunk(back);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[2], 3);
}

class ProxyDxfFilerTest : public DatabaseModuleFixture {
 protected:
  // A fresh data block of the stored version.
  OdProxyStuff* block(OdInt32 version) {
    // The fixture holds the proxy because the returned block belongs to it. A further call
    // replaces the proxy, so a block pointer from an earlier call must not be used afterwards.
    m_proxy = newProxyObject();
    OdProxyStuff* stuff = odDbProxyStuffOf(m_proxy.get());
    // The version has to be set before a filer is opened on the block, since it decides where
    // strings go and what fileVersion reports.
    stuff->m_storedVersion = version;
    return stuff;
  }
  void TearDown() override {
    // The proxy is let go before the base fixture tears down, so it does not outlive the
    // environment it was made in.
    m_proxy = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbObjectPtr m_proxy;
};

// Every kind of group written into a data block reads back through the DWG coding, with strings in
// their own stream from version 26 on and in the data stream before.
TEST_F(ProxyDxfFilerTest, GroupsRoundTripThroughADataBlock) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  const OdDbObjectId ids[2] = {db->idOfBlockTable(), db->idOfLayerTable()};
  // One version on either side of 26, where strings move to their own stream.
  for (OdInt32 version : {23, 27}) {
    SCOPED_TRACE(version);
    OdProxyStuff* stuff = block(version);
    // 40000 does not fit a signed 16-bit length: taken as signed it would be -25536. It comes back
    // right if the length is read as unsigned, whose limit is 65535; the 70000 bytes below exceed
    // even that.
    std::vector<OdUInt8> big(40000);
    // The bytes are i * 7 modulo 256, so the last one, at 39999, is 185 and a chunk cut short or
    // filled with zeros is noticed.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<OdUInt8>(i * 7);
    {
      OdStaticRxObject<OdProxy2OrigDxfFiler> writer;
      writer.openForWriting(db.get(), stuff);
      writer.writeString(1, OdString(OD_T("text")));
      writer.writeInt8(280, -1);
      writer.writeUInt8(281, 255);
      writer.writePoint2d(10, OdGeFlatPoint(1.5, -2));
      writer.writeObjectId(340, ids[0]);
      writer.writeObjectId(360, ids[1]);
      writer.writeBinaryChunk(310, big.data(), static_cast<OdUInt32>(big.size()));
      std::vector<OdUInt8> tooBig(70000);
      // The refusal must come before anything reaches the stream. A group code left behind would
      // appear between 310 and 160 when the block is read.
      EXPECT_THROW(writer.writeBinaryChunk(310, tooBig.data(), 70000), OdError);
      writer.writeInt64(160, -1234567890123LL);
      writer.writeString(3, OdString(OD_T("last")));
      writer.close();
    }
    // For 23 the string stream stays empty, for 27 it must hold the texts.
    EXPECT_EQ(stuff->m_strings.isEmpty(), version < 26);
    ASSERT_EQ(stuff->m_references.size(), 2u);
    // The kind of reference follows from the group code: 340 gives a hard pointer and 360 a hard
    // owner, in the order written.
    EXPECT_EQ(stuff->m_references[0].kind, OdDb::kHardPointerRef);
    EXPECT_EQ(stuff->m_references[1].kind, OdDb::kHardOwnerRef);

    OdStaticRxObject<OdProxy2OrigDxfFiler> reader;
    reader.openForReading(db.get(), stuff);
    EXPECT_EQ(reader.kindOfFiler(), OdDbFiler::kFileFiler);
    EXPECT_EQ(static_cast<int>(reader.fileVersion()), version);
    // A value can be read only after nextGroupCode has fetched its code.
    EXPECT_THROW(reader.readInt16(), OdError);  // no group code pending
    EXPECT_EQ(reader.nextGroupCode(), 1);
    EXPECT_EQ(reader.readString(), OdString(OD_T("text")));
    // The string has been consumed by now, so the replay must go back far enough for both the code
    // and its value to be read again, for version 27 in the string stream too.
    reader.replayCurrentItem();
    EXPECT_EQ(reader.nextGroupCode(), 1);
    EXPECT_EQ(reader.readString(), OdString(OD_T("text")));
    EXPECT_EQ(reader.nextGroupCode(), 280);
    EXPECT_EQ(reader.readInt8(), -1);
    EXPECT_EQ(reader.nextGroupCode(), 281);
    EXPECT_EQ(reader.readUInt8(), 255);
    EXPECT_EQ(reader.nextGroupCode(), 10);
    const OdGePoint3d p = reader.readPoint3d();
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -2.0);
    EXPECT_EQ(p.z, 0.0);
    EXPECT_EQ(reader.nextGroupCode(), 310);  // the ids left no trace in the streams
    OdArray<OdUInt8> chunk;
    reader.readBinaryChunk(chunk);
    ASSERT_EQ(chunk.size(), 40000u);
    EXPECT_EQ(chunk[39999], big[39999]);
    // An unread value is skipped by its group code's type.
    EXPECT_EQ(reader.nextGroupCode(), 160);
    // The 64-bit value of group 160 was not read, so the filer has to step over it. If it
    // misjudged the width, leftover bits would be taken for a group code and 3 would not come
    // next.
    EXPECT_EQ(reader.nextGroupCode(), 3);
    EXPECT_EQ(reader.readString(), OdString(OD_T("last")));
    EXPECT_TRUE(reader.atNextObjectStart());
    EXPECT_TRUE(reader.atDataSectionEnd());
    reader.close();
  }
}

// Ids are kept in the block's list, not in the streams; reading one beyond the list is an error.
TEST_F(ProxyDxfFilerTest, ObjectIdBeyondTheReferencesIsAnError) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdProxyStuff* stuff = block(27);
  {
    OdStaticRxObject<OdProxy2OrigDxfFiler> writer;
    writer.openForWriting(db.get(), stuff);
    writer.writeInt16(70, 1);
    writer.close();
  }
  // The integer group adds no reference, so the id read below asks for the first entry of an empty
  // list.
  EXPECT_TRUE(stuff->m_references.isEmpty());
  OdStaticRxObject<OdProxy2OrigDxfFiler> reader;
  reader.openForReading(db.get(), stuff);
  // A code must be pending first, otherwise the read would fail for lack of one and not for the
  // missing reference.
  EXPECT_EQ(reader.nextGroupCode(), 70);
  try {
    reader.readObjectId();
    ADD_FAILURE() << "read past the references";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eInvalidIndex);
  }
  reader.close();
}

// A proxy's data block holds each group as the stream's own writers code it, one value after the
// other, whatever the lengths of their bit forms and the bit position they start at.
TEST_F(ProxyDxfFilerTest, KeptGroupsHoldTheBitsOfTheStreamWriters) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  // The values sit on both sides of the changes in length: in DWG coding 0 and 256 take two bits,
  // 1 to 255 a prefix and one byte, the rest a prefix and 16 bits. The mix also shifts the bit
  // position at which later groups start.
  const OdInt16 values[] = {0, 1, 255, 256, 257, -1, 32767, -32768, 70};
  // The codes double as lengths further down through code & 31: 0, 1, 6, 31, 0, 22, 15 and 30 in
  // this order, which covers empty runs, odd lengths and the longest one.
  const int codes[] = {0, 1, 70, 255, 256, 310, 1071, -2};
  for (OdInt32 version : {23, 27}) {
    OdProxyStuff* stuff = block(version);
    // This stream receives the expected coding by direct calls; each group below is written to
    // both, in the same order.
    OdStaticRxObject<OdDwgStream> expected;
    expected.openForWriting();
    {
      OdStaticRxObject<OdProxy2OrigDxfFiler> writer;
      writer.openForWriting(db.get(), stuff);
      const OdUInt8 chunk[3] = {1, 2, 3};
      OdUInt8 longChunk[31];
      // The values fall from 241 to 31 in steps of 7, so they differ from each other and a
      // misplaced byte shows.
      for (int i = 0; i < 31; ++i) longChunk[i] = static_cast<OdUInt8>(0xF1 - 7 * i);
      const char* const text = "0123456789abcdefghijklmnopqrstu";
      for (int code : codes)
        for (OdInt16 value : values) {
          writer.writeInt16(code, value);
          expected.writeInt16(static_cast<OdInt16>(code));
          expected.writeInt16(value);
        }
      for (int code : codes) {
        // The smallest 32-bit integer is spelled as a subtraction so that it stays an int;
        // 2147483648 does not fit one, and the braced list needs a single type.
        for (OdInt32 value : {0, 1, 255, 256, -1, 2147483647, -2147483647 - 1}) {
          writer.writeInt32(code, value);
          expected.writeInt16(static_cast<OdInt16>(code));
          expected.writeInt32(value);
        }
        // 0.0 and -0.0 compare equal but have different bits, so a writer that shortened both to
        // zero where the stream does not would be caught.
        for (double value : {0.0, -0.0, 1.0, -1.0, 0.5, 1e300}) {
          writer.writeDouble(code, value);
          expected.writeInt16(static_cast<OdInt16>(code));
          expected.writeDouble(value);
        }
        // The filer writes this whole batch first; the stream calls after it must keep the same
        // order.
        writer.writeBool(code, true);
        writer.writeInt8(code, -3);
        writer.writeUInt8(code, 200);
        writer.writeBinaryChunk(code, chunk, 3);
        writer.writePlainText(code, "abc", 3);
        // Values the stream's own writers code, and byte runs of every length around a word.
        writer.writeInt64(code, 0x123456789A);
        writer.writeHandle(code, OdObjectHandle(0x2B6));
        writer.writePoint3d(code, OdGePoint3d(1.0, 0.0, -2.5));
        writer.writeVector3d(code, OdGeVector3d(0.0, 0.0, 1.0));
        writer.writeScale3d(code, OdGeScale3d(1.0, 2.0, 3.0));
        writer.writeString(code, OdString(OD_T("a^b")));
        writer.writeBinaryChunk(code, longChunk, static_cast<OdUInt32>(code & 31));
        writer.writePlainText(code, text, static_cast<std::size_t>(code & 31));
        expected.writeInt16(static_cast<OdInt16>(code));
        // Booleans and 8-bit integers are kept as 16-bit integers: true as 1, -3 with its sign,
        // and 200 as 200, not as -56.
        expected.writeInt16(1);
        expected.writeInt16(static_cast<OdInt16>(code));
        expected.writeInt16(-3);
        expected.writeInt16(static_cast<OdInt16>(code));
        expected.writeInt16(200);
        expected.writeInt16(static_cast<OdInt16>(code));
        expected.writeInt16(3);
        expected.writeBytes(chunk, 3);
        expected.writeInt16(static_cast<OdInt16>(code));
        // Before 26 the text follows its code as a length and bytes. From 26 on just the group
        // code stays in the data stream, as the characters go to the string stream.
        if (version < 26) {
          expected.writeInt16(3);
          expected.writeBytes("abc", 3);
        }
        expected.writeInt16(static_cast<OdInt16>(code));
        expected.writeInt64(0x123456789A);
        expected.writeInt16(static_cast<OdInt16>(code));
        expected.writeHandle(OdObjectHandle(0x2B6));
        expected.writeInt16(static_cast<OdInt16>(code));
        expected.writePoint3d(OdGePoint3d(1.0, 0.0, -2.5));
        expected.writeInt16(static_cast<OdInt16>(code));
        expected.writeVector3d(OdGeVector3d(0.0, 0.0, 1.0));
        expected.writeInt16(static_cast<OdInt16>(code));
        expected.writeScale3d(OdGeScale3d(1.0, 2.0, 3.0));
        expected.writeInt16(static_cast<OdInt16>(code));
        if (version < 26) expected.writeString(OdString(OD_T("a^b")));
        expected.writeInt16(static_cast<OdInt16>(code));
        // The length is written even for an empty run: code 256 gives 256 & 31 = 0, so a 0 follows
        // the code and no bytes.
        expected.writeInt16(static_cast<OdInt16>(code & 31));
        expected.writeBytes(longChunk, static_cast<OdUInt32>(code & 31));
        expected.writeInt16(static_cast<OdInt16>(code));
        if (version < 26) {
          expected.writeInt16(static_cast<OdInt16>(code & 31));
          expected.writeBytes(text, static_cast<OdUInt32>(code & 31));
        }
      }
      writer.close();
    }
    // Closing the writer ends the sequence with group code 0, so the expected stream needs the
    // same ending.
    expected.writeInt16(0);
    // The bit position is taken before detachBuffer hands the bytes away.
    const OdUInt64 bits = expected.bitPosition();
    const OdBinaryData bytes = expected.detachBuffer();
    // Bits are compared as well as bytes, because two streams can fill the same number of bytes
    // and still end at different bits of the last one. The size check must stop the test on
    // failure: std::equal gets no end for the second range and would run past a shorter one.
    ASSERT_EQ(stuff->m_dataBits, bits) << version;
    ASSERT_EQ(stuff->m_data.size(), bytes.size()) << version;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), stuff->m_data.begin())) << version;
  }
}

// Into a DWG output stream ids are not written, and the sequence ends with group code 0.
TEST_F(ProxyDxfFilerTest, ProxyToProxyWritesNoIds) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdStaticRxObject<OdDwgStream> stream;
  stream.openForWriting();
  OdStaticRxObject<OdProxy2ProxyDxfFiler> writer;
  writer.openForWriting(&stream);
  writer.writeInt16(70, 5);
  writer.writeObjectId(330, db->idOfBlockTable());
  writer.writeDouble(40, 0.5);
  // The stream belongs to the test, so the sequence is ended explicitly here, before the position
  // is taken and the buffer detached.
  writer.endWriting();
  const OdUInt64 bits = stream.bitPosition();
  const OdBinaryData bytes = stream.detachBuffer();
  // Reopening with the exact bit count makes the last check meaningful: nothing may remain after
  // the closing 0.
  stream.openForReading(bytes, bits);
  EXPECT_EQ(stream.readInt16(), 70);
  EXPECT_EQ(stream.readInt16(), 5);
  // Code 40 follows the value 5 directly, so the id group 330 has left neither a code nor a value
  // behind.
  EXPECT_EQ(stream.readInt16(), 40);
  EXPECT_EQ(stream.readDouble(), 0.5);
  EXPECT_EQ(stream.readInt16(), 0);
  EXPECT_EQ(stream.bitsLeft(), 0u);
}

}  // namespace

}  // namespace fileio_bag_filer_xrecord_test
