// The single-line text entity: accessors, its DXF and R12 DXF records, the strike-through round
// trip, and the texts of the shared drawings loaded from DWG and DXF.

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/object/OdDbAuditInfo.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbFieldList.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/text/TextCorpusSuite.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/entities/OdDbTextStrike.h"

namespace text_text_entity_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The tests state angles in degrees while the text's setters, getters and fields work in radians,
// so degrees(180) gives kPi.
double degrees(double d) { return d * kPi / 180.0; }

// Puts each string on a line of its own. DXF data is pairs of a group code line and a value line,
// so callers pass an even number of strings, code first.
std::string dxf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\n";
  return out;
}

// The texts come back in the order the block's iterator visits them. Later tests pair them by
// index with another drawing or with the records of a file, so that order must be kept.
std::vector<OdDbTextPtr> modelSpaceTexts(OdDbDatabase* db) {
  std::vector<OdDbTextPtr> out;
  OdSmartPtr<OdDbBlockTableRecord> block =
      OdDbBlockTableRecord::tryCast(OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow().get());
  for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
    OdDbTextPtr text = OdDbTextPtr::cast(e->openCurrent().get());
    // Attributes and attribute definitions derive from the text; only texts themselves count.
    if (!text.isNull() && text->classDescriptor() == OdDbText::desc()) out.push_back(text);
  }
  return out;
}

// The tolerance applies to each axis separately and includes the limit itself; it is not a
// distance. A NaN coordinate makes its comparison false, so such points never count as near.
bool near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

class TextEntity : public NewDatabaseFixture {};

// Covers both sides of the limit: 85 degrees is taken and 86 is refused. The angle is reduced by
// full turns before it is judged, so 350 degrees is stored as -10 and 430 as 70, while 180 stays
// out of range however it is turned.
TEST_F(TextEntity, ObliqueAngleIsReducedAndLimited) {
  struct Case {
    double given;
    bool accepted;
    double stored;
  };
  const Case cases[] = {
      {degrees(70) + 2 * kPi, true, degrees(70)}, {degrees(350), true, degrees(-10)}, {degrees(85), true, degrees(85)},
      {degrees(-85), true, degrees(-85)},         {degrees(86), false, degrees(5)},   {degrees(180), false, degrees(5)},
  };
  for (const Case& c : cases) {
    OdDbTextPtr text = OdDbText::createObject();
    // A known starting angle shows that a refused value leaves the old one in place: after the
    // refused 86 and 180 degrees the text must still read 5.
    text->setSlantAngle(degrees(5));
    if (c.accepted) {
      text->setSlantAngle(c.given);
    } else {
      // Caught by hand rather than with EXPECT_THROW so that the error code can be compared as
      // well; getting past the setter is itself the failure.
      try {
        text->setSlantAngle(c.given);
        ADD_FAILURE() << "accepted " << c.given;
      } catch (const OdError& e) {
        EXPECT_EQ(e.code(), eInvalidInput);
      }
    }
    EXPECT_NEAR(text->slantAngle(), c.stored, 1e-12) << c.given;
  }
}

TEST_F(TextEntity, AccessorsKeepTheirRules) {
  OdDbTextPtr text = OdDbText::createObject();
  EXPECT_EQ(text->charHeight(), 1.0);
  EXPECT_EQ(text->charWidthScale(), 1.0);
  EXPECT_TRUE(text->planeNormal() == OdGeVector3d(0, 0, 1));

  // The cut-off for huge angles works on one side only: 1e17 reads back as 0, while -1e17 is kept
  // unchanged.
  text->setBaselineAngle(1e17);
  EXPECT_EQ(text->baselineAngle(), 0.0);
  text->setBaselineAngle(-1e17);
  EXPECT_EQ(text->baselineAngle(), -1e17);

  // The normal is brought to unit length, so (0, 0, 2) reads back as (0, 0, 1). A zero vector has
  // no direction to keep and must throw.
  text->setPlaneNormal(OdGeVector3d(0, 0, 2));
  EXPECT_TRUE(text->planeNormal() == OdGeVector3d(0, 0, 1));
  EXPECT_THROW(text->setPlaneNormal(OdGeVector3d(0, 0, 0)), OdError);

  // The alignment point goes in first, with z 0, so that the later base point is what moves its
  // elevation to 3. In the opposite order both points would end at z 0.
  text->setJustifyPoint(OdGePoint3d(7, 8, 0));
  text->setBasePoint(OdGePoint3d(1, 2, 3));
  EXPECT_TRUE(near(text->basePoint(), OdGePoint3d(1, 2, 3)));
  // The elevation is shared: the alignment point keeps x and y and takes the new z.
  EXPECT_TRUE(near(text->justifyPoint(), OdGePoint3d(7, 8, 3)));

  // Both flags share one field. Setting both and then clearing X shows that each setter touches
  // only its own bit: 2 is X and 4 is Y, so 4 must remain.
  text->setFlippedX(true);
  text->setFlippedY(true);
  text->setFlippedX(false);
  EXPECT_FALSE(text->isFlippedX());
  EXPECT_TRUE(text->isFlippedY());
  EXPECT_EQ(OdDbTextImpl::getImpl(text.get())->m_generationFlags, 4);
}

