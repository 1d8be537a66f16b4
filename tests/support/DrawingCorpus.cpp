#include "tests/support/DrawingCorpus.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>

#include "database/core/OdDbDatabase.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/rx/RxInit.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/strings/OdString.h"
#include "fileio/dwg/OdDbLoadDispatch.h"
#include "database/filers/OdDbFilerController.h"
#include "database/core/OdDbHostAppServices.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/base/OdCmRawColor.h"
#include "tools/summary/DrawingSummary.h"

namespace corpus {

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

bool readExpected(const Drawing& drawing, SummaryJson& out) {
  return !drawing.expected.empty() && readJson(drawing.root + "/" + drawing.expected, out);
}

namespace {

std::string blockStem(std::string name) {
  if (name.empty() || name[0] != '*') return name;
  while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  return name;
}

}  // namespace

std::string summaryBlockName(const std::string& upperName, bool oldSpaces) {
  // Files up to R12 name their spaces "$MODEL_SPACE" and "$PAPER_SPACE"; readers give the names
  // of later versions.
  if (oldSpaces && upperName == "$MODEL_SPACE") return "*MODEL_SPACE";
  if (oldSpaces && upperName == "$PAPER_SPACE") return "*PAPER_SPACE";
  return upperName;
}

namespace {

bool closeTo(double expected, double actual) {
  if (expected == actual) return true;
  const double scale = std::max(std::abs(expected), std::abs(actual));
  return std::abs(expected - actual) <= 1e-6 * std::max(scale, 1.0);
}

}  // namespace

namespace {

using Counts = std::map<std::string, long long>;

// The counts of a block, of the kinds given (all when none are given).
Counts countsOf(const SummaryJson& block, const std::set<std::string>* kinds = nullptr) {
  Counts counts;
  for (const auto& [kind, count] : block.members())
    if (count.asNumber() != 0 && (!kinds || kinds->count(kind)))
      counts[kind] = static_cast<long long>(count.asNumber());
  return counts;
}

std::string countsText(const Counts& counts) {
  std::string text = "{";
  for (const auto& [kind, count] : counts) text += (text.size() > 1 ? " " : "") + kind + ":" + std::to_string(count);
  return text + "}";
}

// The spaces and named blocks compare by name, kind by kind; anonymous blocks and further paper
// spaces, which the loaders number by their place, as the multiset of their contents per stem.
std::vector<std::string> compareBlockContents(OdDbDatabase* db, const std::string& versionText,
                                              const SummaryJson& expected, bool listedKindsOnly) {
  std::vector<std::string> out;
  const SummaryJson summary = summarizeDrawing(db, versionText);
  const SummaryJson* blocks = summary.find("blocks");
  if (!blocks) return out;
  const bool oldSpaces = db->loadedFileVersion() <= OdDb::kDwgVersionR12;
  std::set<std::string> listed;
  for (const auto& block : expected.members())
    for (const auto& kind : block.second.members()) listed.insert(kind.first);
  const std::set<std::string>* kinds = listedKindsOnly ? &listed : nullptr;
  std::map<std::string, Counts> namedGot, namedWanted;
  std::map<std::string, std::multiset<std::string>> anonymousGot, anonymousWanted;
  auto sort = [kinds](const std::string& name, const SummaryJson& block, std::map<std::string, Counts>& named,
                      std::map<std::string, std::multiset<std::string>>& anonymous) {
    const std::string stem = blockStem(name);
    if (stem == name || name == "*PAPER_SPACE")
      named[name] = countsOf(block, kinds);
    else
      anonymous[stem].insert(countsText(countsOf(block, kinds)));
  };
  for (const auto& [name, block] : blocks->members())
    sort(summaryBlockName(name, oldSpaces), block, namedGot, anonymousGot);
  for (const auto& [name, block] : expected.members()) sort(name, block, namedWanted, anonymousWanted);
  for (const auto& [name, wanted] : namedWanted) {
    const auto found = namedGot.find(name);
    if (found == namedGot.end()) continue;  // the names are compared above
    std::set<std::string> kinds;
    for (const auto& kind : wanted) kinds.insert(kind.first);
    for (const auto& kind : found->second) kinds.insert(kind.first);
    for (const std::string& kind : kinds) {
      const auto w = wanted.find(kind);
      const auto g = found->second.find(kind);
      const long long a = w == wanted.end() ? 0 : w->second, b = g == found->second.end() ? 0 : g->second;
      if (a != b)
        out.push_back("blocks " + name + "." + kind + ": expected " + std::to_string(a) + " got " + std::to_string(b));
    }
  }
  std::set<std::string> stems;
  for (const auto& entry : anonymousWanted) stems.insert(entry.first);
  // The readers of a DWG's summary leave out the anonymous blocks they do not read.
  if (!listedKindsOnly)
    for (const auto& entry : anonymousGot) stems.insert(entry.first);
  for (const std::string& stem : stems) {
    const std::multiset<std::string>& wanted = anonymousWanted[stem];
    const std::multiset<std::string>& got = anonymousGot[stem];
    std::vector<std::string> missing, extra;
    std::set_difference(wanted.begin(), wanted.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), wanted.begin(), wanted.end(), std::back_inserter(extra));
    std::string line;
    for (const std::string& m : missing) line += " expected " + m;
    for (const std::string& x : extra) line += " got " + x;
    if (!line.empty()) out.push_back("blocks " + stem + "*:" + line);
  }
  return out;
}

// A name of an expected summary with its escapes of a backslash, "U+" and four digits (which its
// reader leaves in the names of files of code-page text) as the characters they stand for, in
// upper case as the summary gives names.
std::string withUnicodeEscapesDecoded(const std::string& name) {
  std::vector<OdChar> units;
  utf8ToWide(name.c_str(), static_cast<int>(name.size()), units);
  while (!units.empty() && units.back() == 0) units.pop_back();
  std::u16string decoded;
  for (std::size_t i = 0; i < units.size();) {
    const bool escape = i + 7 <= units.size() && units[i] == u'\\' && (units[i + 1] == u'U' || units[i + 1] == u'u') &&
                        units[i + 2] == u'+' &&
                        std::all_of(units.begin() + static_cast<std::ptrdiff_t>(i) + 3,
                                    units.begin() + static_cast<std::ptrdiff_t>(i) + 7, [](OdChar c) {
                                      return c < 0x80 && std::isxdigit(static_cast<unsigned char>(c)) != 0;
                                    });
    if (!escape) {
      decoded += units[i++];
      continue;
    }
    const std::string digits(units.begin() + static_cast<std::ptrdiff_t>(i) + 3,
                             units.begin() + static_cast<std::ptrdiff_t>(i) + 7);
    decoded += static_cast<char16_t>(std::stoul(digits, nullptr, 16));
    i += 7;
  }
  return summaryUpper(OdString(decoded.c_str(), static_cast<int>(decoded.size())));
}

}  // namespace

