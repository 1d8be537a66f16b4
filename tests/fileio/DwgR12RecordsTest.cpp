// The R12 complex records (polylines with their vertices, inserts) on built files, and the R12
// extended-data iterator's reading and writing of the items whose form is its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/blocks/OdEntityContainer.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRotatedDimension.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "entities/polylines/OdDbVertex.h"
#include "fileio/dwg/r12/DwgR12FileInfo.h"
#include "database/xdata/OdBinaryData.h"
#include "fileio/dwg/r12/OdDwgR12XDataIterator.h"
#include "fileio/dwg/r12/OdDwgR12Writers.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircleImpl.h"
#include "entities/planar/OdDbFace.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/shape/OdDbShape.h"
#include "entities/curves/OdDbLine.h"
#include "entities/blocks/OdDbSequenceEnd.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "layouts/OdDbViewport.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "text/attributes/OdDbAttribute.h"
#include "tests/fileio/R12FileBuilder.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "entities/curves/OdDbCircle.h"
#include "tests/support/TestText.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/blocks/OdEntitySeqEndContainer.h"

namespace fileio_dwg_r12_records_test {

namespace {

using r12test::Builder;
using r12test::Bytes;
using r12test::Record;

// Builds small R12 drawings in memory, loads them through the database's own reader and compares
// the resulting entities, table records and warnings with the values put in. The first tests lay
// out record bodies by hand, so they pin the byte layout by itself. The writer tests take database
// objects, turn them into records with the R12 body writers and send them through the same load,
// and their fixture derives from this one for that reason. The extended-data tests work on bare
// byte blocks and need no file. Where several records form one sequence, a single writer state
// must see them in file order, because it carries facts from one record to the next.
class DwgR12RecordsTest : public DatabaseModuleFixture {
 protected:
  // Each call replaces the database of the call before. The file is copied into the member first,
  // since the stream is made over that memory and not over the caller's string, which is often a
  // temporary such as the result of build().
  void load(const std::string& file) {
    m_bytes = file;
    db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
  }
  // Opens the entities of model space for reading, in the order of the block's own iterator. The
  // tests index the result by position, so they rely on that order being the order of the records
  // in the file.
  std::vector<OdDbObjectPtr> modelEntities() {
    std::vector<OdDbObjectPtr> out;
    OdDbObjectPtr object = db->idOfModelSpace().fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(object.get());
    for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      out.push_back(it->currentId().fetchObject(OdDb::kForRead));
    return out;
  }
  // Reaches the vertices through the implementation's entity container. A polyline without a
  // container gives an empty list, which a following size assertion reports, so no caller indexes
  // into nothing.
  static std::vector<OdDb2dVertexPtr> verticesOf(OdDb2dPolyline* polyline) {
    std::vector<OdDb2dVertexPtr> vertices;
    OdEntityContainer* container = OdDbObjectImpl::getImpl(polyline)->entityContainerPart();
    if (!container) return vertices;
    for (OdDbObjectIteratorPtr it = container->createEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr v = it->currentId().fetchObject(OdDb::kForRead);
      vertices.push_back(OdDb2dVertexPtr::cast(v.get()));
    }
    return vertices;
  }
  OdDbDatabasePtr db;

 private:
  // Holds the bytes of the last file loaded; the stream made in load points into them.
  std::string m_bytes;
};

// Packs reals one after another, eight bytes each, so a pair such as {1.0, 2.0} fills 16 bytes of
// a record body.
Bytes doubles(std::initializer_list<double> values) {
  Bytes b;
  for (double v : values) r12test::putDouble(b, v);
  return b;
}

// The option word tells the reader which optional fields the body holds, and nothing here compares
// the two: a caller that sets a bit must append its field, and in bit order. The flag byte does
// the same for the common part. The checksum is on by default and is left out only by the release
// 10 text below.
Bytes record(OdUInt8 type, OdUInt16 options, Bytes body, OdUInt8 flags = 0, bool withCrc = true) {
  Record r;
  r.type = type;
  r.options = options;
  r.flags = flags;
  r.body = std::move(body);
  return r12test::recordBytes(r, withCrc);
}

// Appends the values in order: reals, then R12 texts (a 16-bit length and the bytes).
struct BodyOf {
  // The bytes gathered so far. Each appender returns the object itself, so a body reads as one
  // chain in file order, and the finished bytes are taken from here.
  Bytes b;
  BodyOf& real(double v) {
    r12test::putDouble(b, v);
    return *this;
  }
  BodyOf& text(const std::string& t) {
    // The length goes into 16 bits, so a text has to stay below 65536 bytes for the count to match
    // what follows it.
    r12test::put16(b, static_cast<OdUInt16>(t.size()));
    b.insert(b.end(), t.begin(), t.end());
    return *this;
  }
  BodyOf& byte(OdUInt8 v) {
    b.push_back(v);
    return *this;
  }
  BodyOf& word(OdUInt16 v) {
    r12test::put16(b, v);
    return *this;
  }
};

// Optional fields are governed by bits in both the polyline and its vertices, and a width left out
// of a vertex has to be filled from the polyline that was read before it.
TEST_F(DwgR12RecordsTest, PolylineTakesItsVerticesAndTheirDefaultWidths) {
  Builder builder;
  Bytes header{1};  // flags: closed
  for (OdUInt8 b : doubles({0.5, 0.25})) header.push_back(b);
  Bytes sequenceEnd(4, 0);  // the owner's long
  // The polyline's option bits 1, 2 and 4 announce the flag byte, the start width 0.5 and the end
  // width 0.25. The first vertex has no option bits, so its body is the position alone.
  builder.entities = {record(19, 1 | 2 | 4, header), record(20, 0, doubles({1.0, 2.0})),
                      record(20, 1 | 4, doubles({3.0, 4.0, 0.75, 0.5})), record(17, 0, sequenceEnd),
                      record(1, 0, r12test::lineBody(9, 9, 0, 10, 10, 0))};
  load(builder.build());
  const std::vector<OdDbObjectPtr> entities = modelEntities();
  // Two entities come from five records: the vertices and the sequence end go into the polyline,
  // and the line after the end is an entity of model space again.
  ASSERT_EQ(entities.size(), 2u);
  OdDb2dPolyline* polyline = dynamic_cast<OdDb2dPolyline*>(entities[0].get());
  ASSERT_NE(polyline, nullptr);
  EXPECT_TRUE(polyline->isClosedCurve());
  const std::vector<OdDb2dVertexPtr> vertices = verticesOf(polyline);
  ASSERT_EQ(vertices.size(), 2u);
  // A vertex without width fields takes the polyline's defaults; one with them keeps its own.
  EXPECT_EQ(vertices[0]->fetchStartWidth(), 0.5);
  EXPECT_EQ(vertices[0]->fetchEndWidth(), 0.25);
  EXPECT_EQ(vertices[1]->fetchStartWidth(), 0.75);
  // The second vertex has option bits 1 and 4, which bring its start width 0.75 and its bulge 0.5
  // but no end width. Each width therefore falls back by itself: the end width is the polyline's
  // 0.25 although the start width is the vertex's own.
  EXPECT_EQ(vertices[1]->fetchEndWidth(), 0.25);
  EXPECT_EQ(vertices[1]->fetchBulge(), 0.5);
  EXPECT_EQ(vertices[1]->fetchPosition().x, 3.0);
}

// The class of an insert is not stored as such: it follows from whether fields of a multiple
// insert are present. Zero in a scale or a count is replaced by 1 on reading.
TEST_F(DwgR12RecordsTest, InsertClassAndRepairsFollowItsOptionBits) {
  Builder builder;
  // Makes an insert record from its two required parts, the block index and the x and y of the
  // position, and then the tail. The tail must hold just the fields that the option bits announce.
  auto insert = [](OdUInt16 options, Bytes tail) {
    Bytes body;
    r12test::put16(body, 0);  // block index
    for (OdUInt8 b : doubles({1.0, 2.0})) body.push_back(b);
    body.insert(body.end(), tail.begin(), tail.end());
    return record(14, options, body);
  };
  Bytes zeroScale = doubles({0.0});
  Bytes columns;
  r12test::put16(columns, 0);  // a column count of 0
  // Bit 1 brings one scale factor and bit 0x10 the column count. The second insert thus becomes a
  // multiple one through the mere presence of its column field, even though the count in it is 0.
  builder.entities = {insert(1, zeroScale), insert(0x10, columns)};
  load(builder.build());
  const std::vector<OdDbObjectPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 2u);
  // Without multiple-insert fields the reference is a plain one, and a zero scale becomes 1.
  EXPECT_EQ(dynamic_cast<OdDbMInsertBlock*>(entities[0].get()), nullptr);
  OdDbBlockReferencePtr plain = OdDbBlockReference::tryCast(entities[0].get());
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(plain->fetchScaleFactors().sx, 1.0);
  EXPECT_EQ(plain->fetchPosition(), OdGePoint3d(1.0, 2.0, 0.0));
  OdDbMInsertBlock* multiple = dynamic_cast<OdDbMInsertBlock*>(entities[1].get());
  ASSERT_NE(multiple, nullptr);
  // The stored count of 0 comes back as 1, so the insert keeps one column.
  EXPECT_EQ(multiple->columnCount(), 1);
}

// All dimension kinds share one record type. The type byte picks the class, and the same three
// optional points then mean different things in each class, which is why every point here has
// coordinates of its own.
TEST_F(DwgR12RecordsTest, DimensionClassAndFieldsFollowItsTypeByteAndOptionBits) {
  // Body: block -1, definition point (x, y, z), text position (x, y); then by option bits: 2 type
  // byte, 4 text, 8/0x10/0x20 points 13 to 15, 0x80 leader length, 0x100 rotation.
  const auto body = [](OdUInt8 type, bool rotation) {
    BodyOf b;
    b.word(0xFFFF).real(1).real(2).real(0).real(5).real(6);
    b.byte(type).text("<>");
    // The three points in order are 13 at (10, 11), 14 at (20, 21) and 15 at (30, 31), so a value
    // found in the wrong field can be told by its tens digit.
    b.real(10).real(11).real(0).real(20).real(21).real(0).real(30).real(31).real(0);
    b.real(2.5);
    // The rotation is the last field and must be present exactly when bit 0x100 is set in the
    // record's options, or the body and its option word would disagree about the length.
    if (rotation) b.real(0.5);
    return b.b;
  };
  // Every field but the rotation, which the first two records add with 0x100.
  const OdUInt16 options = 2 | 4 | 8 | 0x10 | 0x20 | 0x80;
  Builder builder;
  // Type 0 gives a rotated dimension, 1 an aligned one, 4 a radial one and 6 an ordinate one. The
  // last record has 64 added to its 6, and the class must still be found from the lower bits.
  builder.entities = {record(23, options | 0x100, body(0, true)), record(23, options | 0x100, body(1, true)),
                      record(23, options, body(4, false)), record(23, options, body(6 | 64, false))};
  load(builder.build());
  const std::vector<OdDbObjectPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 4u);