TEST_F(TextEntity, PointsOfATiltedTextAreWorldPoints) {
  OdDbTextPtr text = OdDbText::createObject();
  // A normal along world x makes the text's own frame differ from the world. With the default
  // normal (0, 0, 1) the two coincide and the check on the stored point could not tell them apart.
  const OdGeVector3d normal(1, 0, 0);
  text->setPlaneNormal(normal);
  text->setBasePoint(OdGePoint3d(5, 6, 7));
  EXPECT_TRUE(near(text->basePoint(), OdGePoint3d(5, 6, 7)));
  // The stored point is in the text's own frame, not the world point.
  const OdDbTextImpl* impl = OdDbTextImpl::getImpl(text.get());
  // By the arbitrary axis rule of DXF, the world point (5, 6, 7) has the coordinates (6, 7, 5) in
  // the frame of this normal. The test asks only that the stored values differ from the world
  // ones.
  EXPECT_FALSE(near(OdGePoint3d(impl->m_position.x, impl->m_position.y, impl->m_elevation), OdGePoint3d(5, 6, 7)));
}

TEST_F(TextEntity, StrikeThroughCodesAreStrippedWithoutTouchingPercentSigns) {
  struct Case {
    const char16_t* given;
    const char16_t* stripped;
  };
  // The scan has to run from left to right, because %%% is the code of a percent sign and uses up
  // three characters. In 50%%%%%Kx the first three form that sign and the remaining %%K is a
  // strike-through code, which leaves 50%%%x. Removing each %%K wherever it is found would damage
  // %%%K. The letter counts in either case.
  const Case cases[] = {
      {u"a%%Kb%%kc", u"abc"},
      {u"%%%K", u"%%%K"},  // a percent sign followed by K
      {u"50%%%%%Kx", u"50%%%x"},
      {u"plain", u"plain"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(stripStrikeThroughCodes(OdString(c.given)) == OdString(c.stripped)) << std::u16string(c.given).size();
  // (position + 1) x unit, summed.
  EXPECT_EQ(wideTextChecksum(OdString(u"ab")), 1.0 * 'a' + 2.0 * 'b');
  // The narrow sum takes its bytes as signed: 0xff counts as -1, and at position 1 the sum is -1
  // rather than 255.
  EXPECT_EQ(narrowTextChecksum(OdAnsiString("\xff")), -1.0);
}

// A text of model space with the string.
OdDbTextPtr addText(OdDbDatabase* db, const OdString& string) {
  // Opened for write because adding an entity changes the block.
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(
      OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbTextPtr text = OdDbText::createObject();
  text->setPlainString(string);
  block->addEntity(text);
  return text;
}

// Saving to R2010 strips the codes from the string and parks the coded one in a round-trip record;
// loading puts it back only if the string was left alone. In the record that
// RoundTripRecordErasesOnlyWhatTheTextOwns builds by hand, a checksum of the stripped string makes
// that decision: abc gives 97 + 2 x 98 + 3 x 99 = 590 and abd gives 593, so an edited text keeps
// its edit and the codes are dropped.
TEST_F(TextEntity, StrikeThroughCodesSurviveAnOlderFile) {
  const OdString coded(u"a%%Kb%%kc");
  struct Case {
    const char* name;
    bool editedInBetween;
  };
  for (const Case c : {Case{"unchanged", false}, Case{"edited", true}}) {
    SCOPED_TRACE(c.name);
    OdDbTextPtr text = addText(m_db, coded);
    OdDbTextImpl* impl = OdDbTextImpl::getImpl(text.get());
    impl->downgradeForSave(text.get(), 0, OdDb::kDwgVersionR2010);
    EXPECT_TRUE(text->plainString() == OdString(u"abc"));
    EXPECT_FALSE(text->openXrecordByName(OdString(u"ACAD_XREC_ROUNDTRIP")).isNull());
    // Stands for an older program changing the string between the save and the load.
    if (c.editedInBetween) text->setPlainString(OdString(u"abd"));
    impl->upgradeAfterLoad(text.get(), 0, OdDb::kDwgVersionR2010);
    EXPECT_TRUE(text->plainString() == (c.editedInBetween ? OdString(u"abd") : coded));
    // The record goes in both cases, whether its string was used or not; otherwise outdated data
    // would stay with the text.
    EXPECT_TRUE(text->openXrecordByName(OdString(u"ACAD_XREC_ROUNDTRIP")).isNull());
  }
  // Newer files keep the codes as they are.
  OdDbTextPtr newer = addText(m_db, coded);
  OdDbTextImpl::getImpl(newer.get())->downgradeForSave(newer.get(), 0, OdDb::kDwgVersionR2013);
  EXPECT_TRUE(newer->plainString() == coded);
}

// A file before AC1021 holds the characters of a style with a big font in the big font's code page
// (escaped where the drawing's differs); newer files and memory filers take the string as it is.
TEST_F(TextEntity, OlderFilesTakeTheStringInTheBigFontsCodePage) {
  OdDbTextPtr text = addText(m_db, OdString(u"A\u4E2D"));
  text->setStyleId(firstTextStyleId(m_db));
  // The style is held open for write because the loop over the cases changes its big font while
  // the text goes on referring to it.
  OdSmartPtr<OdDbTextStyleTableRecord> style =
      OdSmartPtr<OdDbTextStyleTableRecord>::cast(firstTextStyleId(m_db).fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(style.isNull());
  // Writes the text through a recording filer of the given kind and version and returns the string
  // it received. For DXF that is the value of group 1, for DWG the last string in the log, so a
  // string written after the text's own would be returned instead. Inside the lambda the parameter
  // hides the dxf() helper.
  const auto written = [&](bool dxf, OdDbFiler::FilerKind kind, OdDb::DwgVersion version) {
    OdString out;
    if (dxf) {
      auto filer = OdDbRecordingDxfFiler::createObject(kind, version);
      filer->setDatabase(m_db.get());
      text->writeDxfFields(filer.get());
      for (const auto& entry : filer->log().entries())
        if (entry.groupCode == 1) out = entry.text;
      return out;
    }
    auto filer = OdDbRecordingDwgFiler::createObject(kind, version);
    filer->setDatabase(m_db.get());
    text->writeDwgFields(filer.get());
    for (const auto& entry : filer->log().entries())
      if (entry.type == OdDbFilerLog::kString) out = entry.text;
    return out;
  };
  struct Case {
    const char* name;
    const char16_t* bigFont;
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
    const char16_t* expected;
  };
  // The character U+4E2D is A4A4 in Big5, so with the big font the 2004 file gets \M+2A4A4.
  // Without a big font there is no such code page to use and the character is escaped as \U+4E2D.
  const Case cases[] = {
      {"big font, 2004 file", u"chineset.shx", OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004, u"A\\M+2A4A4"},
      {"no big font, 2000 file", u"", OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000, u"A\\U+4E2D"},
      {"big font, 2007 file", u"chineset.shx", OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007, u"A\u4E2D"},
      {"big font, copy filer", u"chineset.shx", OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2000, u"A\u4E2D"},
  };
  for (const Case& c : cases) {
    style->setBigFontFileName(OdString(c.bigFont));
    for (const bool dxf : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (dxf ? " DXF" : " DWG"));
      // What a narrow file receives is the string's narrow form; a wide file gets its units.
      const OdString value = written(dxf, c.kind, c.version);
      // The version alone does not decide the form: the copy filer also runs as R2000 but takes
      // the string unconverted. Both the kind and the version have to match.
      const bool narrowFile = c.kind == OdDbFiler::kFileFiler && c.version < OdDb::kDwgVersionR2007;
      if (narrowFile)
        EXPECT_EQ(std::string(OdAnsiString(value).c_str()), dbtest::narrow(OdString(c.expected)));
      else
        EXPECT_TRUE(value == OdString(c.expected));
    }
  }
  // The text keeps its own string.
  EXPECT_TRUE(text->plainString() == OdString(u"A\u4E2D"));
}

TEST_F(TextEntity, RoundTripRecordErasesOnlyWhatTheTextOwns) {
  // A record from a file names objects by handle: the text itself and an object it does not own
  // stay; only an object owned by the text goes.
  OdDbTextPtr text = addText(m_db, OdString(u"abc"));
  OdDbTextPtr other = addText(m_db, OdString(u"other"));
  OdDbXrecordPtr owned = OdDbXrecord::createObject();
  // Passing the text's id as owner is what sets this object apart from the other two named in the
  // record.
  const OdDbObjectId ownedId = m_db->addObjectToDatabase(owned, text->ownId());
  // The layout the loader looks for: the marker in group 102, the checksum of the stripped string
  // in 40, the coded string in 1, then object ids in 340. While last moves along the links, chain
  // stays at the head, which is the pointer handed over for parking.
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(u"ACAD_STRIKETHROUGH_RT"));
  OdResBufPtr last = chain;
  // The checksum has to match the text's present string, abc. With another value the record would
  // count as outdated and the coded string would not come back.
  last = last->linkNext(OdResBuf::newWithDouble(40, wideTextChecksum(OdString(u"abc"))).get());
  last = last->linkNext(OdResBuf::newWithString(1, OdString(u"a%%Kbc")).get());
  last = last->linkNext(OdResBuf::newWithObjectId(340, text->ownId()).get());
  last = last->linkNext(OdResBuf::newWithObjectId(340, other->ownId()).get());
  last->linkNext(OdResBuf::newWithObjectId(340, owned->ownId()).get());
  odDbParkRoundTripItems(text.get(), chain.get());
  OdDbTextImpl::getImpl(text.get())->upgradeAfterLoad(text.get(), 0, OdDb::kDwgVersionR2013);
  EXPECT_TRUE(text->plainString() == OdString(u"a%%Kbc"));
  EXPECT_FALSE(text->ownId().isErasedOrMissing());
  EXPECT_FALSE(other->ownId().isErasedOrMissing());
  EXPECT_TRUE(ownedId.isErasedOrMissing());
}

// Each bad property counts as one error: a height or width factor of 0 or less, and a slant
// between 90 and 270 degrees. So (0, -2, 100) gives 3 and (-1, 0, 0) gives 2, while 350 degrees is
// a slant of -10 and gives none.
TEST_F(TextEntity, AuditRepairsHeightWidthAndSlant) {
  struct Case {
    double height, width, obliqueDegrees;
    int errors;
  };
  const Case cases[] = {{1, 1, 350, 0}, {1, 1, 95, 1}, {0, 1, 0, 1}, {-1, 0, 0, 2}, {0, -2, 100, 3}};
  for (const Case& c : cases) {
    OdDbTextPtr text = addText(m_db, OdString(u"x"));
    text->setStyleId(firstTextStyleId(m_db));
    OdDbTextImpl* impl = OdDbTextImpl::getImpl(text.get());
    // Written straight into the fields because the setters would get in the way: setSlantAngle,
    // for one, refuses anything past its limit, so a slant of 95 degrees could not be set through
    // it.
    impl->m_height = c.height;
    impl->m_widthFactor = c.width;
    impl->m_oblique = degrees(c.obliqueDegrees);
    // The argument turns repairing on, which is why the number of fixed errors must equal the
    // number found.
    OdDbAuditInfo audit(true);
    text->auditObject(&audit);
    EXPECT_EQ(audit.foundErrorTotal(), c.errors) << c.height << " " << c.width << " " << c.obliqueDegrees;
    EXPECT_EQ(audit.fixedErrorTotal(), c.errors);
    EXPECT_GT(impl->m_height, 0.0);
    EXPECT_GT(impl->m_widthFactor, 0.0);
    // Only a slant in the bad range is reset to 0; 350 degrees is left out of this check because
    // it is valid.
    if (c.obliqueDegrees > 90 && c.obliqueDegrees < 270) {
      EXPECT_EQ(impl->m_oblique, 0.0);
    }
    // A bad height is replaced by the drawing's TEXTSIZE, not by a fixed number.
    if (c.height <= 0) {
      EXPECT_EQ(impl->m_height, m_db->getTEXTSIZE());
    }
  }
}

TEST_F(TextEntity, TypingTheStringDropsItsTextField) {
  // A null descriptor means the class is not registered yet. Remembering which classes this test
  // registered lets it undo just those and leave alone any that were there before.
  const bool ownFieldClass = !OdDbField::desc();
  const bool ownListClass = !OdDbFieldList::desc();
  if (ownFieldClass) OdDbField::rxInit();
  if (ownListClass) OdDbFieldList::rxInit();
  {
    OdDbTextPtr text = addText(m_db, OdString(u"typed"));
    OdDbFieldPtr field = OdDbField::createObject();
    field->setFieldCode(OdString(u"\\AcVar Date"));
    ASSERT_FALSE(text->attachField(OdString(u"TEXT"), field).isNull());
    EXPECT_FALSE(text->fieldIdByName(OdString(u"TEXT")).isNull());
    text->setPlainString(OdString(u"new"));
    EXPECT_TRUE(text->fieldIdByName(OdString(u"TEXT")).isNull());
    EXPECT_TRUE(text->plainString() == OdString(u"new"));
  }
  // Taken down in the reverse order of registration.
  if (ownListClass) OdDbFieldList::rxUninit();
  if (ownFieldClass) OdDbField::rxUninit();
}

// The file streams get their version from a controller. The round trip handles one text's data and
// loads no other objects, so reading an object by handle just yields null.
class PlainController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

// The text part of the DWG record written and read back into the target: the compact form of
// the file streams from R2000 on, the plain form before.
void dwgRoundTrip(const OdDbText* source, OdDbText* target, OdDb::DwgVersion version) {
  // Declared before the two streams so that it is destroyed after them, since both are given a
  // pointer to it.
  OdStaticRxObject<PlainController> controller;
  controller.setFileVersion(version, 0);
  OdStaticRxObject<OdDwgFileStream> out;
  out.beginObjectWrite(&controller);
  OdDbTextImpl::getImpl(source)->writeDwgText(&out);
  // The length is taken in bits because DWG data need not end on a byte boundary. It is read
  // before the buffer is detached from the stream, and the reader gets this exact length along
  // with the bytes.
  const OdUInt64 bits = out.bitPosition();
  const OdBinaryData bytes = out.detachBuffer();
  OdStaticRxObject<OdDwgFileStream> in;
  in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
  OdDbTextImpl::getImpl(target)->readDwgText(&in);
}

TEST_F(TextEntity, DwgRecordsRoundTrip) {
  // One version on each side of R2000, so both the plain and the compact form are written and
  // read.
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR14, OdDb::kDwgVersionR2000}) {
    SCOPED_TRACE(static_cast<int>(version));
    OdDbTextPtr text = OdDbText::createObject();
    text->setPlainString(OdString(u"r%%d"));
    text->setBasePoint(OdGePoint3d(1, 2, 5));
    text->setJustifyPoint(OdGePoint3d(3, 2, 5));
    text->setHorizontalJustify(2);
    text->setVerticalJustify(3);
    text->setCharHeight(2.5);
    text->setSlantAngle(degrees(10));
    text->setFlippedY(true);
    text->setExtrusionThickness(0.5);
    // Set in the fields directly, past the setters. That matters for the rotation below:
    // setBaselineAngle would turn 1e17 into 0 before anything was written.
    OdDbTextImpl::getImpl(text.get())->m_widthFactor = 0.75;
    OdDbTextImpl::getImpl(text.get())->m_rotation = 1e17;  // as a file may hold it

    OdDbTextPtr back = OdDbText::createObject();
    dwgRoundTrip(text.get(), back.get(), version);
    EXPECT_TRUE(back->plainString() == text->plainString());
    EXPECT_TRUE(near(back->basePoint(), OdGePoint3d(1, 2, 5)));
    EXPECT_TRUE(near(back->justifyPoint(), OdGePoint3d(3, 2, 5)));
    EXPECT_EQ(back->horizontalJustify(), 2);
    EXPECT_EQ(back->verticalJustify(), 3);
    EXPECT_EQ(back->charHeight(), 2.5);
    EXPECT_NEAR(back->slantAngle(), degrees(10), 1e-15);
    EXPECT_EQ(back->charWidthScale(), 0.75);
    // The huge rotation must come back as 0, the same result setBaselineAngle gives for it.
    EXPECT_EQ(back->baselineAngle(), 0.0);
    EXPECT_TRUE(back->isFlippedY());
    EXPECT_FALSE(back->isFlippedX());
    EXPECT_EQ(back->extrusionThickness(), 0.5);

    // Defaults everywhere: an alignment point of (0, 0) is left out of the compact form, and the
    // reader keeps what the text had.
    OdDbTextPtr plain = OdDbText::createObject();
    plain->setHorizontalJustify(2);
    // The target starts with an alignment point of its own, which shows whether the reader touched
    // it. R14 carries the point at all times and overwrites it with (0, 0, 0); the compact form
    // omits it and (7, 8, 0) stays.
    OdDbTextPtr kept = OdDbText::createObject();
    kept->setJustifyPoint(OdGePoint3d(7, 8, 0));
    dwgRoundTrip(plain.get(), kept.get(), version);
    const bool compact = version >= OdDb::kDwgVersionR2000;
    EXPECT_TRUE(near(kept->justifyPoint(), compact ? OdGePoint3d(7, 8, 0) : OdGePoint3d(0, 0, 0)));
    EXPECT_EQ(kept->charWidthScale(), 1.0);
    EXPECT_EQ(kept->horizontalJustify(), 2);
  }
}

