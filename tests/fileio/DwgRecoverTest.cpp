// Recovery of R13, R14 and R2000 drawings: sound corpus drawings recover to what an ordinary load
// gives, and copies damaged here (object map cut, a section zeroed, one object's CRC wrong, header
// variables truncated, a locator lost) open through recovery with what can be saved, each finding
// reported and the audit after it repairing the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

#include "CountingStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdStubBTree.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "fileio/dwg/recover/OdDwgRecover.h"
#include "database/entity/OdDbEntity.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tools/summary/DrawingSummary.h"

namespace fileio_dwg_recover_test {

namespace {

using Bytes = std::string;

// Every message of a recovery and its audit, in order.
class RecordingAuditInfo : public OdDbAuditInfo {
 public:
  struct Line {
    bool error;
    std::string name, value, validation, fix;
  };
  void reportNamedError(const OdString& name, const OdString& value, const OdString& validation,
                        const OdString& fix) override {
    lines.push_back({true, text(name), text(value), text(validation), text(fix)});
  }
  void reportInfo(const OdString& info) override { lines.push_back({false, text(info), "", "", ""}); }

  // The lines whose value (for errors) or text (for information) contains the part.
  int count(const std::string& part, bool error = true) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
      return l.error == error && (error ? l.value : l.name).find(part) != std::string::npos;
    }));
  }
  bool hasInfo(const std::string& part) const { return count(part, false) > 0; }
  // The recovery's findings, reported before the audit begins.
  int recoveryFindings() const {
    int found = 0;
    for (const Line& l : lines) {
      if (!l.error && l.name == "Audit recovered Database.") break;
      if (l.error) ++found;
    }
    return found;
  }
  std::string dump() const {
    std::string out;
    for (const Line& l : lines)
      out += (l.error ? "  [" + l.name + "] [" + l.value + "] [" + l.validation + "] [" + l.fix + "]" : "  " + l.name) +
             "\n";
    return out;
  }
  std::vector<Line> lines;

 private:
  static std::string text(const OdString& s) { return std::string(OdAnsiString(s).c_str()); }
};

bool readCorpus(const std::string& file, Bytes& out) { return corpus::readBytes(corpus::drawingPath(file), out); }

OdUInt32 le32(const Bytes& b, std::size_t at) {
  return OdUInt32(OdUInt8(b[at])) | (OdUInt32(OdUInt8(b[at + 1])) << 8) | (OdUInt32(OdUInt8(b[at + 2])) << 16) |
         (OdUInt32(OdUInt8(b[at + 3])) << 24);
}

