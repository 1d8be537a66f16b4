// Multilines and multiline styles: the order of their DWG and DXF fields, and records that are
// damaged or out of order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/nongraphical/OdDbMlineStyleImpl.h"
#include "entities/mline/OdDbMline.h"
#include "entities/mline/OdDbMlineImpl.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_mline_filing_test {

namespace {

// Starting at an index lets a test skip the entries of the base class. An index equal to the log's
// size gives an empty list.
std::vector<std::string> typesOf(const OdDbFilerLog& log, std::size_t first) {
  std::vector<std::string> types;
  for (std::size_t i = first; i < log.size(); ++i) types.push_back(OdDbFilerLog::typeName(log.entries()[i].type));
  return types;
}

// When afterMarker finds nothing it returns the log's size, so this returns an empty list and the
// comparison with the expected codes fails.
std::vector<int> codesOf(const OdDbFilerLog& log, std::size_t first) {
  std::vector<int> codes;
  for (std::size_t i = first; i < log.size(); ++i) codes.push_back(log.entries()[i].groupCode);
  return codes;
}

// The index of the entry after the first 100 group holding the text, or the log's size.
std::size_t afterMarker(const OdDbFilerLog& log, const OdChar* marker) {
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log.entries()[i].groupCode == 100 && log.entries()[i].text == OdString(marker)) return i + 1;
  return log.size();
}

class MlineFilingTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it must be checked
    // here before m_db is used.
    if (HasFatalFailure()) return;
    m_standard = m_db->getCMLSTYLE();
    ASSERT_FALSE(m_standard.isNull());
  }
  // A resident multiline of the Standard style with two vertices of two element records each.
  OdDbMlinePtr makeMline() {
    OdDbMlinePtr mline = OdDbMline::createObject();
    m_db->addObjectToDatabase(mline.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    OdDbMlineImpl* self = OdDbMlineImpl::getImpl(mline.get());
    self->m_styleId = m_standard;
    self->m_scale = 2.0;
    self->m_justification = 1;
    // The 0x8000 bit does not reach the file: the remaining 6 plus 1 for having vertices makes the
    // 7 that the DWG and DXF tests expect.
    self->m_flags = static_cast<OdInt16>(0x8006);
    self->m_elementCount = 2;
    for (int i = 0; i < 2; ++i) {
      OdDbMlineVertex v;
      v.position = OdGePoint3d(10.0 * i, 0, 0);
      v.direction = OdGeVector3d(1, 0, 0);
      v.miter = OdGeVector3d(0, 1, 0);
      // The two records differ on purpose: the first has two segment values and no fill value, the
      // second has one of each. Lists that are swapped or miscounted therefore change the order of
      // the fields.
      OdDbMlineElementParams a, b;
      a.segmentParams.append(1.0);
      a.segmentParams.append(0.0);
      b.segmentParams.append(-1.0);
      b.fillParams.append(0.25);
      v.elements.append(a);
      v.elements.append(b);
      self->m_vertices.append(v);
    }
    return mline;
  }
  // The number of entries the common entity part writes.
  std::size_t entityPart(const OdDbMline* mline, OdDbRecordingDwgFiler* like) {
    // The probe takes the kind and version of the filer under test, so that its entity part has
    // the same length as the one in that filer's log.
    OdSmartPtr<OdDbRecordingDwgFiler> probe =
        OdDbRecordingDwgFiler::createObject(like->kindOfFiler(), like->fileVersion());
    probe->setDatabase(m_db.get());
    // The qualified call bypasses the multiline's override and writes the entity fields alone.
    mline->OdDbEntity::writeDwgFields(probe.get());
    return probe->log().size();
  }
  OdSmartPtr<OdDbRecordingDwgFiler> dwgFiler(OdDb::DwgVersion version) {
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    filer->setDatabase(m_db.get());
    return filer;
  }
  OdSmartPtr<OdDbRecordingDxfFiler> dxfFiler() {
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    filer->setDatabase(m_db.get());
    return filer;
  }

  OdDbObjectId m_standard;
};

