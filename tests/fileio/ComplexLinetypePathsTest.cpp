// A complex linetype keeps its texts and shapes, with their styles, on every road into a drawing:
// DWG files of each version the engine writes, read normally and through recovery, and DXF files.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace fileio_complex_linetype_paths_test {

namespace {

// The fixture builds two complex linetypes in its own database and reads written bytes back into
// another one. Results are compared as text: differences() returns an empty string when both
// linetypes kept their content, so one EXPECT_EQ with "" covers all checks and its failure message
// lists what was lost.
class ComplexLinetypePaths : public NewDatabaseFixture {
 protected:
  // The returned id is what links the records: addLinetypes() adds each text style first, because
  // setShapeStyleAt needs the style's id when the linetype that uses it is filled in.
  OdDbObjectId addRecord(const OdDbObjectId& tableId, const OdDbSymbolTableRecordPtr& record) {
    OdDbObjectPtr object = tableId.fetchObjectOrThrow(OdDb::kForWrite);
    return OdDbSymbolTable::castOrThrow(object.get())->addRecord(record.get());
  }

  // "GAS": a dash, the text "GAS" in the style GasText, a gap; "ZIGZAG": a dash, shape 131 of the
  // shape file ltypeshp.shx, a gap.
  void addLinetypes() {
    OdDbTextStyleTableRecordPtr text = OdDbTextStyleTableRecord::newInstance();
    text->setRecordName(OdString(OD_T("GasText")));
    text->setFontFileName(OdString(OD_T("txt")));
    const OdDbObjectId textStyle = addRecord(m_db->idOfTextStyleTable(), text.get());
    OdDbTextStyleTableRecordPtr shapes = OdDbTextStyleTableRecord::newInstance();
    // This style gets no record name, unlike GasText. The shape file flag is what identifies it
    // later, so differences() tests the flag and not a name.
    shapes->setIsShapeFile(true);
    shapes->setFontFileName(OdString(OD_T("ltypeshp.shx")));
    const OdDbObjectId shapeStyle = addRecord(m_db->idOfTextStyleTable(), shapes.get());

    OdDbLinetypeTableRecordPtr gas = OdDbLinetypeTableRecord::newInstance();
    gas->setRecordName(OdString(OD_T("GAS")));
    gas->setNumDashes(3);
    gas->setDashLengthAt(0, 0.5);
    // Negative lengths are gaps. Element 1 carries the text on its gap, so every later check of
    // text, shape or style asks for index 1.
    gas->setDashLengthAt(1, -0.2);
    gas->setShapeStyleAt(1, textStyle);
    gas->setTextAt(1, OdString(OD_T("GAS")));
    gas->setShapeScaleAt(1, 0.1);
    gas->setShapeOffsetAt(1, OdGeFlatVector(-0.1, -0.05));
    gas->setDashLengthAt(2, -0.25);
    // The sum of the dash lengths without their signs: 0.5 + 0.2 + 0.25 = 0.95. It is set by hand,
    // so it must be changed along with the dashes.
    gas->setPatternLength(0.95);
    addRecord(m_db->idOfLinetypeTable(), gas.get());

    OdDbLinetypeTableRecordPtr zigzag = OdDbLinetypeTableRecord::newInstance();
    zigzag->setRecordName(OdString(OD_T("ZIGZAG")));
    zigzag->setNumDashes(3);
    zigzag->setDashLengthAt(0, 0.25);
    zigzag->setDashLengthAt(1, -0.2);
    zigzag->setShapeStyleAt(1, shapeStyle);
    zigzag->setShapeNumberAt(1, 131);
    zigzag->setShapeScaleAt(1, 0.2);
    zigzag->setDashLengthAt(2, -0.25);
    // Again the unsigned sum: 0.25 + 0.2 + 0.25 = 0.7.
    zigzag->setPatternLength(0.7);
    addRecord(m_db->idOfLinetypeTable(), zigzag.get());
  }