void put32(Bytes& b, std::size_t at, OdUInt32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// The section locators of the file header: address and size by locator number.
struct Locators {
  OdUInt32 address[6] = {};
  OdUInt32 size[6] = {};
  std::size_t recordAt[6] = {};  // where each record's address lies in the file
};

Locators readLocators(const Bytes& b) {
  Locators l;
  const OdUInt32 count = le32(b, 0x15);
  for (OdUInt32 i = 0; i < count && i < 6; ++i) {
    const std::size_t at = 0x19 + 9 * i;
    const OdUInt8 number = static_cast<OdUInt8>(b[at]);
    if (number >= 6) continue;
    l.address[number] = le32(b, at + 1);
    l.size[number] = le32(b, at + 5);
    l.recordAt[number] = at + 1;
  }
  return l;
}

// Rewrites the file header's CRC after a change of its records.
void resealFileHeader(Bytes& b) {
  const OdUInt32 count = le32(b, 0x15);
  const std::size_t end = 0x19 + 9 * count;
  OdUInt16 crc = OdStreamWithCrc16::update(0, reinterpret_cast<const OdUInt8*>(b.data()), end);
  crc = static_cast<OdUInt16>(crc ^ odDwgHeaderCrcXor(count));
  b[end] = static_cast<char>(crc);
  b[end + 1] = static_cast<char>(crc >> 8);
}

struct MapEntry {
  OdUInt64 handle;
  OdUInt64 offset;
};

// The object map, page by page as the file holds it.
std::vector<MapEntry> readObjectMap(const Bytes& b, OdUInt32 address) {
  std::vector<MapEntry> out;
  std::size_t p = address;
  for (int page = 0; page < 10000 && p + 2 <= b.size(); ++page) {
    const std::size_t size = (OdUInt8(b[p]) << 8) | OdUInt8(b[p + 1]);
    if (size <= 2) break;
    std::size_t at = p + 2;
    const std::size_t end = p + size;
    OdUInt64 handle = 0;
    OdInt64 offset = 0;
    while (at < end) {
      OdUInt64 h = 0;
      for (int shift = 0;; shift += 7) {
        const OdUInt8 c = static_cast<OdUInt8>(b[at++]);
        h |= OdUInt64(c & 0x7F) << shift;
        if (!(c & 0x80)) break;
      }
      OdUInt64 o = 0;
      bool negative = false;
      for (int shift = 0;; shift += 7) {
        const OdUInt8 c = static_cast<OdUInt8>(b[at++]);
        if (c & 0x80) {
          o |= OdUInt64(c & 0x7F) << shift;
          continue;
        }
        o |= OdUInt64(c & 0x3F) << shift;
        negative = (c & 0x40) != 0;
        break;
      }
      handle += h;
      offset += negative ? -static_cast<OdInt64>(o) : static_cast<OdInt64>(o);
      out.push_back({handle, static_cast<OdUInt64>(offset)});
    }
    p = end + 2;
  }
  return out;
}

class DwgRecoverTest : public DatabaseModuleFixture {
 protected:
  // A new database read from the bytes; with audit information through the recovery.
  OdDbDatabasePtr read(const Bytes& bytes, OdDbAuditInfo* audit, int* error = nullptr) {
    m_bytes = bytes;
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    try {
      db->readDrawingStream(stream.get(), false, audit, OdString());
    } catch (const OdError& e) {
      if (error) *error = e.code();
      return OdDbDatabasePtr();
    }
    if (error) *error = 0;
    return db;
  }
  Bytes m_bytes;
};

const char* const kDrawings[] = {"example_r13.dwg", "example_r14.dwg", "example_2000.dwg"};

// What a damaged copy must keep of the sound drawing: the layers, linetypes and the entities of
// every block, compared between the two summaries.
// The summary of the ordinary load of a drawing as the recovery keeps it: the recovery leaves the
// block references that stand for hatches in R13 and older files as they are, where the ordinary
// load turns them into hatches.
SummaryJson asRecoveryKeepsIt(OdDbDatabase* db) {
  SummaryJson summary = summarizeDrawing(db, "AC1015");
  if (db->loadedFileVersion() >= OdDb::kDwgVersionR14) return summary;
  const SummaryJson* blocks = summary.find("blocks");
  if (!blocks) return summary;
  SummaryJson folded = SummaryJson::object();
  for (const auto& [name, space] : blocks->members()) {
    const SummaryJson* hatches = space.find("HATCH");
    if (!hatches) {
      folded.set(name, space);
      continue;
    }
    const SummaryJson* inserts = space.find("INSERT");
    SummaryJson kinds = SummaryJson::object();
    for (const auto& [kind, count] : space.members())
      if (kind != "HATCH" && kind != "INSERT") kinds.set(kind, count);
    kinds.set("INSERT", SummaryJson::number(hatches->asNumber() + (inserts ? inserts->asNumber() : 0.0)));
    folded.set(name, kinds);
  }
  summary.set("blocks", folded);
  return summary;
}

std::vector<std::string> lostContents(const SummaryJson& sound, const SummaryJson& recovered) {
  SummaryJson kept = SummaryJson::object();
  for (const char* key : {"layers", "linetypes", "blocks"})
    if (const SummaryJson* part = sound.find(key)) kept.set(key, *part);
  return compareSummaries(kept, recovered);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

TEST_F(DwgRecoverTest, SoundDrawingsRecoverToWhatTheOrdinaryLoadGives) {
  int recovered = 0;
  for (const char* file : {"example_r13.dwg", "example_r14.dwg", "example_2000.dwg", "r14_v.dwg", "sample_2000.dwg",
                           "2000_Line.dwg", "2000_entities-2d.dwg", "2000_Multiline.dwg"}) {
    SCOPED_TRACE(file);
    Bytes bytes;
    if (!readCorpus(file, bytes)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
    // The ordinary load, audited and repaired as the recovery's audit does.
    OdDbDatabasePtr plain = read(bytes, nullptr);
    ASSERT_FALSE(plain.isNull());
    OdDbAuditInfo plainAudit(true);
    plain->auditObject(&plainAudit);
    RecordingAuditInfo audit;
    audit.assignFixMode(true);
    OdDbDatabasePtr db = read(bytes, &audit);
    ASSERT_FALSE(db.isNull()) << audit.dump();
    ++recovered;
    ASSERT_FALSE(audit.lines.empty());
    EXPECT_EQ(audit.lines.front().name, "Recover .dwg file.");
    EXPECT_TRUE(audit.hasInfo("Total objects in the handle table found"));
    EXPECT_TRUE(audit.hasInfo("Audit recovered Database."));
    EXPECT_TRUE(audit.hasInfo("objects audited"));
    // Dimension style records are read without their dimension variables here, and field lists
    // leave a few bits: the recovery finds them not read to their ends and keeps them as read.
    // Nothing else is found in a sound file.
    EXPECT_EQ(audit.recoveryFindings(), audit.count("AcDbDimStyleTableRecord") + audit.count("AcDbFieldList"))
        << audit.dump();
    const SummaryJson expected = asRecoveryKeepsIt(plain.get());
    EXPECT_EQ(joined(lostContents(expected, summarizeDrawing(db.get(), "AC1015"))), "");
    // Nothing waits for a controller that is gone.
    OdStubBTree::Iterator it;
    for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next())
      EXPECT_FALSE(it.current()->flagSet(OdDbIdStub::kPendingLoad));
  }
  EXPECT_GT(recovered, 0);
}

// The damages of a copy, each on the bytes of a sound drawing.
Bytes cutObjectMap(Bytes b) {
  const Locators l = readLocators(b);
  // From the middle of the first page to the end of the map: its CRC no longer matches.
  const std::size_t from = l.address[2] + 40;
  std::fill(b.begin() + static_cast<std::ptrdiff_t>(from),
            b.begin() + static_cast<std::ptrdiff_t>(l.address[2] + l.size[2]), '\0');
  return b;
}

Bytes zeroClassesSection(Bytes b) {
  const Locators l = readLocators(b);
  std::fill(b.begin() + l.address[1], b.begin() + l.address[1] + l.size[1], '\0');
  return b;
}

// The record of the object: its MS size (one or two words), the data, the CRC.
std::size_t recordCrcAt(const Bytes& b, std::size_t offset) {
  OdUInt32 size = OdUInt8(b[offset]) | (OdUInt8(b[offset + 1]) << 8);
  std::size_t at = offset + 2;
  if (size & 0x8000) {
    size = (size & 0x7FFF) | ((OdUInt8(b[at]) | (OdUInt8(b[at + 1]) << 8)) << 15);
    at += 2;
  }
  return at + size;
}

Bytes wrongObjectCrc(Bytes b, OdUInt64& handle) {
  const Locators l = readLocators(b);
  const std::vector<MapEntry> map = readObjectMap(b, l.address[2]);
  // An object in the middle of the map.
  const MapEntry& entry = map[map.size() / 2];
  handle = entry.handle;
  b[recordCrcAt(b, entry.offset)] ^= 0x5A;
  return b;
}

Bytes truncateHeaderVariables(Bytes b) {
  const Locators l = readLocators(b);
  // The section's size field after its sentinel: the variables end after a few dozen bytes.
  put32(b, l.address[0] + 16, 40);
  return b;
}

Bytes loseClassesLocator(Bytes b) {
  const Locators l = readLocators(b);
  put32(b, l.recordAt[1], 0);
  resealFileHeader(b);
  return b;
}

// The map entry of a handle.
const MapEntry* entryOf(const std::vector<MapEntry>& map, OdUInt64 handle) {
  for (const MapEntry& e : map)
    if (e.handle == handle) return &e;
  return nullptr;
}

// The object record at the offset: where its data begin and how many bytes they take.
void recordData(const Bytes& b, std::size_t offset, std::size_t& data, std::size_t& size) {
  size = OdUInt8(b[offset]) | (OdUInt8(b[offset + 1]) << 8);
  data = offset + 2;
  if (size & 0x8000) {
    size = (size & 0x7FFF) | ((OdUInt8(b[data]) | (OdUInt8(b[data + 1]) << 8)) << 15);
    data += 2;
  }
}

// Zeroes the whole record of the handle's object (no type is left to read), or only the back part
// of its data (the object is made and its data break off).
Bytes damageRecord(Bytes b, OdUInt64 handle, bool whole) {
  const std::vector<MapEntry> map = readObjectMap(b, readLocators(b).address[2]);
  const MapEntry* entry = entryOf(map, handle);
  if (!entry) return Bytes();
  std::size_t data = 0, size = 0;
  recordData(b, entry->offset, data, size);
  const std::size_t from = whole ? data : data + size / 2;
  std::fill(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(data + size), '\0');
  return b;
}

class DwgRecoverDamageTest : public DwgRecoverTest {
 protected:
  // Recovers the damaged copy and checks what every damaged copy must show: it opens, the recovery
  // reports, the audit runs after it, and what must be kept of the sound drawing is.
  void recoverAndCompare(const char* file, const Bytes& damaged, bool keepsContents) {
    Bytes bytes;
    ASSERT_TRUE(readCorpus(file, bytes));
    OdDbDatabasePtr sound = read(bytes, nullptr);
    ASSERT_FALSE(sound.isNull());
    OdDbAuditInfo soundAudit(true);
    sound->auditObject(&soundAudit);
    m_db = nullptr;
    m_audit = std::make_unique<RecordingAuditInfo>();
    m_audit->assignFixMode(true);
    int error = -1;
    m_db = read(damaged, m_audit.get(), &error);
    ASSERT_EQ(error, 0) << m_audit->dump();
    EXPECT_TRUE(m_audit->hasInfo("Audit recovered Database.")) << m_audit->dump();
    EXPECT_TRUE(m_audit->hasInfo("Total errors found during audit")) << m_audit->dump();
    EXPECT_GT(m_audit->recoveryFindings(), 0) << m_audit->dump();
    if (keepsContents) {
      EXPECT_EQ(joined(lostContents(asRecoveryKeepsIt(sound.get()), summarizeDrawing(m_db.get(), "AC1015"))), "")
          << m_audit->dump();
    }
  }
  void TearDown() override {
    m_db = nullptr;
    DwgRecoverTest::TearDown();
  }
  std::unique_ptr<RecordingAuditInfo> m_audit;
  OdDbDatabasePtr m_db;
};

// The damages on each of the R13, R14 and R2000 drawings.
class DwgRecoverDamageOf : public DwgRecoverDamageTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DwgRecoverDamageTest::SetUp();
    if (!readCorpus(GetParam(), m_sound)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  }
  Bytes m_sound;
};

INSTANTIATE_TEST_SUITE_P(Drawings, DwgRecoverDamageOf, ::testing::ValuesIn(kDrawings));

TEST_P(DwgRecoverDamageOf, CutObjectMapIsRebuiltFromTheObjects) {
  recoverAndCompare(GetParam(), cutObjectMap(m_sound), true);
  EXPECT_EQ(m_audit->count("ObjectMap has errors"), 1) << m_audit->dump();
  EXPECT_TRUE(m_audit->hasInfo("Handle table (ObjectMap) was reconstructed from objects."));
}

TEST_P(DwgRecoverDamageOf, ZeroedClassesSection) {
  recoverAndCompare(GetParam(), zeroClassesSection(m_sound), false);
  // The objects of the drawing's own classes cannot be typed and are skipped; the entities of the
  // built-in types all stay.
  EXPECT_GT(m_audit->count("Object ("), 0) << m_audit->dump();
  OdDbDatabasePtr sound = read(m_sound, nullptr);
  const SummaryJson soundSummary = asRecoveryKeepsIt(sound.get());
  const SummaryJson recoveredSummary = summarizeDrawing(m_db.get(), "AC1015");
  const SummaryJson* before = soundSummary.find("blocks")->find("*MODEL_SPACE");
  const SummaryJson* after = recoveredSummary.find("blocks")->find("*MODEL_SPACE");
  ASSERT_TRUE(before && after);
  // Kept proxies, and entities of the classes an application registers, need the classes section.
  std::set<std::string> ofClassesSection;
  {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(sound->idOfModelSpace().fetchObject(OdDb::kForRead));
    ASSERT_FALSE(space.isNull());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(true, true, false); !it->isAtEnd();
         it->stepOnce(true, true)) {
      OdDbObjectPtr entity = it->openCurrent(OdDb::kForRead);
      OdDbProxyEntityPtr proxy = OdDbProxyEntityPtr::cast(entity);
      if (!proxy.isNull() && !proxy->proxyStuff()->m_realClass.isNull())
        ofClassesSection.insert(summaryText(proxy->proxyStuff()->m_realClass->dxfName()));
      else if (proxy.isNull() && entity->classDescriptor()->applicationName() != OD_T("ObjectDBX Classes"))
        ofClassesSection.insert(summaryText(entity->classDescriptor()->dxfName()));
    }
  }
  for (const auto& [kind, count] : before->members()) {
    // Kept proxies count under their own record names.
    if (kind == "ACAD_PROXY_ENTITY" || ofClassesSection.count(kind)) continue;
    // Before R2000 a lightweight polyline and a hatch are of classes the classes section gives.
    if ((kind == "LWPOLYLINE" || kind == "HATCH") && std::string(GetParam()) != "example_2000.dwg") continue;
    // Arc dimensions, tables and multileaders are always of classes the classes section gives.
    if (kind == "ARC_DIMENSION" || kind == "ACAD_TABLE" || kind == "MULTILEADER") continue;
    const SummaryJson* kept = after->find(kind);
    EXPECT_TRUE(kept && kept->asNumber() == count.asNumber()) << kind;
  }
}