// The text read from the groups of its DXF record (entity groups first, then the text's own).
OdDbTextPtr readTextRecord(OdDbDatabase* db, std::initializer_list<const char*> textGroups) {
  std::string bytes = dxf({"100", "AcDbEntity", "8", "0", "100", "AcDbText"});
  for (const char* line : textGroups) bytes += std::string(line) + "\n";
  // The next group 0 is what ends a DXF record, so the reader stops here.
  bytes += dxf({"0", "EOF"});
  dxftest::Ascii harness(OdDb::kDwgVersionR2000, db);
  harness.readFrom(bytes);
  OdDbTextPtr text = OdDbText::createObject();
  text->readDxfFields(harness.filer.get());
  return text;
}

// Expected values shared by the tests of single records and of whole files; horizontal and
// vertical are the values of groups 72 and 73.
struct PlacementCase {
  const char* name;
  OdGePoint3d position;
  OdGePoint3d alignment;
  double height;
  int horizontal, vertical;
};

void expectPlacement(const OdDbText* t, const PlacementCase& c) {
  SCOPED_TRACE(c.name);
  EXPECT_TRUE(near(t->basePoint(), c.position));
  EXPECT_TRUE(near(t->justifyPoint(), c.alignment));
  EXPECT_EQ(t->charHeight(), c.height);
  EXPECT_EQ(t->horizontalJustify(), c.horizontal);
  EXPECT_EQ(t->verticalJustify(), c.vertical);
}