std::vector<std::string> compareWithExpected(OdDbDatabase* db, const std::string& versionText,
                                             const SummaryJson& expected, bool listedKindsOnly) {
  std::vector<std::string> out;
  auto expectString = [&](const char* key, const std::string& actual) {
    const SummaryJson* e = expected.find(key);
    if (e && e->kind() == SummaryJson::Kind::kString && e->asString() != actual)
      out.push_back(std::string(key) + ": expected " + e->asString() + " got " + actual);
  };
  expectString("version", versionText);
  // Code page names compare without case; a file that names none has nothing to compare.
  if (const SummaryJson* e = expected.find("codepage");
      e && e->kind() == SummaryJson::Kind::kString && !e->asString().empty()) {
    const std::string actual = summaryUpper(OdString(codePageDescriptor(db->getDWGCODEPAGE()).name));
    std::string wanted = e->asString();
    for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (wanted != actual) out.push_back("codepage: expected " + e->asString() + " got " + actual);
  }
  expectString("handseed", summaryHandleText(db->handseedRange()));
  if (const SummaryJson* e = expected.find("insunits"); e && e->asNumber() != db->getINSUNITS())
    out.push_back("insunits: expected " + std::to_string(e->asNumber()) + " got " + std::to_string(db->getINSUNITS()));
  auto expectPoint = [&](const char* key, const OdGePoint3d& p) {
    const SummaryJson* e = expected.find(key);
    if (!e || e->items().size() != 3) return;
    const double actual[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
      if (!closeTo(e->items()[i].asNumber(), actual[i]))
        out.push_back(std::string(key) + "[" + std::to_string(i) + "]: expected " +
                      std::to_string(e->items()[i].asNumber()) + " got " + std::to_string(actual[i]));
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
      if (it == layers.end()) it = layers.find(withUnicodeEscapesDecoded(name));
      if (it == layers.end()) {
        out.push_back("layer " + name + ": missing");
        continue;
      }
      OdDbLayerTableRecord* layer = it->second.get();
      // A layer of a true colour: the index its file keeps beside it is its writer's choice, which
      // the reader of the expected summary gives; the engine keeps the true colour.
      const bool trueColor = layer->color().methodCode() == OdCmRawColor::kTrueColor;
      if (const SummaryJson* f = fields.find("color");
          f && !trueColor && f->asNumber() != std::abs(layer->color().colorIndexValue()))
        out.push_back("layer " + name + ".color: expected " + std::to_string(f->asNumber()));
      if (const SummaryJson* f = fields.find("linetype");
          f && f->asString() != summaryUpper(symbolRecordNameOfId(layer->linetypeObjectId())))
        out.push_back("layer " + name + ".linetype: expected " + f->asString() + " got " +
                      summaryUpper(symbolRecordNameOfId(layer->linetypeObjectId())));
      if (const SummaryJson* f = fields.find("off"); f && f->asBool() != layer->isOff())
        out.push_back("layer " + name + ".off");
      if (const SummaryJson* f = fields.find("frozen"); f && f->asBool() != layer->isFrozen())
        out.push_back("layer " + name + ".frozen");
      if (const SummaryJson* f = fields.find("locked"); f && f->asBool() != layer->isLocked())
        out.push_back("layer " + name + ".locked");
    }
    if (layers.size() != e->members().size())
      out.push_back("layers: expected " + std::to_string(e->members().size()) + " got " +
                    std::to_string(layers.size()));
  }
  if (const SummaryJson* e = expected.find("linetypes")) {
    std::set<std::string> names;
    forEachTableRecord(db->idOfLinetypeTable(),
                       [&](OdDbSymbolTableRecord* r) { names.insert(summaryUpper(r->recordName())); });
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
      if (!style.isNull() && !style->recordName().isEmpty())
        fonts[summaryUpper(style->recordName())] = summaryText(style->fontFileName());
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
      out.push_back("textstyles: expected " + std::to_string(e->members().size()) + " got " +
                    std::to_string(fonts.size()));
  }
  if (const SummaryJson* e = expected.find("blocks")) {
    // Anonymous and further paper space blocks are numbered by their place in the block table, which
    // the block records do after loading; the stems ("*D", "*PAPER_SPACE") are what the file holds.
    std::multiset<std::string> names;
    const bool oldSpaces = db->loadedFileVersion() <= OdDb::kDwgVersionR12;
    forEachTableRecord(db->idOfBlockTable(), [&](OdDbSymbolTableRecord* r) {
      names.insert(blockStem(summaryBlockName(summaryUpper(r->recordName()), oldSpaces)));
    });
    std::multiset<std::string> wanted;
    for (const auto& m : e->members()) wanted.insert(blockStem(m.first));
    if (names != wanted) {
      std::string got;
      for (const auto& n : names) got += n + " ";
      out.push_back("block names differ; got " + got);
    }
    for (const std::string& line : compareBlockContents(db, versionText, *e, listedKindsOnly)) out.push_back(line);
  }
  return out;
}