  // What a read drawing holds of the two linetypes, one line per difference.
  static std::string differences(OdDbDatabase* db) {
    std::string out;
    OdDbObjectPtr object = db->idOfLinetypeTable().fetchObjectOrThrow();
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(object.get());
    // A record with a wrong dash count is reported here but still returned, so the callers repeat
    // the count test before they touch element 1.
    auto dash = [&](const char* name) -> OdDbLinetypeTableRecordPtr {
      OdDbObjectPtr record = table->lookupId(OdString(name)).fetchObject();
      OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::tryCast(record.get());
      if (linetype.isNull() || linetype->numDashes() != 3)
        out += std::string(name) + ": missing or not of three dashes; ";
      return linetype;
    };
    // The style is reached through the id stored in the dash, not looked up by name, so a linetype
    // whose reference was lost fails even if the style record itself was read.
    auto styleOf = [](const OdDbLinetypeTableRecordPtr& linetype) -> OdDbTextStyleTableRecordPtr {
      OdDbObjectPtr style = linetype->shapeStyleAt(1).fetchObject();
      return OdDbTextStyleTableRecord::tryCast(style.get());
    };
    if (OdDbLinetypeTableRecordPtr gas = dash("GAS"); !gas.isNull() && gas->numDashes() == 3) {
      if (dbtest::narrow(gas->textAt(1)) != "GAS") out += "GAS: text \"" + dbtest::narrow(gas->textAt(1)) + "\"; ";
      OdDbTextStyleTableRecordPtr style = styleOf(gas);
      // The read database has ids of its own, so the style is recognised by its name instead of by
      // comparing ids with the source.
      if (style.isNull() || dbtest::narrow(style->recordName()) != "GasText") out += "GAS: text style lost; ";
    }
    if (OdDbLinetypeTableRecordPtr zigzag = dash("ZIGZAG"); !zigzag.isNull() && zigzag->numDashes() == 3) {
      if (zigzag->shapeNumberAt(1) != 131) out += "ZIGZAG: shape " + std::to_string(zigzag->shapeNumberAt(1)) + "; ";
      OdDbTextStyleTableRecordPtr style = styleOf(zigzag);
      if (style.isNull() || !style->isShapeFile()) out += "ZIGZAG: shape file lost; ";
    }
    return out;
  }

  // The written bytes read into a new database, with audit information through the recovery.
  OdDbDatabasePtr read(std::string& bytes, bool recover) {
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDbAuditInfo audit;
    // The audit pointer alone selects the road: null gives the normal read, a non-null one the
    // read through recovery.
    db->readDrawingStream(stream.get(), false, recover ? &audit : nullptr, OdString());
    return db;
  }
};

// Ten paths with two reads each make twenty reads. The bytes are written once per path, so the
// normal and the recovering reader get the same input.
TEST_F(ComplexLinetypePaths, TextsAndShapesSurviveEveryWriterAndReader) {
  addLinetypes();
  // The source is checked with the same function first. A mistake in addLinetypes() stops the test
  // here instead of showing up as twenty reading failures.
  ASSERT_EQ(differences(m_db.get()), "");
  struct Path {
    const char* name;
    int kind;  // 0 DWG, 1 DXF, 2 binary DXF
    int version;
  };
  const Path paths[] = {
      {"R13 DWG", 0, OdDb::kDwgVersionAC1012},  {"R14 DWG", 0, OdDb::kDwgVersionR14},
      {"R2000 DWG", 0, OdDb::kDwgVersionR2000}, {"R2004 DWG", 0, OdDb::kDwgVersionR2004},
      {"R2007 DWG", 0, OdDb::kDwgVersionR2007}, {"R2010 DWG", 0, OdDb::kDwgVersionR2010},
      {"R2013 DWG", 0, OdDb::kDwgVersionR2013}, {"R2000 DXF", 1, OdDb::kDwgVersionR2000},
      {"R2013 DXF", 1, OdDb::kDwgVersionR2013}, {"R2013 binary DXF", 2, OdDb::kDwgVersionR2013},
  };
  for (const Path& path : paths) {
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), path.kind, path.version);
    for (const bool recover : {false, true}) {
      SCOPED_TRACE(std::string(path.name) + (recover ? " through recovery" : ""));
      // An OdError is caught per read and recorded as a failure, so one path that does not read
      // leaves the remaining ones to be tested.
      try {
        OdDbDatabasePtr db = read(bytes, recover);
        EXPECT_EQ(differences(db.get()), "");
      } catch (const OdError& e) {
        ADD_FAILURE() << "does not read: " << dbtest::narrow(e.fullDescription());
      }
    }
  }
}

}  // namespace

}  // namespace fileio_complex_linetype_paths_test