// In the first record 31 = 3 follows 30 = 2, so both points get z 3. Its group 73 stands behind a
// second AcDbText marker, and the reader has to go on past that marker to find the vertical
// justification.
TEST_F(TextEntity, DxfRecordsRead) {
  // The elevation is the z of whichever point came last; a height of 0 takes the drawing's TEXTSIZE.
  expectPlacement(readTextRecord(m_db, {"10", "1",  "20", "2",  "30", "2",  "40", "2.5", "1",        "AB", "72",
                                        "2",  "11", "4",  "21", "5",  "31", "3",  "100", "AcDbText", "73", "1"})
                      .get(),
                  {"alignment z last", OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 3), 2.5, 2, 1});
  // The same points in the opposite order: 30 = 2 is now last, so z is 2 for both. Groups 72 and
  // 73 are absent and leave both justifications at 0.
  expectPlacement(
      readTextRecord(m_db, {"11", "4", "21", "5", "31", "3", "10", "1", "20", "2", "30", "2", "40", "0", "1", "AB"})
          .get(),
      {"position z last, zero height", OdGePoint3d(1, 2, 2), OdGePoint3d(4, 5, 2), m_db->getTEXTSIZE(), 0, 0});
}

// These records have no subclass markers and go through the full file loader. Group 38 gives the
// elevation of the whole entity, so it also reaches the unset alignment point, which reads (0, 0,
// 4). Where 30 is present it wins, even though 38 comes later in the record: z is 1, not 4.
TEST_F(TextEntity, OldDxfRecordsLoad) {
  struct Case {
    PlacementCase expected;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {{"38 elevation", OdGePoint3d(1, 2, 4), OdGePoint3d(0, 0, 4), 1.0, 0, 0},
       dxf({"0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8", "0", "10",     "1", "20",
            "2", "38",      "4", "40",       "1", "1",    "x", "0", "ENDSEC", "0", "EOF"})},
      {{"30 wins over 38", OdGePoint3d(1, 2, 1), OdGePoint3d(0, 0, 1), 1.0, 0, 0},
       dxf({"0",  "SECTION", "2",  "ENTITIES", "0",  "TEXT", "8", "0", "10", "1",      "20", "2",
            "30", "1",       "38", "4",        "40", "1",    "1", "x", "0",  "ENDSEC", "0",  "EOF"})},
      {{"right aligned", OdGePoint3d(1, 2, 0), OdGePoint3d(5, 6, 0), 2.0, 2, 0},
       dxf({"0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8", "0",  "10", "1", "20",     "2", "40",
            "2", "1",       "x", "72",       "2", "11",   "5", "21", "6",  "0", "ENDSEC", "0", "EOF"})},
  };
  for (Case& c : cases) {
    OdDbDatabasePtr db = dbtest::loadDrawingBytes(c.bytes);
    const std::vector<OdDbTextPtr> texts = modelSpaceTexts(db.get());
    // Stops before the first element is used if the text did not load.
    ASSERT_EQ(texts.size(), 1u) << c.expected.name;
    expectPlacement(texts[0].get(), c.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// The shared drawings.

struct Summary {
  std::string text;
  double height;
  OdGePoint3d position, alignment;
  int horizontal, vertical;
};

// Gives one character for each UTF-16 unit, with ? for anything outside ASCII. The length is kept,
// but two strings that differ only in such characters compare as equal.
std::string narrow(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) out += s.c_str()[i] < 128 ? char(s.c_str()[i]) : '?';
  return out;
}

std::vector<Summary> summaries(OdDbDatabase* db) {
  std::vector<Summary> out;
  for (const OdDbTextPtr& t : modelSpaceTexts(db))
    out.push_back({narrow(t->plainString()), t->charHeight(), t->basePoint(), t->justifyPoint(), t->horizontalJustify(),
                   t->verticalJustify()});
  return out;
}

using TextDrawings = texttest::CorpusSuite;

// The first file serves as the reference, and the others must have the same texts in the same
// order.
TEST_F(TextDrawings, VersionsAndTwinsAgree) {
  const std::vector<std::string>& files = texttest::exampleTwins();
  if (!corpus::find(files[0])) GTEST_SKIP() << "the shared test drawings are not available";
  std::vector<Summary> first;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const corpus::LoadedDrawing& drawing = corpus::loaded(file);
    ASSERT_FALSE(drawing.db.isNull()) << drawing.error;
    const std::vector<Summary> texts = summaries(drawing.db.get());
    if (file == files[0]) {
      // An empty reference would let files without texts agree with it and the test would prove
      // nothing.
      ASSERT_FALSE(texts.empty());
      first = texts;
      continue;
    }
    // The counts have to agree before the loop, which uses one index for both lists.
    ASSERT_EQ(texts.size(), first.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, first[i].text);
      EXPECT_NEAR(texts[i].height, first[i].height, 1e-9);
      EXPECT_TRUE(near(texts[i].position, first[i].position, 1e-6)) << i;
      EXPECT_TRUE(near(texts[i].alignment, first[i].alignment, 1e-6)) << i;
      EXPECT_EQ(texts[i].horizontal, first[i].horizontal);
      EXPECT_EQ(texts[i].vertical, first[i].vertical);
    }
  }
}