  OdDbRotatedDimension* rotated = dynamic_cast<OdDbRotatedDimension*>(entities[0].get());
  ASSERT_NE(rotated, nullptr);
  EXPECT_EQ(rotated->fetchDimensionText(), OdString(OD_T("<>")));
  EXPECT_EQ(rotated->fetchDimensionLinePoint(), OdGePoint3d(1, 2, 0));
  EXPECT_EQ(rotated->fetchFirstExtensionPoint(), OdGePoint3d(10, 11, 0));
  EXPECT_EQ(rotated->fetchSecondExtensionPoint(), OdGePoint3d(20, 21, 0));
  EXPECT_DOUBLE_EQ(rotated->fetchRotationAngle(), 0.5);

  // The entity list holds the ids read, so each names the object of its final class.
  OdDbAlignedDimension* aligned = dynamic_cast<OdDbAlignedDimension*>(entities[1].get());
  ASSERT_NE(aligned, nullptr);
  EXPECT_EQ(aligned->fetchFirstExtensionPoint(), OdGePoint3d(10, 11, 0));

  OdDbRadialDimension* radial = dynamic_cast<OdDbRadialDimension*>(entities[2].get());
  ASSERT_NE(radial, nullptr);
  EXPECT_EQ(radial->fetchCenterPoint(), OdGePoint3d(1, 2, 0));
  // For a radial dimension the chord point is point 15, while its center is the definition point.
  // Points 13 and 14 are in the record too but have no place in this class.
  EXPECT_EQ(radial->fetchChordPoint(), OdGePoint3d(30, 31, 0));
  EXPECT_DOUBLE_EQ(radial->fetchLeaderLength(), 2.5);

  OdDbOrdinateDimension* ordinate = dynamic_cast<OdDbOrdinateDimension*>(entities[3].get());
  ASSERT_NE(ordinate, nullptr);
  // An ordinate dimension takes its origin from the definition point, its feature from point 13
  // and the end of its leader from point 14.
  EXPECT_EQ(ordinate->fetchOriginPoint(), OdGePoint3d(1, 2, 0));
  EXPECT_EQ(ordinate->fetchFeaturePoint(), OdGePoint3d(10, 11, 0));
  EXPECT_EQ(ordinate->fetchLeaderEndPoint(), OdGePoint3d(20, 21, 0));
}

// The same option bit can stand for a field in one release and for nothing in another, so the
// reader has to look at the file's version together with the option word.
TEST_F(DwgR12RecordsTest, TextOptionsFollowTheirBitsAndTheVersion) {
  {
    SCOPED_TRACE("a release 10 text with every bit up to 0x80: there is no extrusion field");
    Builder builder;
    builder.version = "AC1004";
    BodyOf body;
    // After the position, height and text come the optional fields in bit order: rotation 0.25,
    // width factor 0.8, slant 0.1, style index 0, the mirror byte and the horizontal mode 2. The
    // mirror byte is 7; its bits 2 and 4 are the two flips, and the 1 is an extra bit that must do
    // no harm.
    body.real(1).real(2).real(0.5).text("NOTE").real(0.25).real(0.8).real(0.1).byte(0).byte(0x06 | 0x01).byte(2);
    // The alignment point belongs to bit 0x40 and ends the body. Bit 0x80 is set as well but has
    // no bytes here; a reader expecting an extrusion in this release would run past the record.
    body.real(7).real(8);
    builder.entities = {record(7, 0xFF, body.b, 0x04 | 0x00, false)};
    // The elevation of the common part comes first.
    Bytes& r = builder.entities[0];
    // The elevation belongs between the fixed head of the record, which is 8 bytes long, and the
    // body. Flag 4, passed to record() above, is what announces it.
    Bytes elevation;
    r12test::putDouble(elevation, 3.0);
    r.insert(r.begin() + 8, elevation.begin(), elevation.end());
    // The record's own length stands at byte 2 and must grow by the 8 bytes just inserted. This
    // record was made without a checksum, so nothing else in it depends on its contents.
    r12test::set16(r, 2, static_cast<OdUInt16>(r.size()));
    load(builder.build());
    const std::vector<OdDbObjectPtr> entities = modelEntities();
    ASSERT_EQ(entities.size(), 1u);
    const OdDbText* text = dynamic_cast<const OdDbText*>(entities[0].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->plainString(), OdString(OD_T("NOTE")));
    // The z of 3 is not in the text's body: it is the elevation from the common part.
    EXPECT_EQ(text->basePoint(), OdGePoint3d(1, 2, 3));
    EXPECT_EQ(text->charHeight(), 0.5);
    EXPECT_EQ(text->baselineAngle(), 0.25);
    EXPECT_EQ(text->charWidthScale(), 0.8);
    EXPECT_EQ(text->slantAngle(), 0.1);
    EXPECT_TRUE(text->isFlippedX());
    EXPECT_TRUE(text->isFlippedY());
    EXPECT_EQ(text->horizontalJustify(), 2);
    // The alignment point lies at the elevation too.
    EXPECT_EQ(text->justifyPoint(), OdGePoint3d(7, 8, 3));
    EXPECT_EQ(text->textEntityStyle(), db->getTEXTSTYLE());
  }
  {
    SCOPED_TRACE("a release 12 text with an extrusion and a vertical mode");
    Builder builder;
    BodyOf body;
    // Bit 0x20 brings the horizontal mode 1, 0x80 the three reals of the extrusion and 0x100 the
    // vertical mode 3. The extrusion (0, 2, 0) has a length of 2 on purpose, to show that it is
    // scaled to (0, 1, 0).
    body.real(1).real(2).real(0.5).text("UP").byte(1).real(0).real(2).real(0).byte(3);
    builder.entities = {record(7, 0x20 | 0x80 | 0x100, body.b)};
    load(builder.build());
    const std::vector<OdDbObjectPtr> entities = modelEntities();
    ASSERT_EQ(entities.size(), 1u);
    const OdDbText* text = dynamic_cast<const OdDbText*>(entities[0].get());
    ASSERT_NE(text, nullptr);
    // The extrusion is made unit length; without its bit the alignment point is the origin.
    EXPECT_EQ(text->planeNormal(), OdGeVector3d(0, 1, 0));
    EXPECT_EQ(text->horizontalJustify(), 1);
    EXPECT_EQ(text->verticalJustify(), 3);
    // Rotation and width factor have no bits in this record, so they must come out as their
    // defaults, 0 and 1.
    EXPECT_EQ(text->baselineAngle(), 0.0);
    EXPECT_EQ(text->charWidthScale(), 1.0);
  }
}

// Attributes are separate records after their insert, and ownership follows from their position in
// the file alone: they belong to the open insert until the sequence end closes it.
TEST_F(DwgR12RecordsTest, InsertOwnsTheAttributesUpToItsSequenceEnd) {
  Builder builder;
  Bytes insert;
  r12test::put16(insert, 0);
  for (OdUInt8 b : doubles({4.0, 5.0})) insert.push_back(b);
  // Field length (bit 1) and rotation (bit 2, the first of the text options); the flag byte keeps
  // its low four bits.
  auto attribute = [](const std::string& tag, const std::string& value) {
    BodyOf body;
    // The text comes before the tag. The flag byte 0x1F has five bits set and is cut to 0x0F on
    // reading, so the first four properties are on and the lock of the position, the fifth bit,
    // stays off.
    body.real(4).real(5).real(0.3).text(value).text(tag).byte(0x1F).byte(12).real(0.5);
    return record(16, 1 | 2, body.b);
  };
  BodyOf definition;
  // A definition has three texts in the order value, prompt, tag. Swapping the last two would
  // still give a readable record, so the checks below look at each text by itself.
  definition.real(1).real(1).real(0.2).text("DEF").text("Say").text("T3").byte(0x01);
  // The flag 0x80 in the insert's common part goes with the attributes that follow it. The loose
  // attribute stands between the sequence end and a definition, so the definition also shows that
  // reading goes on normally after it.
  builder.entities = {record(14, 0, insert, 0x80), attribute("T1", "ONE"),     attribute("T2", "TWO"),
                      record(17, 0, Bytes(4, 0)),  attribute("LOOSE", "NONE"), record(15, 0, definition.b)};
  load(builder.build());
  const std::vector<OdDbObjectPtr> entities = modelEntities();
  // An attribute after the sequence end belongs to no insert and is left out.
  ASSERT_EQ(entities.size(), 2u);
  const OdDbBlockReference* reference = dynamic_cast<const OdDbBlockReference*>(entities[0].get());
  ASSERT_NE(reference, nullptr);
  std::vector<OdDbAttributePtr> attributes;
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->currentId().fetchObject(OdDb::kForRead);
    attributes.push_back(OdDbAttributePtr::cast(object.get()));
  }
  ASSERT_EQ(attributes.size(), 2u);
  ASSERT_FALSE(attributes[1].isNull());
  // The second attribute is the one examined, since a reader that kept only the first, or repeated
  // it, would already give itself away by the tag.
  EXPECT_EQ(attributes[1]->tag(), OdString(OD_T("T2")));
  EXPECT_EQ(attributes[1]->plainString(), OdString(OD_T("TWO")));
  EXPECT_EQ(attributes[1]->fieldLength(), 12);
  EXPECT_EQ(attributes[1]->baselineAngle(), 0.5);
  EXPECT_TRUE(attributes[1]->isInvisible() && attributes[1]->isConstant() && attributes[1]->isPreset());
  // The fifth bit of the flag byte did not get through.
  EXPECT_FALSE(attributes[1]->lockPositionInBlock());
  // The attribute and the sequence end both name the insert as their owner, so the tie holds in
  // both directions: from the insert by iteration and from the members by id.
  EXPECT_EQ(attributes[1]->recordedOwnerId(), reference->ownId());
  OdDbObjectPtr end = reference->sequenceEndId().fetchObject(OdDb::kForRead);
  ASSERT_FALSE(end.isNull());
  EXPECT_EQ(end->recordedOwnerId(), reference->ownId());
  const OdDbAttributeDefinition* def = dynamic_cast<const OdDbAttributeDefinition*>(entities[1].get());
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->prompt(), OdString(OD_T("Say")));
  EXPECT_EQ(def->tag(), OdString(OD_T("T3")));
  EXPECT_EQ(def->plainString(), OdString(OD_T("DEF")));
  EXPECT_TRUE(def->isInvisible());
}

