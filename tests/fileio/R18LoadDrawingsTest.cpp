// Loading the R2004, R2007, R2010 and R2013 drawings of the shared test data and comparing what the load
// gives with the expected summaries of an independent reader; small paged files show the faults of
// the section pass, and byte fixtures the UTF-16 texts of the newer loader.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../database/DatabaseTestEnvironment.h"
#include "database/OdDbDatabase.h"
#include "database/OdDbAuditInfo.h"
#include "database/OdDbDatabaseImpl.h"
#include "database/OdDbIdStub.h"
#include "database/OdStubBTree.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "database/OdDbLayerTableRecord.h"
#include "database/OdDbSymbolTable.h"
#include "database/OdDbSymbolTableIterator.h"
#include "database/OdDbSymbolTableRecord.h"
#include "database/OdDbTextStyleTableRecord.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "fileio/dwg/OdDwgR18FileLoader.h"
#include "fileio/dwg/OdDwgR24FileLoader.h"
#include "R18FileBuilder.h"
#include "R21FileBuilder.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "platform/CaseMap.h"
#include "runtime/OdCodePage.h"
#include "runtime/OdFlatMemStream.h"

namespace {

// --- A small JSON reader for the expected summaries. ------------------------------------------

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;
  const Json* find(const std::string& name) const {
    for (const auto& m : members)
      if (m.first == name) return &m.second;
    return nullptr;
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : m_s(s) {}
  bool read(Json& out) {
    if (!value(out, 0)) return false;
    space();
    return m_p == m_s.size();
  }

 private:
  void space() {
    while (m_p < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_p]))) ++m_p;
  }
  bool literal(const char* word) {
    const std::size_t n = std::char_traits<char>::length(word);
    if (m_s.compare(m_p, n, word) != 0) return false;
    m_p += n;
    return true;
  }
  static void utf8(std::string& out, unsigned c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  bool hex4(unsigned& v) {
    if (m_p + 4 > m_s.size()) return false;
    v = static_cast<unsigned>(std::stoul(m_s.substr(m_p, 4), nullptr, 16));
    m_p += 4;
    return true;
  }
  bool string(std::string& out) {
    if (m_s[m_p] != '"') return false;
    ++m_p;
    while (m_p < m_s.size() && m_s[m_p] != '"') {
      char c = m_s[m_p++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (m_p >= m_s.size()) return false;
      c = m_s[m_p++];
      switch (c) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          unsigned v = 0;
          if (!hex4(v)) return false;
          if (v >= 0xD800 && v < 0xDC00 && literal("\\u")) {
            unsigned low = 0;
            if (!hex4(low)) return false;
            v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
          }
          utf8(out, v);
          break;
        }
        default: out += c;
      }
    }
    if (m_p >= m_s.size()) return false;
    ++m_p;
    return true;
  }
  bool value(Json& out, int depth) {
    if (depth > 64) return false;
    space();
    if (m_p >= m_s.size()) return false;
    const char c = m_s[m_p];
    if (c == '{') {
      out.kind = Json::kObject;
      ++m_p;
      space();
      if (m_p < m_s.size() && m_s[m_p] == '}') return ++m_p, true;
      for (;;) {
        space();
        std::string name;
        if (m_p >= m_s.size() || !string(name)) return false;
        space();
        if (m_p >= m_s.size() || m_s[m_p++] != ':') return false;
        Json v;
        if (!value(v, depth + 1)) return false;
        out.members.emplace_back(std::move(name), std::move(v));
        space();
        if (m_p >= m_s.size()) return false;
        if (m_s[m_p] == ',') { ++m_p; continue; }
        if (m_s[m_p] == '}') return ++m_p, true;
        return false;
      }
    }
    if (c == '[') {
      out.kind = Json::kArray;
      ++m_p;
      space();
      if (m_p < m_s.size() && m_s[m_p] == ']') return ++m_p, true;
      for (;;) {
        Json v;
        if (!value(v, depth + 1)) return false;
        out.items.push_back(std::move(v));
        space();
        if (m_p >= m_s.size()) return false;
        if (m_s[m_p] == ',') { ++m_p; continue; }
        if (m_s[m_p] == ']') return ++m_p, true;
        return false;
      }
    }
    if (c == '"') {
      out.kind = Json::kString;
      return string(out.text);
    }
    if (literal("true")) return out.kind = Json::kBool, out.boolean = true, true;
    if (literal("false")) return out.kind = Json::kBool, out.boolean = false, true;
    if (literal("null")) return out.kind = Json::kNull, true;
    std::size_t used = 0;
    try {
      out.number = std::stod(m_s.substr(m_p, 64), &used);
    } catch (...) {
      return false;
    }
    out.kind = Json::kNumber;
    m_p += used;
    return true;
  }
  const std::string& m_s;
  std::size_t m_p = 0;
};

