// Text style records and the text style table: shape files outside the name index, the shape-file
// and vertical flags, font names and the TrueType description, the DWG and DXF fields, erasing,
// closing and the audit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/TestText.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "database/nongraphical/OdFileDependencyManager.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiTextStyleTraits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace database_text_style_test {

namespace {

using dbtest::narrow;

using dbtest::lines;

using dbtest::codeOf;

// Takes degrees and returns radians, the unit in which the style stores its oblique angle: 15
// gives about 0.2618.
double degrees(double value) { return value * std::numbers::pi / 180.0; }

// The flag given to the base class chooses between a run that only counts errors and one that also
// repairs them. Reported values are kept as narrow text in the order they arrive.
class RecordingAudit : public OdDbAuditInfo {
 public:
  explicit RecordingAudit(bool fix) : OdDbAuditInfo(fix) {}
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString&, const OdString&) override {
    reports.push_back(narrow(value));
  }
  std::vector<std::string> reports;
};

// Stands in for the drawing side and notes the font name it is handed. The starting text "(none)"
// shows when setTextStyle was never called.
class TextStyleTraitsLog : public OdGiTextStyleTraits {
 public:
  void setTextStyle(const OdGiTextStyle& style) override { fontName = narrow(style.fontName()); }
  std::string fontName = "(none)";
};

}  // namespace

// Gives each test a new database with its own text style table, whose first record is "Standard".
// The tests reach past the public classes into the Impl objects to look at the item list, flags
// and font links.
class TextStyleTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdDbTextStyleTable::desc(), nullptr);
    ASSERT_NE(OdDbTextStyleTableRecord::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_dbImpl = OdDbDatabaseImpl::getImpl(m_db);
    m_table = OdDbTextStyleTable::newInstance();
    // The table gets its object id before any record goes in, since records note that id as their
    // owner. The database also has to know the id as that of its text style table.
    m_dbImpl->m_textStyleTableId = m_db->addObjectToDatabase(m_table, m_db->ownId());
    // "Standard" must go in first: tests count items from it at index 0 and expect the first style
    // to refuse erasing.
    m_standard = add("Standard");
  }
  void TearDown() override {
    // Releases run in the reverse order of SetUp: records and table before the database, and the
    // database before the module fixture shuts down.
    m_standard = nullptr;
    m_table = nullptr;
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  OdDbTextStyleTableRecordPtr add(const char* name) {
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
    // The name has to be set before addRecord, which refuses an ordinary style with an empty name.
    record->setRecordName(OdString(name));
    m_table->addRecord(record);
    return record;
  }
  OdDbTextStyleTableRecordPtr addShapeFile(const char* fontFile) {
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
    // The flag must be set before addRecord, because it is what lets a record without a name into
    // the table.
    record->setIsShapeFile(true);
    record->setFontFileName(OdString(fontFile));
    m_table->addRecord(record);
    return record;
  }
  // A style with every filed value set apart from its default.
  OdDbTextStyleTableRecordPtr sample() {
    OdDbTextStyleTableRecordPtr record = add("Notes");
    record->setTextHeight(2.5);
    record->setWidthFactor(0.8);
    record->setObliqueAngle(degrees(15.0));
    // Backwards counts 2 and upside down 4 in the filed generation flags, so the field tests
    // expect 6.
    record->setIsBackwards(true);
    record->setIsUpsideDown(true);
    record->setIsVertical(true);
    record->setPriorSize(3.0);
    record->setFontFileName(OdString(OD_T("romans.shx")));
    record->setBigFontFileName(OdString(OD_T("bigfont")));
    return record;
  }
  // Returns the lines a record writes beyond those of its base class. It logs the base fields
  // alone in one filer and everything in the other, then drops as many leading lines as the base
  // produced. This needs both filers to be of the same kind and version, the base fields to be
  // written first, and one dump line for each log entry.
  template <class Filer, class Write, class BaseWrite>
  static std::vector<std::string> ownPart(Filer* full, Write write, BaseWrite baseWrite, Filer* base) {
    baseWrite(base);
    write(full);
    std::vector<std::string> all = lines(full->dump());
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(base->log().size()), all.end());
  }

  OdDbDatabasePtr m_db;
  OdDbDatabaseImpl* m_dbImpl = nullptr;
  OdDbTextStyleTablePtr m_table;
  OdDbTextStyleTableRecordPtr m_standard;
};