// --- The extended-data iterator. ------------------------------------------------------------------

class R12XDataTest : public DatabaseModuleFixture {
 protected:
  // The order of registration matters: ACAD gets index 0 and MINE index 1, and the expected bytes
  // and return values in the tests below are these indices. The base set-up runs first.
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    info.registerTableRecord(kR12RegApp, OdDbObjectId(), OdString(OD_T("ACAD")));
    info.registerTableRecord(kR12RegApp, OdDbObjectId(), OdString(OD_T("MINE")));
  }
  // Stands in for the tables of a file being read. Its application records have null ids, as the
  // iterator is asked only for names and indices here. No layers are registered, which a later
  // test uses.
  DwgR12FileInfo info;
};

// In R12 an application is stored as an index and a brace as a number, not as text. The text read
// back can therefore differ from the text written.
TEST_F(R12XDataTest, WrittenItemsReadBackInTheirR12Form) {
  // The last column is what writeText returns: the application's index, 1 or 0 for the closing or
  // opening brace, and 0 for a plain string. A name that is not registered, or an empty one, gets
  // index 0 and so reads back as ACAD.
  const struct {
    int code;
    const char* written;
    const char* read;
    OdUInt32 value;
  } cases[] = {
      {1001, "MINE", "MINE", 1}, {1001, "OTHER", "ACAD", 0}, {1001, "", "ACAD", 0},
      {1002, "}", "}", 1},       {1002, "{", "{", 0},        {1000, "text", "text", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    OdBinaryData bytes;
    // A new block and iterator for each case, so that the item is both the first and the last one
    // in its block.
    OdDwgR12XDataIteratorImpl it(&bytes, info, 30);
    EXPECT_EQ(it.writeText(c.code, OdString(c.written)), c.value);
    EXPECT_EQ(it.itemGroupCode(), c.code);
    // Writing leaves the iterator on the item it wrote: the item's code and text can be read at
    // once, without going back, and one step forward then reaches the end.
    EXPECT_EQ(it.readText(), OdString(c.read));
    it.next();
    EXPECT_TRUE(it.atEnd());
  }
  // Reading an application marks its record referenced.
  EXPECT_EQ(info.tables[kR12RegApp].referencedFlags[1], 1);
}

// The length of a string fits one byte, so longer texts have to be shortened on writing, while on
// reading each length is held against the bytes that are left.
TEST_F(R12XDataTest, LongTextsAreCutAndLengthsAreCheckedAgainstTheBlock) {
  OdBinaryData bytes;
  OdDwgR12XDataIteratorImpl it(&bytes, info, 30);
  it.writeText(1000, OdString(std::string(300, 'x').c_str()));
  EXPECT_EQ(it.readText().getLength(), 255);
  // One code byte, one length byte and the 255 characters kept of the 300 given make 257.
  EXPECT_EQ(bytes.length(), 257u);

  // Each block starts with a code byte, which is the group code less 1000: 0 is a string, 1 an
  // application, 4 binary data and 70 a 16-bit integer. The binary item, for example, claims 3
  // bytes and has 1.
  const std::vector<std::vector<OdUInt8>> damaged = {
      {0, 10, 'a'},  // a text of 10 bytes with 1 left
      {4, 3, 1},  // binary data past the end
      {70, 1},  // a 16-bit integer cut short
      {1},  // an application index without its bytes
      {14, 0},  // a code without a layout
  };
  for (const std::vector<OdUInt8>& block : damaged) {
    OdBinaryData data;
    for (OdUInt8 byte : block) data.append(byte);
    OdDwgR12XDataIteratorImpl bad(&data, info, 30);
    // The error has to come from the size already, before any value is read, because the size
    // decides how far a read or a step forward may go.
    EXPECT_THROW(bad.itemDataSize(), OdError);
  }
  // A layer index beyond the layers read gives the null handle.
  OdBinaryData layer;
  // Code 3 is a layer item, and its index is 9 with the low byte first. The bytes are complete, so
  // this is no damaged block: the index just names no layer that was read.
  for (OdUInt8 byte : {3, 9, 0}) layer.append(byte);
  OdDwgR12XDataIteratorImpl layerItem(&layer, info, 30);
  EXPECT_EQ(layerItem.readHandle(), 0u);
}

// The common iterator reads and writes every value type through the R12 implementation: what it
// writes comes back as the same buffers, in the R12 byte layout.
TEST_F(R12XDataTest, TheCommonIteratorWalksAnR12BlockBothWays) {
  OdResBufPtr items[] = {
      OdResBuf::newWithString(1001, OdString(OD_T("MINE"))),
      OdResBuf::newWithString(1002, OdString(OD_T("{"))),
      OdResBuf::newWithString(1000, OdString(OD_T("hi"))),
      OdResBuf::newWithPoint3d(1010, OdGePoint3d(1, 2, 3)),
      OdResBuf::newWithDouble(1040, 2.5),
      OdResBuf::newWithInt16(1070, -7),
      OdResBuf::newWithInt32(1071, 70000),
      OdResBuf::createWithTypeCode(1005),
      OdResBuf::createWithTypeCode(1004),
      OdResBuf::newWithString(1002, OdString(OD_T("}"))),
  };
  // A buffer made from its type code alone has no value yet, so the handle and, below, the binary
  // chunk are set afterwards. They are found by their place in the list, which ties the indices 7
  // and 8 to the order above.
  items[7]->setHandleValue(OdObjectHandle(0x1A2B));
  OdBinaryData chunk;
  chunk.append(OdUInt8(9));
  chunk.append(OdUInt8(8));
  items[8]->setBinaryChunkValue(chunk);

  OdBinaryData bytes;
  OdXDataIteratorPtr writer = newR12XDataIterator(bytes, info, 30, nullptr);
  for (const OdResBufPtr& item : items) writer->writeResBuf(item.get());
  // Code bytes and the R12 forms of the application, the brace and the text.
  const std::vector<OdUInt8> start = {1, 1, 0, 2, 0, 0, 2, 'h', 'i', 10};
  ASSERT_GE(bytes.length(), start.size());
  EXPECT_EQ(std::vector<OdUInt8>(bytes.getPtr(), bytes.getPtr() + start.size()), start);
  // The 10 bytes above already hold the point's code, so 24 are its three reals. Then, each with
  // its code byte, come the real with 9, the short integer with 3, the long one with 5, the handle
  // with 9, the chunk with 1 + 1 + 2 and the closing brace with 2: 66 in all.
  EXPECT_EQ(bytes.length(), 10u + 24 + 9 + 3 + 5 + 9 + 4 + 2);

  // Reading starts with a new iterator over the same bytes, so nothing the writer remembered can
  // help it.
  OdStaticRxObject<OdXDataIterator> reader(new OdDwgR12XDataIteratorImpl(&bytes, info, 30));
  for (const OdResBufPtr& item : items) {
    SCOPED_TRACE(item->typeCode());
    ASSERT_FALSE(reader.atEnd());
    // Fetching an item also moves past it: the loop never steps forward, and the reader is still
    // at the end after the last item.
    OdResBufPtr read = reader.currentResBuf();
    EXPECT_EQ(read->typeCode(), item->typeCode());
    switch (item->typeCode()) {
      case 1010: EXPECT_EQ(read->pointValue(), item->pointValue()); break;
      case 1040: EXPECT_EQ(read->doubleValue(), 2.5); break;
      case 1070: EXPECT_EQ(read->int16Value(), -7); break;
      case 1071: EXPECT_EQ(read->int32Value(), 70000); break;
      case 1005: EXPECT_EQ(OdUInt64(read->handleFieldValue()), 0x1A2Bu); break;
      case 1004: EXPECT_EQ(read->binaryChunkValue().length(), 2u); break;
      default: EXPECT_EQ(read->stringValue(), item->stringValue()); break;
    }
  }
  EXPECT_TRUE(reader.atEnd());
}

}  // namespace

}  // namespace fileio_dwg_r12_records_test

