// The annotation-scale data of MText, texts and attributes: accessors, their DWG and DXF fields
// and the data made for a new context.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdObjectHandle.h"
#include "database/nongraphical/OdDbScale.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/text/MTextTestSupport.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextContextData.h"

namespace text_text_context_data_test {

namespace {

// Checks that the scale-dependent records of texts, MTexts and attributes keep their values
// through DWG and DXF, and that they exchange values correctly with their entities. A typical test
// fills a record, writes it with a helper, reads the output into a fresh record and compares the
// two. Other tests write the fields or groups by hand, to reach counts, flags and scale references
// that a filled record would not produce. The fixture supplies the drawing database, which must
// hold a scale object before a context can refer to it by id. The file helpers work on R2010 data.
class TextContextData : public NewDatabaseFixture {};

using mtexttest::HandleWritingStream;
using mtexttest::PlainController;

// The record's own DWG fields written by one file stream and read back by another into the target.
template <class Record>
OdUInt64 dwgRoundTrip(const Record* source, Record* target) {
  // Writer and reader share this one controller, so both work at the same file version. It is
  // declared before the streams and therefore outlives them. An error thrown while writing leaves
  // the function before the target is touched.
  OdStaticRxObject<PlainController> controller;
  controller.setFileVersion(OdDb::kDwgVersionR2010, 0);
  OdStaticRxObject<HandleWritingStream> out;
  out.beginObjectWrite(&controller);
  source->writeDwgRecordFields(&out);
  // The length is taken in bits while the stream still holds its buffer. A record can end in the
  // middle of a byte, so the reader is given this bit count and not just the bytes.
  const OdUInt64 bits = out.bitPosition();
  const OdBinaryData bytes = out.detachBuffer();
  OdStaticRxObject<OdDwgFileStream> in;
  in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
  // With a null target the function writes and measures without reading, which lets a test compare
  // record sizes or expect a failure from the writer.
  if (target) target->readDwgRecordFields(&in);
  return bits;
}

// An attribute record's DWG fields written to a recording file filer and read back from it: the
// embedded record carries its object part, whose references a bare file stream cannot hold.
void recordedDwgRoundTrip(const OdDbMTextAttributeObjectContextData* source,
                          OdDbMTextAttributeObjectContextData* target, OdDbDatabase* db) {
  OdSmartPtr<OdDbRecordingDwgFiler> filer =
      OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  filer->setDatabase(db);
  source->writeDwgRecordFields(filer.get());
  // One filer serves both directions: the fields were just appended to its log, so it has to go
  // back to the start before the target can read them.
  filer->rewind();
  target->readDwgRecordFields(filer.get());
}

using Groups = std::vector<std::pair<int, std::string>>;

// Turns a record's own DXF groups into code and value pairs by writing ASCII DXF to memory and
// splitting the text. Values stay as written, including leading blanks, so a caller that compares
// them exactly has to strip those first.
template <class Record>
Groups dxfGroups(const Record* record, OdDbDatabase* db) {
  dxftest::Ascii harness(OdDb::kDwgVersionR2010, db);
  harness.writeToMemory();
  record->writeDxfRecordFields(harness.filer.get());
  std::istringstream in(harness.written());
  Groups out;
  std::string code, value;
  // ASCII DXF gives a group two lines, the code and then the value. Both reads must succeed, so an
  // unpaired last line is dropped. A carriage return is removed from the value by hand, while
  // std::stoi skips leading blanks before the code and stops at whatever follows the digits.
  while (std::getline(in, code) && std::getline(in, value)) {
    if (!value.empty() && value.back() == '\r') value.pop_back();
    out.emplace_back(std::stoi(code), value);
  }
  return out;
}

// Builds the text of a small DXF stream and has the record read its own groups from it. The common
// sections with the scale reference are not part of this path, so a context the record needs must
// be set beforehand.
template <class Record>
void readDxf(Record* record, OdDbDatabase* db, const std::vector<std::pair<int, const char*>>& groups) {
  std::string bytes;
  for (const auto& [code, value] : groups) bytes += std::to_string(code) + "\n" + value + "\n";
  // The closing 0 group gives the reader an end to stop at; the column heights are a list of open
  // length, with nothing after them in the record's own groups.
  bytes += dxftest::items({{0, "EOF"}});
  dxftest::Ascii harness(OdDb::kDwgVersionR2010, db);
  harness.readFrom(bytes);
  record->readDxfRecordFields(harness.filer.get());
}

int countOf(const Groups& groups, int code) {
  int n = 0;
  for (const auto& g : groups) n += g.first == code ? 1 : 0;
  return n;
}

}  // namespace

// Group 72 gives the column count, 46 repeats once per height and 41 is the box height. After
// reading, a list with a column type set and automatic height off is fitted to the count: surplus
// heights go, and missing ones take the box height.
TEST_F(TextContextData, DxfColumnHeightsFollowTheColumnCount) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> groups;
    std::vector<double> heights;
    bool autoHeight;
  };
  // First case traced: 72 asks for three heights and 46 supplies 4, so the two missing ones take 7
  // from group 41, giving 4, 7, 7. In the second, a count of 1 cuts 4, 5 down to 4. The flag in 73
  // counts as set for 1 but not for 2, so the fourth case is still filled, here entirely from the
  // box height. Without group 71 there is no column type, and the count of 3 adds nothing.
  const std::vector<Case> cases = {
      {"one height of three", {{41, "7"}, {71, "2"}, {72, "3"}, {73, "0"}, {46, "4"}}, {4, 7, 7}, false},
      {"more heights than columns", {{41, "7"}, {71, "2"}, {72, "1"}, {46, "4"}, {46, "5"}}, {4}, false},
      {"auto height keeps what it read", {{71, "2"}, {72, "3"}, {73, "1"}, {46, "4"}}, {4}, true},
      {"a flag of 2 is not set", {{41, "1"}, {71, "2"}, {72, "2"}, {73, "2"}}, {1, 1}, false},
      {"no columns", {{72, "3"}, {46, "4"}}, {4}, false},
      {"a negative count resizes nothing", {{71, "2"}, {72, "-5"}, {46, "4"}}, {4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextObjectContextDataPtr data = OdDbMTextObjectContextData::createObject();
    readDxf(data.get(), m_db, c.groups);
    EXPECT_EQ(data->columnAutoHeightOf(), c.autoHeight);
    // The size is asserted before the loop because columnHeightAt throws on an index outside the
    // list; a wrong count then ends the test with a clear message.
    ASSERT_EQ(data->columnHeightCount(), c.heights.size());
    for (std::size_t i = 0; i < c.heights.size(); ++i)
      EXPECT_EQ(data->columnHeightAt(static_cast<int>(i)), c.heights[i]);
  }
}

// Sends one filled record through DWG and DXF, then changes its column type and count to show
// which heights DWG files. The values differ from one another, so two swapped fields would show
// up.
TEST_F(TextContextData, MTextRecordFilesPlacementBoxAndColumns) {
  OdDbMTextObjectContextDataPtr data = OdDbMTextObjectContextData::createObject();
  data->assignAttachment(5);
  data->assignLocation(OdGePoint3d(1, 2, 3));
  data->assignXDirection(OdGeVector3d(0, 1, 0));
  data->assignBoxWidth(20.0);
  data->assignBoxHeight(9.0);
  data->assignColumnType(2);
  data->assignColumnCount(2);
  data->assignColumnWidth(8.0);
  data->assignColumnGutter(1.5);
  data->assignColumnFlowFlag(true);
  OdArray<double> heights;
  heights.append(10.0);
  heights.append(20.0);
  data->assignColumnHeights(heights);

  OdDbMTextObjectContextDataPtr back = OdDbMTextObjectContextData::createObject();
  dwgRoundTrip(data.get(), back.get());
  EXPECT_EQ(back->attachmentOf(), 5);
  EXPECT_EQ(back->locationOf(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(back->xDirectionOf(), OdGeVector3d(0, 1, 0));
  EXPECT_EQ(back->boxWidthOf(), 20.0);
  EXPECT_EQ(back->boxHeightOf(), 9.0);
  EXPECT_EQ(back->columnCountOf(), 2);
  EXPECT_EQ(back->columnGutterOf(), 1.5);
  EXPECT_TRUE(back->columnFlowFlagOf());
  ASSERT_EQ(back->columnHeightCount(), 2u);
  EXPECT_EQ(back->columnHeightAt(1), 20.0);

  OdDbMTextObjectContextDataPtr fromDxf = OdDbMTextObjectContextData::createObject();
  const Groups groups = dxfGroups(data.get(), m_db);
  EXPECT_EQ(countOf(groups, 46), 2);
  // These pairs borrow character pointers from the strings in groups, so groups must stay alive
  // and unchanged until readDxf returns.
  std::vector<std::pair<int, const char*>> items;
  for (const auto& g : groups) items.emplace_back(g.first, g.second.c_str());
  readDxf(fromDxf.get(), m_db, items);
  EXPECT_EQ(fromDxf->locationOf(), OdGePoint3d(1, 2, 3));
  ASSERT_EQ(fromDxf->columnHeightCount(), 2u);
  EXPECT_EQ(fromDxf->columnHeightAt(0), 10.0);

  // Static columns: DXF keeps every stored height, DWG files none.
  data->assignColumnType(1);
  // The column type decides what DWG files but removes nothing from the record: both heights are
  // still stored and still reach DXF.
  EXPECT_EQ(countOf(dxfGroups(data.get(), m_db), 46), 2);
  OdDbMTextObjectContextDataPtr staticBack = OdDbMTextObjectContextData::createObject();
  const OdUInt64 staticBits = dwgRoundTrip(data.get(), staticBack.get());
  data->assignColumnType(2);
  // A bit-coded double other than 0.0 or 1.0 takes a 2-bit prefix and 64 bits of value, 66 in
  // total. The heights 10 and 20 both need the long form, so the dynamic record is 132 bits
  // longer. The sum works out because type 1 and type 2 themselves take equally many bits.
  EXPECT_EQ(dwgRoundTrip(data.get(), static_cast<OdDbMTextObjectContextData*>(nullptr)),
            staticBits + 2 * 66);  // two bit-coded doubles
  EXPECT_EQ(staticBack->columnHeightCount(), 0u);

  // More columns than heights cannot be written.
  data->assignColumnCount(3);
  // The writer takes one height per column, so a count of 3 makes it ask for index 2 in a list of
  // two. Raising the count therefore requires supplying the heights before a DWG save with column
  // type 2.
  EXPECT_THROW(dwgRoundTrip(data.get(), static_cast<OdDbMTextObjectContextData*>(nullptr)), OdError_InvalidIndex);
}

TEST_F(TextContextData, DwgColumnCountFromTheFileIsChecked) {
  // Static columns file no heights, but their count still sizes the MText's heights later.
  for (const auto& [type, count] : {std::pair<OdInt32, OdInt32>{2, -1}, {2, 0x7FFFFFFF}, {1, 0x7FFFFFFF}}) {
    SCOPED_TRACE(testing::Message() << type << " " << count);
    // The record is put together by hand because the column count has to be one that the reader
    // refuses: negative, or the largest 32-bit value.
    OdStaticRxObject<PlainController> controller;
    controller.setFileVersion(OdDb::kDwgVersionR2010, 0);
    OdStaticRxObject<OdDwgFileStream> out;
    out.beginObjectWrite(&controller);
    // The fields follow the same order as the MText groups in DXF: attachment, X direction,
    // location, four box and extent sizes, column type and count, column width and gutter, then
    // the automatic height and flow flags. A field added to the record's reader must be added here
    // too, or the count is read from the wrong place.
    out.writeInt32(1);
    out.writeVector3d(OdGeVector3d(1, 0, 0));
    out.writePoint3d(OdGePoint3d());
    for (int i = 0; i < 4; ++i) out.writeDouble(1.0);
    out.writeInt32(type);
    out.writeInt32(count);
    out.writeDouble(1.0);
    out.writeDouble(1.0);
    out.writeBool(false);
    out.writeBool(false);
    // No heights follow the two flags. For type 1 that is a complete record, so the error has to
    // come from the count itself and not from running out of data.
    const OdUInt64 bits = out.bitPosition();
    const OdBinaryData bytes = out.detachBuffer();
    OdStaticRxObject<OdDwgFileStream> in;
    in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
    OdDbMTextObjectContextDataPtr data = OdDbMTextObjectContextData::createObject();
    EXPECT_THROW(data->readDwgRecordFields(&in), OdError);
  }
}

// Covers the index limits of the height list, then the sizes seen through a scale. The record
// stores sizes in drawing units, and the scaled accessors convert them by the scale of the context
// on both reading and writing.
TEST_F(TextContextData, IndexesAndScaledSizesAreChecked) {
  OdDbMTextObjectContextDataPtr data = OdDbMTextObjectContextData::createObject();
  OdArray<double> one;
  one.append(5.0);
  data->assignColumnHeights(one);
  // With one height stored, index 0 is the sole valid one; -1 and 1 are its neighbours on either
  // side. Assigning at index 1 throws and does not extend the list.
  for (int index : {-1, 1}) {
    EXPECT_THROW(data->columnHeightAt(index), OdError_InvalidIndex) << index;
    EXPECT_THROW(data->assignColumnHeightAt(index, 1.0), OdError_InvalidIndex) << index;
  }
  data->assignColumnHeightAt(0, 6.0);
  EXPECT_EQ(data->columnHeightAt(0), 6.0);

  // Without a scale object the scaled sizes answer 0 and store nothing.
  data->assignBoxWidth(10.0);
  EXPECT_EQ(data->scaledBoxWidth(), 0.0);
  // The scaled setter is ignored when there is no scale to convert with, so the stored width stays
  // 10 and does not become 3.
  data->assignScaledBoxWidth(3.0);
  EXPECT_EQ(data->boxWidthOf(), 10.0);

  OdDbScalePtr scale = createScaleObject();
  scale->setPaperUnits(1.0);
  scale->setDrawingUnits(4.0);
  OdDbAnnotationScalePtr context = OdDbAnnotationScale::createScale(OdString(OD_T("1:4")));
  // The context refers to the scale by id, so the scale object is added to the database first and
  // the id returned there is handed on.
  context->setScaleId(m_db->addObjectToDatabase(scale.get()));
  data->setContext(context.get());
  // One paper unit stands for four drawing units, so the stored width 10 is seen as 10 / 4 = 2.5.
  // The setter goes the other way: a scaled height of 1 is stored as 1 * 4 = 4.
  EXPECT_DOUBLE_EQ(data->scaledBoxWidth(), 2.5);
  data->assignScaledBoxHeight(1.0);
  EXPECT_DOUBLE_EQ(data->boxHeightOf(), 4.0);
  EXPECT_DOUBLE_EQ(data->scaledBoxHeight(), 1.0);
  data->assignBoxHeight(10.0);
  EXPECT_DOUBLE_EQ(data->scaledBoxHeight(), 2.5);
}

// Adopting a record copies its placement, box and columns into the MText, and resizes the
// characters by the ratio between the previous scale and the adopted one.
TEST_F(TextContextData, AdoptedScaleValuesReplaceTheMTexts) {
  // Makes a scale of one paper unit to the given drawing units, stores it in the database and
  // returns a context bound to its id. Both records need such a context, since the height ratio is
  // worked out from their two scales.
  const auto scaleOf = [&](const char16_t* name, double drawingUnits) {
    OdDbScalePtr scale = createScaleObject();
    scale->setPaperUnits(1.0);
    scale->setDrawingUnits(drawingUnits);
    OdDbAnnotationScalePtr context = OdDbAnnotationScale::createScale(OdString(name));
    context->setScaleId(m_db->addObjectToDatabase(scale.get()));
    return context;
  };
  OdDbAnnotationScalePtr full = scaleOf(u"1:1", 1.0), half = scaleOf(u"1:2", 2.0);
  OdDbMTextObjectContextDataPtr previous = OdDbMTextObjectContextData::createObject();
  previous->setContext(full.get());
  OdDbMTextObjectContextDataPtr adopted = OdDbMTextObjectContextData::createObject();
  adopted->setContext(half.get());
  adopted->assignLocation(OdGePoint3d(4, 5, 0));
  adopted->assignAttachment(6);
  adopted->assignBoxWidth(11.0);
  adopted->assignColumnType(2);
  adopted->assignColumnCount(3);
  OdArray<double> one;
  one.append(4.0);
  adopted->assignColumnHeights(one);

  OdDbMTextPtr m = OdDbMText::createObject();
  m->setCharHeight(2.0);
  adoptMTextScaleValues(m.get(), *adopted, previous.get());
  // Going from 1:1 to 1:2 doubles the drawing units per paper unit, so the character height
  // becomes 2.0 * 2 = 4.0 and the text keeps its size on paper.
  EXPECT_DOUBLE_EQ(m->charHeight(), 4.0);
  EXPECT_EQ(m->insertionPoint(), OdGePoint3d(4, 5, 0));
  EXPECT_EQ(m->anchorPoint(), 6);
  EXPECT_EQ(m->boxWidth(), 11.0);
  EXPECT_EQ(m->columnKind(), 2);
  // The MText ends up with one height per column. Here the heights missing from the record are
  // filled with 0, unlike a DXF read of the record, which fills them with the box height.
  ASSERT_EQ(m->columnHeights().size(), 3u);
  EXPECT_EQ(m->columnHeights()[0], 4.0);
  EXPECT_EQ(m->columnHeights()[2], 0.0);

  // Without the scale in use until now the height stays; automatic heights leave none.
  adopted->assignColumnAutoHeight(true);
  // A null previous record leaves no ratio to apply, so the 4.0 from the first call must survive
  // and not double again to 8.0.
  adoptMTextScaleValues(m.get(), *adopted, nullptr);
  EXPECT_DOUBLE_EQ(m->charHeight(), 4.0);
  EXPECT_TRUE(m->columnHeights().isEmpty());
}

// The embedded MText record travels inside the attribute record. DWG and DXF treat one without a
// context differently, and a DXF read passes the outer context on to it.
TEST_F(TextContextData, AttributeRecordCarriesTheEmbeddedMText) {
  OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextData::createObject();
  data->assignPosition(OdGeFlatPoint(1, 2));
  data->assignAlignmentPoint(OdGeFlatPoint(3, 4));
  data->assignHorizontalMode(2);
  OdDbMTextObjectContextDataPtr embedded = OdDbMTextObjectContextData::createObject();
  embedded->assignLocation(OdGePoint3d(5, 6, 0));
  embedded->assignBoxWidth(12.0);
  data->assignEmbeddedMTextData(embedded.get());

  // Without a context the embedded record is not written to DWG, but it is to DXF.
  OdDbMTextAttributeObjectContextDataPtr back = OdDbMTextAttributeObjectContextData::createObject();
  recordedDwgRoundTrip(data.get(), back.get(), m_db);
  EXPECT_EQ(back->positionOf().y, 2.0);
  EXPECT_EQ(back->alignmentPointOf().x, 3.0);
  EXPECT_TRUE(back->embeddedMTextDataOf().isNull());

  const Groups groups = dxfGroups(data.get(), m_db);
  ASSERT_EQ(countOf(groups, 101), 1);
  std::vector<std::pair<int, const char*>> items;
  for (const auto& g : groups) items.emplace_back(g.first, g.second.c_str());
  OdDbAnnotationScalePtr context = OdDbAnnotationScale::createScale(OdString(OD_T("1:2")));
  OdDbMTextAttributeObjectContextDataPtr fromDxf = OdDbMTextAttributeObjectContextData::createObject();
  // The context has to be in place before reading. The embedded record was written without a
  // scale, so on reading it takes the context of the attribute record, and the last check expects
  // the very same object.
  fromDxf->setContext(context.get());
  readDxf(fromDxf.get(), m_db, items);
  EXPECT_EQ(fromDxf->horizontalModeOf(), 2);
  EXPECT_EQ(fromDxf->positionOf().x, 1.0);
  ASSERT_FALSE(fromDxf->embeddedMTextDataOf().isNull());
  EXPECT_EQ(fromDxf->embeddedMTextDataOf()->locationOf(), OdGePoint3d(5, 6, 0));
  EXPECT_EQ(fromDxf->embeddedMTextDataOf()->boxWidthOf(), 12.0);
  EXPECT_TRUE(fromDxf->embeddedMTextDataOf()->context() == context.get());

  // With a context it goes to DWG too.
  embedded->setContext(context.get());
  recordedDwgRoundTrip(data.get(), back.get(), m_db);
  ASSERT_FALSE(back->embeddedMTextDataOf().isNull());
  EXPECT_EQ(back->embeddedMTextDataOf()->boxWidthOf(), 12.0);
}

// The embedded record of an attribute record is filed in DXF as a record of its own: after 101 its
// two common sections with their markers, its scale, then its groups. Read from a file's text, it
// keeps a scale of its own, takes the attribute record's when its own is null, and a scale section
// without its 340 fails the whole record's reading.
TEST_F(TextContextData, AttributeRecordFilesItsEmbeddedRecordWhole) {
  // Two scales are needed to tell inheriting from keeping: the attribute record uses 1:1, and an
  // embedded record with a scale of its own names 1:2. Their handles are turned into text because
  // group 340 carries a handle.
  const OdDbAnnotationScalePtr one = dbtest::addListedScale(m_db.get(), OdString(u"1:1"), 1.0);
  const OdDbAnnotationScalePtr half = dbtest::addListedScale(m_db.get(), OdString(u"1:2"), 2.0);
  const std::string oneHandle = dbtest::narrow(handleToText(one->scaleId().handleValue()));
  const std::string halfHandle = dbtest::narrow(handleToText(half->scaleId().handleValue()));
  struct Case {
    const char* what;
    std::string embeddedScale;  // the embedded record's 340, none when empty
    OdResult result;
    OdDbObjectId expectedScale;
    bool inDwg;  // whether a DWG save carries the embedded record
  };
  // Model space serves as an object that exists in the drawing but is not a scale. The read
  // succeeds and keeps its id, yet no context comes of it, so a DWG save leaves the embedded
  // record out.
  const OdDbObjectId noScale = m_db->idOfModelSpace();
  const std::string noScaleHandle = dbtest::narrow(handleToText(noScale.handleValue()));
  const Case cases[] = {{"its own scale", halfHandle, eOk, half->scaleId(), true},
                        {"a null scale", "0", eOk, one->scaleId(), true},
                        {"an object that is no scale", noScaleHandle, eOk, noScale, false},
                        {"no 340 in its scale section", "", eBadDxfSequence, OdDbObjectId(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Codes mean different things from section to section. The first 70 is a class version, the
    // one after the 340 is the horizontal mode, and 10 and 11 are the position and alignment point
    // here but the X direction and location further down. The order of the groups and their 100
    // markers therefore matters. The 290 just before 101 announces the embedded record.
    std::string bytes = dxftest::items({{100, "AcDbObjectContextData"},
                                        {70, "4"},
                                        {290, "1"},
                                        {100, "AcDbAnnotScaleObjectContextData"},
                                        {340, oneHandle.c_str()},
                                        {70, "2"},
                                        {50, "90"},
                                        {10, "1"},
                                        {20, "2"},
                                        {11, "3"},
                                        {21, "4"},
                                        {290, "1"},
                                        {101, "Embedded Object"},
                                        {100, "AcDbObjectContextData"},
                                        {70, "4"},
                                        {290, "1"},
                                        {100, "AcDbAnnotScaleObjectContextData"}});
    if (!c.embeddedScale.empty()) bytes += dxftest::items({{340, c.embeddedScale.c_str()}});
    // The embedded record's own groups: attachment 5, X direction (0, 1, 0), location (7, 8, 0), a
    // box 12 wide and 3 high, type 2 with three columns, automatic height off and flow on. The
    // single 46 leaves two heights to fill from the box, giving 6, 3, 3.
    bytes += dxftest::items({{70, "5"},
                             {10, "0"},
                             {20, "1"},
                             {30, "0"},
                             {11, "7"},
                             {21, "8"},
                             {31, "0"},
                             {40, "12"},
                             {41, "3"},
                             {42, "2.5"},
                             {43, "11"},
                             {71, "2"},
                             {72, "3"},
                             {44, "4"},
                             {45, "1"},
                             {73, "0"},
                             {74, "1"},
                             {46, "6"},
                             {0, "EOF"}});
    dxftest::Ascii harness(OdDb::kDwgVersionR2010, m_db.get());
    harness.readFrom(bytes);
    OdDbMTextAttributeObjectContextDataPtr record = OdDbMTextAttributeObjectContextData::createObject();
    // This entry point reads the common sections as well as the record's own groups and reports a
    // bad sequence as a result code. The missing 340 lies in the embedded record, yet the outer
    // read returns the error.
    ASSERT_EQ(record->readDxfFields(harness.filer.get()), c.result);
    if (c.result != eOk) continue;
    EXPECT_TRUE(record->fetchDefaultFlag());
    EXPECT_EQ(record->scaleObjectId(), one->scaleId());
    EXPECT_EQ(record->horizontalModeOf(), 2);
    // DXF files the rotation in degrees and the record holds radians, so 90 is read as about
    // 1.5708; the conversion is why a tolerance is used.
    EXPECT_NEAR(record->rotationOf(), 1.5707963267948966, 1e-12);
    EXPECT_EQ(record->positionOf().x, 1.0);
    EXPECT_EQ(record->alignmentPointOf().y, 4.0);
    const OdDbMTextObjectContextDataPtr embedded = record->embeddedMTextDataOf();
    ASSERT_FALSE(embedded.isNull());
    EXPECT_EQ(embedded->classVersionOf(), 4);
    EXPECT_TRUE(embedded->fetchDefaultFlag());
    EXPECT_EQ(embedded->scaleObjectId(), c.expectedScale);
    EXPECT_EQ(embedded->attachmentOf(), 5);
    EXPECT_EQ(embedded->xDirectionOf(), OdGeVector3d(0, 1, 0));
    EXPECT_EQ(embedded->locationOf(), OdGePoint3d(7, 8, 0));
    EXPECT_EQ(embedded->boxWidthOf(), 12.0);
    EXPECT_EQ(embedded->boxHeightOf(), 3.0);
    EXPECT_EQ(embedded->columnTypeOf(), 2);
    EXPECT_EQ(embedded->columnCountOf(), 3);
    EXPECT_FALSE(embedded->columnAutoHeightOf());
    EXPECT_TRUE(embedded->columnFlowFlagOf());
    // One height read, the others the box height.
    EXPECT_EQ(embedded->columnHeightAt(0), 6.0);
    EXPECT_EQ(embedded->columnHeightAt(2), 3.0);
    // The embedded record resolves its scale through the drawing, so a DWG save carries it; one
    // naming no scale has no context, and the save leaves it out rather than fail.
    OdDbMTextAttributeObjectContextDataPtr back = OdDbMTextAttributeObjectContextData::createObject();
    recordedDwgRoundTrip(record.get(), back.get(), m_db);
    ASSERT_EQ(back->embeddedMTextDataOf().isNull(), !c.inDwg);
    if (c.inDwg) {
      EXPECT_EQ(back->embeddedMTextDataOf()->locationOf(), OdGePoint3d(7, 8, 0));
    }
  }

  // Written, the embedded record's groups begin with its own sections, and they read back the same.
  OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextData::createObject();
  data->setContext(one.get());
  data->assignHorizontalMode(1);
  OdDbMTextObjectContextDataPtr embedded = OdDbMTextObjectContextData::createObject();
  embedded->setContext(half.get());
  embedded->assignLocation(OdGePoint3d(5, 6, 0));
  embedded->assignBoxWidth(12.0);
  data->assignEmbeddedMTextData(embedded.get());
  const Groups groups = dxfGroups(data.get(), m_db);
  // Finds the start of the embedded record. When there is no 101, the index stops at the number of
  // groups and the assertion fails before the seven groups are copied out.
  std::size_t at = 0;
  while (at < groups.size() && groups[at].first != 101) ++at;
  ASSERT_LT(at + 6, groups.size());
  Groups head(groups.begin() + static_cast<std::ptrdiff_t>(at), groups.begin() + static_cast<std::ptrdiff_t>(at) + 7);
  // ASCII DXF may pad numbers with blanks on the left, so the values are trimmed before being
  // compared as exact text.
  for (auto& [code, value] : head) value.erase(0, value.find_first_not_of(' '));
  // The 340 must be the handle of 1:2 although the outer record uses 1:1, so the embedded record
  // writes its own scale. The last 70 is an attachment of 1, which the new record has without
  // being assigned one.
  const Groups expected = {{101, "Embedded Object"},
                           {100, "AcDbObjectContextData"},
                           {70, "4"},
                           {290, "0"},
                           {100, "AcDbAnnotScaleObjectContextData"},
                           {340, halfHandle},
                           {70, "1"}};
  EXPECT_EQ(head, expected);
  OdSmartPtr<OdDbRecordingDxfFiler> filer =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  filer->setDatabase(m_db.get());
  data->writeDxfFields(filer.get());
  filer->rewind();
  OdDbMTextAttributeObjectContextDataPtr read = OdDbMTextAttributeObjectContextData::createObject();
  ASSERT_EQ(read->readDxfFields(filer.get()), eOk);
  OdSmartPtr<OdDbRecordingDxfFiler> again =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  again->setDatabase(m_db.get());
  // Writing the record that was read and comparing both logs covers groups that no check names: a
  // value lost or changed by the read makes the second log differ.
  read->writeDxfFields(again.get());
  EXPECT_EQ(again->dump(), filer->dump());
}

// In DWG the embedded record follows its flag whole: first the object part every object files
// (owner, persistent reactors, extension dictionary), then the common fields and its own.
TEST_F(TextContextData, AttributeRecordFilesItsEmbeddedRecordWholeInDwg) {
  const OdDbAnnotationScalePtr half = dbtest::addListedScale(m_db.get(), OdString(u"1:2"), 2.0);
  OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextData::createObject();
  data->setContext(half.get());
  OdDbMTextObjectContextDataPtr embedded = OdDbMTextObjectContextData::createObject();
  embedded->setContext(half.get());
  embedded->setDefaultFlag(true);
  embedded->assignAttachment(5);
  data->assignEmbeddedMTextData(embedded.get());
  const std::string scale = dbtest::narrow(handleToText(half->scaleId().handleValue()));
  OdSmartPtr<OdDbRecordingDwgFiler> filer =
      OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  filer->setDatabase(m_db.get());
  // The log alone is compared here, with nothing read back. The slice skips four entries and takes
  // eight. The layout version filed in DWG is 3, while the same common section in DXF carries 4,
  // so the two numbers must not be interchanged.
  data->writeDwgRecordFields(filer.get());
  // After the text's four fields: the flag; owner, no reactors, no dictionary; layout version,
  // default flag, scale; then the MText record's attachment.
  EXPECT_EQ(filer->log().dump(4, 8),
            "wrBool true\nwrSoftPointerId null\nwrInt32 0\nwrBool true\nwrInt16 3\n"
            "wrBool true\nwrHardPointerId " +
                scale + "\nwrInt32 5\n");
  // Read back from a file filer and from a copy filer, which carries the in-memory flag as well.
  for (const OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
    SCOPED_TRACE(kind);
    OdSmartPtr<OdDbRecordingDwgFiler> out = OdDbRecordingDwgFiler::createObject(kind, OdDb::kDwgVersionR2010);
    out->setDatabase(m_db.get());
    data->writeDwgRecordFields(out.get());
    out->rewind();
    OdDbMTextAttributeObjectContextDataPtr back = OdDbMTextAttributeObjectContextData::createObject();
    back->readDwgRecordFields(out.get());
    // Reaching the end shows that the reader took exactly the fields the writer put out for this
    // kind of filer. A field handled on one side alone would leave data behind or shift what
    // follows.
    EXPECT_TRUE(out->atEnd());
    const OdDbMTextObjectContextDataPtr read = back->embeddedMTextDataOf();
    ASSERT_FALSE(read.isNull());
    EXPECT_TRUE(read->fetchDefaultFlag());
    EXPECT_EQ(read->scaleObjectId(), half->scaleId());
    EXPECT_EQ(read->attachmentOf(), 5);
  }
}

// The kind of record made for a context depends on the entity. The record starts out with the
// entity's current values and then holds them independently, so later edits to the entity do not
// reach it by themselves.
TEST_F(TextContextData, NewContextsTakeTheTextsValues) {
  OdDbAnnotationScalePtr context = OdDbAnnotationScale::createScale(OdString(OD_T("1:1")));

  OdDbMTextPtr mtext = OdDbMText::createObject();
  mtext->setInsertionPoint(OdGePoint3d(7, 8, 0));
  mtext->setAnchorPoint(9);
  mtext->setBoxWidth(30.0);
  OdDbMTextObjectContextDataPtr m =
      OdDbMTextObjectContextDataPtr::cast(OdDbObjectContexts::createContextData(mtext.get(), context.get()).get());
  ASSERT_FALSE(m.isNull());
  EXPECT_EQ(m->locationOf(), OdGePoint3d(7, 8, 0));
  EXPECT_EQ(m->attachmentOf(), 9);
  EXPECT_EQ(m->boxWidthOf(), 30.0);

  // Applied back to the MText after a change, the record restores what it kept.
  mtext->setInsertionPoint(OdGePoint3d(0, 0, 0));
  mtext->setAnchorPoint(1);
  m->applyToEntity(mtext.get());
  EXPECT_EQ(mtext->insertionPoint(), OdGePoint3d(7, 8, 0));
  EXPECT_EQ(mtext->anchorPoint(), 9);

  OdDbTextPtr text = OdDbText::createObject();
  text->setBasePoint(OdGePoint3d(1, 1, 0));
  text->setBaselineAngle(0.5);
  OdDbObjectContextDataPtr t = OdDbObjectContexts::createContextData(text.get(), context.get());
  // Comparing descriptors demands exactly this class, where a cast would also accept a class
  // derived from it.
  ASSERT_TRUE(t->classDescriptor() == OdDbTextObjectContextData::desc());
  EXPECT_EQ(OdDbTextObjectContextDataPtr::cast(t.get())->rotationOf(), 0.5);

  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  OdDbObjectContextDataPtr a = OdDbObjectContexts::createContextData(attribute.get(), context.get());
  OdDbMTextAttributeObjectContextDataPtr ad = OdDbMTextAttributeObjectContextDataPtr::cast(a.get());
  ASSERT_FALSE(ad.isNull());
  EXPECT_TRUE(ad->embeddedMTextDataOf().isNull());
  // The record was made while the attribute was single-line, so it has no embedded MText data.
  // Turning the attribute multiline does not update it; the values have to be copied from the
  // attribute again.
  attribute->convertMultiline(true);
  ad->copyContentsFrom(attribute.get());
  EXPECT_FALSE(ad->embeddedMTextDataOf().isNull());
}

}  // namespace text_text_context_data_test