// ---------------------------------------------------------------------------------------------------
// Shape files and flags.

TEST_F(TextStyleTest, ShapeFilesAreItemsWithoutNameEntries) {
  OdDbTextStyleTableRecordPtr first = addShapeFile("ltypeshp.shx");
  OdDbTextStyleTableRecordPtr second = addShapeFile("other.shx");
  OdDbTextStyleTableImpl* impl = OdDbTextStyleTableImpl::getImpl(m_table);
  // Three items but one index entry: both shape files are in the list, yet only "Standard" can be
  // found by name.
  ASSERT_EQ(impl->itemCount(), 3u);
  EXPECT_EQ(impl->sortedIndex().size(), 1u);
  EXPECT_EQ(impl->items()[1].id, first->ownId());
  EXPECT_EQ(impl->items()[2].id, second->ownId());
  EXPECT_EQ(first->recordedOwnerId(), m_table->ownId());
  // Two records have an empty name now, and still a lookup of the empty name finds neither.
  EXPECT_TRUE(m_table->lookupId(OdString()).isNull());
  EXPECT_FALSE(m_table->containsName(OdString()));
  EXPECT_FALSE(impl->checksUniqueName(first));
  EXPECT_TRUE(impl->checksUniqueName(m_standard));
  // Without a record to look at, the name check stays on, as for an ordinary style.
  EXPECT_TRUE(impl->checksUniqueName(nullptr));
  // Adding one again leaves the items as they are.
  EXPECT_EQ(m_table->addRecord(first), first->ownId());
  EXPECT_EQ(impl->itemCount(), 3u);

  // The iterator walks the items in the order they were added, so shape files appear although the
  // name index lacks them.
  std::vector<OdDbObjectId> seen;
  for (OdDbSymbolTableIteratorPtr it = m_table->makeIterator(); !it->isDone(); it->advance())
    seen.push_back(it->currentId());
  EXPECT_EQ(seen, (std::vector<OdDbObjectId>{m_standard->ownId(), first->ownId(), second->ownId()}));

  // An ordinary style still needs a name of its own.
  OdDbTextStyleTableRecordPtr unnamed = OdDbTextStyleTableRecord::newInstance();
  EXPECT_EQ(codeOf([&] { m_table->addRecord(unnamed); }), eEmptyRecordName);
  OdDbTextStyleTableRecordPtr twin = OdDbTextStyleTableRecord::newInstance();
  // Names are compared without regard to case, so "STANDARD" collides with the existing
  // "Standard".
  twin->setRecordName(OdString(OD_T("STANDARD")));
  EXPECT_EQ(codeOf([&] { m_table->addRecord(twin); }), eDuplicateRecordName);
  // A valid, unused name does not help here: the table refuses a record that is not a text style.
  OdDbSymbolTableRecordPtr plain(createObjectByClassName(OdString(OD_T("AcDbSymbolTableRecord"))));
  plain->setRecordName(OdString(OD_T("Plain")));
  EXPECT_EQ(codeOf([&] { m_table->addRecord(plain); }), eNotThatKindOfClass);
}