namespace fileio_dwg_r12_records_test {

namespace {

// --- The body writers, read back through the loader. -----------------------------------------------

class DwgR12WritersTest : public DwgR12RecordsTest {
 protected:
  // The entity's record as an R12 writer would put it together (elevation and thickness in the
  // common part), loaded back from a file of its own.
  OdDbObjectPtr roundTrip(OdDbEntity* entity) {
    // A state of its own for each trip suits entities that are one record. Polylines and inserts
    // with members must not come through here, as their records have to share a state and a file;
    // those tests build the file themselves.
    R12WriterState state;
    Builder builder;
    builder.entities = {recordOf(state, entity)};
    load(builder.build());
    const std::vector<OdDbObjectPtr> entities = modelEntities();
    // An expectation and not an assertion, since the fatal form cannot be used in a function that
    // returns a value. With no entity read the caller gets a null pointer, which its own assertion
    // then reports.
    EXPECT_EQ(entities.size(), 1u);
    return entities.empty() ? OdDbObjectPtr() : entities[0];
  }
  // Does the work around the body writers: finds the row for the entity's class, lets it write the
  // body, and then puts the common part, which the writer left in the state, in front of that
  // body.
  Bytes recordOf(R12WriterState& state, OdDbEntity* entity) {
    const R12EntityWriterRow* row = findR12EntityWriter(entity->classDescriptor()->className());
    EXPECT_NE(row, nullptr);
    // Without a row or a write function there is nothing to call, and the empty result puts no
    // record into the file.
    if (!row || !row->write) return Bytes();
    // The option word, flags, elevation and thickness belong to one record and must not leak into
    // the next. What spans records outlives the reset: the viewport places and numbers gathered
    // over several records are still there at the end.
    state.resetRecord();
    R12BodyWriter out(30);
    row->write(state, out, entity);
    Record r;
    r.type = static_cast<OdUInt8>(row->type);
    r.options = state.optionWord;
    r.flags = state.entityFlags;
    // Records of these four types keep z in their own points. An elevation in the common part
    // would say the same thing a second time, so it is left out for them.
    const bool pointsCarryZ = row->type == 1 || row->type == 2 || row->type == 21 || row->type == 22;
    // Elevation goes before thickness, in the order of their flag bits 4 and 8. A zero value sets
    // no flag and writes no bytes, and the reader then assumes 0.
    if (state.entityElevation != 0.0 && !pointsCarryZ) {
      r.flags |= 4;
      r12test::putDouble(r.body, state.entityElevation);
    }
    if (state.entityThickness != 0.0) {
      r.flags |= 8;
      r12test::putDouble(r.body, state.entityThickness);
    }
    // The body can be added only now, because the writer finds out the elevation and thickness
    // while it writes the body, yet the file has them in front.
    r.body.insert(r.body.end(), out.bytes().begin(), out.bytes().end());
    return r12test::recordBytes(r, true);
  }
  // A whole table record: the common part and the body of its kind.
  static Bytes tableRecordOf(R12WriterState& state, int kind, const OdDbSymbolTableRecord* record) {
    // Both writers put their bytes into one buffer, so any offset noted in the state while the
    // second one writes counts from the start of the whole record, common part included. The state
    // is not reset here.
    R12BodyWriter out(30);
    r12RecordWriter(kR12Common)(state, out, record);
    r12RecordWriter(kind)(state, out, record);
    return out.bytes();
  }
  OdDbObjectPtr recordNamed(const OdDbObjectId& tableId, const OdChar* name) {
    OdDbObjectPtr tableObject = tableId.fetchObject(OdDb::kForRead);
    // Throws if the object is not a symbol table. A name that is not in the table is left to the
    // caller, which looks at the returned pointer.
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(tableObject.get());
    return table->lookupId(OdString(name)).fetchObject(OdDb::kForRead);
  }
};

// For points that pass through a plane's frame and back, where the rounding of the matrix products
// rules out an exact comparison.
bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

// One block for each kind of entity whose record is complete in itself; each starts from a new
// object, so a value not set there must come back as its default.
TEST_F(DwgR12WritersTest, BodiesReadBackAsWritten) {
  {
    SCOPED_TRACE("line in the plane, with thickness");
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(OdGePoint3d(1, 2, 0));
    line->assignEndPoint(OdGePoint3d(3, 4, 0));
    // Thickness is not in the body of the line but in the common part, under flag 8.
    line->assignThickness(2.5);
    OdDbLinePtr read = OdDbLinePtr::cast(roundTrip(line.get()).get());
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read->fetchEndPoint(), OdGePoint3d(3, 4, 0));
    EXPECT_EQ(read->fetchThickness(), 2.5);
  }
  {
    SCOPED_TRACE("line in space");
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(OdGePoint3d(1, 2, 3));
    line->assignEndPoint(OdGePoint3d(4, 5, 6));
    OdDbLinePtr read = OdDbLinePtr::cast(roundTrip(line.get()).get());
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read->fetchStartPoint(), OdGePoint3d(1, 2, 3));
    EXPECT_EQ(read->fetchEndPoint(), OdGePoint3d(4, 5, 6));
  }
  {
    SCOPED_TRACE("arc on a tilted plane");
    OdDbArcPtr arc = OdDbArc::createObject();
    // The normal is given with length √2, so the result is compared with the normal the arc itself
    // reports and not with (0, 1, 1).
    arc->assign2dNormal(OdGeVector3d(0, 1, 1));
    arc->assignCenter(OdGePoint3d(1, 2, 3));
    arc->assignRadius(4);
    arc->assignStartAngle(0.5);
    arc->assignEndAngle(2.0);
    OdDbArcPtr read = OdDbArcPtr::cast(roundTrip(arc.get()).get());
    ASSERT_FALSE(read.isNull());
    EXPECT_TRUE(near(read->fetchCenter(), OdGePoint3d(1, 2, 3)));
    EXPECT_EQ(read->fetchRadius(), 4);
    EXPECT_EQ(read->fetchEndAngle(), 2.0);
    EXPECT_TRUE(read->fetchNormal().isEqualTo(arc->fetchNormal()));
  }
  {
    // As a file stores it: the angles taken one at a time within their turn would be equal.
    SCOPED_TRACE("arc of a whole turn from -pi to pi");
    OdDbArcPtr arc = OdDbArc::createObject();
    arc->assignRadius(4);
    constexpr double kPi = 3.14159265358979323846;
    // The angles go in through the implementation, just as given; the sweep is what must survive,
    // since a start and an end that coincide would leave an arc of nothing.
    OdDbArcImpl::getImpl(arc.get())->setFileAngles(-kPi, kPi);
    OdDbArcPtr read = OdDbArcPtr::cast(roundTrip(arc.get()).get());
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(odgeArcSweep(read->fetchStartAngle(), read->fetchEndAngle()), 2 * kPi);
  }
  {
    // Each R12 angle lies within one turn: 0 to 400 degrees is the arc of 40, and 370 to 380 that of
    // 10 degrees from 10.
    SCOPED_TRACE("arc stored beyond a turn");
    constexpr double kDegree = 3.14159265358979323846 / 180;
    for (const double turns : {0.0, 1.0}) {
      OdDbArcPtr arc = OdDbArc::createObject();
      arc->assignRadius(4);
      // The factor picks the case: 0 gives the angles 0 and 400 degrees, 1 gives 370 and 380. The
      // expected values below use the same factor, a start of 0 or 10 and a sweep of 40 or 10
      // degrees.
      OdDbArcImpl::getImpl(arc.get())->setFileAngles(turns * 370 * kDegree, (400 - turns * 20) * kDegree);
      OdDbArcPtr read = OdDbArcPtr::cast(roundTrip(arc.get()).get());
      ASSERT_FALSE(read.isNull());
      EXPECT_NEAR(read->fetchStartAngle(), turns * 10 * kDegree, 1e-12);
      EXPECT_NEAR(odgeArcSweep(read->fetchStartAngle(), read->fetchEndAngle()), (40 - turns * 30) * kDegree, 1e-12);
    }
  }
  {
    SCOPED_TRACE("face with an invisible edge");
    OdDbFacePtr face = OdDbFace::createObject();
    // Corner i is (i, 2i, 1), so each corner can be told from the others; corner 3 is (3, 6, 1).
    for (OdUInt16 i = 0; i < 4; ++i) face->assignVertexAt(i, OdGePoint3d(i, i * 2.0, 1));
    face->makeEdgeInvisibleAt(2);
    OdDbFacePtr read = OdDbFacePtr::cast(roundTrip(face.get()).get());
    ASSERT_FALSE(read.isNull());
    OdGePoint3d corner;
    read->fetchVertexAt(3, corner);
    EXPECT_EQ(corner, OdGePoint3d(3, 6, 1));
    EXPECT_FALSE(read->isEdgeVisibleAt(2));
    // A neighbouring edge is looked at too, so that a mask shifted by one bit or set for all edges
    // is noticed.
    EXPECT_TRUE(read->isEdgeVisibleAt(1));
  }
  {
    SCOPED_TRACE("multiple insert");
    OdDbMInsertBlockPtr insert = OdDbMInsertBlock::createObject();
    insert->assignPosition(OdGePoint3d(5, 6, 0));
    insert->assignScaleFactors(OdGeScale3d(2, 3, 1));
    insert->setColumnCount(4);
    insert->setRowSpacing(1.5);
    OdDbObjectPtr read = roundTrip(insert.get());
    OdDbMInsertBlock* multiple = dynamic_cast<OdDbMInsertBlock*>(read.get());
    ASSERT_NE(multiple, nullptr);
    EXPECT_EQ(multiple->columnCount(), 4);
    // The row count was never set. It stays 1 beside a row spacing of 1.5, so a spacing alone must
    // not change the count.
    EXPECT_EQ(multiple->rowCount(), 1);
    EXPECT_EQ(multiple->rowSpacing(), 1.5);
    EXPECT_EQ(multiple->fetchScaleFactors().sy, 3);
    EXPECT_EQ(multiple->fetchPosition(), OdGePoint3d(5, 6, 0));
  }
}