TEST_P(DwgRecoverDamageOf, WrongObjectCrcIsReportedAndTheObjectRead) {
  OdUInt64 handle = 0;
  const Bytes damaged = wrongObjectCrc(m_sound, handle);
  recoverAndCompare(GetParam(), damaged, true);
  char text[64];
  std::snprintf(text, sizeof(text), "CRC does not match in Object (%llX)", static_cast<unsigned long long>(handle));
  EXPECT_EQ(m_audit->count(text), 1) << m_audit->dump();
}

TEST_P(DwgRecoverDamageOf, TruncatedHeaderVariables) {
  recoverAndCompare(GetParam(), truncateHeaderVariables(m_sound), true);
  EXPECT_EQ(m_audit->count("CRC does not match in Header"), 1) << m_audit->dump();
  EXPECT_EQ(m_audit->count("Database header has errors"), 1) << m_audit->dump();
  // The variables after the cut keep their defaults, which the audit repairs: the current layer
  // becomes layer "0".
  EXPECT_EQ(m_audit->count("System Variable \"CLAYER\""), 1) << m_audit->dump();
  OdDbObjectPtr layer = m_db->getCLAYER().fetchObject();
  ASSERT_FALSE(layer.isNull());
  EXPECT_EQ(std::string(OdAnsiString(OdDbSymbolTableRecord::castOrThrow(layer.get())->recordName()).c_str()), "0");
}