namespace {

// Differences in which the expected summary, not the load, is off. First the conventions of the
// independent readers, which hold for any drawing; then the facts of single drawings, each with its
// reason.
struct KnownDifference {
  const char* file;
  const char* line;
};
constexpr KnownDifference kKnownDifferences[] = {
    // The file holds "Tavolo 2" and "Tavolo 3"; its summary was made from a DXF conversion, which
    // renamed them.
    {"example_r13.dwg", "layer TAVOLO_2: missing"},
    {"example_r13.dwg", "layer TAVOLO_3: missing"},
    {"example_r14.dwg", "layer TAVOLO_2: missing"},
    {"example_r14.dwg", "layer TAVOLO_3: missing"},
    // The R13 and R14 files, DWG and DXF, park INSUNITS 4 in their round-trip dictionary, which the
    // load restores; the readers of the expected summaries do not.
    {"example_r13.dwg", "insunits: expected 0.000000 got 4"},
    {"example_r14.dwg", "insunits: expected 0.000000 got 4"},
    {"example_r13.dxf", "insunits: expected 0.000000 got 4"},
    {"example_r14.dxf", "insunits: expected 0.000000 got 4"},
    // The R13 and R14 summaries list the dimension arrow blocks that the conversion to R2000 made,
    // and one paper space where the R13 and R14 files hold two block records of that name.
    {"example_r13.dwg",
     "block names differ; got *D *D *D *D *D *D *D *D *D *D *MODEL_SPACE *PAPER_SPACE *PAPER_SPACE *T *X *X BLOKO "
     "CIRKLO_PUNKTOJ "},
    {"example_r14.dwg",
     "block names differ; got *D *D *D *D *D *D *D *D *D *D *MODEL_SPACE *PAPER_SPACE *PAPER_SPACE *T BLOKO "
     "CIRKLO_PUNKTOJ "},
    {"r14_v.dwg", "block names differ; got *MODEL_SPACE *PAPER_SPACE "},
    {"example_r13.dxf",
     "block names differ; got *D *D *D *D *D *D *D *D *D *D *MODEL_SPACE *PAPER_SPACE *T *X *X *X BLOKO "
     "CIRKLO_PUNKTOJ "},
    {"example_r14.dxf",
     "block names differ; got *D *D *D *D *D *D *D *D *D *D *MODEL_SPACE *PAPER_SPACE *T *U *X BLOKO CIRKLO_PUNKTOJ "},
    {"example_r12.dxf",
     "block names differ; got *D *D *D *D *D *D *D *D *D *D *D *MODEL_SPACE *PAPER_SPACE *T *U *U *U *U *U *U *U *U *U "
     "*U *U *U *U *U *U *U *U *U *U *U *U *U *U *X BLOKO CIRKLO_PUNKTOJ "},
    // Both R13 files keep a hatch as a block reference with the hatch in its extended data, which
    // the load turns back into a hatch (handle 24F). The DWG also keeps the round-trip records of a
    // table (4F2, "*T14") and an arc length dimension (399, "*X18"), which the load turns back into
    // those entities; the DXF carries neither record, so they stay block references there.
    {"example_r13.dxf", ".blocks.*MODEL_SPACE.INSERT: expected 11\n got 13\n"},
    // The old hatch references of the R12 and R13 DXF files (an INSERT with the hatch in its "ACAD"
    // extended data) become hatches after loading; the reader of the summary counts the INSERT.
    {"example_r13.dxf", "blocks *MODEL_SPACE.HATCH: expected 0 got 1"},
    {"example_r13.dxf", "blocks *MODEL_SPACE.INSERT: expected 14 got 13"},
    {"example_r12.dxf", "blocks *MODEL_SPACE.HATCH: expected 0 got 1"},
    {"example_r12.dxf", "blocks *MODEL_SPACE.INSERT: expected 19 got 18"},
    // The proxy entity of the R14 DXF file stands for a multileader, which the load restores.
    {"example_r14.dxf", "blocks *MODEL_SPACE.ACAD_PROXY_ENTITY: expected 1 got 0"},
    {"example_r14.dxf", "blocks *MODEL_SPACE.MULTILEADER: expected 0 got 1"},
    // A 3DLINE of the old files is a line, as the later versions have it.
    {"r9_entities.dxf", "blocks *MODEL_SPACE.3DLINE: expected 1 got 0"},
    {"r9_entities.dxf", "blocks *MODEL_SPACE.LINE: expected 1 got 2"},
    {"r10_entities.dxf", "blocks *MODEL_SPACE.3DLINE: expected 1 got 0"},
    {"r10_entities.dxf", "blocks *MODEL_SPACE.LINE: expected 1 got 2"},
    // The R13 file's hatch reference becomes a hatch; the block it referenced is kept, which the
    // readers of the summary leave out.
    {"example_r13.dwg", "blocks *X*: got {LINE:1297}"},
    // The engine's class of DGN underlays records under the name its registration gives.
    {"aspose-cad_DWGDrawings_BlockRefDgn.dwg", "blocks *MODEL_SPACE.DGNUNDERLAY: expected 1 got 0"},
};

// "key: expected A got B" split into A and B; false for another line.
bool expectedAndGot(const std::string& line, const char* key, std::string& expected, std::string& got) {
  const std::string head = std::string(key) + ": expected ";
  if (line.rfind(head, 0) != 0) return false;
  const std::size_t at = line.find(" got ", head.size() - 1);
  if (at == std::string::npos) return false;
  expected = line.substr(head.size(), at - head.size());
  got = line.substr(at + 5);
  return true;
}

// ".key: expected "A" got "B"" split into A and B; false for another line.
bool quotedExpectedAndGot(const std::string& line, const char* key, std::string& expected, std::string& got) {
  if (!expectedAndGot(line, key, expected, got)) return false;
  auto unquote = [](std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    text = text.substr(1, text.size() - 2);
    return true;
  };
  return unquote(expected) && unquote(got);
}

bool hexValue(const std::string& text, unsigned long long& value) {
  if (text.empty() || text.size() > 16) return false;
  value = 0;
  for (char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

// A DXF file without a HEADER section: a reader fills the header with its own defaults.
bool isHeaderlessDxf(const std::string& file) {
  if (!isDxfFile(file)) return false;
  std::string bytes;
  if (!readBytes(drawingPath(file), bytes)) return false;
  return bytes.find("HEADER") == std::string::npos;
}

// The conventions in which the readers of the expected summaries differ from the file, whatever
// the drawing.
bool isConventionalDifference(const std::string& file, const std::string& line, bool defpointsMissing,
                              OdDbDatabase* db) {
  std::string expected, got;
  // A reader adds a DEFPOINTS layer of its own (the file holds none); the layer count is then one
  // short exactly when DEFPOINTS is the layer missing.
  if (line == "layer DEFPOINTS: missing") return true;
  if (defpointsMissing && line.rfind("layers: expected", 0) == 0) return true;
  // Loading a file older than 2007 gives the lights layer its hidden name "*ADSK_SYSTEM_LIGHTS";
  // the readers give the name the file stores.
  if (line == "layer ADSK_SYSTEM_LIGHTS: missing") return true;
  // Versions before R12 are given as R12 ("AC1009").
  if (expectedAndGot(line, "version", expected, got) && expected == "AC1009" && got.size() == 6 && got < expected)
    return true;
  // The twin comparison gives the seeds quoted: ".handseed: expected "A" got "B"".
  if (expectedAndGot(line, "handseed", expected, got) || quotedExpectedAndGot(line, ".handseed", expected, got)) {
    // A file that gives no seed (or 0) leaves the seed to the reader.
    unsigned long long e = 0, g = 0;
    if (expected.empty() || expected == "0") return true;
    // What the load makes takes handles from the file's seed on; with the drawing at hand each
    // such object is checked (isKnownDifference), without it (two files compared) the seed after
    // loading may only be above the file's.
    if (!db && hexValue(expected, e) && hexValue(got, g) && g > e) return true;
  }
  // A file without a HEADER section gets the reader's own seed, units and Standard font.
  if ((line.rfind("handseed:", 0) == 0 || line.rfind("insunits:", 0) == 0 ||
       line.rfind("textstyle STANDARD.font:", 0) == 0) &&
      isHeaderlessDxf(file))
    return true;
  return false;
}

}  // namespace

bool isKnownDifference(const std::string& file, const std::string& line, bool defpointsMissing, OdDbDatabase* db) {
  if (isConventionalDifference(file, line, defpointsMissing, db)) return true;
  std::string expected, got;
  unsigned long long e = 0, g = 0;
  if (db && expectedAndGot(line, "handseed", expected, got) && hexValue(expected, e) && hexValue(got, g) && g > e)
    return objectsTheLoadAdded(db, e).empty();
  for (const KnownDifference& known : kKnownDifferences)
    if (file == known.file && line == known.line) return true;
  return false;
}

namespace {

std::string nameOfObject(OdDbObject* object) {
  if (OdSmartPtr<OdDbSymbolTableRecord> record = OdDbSymbolTableRecord::tryCast(object); !record.isNull())
    return summaryUpper(record->recordName());
  OdDbObjectPtr owner = object->recordedOwnerId().fetchObject(OdDb::kForRead, true);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(owner.get());
  return dictionary.isNull() ? std::string() : summaryUpper(dictionary->nameOf(object->ownId()));
}

// The host of a corpus load that keeps the handles the load gave records whose own handle another
// record of the file took first.
class GivenHandlesHost : public OdDbHostAppServices {
 public:
  void noteRepair(const OdDbRepairKind& kind, const OdDbRepair& repair) override {
    OdDbHostAppServices::noteRepair(kind, repair);
    const std::string detail = summaryText(repair.detail);
    const std::string::size_type at = detail.find(kGiven);
    if (at != std::string::npos) given.insert(std::strtoull(detail.c_str() + at + kGiven.size(), nullptr, 16));
  }
  static inline const std::string kGiven = "given handle ";
  std::set<OdUInt64> given;
};

// By database of the cache: the handles its load gave such records (the cache loads without a host
// of its own, whose services would change what the load does; a second load finds them).
std::map<const OdDbDatabase*, std::set<OdUInt64>>& givenHandles() {
  static std::map<const OdDbDatabase*, std::set<OdUInt64>> given;
  return given;
}

// What loading makes on purpose, each for its reason.
bool madeByTheLoad(OdDbObject* object, int version) {
  // A record whose handle another record of the file took first gets one of its own. Such a block
  // record may come without its BLOCK and ENDBLK, which the load makes as it makes them for every
  // block record without them.
  const auto found = givenHandles().find(object->residentDatabase());
  if (found != givenHandles().end()) {
    const std::string className = summaryText(object->classDescriptor()->className());
    if (found->second.count(static_cast<OdUInt64>(object->ownId().handleValue()))) return true;
    if (className == "AcDbBlockBegin" || className == "AcDbBlockEnd") return true;
  }
  const std::string cls = summaryText(object->classDescriptor()->className());
  const std::string name = nameOfObject(object);
  // Files up to R14 hold no layouts: each space gets its layout, in the layout dictionary, and the
  // paper space its block.
  if (version < OdDb::kDwgVersionR2000 &&
      (cls == "AcDbLayout" || cls == "AcDbBlockTableRecord" || cls == "AcDbBlockBegin" || cls == "AcDbBlockEnd" ||
       (cls == "AcDbDictionary" && name == "ACAD_LAYOUT")))
    return true;
  // Views read without a visual style get the standard visual styles, in their dictionary.
  if (cls == "AcDbDictionary" && name == "ACAD_VISUALSTYLE") return true;
  auto ownerNamed = [&](std::initializer_list<const char*> names) {
    OdDbObjectPtr owner = object->recordedOwnerId().fetchObject(OdDb::kForRead, true);
    if (owner.isNull()) return false;
    const std::string ownerName = nameOfObject(owner.get());
    for (const char* n : names)
      if (ownerName == n) return true;
    return false;
  };
  if (cls == "AcDbVisualStyle" && ownerNamed({"ACAD_VISUALSTYLE"})) return true;
  // Every drawing read gets a scale list and the default materials where it has none.
  if (cls == "AcDbDictionary" && (name == "ACAD_SCALELIST" || name == "ACAD_MATERIAL")) return true;
  if ((cls == "AcDbScale" && ownerNamed({"ACAD_SCALELIST"})) ||
      (cls == "AcDbMaterial" && ownerNamed({"ACAD_MATERIAL"})))
    return true;
  // A perspective view read without its camera gets one, on the layer of the cameras.
  if (cls == "AcDbCamera") return true;
  if (cls == "AcDbLayerTableRecord" && name == "*TEMPORARY_SYSTEM_CAMERAS_LAYER") return true;
  // Multileader styles and multileaders carry the version stamp of their application.
  if (cls == "AcDbRegAppTableRecord" && name == "ACAD_MLEADERVER") return true;
  // A table read in its old form gets the record of its cell geometry.
  if (cls == "AcDbTableGeometry") return true;
  // The current table, multileader, detail and section view styles that a file's variables name
  // are resolved, which makes each style dictionary with its default style when it is missing.
  const std::initializer_list<const char*> styleDictionaries = {"ACAD_TABLESTYLE", "ACAD_MLEADERSTYLE",
                                                                "ACAD_DETAILVIEWSTYLE", "ACAD_SECTIONVIEWSTYLE"};
  if (cls == "AcDbDictionary" &&
      std::any_of(styleDictionaries.begin(), styleDictionaries.end(), [&](const char* n) { return name == n; }))
    return true;
  if ((cls == "AcDbTableStyle" || cls == "AcDbMLeaderStyle" || cls == "AcDbDetailViewStyle" ||
       cls == "AcDbSectionViewStyle") &&
      ownerNamed(styleDictionaries))
    return true;
  return false;
}

}  // namespace

std::vector<std::string> objectsTheLoadAdded(OdDbDatabase* db, OdUInt64 fileSeed) {
  std::vector<std::string> out;
  const int version = db->loadedFileVersion();
  // Files up to R12 hold no handles for their tables and standard records: the load makes the
  // drawing's whole default contents.
  if (version <= OdDb::kDwgVersionR12) return out;
  OdStubBTree::Iterator it;
  for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    if (static_cast<OdUInt64>(stub->handle()) < fileSeed || !stub->object()) continue;
    OdDbObjectPtr object = OdDbObjectId(stub).fetchObject(OdDb::kForRead, true);
    if (object.isNull() || madeByTheLoad(object.get(), version)) continue;
    out.push_back(summaryHandleText(static_cast<OdUInt64>(stub->handle())) + " " +
                  summaryText(object->classDescriptor()->className()) + " " + nameOfObject(object.get()));
  }
  return out;
}

OdUInt64 fileHandleSeed(const std::string& bytes) {
  if (bytes.size() < 6 || bytes.compare(0, 2, "AC") != 0) return 0;
  const OdInt32 version = dwgVersionFromName(bytes.substr(0, 6).c_str());
  if (version == OdDb::kDwgVersionUnknown || version <= OdDb::kDwgVersionR12) return 0;
  // The stream only reads the bytes.
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(const_cast<char*>(bytes.data()), bytes.size());
  OdStaticRxObject<OdDbHostAppServices> host;
  try {
    OdDbFilerControllerPtr controller = createFilerControllerForStream(stream.get(), false);
    OdDbDatabasePtr header(controller->loadHeaderOnly(&host), kOdAdopt);
    return header.isNull() ? 0 : header->handseedRange();
  } catch (const OdError&) {
    return 0;
  }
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
  for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next())
    if (it.current()->flagSet(OdDbIdStub::kPendingLoad)) ++pending;
  EXPECT_EQ(pending, 0);
  EXPECT_EQ(db->loadedFileVersion(), dwgVersionFromName(drawing.signature.c_str()));
  // The load keeps the seed the file's header gives, but for what loading makes on purpose.
  if (const OdUInt64 fileSeed = fileHandleSeed(load.bytes); fileSeed && fileSeed != db->handseedRange())
    for (const std::string& added : objectsTheLoadAdded(db, fileSeed))
      ADD_FAILURE() << drawing.file << ": the load added " << added << " (file seed " << summaryHandleText(fileSeed)
                    << ")";
  SummaryJson expected;
  if (!readExpected(drawing, expected)) return;
  expectNoUnknownDifference(drawing.file, db, compareWithExpected(db, drawing.signature, expected, true));
}