TEST_F(DwgR12WritersTest, ShapesReadBackWithTheirOptions) {
  OdDbShapePtr shape = OdDbShape::createObject();
  shape->assignPosition(OdGePoint3d(6, 7, 1.5));
  shape->assignSize(2);
  // The number lies above 127 on purpose: taken as a signed byte, 131 would come back as -125.
  shape->assignShapeNumber(131);
  shape->assignRotation(0.5);
  shape->assignWidthFactor(0.75);
  shape->assignOblique(0.125);
  OdDbObjectPtr read = roundTrip(shape.get());
  OdDbShape* back = dynamic_cast<OdDbShape*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->fetchPosition(), OdGePoint3d(6, 7, 1.5));
  EXPECT_EQ(back->fetchSize(), 2.0);
  EXPECT_EQ(back->shapeNumber(), 131);
  EXPECT_EQ(back->fetchRotation(), 0.5);
  EXPECT_EQ(back->fetchWidthFactor(), 0.75);
  EXPECT_EQ(back->fetchOblique(), 0.125);
  // The first text style stands for a style the file does not number.
  EXPECT_FALSE(back->styleId().isNull());
}

// The writer has to place the points of each class in the shared dimension fields, and the reader
// has to take them out for the same class. Distinct coordinates show a pair that was exchanged.
TEST_F(DwgR12WritersTest, DimensionsReadBackAsTheirOwnKindWithTheirPoints) {
  {
    SCOPED_TRACE("rotated, with its rotation and text");
    OdSmartPtr<OdDbRotatedDimension> dimension = OdDbRotatedDimension::createObject();
    dimension->assignFirstExtensionPoint(OdGePoint3d(1, 2, 0));
    dimension->assignSecondExtensionPoint(OdGePoint3d(5, 2, 0));
    dimension->assignDimensionLinePoint(OdGePoint3d(5, 4, 0));
    dimension->assignRotationAngle(0.25);
    // The text has characters around the <> mark, so it cannot be mistaken for the default
    // measurement text.
    dimension->assignDimensionText(OdString(OD_T("<> mm")));
    dimension->assignTextPosition(OdGePoint3d(3, 4.5, 0));
    OdDbObjectPtr read = roundTrip(dimension.get());
    OdDbRotatedDimension* back = dynamic_cast<OdDbRotatedDimension*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fetchFirstExtensionPoint(), OdGePoint3d(1, 2, 0));
    EXPECT_EQ(back->fetchSecondExtensionPoint(), OdGePoint3d(5, 2, 0));
    EXPECT_EQ(back->fetchDimensionLinePoint(), OdGePoint3d(5, 4, 0));
    EXPECT_DOUBLE_EQ(back->fetchRotationAngle(), 0.25);
    EXPECT_EQ(back->fetchDimensionText(), OdString(OD_T("<> mm")));
  }
  {
    SCOPED_TRACE("radial, with its leader length");
    OdSmartPtr<OdDbRadialDimension> dimension = OdDbRadialDimension::createObject();
    dimension->assignCenterPoint(OdGePoint3d(1, 1, 0));
    dimension->assignChordPoint(OdGePoint3d(4, 5, 0));
    dimension->assignLeaderLength(1.5);
    OdDbObjectPtr read = roundTrip(dimension.get());
    OdDbRadialDimension* back = dynamic_cast<OdDbRadialDimension*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fetchCenterPoint(), OdGePoint3d(1, 1, 0));
    EXPECT_EQ(back->fetchChordPoint(), OdGePoint3d(4, 5, 0));
    EXPECT_DOUBLE_EQ(back->fetchLeaderLength(), 1.5);
  }
  {
    SCOPED_TRACE("two-line angular, with its arc point");
    OdSmartPtr<OdDb2LineAngularDimension> dimension = OdDb2LineAngularDimension::createObject();
    dimension->assignFirstLineStart(OdGePoint3d(0, 0, 0));
    dimension->assignFirstLineEnd(OdGePoint3d(4, 0, 0));
    dimension->assignSecondLineStart(OdGePoint3d(0, 1, 0));
    dimension->assignSecondLineEnd(OdGePoint3d(3, 3, 0));
    // The arc point is a fifth point next to the two ends of each line, so this is the kind with
    // the most points in one record.
    dimension->assignDimensionArcPoint(OdGePoint3d(2, 1, 0));
    OdDbObjectPtr read = roundTrip(dimension.get());
    OdDb2LineAngularDimension* back = dynamic_cast<OdDb2LineAngularDimension*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fetchFirstLineEnd(), OdGePoint3d(4, 0, 0));
    EXPECT_EQ(back->fetchSecondLineStart(), OdGePoint3d(0, 1, 0));
    EXPECT_EQ(back->fetchSecondLineEnd(), OdGePoint3d(3, 3, 0));
    EXPECT_EQ(back->fetchDimensionArcPoint(), OdGePoint3d(2, 1, 0));
  }
}

TEST_F(DwgR12WritersTest, TextsAndAttributeDefinitionsReadBackWithTheirOptions) {
  {
    SCOPED_TRACE("text with options");
    OdDbTextPtr text = OdDbText::createObject();
    text->setPlainString(OdString(OD_T("HELLO")));
    text->setBasePoint(OdGePoint3d(1, 2, 1.5));
    text->setCharHeight(2.0);
    text->setBaselineAngle(0.5);
    text->setSlantAngle(0.2);
    text->setFlippedX(true);
    text->setHorizontalJustify(1);
    // The base point and the alignment point have the same z because the record keeps only x and y
    // for each and one elevation for both. With two different heights one of them could not come
    // back.
    text->setJustifyPoint(OdGePoint3d(5, 6, 1.5));
    OdDbObjectPtr object = roundTrip(text.get());
    const OdDbText* read = dynamic_cast<const OdDbText*>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->plainString(), OdString(OD_T("HELLO")));
    EXPECT_EQ(read->basePoint(), OdGePoint3d(1, 2, 1.5));
    EXPECT_EQ(read->justifyPoint(), OdGePoint3d(5, 6, 1.5));
    EXPECT_EQ(read->charHeight(), 2.0);
    EXPECT_EQ(read->baselineAngle(), 0.5);
    EXPECT_EQ(read->slantAngle(), 0.2);
    EXPECT_EQ(read->charWidthScale(), 1.0);
    EXPECT_TRUE(read->isFlippedX());
    // Only one of the two flips was set, which shows that the mirror bits are not exchanged or
    // written together.
    EXPECT_FALSE(read->isFlippedY());
    EXPECT_EQ(read->horizontalJustify(), 1);
  }
  {
    SCOPED_TRACE("attribute definition on a tilted plane");
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    definition->setTag(OdString(OD_T("PART")));
    definition->setPrompt(OdString(OD_T("Part number")));
    // Digits alone, with leading zeros, must remain a text and not lose their zeros.
    definition->setPlainString(OdString(OD_T("0000")));
    definition->setFieldLength(8);
    definition->setInvisible(true);
    definition->setVerticalJustify(2);
    // A normal other than the z axis makes the writer add the extrusion field, which has to agree
    // with the vertical mode set above about the order of the fields.
    definition->setPlaneNormal(OdGeVector3d(0, 1, 0));
    OdDbObjectPtr object = roundTrip(definition.get());
    const OdDbAttributeDefinition* read = dynamic_cast<const OdDbAttributeDefinition*>(object.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->tag(), OdString(OD_T("PART")));
    EXPECT_EQ(read->prompt(), OdString(OD_T("Part number")));
    EXPECT_EQ(read->plainString(), OdString(OD_T("0000")));
    EXPECT_EQ(read->fieldLength(), 8);
    EXPECT_TRUE(read->isInvisible());
    EXPECT_FALSE(read->isConstant());
    EXPECT_EQ(read->verticalJustify(), 2);
    EXPECT_EQ(read->planeNormal(), OdGeVector3d(0, 1, 0));
  }
}

TEST_F(DwgR12WritersTest, InsertWithItsAttributesReadsBack) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignPosition(OdGePoint3d(3, 4, 0));
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  attribute->setTag(OdString(OD_T("SIZE")));
  attribute->setPlainString(OdString(OD_T("M8")));
  // The attribute is attached to the insert before the insert is written, since the insert's
  // record has to say that attributes follow. The attribute itself still becomes a record of its
  // own.
  reference->addAttribute(attribute.get());
  OdDbSequenceEndPtr end = OdDbSequenceEnd::createObject();
  R12WriterState state;
  Builder builder;
  // The elements of a braced list are evaluated from left to right, so the shared state sees the
  // insert, then its attribute, then the end, as the file needs them.
  builder.entities = {recordOf(state, reference.get()), recordOf(state, attribute.get()), recordOf(state, end.get())};
  // The sequence end has closed the group in the writer's state. Were it still open, the next
  // entity written would count as a member.
  EXPECT_FALSE(state.subEntitiesFollow);
  load(builder.build());
  const std::vector<OdDbObjectPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 1u);
  const OdDbBlockReference* read = dynamic_cast<const OdDbBlockReference*>(entities[0].get());
  ASSERT_NE(read, nullptr);
  OdDbObjectIteratorPtr it = read->makeAttributeIterator();
  ASSERT_FALSE(it->isAtEnd());
  OdDbObjectPtr readAttribute = it->currentId().fetchObject(OdDb::kForRead);
  const OdDbAttribute* first = dynamic_cast<const OdDbAttribute*>(readAttribute.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->tag(), OdString(OD_T("SIZE")));
  EXPECT_EQ(first->plainString(), OdString(OD_T("M8")));
  it->stepOnce();
  EXPECT_TRUE(it->isAtEnd());
}

