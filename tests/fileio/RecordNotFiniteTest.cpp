// A table record or a header variable that holds a number that is not finite (a DWG file and a
// binary DXF file carry the bits a program stored) is read with that number taken as absent, and
// the host hears once per load how many did and which was the first, with what it took.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "entities/curves/OdDbLine.h"
#include "fileio/dwg/r12/DwgR12FileInfo.h"
#include "fileio/dwg/r12/OdDwgR12Writers.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "database/tables/OdDbNotFiniteNumbers.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/RepairNotes.h"
#include "tests/support/TestText.h"
#include "tests/fileio/R12FileBuilder.h"

namespace fileio_record_not_finite_test {

namespace {

// A NaN and an infinity fail different tests: a NaN is unequal even to itself, while an infinity
// compares normally and is just too large. The cases use both, and the infinity with either sign,
// so a check that catches one kind alone does not pass.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Narrows the repair report to notes of one kind. Reading the notes does not empty the report, so
// a test clears it before each load to hear that load alone.
class NoteHost : public OdDbHostAppServices {
 public:
  std::vector<std::string> notes() const { return dbtest::repairNotes(repairReport(), kNotFiniteValueTakenAsAbsent); }
};

// Prints six significant digits, enough for 0.18 or 0.2 to compare as short text without rounding
// noise. A number that was not repaired prints as "nan" or "inf" and so shows up in the failed
// comparison.
std::string text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%g", value);
  return buffer;
}

template <class Record>
OdSmartPtr<Record> recordOf(const OdDbObjectId& tableId, const char* name, OdDb::OpenMode mode = OdDb::kForRead) {
  // The table is opened for reading even when the record is wanted for writing, since mode applies
  // to the record. A table id that does not open as a symbol table gives a null pointer; the
  // callers dereference the result unchecked, so the named record has to exist.
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(tableId.fetchObject(OdDb::kForRead).get());
  if (table.isNull()) return OdSmartPtr<Record>();
  return Record::tryCast(table->lookupId(OdString(name)).fetchObject(mode).get());
}

template <class Record>
OdDbObjectId addRecord(const OdDbObjectId& tableId, Record* record, const char* name) {
  // The record has its name before it joins the table, because lookups such as recordOf find it by
  // that name.
  record->setRecordName(OdString(name));
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(tableId.fetchObject(OdDb::kForWrite).get());
  return table->addRecord(record);
}

// The drawing every case spoils: a block "B" of one line based at (1, 2, 3), a linetype "DASHX" of
// a dash of 0.5 and a gap of 0.25 carrying a text, and a text style "S" of height 2.
OdDbDatabasePtr madeDrawing() {
  OdDbDatabasePtr db = dbtest::newDatabase();
  // Supplies the tables the records below are added to, and the current dimension style "Standard"
  // that the dimension style case spoils.
  db->createInitialContents(0);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  addRecord(db->idOfBlockTable(), block.get(), "B");
  // No coordinate is zero, so a base point read back as 0,0,0 shows that the whole point was
  // replaced and not just its spoiled coordinate.
  OdDbBlockTableRecordImpl::getImpl(block.get())->m_origin = OdGePoint3d(1, 2, 3);
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignEndPoint(OdGePoint3d(1, 1, 0));
  block->addEntity(line.get());
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::newInstance();
  // The style is added before the linetype is filled in, because the second dash refers to it by
  // the id it gets here.
  const OdDbObjectId styleId = addRecord(db->idOfTextStyleTable(), style.get(), "S");
  style->setTextHeight(2.0);
  OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::newInstance();
  addRecord(db->idOfLinetypeTable(), linetype.get(), "DASHX");
  // The count comes first: the setters below address dashes 0 and 1, which exist once it is set.
  linetype->setNumDashes(2);
  linetype->setDashLengthAt(0, 0.5);
  // A gap is a negative length. The pattern length set below is the sum of the absolute values,
  // 0.5 + 0.25 = 0.75.
  linetype->setDashLengthAt(1, -0.25);
  linetype->setTextAt(1, OdString(OD_T("X")));
  linetype->setShapeStyleAt(1, styleId);
  // Differs from the 1 that replaces a spoiled scale, so the replacement is visible in the text
  // read back.
  linetype->setShapeScaleAt(1, 0.5);
  linetype->setPatternLength(0.75);
  return db;
}

// Gives direct access to a dash inside the record. The reference is good while the record lives:
// in the text rotation case the temporary smart pointer lasts to the end of the full expression,
// which covers the assignment.
OdGiLinetypeDash& dashOf(OdDbLinetypeTableRecord* linetype, int index) {
  return OdDbLinetypeTableRecordImpl::getImpl(linetype)->dashForWrite(index);
}

// One way of spoiling the drawing and its expected outcome. spoil changes the drawing in memory
// before it is written; read turns the loaded copy into text, which must equal held exactly.
struct Case {
  const char* name;
  std::function<void(OdDbDatabase*)> spoil;
  // What the drawing read back holds where the case spoiled it.
  std::function<std::string(OdDbDatabase*)> read;
  const char* held;
  const char* note;  // empty: no note
};

OdDbLinetypeTableRecordPtr linetypeOf(OdDbDatabase* db, OdDb::OpenMode mode = OdDb::kForRead) {
  return recordOf<OdDbLinetypeTableRecord>(db->idOfLinetypeTable(), "DASHX", mode);
}

OdDbTextStyleTableRecordPtr styleOf(OdDbDatabase* db, OdDb::OpenMode mode = OdDb::kForRead) {
  return recordOf<OdDbTextStyleTableRecord>(db->idOfTextStyleTable(), "S", mode);
}

// Prints the pattern length and a colon, then for each dash its length, text scale, text rotation
// and text offset. The unspoiled linetype gives "0.75: 0.5/0/0/0,0 -0.25/0.5/0/0,0", and one that
// became continuous has no dashes left and gives "0:".
std::string dashesOf(OdDbDatabase* db) {
  OdDbLinetypeTableRecordPtr linetype = linetypeOf(db);
  std::string dashes = text(linetype->patternLength()) + ":";
  for (int i = 0; i < linetype->numDashes(); ++i) {
    const OdGeFlatVector offset = linetype->shapeOffsetAt(i);
    // Appended piece by piece: g++ 12 takes a chain of + on temporaries for an overflowing copy.
    for (const std::string& piece :
         {std::string(" "), text(linetype->dashLengthAt(i)), std::string("/"), text(linetype->shapeScaleAt(i)),
          std::string("/"), text(linetype->shapeRotationAt(i)), std::string("/"), text(offset.x), std::string(","),
          text(offset.y)})
      dashes += piece;
  }
  return dashes;
}

// Prints height, width factor and prior size in that order. The drawing sets just the height, so
// the unspoiled style gives "2 1 0.2" with the other two at their defaults.
std::string styleNumbersOf(OdDbDatabase* db) {
  OdDbTextStyleTableRecordPtr style = styleOf(db);
  return text(style->textHeight()) + " " + text(style->widthFactor()) + " " + text(style->priorSize());
}

const std::vector<Case>& cases() {
  // Built once and shared by every call; the entries keep no state, so each can run again for the
  // next format. The first entry spoils nothing and proves that finite numbers raise no note.
  // Where the replacement equals the value already there, as for the text rotation, text offset
  // and pattern length, the note is what tells a repair from a plain read.
  static const std::vector<Case> table = {
      {"finite numbers", [](OdDbDatabase*) {}, dashesOf, "0.75: 0.5/0/0/0,0 -0.25/0.5/0/0,0", ""},
      {"base point",
       [](OdDbDatabase* db) {
         OdDbBlockTableRecordPtr block = recordOf<OdDbBlockTableRecord>(db->idOfBlockTable(), "B", OdDb::kForWrite);
         // Spoils y alone, yet the expected point is 0,0,0: a point with one bad coordinate is
         // given up as a whole, and x = 1 and z = 3 are not kept.
         OdDbBlockTableRecordImpl::getImpl(block.get())->m_origin.y = kNan;
       },
       [](OdDbDatabase* db) {
         const OdGePoint3d origin = recordOf<OdDbBlockTableRecord>(db->idOfBlockTable(), "B")->fetchOrigin();
         return text(origin.x) + "," + text(origin.y) + "," + text(origin.z);
       },
       "0,0,0", "1 BLOCK \"B\" (a base point at the origin)"},
      {"dash length", [](OdDbDatabase* db) { linetypeOf(db, OdDb::kForWrite)->setDashLengthAt(1, -kInf); }, dashesOf,
       "0:", "1 LTYPE \"DASHX\" (a continuous line)"},
      {"pattern length", [](OdDbDatabase* db) { linetypeOf(db, OdDb::kForWrite)->setPatternLength(kInf); }, dashesOf,
       "0.75: 0.5/0/0/0,0 -0.25/0.5/0/0,0", "1 LTYPE \"DASHX\" (a pattern length of its dashes)"},
      {"text scale", [](OdDbDatabase* db) { linetypeOf(db, OdDb::kForWrite)->setShapeScaleAt(1, kNan); }, dashesOf,
       "0.75: 0.5/0/0/0,0 -0.25/1/0/0,0", "1 LTYPE \"DASHX\" (a text scale of 1)"},
      {"text rotation", [](OdDbDatabase* db) { dashOf(linetypeOf(db, OdDb::kForWrite).get(), 1).shapeRotation = kInf; },
       dashesOf, "0.75: 0.5/0/0/0,0 -0.25/0.5/0/0,0", "1 LTYPE \"DASHX\" (a text rotation of 0)"},
      {"text offset",
       [](OdDbDatabase* db) { linetypeOf(db, OdDb::kForWrite)->setShapeOffsetAt(1, OdGeFlatVector(0.1, kNan)); },
       dashesOf, "0.75: 0.5/0/0/0,0 -0.25/0.5/0/0,0", "1 LTYPE \"DASHX\" (a text offset of 0)"},
      {"text height", [](OdDbDatabase* db) { styleOf(db, OdDb::kForWrite)->setTextHeight(kInf); }, styleNumbersOf,
       "0 1 0.2", "1 STYLE \"S\" (a height of 0)"},
      {"width factor", [](OdDbDatabase* db) { styleOf(db, OdDb::kForWrite)->setWidthFactor(kInf); }, styleNumbersOf,
       "2 1 0.2", "1 STYLE \"S\" (a width factor of 1)"},
      {"prior size", [](OdDbDatabase* db) { styleOf(db, OdDb::kForWrite)->setPriorSize(kNan); }, styleNumbersOf,
       "2 1 0.2", "1 STYLE \"S\" (a prior size of 0.2)"},
      {"dimension style",
       [](OdDbDatabase* db) {
         OdDbDimStyleTableRecordPtr style =
             OdDbDimStyleTableRecord::tryCast(db->getDIMSTYLE().fetchObject(OdDb::kForWrite).get());
         // Two numbers of one record are spoiled. Both are replaced, by 0.18 and 0.09, but the
         // expected note counts 1 and names DIMASZ: the count is of records, and the text
         // describes the first number found.
         style->assignDimasz(kNan);
         style->assignDimgap(-kInf);
       },
       [](OdDbDatabase* db) {
         // Finds the style through the current DIMSTYLE of the loaded drawing, so the case also
         // depends on that reference surviving the round trip.
         OdDbDimStyleTableRecordPtr style =
             OdDbDimStyleTableRecord::tryCast(db->getDIMSTYLE().fetchObject(OdDb::kForRead).get());
         return text(style->fetchDimasz()) + " " + text(style->fetchDimgap());
       },
       "0.18 0.09", "1 DIMSTYLE \"Standard\" (DIMASZ 0.18)"},
      {"header variable", [](OdDbDatabase* db) { db->setLTSCALE(kNan); },
       [](OdDbDatabase* db) { return text(db->getLTSCALE()); }, "1", "1 header variable $LTSCALE (1)"},
      {"point of the header", [](OdDbDatabase* db) { db->setINSBASE(OdGePoint3d(kNan, 0, 0)); },
       [](OdDbDatabase* db) { return text(db->getINSBASE().x); }, "0", "1 header variable $INSBASE (0,0,0)"},
      {"dimension variable of the header", [](OdDbDatabase* db) { db->setDIMSCALE(kNan); },
       [](OdDbDatabase* db) { return text(db->getDIMSCALE()); }, "1", "1 header variable $DIMSCALE (1)"},
  };
  return table;
}

class RecordNotFinite : public DatabaseModuleFixture {
 protected:
  OdDbDatabasePtr load(std::string bytes) {
    // The bytes move into the fixture before the load, so they stay alive after this function
    // returns and until the next load replaces them. The tests let each loaded database go at the
    // end of its loop pass, before that happens.
    m_bytes = std::move(bytes);
    return dbtest::loadDrawingBytes(m_bytes, &m_host);
  }
  OdStaticRxObject<NoteHost> m_host;
  std::string m_bytes;
};

}  // namespace