void expectNoUnknownDifference(const std::string& file, OdDbDatabase* db, const std::vector<std::string>& differences) {
  bool defpointsMissing = false;
  for (const auto& d : differences) defpointsMissing = defpointsMissing || d == "layer DEFPOINTS: missing";
  for (const auto& d : differences) {
    if (isKnownDifference(file, d, defpointsMissing, db)) {
      std::printf("known difference of the expected summary: %s: %s\n", file.c_str(), d.c_str());
      continue;
    }
    std::string added;
    std::string expected, got;
    unsigned long long seed = 0;
    if (expectedAndGot(d, "handseed", expected, got) && hexValue(expected, seed))
      for (const std::string& object : objectsTheLoadAdded(db, seed)) added += "; the load added " + object;
    ADD_FAILURE() << file << ": " << d << added;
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

std::unique_ptr<Coverage>& suiteCoverage() {
  static std::unique_ptr<Coverage> coverage;
  return coverage;
}

}  // namespace

const Drawing* find(const std::string& file) { return findShared(file); }

const std::string& bytesOf(const std::string& file) {
  auto [it, added] = cache().try_emplace(file);
  if (added) it->second.readable = readBytes(drawingPath(file), it->second.bytes);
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
        const OdUInt64 seed = fileHandleSeed(drawing.bytes);
        if (seed && seed != drawing.db->handseedRange()) {
          OdStaticRxObject<GivenHandlesHost> host;
          OdDbDatabasePtr again = dbtest::loadDrawingBytes(drawing.bytes, &host);
          again = nullptr;
          if (!host.given.empty()) givenHandles()[drawing.db.get()] = host.given;
        }
      } catch (const OdError& e) {
        drawing.error = e.code();
      }
    }
  }
  return drawing;
}