// A polyline's vertices or an insert's attributes without their sequence end, followed by a line
// and a circle: the next record ends them as the end would. The owner keeps what it read and gets
// a sequence end, the line and the circle are read as themselves, and the missing end is named.
TEST_F(DwgR12WritersTest, ASequenceWithoutItsEndEndsAtTheNextRecord) {
  // A 3D polyline stays one when it loads.
  OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
  OdDb3dPolylineVertexPtr vertices[2] = {OdDb3dPolylineVertex::createObject(), OdDb3dPolylineVertex::createObject()};
  vertices[1]->assignPosition(OdGePoint3d(4, 1, 0));
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  attribute->setTag(OdString(OD_T("SIZE")));
  reference->addAttribute(attribute.get());
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignEndPoint(OdGePoint3d(10, 10, 0));
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignRadius(3);
  OdDbSequenceEndPtr end = OdDbSequenceEnd::createObject();
  // Each case lists raw pointers to the entities above, whose smart pointers live to the end of
  // the test. The same objects are written again in several cases, so writing must leave them
  // usable.
  const struct {
    const char* what;
    std::vector<OdDbEntity*> records;
    int members;
    const char* note;  // after the owner's handle
  } cases[] = {
      {"vertices, then their end",
       {polyline.get(), vertices[0].get(), vertices[1].get(), end.get(), line.get(), circle.get()},
       2,
       ""},
      {"vertices without their end",
       {polyline.get(), vertices[0].get(), vertices[1].get(), line.get(), circle.get()},
       2,
       "no SEQEND before LINE"},
      {"an attribute without its end",
       {reference.get(), attribute.get(), line.get(), circle.get()},
       1,
       "no SEQEND before LINE"},
      {"a vertex and the end of the entities",
       {line.get(), circle.get(), polyline.get(), vertices[0].get()},
       1,
       "no SEQEND before the end of the entities"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    R12WriterState state;
    Builder builder;
    for (OdDbEntity* entity : c.records) builder.entities.push_back(recordOf(state, entity));
    // Collects the repair report of one load. It is created anew in each pass so that warnings
    // from an earlier case do not add up.
    OdStaticRxObject<OdDbHostAppServices> host;
    std::string bytes = builder.build();
    db = dbtest::loadDrawingBytes(bytes, &host);
    std::vector<std::string> kinds;
    OdDbObjectId ownerId;
    for (const OdDbObjectPtr& entity : modelEntities()) {
      kinds.push_back(dbtest::narrow(entity->classDescriptor()->dxfName()));
      // Of the entities in each file only the polyline or the insert has a container for members,
      // so the last match is the owner.
      if (OdDbObjectImpl::getImpl(entity.get())->entityContainerPart()) ownerId = entity->ownId();
    }
    // For the cases that begin with the owner its own name is taken from the result, so what is
    // compared there is the number of entities and that the line and the circle follow as
    // themselves. In the last case the owner comes third and is named outright.
    const std::vector<std::string> expected =
        c.records[0] == line.get() ? std::vector<std::string>{"LINE", "CIRCLE", "POLYLINE"}
                                   : std::vector<std::string>{kinds.empty() ? "" : kinds[0], "LINE", "CIRCLE"};
    EXPECT_EQ(kinds, expected);
    ASSERT_FALSE(ownerId.isNull());
    OdDbObjectPtr owner = ownerId.fetchObject(OdDb::kForRead);
    auto* sequence =
        dynamic_cast<OdEntitySeqEndContainer*>(OdDbObjectImpl::getImpl(owner.get())->entityContainerPart());
    ASSERT_NE(sequence, nullptr);
    int members = 0;
    for (OdDbObjectIteratorPtr it = sequence->createEntityIterator(); !it->isAtEnd(); it->stepOnce()) ++members;
    EXPECT_EQ(members, c.members);
    // Holds in all cases, whether the sequence end came from the file or was made on loading.
    EXPECT_FALSE(sequence->openSequenceEnd(OdDb::kForRead).isNull());
    const std::vector<std::string> warnings = host.repairReport().warnings();
    // An empty note marks the case with a proper end, which must load without any warning. For the
    // others the message ends, for example, in "POLYLINE: no SEQEND before LINE".
    if (*c.note) {
      ASSERT_EQ(warnings.size(), 1u);
      // The file's records carry no handles: the one the load made is not named.
      EXPECT_EQ(warnings[0], "1 sequence without its end is closed where the next record begins: " +
                                 dbtest::narrow(owner->classDescriptor()->dxfName()) + ": " + c.note);
    } else {
      EXPECT_TRUE(warnings.empty());
    }
    // The host lives only as long as this pass, but the database is a member of the fixture and
    // would outlive it. The object and then the database are therefore released here, while the
    // host still exists.
    owner = nullptr;
    db = nullptr;
  }
}

// A viewport header record points to its viewport by the place of the entity in the file, which is
// known only after the file has been laid out. The table record is therefore written with room for
// the address and completed later.
TEST_F(DwgR12WritersTest, DimensionStyleAndViewportHeaderRecordsReadBack) {
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::newInstance();
  style->setRecordName(OdString(OD_T("MINE")));
  OdDbDimStyleTableRecordImpl* d = OdDbDimStyleTableRecordImpl::getImpl(style.get());
  d->m_DIMSCALE = 2.5;
  d->m_DIMTVP = 0.75;
  // Only the second of the pair is set; the first is checked to be still 0 after loading, so a
  // swap of the two would show.
  d->m_DIMSE2 = 1;
  d->m_DIMTAD = 1;
  d->m_DIMSOXD = 1;
  d->m_DIMPOST = OdString(OD_T("<> mm"));
  // The arrow blocks travel as names. Entry 1 becomes DIMBLK1 and entry 2 DIMBLK2 on reading, one
  // with a built-in name and one without, because the two are treated differently.
  d->m_fileArrowNames[1] = OdString(OD_T("DOT"));
  d->m_fileArrowNames[2] = OdString(OD_T("MYARROW"));
  d->m_DIMCLRT.setColorIndexValue(3);
  d->m_DIMGAP = 0.125;

  // A viewport in a drawing of its own, so that its header record can name it.
  OdDbDatabasePtr source = dbtest::newDatabase();
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  viewport->setCenterPointValue(OdGePoint3d(5, 5, 0));
  viewport->setWidthValue(4.0);
  viewport->setHeightValue(3.0);
  source->addObjectToDatabase(viewport.get());
  OdDbVXTableRecordPtr header = OdDbVXTableRecord::newInstance();
  header->setViewportId(viewport->ownId());
  OdDbSymbolTableRecordImpl::getImpl(header.get())->setFlagBit(0x01, true);

  R12WriterState state;
  const Bytes headerBytes = tableRecordOf(state, kR12Vx, header.get());
  // The state notes for each header record which viewport it means and at which offset within the
  // record the address belongs.
  ASSERT_EQ(state.viewportAddressPlaces.size(), 1u);
  EXPECT_EQ(state.viewportAddressPlaces[0].first, viewport->ownId());
  Builder builder;
  builder.tables = {{Builder::kDimStyleEntry, {tableRecordOf(state, kR12DimStyle, style.get())}},
                    {Builder::kVxEntry, {headerBytes}}};
  builder.entities = {recordOf(state, viewport.get())};
  // The first viewport written becomes the active one when the state knows of no other.
  EXPECT_EQ(state.activeViewportNumber, 1);
  // The writer puts the viewport's address where its header record left room for it.
  builder.build();
  r12test::set32(builder.tables[1].records[0], state.viewportAddressPlaces[0].second,
                 static_cast<OdUInt32>(builder.entitiesAt));
  load(builder.build());

  OdDbObjectPtr styleObject = recordNamed(db->idOfDimStyleTable(), OD_T("MINE"));
  ASSERT_FALSE(styleObject.isNull());
  const OdDbDimStyleTableRecordImpl* readStyle =
      OdDbDimStyleTableRecordImpl::getImpl(static_cast<const OdDbDimStyleTableRecord*>(styleObject.get()));
  EXPECT_EQ(readStyle->m_DIMSCALE, 2.5);
  EXPECT_EQ(readStyle->m_DIMTVP, 0.75);
  EXPECT_EQ(readStyle->m_DIMSE2, 1);
  EXPECT_EQ(readStyle->m_DIMSE1, 0);
  EXPECT_EQ(readStyle->m_DIMTAD, 1);
  EXPECT_EQ(readStyle->m_DIMSOXD, 1);
  EXPECT_EQ(readStyle->m_DIMPOST, OdString(OD_T("<> mm")));
  // A built-in arrow gets its block made; another arrow without a block stays a name.
  EXPECT_TRUE(readStyle->m_fileArrowNames[1].isEmpty());
  OdDbObjectPtr dotBlock = readStyle->m_DIMBLK1.fetchObject();
  ASSERT_FALSE(dotBlock.isNull());
  // The block made for the arrow has an underscore before the name that the file gave, and the
  // comparison ignores case.
  EXPECT_EQ(static_cast<OdDbBlockTableRecord*>(dotBlock.get())->recordName().compareIgnoringCase(OD_T("_DOT")), 0);
  EXPECT_EQ(readStyle->m_fileArrowNames[2], OdString(OD_T("MYARROW")));
  EXPECT_TRUE(readStyle->m_DIMBLK2.isNull());
  EXPECT_EQ(readStyle->m_DIMCLRT.colorIndexValue(), 3);
  EXPECT_EQ(readStyle->m_DIMGAP, 0.125);

  const std::vector<OdDbObjectPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 1u);
  const OdDbViewport* readViewport = dynamic_cast<const OdDbViewport*>(entities[0].get());
  ASSERT_NE(readViewport, nullptr);
  EXPECT_EQ(readViewport->fetchCenterPoint(), OdGePoint3d(5, 5, 0));
  EXPECT_EQ(readViewport->fetchWidth(), 4.0);
  EXPECT_EQ(readViewport->fetchHeight(), 3.0);
  // The header record found its viewport by the address: the first viewport is named "1" and on.
  OdDbObjectPtr headerObject = recordNamed(OdDbDatabaseCachedIds::of(db)->vxTableId(), OD_T("1"));
  const OdDbVXTableRecord* readHeader = dynamic_cast<const OdDbVXTableRecord*>(headerObject.get());
  ASSERT_NE(readHeader, nullptr);
  EXPECT_EQ(readHeader->viewportId(), readViewport->ownId());
  EXPECT_TRUE(readHeader->isOn());
}