TEST_F(TextStyleTest, RecordFlagsCarryTheShapeFileAndVerticalBits) {
  struct Case {
    int group70;
    bool shapeFile;
    bool vertical;
    int recordFlags;
    int writtenBack;
  };
  // Bit 1 of group 70 marks a shape file and bit 4 vertical text; the other bits stay with the
  // record. 0x14 splits into vertical and 0x10 and is written back whole. 0x45 keeps 0x40 in
  // memory, but writing drops that bit and gives 5.
  const Case cases[] = {
      {5, true, true, 0, 5},           {1, true, false, 0, 1},      {4, false, true, 0, 4},
      {0x14, false, true, 0x10, 0x14}, {0x45, true, true, 0x40, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group70);
    OdSmartPtr<OdDbRecordingDxfFiler> groups = OdDbRecordingDxfFiler::createObject();
    // The groups imitate a file: the base marker, then the style's own marker, then name and
    // flags. Without the second marker no style group is read.
    groups->writeString(100, OdString(OD_T("AcDbSymbolTableRecord")));
    groups->writeString(100, OdString(OD_T("AcDbTextStyleTableRecord")));
    groups->writeString(2, OdString(OD_T("Flags")));
    groups->writeInt16(70, static_cast<OdInt16>(c.group70));
    // The same filer is written and then read, so it has to go back to its first group.
    groups->rewind();
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
    ASSERT_EQ(record->readDxfFields(groups), eOk);
    EXPECT_EQ(record->isShapeFile(), c.shapeFile);
    EXPECT_EQ(record->isVertical(), c.vertical);
    OdDbTextStyleTableRecordImpl* impl = OdDbTextStyleTableRecordImpl::getImpl(record);
    // The record's own byte never holds the two bits the style keeps.
    EXPECT_EQ(impl->flagsValue() & ~0x05, c.recordFlags);
    EXPECT_FALSE(impl->flagBit(0x01));
    EXPECT_FALSE(impl->flagBit(0x04));

    OdSmartPtr<OdDbRecordingDxfFiler> out = OdDbRecordingDxfFiler::createObject();
    record->writeDxfFields(out);
    const std::vector<std::string> written = lines(out->dump());
    EXPECT_NE(std::find(written.begin(), written.end(), "wrInt16 70 " + std::to_string(c.writtenBack)), written.end());
  }
}

TEST_F(TextStyleTest, ShapeFilesAreWrittenWithoutNames) {
  OdDbTextStyleTableRecordPtr shapes = addShapeFile("ltypeshp.shx");
  // Puts a name straight into the implementation, so the empty group 2 checked below comes from
  // the writer and not from a record that had no name.
  OdDbTextStyleTableRecordImpl::getImpl(shapes)->storeName(OdString(OD_T("kept in memory")));
  OdSmartPtr<OdDbRecordingDxfFiler> out = OdDbRecordingDxfFiler::createObject();
  shapes->writeDxfFields(out);
  const std::vector<std::string> written = lines(out->dump());
  EXPECT_NE(std::find(written.begin(), written.end(), "wrString 2 \"\""), written.end());
  // An ordinary style without a name cannot be written.
  OdDbTextStyleTableRecordPtr unnamed = OdDbTextStyleTableRecord::newInstance();
  OdSmartPtr<OdDbRecordingDxfFiler> refused = OdDbRecordingDxfFiler::createObject();
  EXPECT_EQ(codeOf([&] { unnamed->writeDxfFields(refused); }), eInvalidSymbolTableName);
  // Shape files take any name, ordinary styles only valid ones.
  EXPECT_EQ(codeOf([&] { shapes->setRecordName(OdString(OD_T("a<b"))); }), eOk);
  EXPECT_EQ(codeOf([&] { m_standard->setRecordName(OdString(OD_T("a<b"))); }), eInvalidSymbolTableName);
}

TEST_F(TextStyleTest, ShapeFileNamesGetTheirExtension) {
  // An empty name stays empty, and names ending in .shx or .ttf are kept. Others get .shx
  // appended, even after a dot: "a.b" becomes "a.b.shx", and "x.shx2" does not count as having the
  // extension. "ab" covers a name shorter than the extension itself.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"txt", "txt.shx"}, {"romans.shx", "romans.shx"}, {"a.b.shx", "a.b.shx"},
      {"ab", "ab.shx"}, {"a.b", "a.b.shx"}, {"arial.ttf", "arial.ttf"},   {"x.shx2", "x.shx2.shx"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(narrow(shxFileName(OdString(name))), expected);
  }
  OdGiTextStyle style;
  style.assignFontName(OdString(OD_T("txt")));
  style.assignBigFontName(OdString(OD_T("bigfont")));
  EXPECT_EQ(narrow(fontDependencyName(style, m_db)), "txt.shx");
  EXPECT_EQ(narrow(bigFontDependencyName(style)), "bigfont.shx");
  // Setting a font name empties the typeface, so the typeface comes second.
  // A TrueType style goes by the installed file of its face (Arial is Liberation Sans here), and
  // keeps its file name when no face matches.
  style.assignFontName(OdString(OD_T("arial")));
  style.assignTypeface(OdString(OD_T("Arial")));
  const std::string file = narrow(fontDependencyName(style, m_db));
  // Only part of the name is compared, so the folder and extension of the installed font do not
  // matter. The test does need that font on the machine.
  EXPECT_NE(file.find("LiberationSans-Regular"), std::string::npos) << file;
  style.assignFontName(OdString(OD_T("nosuch.ttf")));
  style.assignTypeface(OdString(OD_T("No Such Face Installed")));
  EXPECT_EQ(narrow(fontDependencyName(style, m_db)), "nosuch.ttf");
}