void releaseLoaded() {
  cache().clear();
  givenHandles().clear();
}

std::vector<Drawing> parameters() {
  std::vector<Drawing> drawings = sharedDrawings();
  if (drawings.empty()) drawings.assign(1, Drawing());
  return drawings;
}

std::string testName(const ::testing::TestParamInfo<Drawing>& info) {
  std::string name = info.param.file.empty() ? std::string("absent") : info.param.file;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

void DrawingTest::SetUpTestSuite() {
  const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
  suiteCoverage() = std::make_unique<Coverage>(suite ? suite->name() : "a suite");
  suiteModule() = dbtest::startDatabaseRuntime();
}

void DrawingTest::TearDownTestSuite() {
  suiteCoverage().reset();
  releaseLoaded();
  suiteModule() = nullptr;
  if (!dbtest::stopDatabaseRuntime()) ADD_FAILURE() << "the run time did not stop cleanly";
}

void DrawingTest::SetUp() {
  if (GetParam().file.empty()) GTEST_SKIP() << "no test drawings at " << root();
  ASSERT_FALSE(suiteModule().isNull()) << "the database module did not load";
  if (suiteCoverage()) suiteCoverage()->note(GetParam());
}

OdDbDatabasePtr loadDrawing(const std::string& file, int& error) {
  try {
    OdDbDatabasePtr db = dbtest::loadDrawingFile(drawingPath(file));
    error = 0;
    return db;
  } catch (const OdError& e) {
    error = e.code();
    return OdDbDatabasePtr();
  }
}

}  // namespace corpus