// The header's active viewport number names a viewport; its header record becomes the drawing's
// active one, and a writer numbering the viewports again gives that viewport the active number.
TEST_F(DwgR12WritersTest, ActiveViewportHeaderRecordReadsBackAndIsWrittenActive) {
  OdDbDatabasePtr source = dbtest::newDatabase();
  // One state for both pairs of records, so that it holds the address places of the two header
  // records in the order they were written, the same order as in the table.
  R12WriterState state;
  std::vector<Bytes> headerRecords, viewportRecords;
  for (int i = 0; i < 2; ++i) {
    OdDbViewportPtr viewport = OdDbViewport::createObject();
    viewport->setCenterPointValue(OdGePoint3d(5.0 * i, 5, 0));
    viewport->setWidthValue(4.0);
    viewport->setHeightValue(3.0);
    source->addObjectToDatabase(viewport.get());
    OdDbVXTableRecordPtr header = OdDbVXTableRecord::newInstance();
    header->setViewportId(viewport->ownId());
    // Header first, then its viewport, as in the test above: the address is not needed while
    // writing, only the place for it.
    headerRecords.push_back(tableRecordOf(state, kR12Vx, header.get()));
    viewportRecords.push_back(recordOf(state, viewport.get()));
  }
  ASSERT_EQ(state.viewportAddressPlaces.size(), 2u);
  // The number counts viewports from 1, and 0 says that none is active.
  for (OdUInt16 active : {0, 1, 2}) {
    SCOPED_TRACE(active);
    Builder builder;
    // The builder gets its own copies, so the addresses filled in below do not touch the records
    // kept for the next pass.
    builder.tables = {{Builder::kVxEntry, headerRecords}};
    builder.entities = viewportRecords;
    builder.headerWords = {{Builder::kActiveViewportNumber, active}};
    builder.build();
    for (size_t i = 0; i < 2; ++i) {
      // Viewport i starts after the records in front of it: the first at the start of the
      // entities, the second one record length later.
      size_t address = builder.entitiesAt;
      for (size_t j = 0; j < i; ++j) address += viewportRecords[j].size();
      r12test::set32(builder.tables[0].records[i], state.viewportAddressPlaces[i].second,
                     static_cast<OdUInt32>(address));
    }
    load(builder.build());
    const std::vector<OdDbObjectPtr> entities = modelEntities();
    ASSERT_EQ(entities.size(), 2u);
    const OdDbObjectId activeId = OdDbDatabaseFiling::of(db)->activeViewportEntityHeaderId();
    if (active == 0) {
      EXPECT_TRUE(activeId.isNull());
    } else {
      OdDbObjectPtr object = activeId.fetchObject(OdDb::kForRead);
      const OdDbVXTableRecord* record = dynamic_cast<const OdDbVXTableRecord*>(object.get());
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->viewportId(), entities[active - 1]->ownId());
    }
    // Written again: the active viewport takes the active number; without one, the first does.
    R12WriterState again;
    // With the database set, the state can look up which viewport is active there, instead of
    // taking the first one it meets.
    again.database = db;
    // The bytes are thrown away: the entities are written only so that the state numbers them in
    // order.
    for (const OdDbObjectPtr& entity : entities) recordOf(again, static_cast<OdDbEntity*>(entity.get()));
    EXPECT_EQ(again.activeViewportNumber, active == 0 ? 1 : active);
  }
}

// The polyline's widths are defaults for its vertices, so a width can come back on a vertex that
// never had one.
TEST_F(DwgR12WritersTest, PolylineWithItsVerticesReadsBack) {
  OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
  polyline->assignDefaultStartWidth(0.5);
  // The vertices have z 0; the height of the whole curve is the polyline's elevation and is read
  // back from there.
  polyline->assignElevation(2.0);
  polyline->setPolylineClosed();
  OdDb2dVertexPtr first = OdDb2dVertex::createObject();
  first->assignPosition(OdGePoint3d(1, 1, 0));
  first->assignBulge(0.25);
  OdDb2dVertexPtr second = OdDb2dVertex::createObject();
  second->assignPosition(OdGePoint3d(4, 1, 0));
  second->assignStartWidth(0.5);
  second->assignEndWidth(1.0);
  OdDbSequenceEndPtr end = OdDbSequenceEnd::createObject();
  R12WriterState state;
  Builder builder;
  builder.entities = {recordOf(state, polyline.get()), recordOf(state, first.get()), recordOf(state, second.get()),
                      recordOf(state, end.get())};
  EXPECT_FALSE(state.subEntitiesFollow);
  load(builder.build());
  const std::vector<OdDbObjectPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 1u);
  OdDb2dPolyline* read = dynamic_cast<OdDb2dPolyline*>(entities[0].get());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->isClosedCurve());
  EXPECT_EQ(read->fetchElevation(), 2.0);
  const std::vector<OdDb2dVertexPtr> vertices = verticesOf(read);
  ASSERT_EQ(vertices.size(), 2u);
  EXPECT_EQ(vertices[0]->fetchBulge(), 0.25);
  // The first vertex was given no width. The 0.5 is the polyline's default start width, taken over
  // when the vertex is read.
  EXPECT_EQ(vertices[0]->fetchStartWidth(), 0.5);
  EXPECT_EQ(vertices[1]->fetchEndWidth(), 1.0);
  EXPECT_EQ(vertices[1]->fetchPosition().x, 4.0);
}

// A 3D polyline's spline fit lives in its flags and its curve type: both are written and read back.
TEST_F(DwgR12WritersTest, SplineFitOf3dPolylineReadsBack) {
  const OdGePoint3d corners[3] = {{0, 0, 0}, {2, 3, 1}, {5, 0, 2}};
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
    for (const OdGePoint3d& corner : corners) {
      OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
      vertex->assignPosition(corner);
      polyline->appendVertexEntity(vertex.get());
    }
    // Converting needs the vertices, so they are appended before. Kind 0 means no spline, and the
    // assertion after it makes sure that the object really has the kind about to be written.
    ASSERT_EQ(polyline->convertToPolyType(kind), eOk);
    ASSERT_EQ(polyline->fetchSplineKind(), kind);
    R12WriterState state;
    Builder builder;
    builder.entities.push_back(recordOf(state, polyline.get()));
    // The file gets the three plain corners as vertex records, made anew, and not the vertices the
    // converted polyline may hold by now. Only the header record has to carry the fit.
    for (const OdGePoint3d& corner : corners) {
      OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
      vertex->assignPosition(corner);
      builder.entities.push_back(recordOf(state, vertex.get()));
    }
    // The temporary pointer lives until the end of the full expression, so the sequence end is
    // still there while its record is written.
    builder.entities.push_back(recordOf(state, OdDbSequenceEnd::createObject().get()));
    load(builder.build());
    const std::vector<OdDbObjectPtr> entities = modelEntities();
    ASSERT_EQ(entities.size(), 1u);
    OdDb3dPolyline* read = dynamic_cast<OdDb3dPolyline*>(entities[0].get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->fetchSplineKind(), kind);
    EXPECT_EQ(read->fetchFlags() & 0x04, kind ? 0x04 : 0);
  }
}

// Two meshes stand one after the other in one file and share a writer state, so the end of the
// first must close it before the second begins. Their vertices have the same positions, and each
// mesh must get only its own four.
TEST_F(DwgR12WritersTest, MeshesReadBackWithTheirVerticesAndFaces) {
  const OdGePoint3d corners[4] = {{0, 0, 1}, {2, 0, 1}, {2, 2, 1.5}, {0, 2, 1}};
  R12WriterState state;
  Builder builder;
  OdDbPolyFaceMeshPtr polyface = OdDbPolyFaceMesh::createObject();
  builder.entities.push_back(recordOf(state, polyface.get()));
  for (const OdGePoint3d& corner : corners) {
    OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::createObject();
    vertex->assignPosition(corner);
    builder.entities.push_back(recordOf(state, vertex.get()));
  }
  OdDbFaceRecordPtr face = OdDbFaceRecord::createObject();
  // Indices count the mesh's vertices from 1. The fourth is negative, and the sign is part of the
  // value and must survive together with the number.
  for (OdUInt16 i = 0; i < 3; ++i) face->assignVertexIndexAt(i, static_cast<OdInt16>(i + 1));
  face->assignVertexIndexAt(3, -4);
  builder.entities.push_back(recordOf(state, face.get()));
  builder.entities.push_back(recordOf(state, OdDbSequenceEnd::createObject().get()));

  OdDbPolygonMeshPtr grid = OdDbPolygonMesh::createObject();
  grid->assignMVertexCount(2);
  grid->assignNVertexCount(2);
  grid->assignMSurfaceDensity(3);
  grid->assignNSurfaceDensity(4);
  builder.entities.push_back(recordOf(state, grid.get()));
  for (const OdGePoint3d& corner : corners) {
    OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
    vertex->assignPosition(corner);
    builder.entities.push_back(recordOf(state, vertex.get()));
  }
  builder.entities.push_back(recordOf(state, OdDbSequenceEnd::createObject().get()));
  load(builder.build());

  const std::vector<OdDbObjectPtr> entities = modelEntities();
  ASSERT_EQ(entities.size(), 2u);
  OdDbPolyFaceMesh* readFace = dynamic_cast<OdDbPolyFaceMesh*>(entities[0].get());
  ASSERT_NE(readFace, nullptr);
  // The mesh object was never told how many vertices and faces it has, so the 4 and the 1 have to
  // reflect the records that followed it.
  EXPECT_EQ(readFace->numVertices(), 4);
  EXPECT_EQ(readFace->numFaces(), 1);
  std::vector<OdGePoint3d> positions;
  std::vector<OdInt16> indices;
  for (OdDbObjectIteratorPtr it = readFace->makeVertexIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->currentId().fetchObject(OdDb::kForRead);
    // One iterator gives vertices and face records alike; the two casts sort them, and the order
    // within each kind is kept.
    if (OdDbPolyFaceMeshVertex* vertex = dynamic_cast<OdDbPolyFaceMeshVertex*>(object.get()))
      positions.push_back(vertex->fetchPosition());
    if (OdDbFaceRecord* record = dynamic_cast<OdDbFaceRecord*>(object.get()))
      for (OdUInt16 i = 0; i < 4; ++i) indices.push_back(record->vertexIndexAt(i));
  }
  EXPECT_EQ(positions, std::vector<OdGePoint3d>(std::begin(corners), std::end(corners)));
  EXPECT_EQ(indices, (std::vector<OdInt16>{1, 2, 3, -4}));

  OdDbPolygonMesh* readGrid = dynamic_cast<OdDbPolygonMesh*>(entities[1].get());
  ASSERT_NE(readGrid, nullptr);
  EXPECT_EQ(readGrid->mVertexCount(), 2);
  EXPECT_EQ(readGrid->nVertexCount(), 2);
  EXPECT_EQ(readGrid->mSurfaceDensity(), 3);
  EXPECT_EQ(readGrid->nSurfaceDensity(), 4);
  // The list still holds the corners of the first mesh and is used again for the grid.
  positions.clear();
  for (OdDbObjectIteratorPtr it = readGrid->makeVertexIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->currentId().fetchObject(OdDb::kForRead);
    if (OdDbPolygonMeshVertex* vertex = dynamic_cast<OdDbPolygonMeshVertex*>(object.get()))
      positions.push_back(vertex->fetchPosition());
  }
  EXPECT_EQ(positions, std::vector<OdGePoint3d>(std::begin(corners), std::end(corners)));
}

