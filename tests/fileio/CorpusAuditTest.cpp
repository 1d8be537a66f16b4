// Every drawing of the shared test data that loads is audited without fixing. The R13 to R2000 DWG
// drawings audit without a finding of the header, the audit filer or the block nesting; the
// findings that remain come from parts of this system that read less than the file holds, each
// kind listed below with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdDbAuditInfo.h"
#include "runtime/strings/OdAnsiString.h"
#include "tests/support/DrawingCorpus.h"

namespace fileio_corpus_audit_test {

namespace {

struct Finding {
  std::string name, value;
};

class Findings : public OdDbAuditInfo {
 public:
  void reportNamedError(const OdString& name, const OdString& value, const OdString&, const OdString&) override {
    lines.push_back({OdAnsiString(name).c_str(), OdAnsiString(value).c_str()});
  }
  std::vector<Finding> lines;
};

// Findings that the drawings of the corpus give for reasons outside the audit, by a part of the
// finding's text.
struct KnownKind {
  const char* part;
  bool inName;  // the part is of the finding's name, not of its value
  bool dxfOnly;  // DXF files and DWG files of R12 and older
};

constexpr KnownKind kKnownKinds[] = {
    // Layer records of these files name a material whose object is read as no material.
    {"Material Id (", false, false},
    // The block name audit turns any "*P..." name but "*Paper_Space" into "*N": the numbered paper
    // space blocks and the anonymous names of DXF files.
    {"Character(s) in record name", false, false},
    {"<Invalid Anonymous Flag>", false, false},
    // Reactors on objects of classes this system reads as proxies, or not at all.
    {"Reactor Id (", false, false},
    // Attributes and attribute definitions are read as proxies while their classes are not built.
    {"Invalid subentity type AcDbProxyEntity", false, false},
    {"hasAttributeDefinitions flag is", false, false},
    // Extended data handles to objects not read.
    {"XData handle", false, false},
    // DXF files: the block table's audit names the R12 space blocks by their old-version names.
    {"AcDbBlockTable(", true, true},
    // DWG files older than R11 hold no lens length: the "*Active" viewport made from their header
    // keeps the value 0.
    {"Lens length 0", false, true},
    // One lightweight polyline of the 2007 to 2013 examples gives a material's handle as its plot
    // style.
    {"PlotStyleName Id (765)", false, false},
    // The shapes of the DXF examples name their shape by name, in a shape font the test data does
    // not hold: neither the number nor the style can be found.
    {"Shape Style (font file) is not set", false, true},
    {"Shape number is not set", false, true},
};

// Damage that single drawings really hold, which the load leaves for the audit to find: the
// finding's value, or (prefix set) its start.
struct KnownDamage {
  const char* file;
  const char* value;
  bool prefix = false;
};

constexpr KnownDamage kKnownDamage[] = {
    // The paper-space viewport of the floor plan gives a snap spacing of 0 (groups 14 and 24).
    {"bjnortier_resources_floorplan.dxf", "Snap X increment 0"},
    {"bjnortier_resources_floorplan.dxf", "Snap Y increment 0"},
    // One leader of the floor plan says it has a text annotation (group 73) but names none (340).
    {"bjnortier_resources_floorplan.dxf", "Annotation enabled but Id is Null"},
    // Their writer gives multiline texts the line spacing style 0 (group 73), which is none.
    {"LibreCAD_misc_a3.dxf", "Line spacing style (0)"},
    {"LibreCAD_sheets_A4_1_draw.dxf", "Line spacing style (0)"},
    // Their writer's text styles and dimension styles hold values out of range.
    {"aspose-cad_DWGDrawings_Line.dxf", "(0)"},
    {"aspose-cad_DWGDrawings_Line.dxf", "Dimjogang"},
    // The entities of these files give as their plot style the handle of a material.
    {"aspose-cad_DWGDrawings_Line.dwg", "PlotStyleName Id (", true},
    {"aspose-cad_CADConversion_meshes.dwg", "PlotStyleName Id (", true},
    {"aspose-cad_DWGDrawings_visualization_-_conference_room.dwg", "PlotStyleName Id (", true},
    // Associative dimension records that name no dimension, or one they do not own.
    {"aspose-cad_DWGDrawings_Multileaders.dwg", "Dimension Id (", true},
    {"aspose-cad_DWGDrawings_sample_file.dwg", "Dimension Id (", true},
    // Layers whose names their writers left empty.
    {"mozman_data_dxf_unicode.dxf", ""},
    {"openscad_dxf_multiple-layers.dxf", ""},
    // Reactors of image definitions that name no owner.
    {"mozman_image_images.dxf", "Owner Id (0)"},
    // What the other writer left out or wrote empty: the records of objects it cannot write, the
    // view table's handle (written as that of a dictionary), the axes of the view's coordinate
    // system.
    {"libredwg_example_2000_r2000.dwg", "Dimension Id (", true},
    {"libredwg_example_2000_r2000.dwg", "Owner Id (", true},
    {"libredwg_example_2000_r2000.dwg", "Duplicate ownership of reference (", true},
    {"libredwg_mixed_1000_r14.dwg", "AcDbVXTable (ACAD_COLOR)"},
    {"libredwg_mixed_1000_r14.dwg", "Owner Id (", true},
    {"libredwg_mixed_1000_r2000.dwg", "AcDbVXTable (ACAD_COLOR)"},
    {"libredwg_mixed_1000_r2000.dwg", "Owner Id (", true},
    {"libredwg_mixed_1000_r2000.dwg", "UCS X-Axis non-unit length"},
    {"libredwg_mixed_1000_r2000.dwg", "UCS Y-Axis non-unit length"},
    {"libredwg_one_line_r2000.dwg", "AcDbVXTable (ACAD_COLOR)"},
    {"libredwg_one_line_r2000.dwg", "Owner Id (", true},
    {"libredwg_one_line_r2000.dwg", "UCS X-Axis non-unit length"},
    {"libredwg_one_line_r2000.dwg", "UCS Y-Axis non-unit length"},
};

bool isKnown(const std::string& file, const Finding& finding, bool dxf) {
  for (const KnownDamage& damage : kKnownDamage)
    if (file == damage.file &&
        (damage.prefix ? finding.value.rfind(damage.value, 0) == 0 : finding.value == damage.value))
      return true;
  for (const KnownKind& kind : kKnownKinds) {
    if (kind.dxfOnly && !dxf) continue;
    const std::string& text = kind.inName ? finding.name : finding.value;
    if (text.find(kind.part) != std::string::npos) return true;
  }
  return false;
}

class CorpusAuditTest : public DatabaseModuleFixture {};

TEST_F(CorpusAuditTest, CorpusDrawingsAuditWithOnlyKnownFindings) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int audited = 0, oldDwg = 0;
  corpus::Coverage covered("CorpusAuditTest");
  for (const corpus::Drawing& drawing : drawings) {
    const bool dxf = drawing.isDxf();
    if (!dxf && !drawing.isDwg()) continue;
    SCOPED_TRACE(drawing.file);
    int error = 0;
    OdDbDatabasePtr db = corpus::loadDrawing(drawing.file, error);
    // Newer versions than this system reads, and DWG files older than "AC1001".
    if (db.isNull()) {
      EXPECT_TRUE(error == eInvalidFileVersion || error == eUnsupportedEarlyDwgFileVersion) << error;
      continue;
    }
    const bool r12Dwg = !dxf && drawing.signature.size() == 6 && drawing.signature <= "AC1009";
    Findings findings;
    db->auditObject(&findings);
    ++audited;
    covered.note(drawing);
    const bool old = drawing.signature == "AC1012" || drawing.signature == "AC1014" || drawing.signature == "AC1015";
    if (!dxf && old) ++oldDwg;
    for (const Finding& finding : findings.lines) {
      EXPECT_TRUE(isKnown(drawing.file, finding, dxf || r12Dwg)) << finding.name << " " << finding.value;
      if (!dxf && old) {
        EXPECT_NE(finding.name, "Database header") << finding.value;
      }
    }
    EXPECT_EQ(findings.fixedErrorTotal(), 0);
  }
  EXPECT_GT(audited, 0);
  EXPECT_GT(oldDwg, 0);
}

}  // namespace

}  // namespace fileio_corpus_audit_test
