#include "tests/support/DrawingCorpus.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include <cstdio>

#include "database/core/OdDbDatabase.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "runtime/OdError.h"
#include "runtime/OdFlatMemStream.h"
#include "runtime/OdRxObject.h"
#include "runtime/RxInit.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "runtime/OdCodePage.h"
#include "runtime/OdString.h"
#include "tools/summary/DrawingSummary.h"

namespace corpus {

std::string root() { return RASTOVA_TESTDATA_DIR; }

bool readBytes(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

namespace {

bool readJson(const std::string& path, SummaryJson& out) {
  std::string text;
  if (!readBytes(path, text)) return false;
  try {
    out = SummaryJson::parse(text);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

bool readIndex(std::vector<Drawing>& out) {
  SummaryJson index;
  if (!readJson(root() + "/index.json", index)) return false;
  for (const SummaryJson& entry : index.items()) {
    const SummaryJson* file = entry.find("file");
    const SummaryJson* signature = entry.find("signature");
    const SummaryJson* expected = entry.find("expected");
    const SummaryJson* twin = entry.find("twin");
    if (!file || !signature) continue;
    out.push_back({file->asString(), signature->asString(), expected ? expected->asString() : std::string(),
                   twin ? twin->asString() : std::string()});
  }
  return true;
}

bool readExpected(const Drawing& drawing, SummaryJson& out) {
  return !drawing.expected.empty() && readJson(root() + "/" + drawing.expected, out);
}

namespace {

std::string blockStem(std::string name) {
  if (name.empty() || name[0] != '*') return name;
  while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  return name;
}

bool closeTo(double expected, double actual) {
  if (expected == actual) return true;
  const double scale = std::max(std::abs(expected), std::abs(actual));
  return std::abs(expected - actual) <= 1e-6 * std::max(scale, 1.0);
}

}  // namespace

std::vector<std::string> compareWithExpected(OdDbDatabase* db, const std::string& versionText, const SummaryJson& expected) {
  std::vector<std::string> out;
  auto expectString = [&](const char* key, const std::string& actual) {
    const SummaryJson* e = expected.find(key);
    if (e && e->kind() == SummaryJson::Kind::kString && e->asString() != actual)
      out.push_back(std::string(key) + ": expected " + e->asString() + " got " + actual);
  };
  expectString("version", versionText);
  // Code page names compare without case.
  expectString("codepage", summaryUpper(OdString(codePageDescriptor(db->getDWGCODEPAGE()).name)));
  expectString("handseed", summaryHandleText(db->handseedRange()));
  if (const SummaryJson* e = expected.find("insunits"); e && e->asNumber() != db->getINSUNITS())
    out.push_back("insunits: expected " + std::to_string(e->asNumber()) + " got " + std::to_string(db->getINSUNITS()));
  auto expectPoint = [&](const char* key, const OdGePoint3d& p) {
    const SummaryJson* e = expected.find(key);
    if (!e || e->items().size() != 3) return;
    const double actual[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
      if (!closeTo(e->items()[i].asNumber(), actual[i]))
        out.push_back(std::string(key) + "[" + std::to_string(i) + "]: expected " + std::to_string(e->items()[i].asNumber()) +
                      " got " + std::to_string(actual[i]));
  };
  expectPoint("extmin", db->getEXTMIN());
  expectPoint("extmax", db->getEXTMAX());

  if (const SummaryJson* e = expected.find("layers")) {
    std::map<std::string, OdSmartPtr<OdDbLayerTableRecord>> layers;
    forEachTableRecord(db->idOfLayerTable(), [&](OdDbSymbolTableRecord* r) {
      OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::tryCast(r);
      if (!layer.isNull()) layers[summaryUpper(layer->recordName())] = layer;
    });
    for (const auto& [name, fields] : e->members()) {
      auto it = layers.find(name);
      if (it == layers.end()) {
        out.push_back("layer " + name + ": missing");
        continue;
      }
      OdDbLayerTableRecord* layer = it->second.get();
      if (const SummaryJson* f = fields.find("color"); f && f->asNumber() != std::abs(layer->color().colorIndexValue()))
        out.push_back("layer " + name + ".color: expected " + std::to_string(f->asNumber()));
      if (const SummaryJson* f = fields.find("linetype"); f && f->asString() != summaryUpper(symbolRecordNameOfId(layer->linetypeObjectId())))
        out.push_back("layer " + name + ".linetype: expected " + f->asString() + " got " +
                      summaryUpper(symbolRecordNameOfId(layer->linetypeObjectId())));
      if (const SummaryJson* f = fields.find("off"); f && f->asBool() != layer->isOff()) out.push_back("layer " + name + ".off");
      if (const SummaryJson* f = fields.find("frozen"); f && f->asBool() != layer->isFrozen())
        out.push_back("layer " + name + ".frozen");
      if (const SummaryJson* f = fields.find("locked"); f && f->asBool() != layer->isLocked())
        out.push_back("layer " + name + ".locked");
    }
    if (layers.size() != e->members().size())
      out.push_back("layers: expected " + std::to_string(e->members().size()) + " got " + std::to_string(layers.size()));
  }
  if (const SummaryJson* e = expected.find("linetypes")) {
    std::set<std::string> names;
    forEachTableRecord(db->idOfLinetypeTable(), [&](OdDbSymbolTableRecord* r) { names.insert(summaryUpper(r->recordName())); });
    std::set<std::string> wanted;
    for (const SummaryJson& item : e->items()) wanted.insert(item.asString());
    if (names != wanted) {
      std::string got;
      for (const auto& n : names) got += n + " ";
      out.push_back("linetypes differ; got " + got);
    }
  }
  if (const SummaryJson* e = expected.find("textstyles")) {
    std::map<std::string, std::string> fonts;
    forEachTableRecord(db->idOfTextStyleTable(), [&](OdDbSymbolTableRecord* r) {
      OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::tryCast(r);
      if (!style.isNull() && !style->recordName().isEmpty()) fonts[summaryUpper(style->recordName())] = summaryText(style->fontFileName());
    });
    for (const auto& [name, fields] : e->members()) {
      auto it = fonts.find(name);
      const SummaryJson* font = fields.find("font");
      if (it == fonts.end())
        out.push_back("textstyle " + name + ": missing");
      else if (font && font->asString() != it->second)
        out.push_back("textstyle " + name + ".font: expected " + font->asString() + " got " + it->second);
    }
    if (fonts.size() != e->members().size())
      out.push_back("textstyles: expected " + std::to_string(e->members().size()) + " got " + std::to_string(fonts.size()));
  }
  if (const SummaryJson* e = expected.find("blocks")) {
    // Anonymous and further paper space blocks are numbered by their place in the block table, which
    // the block records do after loading; the stems ("*D", "*PAPER_SPACE") are what the file holds.
    std::multiset<std::string> names;
    forEachTableRecord(db->idOfBlockTable(), [&](OdDbSymbolTableRecord* r) { names.insert(blockStem(summaryUpper(r->recordName()))); });
    std::multiset<std::string> wanted;
    for (const auto& m : e->members()) wanted.insert(blockStem(m.first));
    if (names != wanted) {
      std::string got;
      for (const auto& n : names) got += n + " ";
      out.push_back("block names differ; got " + got);
    }
  }
  return out;
}

namespace {

// Differences in which the expected summary, not the load, is off: the summaries of some drawings
// were made from a DXF conversion or a DXF twin, which renamed layers, added DEFPOINTS (the file's
// object map holds no such layer) or were saved in a newer version.
struct KnownDifference {
  const char* file;
  const char* line;
};
constexpr KnownDifference kKnownDifferences[] = {
    {"example_r13.dwg", "version: expected AC1015 got AC1012"},
    {"example_r13.dwg", "layer TAVOLO_2: missing"},  // "Tavolo 2" in the drawing
    {"example_r13.dwg", "layer TAVOLO_3: missing"},
    {"example_r14.dwg", "version: expected AC1015 got AC1014"},
    {"example_r14.dwg", "layer TAVOLO_2: missing"},
    {"example_r14.dwg", "layer TAVOLO_3: missing"},
    {"r14_v.dwg", "version: expected AC1015 got AC1014"},
    // The R13 and R14 files park INSUNITS 4 in their round-trip dictionary, which the load restores;
    // the reader of the expected summary does not.
    {"example_r13.dwg", "insunits: expected 0.000000 got 4"},
    {"example_r14.dwg", "insunits: expected 0.000000 got 4"},
    {"*", "layer DEFPOINTS: missing"},
    // Loading a file older than 2007 gives the lights layer its hidden name "*ADSK_SYSTEM_LIGHTS"; the
    // expected summaries give the name the file stores.
    {"*", "layer ADSK_SYSTEM_LIGHTS: missing"},
    // The R13 and R14 summaries list the dimension arrow blocks that the conversion to R2000 made,
    // and one paper space where the R13 and R14 files hold two block records of that name.
    {"example_r13.dwg",
     "block names differ; got *D *D *D *D *D *D *D *D *D *D *MODEL_SPACE *PAPER_SPACE *PAPER_SPACE *T *X *X BLOKO "
     "CIRKLO_PUNKTOJ "},
    {"example_r14.dwg",
     "block names differ; got *D *D *D *D *D *D *D *D *D *D *MODEL_SPACE *PAPER_SPACE *PAPER_SPACE *T BLOKO "
     "CIRKLO_PUNKTOJ "},
    {"r14_v.dwg", "block names differ; got *MODEL_SPACE *PAPER_SPACE "},
    // DXF drawings. The reader of the expected summaries gives code page names in lower case, none
    // where the file names none, the version it converts R13 and R14 files to (and AC1009 for
    // older ones), the arrow blocks that conversion makes, its own seed, units and Standard font for
    // a file without a header, and "*MODEL_SPACE" where files up to R12 have "$MODEL_SPACE"; files up
    // to R12 carry no handles for their table records, which take handles beyond the file's seed.
    {"*", "codepage: expected ansi_1252 got ANSI_1252"},
    {"*", "codepage: expected  got ANSI_1252"},
    {"example_r13.dxf", "version: expected AC1015 got AC1012"},
    {"example_r13.dxf", "block names differ; got *D *D *D *D *D *D *D *D *D *D *MODEL_SPACE *PAPER_SPACE *T *X *X *X BLOKO CIRKLO_PUNKTOJ "},
    {"example_r14.dxf", "version: expected AC1015 got AC1014"},
    {"example_r14.dxf", "block names differ; got *D *D *D *D *D *D *D *D *D *D *MODEL_SPACE *PAPER_SPACE *T *U *X BLOKO CIRKLO_PUNKTOJ "},
    {"example_r12.dxf", "handseed: expected 2854 got 28F9"},
    {"example_r12.dxf", "block names differ; got $MODEL_SPACE $PAPER_SPACE *D *D *D *D *D *D *D *D *D *D *D *T *U *U *U *U *U *U *U *U *U *U *U *U *U *U *U *U *U *U *U *U *U *U *U *X BLOKO CIRKLO_PUNKTOJ "},
    {"r9_entities.dxf", "version: expected AC1009 got AC1004"},
    {"r9_entities.dxf", "handseed: expected  got 53"},
    {"r9_entities.dxf", "block names differ; got $MODEL_SPACE $PAPER_SPACE *D BLOCK1 BLOCK2 "},
    {"r10_entities.dxf", "version: expected AC1009 got AC1006"},
    {"r10_entities.dxf", "handseed: expected 0 got 53"},
    {"r10_entities.dxf", "block names differ; got $MODEL_SPACE $PAPER_SPACE *D BLOCK1 BLOCK2 "},
    {"r11_entities-2d.dxf", "handseed: expected 0 got 4C"},
    {"r11_entities-2d.dxf", "block names differ; got $MODEL_SPACE $PAPER_SPACE *D BLOCK1 BLOCK2 "},
    {"r11_entities-3d.dxf", "handseed: expected 0 got 4D"},
    {"r11_entities-3d.dxf", "block names differ; got $MODEL_SPACE $PAPER_SPACE *D BLOCK1 BLOCK2 "},
    {"ezdxf_bin_dxf_r12.dxf", "handseed: expected 116 got 13E"},
    {"ezdxf_bin_dxf_r12.dxf", "block names differ; got $MODEL_SPACE $PAPER_SPACE "},
    {"ezdxf_bin_dxf_r13.dxf", "version: expected AC1015 got AC1012"},
    {"ezdxf_bin_dxf_r13.dxf", "block names differ; got *MODEL_SPACE *PAPER_SPACE "},
    {"ezdxf_R12_with_trash_beyond_EOF.dxf", "handseed: expected 100 got 22"},
    {"ezdxf_R12_with_trash_beyond_EOF.dxf", "insunits: expected 6.000000 got 0"},
    {"ezdxf_R12_with_trash_beyond_EOF.dxf", "textstyle STANDARD.font: expected  got txt"},
    {"ezdxf_R12_with_trash_beyond_EOF.dxf", "block names differ; got $MODEL_SPACE $PAPER_SPACE "},
    // Files without LAYOUT objects (R12 and older, R13 and R14 DXF) get their model and paper
    // layouts made by the load, two handles above what the file leaves.
    {"example_r13.dxf", "handseed: expected 336F got 3371"},
    // Both R13 files keep a hatch as a block reference with the hatch in its extended data, which
    // the load turns back into a hatch; the DWG holds two block references fewer than the DXF.
    {"example_r13.dxf", ".blocks.*MODEL_SPACE.INSERT: expected 11\n got 13\n"},
    {"example_r13.dxf", ".handseed: expected \"1FAF\" got \"3371\""},
    {"ezdxf_bin_dxf_r13.dxf", "handseed: expected 11D got 11F"},
    // The file has no *MODEL_SPACE record (its first block record is named *U): the one the load
    // makes takes handle E78, the file's seed, so the seed after loading is one above it (and two
    // more for the layouts).
    {"example_r14.dxf", "handseed: expected E78 got E7B"},
    {"example_r14.dxf", ".handseed: expected \"E38\" got \"E7B\""},
};

}  // namespace

bool isKnownDifference(const std::string& file, const std::string& line, bool defpointsMissing) {
  for (const KnownDifference& known : kKnownDifferences)
    if ((file == known.file || std::string(known.file) == "*") && line == known.line) return true;
  // The layer count is one short exactly when DEFPOINTS is the layer missing.
  return defpointsMissing && line.rfind("layers: expected", 0) == 0;
}

void expectDrawingMatchesItsSummary(const Drawing& drawing) {
  const LoadedDrawing& load = loaded(drawing.file);
  if (!load.readable) {
    ADD_FAILURE() << drawing.file << ": does not read";
    return;
  }
  if (load.db.isNull()) {
    ADD_FAILURE() << drawing.file << ": load failed with " << load.error;
    return;
  }
  OdDbDatabase* db = load.db.get();
  // Every object of the map was read (or passed over); none waits on the file.
  int pending = 0;
  OdStubBTree::Iterator it;
  for (it.start(db->impl()->handleTree()); !it.done(); it.next())
    if (it.current()->flagSet(OdDbIdStub::kPendingLoad)) ++pending;
  EXPECT_EQ(pending, 0);
  EXPECT_EQ(db->loadedFileVersion(), dwgVersionFromName(drawing.signature.c_str()));
  SummaryJson expected;
  if (!readExpected(drawing, expected)) return;
  const std::vector<std::string> differences = compareWithExpected(db, drawing.signature, expected);
  bool defpointsMissing = false;
  for (const auto& d : differences) defpointsMissing = defpointsMissing || d == "layer DEFPOINTS: missing";
  for (const auto& d : differences) {
    if (isKnownDifference(drawing.file, d, defpointsMissing))
      std::printf("known difference of the expected summary: %s: %s\n", drawing.file.c_str(), d.c_str());
    else
      ADD_FAILURE() << drawing.file << ": " << d;
  }
}

namespace {

// By file name; node-based, so references handed out stay valid while others are added.
std::map<std::string, LoadedDrawing>& cache() {
  static std::map<std::string, LoadedDrawing> drawings;
  return drawings;
}

OdRxModulePtr& suiteModule() {
  static OdRxModulePtr module;
  return module;
}

}  // namespace

const Drawing* find(const std::string& file) {
  static const std::vector<Drawing> drawings = [] {
    std::vector<Drawing> out;
    readIndex(out);
    return out;
  }();
  for (const Drawing& d : drawings)
    if (d.file == file) return &d;
  return nullptr;
}

const std::string& bytesOf(const std::string& file) {
  auto [it, added] = cache().try_emplace(file);
  if (added) it->second.readable = readBytes(root() + "/drawings/" + file, it->second.bytes);
  return it->second.bytes;
}

const LoadedDrawing& loaded(const std::string& file) {
  bytesOf(file);
  LoadedDrawing& drawing = cache()[file];
  if (drawing.db.isNull() && drawing.error == 0) {
    if (!drawing.readable) {
      drawing.error = -1;
    } else {
      try {
        drawing.db = dbtest::loadDrawingBytes(drawing.bytes);
      } catch (const OdError& e) {
        drawing.error = e.code();
      }
    }
  }
  return drawing;
}

void releaseLoaded() { cache().clear(); }

std::vector<Drawing> parameters() {
  std::vector<Drawing> drawings;
  if (!readIndex(drawings) || drawings.empty()) drawings.assign(1, Drawing());
  return drawings;
}

std::string testName(const ::testing::TestParamInfo<Drawing>& info) {
  std::string name = info.param.file.empty() ? std::string("absent") : info.param.file;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

void DrawingTest::SetUpTestSuite() { suiteModule() = dbtest::startDatabaseRuntime(); }

void DrawingTest::TearDownTestSuite() {
  releaseLoaded();
  suiteModule() = nullptr;
  if (!dbtest::stopDatabaseRuntime()) ADD_FAILURE() << "the run time did not stop cleanly";
}

void DrawingTest::SetUp() {
  if (GetParam().file.empty()) GTEST_SKIP() << "no test drawings at " << root();
  ASSERT_FALSE(suiteModule().isNull()) << "the database module did not load";
}

OdDbDatabasePtr loadDrawing(const std::string& file, int& error) {
  try {
    OdDbDatabasePtr db = dbtest::loadDrawingFile(root() + "/drawings/" + file);
    error = 0;
    return db;
  } catch (const OdError& e) {
    error = e.code();
    return OdDbDatabasePtr();
  }
}

}  // namespace corpus