TEST_F(MlineFilingTest, DwgFieldsInOrderAndBackForOlderAndNewerVersions) {
  // One vertex is a position and two vectors, then for each element a count with its segment
  // values and a count with its fill values. The first element gives 2, two doubles and 0; the
  // second gives 1, a double, 1 and a double.
  const std::vector<std::string> vertex = {"wrPoint3d", "wrVector3d", "wrVector3d", "wrInt16", "wrDouble", "wrDouble",
                                           "wrInt16",   "wrInt16",    "wrDouble",   "wrInt16", "wrDouble"};
  std::vector<std::string> expected = {"wrDouble", "wrUInt8", "wrPoint3d", "wrVector3d",
                                       "wrInt16",  "wrUInt8", "wrInt32"};
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), vertex.begin(), vertex.end());
  // The style reference comes after all the vertices, so a reader reaches it only if every count
  // before it was right.
  expected.push_back("wrHardPointerId");

  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2010}) {
    SCOPED_TRACE(static_cast<int>(version));
    OdDbMlinePtr mline = makeMline();
    OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(version);
    mline->writeDwgFields(filer.get());
    // Everything before this index belongs to the entity, so the positions below are relative to
    // it.
    const std::size_t first = entityPart(mline.get(), filer.get());
    EXPECT_EQ(typesOf(filer->log(), first), expected);
    // Flags: the three file bits, and 1 for having vertices.
    EXPECT_EQ(filer->log().entries()[first + 4].integer, 7);

    OdDbMlinePtr back = OdDbMline::createObject();
    m_db->addObjectToDatabase(back.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    // The same filer is written and then read, so it has to go back to its first entry.
    filer->rewind();
    ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
    // The reader must consume exactly what was written; a field too few leaves entries behind.
    EXPECT_TRUE(filer->atEnd());
    const OdDbMlineImpl* b = OdDbMlineImpl::getImpl(back.get());
    EXPECT_EQ(b->m_scale, 2.0);
    EXPECT_EQ(b->m_justification, 1);
    EXPECT_EQ(b->m_flags, 7);
    EXPECT_EQ(b->m_styleId, m_standard);
    ASSERT_EQ(b->m_vertices.length(), 2u);
    ASSERT_EQ(b->m_vertices[1].elements.length(), 2u);
    // Only the second record had a fill value, so its presence here shows that the element records
    // kept their order.
    EXPECT_EQ(b->m_vertices[1].elements[1].fillParams.length(), 1u);
    EXPECT_EQ(b->m_vertices[1].position, OdGePoint3d(10, 0, 0));
  }
}

