// Dimension styles and the header facts that go with them, as the shared drawings load them: every
// drawing has its styles under their names with $DIMSTYLE naming one, a DWG and the DXF saved from
// the same drawing agree on each style's variables, on MEASUREMENT and on the header's arrow blocks,
// and a DWG load reads every style record to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace fileio_dim_style_twin_test {

namespace {

std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) {
    const OdChar c = text.codeUnitAt(i);
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

// The name of the record an id refers to, upper case; "-" for the null id.
std::string nameOf(const OdDbObjectId& id) {
  if (id.isNull()) return "-";
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
  return record.isNull() ? "?" : narrow(record->recordName());
}

std::string text(double value) {
  std::ostringstream out;
  out.precision(12);
  out << value;
  return out.str();
}
std::string text(int value) { return std::to_string(value); }
std::string text(const OdString& value) { return narrow(value); }
std::string text(const OdCmColor& value) { return "color " + std::to_string(value.colorIndexValue()); }
std::string text(const OdDbObjectId& value) { return nameOf(value); }

bool sameValue(const std::string& a, const std::string& b, double tolerance = 1e-7) {
  if (a == b) return true;
  char* endA = nullptr;
  char* endB = nullptr;
  const double x = std::strtod(a.c_str(), &endA);
  const double y = std::strtod(b.c_str(), &endB);
  if (*endA || *endB || endA == a.c_str() || endB == b.c_str()) return false;
  // Some files keep a real in single precision.
  return std::abs(x - y) <= tolerance * std::max(1.0, std::max(std::abs(x), std::abs(y)));
}

// Variables that a DXF before 2013 carries only in round-trip data, which the loader does not read
// back yet.
bool roundTripOnly(const std::string& name) {
  return name == "DIMTXTDIRECTION" || name == "DIMMZF" || name == "DIMMZS" || name == "DIMALTMZF" ||
         name == "DIMALTMZS";
}

// Reals that R2000 to R2004 files keep in extended data, which a DXF file writes to six digits.
bool inStyleExtendedData(const std::string& name) { return name == "DIMJOGANG" || name == "DIMFXL"; }

// Variables that an R14 or older DWG keeps in a round-trip group, which its DXF twin cannot hold.
bool inR14RoundTripGroup(const std::string& name) {
  for (const char* carried : {"DIMAZIN", "DIMALTRND", "DIMADEC", "DIMFRAC", "DIMLUNIT", "DIMDSEP", "DIMTMOVE",
                              "DIMATFIT", "DIMLDRBLK", "DIMBLK", "DIMBLK1", "DIMBLK2", "DIMLWD", "DIMLWE"})
    if (name == carried) return true;
  return false;
}

bool isArrow(const std::string& name) {
  return name == "DIMBLK" || name == "DIMBLK1" || name == "DIMBLK2" || name == "DIMLDRBLK";
}

// Every variable of a style as text, by variable name.
std::map<std::string, std::string> variablesOf(const OdDbDimStyleTableRecord* record) {
  const OdDbDimStyleTableRecordImpl* d = OdDbDimStyleTableRecordImpl::getImpl(record);
  std::map<std::string, std::string> out;
#define TWIN_VARIABLE(X, id, kind, rule, i, m) out[#id] = text(d->m_##id);
  ODDB_DIMENSION_TABLE(TWIN_VARIABLE, 0)
#undef TWIN_VARIABLE
  return out;
}

struct Styles {
  std::map<std::string, std::map<std::string, std::string>> byName;
  std::string current;  // $DIMSTYLE's record name
};

// The styles of a loaded drawing; false (with a failure) when it does not load.
bool stylesOf(const std::string& file, Styles& out) {
  const corpus::LoadedDrawing& load = corpus::loaded(file);
  if (load.db.isNull()) {
    ADD_FAILURE() << file << ": load failed with " << load.error;
    return false;
  }
  OdDbDatabase* db = load.db.get();
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::castOrThrow(db->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForRead).get());
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::tryCast(it->openCurrent().get());
    if (record.isNull()) {
      ADD_FAILURE() << file << ": a record of the dimension style table is no dimension style";
      continue;
    }
    out.byName[narrow(record->recordName())] = variablesOf(record.get());
  }
  out.current = nameOf(db->getDIMSTYLE());
  return true;
}

// The header facts compared between twins.
std::map<std::string, std::string> headerFactsOf(OdDbDatabase* db) {
  return {{"MEASUREMENT", text(int(db->getMEASUREMENT()))},
          {"$DIMBLK", narrow(arrowNameOfBlock(db->getDIMBLK()))},
          {"$DIMBLK1", narrow(arrowNameOfBlock(db->getDIMBLK1()))},
          {"$DIMBLK2", narrow(arrowNameOfBlock(db->getDIMBLK2()))},
          {"$DIMLDRBLK", narrow(arrowNameOfBlock(db->getDIMLDRBLK()))}};
}

}  // namespace

}  // namespace fileio_dim_style_twin_test