TEST_F(TextStyleTest, FontFilesAreRegisteredUnderTheirDependencyNames) {
  OdFileDependencyManagerPtr manager = fileDependencyManagerOf(m_db);
  ASSERT_FALSE(manager.isNull());
  // Tells whether the manager has an entry for this exact file name under the text feature, which
  // makes "txt" and "txt.shx" two different questions.
  auto registered = [&](const char* name) {
    OdFileDependencyInfoPtr entry;
    return manager->entryForFile(OdString(OD_T("Acad:Text")), OdString(name), entry, true) == eOk;
  };
  OdDbTextStyleTableRecordPtr other = add("Other");
  other->setFontFileName(OdString(OD_T("romans.shx")));
  OdDbTextStyleTableRecordPtr dotted = add("Dotted");
  dotted->setFontFileName(OdString(OD_T("a.b.shx")));
  m_standard->setFontFileName(OdString(OD_T("txt")));
  m_standard->setBigFontFileName(OdString(OD_T("bigfont")));
  EXPECT_TRUE(registered("txt.shx"));
  EXPECT_FALSE(registered("txt"));
  EXPECT_TRUE(registered("bigfont.shx"));
  EXPECT_TRUE(registered("romans.shx"));
  EXPECT_TRUE(registered("a.b.shx"));

  // A new name replaces the old one.
  other->setFontFileName(OdString(OD_T("simplex")));
  EXPECT_FALSE(registered("romans.shx"));
  EXPECT_TRUE(registered("simplex.shx"));
  // Erasing releases both files, and closing the erased record does not take them back;
  // un-erasing registers them again.
  OdDbTextStyleTableRecordImpl* impl = OdDbTextStyleTableRecordImpl::getImpl(other);
  other->setBigFontFileName(OdString(OD_T("big")));
  // Makes sure the link is registered first; otherwise the checks after erasing would pass without
  // showing any release.
  ASSERT_TRUE(impl->m_fontLink.isRegistered());
  ASSERT_EQ(other->setErasedState(true), eOk);
  EXPECT_FALSE(impl->m_fontLink.isRegistered());
  EXPECT_FALSE(impl->m_bigFontLink.isRegistered());
  EXPECT_FALSE(registered("simplex.shx"));
  EXPECT_FALSE(registered("big.shx"));
  // Calls the hook directly with false, the un-erase request, which has to register both links
  // again from the names the style still holds.
  ASSERT_EQ(other->eraseRequestHook(false), eOk);
  EXPECT_TRUE(impl->m_fontLink.isRegistered());
  EXPECT_TRUE(impl->m_bigFontLink.isRegistered());
  // The link holds the completed file name, although the style was given plain "big".
  EXPECT_EQ(narrow(impl->m_bigFontLink.fileName()), "big.shx");
  EXPECT_TRUE(registered("simplex.shx"));
}

// ---------------------------------------------------------------------------------------------------
// Values.

TEST_F(TextStyleTest, SettersApplyTheStyleRules) {
  // Angles are first brought into one full turn: -10 degrees becomes 350, and 2 pi + 0.1 becomes
  // 0.1. Then 85 and 275 are still accepted, while 86 falls into the steep range between them and
  // becomes 0 instead of being held at 85.
  struct Case {
    double obliqueIn;
    double obliqueOut;
  };
  const Case cases[] = {
      {degrees(15.0), degrees(15.0)},   {degrees(85.0), degrees(85.0)},   {degrees(86.0), 0.0},
      {degrees(275.0), degrees(275.0)}, {degrees(-10.0), degrees(350.0)}, {2.0 * std::numbers::pi + 0.1, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obliqueIn);
    m_standard->setObliqueAngle(c.obliqueIn);
    EXPECT_NEAR(m_standard->obliqueAngle(), c.obliqueOut, 1e-12);
  }
  // Zero and negative factors are replaced by 1.0, not refused with an error.
  for (double factor : {0.0, -2.0}) {
    m_standard->setWidthFactor(factor);
    EXPECT_EQ(m_standard->widthFactor(), 1.0);
  }
  m_standard->setWidthFactor(0.75);
  EXPECT_EQ(m_standard->widthFactor(), 0.75);
}