TEST_F(RecordNotFinite, NumbersThatAreNotFiniteAreTakenAsAbsentAndNoted) {
  struct Format {
    const char* name;
    int kind;  // 0 DWG, 2 binary DXF
    int version;
  };
  const Format formats[] = {
      {"R2000 DWG", 0, OdDb::kDwgVersionR2000},
      {"R2007 DWG", 0, OdDb::kDwgVersionR2007},
      {"R2013 DWG", 0, OdDb::kDwgVersionR2013},
      {"R2000 binary DXF", 2, OdDb::kDwgVersionR2000},
  };
  for (const Case& c : cases()) {
    for (const Format& format : formats) {
      SCOPED_TRACE(std::string(c.name) + ", " + format.name);
      // Each pair of case and format starts from a new drawing, because spoil changes the drawing
      // for good and the damage of one case would otherwise carry over into the next.
      OdDbDatabasePtr made = madeDrawing();
      c.spoil(made.get());
      // The host is shared by all passes of the loop, so notes of the previous load would be
      // counted with those of this one.
      m_host.repairReport().clear();
      OdDbDatabasePtr db = load(dbtest::writeDrawingBytes(made.get(), format.kind, format.version));
      EXPECT_EQ(c.read(db.get()), c.held);
      // An empty note stands for an empty list. Comparing with a list that holds one empty string
      // would fail for the finite case. The whole list is compared, so a second note for the same
      // load fails too.
      EXPECT_EQ(m_host.notes(),
                std::string(c.note).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
    }
  }
}

// An R12 drawing keeps the numbers of its records as eight bytes each: one that is not finite is
// taken as absent there too (the reader reads such a number as 0.0 elsewhere).
TEST_F(RecordNotFinite, TheRecordsOfAnR12DrawingTakeThemAsAbsentToo) {
  // Here a case builds a single record outside any database. kind selects the writer for its
  // fields, and entryAt says which table of the built file receives it.
  struct R12Case {
    const char* name;
    int kind;
    size_t entryAt;  // of the table in the file's header
    std::function<OdDbSymbolTableRecordPtr()> record;
    std::function<std::string(OdDbDatabase*)> read;
    const char* held;
    const char* note;
  };
  // Unlike the linetype of madeDrawing, this one carries no text, so its second dash reads back
  // with a scale of 0: "-0.25/0/0/0,0" instead of "-0.25/0.5/0/0,0".
  const auto linetype = [](double dash) {
    OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
    record->setRecordName(OdString(OD_T("DASHX")));
    record->setNumDashes(2);
    record->setDashLengthAt(0, 0.5);
    record->setDashLengthAt(1, dash);
    record->setPatternLength(0.75);
    return OdDbSymbolTableRecordPtr(record.get());
  };
  const auto style = [](double width) {
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
    record->setRecordName(OdString(OD_T("S")));
    record->setTextHeight(2.0);
    record->setWidthFactor(width);
    return OdDbSymbolTableRecordPtr(record.get());
  };
  const R12Case cases[] = {
      {"finite dash", kR12Linetype, 74, [&] { return linetype(-0.25); }, dashesOf, "0.75: 0.5/0/0/0,0 -0.25/0/0/0,0",
       ""},
      {"dash length", kR12Linetype, 74, [&] { return linetype(kNan); }, dashesOf,
       "0:", "1 LTYPE \"DASHX\" (a continuous line)"},
      {"width factor", kR12TextStyle, 64, [&] { return style(kInf); }, styleNumbersOf, "2 1 0.2",
       "1 STYLE \"S\" (a width factor of 1)"},
      {"dimension style", kR12DimStyle, r12test::Builder::kDimStyleEntry,
       [] {
         OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::newInstance();
         record->setRecordName(OdString(OD_T("D")));
         // Sets the field itself in the implementation object. The loaded record is read through
         // fetchDimtxt, which must give 0.18.
         OdDbDimStyleTableRecordImpl::getImpl(record.get())->m_DIMTXT = -kInf;
         return OdDbSymbolTableRecordPtr(record.get());
       },
       [](OdDbDatabase* db) {
         return text(recordOf<OdDbDimStyleTableRecord>(db->idOfDimStyleTable(), "D")->fetchDimtxt());
       },
       "0.18", "1 DIMSTYLE \"D\" (DIMTXT 0.18)"},
  };
  for (const R12Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The writer state and the body are made anew for each case, so nothing written for one record
    // reaches the next.
    R12WriterState state;
    R12BodyWriter body(30);
    const OdDbSymbolTableRecordPtr record = c.record();
    // The common part goes into the body first and the fields of the kind follow. Both writers
    // append to the same body, so swapping the calls would change the layout of the record.
    r12RecordWriter(kR12Common)(state, body, record.get());
    r12RecordWriter(c.kind)(state, body, record.get());
    r12test::Builder builder;
    // The file gets one table holding this one record, so a note can come from no other record put
    // there by the test.
    builder.tables = {{c.entryAt, {body.bytes()}}};
    m_host.repairReport().clear();
    OdDbDatabasePtr db = load(builder.build());
    EXPECT_EQ(c.read(db.get()), c.held);
    EXPECT_EQ(m_host.notes(),
              std::string(c.note).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
}

}  // namespace fileio_record_not_finite_test