// Run by the test per drawing, for every drawing that this system reads.
void corpuscheck::dimensionStylesLoadWithTheirNames(const corpus::Drawing& drawing) {
  using namespace fileio_dim_style_twin_test;
  if (drawing.expected.empty() || drawing.signature == "AC1032") return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;  // the summary check reports a failed load
  Styles styles;
  if (!stylesOf(drawing.file, styles)) return;
  EXPECT_FALSE(styles.byName.empty()) << drawing.file;
  EXPECT_EQ(styles.byName.count(""), 0u) << drawing.file;
  EXPECT_NE(styles.current, "-") << drawing.file << ": $DIMSTYLE is null";
  EXPECT_EQ(styles.byName.count(styles.current), 1u) << drawing.file << ": $DIMSTYLE names " << styles.current;
}

// Run by the test per drawing, the DWG's.
void corpuscheck::dxfTwinGivesTheSameDimensionStyles(const corpus::Drawing& drawing) {
  using namespace fileio_dim_style_twin_test;
  if (drawing.twin.empty() || drawing.signature < "AC1012" || drawing.signature > "AC1027") return;
  Styles fromDwg, fromDxf;
  if (!stylesOf(drawing.file, fromDwg) || !stylesOf(drawing.twin, fromDxf)) return;
  EXPECT_EQ(fromDwg.current, fromDxf.current) << drawing.file;
  // R14 and older DWG records name their arrows, whose blocks are made with the dimensions.
  const bool arrowsByName = drawing.signature <= "AC1014";
  for (const auto& [name, dwg] : fromDwg.byName) {
    const auto found = fromDxf.byName.find(name);
    if (found == fromDxf.byName.end()) {
      ADD_FAILURE() << drawing.twin << " lacks the style " << name;
      continue;
    }
    for (const auto& [variable, value] : dwg) {
      if (roundTripOnly(variable) || (arrowsByName && (isArrow(variable) || inR14RoundTripGroup(variable)))) continue;
      const std::string& other = found->second.at(variable);
      const double tolerance = inStyleExtendedData(variable) ? 1e-6 : 1e-7;
      EXPECT_TRUE(sameValue(value, other, tolerance))
          << name << " " << variable << ": DWG " << value << ", DXF " << other;
    }
  }
  EXPECT_EQ(fromDwg.byName.size(), fromDxf.byName.size()) << drawing.file;

  const std::map<std::string, std::string> dwgHeader = headerFactsOf(corpus::loaded(drawing.file).db.get());
  const std::map<std::string, std::string> dxfHeader = headerFactsOf(corpus::loaded(drawing.twin).db.get());
  for (const auto& [fact, value] : dwgHeader) {
    if (arrowsByName && fact != "MEASUREMENT") continue;
    // An R13 DXF file carries no $MEASUREMENT.
    if (drawing.signature == "AC1012" && fact == "MEASUREMENT") continue;
    EXPECT_EQ(value, dxfHeader.at(fact)) << drawing.file << " " << fact;
  }
}

namespace fileio_dim_style_twin_test {

namespace {

// Host services that keep the ids of the objects they are warned about.
class WarnedIds : public OdDbHostAppServices {
 public:
  void warnCodeWithObjectPlain(OdResult code, const OdDbObjectId& id) override { warned.push_back({code, id}); }
  std::vector<std::pair<OdResult, OdDbObjectId>> warned;
};

class DimStyleDwgLoad : public DatabaseModuleFixture {};

TEST_F(DimStyleDwgLoad, ReadsEveryStyleRecordToItsEnd) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  const char* const files[] = {"example_r13.dwg",  "example_r14.dwg",  "example_2000.dwg", "example_2004.dwg",
                               "example_2007.dwg", "example_2010.dwg", "example_2013.dwg"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::string bytes;
    ASSERT_TRUE(corpus::readBytes(corpus::drawingPath(file), bytes));
    OdStaticRxObject<WarnedIds> host;
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    ASSERT_NO_THROW(db->readDrawingStream(stream.get(), false, nullptr, OdString()));
    int styles = 0;
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(db->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
      ++styles;
      for (const auto& [code, id] : host.warned)
        EXPECT_NE(id, it->currentId()) << "warning " << int(code) << " on the style " << nameOf(id);
    }
    EXPECT_GT(styles, 0);
  }
}

}  // namespace

}  // namespace fileio_dim_style_twin_test