TEST_F(TextStyleTest, NewAndDefaultValues) {
  OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
  EXPECT_EQ(record->textHeight(), 0.0);
  EXPECT_EQ(record->widthFactor(), 1.0);
  EXPECT_EQ(record->obliqueAngle(), 0.0);
  EXPECT_EQ(record->priorSize(), 0.2);
  EXPECT_FALSE(record->isShapeFile());
  EXPECT_TRUE(record->fontFileName().isEmpty());

  OdDbTextStyleTableRecordPtr styled = sample();
  // The argument decides the prior size, 2.5 for true and 0.2 for false. The sample starts with
  // 3.0, so neither result is a value left in place.
  styled->applyDefaults(true);
  EXPECT_EQ(styled->textHeight(), 0.0);
  EXPECT_EQ(styled->widthFactor(), 1.0);
  EXPECT_EQ(styled->obliqueAngle(), 0.0);
  EXPECT_FALSE(styled->isBackwards());
  EXPECT_FALSE(styled->isUpsideDown());
  EXPECT_EQ(styled->priorSize(), 2.5);
  styled->applyDefaults(false);
  EXPECT_EQ(styled->priorSize(), 0.2);
}

TEST_F(TextStyleTest, FontDescriptionLivesInTheFlagsAndTheAcadExtendedData) {
  m_standard->setFontDescription(OdString(OD_T("Arial")), true, false, 238, 34);
  OdString typeface;
  // The outputs start at the opposite of what is expected, so one that is never written fails the
  // checks.
  bool bold = false, italic = true;
  int charset = 0, pitch = 0;
  m_standard->fontDescription(typeface, bold, italic, charset, pitch);
  EXPECT_EQ(narrow(typeface), "Arial");
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(charset, 238);
  EXPECT_EQ(pitch, 34);
  // Bold is bit 0x2000000, the character set is shifted left by 8 and the pitch fills the low
  // byte: 238 gives 0xEE00 and 34 gives 0x22, together 0x200EE22.
  EXPECT_EQ(m_standard->giStyle().trueTypeFlags(), 0x2000000u | (238u << 8) | 34u);

  OdResBufPtr chain = m_standard->xDataFor(OdString(OD_T("ACAD")));
  ASSERT_FALSE(chain.isNull());
  // The first node of the chain is stepped over. The typeface follows as a 1000 string and the
  // packed flags as a 1071 integer.
  OdResBufPtr face = chain->next();
  ASSERT_FALSE(face.isNull());
  EXPECT_EQ(face->typeCode(), 1000);
  EXPECT_EQ(narrow(face->stringValue()), "Arial");
  ASSERT_FALSE(face->next().isNull());
  EXPECT_EQ(face->next()->typeCode(), 1071);
  // The extended data holds a signed 32-bit value, so it is cast before being compared with the
  // unsigned flags.
  EXPECT_EQ(static_cast<OdUInt32>(face->next()->int32Value()), m_standard->giStyle().trueTypeFlags());

  // The description comes back from the extended data.
  OdDbTextStyleTableRecordImpl::getImpl(m_standard)->m_style.assignTypeface(OdString());
  OdDbTextStyleTableRecordImpl::getImpl(m_standard)->m_style.assignTrueTypeFlags(0);
  m_standard->readTrueTypeXData();
  m_standard->fontDescription(typeface, bold, italic, charset, pitch);
  EXPECT_EQ(narrow(typeface), "Arial");
  EXPECT_EQ(charset, 238);

  // With no description left the application's data goes.
  m_standard->setFontDescription(OdString(), false, false, 0, 0);
  EXPECT_TRUE(m_standard->xDataFor(OdString(OD_T("ACAD"))).isNull());
}

// ---------------------------------------------------------------------------------------------------
// DWG and DXF.