// Every block's entities, in the order of its list, as "block handle: entity handle kind". The
// kinds are the ordinary load's, with the hatches that R13 files keep as block references counted
// as the references the recovery leaves.
std::vector<std::string> entityChains(OdDbDatabase* db) {
  std::vector<std::string> out;
  const bool hatchesAsReferences = db->loadedFileVersion() < OdDb::kDwgVersionR14;
  forEachTableRecord(db->idOfBlockTable(), [&](OdDbSymbolTableRecord* record) {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(record);
    if (block.isNull()) return;
    const std::string owner = summaryText(handleToText(record->ownId().handleValue()));
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr entity = it->openCurrent();
      std::string kind = entity.isNull() ? "(none)" : summaryText(entity->classDescriptor()->dxfName());
      if (hatchesAsReferences && kind == "HATCH") kind = "INSERT";
      out.push_back(owner + ": " + summaryText(handleToText(it->currentId().handleValue())) + " " + kind);
    }
  });
  return out;
}

// A map rebuilt from the objects must give each block the same entities in the same order: the
// counts of kinds alone would not show entities swapped between blocks or a chain cut short and
// filled from elsewhere.
TEST_P(DwgRecoverDamageOf, RebuiltMapKeepsEveryBlocksEntityChain) {
  OdDbDatabasePtr sound = read(m_sound, nullptr);
  ASSERT_FALSE(sound.isNull());
  const std::vector<std::string> expected = entityChains(sound.get());
  sound = nullptr;
  RecordingAuditInfo audit;
  audit.assignFixMode(true);
  OdDbDatabasePtr db = read(cutObjectMap(m_sound), &audit);
  ASSERT_FALSE(db.isNull()) << audit.dump();
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(entityChains(db.get()), expected);
}