// Solids and traces carry their corners in the normal's frame; a normal within the default
// tolerance of the Z axis leaves them as they are both ways, so they come back exactly.
TEST_F(DwgR12WritersTest, SolidAndTraceCornersGoThroughTheirNormalsFrame) {
  struct Case {
    const char* name;
    OdGeVector3d normal;
    bool exact;
  };
  // The third column says whether the corners must be equal to the last bit or only near. The
  // second normal is off the z axis by 1e-11, little enough to count as the axis itself.
  const Case cases[] = {{"z axis", OdGeVector3d(0, 0, 1), true},
                        {"within the tolerance of z", OdGeVector3d(1e-11, 0, 1), true},
                        {"downward", OdGeVector3d(0, 0, -1), false},
                        {"tilted", OdGeVector3d(0, 1, 1), false}};
  for (const Case& c : cases) {
    for (const bool solid : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (solid ? " solid" : " trace"));
      // The corners are laid out in the normal's frame at height 2 and moved to world coordinates.
      // For a normal equal to z within the tolerance the matrix is the identity, so they stay as
      // they are. The frame needs a unit vector, hence normal() for a case such as (0, 1, 1).
      const OdGeMatrix3d toWorld = c.normal.isEqualTo(OdGeVector3d(0, 0, 1))
                                       ? OdGeMatrix3d()
                                       : OdGeMatrix3d::normalFrameToWorld(c.normal.normal());
      OdGePoint3d corners[4] = {OdGePoint3d(5, 5, 2), OdGePoint3d(9, 5, 2), OdGePoint3d(5, 8, 2), OdGePoint3d(9, 8, 2)};
      for (OdGePoint3d& p : corners) p.transformBy(toWorld);
      OdDbEntityPtr written;
      if (solid) {
        OdDbSolidPtr s = OdDbSolid::createObject();
        s->assignNormal(c.normal);
        for (OdUInt16 i = 0; i < 4; ++i) s->assignPointAt(i, corners[i]);
        written = s;
      } else {
        OdDbTracePtr t = OdDbTrace::createObject();
        t->assignNormal(c.normal);
        for (OdUInt16 i = 0; i < 4; ++i) t->assignPointAt(i, corners[i]);
        written = t;
      }
      R12WriterState state;
      // Writes the record only to look at the elevation left in the state; the bytes are not used,
      // and the trip through a file below has its own state.
      recordOf(state, written.get());
      if (c.exact) {
        // Without a change of frame the elevation is the corners' own z, with no rounding in it.
        EXPECT_EQ(state.entityElevation, 2.0);
      }
      OdDbObjectPtr read = roundTrip(written.get());
      ASSERT_FALSE(read.isNull());
      for (OdUInt16 i = 0; i < 4; ++i) {
        const OdGePoint3d got =
            solid ? OdDbSolidPtr::cast(read.get())->pointAt(i) : OdDbTracePtr::cast(read.get())->pointAt(i);
        EXPECT_TRUE(near(got, corners[i])) << i;
        if (c.exact) {
          // An exact comparison on top of the near one: passing the corners through an almost
          // identical frame would shift the last digits, which the tolerance above would not show.
          EXPECT_EQ(got.x, corners[i].x) << i;
          EXPECT_EQ(got.y, corners[i].y) << i;
          EXPECT_EQ(got.z, 2.0) << i;
        }
      }
    }
  }
}

TEST_F(DwgR12WritersTest, ViewportRecordsReadBackAndBadCornersAreRepaired) {
  auto recordOfViewport = [](const char* name, OdGeFlatPoint lower, OdGeFlatPoint upper) {
    OdDbViewportTableRecordPtr vport = OdDbViewportTableRecord::newInstance();
    vport->setRecordName(OdString(name));
    vport->setLowerLeftCorner(lower);
    vport->setUpperRightCorner(upper);
    vport->setHeightValue(5.0);
    vport->setWidthValue(10.0);
    vport->setSnapOn(true);
    vport->setGridSpacing(OdGeFlatPoint(0.5, 0.25));
    vport->setPerspectiveOn(true);
    // Each record has its own state, as nothing in a viewport table record refers to another
    // record here.
    R12WriterState state;
    return tableRecordOf(state, kR12Viewport, vport.get());
  };
  Builder builder;
  // The record refuses such corners, so they are put into the written bytes: the upper-right x
  // follows the common part (35 bytes) and the lower-left corner.
  Bytes wideBytes = recordOfViewport("WIDE", OdGeFlatPoint(0.2, 0.2), OdGeFlatPoint(1, 1));
  Bytes outside;
  r12test::putDouble(outside, 1.5);
  // Byte 51 is where the upper-right x begins: 35 bytes of common part and two reals for the
  // lower-left corner. The 1 there is overwritten by 1.5 in place, so the record keeps its length.
  std::copy(outside.begin(), outside.end(), wideBytes.begin() + 35 + 16);
  builder.viewportRecords = {recordOfViewport("LEFT", OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 1)), wideBytes};
  load(builder.build());
  OdDbObjectPtr tableObject = db->idOfViewportTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(tableObject.get());
  // Opens a table record by name; a record that did not load shows up as a null pointer in the
  // assertion after each call.
  auto open = [&](const OdChar* name) {
    OdDbObjectPtr object = table->lookupId(OdString(name)).fetchObject(OdDb::kForRead);
    return OdDbViewportTableRecordPtr::cast(object.get());
  };
  OdDbViewportTableRecordPtr left = open(OD_T("LEFT"));
  ASSERT_FALSE(left.isNull());
  EXPECT_EQ(left->fetchUpperRightCorner().x, 0.5);
  EXPECT_EQ(left->fetchHeight(), 5.0);
  EXPECT_EQ(left->fetchWidth(), 10.0);
  EXPECT_TRUE(left->isSnapOn());
  EXPECT_TRUE(left->isPerspectiveOn());
  EXPECT_EQ(left->fetchGridSpacing().y, 0.25);
  OdDbViewportTableRecordPtr wide = open(OD_T("WIDE"));
  ASSERT_FALSE(wide.isNull());
  // The lower-left x was a valid 0.2 and yet comes back as 0. One bad corner makes the reader put
  // both back to the whole area, rather than cut the 1.5 down to 1 by itself.
  EXPECT_EQ(wide->fetchLowerLeftCorner().x, 0.0);
  EXPECT_EQ(wide->fetchUpperRightCorner().x, 1.0);
}

TEST(R12BodyWriterTest, FixedTextsAreCutOrFilledToTheirWidth) {
  R12BodyWriter out(30);
  // The result tells whether something was lost. A text of 2 in a width of 4 is filled up with
  // zero bytes; one of 6 in a width of 3 is cut to its first three characters and has no zero byte
  // at the end.
  EXPECT_FALSE(out.writeFixedText(OdString(OD_T("ab")), 4));
  EXPECT_TRUE(out.writeFixedText(OdString(OD_T("abcdef")), 3));
  EXPECT_EQ(out.bytes(), (std::vector<OdUInt8>{'a', 'b', 0, 0, 'a', 'b', 'c'}));
  // The writers' rows are sorted, so that a name finds its row.
  size_t count = 0;
  const R12EntityWriterRow* rows = r12EntityWriters(count);
  // Strictly ascending, so the same class name twice would fail as well. A new row has to go in at
  // its sorted place and not at the end.
  for (size_t i = 1; i < count; ++i) EXPECT_LT(OdString(rows[i - 1].className).compareWith(rows[i].className), 0);
  // Also keeps the loop above honest, which would pass on an empty table. The number has to be
  // changed along with the rows.
  EXPECT_EQ(count, 36u);
  // A class without a row gives a null pointer and not a neighbouring row, which recordOf relies
  // on.
  EXPECT_EQ(findR12EntityWriter(OdString(OD_T("AcDbHatch"))), nullptr);
  EXPECT_NE(findR12EntityWriter(OdString(OD_T("AcDbPolyFaceMesh"))), nullptr);
  EXPECT_NE(findR12EntityWriter(OdString(OD_T("AcDbText"))), nullptr);
}

}  // namespace

}  // namespace fileio_dwg_r12_records_test