// The TEXT records of an ASCII DXF file as written: each record's groups in order.
std::vector<std::multimap<int, std::string>> textRecordsOf(const std::string& bytes) {
  std::vector<std::multimap<int, std::string>> out;
  std::istringstream in(bytes);
  std::string code, value;
  bool inText = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    // A file with CRLF line ends leaves a carriage return on each value, and TEXT would then not
    // match. The code line needs no such care, as std::stoi skips leading blanks and stops at the
    // first character that is not a digit.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    const int c = std::stoi(code);
    // Group 0 opens a new record and so closes the one before it. Groups of other entities are
    // skipped until the next TEXT.
    if (c == 0) {
      inText = value == "TEXT";
      if (inText) out.emplace_back();
      continue;
    }
    if (inText) out.back().emplace(c, value);
  }
  return out;
}

// DXF may leave out groups that hold their default, so an absent code is not an error. For the
// flags and justifications read below, that default is 0.
double group(const std::multimap<int, std::string>& record, int code, double fallback = 0.0) {
  auto it = record.find(code);
  return it == record.end() ? fallback : std::stod(it->second);
}

TEST_F(TextDrawings, MirroredTextsKeepTheirFlagsAndPoints) {
  const std::string file = "ezdxf_text_mirror_shx_font.dxf";
  if (!corpus::find(file)) GTEST_SKIP() << "the shared test drawings are not available";
  const corpus::LoadedDrawing& drawing = corpus::loaded(file);
  ASSERT_FALSE(drawing.db.isNull()) << drawing.error;
  const auto records = textRecordsOf(drawing.bytes);
  const std::vector<OdDbTextPtr> texts = modelSpaceTexts(drawing.db.get());
  // The texts and records are paired by index, which needs equal counts and the same order in the
  // file and in model space. The fixed number also guards against a changed drawing.
  ASSERT_EQ(records.size(), 192u);
  ASSERT_EQ(texts.size(), records.size());
  int mirrored = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& r = records[i];
    const OdDbText* t = texts[i].get();
    const int flags = static_cast<int>(group(r, 71));
    // The mask 6 joins the X bit 2 and the Y bit 4, so a text flipped both ways counts once.
    if (flags & 6) ++mirrored;
    EXPECT_EQ(t->isFlippedX(), (flags & 2) != 0) << i;
    EXPECT_EQ(t->isFlippedY(), (flags & 4) != 0) << i;
    // The file's points are in the text's own frame, as the text keeps them.
    const OdDbTextImpl* impl = OdDbTextImpl::getImpl(t);
    EXPECT_NEAR(impl->m_position.x, group(r, 10), 1e-9) << i;
    EXPECT_NEAR(impl->m_position.y, group(r, 20), 1e-9) << i;
    // The elevation follows the point that comes last in the record: z of the alignment point (31)
    // where there is one, otherwise z of the position (30).
    if (r.count(11)) {
      EXPECT_NEAR(impl->m_alignment.x, group(r, 11), 1e-9) << i;
      EXPECT_NEAR(impl->m_alignment.y, group(r, 21), 1e-9) << i;
      EXPECT_NEAR(impl->m_elevation, group(r, 31), 1e-9) << i;
    } else {
      EXPECT_NEAR(impl->m_elevation, group(r, 30), 1e-9) << i;
    }
    EXPECT_EQ(t->horizontalJustify(), static_cast<int>(group(r, 72)));
    EXPECT_EQ(t->verticalJustify(), static_cast<int>(group(r, 73)));
  }
  // Makes sure the flag checks above met real mirrored texts: 132 of the 192 have at least one
  // flag set.
  EXPECT_EQ(mirrored, 132);
}

}  // namespace

}  // namespace text_text_entity_test