TEST_F(TextStyleTest, DwgFieldsBeforeAndFrom2007AndThroughACopy) {
  OdDbTextStyleTableRecordPtr record = sample();
  record->setFontDescription(OdString(OD_T("Arial")), false, true, 0, 0);
  // The style's own fields in filing order: shape file, vertical, height, width factor, oblique
  // angle, generation flags, prior size and the two font names. The order is part of the format,
  // so reader and writer must change together.
  const std::vector<std::string> common = {"wrBool false",
                                           "wrBool true",
                                           "wrDouble 2.5",
                                           "wrDouble 0.8",
                                           "wrDouble (the oblique angle)",
                                           "wrUInt8 6",
                                           "wrDouble 3",
                                           "wrString \"romans.shx\"",
                                           "wrString \"bigfont\""};
  struct Case {
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
    bool trueTypeInline;
  };
  // File filers leave the TrueType description out of these fields in both versions. A copy filer
  // gets two more entries, the flags and the typeface.
  const Case cases[] = {{OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004, false},
                        {OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007, false},
                        {OdDbFiler::kCopyFiler, OdDb::kDwgVersionCurrent, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbRecordingDwgFiler> full = OdDbRecordingDwgFiler::createObject(c.kind, c.version);
    OdSmartPtr<OdDbRecordingDwgFiler> base = OdDbRecordingDwgFiler::createObject(c.kind, c.version);
    // The qualified call in the second lambda bypasses virtual dispatch, so the base filer
    // receives the symbol table record's fields without those of the style.
    std::vector<std::string> own = ownPart(
        full.get(), [&](OdDbDwgFiler* f) { record->writeDwgFields(f); },
        [&](OdDbDwgFiler* f) { record->OdDbSymbolTableRecord::writeDwgFields(f); }, base.get());
    ASSERT_EQ(own.size(), common.size() + (c.trueTypeInline ? 2 : 0));
    for (std::size_t i = 0; i < common.size(); ++i) {
      // Entry 4 in the list is a placeholder. The angle is compared by its first digits, since 15
      // degrees is 0.2617... and the printed tail depends on rounding.
      if (i == 4) {
        EXPECT_EQ(own[i].rfind("wrDouble 0.26", 0), 0u) << own[i];  // 15 degrees in radians
        continue;
      }
      EXPECT_EQ(own[i], common[i]);
    }
    if (c.trueTypeInline) {
      // Only italic was set, with character set and pitch 0, so the flags are the single bit
      // 0x1000000.
      EXPECT_EQ(own[common.size()], "wrInt32 " + std::to_string(0x1000000));
      EXPECT_EQ(own[common.size() + 1], "wrString \"Arial\"");
    }

    OdDbTextStyleTableRecordPtr copy = OdDbTextStyleTableRecord::newInstance();
    full->rewind();
    ASSERT_EQ(copy->readDwgFields(full), eOk);
    // Reaching the end shows that the reader takes exactly as many values as the writer put out.
    EXPECT_TRUE(full->atEnd());
    EXPECT_TRUE(copy->isVertical());
    EXPECT_FALSE(copy->isShapeFile());
    EXPECT_TRUE(copy->isBackwards());
    EXPECT_TRUE(copy->isUpsideDown());
    EXPECT_EQ(copy->textHeight(), 2.5);
    EXPECT_EQ(copy->widthFactor(), 0.8);
    EXPECT_NEAR(copy->obliqueAngle(), degrees(15.0), 1e-12);
    EXPECT_EQ(copy->priorSize(), 3.0);
    EXPECT_EQ(narrow(copy->fontFileName()), "romans.shx");
    EXPECT_EQ(narrow(copy->bigFontFileName()), "bigfont");
    // With a file filer the typeface stays empty, because the extended data that holds it is not
    // read here.
    EXPECT_EQ(narrow(copy->giStyle().typeface()), c.trueTypeInline ? "Arial" : "");
  }
}

TEST_F(TextStyleTest, DxfFieldOrderAndReadBack) {
  OdDbTextStyleTableRecordPtr record = sample();
  // Each entry is compared as a prefix, which leaves the value of the angle group open. The list
  // holds no 100 marker, so the style's marker must already be counted with the base part.
  const std::vector<std::string> expectedTail = {
      "wrDouble 40 2.5", "wrDouble 41 0.8",           "wrAngle 50 ",           "wrInt16 71 6",
      "wrDouble 42 3",   "wrString 3 \"romans.shx\"", "wrString 4 \"bigfont\""};
  for (bool r12 : {false, true}) {
    SCOPED_TRACE(r12 ? "R12" : "R13 and later");
    OdSmartPtr<OdDbRecordingDxfFiler> full = OdDbRecordingDxfFiler::createObject();
    OdSmartPtr<OdDbRecordingDxfFiler> base = OdDbRecordingDxfFiler::createObject();
    // Both layouts must yield the same seven groups. Each is measured against the base class
    // method of the same layout, as the leading groups may differ in number.
    std::vector<std::string> own =
        r12 ? ownPart(
                  full.get(), [&](OdDbDxfFiler* f) { record->writeDxfFieldsR12(f); },
                  [&](OdDbDxfFiler* f) { record->OdDbSymbolTableRecord::writeDxfFieldsR12(f); }, base.get())
            : ownPart(
                  full.get(), [&](OdDbDxfFiler* f) { record->writeDxfFields(f); },
                  [&](OdDbDxfFiler* f) { record->OdDbSymbolTableRecord::writeDxfFields(f); }, base.get());
    ASSERT_EQ(own.size(), expectedTail.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
      EXPECT_EQ(own[i].rfind(expectedTail[i], 0), 0u) << own[i];
    }
    // The base groups carry the vertical flag in group 70.
    const std::vector<std::string> all = lines(full->dump());
    EXPECT_NE(std::find(all.begin(), all.end(), "wrInt16 70 4"), all.end());

    OdDbTextStyleTableRecordPtr copy = OdDbTextStyleTableRecord::newInstance();
    full->rewind();
    // Each layout is read by its own method; the values that come back are expected to be the
    // same.
    if (r12) {
      ASSERT_EQ(copy->readDxfFieldsR12(full), eOk);
    } else {
      ASSERT_EQ(copy->readDxfFields(full), eOk);
    }
    EXPECT_EQ(narrow(copy->recordName()), "Notes");
    EXPECT_TRUE(copy->isVertical());
    EXPECT_TRUE(copy->isBackwards());
    EXPECT_TRUE(copy->isUpsideDown());
    EXPECT_EQ(copy->widthFactor(), 0.8);
    EXPECT_NEAR(copy->obliqueAngle(), degrees(15.0), 1e-9);
    EXPECT_EQ(copy->priorSize(), 3.0);
    EXPECT_EQ(narrow(copy->fontFileName()), "romans.shx");
    EXPECT_EQ(narrow(copy->bigFontFileName()), "bigfont");
  }
}

TEST_F(TextStyleTest, DxfWithoutTheSubclassMarkerReadsNoStyleGroups) {
  OdSmartPtr<OdDbRecordingDxfFiler> groups = OdDbRecordingDxfFiler::createObject();
  groups->writeString(100, OdString(OD_T("AcDbSymbolTableRecord")));
  // Height group 40 follows the base marker alone. Reading still succeeds, but the value is not
  // taken, so the height keeps its default of 0.
  groups->writeDouble(40, 5.0);
  groups->rewind();
  OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
  ASSERT_EQ(record->readDxfFields(groups), eOk);
  EXPECT_EQ(record->textHeight(), 0.0);
}

// ---------------------------------------------------------------------------------------------------
// Erasing, closing, drawing, audit.

TEST_F(TextStyleTest, FirstAndCurrentStylesRefuseErasing) {
  OdDbTextStyleTableRecordPtr current = add("Current");
  OdDbTextStyleTableRecordPtr other = add("Other");
  // Makes another style current, so that "Standard" can refuse only for being first in the table
  // and "Current" only for being current. "Other" is neither and can be erased.
  m_dbImpl->header().TEXTSTYLE = current->ownId();
  EXPECT_EQ(m_standard->setErasedState(true), eObjectCanTBeErased);
  EXPECT_EQ(current->setErasedState(true), eObjectCanTBeErased);
  EXPECT_EQ(other->setErasedState(true), eOk);
}

TEST_F(TextStyleTest, ClosingANewStyleTakesTheCurrentTextSizeAndForgetsLoadedFonts) {
  // A value unlike the default prior size of 0.2, so the 3.5 seen after closing must come from the
  // header.
  m_dbImpl->header().TEXTSIZE = 3.5;
  OdDbTextStyleTableRecordPtr record = add("Closing");
  OdDbTextStyleTableRecordImpl* impl = OdDbTextStyleTableRecordImpl::getImpl(record);
  // Planted by hand, because no font has been loaded yet and closing has to be seen clearing the
  // mark.
  impl->m_style.markFontsLoaded(true);
  const OdInt32 changes = impl->m_changeCounter;
  // Closing a new record does three things checked below: it copies the header's text size into
  // the prior size, clears the loaded mark and raises the change counter by exactly one.
  record->closeAfterUse();
  EXPECT_EQ(impl->m_priorSize, 3.5);
  EXPECT_FALSE(impl->m_style.fontsLoaded());
  EXPECT_EQ(impl->m_changeCounter, changes + 1);
}

TEST_F(TextStyleTest, DrawTraitsHandOverTheStyle) {
  m_standard->setFontFileName(OdString(OD_T("txt")));
  OdSmartPtr<TextStyleTraitsLog> traits = OdRxObjectImpl<TextStyleTraitsLog>::createObject();
  EXPECT_EQ(m_standard->setDrawTraitsImpl(traits), 0u);
  // The drawing side gets the name as it was set; the .shx ending belongs to the dependency name
  // alone.
  EXPECT_EQ(traits->fontName, "txt");
  // Handing the style over also marks its fonts as loaded, so the call changes the record's state.
  EXPECT_TRUE(m_standard->giStyle().fontsLoaded());

  OdGiTextStyle copy;
  // The copy receives the record's name as its style name along with the font name.
  copyTextStyleToGi(m_standard, copy);
  EXPECT_EQ(narrow(copy.styleName()), "Standard");
  EXPECT_EQ(narrow(copy.fontName()), "txt");
}

TEST_F(TextStyleTest, AuditFindsValuesOutOfRange) {
  struct Case {
    const char* what;
    std::function<void(OdDbTextStyleTableRecordImpl*)> setUp;
    int errors;
  };
  // The width factor must lie within 0.01 to 100, the prior size must not be negative, and the
  // height must be 0 or more than 1e-10, so 1e-12 counts as an error. The lambdas write to the
  // implementation, because the public setters may correct a value before the audit sees it. Each
  // bad field counts once, which gives 3 when they are combined.
  const Case cases[] = {
      {"prior size below 0", [](OdDbTextStyleTableRecordImpl* i) { i->m_priorSize = -1.0; }, 1},
      {"width factor 200", [](OdDbTextStyleTableRecordImpl* i) { i->m_style.assignWidthFactor(200.0); }, 1},
      {"width factor 0.001", [](OdDbTextStyleTableRecordImpl* i) { i->m_style.assignWidthFactor(0.001); }, 1},
      {"height -1", [](OdDbTextStyleTableRecordImpl* i) { i->m_style.assignTextHeight(-1.0); }, 1},
      {"tiny height", [](OdDbTextStyleTableRecordImpl* i) { i->m_style.assignTextHeight(1e-12); }, 1},
      {"all three",
       [](OdDbTextStyleTableRecordImpl* i) {
         i->m_priorSize = -1.0;
         i->m_style.assignWidthFactor(200.0);
         i->m_style.assignTextHeight(-1.0);
       },
       3},
      {"sound values", [](OdDbTextStyleTableRecordImpl*) {}, 0},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The serial number keeps the names apart, since the table refuses duplicates.
    OdDbTextStyleTableRecordPtr record = add(("Audit" + std::to_string(serial++)).c_str());
    c.setUp(OdDbTextStyleTableRecordImpl::getImpl(record));
    // The checking run comes first and must leave the values alone; otherwise the fixing run would
    // find fewer errors than the case expects.
    RecordingAudit check(false);
    record->auditObject(&check);
    EXPECT_EQ(check.foundErrorTotal(), c.errors);
    RecordingAudit fix(true);
    record->auditObject(&fix);
    EXPECT_EQ(fix.fixedErrorTotal(), c.errors);
    // After the fixing run the values must be back in range, whichever of them was bad.
    EXPECT_GE(record->priorSize(), 0.0);
    EXPECT_EQ(record->widthFactor() > 100.0 || record->widthFactor() < 0.01, false);
    EXPECT_TRUE(record->textHeight() == 0.0 || record->textHeight() > 1e-10);
  }
}

}  // namespace database_text_style_test