TEST_P(DwgRecoverDamageOf, LostClassesLocatorIsFoundAgain) {
  recoverAndCompare(GetParam(), loseClassesLocator(m_sound), true);
  EXPECT_EQ(m_audit->count("Classes section-locator"), 1) << m_audit->dump();
}

TEST_F(DwgRecoverTest, AFileWithoutClassesEndsTheRecoveryAfterItsSummary) {
  // A file header with no locator records, and nothing after it to search.
  Bytes bytes("AC1015", 6);
  bytes.append(13, '\0');
  bytes.append("\x1e\0", 2);  // code page 30
  bytes.append(4, '\0');  // no locator records
  const OdUInt16 crc =
      static_cast<OdUInt16>(OdStreamWithCrc16::update(0, reinterpret_cast<const OdUInt8*>(bytes.data()), bytes.size()));
  bytes += static_cast<char>(crc);
  bytes += static_cast<char>(crc >> 8);
  bytes.append(64, '\0');
  RecordingAuditInfo audit;
  int error = 0;
  EXPECT_TRUE(read(bytes, &audit, &error).isNull());
  EXPECT_EQ(error, eRecoveryFailed);
  EXPECT_EQ(audit.count("Header section-locator"), 1) << audit.dump();
  EXPECT_EQ(audit.count("Unable to recover address of section Classes"), 1) << audit.dump();
  // The summary, then the end of the recovery.
  ASSERT_GE(audit.lines.size(), 2u);
  EXPECT_EQ(audit.lines[audit.lines.size() - 2].name, "Total errors found during recover: 4.");
  EXPECT_EQ(audit.lines.back().name, "Recovery failed.");
}