TEST_F(MlineFilingTest, DwgWritesAsManyElementRecordsAsItsCountSays) {
  OdDbMlinePtr mline = makeMline();
  OdDbMlineImpl* self = OdDbMlineImpl::getImpl(mline.get());
  self->m_vertices[0].elements.removeAt(1);  // one record short at the first vertex
  // The count still promises two records although the first vertex now holds one. A writer that
  // went by the list would leave the reader out of step from there on.
  self->m_elementCount = 2;
  OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(OdDb::kDwgVersionR2010);
  mline->writeDwgFields(filer.get());
  OdDbMlinePtr back = OdDbMline::createObject();
  m_db->addObjectToDatabase(back.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  filer->rewind();
  ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
  EXPECT_TRUE(filer->atEnd());
  // The missing record was made up on writing, so the vertex comes back with the full count.
  EXPECT_EQ(OdDbMlineImpl::getImpl(back.get())->m_vertices[0].elements.length(), 2u);
}

TEST_F(MlineFilingTest, DamagedDwgCountsAreRefused) {
  // The multiline fields written by hand after a good entity part.
  enum Damage { kNegativeVertices, kNegativeSegments, kNegativeFills, kTruncated };
  // Each pass spoils one field and keeps those before it well formed, so the exception can be
  // traced to that field.
  for (Damage damage : {kNegativeVertices, kNegativeSegments, kNegativeFills, kTruncated}) {
    SCOPED_TRACE(static_cast<int>(damage));
    OdDbMlinePtr mline = makeMline();
    OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(OdDb::kDwgVersionR2004);
    mline->OdDbEntity::writeDwgFields(filer.get());
    filer->writeDouble(1.0);
    filer->writeUInt8(0);
    filer->writePoint3d(OdGePoint3d());
    filer->writeVector3d(OdGeVector3d(0, 0, 1));
    filer->writeInt16(1);
    filer->writeUInt8(1);
    // The vertex count is signed in the file, so a negative value has to be refused before it is
    // used as a length.
    filer->writeInt32(damage == kNegativeVertices ? -1 : 1);
    filer->writePoint3d(OdGePoint3d());
    filer->writeVector3d(OdGeVector3d(1, 0, 0));
    filer->writeVector3d(OdGeVector3d(0, 1, 0));
    filer->writeInt16(damage == kNegativeSegments ? -3 : 1);
    filer->writeDouble(0.5);
    // In the truncated case the log ends after the segment value, so the reader runs out of data
    // inside an element record, with the fill count and the style reference still to come.
    if (damage != kTruncated) {
      filer->writeInt16(damage == kNegativeFills ? -1 : 0);
      filer->writeHardPointerRef(m_standard);
    }
    OdDbMlinePtr back = OdDbMline::createObject();
    m_db->addObjectToDatabase(back.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    filer->rewind();
    // Damage is reported by an exception and not by a returned error code.
    EXPECT_THROW(back->readDwgFields(filer.get()), OdError);
  }
}

TEST_F(MlineFilingTest, DxfGroupsInOrderAndBack) {
  OdDbMlinePtr mline = makeMline();
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler();
  mline->writeDxfFields(filer.get());
  const std::size_t first = afterMarker(filer->log(), OD_T("AcDbMline"));
  // After the three vertex groups, the first element gives 74, 41, 41, 75 and the second gives 74,
  // 41, 75, 42. A 75 is written even when no 42 follows.
  const std::vector<int> vertex = {11, 12, 13, 74, 41, 41, 75, 74, 41, 75, 42};
  std::vector<int> expected = {2, 340, 40, 70, 71, 72, 73, 10, 210};
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), vertex.begin(), vertex.end());
  EXPECT_EQ(codesOf(filer->log(), first), expected);
  // The indexes follow the expected list above: 0 is group 2, and 4, 5 and 6 are groups 71, 72 and
  // 73.
  EXPECT_EQ(filer->log().entries()[first].text, OdString(OD_T("Standard")));
  EXPECT_EQ(filer->log().entries()[first + 4].integer, 7);  // flags
  EXPECT_EQ(filer->log().entries()[first + 5].integer, 2);  // vertices
  EXPECT_EQ(filer->log().entries()[first + 6].integer, 2);  // elements

  OdDbMlinePtr back = OdDbMline::createObject();
  m_db->addObjectToDatabase(back.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  filer->rewind();
  ASSERT_EQ(back->readDxfFields(filer.get()), eOk);
  const OdDbMlineImpl* b = OdDbMlineImpl::getImpl(back.get());
  EXPECT_EQ(b->m_flags, 7);
  ASSERT_EQ(b->m_vertices.length(), 2u);
  ASSERT_EQ(b->m_vertices[0].elements.length(), 2u);
  // Both 41 values after the first 74 must land in the same record and not overwrite each other.
  EXPECT_EQ(b->m_vertices[0].elements[0].segmentParams.length(), 2u);
  EXPECT_EQ(b->m_vertices[0].elements[1].fillParams.length(), 1u);

  // An R12 target gets no multiline groups at all.
  OdSmartPtr<OdDbRecordingDxfFiler> old = dxfFiler();
  old->setVersion(OdDb::kDwgVersionR12);
  mline->writeDxfFields(old.get());
  // Even the groups of the entity part are held back, not only those after the class marker.
  EXPECT_EQ(old->log().size(), 0u);
}

// A new multiline has zero justification, scale 1, no vertices and no style; its justification
// offset is then 0 whatever the style's elements.
TEST_F(MlineFilingTest, ANewMultilineHasZeroJustification) {
  OdDbMlinePtr mline = OdDbMline::createObject();
  m_db->addObjectToDatabase(mline.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  OdDbMlineImpl* self = OdDbMlineImpl::getImpl(mline.get());
  EXPECT_EQ(self->m_justification, OdDbMline::kZero);
  EXPECT_EQ(self->m_scale, 1.0);
  EXPECT_TRUE(self->m_vertices.isEmpty());
  EXPECT_TRUE(self->m_styleId.isNull());
  // The style id is null here, so the offset has to be found without opening a style.
  EXPECT_EQ(self->justificationOffset(), 0.0);
}

TEST_F(MlineFilingTest, DxfGroupsOutOfOrderOrShortAreReadSafely) {
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler();
  OdDbMlinePtr source = makeMline();
  // The entity part is written first so that the reader arrives at the class marker in the usual
  // way; only the groups after it are irregular.
  source->OdDbEntity::writeDxfFields(filer.get());
  filer->writeString(100, OdString(OD_T("AcDbMline")));
  filer->writeObjectId(340, m_standard);
  filer->writeInt16(73, 2);
  filer->writeInt16(74, 1);  // before any vertex: ignored
  filer->writeDouble(41, 9.0);
  filer->writeInt16(75, 1);  // before any record: ignored
  filer->writeDouble(42, 9.0);
  filer->writePoint3d(11, OdGePoint3d(0, 0, 0));
  filer->writeInt16(74, 1);
  filer->writeDouble(41, 0.5);
  filer->writePoint3d(11, OdGePoint3d(5, 0, 0));
  filer->writePoint3d(11, OdGePoint3d(5, 5, 0));
  // The count acts at the moment it is read: three vertices are cut to two, and reading then goes
  // on, so the next group 11 adds a third one again.
  filer->writeInt16(72, 2);  // drops the third vertex
  filer->writePoint3d(11, OdGePoint3d(0, 5, 0));
  // The count is only a claim. Two values follow, and two are expected in the record.
  filer->writeInt16(74, 40);  // far more values than the record holds
  filer->writeDouble(41, 1.0);
  filer->writeDouble(41, 2.0);

  OdDbMlinePtr mline = OdDbMline::createObject();
  m_db->addObjectToDatabase(mline.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  filer->rewind();
  ASSERT_EQ(mline->readDxfFields(filer.get()), eOk);
  const OdDbMlineImpl* self = OdDbMlineImpl::getImpl(mline.get());
  // Three vertices were read, one was dropped and one was added. The last is therefore (0,5,0),
  // and (5,5,0) is gone.
  ASSERT_EQ(self->m_vertices.length(), 3u);
  EXPECT_EQ(self->m_vertices[1].position, OdGePoint3d(5, 0, 0));
  EXPECT_EQ(self->m_vertices[2].position, OdGePoint3d(0, 5, 0));
  ASSERT_EQ(self->m_vertices[0].elements.length(), 1u);
  // Only the 0.5 belongs here; the 9.0 written before the first vertex must not turn up in this
  // record.
  EXPECT_EQ(self->m_vertices[0].elements[0].segmentParams.length(), 1u);
  EXPECT_TRUE(self->m_vertices[0].elements[0].fillParams.isEmpty());
  ASSERT_EQ(self->m_vertices[2].elements.length(), 1u);
  EXPECT_EQ(self->m_vertices[2].elements[0].segmentParams.length(), 2u);

  // Records shorter than the element count neither break extents nor explode.
  OdGeExtents3d box;
  // The middle vertex has no element records at all while the element count is 2, so code that
  // indexes records by that count must check their length first.
  EXPECT_EQ(mline->geometricExtents(box), eOk);
  OdRxObjectPtrArray pieces;
  EXPECT_EQ(mline->explodeToList(pieces), eOk);
}

TEST_F(MlineFilingTest, DxfWithoutStyleTakesStandard) {
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler();
  OdDbMlinePtr source = makeMline();
  source->OdDbEntity::writeDxfFields(filer.get());
  filer->writeString(100, OdString(OD_T("AcDbMline")));
  // The file claims five elements but names no style. Once Standard is filled in, the count is
  // expected to be 2, so the number from the file is not kept.
  filer->writeInt16(73, 5);
  filer->writePoint3d(11, OdGePoint3d(0, 0, 0));
  OdDbMlinePtr mline = OdDbMline::createObject();
  m_db->addObjectToDatabase(mline.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  filer->rewind();
  ASSERT_EQ(mline->readDxfFields(filer.get()), eOk);
  const OdDbMlineImpl* self = OdDbMlineImpl::getImpl(mline.get());
  EXPECT_EQ(self->m_styleId, m_standard);
  EXPECT_EQ(self->m_elementCount, 2);
}

TEST_F(MlineFilingTest, SavedToR12TheMultilineIsReplacedByWhatItDraws) {
  OdDbMlinePtr mline = makeMline();
  // The id is taken while the object is still held, because it is the only way back once the
  // pointer is dropped.
  const OdDbObjectId id = mline->ownId();
  OdDbObjectImpl::getImpl(mline.get())->downgradeForSave(mline.get(), 0, OdDb::kDwgVersionR14);
  // R14 is the counter-check: for that version the multiline has to survive the call unchanged in
  // class.
  EXPECT_FALSE(OdDbMline::tryCast(id.fetchObjectOrThrow().get()).isNull());
  OdDbObjectImpl::getImpl(mline.get())->downgradeForSave(mline.get(), 0, OdDb::kDwgVersionR12);
  // The old pointer is let go before the id is opened again, so the check below looks at what the
  // id now leads to.
  mline = nullptr;
  OdDbObjectPtr now = id.fetchObjectOrThrow(OdDb::kForRead, true);
  EXPECT_TRUE(OdDbMline::tryCast(now.get()).isNull());
}

// ---------------------------------------------------------------------------------------------------
// Styles.

class MlineStyleFilingTest : public MlineFilingTest {
 protected:
  OdDbMlineStylePtr makeStyle(int elements) {
    OdDbMlineStylePtr style = OdDbMlineStyle::createObject();
    style->setName(OdString(OD_T("Three")));
    // The offsets fall by 1 from 1.0, so three elements lie at 1, 0 and -1, which is why the
    // element at index 2 is later expected at -1.0.
    for (int i = 0; i < elements; ++i) style->addElement(1.0 - i, OdCmColor::constructWithMethod(192), byLayer());
    return style;
  }
  // The linetype id is borrowed from the first element of the Standard style, so the tests need
  // not look it up by name.
  OdDbObjectId byLayer() {
    OdDbMlineStylePtr standard(m_standard.fetchObjectOrThrow());
    return OdDbMlineStyleImpl::getImpl(standard.get())->m_elements[0].linetypeId;
  }
};

TEST_F(MlineStyleFilingTest, DxfGroupsInOrder) {
  OdDbMlineStylePtr style = makeStyle(2);
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler();
  style->writeDxfFields(filer.get());
  const std::size_t first = afterMarker(filer->log(), OD_T("AcDbMlineStyle"));
  // Seven groups describe the style, the last being the element count, and then 49, 62 and 6
  // repeat for each of the two elements.
  const std::vector<int> expected = {2, 70, 3, 62, 51, 52, 71, 49, 62, 6, 49, 62, 6};
  EXPECT_EQ(codesOf(filer->log(), first), expected);
  // In DXF an element's linetype is written as its name and not as an object reference.
  EXPECT_EQ(filer->log().entries().back().text, OdString(OD_T("BYLAYER")));
}

TEST_F(MlineStyleFilingTest, DwgFieldsBackThroughFileAndCopyFilersBeforeAndFrom2007) {
  struct Case {
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
  };
  for (const Case c :
       {Case{OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000}, Case{OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010},
        Case{OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2004}}) {
    SCOPED_TRACE(static_cast<int>(c.version));
    OdDbMlineStylePtr style = makeStyle(3);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(c.kind, c.version);
    filer->setDatabase(m_db.get());
    style->writeDwgFields(filer.get());
    OdDbMlineStylePtr back = OdDbMlineStyle::createObject();
    filer->rewind();
    ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
    // Being at the end for every kind and version shows that writer and reader take matching
    // branches.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(back->name(), OdString(OD_T("Three")));
    ASSERT_EQ(back->numElements(), 3);
    const OdDbMlineStyleImpl* b = OdDbMlineStyleImpl::getImpl(back.get());
    EXPECT_EQ(b->m_elements[2].offset, -1.0);
    // The linetype must come back as the same id whichever way the filer and version store it.
    EXPECT_EQ(b->m_elements[2].linetypeId, byLayer());
  }
}

TEST_F(MlineStyleFilingTest, MoreElementsThanTheDwgCountHoldsStayReadable) {
  OdDbMlineStylePtr style = makeStyle(0);
  OdDbMlineStyleImpl* self = OdDbMlineStyleImpl::getImpl(style.get());
  // The list is filled directly in the impl, since only its length matters here.
  for (int i = 0; i < 300; ++i) self->m_elements.append(OdDbMlineStyleElement());
  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  style->writeDwgFields(filer.get());
  OdDbMlineStylePtr back = OdDbMlineStyle::createObject();
  filer->rewind();
  ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
  // The writer has to stop at the records it counted; writing all 300 under a smaller count would
  // leave entries unread.
  EXPECT_TRUE(filer->atEnd());
  // 255 is the largest number a byte holds, so the count is capped. Simply cutting 300 down to a
  // byte would give 44.
  EXPECT_EQ(back->numElements(), 255);
}

TEST_F(MlineStyleFilingTest, DxfElementRecordsShortOrReadTwice) {
  // Builds a style whose announced count and actual number of records can disagree, which
  // writeDxfFields would not produce.
  auto record = [&](int count, int records) {
    OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfFiler();
    OdDbMlineStylePtr any = makeStyle(0);
    any->OdDbObject::writeDxfFields(filer.get());
    filer->writeString(100, OdString(OD_T("AcDbMlineStyle")));
    filer->writeInt16(71, static_cast<OdInt16>(count));
    for (int i = 0; i < records; ++i) {
      filer->writeDouble(49, 0.5 * i);
      filer->writeInt16(62, 3);
      // No linetype of this name was added by the test, and reading must still return eOk and keep
      // the element.
      filer->writeString(6, OdString(OD_T("NOSUCHTYPE")));
    }
    return filer;
  };
  struct Case {
    int count, records, expected;
  };
  // The result is the smaller of count and records, with a negative count taken as zero: 9
  // announced with 2 present gives 2, -4 gives none, and 1 announced with 3 present gives 1.
  for (const Case c : {Case{2, 2, 2}, Case{9, 2, 2}, Case{-4, 2, 0}, Case{1, 3, 1}}) {
    SCOPED_TRACE(c.count);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = record(c.count, c.records);
    OdDbMlineStylePtr style = OdDbMlineStyle::createObject();
    filer->rewind();
    ASSERT_EQ(style->readDxfFields(filer.get()), eOk);
    EXPECT_EQ(style->numElements(), c.expected);
    // Read again into the same style: the elements are replaced, not added.
    filer->rewind();
    ASSERT_EQ(style->readDxfFields(filer.get()), eOk);
    // With two records, a reader that appended would end at 4 here.
    EXPECT_EQ(style->numElements(), c.expected);
  }
}

}  // namespace

}  // namespace entities_mline_filing_test