bool readText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

bool readJson(const std::string& path, Json& out) {
  std::string text;
  return readText(path, text) && JsonReader(text).read(out);
}

// --- What the load gives, in the summary's terms. ---------------------------------------------

std::string utf8Of(const OdString& text) {
  std::vector<char> bytes;
  if (text.getLength() > 0) wideToUtf8(text.c_str(), text.getLength(), bytes);
  std::string out(bytes.begin(), bytes.end());
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

std::string upper(const OdString& text) {
  std::vector<char16_t> units(text.c_str(), text.c_str() + text.getLength());
  caseMapUpperInPlace(units.data(), units.size());
  return utf8Of(OdString(units.data(), static_cast<int>(units.size())));
}

template <typename Visit>
void forEachRecord(const OdDbObjectId& tableId, Visit visit) {
  OdDbObjectPtr object;
  if (tableId.isNull() || tableId.openObject(object) != eOk) return;
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  if (table.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    if (!record.isNull()) visit(record.get());
  }
}

std::string hexHandle(OdUInt64 value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
  return buffer;
}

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

// The differences between the expected summary and the database, one line each.
std::vector<std::string> compareWithExpected(OdDbDatabase* db, const std::string& versionText, const Json& expected) {
  std::vector<std::string> out;
  auto expectString = [&](const char* key, const std::string& actual) {
    const Json* e = expected.find(key);
    if (e && e->kind == Json::kString && e->text != actual)
      out.push_back(std::string(key) + ": expected " + e->text + " got " + actual);
  };
  expectString("version", versionText);
  // Code page names compare without case.
  expectString("codepage", upper(OdString(codePageDescriptor(db->getDWGCODEPAGE()).name)));
  expectString("handseed", hexHandle(db->handseedRange()));
  if (const Json* e = expected.find("insunits"); e && e->number != db->getINSUNITS())
    out.push_back("insunits: expected " + std::to_string(e->number) + " got " + std::to_string(db->getINSUNITS()));
  auto expectPoint = [&](const char* key, const OdGePoint3d& p) {
    const Json* e = expected.find(key);
    if (!e || e->items.size() != 3) return;
    const double actual[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
      if (!closeTo(e->items[i].number, actual[i]))
        out.push_back(std::string(key) + "[" + std::to_string(i) + "]: expected " + std::to_string(e->items[i].number) +
                      " got " + std::to_string(actual[i]));
  };
  expectPoint("extmin", db->getEXTMIN());
  expectPoint("extmax", db->getEXTMAX());

  if (const Json* e = expected.find("layers")) {
    std::map<std::string, OdSmartPtr<OdDbLayerTableRecord>> layers;
    forEachRecord(db->idOfLayerTable(), [&](OdDbSymbolTableRecord* r) {
      OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::tryCast(r);
      if (!layer.isNull()) layers[upper(layer->recordName())] = layer;
    });
    for (const auto& [name, fields] : e->members) {
      auto it = layers.find(name);
      if (it == layers.end()) {
        out.push_back("layer " + name + ": missing");
        continue;
      }
      OdDbLayerTableRecord* layer = it->second.get();
      if (const Json* f = fields.find("color"); f && f->number != std::abs(layer->color().colorIndexValue()))
        out.push_back("layer " + name + ".color: expected " + std::to_string(f->number));
      if (const Json* f = fields.find("linetype"); f && f->text != upper(symbolRecordNameOfId(layer->linetypeObjectId())))
        out.push_back("layer " + name + ".linetype: expected " + f->text + " got " +
                      upper(symbolRecordNameOfId(layer->linetypeObjectId())));
      if (const Json* f = fields.find("off"); f && f->boolean != layer->isOff()) out.push_back("layer " + name + ".off");
      if (const Json* f = fields.find("frozen"); f && f->boolean != layer->isFrozen())
        out.push_back("layer " + name + ".frozen");
      if (const Json* f = fields.find("locked"); f && f->boolean != layer->isLocked())
        out.push_back("layer " + name + ".locked");
    }
    if (layers.size() != e->members.size())
      out.push_back("layers: expected " + std::to_string(e->members.size()) + " got " + std::to_string(layers.size()));
  }
  if (const Json* e = expected.find("linetypes")) {
    std::set<std::string> names;
    forEachRecord(db->idOfLinetypeTable(), [&](OdDbSymbolTableRecord* r) { names.insert(upper(r->recordName())); });
    std::set<std::string> wanted;
    for (const Json& item : e->items) wanted.insert(item.text);
    if (names != wanted) {
      std::string got;
      for (const auto& n : names) got += n + " ";
      out.push_back("linetypes differ; got " + got);
    }
  }
  if (const Json* e = expected.find("textstyles")) {
    std::map<std::string, std::string> fonts;
    forEachRecord(db->idOfTextStyleTable(), [&](OdDbSymbolTableRecord* r) {
      OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::tryCast(r);
      if (!style.isNull() && !style->recordName().isEmpty()) fonts[upper(style->recordName())] = utf8Of(style->fontFileName());
    });
    for (const auto& [name, fields] : e->members) {
      auto it = fonts.find(name);
      const Json* font = fields.find("font");
      if (it == fonts.end())
        out.push_back("textstyle " + name + ": missing");
      else if (font && font->text != it->second)
        out.push_back("textstyle " + name + ".font: expected " + font->text + " got " + it->second);
    }
    if (fonts.size() != e->members.size())
      out.push_back("textstyles: expected " + std::to_string(e->members.size()) + " got " + std::to_string(fonts.size()));
  }
  if (const Json* e = expected.find("blocks")) {
    // Anonymous and further paper space blocks are numbered by their place in the block table, which
    // the block records do after loading; the stems ("*D", "*PAPER_SPACE") are what the file holds.
    std::multiset<std::string> names;
    forEachRecord(db->idOfBlockTable(), [&](OdDbSymbolTableRecord* r) { names.insert(blockStem(upper(r->recordName()))); });
    std::multiset<std::string> wanted;
    for (const auto& m : e->members) wanted.insert(blockStem(m.first));
    if (names != wanted) {
      std::string got;
      for (const auto& n : names) got += n + " ";
      out.push_back("block names differ; got " + got);
    }
  }
  return out;
}


// Differences in which the expected summary, not the load, is off (as for the older drawings:
// DEFPOINTS is added by the DXF conversion the summaries were made from).
bool isKnownDifference(const std::string& line, bool defpointsMissing) {
  if (line == "layer DEFPOINTS: missing") return true;
  return defpointsMissing && line.rfind("layers: expected", 0) == 0;
}

class R18LoadDrawingsTest : public DatabaseModuleFixture {};

TEST_F(R18LoadDrawingsTest, PagedDrawingsMatchTheirSummaries) {
  const std::string root = RASTOVA_TESTDATA_DIR;
  Json index;
  if (!readJson(root + "/index.json", index)) GTEST_SKIP() << "no test drawings at " << root;
  int loaded = 0;
  std::vector<std::string> report;
  for (const Json& entry : index.items) {
    const Json* signature = entry.find("signature");
    const Json* file = entry.find("file");
    if (!signature || !file) continue;
    if (signature->text != "AC1018" && signature->text != "AC1021" && signature->text != "AC1024" &&
        signature->text != "AC1027")
      continue;
    SCOPED_TRACE(file->text);
    std::string bytes;
    ASSERT_TRUE(readText(root + "/drawings/" + file->text, bytes));
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDbDatabasePtr db = dbtest::newDatabase();
    try {
      db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError& error) {
      ADD_FAILURE() << file->text << ": load failed with " << error.code();
      continue;
    }
    ++loaded;
    int pending = 0;
    OdStubBTree::Iterator it;
    for (it.start(db->impl()->handleTree()); !it.done(); it.next())
      if (it.current()->flagSet(OdDbIdStub::kPendingLoad)) ++pending;
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(db->loadedFileVersion(), dwgVersionFromName(signature->text.c_str()));
    Json expected;
    if (!readJson(root + "/expected/" + file->text + ".json", expected)) continue;
    const std::vector<std::string> differences = compareWithExpected(db.get(), signature->text, expected);
    bool defpointsMissing = false;
    for (const auto& d : differences) defpointsMissing = defpointsMissing || d == "layer DEFPOINTS: missing";
    for (const auto& d : differences) {
      if (isKnownDifference(d, defpointsMissing))
        report.push_back(file->text + ": " + d);
      else
        ADD_FAILURE() << file->text << ": " << d;
    }
  }
  EXPECT_GT(loaded, 0);
  for (const auto& line : report) std::printf("known difference: %s\n", line.c_str());
}

// --- Small paged files. -------------------------------------------------------------------------

using r18test::Bytes;

// A section with a CRC-16 after its sentinel and size, as the header and classes sections have.
Bytes sentinelSection(const Bytes& data) {
  Bytes out(16, 0xAB);
  Bytes sized;
  r18test::append32(sized, static_cast<OdUInt32>(data.size()));
  sized.insert(sized.end(), data.begin(), data.end());
  OdFlatMemStreamPtr plain = OdFlatMemStream::createOver(sized.data(), sized.size());
  OdStreamWithCrc16Ptr crc = OdStreamWithCrc16::createOver(plain.get());
  crc->setCrc(0xC0C1);
  Bytes scratch(sized.size());
  crc->readBytes(scratch.data(), static_cast<OdUInt32>(scratch.size()));
  out.insert(out.end(), sized.begin(), sized.end());
  out.push_back(static_cast<OdUInt8>(crc->crc() & 0xFF));
  out.push_back(static_cast<OdUInt8>(crc->crc() >> 8));
  return out;
}

// The classes of an empty class list: BS 0, two RC 0 and B true.
const Bytes kNoClasses = {0x80, 0x00, 0x20};
// An object map of one empty page.
const Bytes kEmptyMap = {0x00, 0x02, 0x00, 0x00};

struct SectionSet {
  bool handles, objects, classes, header;
  bool badClassesCrc = false;
  bool truncatedClasses = false;
  OdUInt32 headerEncryption = 0;
};

Bytes pagedFile(const SectionSet& set) {
  r18test::R18FileBuilder b;
  OdUInt32 id = 1;
  auto add = [&](const char* name, const Bytes& content, OdUInt32 encryption) {
    const r18test::PageRecord page = b.addDataPage(id, content, true, 0);
    b.addSection(name, content.size(), 0x7400, 2, id, {page}, encryption);
    ++id;
  };
  if (set.handles) add("AcDb:Handles", kEmptyMap, 0);
  if (set.objects) add("AcDb:AcDbObjects", Bytes(64, 0), 0);
  if (set.classes) {
    Bytes classes = sentinelSection(kNoClasses);
    if (set.badClassesCrc) classes.back() ^= 0x01;
    if (set.truncatedClasses) r18test::put32(classes, 16, 0x100);  // more bytes than follow
    add("AcDb:Classes", classes, 0);
  }
  // Header variables that end at once: the reader fails past the section's end.
  if (set.header) add("AcDb:Header", sentinelSection(Bytes(4, 0)), set.headerEncryption);
  return b.build();
}

OdResult loadCode(Bytes bytes, OdDbAuditInfo* audit = nullptr) {
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  OdDbDatabasePtr db = dbtest::newDatabase();
  try {
    db->readDrawingStream(stream.get(), false, audit, OdString());
  } catch (const OdError& error) {
    return error.code();
  }
  return eOk;
}

TEST_F(R18LoadDrawingsTest, AbsentRequiredSectionsNeedRecovery) {
  const struct {
    const char* name;
    SectionSet set;
    OdResult code;
  } cases[] = {
      {"no handles", {false, true, true, true}, eDwgFileNeedsRecovery},
      {"no objects", {true, false, true, true}, eDwgFileNeedsRecovery},
      {"no classes", {true, true, false, true}, eDwgFileNeedsRecovery},
      {"no header", {true, true, true, false}, eDwgFileNeedsRecovery},
      // With every section the pass reaches the header variables, which end too soon.
      {"complete", {true, true, true, true}, eObjectImproperlyRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadCode(pagedFile(c.set)), c.code);
  }
}

TEST_F(R18LoadDrawingsTest, DamagedAndEncipheredSections) {
  SectionSet badCrc{true, true, true, true};
  badCrc.badClassesCrc = true;
  EXPECT_EQ(loadCode(pagedFile(badCrc)), eCRCDoesNotMatch);

  // No decryption service exists: an enciphered section cannot be read.
  SectionSet enciphered{true, true, true, true};
  enciphered.headerEncryption = 1;
  EXPECT_EQ(loadCode(pagedFile(enciphered)), eHostAppCannotDecryptData);

  // While recovering, the damaged classes are counted and the pass goes on, to the header it
  // cannot do without: a second error, and the recovery fails.
  SectionSet noHeader{true, true, true, false};
  noHeader.truncatedClasses = true;
  EXPECT_EQ(loadCode(pagedFile(noHeader)), eInvalidInput);
  OdDbAuditInfo audit;
  EXPECT_EQ(loadCode(pagedFile(noHeader), &audit), eRecoveryFailed);
  EXPECT_EQ(audit.foundErrorTotal(), 2);
}

// The R2007 pass has no recovery guard: every section it needs must be there.
TEST_F(R18LoadDrawingsTest, R2007AbsentRequiredSectionsNeedRecovery) {
  const struct {
    const char* name;
    SectionSet set;
    OdResult code;
  } cases[] = {
      {"complete but for the header", {true, true, true, false}, eDwgFileNeedsRecovery},
      {"no classes", {true, true, false, true}, eDwgFileNeedsRecovery},
      {"no handles", {false, true, true, true}, eDwgFileNeedsRecovery},
      // With every section the pass reaches the header variables, which end too soon.
      {"complete", {true, true, true, true}, eObjectImproperlyRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r21test::R21FileBuilder b;
    auto add = [&](const char* name, const Bytes& content) {
      r21test::SectionPlan plan;
      plan.name = name;
      plan.pages.push_back({0, content, true, {}});
      b.sections.push_back(plan);
    };
    if (c.set.handles) add("AcDb:Handles", kEmptyMap);
    if (c.set.objects) add("AcDb:AcDbObjects", Bytes(64, 0));
    if (c.set.classes) add("AcDb:Classes", sentinelSection(kNoClasses));
    if (c.set.header) add("AcDb:Header", sentinelSection(Bytes(4, 0)));
    b.sections.push_back(r21test::SectionPlan{});
    EXPECT_EQ(loadCode(b.build()), c.code);
  }
}

// --- UTF-16 texts of the R2010 loader. -------------------------------------------------------

TEST_F(R18LoadDrawingsTest, WideTextsOfTheNewerLoader) {
  const struct {
    const char* name;
    bool isLong;
    mutable Bytes bytes;
    std::u16string text;
    OdUInt64 consumed;
  } cases[] = {
      {"short count 0", false, {0, 0}, u"", 2},
      {"short count 1 is the terminator", false, {1, 0, 0, 0}, u"", 4},
      {"short count 3 keeps 2", false, {3, 0, 'a', 0, 0x3B, 0x04, 0, 0}, u"a\u043B", 8},
      {"long count 1 is empty", true, {1, 0, 0, 0, 'x'}, u"", 4},
      {"long count 7 reads 6 bytes", true, {7, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 'z'}, u"abc", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDwgR24FileLoader> loader = OdDwgR24FileLoader::createObject();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(c.bytes.data(), c.bytes.size());
    loader->attachStream(stream.get());
    const OdString text = c.isLong ? loader->readLongText() : loader->readShortText();
    EXPECT_EQ(std::u16string(text.c_str(), static_cast<size_t>(text.getLength())), c.text);
    EXPECT_EQ(stream->currentPosition(), c.consumed);
  }
  // A count past the end of the stream is refused before anything is read.
  Bytes shortOfData = {9, 0, 'a', 0};
  OdSmartPtr<OdDwgR24FileLoader> loader = OdDwgR24FileLoader::createObject();
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(shortOfData.data(), shortOfData.size());
  loader->attachStream(stream.get());
  EXPECT_THROW(loader->readShortText(), OdError);
}

}  // namespace