// Round-trip containers read while another object completes its load (a plot settings' during a
// recovery, a visual style's during the load): one whose items do not read is held by its stub
// alone afterwards, as every loaded container is, and goes with the drawing.
TEST_F(DwgRecoverTest, ContainersReadWhileAnotherObjectLoadsAreHeldByTheirStubsAlone) {
  struct Patch {
    std::size_t at;
    int from;  // -1: the CRC, whatever it held
    OdUInt8 to;
  };
  struct Case {
    const char* file;
    std::vector<Patch> patches;
  };
  const Case cases[] = {
      {"2000_Ellipse.dwg", {{115876, 0x00, 0x10}, {134838, 0x00, 0x20}}},
      {"2000_Text.dwg", {{117308, 0x46, 0x00}, {117372, -1, 0x39}, {117373, -1, 0xF9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Bytes bytes;
    if (!readCorpus(c.file, bytes)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
    for (const Patch& p : c.patches) {
      ASSERT_LT(p.at, bytes.size());
      if (p.from >= 0) {
        ASSERT_EQ(static_cast<OdUInt8>(bytes[p.at]), p.from);
      }
      bytes[p.at] = static_cast<char>(p.to);
    }
    RecordingAuditInfo audit;
    OdDbDatabasePtr db = read(bytes, nullptr);
    if (db.isNull()) db = read(bytes, &audit);
    ASSERT_FALSE(db.isNull());
    int containers = 0;
    for (OdUInt64 h = 1; h < db->handseedRange(); ++h) {
      const OdDbObjectId id = db->idFromHandle(OdObjectHandle(h), false);
      OdDbObject* object = id.isNull() || !id.stub() ? nullptr : id.stub()->residentObjectForLook();
      if (!object || std::string(OdAnsiString(object->classDescriptor()->className()).c_str()) != "AcDbXrecord")
        continue;
      ++containers;
      EXPECT_EQ(object->referenceCount(), 1) << std::hex << h;
    }
    EXPECT_GT(containers, 0);
  }
}

// One bit of a circle's record makes it read as a layer table, in the middle of the model space's
// entity chain. The chain is resolved with the repairs of a damaged file before the orphans are
// attached: it ends before the damaged record and is found backward from its last entity, so the
// drawing keeps every other entity, and no orphan walks and appends the whole chain again.
TEST_F(DwgRecoverTest, AChainThroughADamagedRecordKeepsEveryOtherEntity) {
  Bytes bytes;
  if (!readCorpus("libopencad_24127_circles_128_lines.dwg", bytes))
    GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  auto modelSpaceIds = [](OdDbDatabase* db) {
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::tryCast(db->idOfModelSpace().fetchObject().get());
    return model.isNull() ? std::vector<OdDbObjectId>()
                          : OdDbBlockTableRecordImpl::getImpl(model.get())->m_entities.entityIds();
  };
  OdDbDatabasePtr sound = read(bytes, nullptr);
  ASSERT_FALSE(sound.isNull());
  const std::size_t soundCount = modelSpaceIds(sound.get()).size();
  sound = nullptr;
  ASSERT_EQ(OdUInt8(bytes.at(349722)), 0x44);
  bytes[349722] = char(0x4C);
  RecordingAuditInfo audit;
  audit.assignFixMode(true);
  OdDbDatabasePtr db = read(bytes, &audit);
  ASSERT_FALSE(db.isNull()) << audit.dump();
  const std::vector<OdDbObjectId> ids = modelSpaceIds(db.get());
  EXPECT_EQ(ids.size(), soundCount - 1);  // the damaged circle
  EXPECT_EQ(std::set<OdDbObjectId>(ids.begin(), ids.end()).size(), ids.size());
  EXPECT_EQ(audit.count("Remains entry"), 0) << audit.dump();
}

// Recovery reads object after object from the damaged pages of a 2007 drawing: each page is read
// and decoded once, so the damaged file takes no more reads than the sound one.
TEST_F(DwgRecoverTest, DamagedPagesOfA2007DrawingAreReadOnce) {
  Bytes sound, damaged;
  if (!readCorpus("qcad_examples_conversion.dwg", sound))
    GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  ASSERT_TRUE(corpus::readBytes(std::string(RASTOVA_FIXTURE_DIR) + "/fileio/r2007_damaged_pages.dwg", damaged));
  auto readsOf = [&](Bytes& bytes, bool recover) {
    OdStaticRxObject<fileiotest::CountingStream> stream;
    stream.over(bytes.data(), bytes.size());
    RecordingAuditInfo audit;
    audit.assignFixMode(true);
    OdDbDatabasePtr db = dbtest::newDatabase();
    try {
      db->readDrawingStream(&stream, false, recover ? &audit : nullptr, OdString());
    } catch (const OdError&) {
    }
    return stream.reads();
  };
  const std::size_t soundReads = readsOf(sound, false);
  for (bool recover : {false, true}) {
    SCOPED_TRACE(recover ? "recovering" : "loading");
    EXPECT_LE(readsOf(damaged, recover), soundReads);
  }
}

TEST_F(DwgRecoverTest, AReplacedObjectLetsGoOfItsExtensionDictionaryId) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  OdDbXrecordPtr replaced = OdDbXrecord::createObject();
  const OdDbObjectId id = db->addObjectToDatabase(replaced.get(), db->idOfNamedObjectsDictionary());
  replaced->ensureExtensionDictionary();
  ASSERT_FALSE(replaced->extensionDictionaryId().isNull());
  // Another object takes the id, as the recovery's replacements do.
  OdDbXrecordPtr successor = OdDbXrecord::createObject();
  OdDwgRecover::bindToId(id, successor.get());
  OdDwgRecover::forgetReplaced(replaced.get());
  // Out of the database, the member would otherwise be taken for a dictionary of its own.
  EXPECT_EQ(OdDbObjectImpl::getImpl(replaced.get())->inMemoryDictionary(), nullptr);
  replaced = nullptr;
  EXPECT_EQ(id.fetchObject().get(), successor.get());
}

// The handle of the first object of the ordinary load that the test picks.
template <class Pick>
OdUInt64 handleOf(OdDbDatabase* db, Pick&& pick) {
  OdStubBTree::Iterator it;
  for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next()) {
    OdDbObjectPtr object = OdDbObjectId(it.current()).fetchObject();
    if (!object.isNull() && pick(object.get())) return OdUInt64(it.current()->handle());
  }
  return 0;
}

bool isOfClass(const OdDbObject* object, const char* name) {
  return std::string(OdAnsiString(object->classDescriptor()->className()).c_str()) == name;
}

TEST_F(DwgRecoverDamageTest, ObjectsWhoseDataBreakOffAreHandledByTheirClass) {
  struct Case {
    const char* file;
    const char* className;
    const char* fix;  // the repair text of the finding
    bool erasedStandIn;  // an erased entity keeps the id
    bool withDictionary;  // the object picked has an extension dictionary
  } cases[] = {
      {"2000_Multiline.dwg", "AcDbMline", "Removed", true, false},
      {"example_2000.dwg", "AcDbProxyEntity", "Removed", true, true},
      {"example_2000.dwg", "AcDbXrecord", "Removed", false, false},
      {"example_2000.dwg", "AcDbLine", "Recover", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.className);
    Bytes bytes;
    if (!readCorpus(c.file, bytes)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
    OdDbDatabasePtr sound = read(bytes, nullptr);
    const OdUInt64 handle = handleOf(sound.get(), [&](const OdDbObject* o) {
      return isOfClass(o, c.className) && (!c.withDictionary || !o->extensionDictionaryId().isNull());
    });
    // Proxies go as their classes get built; a drawing left without one has nothing to damage here.
    if (handle == 0 && std::string(c.className) == "AcDbProxyEntity") {
      std::printf("%s holds no proxy entity any more\n", c.file);
      continue;
    }
    ASSERT_NE(handle, 0u);
    sound = nullptr;
    recoverAndCompare(c.file, damageRecord(bytes, handle, false), false);
    char value[96];
    std::snprintf(value, sizeof(value), "Object %s(%llX) has invalid data", c.className,
                  static_cast<unsigned long long>(handle));
    ASSERT_EQ(m_audit->count(value), 1) << m_audit->dump();
    for (const RecordingAuditInfo::Line& line : m_audit->lines) {
      if (line.value == value) {
        EXPECT_EQ(line.fix, c.fix);
      }
    }
    const OdDbObjectId id = m_db->idFromHandle(OdObjectHandle(handle));
    OdDbObjectPtr kept = id.fetchObject(OdDb::kForRead, true);
    if (std::string(c.fix) == "Recover") {
      // The part read stays, under its id.
      ASSERT_FALSE(kept.isNull());
      EXPECT_TRUE(isOfClass(kept.get(), c.className));
    } else if (c.erasedStandIn) {
      ASSERT_FALSE(kept.isNull());
      EXPECT_TRUE(id.isErasedOrMissing()) << m_audit->dump();
      // The stand-in is a text: of its class, or a proxy for it while that class is not built.
      OdString stood;
      if (OdSmartPtr<OdDbProxyEntity> proxy = OdSmartPtr<OdDbProxyEntity>::cast(kept); !proxy.isNull())
        proxy->storedClassName(stood);
      EXPECT_TRUE(isOfClass(kept.get(), "AcDbText") || stood == OdString(OD_T("AcDbText")));
    } else {
      EXPECT_TRUE(kept.isNull());
      EXPECT_TRUE(id.stub()->flagSet(OdDbIdStub::kPermErased));
    }
  }
}

TEST_F(DwgRecoverDamageTest, LostRootObjectsAreMadeAgain) {
  Bytes bytes;
  if (!readCorpus("example_2000.dwg", bytes)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  OdDbDatabasePtr sound = read(bytes, nullptr);
  const OdUInt64 layerTable = OdUInt64(sound->idOfLayerTable().handleValue());
  const OdUInt64 styles = OdUInt64(sound->idOfMlineStyleDictionary().handleValue());
  const OdUInt64 plotStyles = OdUInt64(sound->idOfPlotStyleNameDictionary().handleValue());
  const OdUInt64 layerZero = handleOf(sound.get(), [](const OdDbObject* o) {
    OdSmartPtr<OdDbSymbolTableRecord> r = OdDbSymbolTableRecord::tryCast(o);
    return isOfClass(o, "AcDbLayerTableRecord") && !r.isNull() && r->recordName() == OdString(OD_T("0"));
  });
  sound = nullptr;

  // The layer table: a new, empty one at the id the header names, which takes the records found.
  recoverAndCompare("example_2000.dwg", damageRecord(bytes, layerTable, true), true);
  EXPECT_EQ(m_audit->count("Root object AcDbLayerTable"), 1) << m_audit->dump();
  EXPECT_GT(m_audit->count("is skipped"), 0) << m_audit->dump();
  EXPECT_EQ(m_db->idOfLayerTable().handleValue(), OdObjectHandle(layerTable));

  // The multiline style dictionary, and its "Standard" style with it.
  recoverAndCompare("example_2000.dwg", damageRecord(bytes, styles, true), false);
  EXPECT_EQ(m_audit->count("AcDbDictionary (ACAD_MLINESTYLE)"), 1) << m_audit->dump();
  EXPECT_EQ(m_audit->count("MLineStyle Standard"), 1) << m_audit->dump();

  // Layer "0".
  recoverAndCompare("example_2000.dwg", damageRecord(bytes, layerZero, true), false);
  EXPECT_EQ(m_audit->count("Layer Zero"), 1) << m_audit->dump();
  OdSmartPtr<OdDbSymbolTable> layers = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
  ASSERT_FALSE(layers.isNull());
  EXPECT_FALSE(layers->lookupId(OdString(OD_T("0"))).isNull());

  // The plot style name dictionary of a drawing of 2000: made again at its id, with a "Normal"
  // placeholder as its default.
  ASSERT_NE(plotStyles, 0u);
  recoverAndCompare("example_2000.dwg", damageRecord(bytes, plotStyles, true), false);
  EXPECT_EQ(m_audit->count("AcDbDictionaryWithDefault (ACAD_PLOTSTYLENAME)"), 1) << m_audit->dump();
  EXPECT_EQ(m_audit->count("PlotStyle Normal"), 1) << m_audit->dump();
  OdSmartPtr<OdDbDictionaryWithDefault> names =
      OdSmartPtr<OdDbDictionaryWithDefault>::cast(m_db->idOfPlotStyleNameDictionary().fetchObject());
  ASSERT_FALSE(names.isNull());
  EXPECT_EQ(names->ownId().handleValue(), OdObjectHandle(plotStyles));
  EXPECT_EQ(names->nameOf(names->defaultId()), OdString(OD_T("Normal")));
  EXPECT_FALSE(OdSmartPtr<OdDbPlaceHolder>::cast(names->defaultId().fetchObject()).isNull());
}

// A paper-space block whose layout record was lost gets a layout again, in the layout dictionary.
TEST_F(DwgRecoverDamageTest, APaperSpaceBlockWhoseLayoutIsLostGetsANewOne) {
  Bytes bytes;
  if (!readCorpus("example_2000.dwg", bytes)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  const auto secondPaperBlock = [](OdDbDatabase* db) {
    OdSmartPtr<OdDbSymbolTable> blocks = OdSmartPtr<OdDbSymbolTable>::cast(db->idOfBlockTable().fetchObject());
    for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(it->currentId().fetchObject());
      if (!block.isNull() && block->ownId() != db->idOfPaperSpace() &&
          block->recordName().leading(12).compareWith(OD_T("*Paper_Space")) == 0)
        return block;
    }
    return OdDbBlockTableRecordPtr();
  };
  OdDbDatabasePtr sound = read(bytes, nullptr);
  OdDbBlockTableRecordPtr block = secondPaperBlock(sound.get());
  ASSERT_FALSE(block.isNull());
  const OdUInt64 layout = OdUInt64(block->fetchLayoutId().handleValue());
  ASSERT_NE(layout, 0u);
  block = nullptr;
  sound = nullptr;

  recoverAndCompare("example_2000.dwg", damageRecord(bytes, layout, true), false);
  block = secondPaperBlock(m_db.get());
  ASSERT_FALSE(block.isNull());
  const OdDbObjectId madeId = block->fetchLayoutId();
  ASSERT_FALSE(madeId.isNull());
  EXPECT_NE(OdUInt64(madeId.handleValue()), layout);
  OdSmartPtr<OdDbDictionary> layouts = OdSmartPtr<OdDbDictionary>::cast(m_db->idOfLayoutDictionary().fetchObject());
  ASSERT_FALSE(layouts.isNull());
  EXPECT_TRUE(layouts->hasId(madeId));
  EXPECT_EQ(dbtest::narrow(layouts->nameOf(madeId)).rfind("Layout", 0), 0u) << dbtest::narrow(layouts->nameOf(madeId));
}

// An unsigned MC number.
std::string encodeMC(OdUInt64 v) {
  std::string out;
  do {
    OdUInt8 c = v & 0x7F;
    v >>= 7;
    if (v) c |= 0x80;
    out += static_cast<char>(c);
  } while (v);
  return out;
}

TEST_P(DwgRecoverDamageOf, AWrongFileHeaderCrcIsReportedAndItsLocatorsUsed) {
  Bytes damaged = m_sound;
  const std::size_t crcAt = 0x19 + 9 * le32(m_sound, 0x15);
  damaged[crcAt] ^= 0x01;
  recoverAndCompare(GetParam(), damaged, true);
  EXPECT_EQ(m_audit->count("CRC does not match in Sections"), 1) << m_audit->dump();
}

TEST_P(DwgRecoverDamageOf, AHandleRepeatedInTheMapRebuildsIt) {
  const Locators l = readLocators(m_sound);
  const std::size_t first = l.address[2];
  const std::size_t firstSize = (OdUInt8(m_sound[first]) << 8) | OdUInt8(m_sound[first + 1]);
  const std::size_t second = first + firstSize + 2;
  ASSERT_LT(second + 4, m_sound.size());
  // The second page's first handle becomes one of the first page's, of the same encoded length.
  std::size_t at = second + 2;
  std::size_t length = 0;
  while (OdUInt8(m_sound[at + length]) & 0x80) ++length;
  ++length;
  const std::vector<MapEntry> map = readObjectMap(m_sound, l.address[2]);
  OdUInt64 repeated = 0;
  for (const MapEntry& e : map)
    if (encodeMC(e.handle).size() == length) {
      repeated = e.handle;
      break;
    }
  ASSERT_NE(repeated, 0u);
  Bytes damaged = m_sound;
  damaged.replace(at, length, encodeMC(repeated));
  // With its CRC made right again, only the repeated handle is wrong.
  const std::size_t secondSize = (OdUInt8(m_sound[second]) << 8) | OdUInt8(m_sound[second + 1]);
  const OdUInt16 crc =
      OdStreamWithCrc16::update(0xC0C1, reinterpret_cast<const OdUInt8*>(damaged.data()) + second, secondSize);
  damaged[second + secondSize] = static_cast<char>(crc >> 8);
  damaged[second + secondSize + 1] = static_cast<char>(crc);
  recoverAndCompare(GetParam(), damaged, true);
  EXPECT_EQ(m_audit->count("ObjectMap has errors"), 1) << m_audit->dump();
  EXPECT_EQ(m_audit->count("CRC does not match in ObjectMap"), 0) << m_audit->dump();
  EXPECT_TRUE(m_audit->hasInfo("Handle table (ObjectMap) was reconstructed from objects."));
}

}  // namespace

}  // namespace fileio_dwg_recover_test
