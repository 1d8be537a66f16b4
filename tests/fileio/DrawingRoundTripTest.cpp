// Shared drawings, DWG and DXF, are written back (DWG in their own version where a writer lays it out, and as R2000;
// DXF, ASCII and binary, in their own version), read again, and give the same summary. The handle seed is the written
// database's: writing makes what the version needs (the variable dictionary and its entries) before
// the header goes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/filers/OdDbDwgVersion.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"
#include "tools/summary/DrawingSummary.h"

namespace fileio_drawing_round_trip_test {

namespace {

using DrawingRoundTrip = corpus::DrawingTest;

constexpr int kDwg = 0;
constexpr int kDxf = 1;
constexpr int kBinaryDxf = 2;

OdDbDatabasePtr tryLoad(std::string& bytes, std::string& error) {
  try {
    return dbtest::loadDrawingBytes(bytes);
  } catch (const OdError& e) {
    error = std::to_string(e.code());
  }
  return OdDbDatabasePtr();
}

// Files older than R2004 have no table entity: a table goes out as the block reference it is made
// of. The summary of the database written counts its tables as references then.
SummaryJson withTablesAsReferences(const SummaryJson& summary) {
  const SummaryJson* blocks = summary.find("blocks");
  if (!blocks || blocks->kind() != SummaryJson::Kind::kObject) return summary;
  SummaryJson changed = SummaryJson::object();
  for (const auto& [name, counts] : blocks->members()) {
    const SummaryJson* tables = counts.find("ACAD_TABLE");
    if (!tables || counts.kind() != SummaryJson::Kind::kObject) {
      changed.set(name, counts);
      continue;
    }
    SummaryJson block = SummaryJson::object();
    for (const auto& [kind, count] : counts.members())
      if (kind != "ACAD_TABLE") block.set(kind, count);
    const SummaryJson* inserts = counts.find("INSERT");
    block.set("INSERT", SummaryJson::number((inserts ? inserts->asNumber() : 0) + tables->asNumber()));
    changed.set(name, block);
  }
  SummaryJson out = summary;
  out.set("blocks", changed);
  return out;
}

// A DWG file keeps the stem of an anonymous block's name ("*D", "*PAPER_SPACE"), and the loader
// numbers it by the block's place in the table; a DXF file keeps the number it was given, gaps
// and all. Summaries of a DXF drawing and of the DWG file written from it are compared with each
// such name as its stem and its rank among the blocks of that stem.
SummaryJson withAnonymousBlocksByPlace(const SummaryJson& summary) {
  const SummaryJson* blocks = summary.find("blocks");
  if (!blocks || blocks->kind() != SummaryJson::Kind::kObject) return summary;
  struct Numbered {
    std::string stem;
    long long number;
    std::size_t member;
  };
  std::vector<Numbered> numbered;
  const auto& members = blocks->members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::string& name = members[i].first;
    if (name.size() < 2 || name[0] != '*' || name == "*MODEL_SPACE" || name == "*PAPER_SPACE") continue;
    std::size_t digits = name.size();
    while (digits > 1 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    const std::string tail = name.substr(digits);
    if (tail.size() > 15) continue;
    numbered.push_back({name.substr(0, digits), tail.empty() ? -1 : std::stoll(tail), i});
  }
  std::stable_sort(numbered.begin(), numbered.end(), [](const Numbered& a, const Numbered& b) {
    return a.stem != b.stem ? a.stem < b.stem : a.number < b.number;
  });
  std::vector<std::string> names(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) names[i] = members[i].first;
  for (std::size_t i = 0, rank = 0; i < numbered.size(); ++i) {
    rank = i > 0 && numbered[i - 1].stem == numbered[i].stem ? rank + 1 : 0;
    names[numbered[i].member] = numbered[i].stem + "#" + std::to_string(rank);
  }
  SummaryJson changed = SummaryJson::object();
  for (std::size_t i = 0; i < members.size(); ++i) changed.set(names[i], members[i].second);
  SummaryJson out = summary;
  out.set("blocks", changed);
  return out;
}

// What another version's file cannot hold as the drawing had it, by the pair of summary lines it
// leaves: a line of what is missing and one of what came instead.
bool isVersionLossPair(const std::string& missing, const std::string& instead, int toVersion) {
  const std::string missingTail = ": missing", insteadTail = ": not expected";
  auto ends = [](const std::string& line, const std::string& tail) {
    return line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (!ends(missing, missingTail) || !ends(instead, insteadTail)) return false;
  const std::string a = missing.substr(0, missing.size() - missingTail.size());
  const std::string b = instead.substr(0, instead.size() - insteadTail.size());
  // Hidden layers lose their mark in files up to R2004.
  if (toVersion <= OdDb::kDwgVersionR2004 && a.rfind(".layers.*", 0) == 0 && b == ".layers." + a.substr(9)) return true;
  // In files of code-page text a backslash, "U+" and four digits stand for that character: a name
  // that holds them as text reads back as the character.
  if (toVersion <= OdDb::kDwgVersionR2004 && a.rfind(".layers.", 0) == 0 && b.rfind(".layers.", 0) == 0 &&
      a.find("\\U+") != std::string::npos && a.size() > b.size())
    return true;
  // An entity of a class the engine lacks goes out to another file than its own as a proxy record.
  const std::size_t kindAt = a.rfind('.');
  if (a.rfind(".blocks.", 0) == 0 && kindAt != std::string::npos && b == a.substr(0, kindAt) + ".ACAD_PROXY_ENTITY")
    return true;
  return false;
}

std::vector<std::string> withoutVersionLosses(std::vector<std::string> lines, int toVersion) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t j = 0; j < lines.size(); ++j)
      if (i != j && !lines[i].empty() && !lines[j].empty() && isVersionLossPair(lines[i], lines[j], toVersion)) {
        lines[i].clear();
        lines[j].clear();
      }
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  return lines;
}

// Writes the database as the kind in the version, reads the file again and compares the summaries:
// one line per difference (or per failure). fromDxf: the database was read from a DXF file.
std::vector<std::string> roundTripDifferences(OdDbDatabase* db, int kind, int version, bool fromDxf = false) {
  SummaryJson before = summarizeDrawing(db, "");
  if (version < OdDb::kDwgVersionR2004) before = withTablesAsReferences(before);
  std::string written;
  try {
    written = dbtest::writeDrawingBytes(db, kind, version);
  } catch (const OdError& e) {
    return {"write failed with " + std::to_string(e.code())};
  }
  const SummaryJson* seedBeforeWrite = before.find("handseed");
  const unsigned long long unwrittenSeed = seedBeforeWrite ? std::stoull(seedBeforeWrite->asString(), nullptr, 16) : 0;
  const SummaryJson afterWrite = summarizeDrawing(db, "");
  if (const SummaryJson* seed = afterWrite.find("handseed")) before.set("handseed", *seed);
  std::string error;
  OdDbDatabasePtr again = tryLoad(written, error);
  if (again.isNull()) return {"the written file does not load (" + error + ")"};
  std::vector<std::string> lines;
  if (again->loadedFileVersion() != version)
    lines.push_back("read again as version " + std::to_string(again->loadedFileVersion()));
  const SummaryJson reread = summarizeDrawing(again.get(), "");
  // Loading may add the objects a drawing lacks (as the first load did), which moves the seed on;
  // the records a writer makes for a version that cannot hold them (an R12 file has no objects)
  // are not read back, so the seed may stay below the writer's, though not below the drawing's.
  const SummaryJson* writtenSeed = before.find("handseed");
  const SummaryJson* rereadSeed = reread.find("handseed");
  if (writtenSeed && rereadSeed) {
    const unsigned long long rereadValue = std::stoull(rereadSeed->asString(), nullptr, 16);
    const unsigned long long writtenValue = std::stoull(writtenSeed->asString(), nullptr, 16);
    if (rereadValue >= writtenValue || (version == OdDb::kDwgVersionR12 && rereadValue >= unwrittenSeed))
      before.set("handseed", *rereadSeed);
  }
  const std::vector<std::string> differences =
      fromDxf && kind == kDwg ? compareSummaries(withAnonymousBlocksByPlace(before), withAnonymousBlocksByPlace(reread))
                              : compareSummaries(before, reread);
  for (const std::string& line : withoutVersionLosses(differences, version)) lines.push_back(line);
  return lines;
}

OdDbDatabasePtr loadShared(const corpus::Drawing& drawing) {
  std::string original = corpus::bytesOf(drawing.file);
  std::string error;
  return original.empty() ? OdDbDatabasePtr() : tryLoad(original, error);
}

// Every drawing of R2000 or later, DWG or DXF, as a DWG file of its own version.
TEST_P(DrawingRoundTrip, WrittenAndReadAgainGivesTheSameSummary) {
  const corpus::Drawing& drawing = GetParam();
  OdDbDatabasePtr db = loadShared(drawing);
  if (db.isNull()) GTEST_SKIP() << drawing.file << " does not load";
  const int version = db->loadedFileVersion();
  if (version < OdDb::kDwgVersionR2000)
    GTEST_SKIP() << drawing.file << " is older than R2000, whose DWG files keep one paper layout";
  for (const std::string& line : roundTripDifferences(db.get(), kDwg, version, drawing.isDxf()))
    ADD_FAILURE() << drawing.file << ": " << line;
}

// R13 and R14 drawings written in their own version read again with what those versions hold:
// no INSUNITS, no spaces in names, one paper layout (whose viewport then reads back with another
// status bit), hatches of R13 as blocks of what they draw, no multileaders without round-trip data.
TEST_P(DrawingRoundTrip, R13AndR14DrawingsWrittenInTheirOwnVersionReadAgain) {
  const corpus::Drawing& drawing = GetParam();
  OdDbDatabasePtr db = loadShared(drawing);
  if (db.isNull()) GTEST_SKIP() << drawing.file << " does not load";
  const int version = db->loadedFileVersion();
  if (version < OdDb::kDwgVersionAC1012 || version >= OdDb::kDwgVersionR2000)
    GTEST_SKIP() << drawing.file << " is not of R13 or R14";
  const char* const known[] = {".insunits: expected", ".layers.",          ".layouts: expected",    ".layoutViewports.",
                               ".HATCH: missing",     ".INSERT: expected", ".MULTILEADER: missing", ": not expected"};
  for (const std::string& line : roundTripDifferences(db.get(), kDwg, version, drawing.isDxf())) {
    bool expected = false;
    for (const char* k : known) expected = expected || line.find(k) != std::string::npos;
    // Layers are renamed only when their names hold what the version cannot.
    if (line.rfind(".layers.", 0) == 0)
      expected = line.find(' ') != std::string::npos || line.find('_') != std::string::npos;
    if (line.find(": not expected") != std::string::npos)
      expected = line.rfind(".blocks.*X", 0) == 0 || line.rfind(".layers.", 0) == 0;
    // A table the file keeps by its round-trip record is written back with it and read again as a
    // table, whose block it draws anew.
    if (line.find(".ACAD_TABLE: not expected") != std::string::npos || line.rfind(".blocks.*T", 0) == 0)
      expected = true;
    if (!expected) ADD_FAILURE() << drawing.file << ": " << line;
  }
}

// R13 and R14 drawings read from DXF keep the anonymous block names the file gave, which need not
// follow the blocks' places; the blocks a save for the version makes must still find free names.
TEST_P(DrawingRoundTrip, R13AndR14DxfDrawingsWriteAsDwgOfTheirOwnVersion) {
  const corpus::Drawing& drawing = GetParam();
  if (drawing.isDwg()) GTEST_SKIP() << drawing.file << " is no DXF file";
  OdDbDatabasePtr db = loadShared(drawing);
  if (db.isNull()) GTEST_SKIP() << drawing.file << " does not load";
  const int version = db->loadedFileVersion();
  if (version < OdDb::kDwgVersionAC1012 || version >= OdDb::kDwgVersionR2000)
    GTEST_SKIP() << drawing.file << " is not of R13 or R14";
  std::string written;
  try {
    written = dbtest::writeDrawingBytes(db.get(), kDwg, version);
  } catch (const OdError& e) {
    FAIL() << drawing.file << ": write failed with " << e.code();
  }
  std::string error;
  EXPECT_FALSE(tryLoad(written, error).isNull())
      << drawing.file << ": the written file does not load (" << error << ")";
}

// Drawings of R13 and later, DWG or DXF, written as R2000 DWG files read again with the same
// summary (those of R2000 itself are written so above).
TEST_P(DrawingRoundTrip, DrawingsWrittenAsR2000ReadAgain) {
  const corpus::Drawing& drawing = GetParam();
  OdDbDatabasePtr db = loadShared(drawing);
  if (db.isNull()) GTEST_SKIP() << drawing.file << " does not load";
  const int version = db->loadedFileVersion();
  if (version == OdDb::kDwgVersionR2000 || version <= OdDb::kDwgVersionR12)
    GTEST_SKIP() << drawing.file << " is of R2000 or older than R13";
  for (const std::string& line : roundTripDifferences(db.get(), kDwg, OdDb::kDwgVersionR2000, drawing.isDxf()))
    ADD_FAILURE() << drawing.file << ": " << line;
}

// R12 and older drawings, DWG or DXF, written as R2000 DWG files read again with their records,
// their dimensions, shapes and meshes among them. The shape-file style has no name in those files
// and gets none in the R2000 file.
TEST_P(DrawingRoundTrip, OldDrawingsWrittenAsR2000ReadAgain) {
  const corpus::Drawing& drawing = GetParam();
  OdDbDatabasePtr db = loadShared(drawing);
  if (db.isNull()) GTEST_SKIP() << drawing.file << " does not load";
  if (db->loadedFileVersion() > OdDb::kDwgVersionR12) GTEST_SKIP() << drawing.file << " is newer than R12";
  const std::string known[] = {".textstyles.$TEMP_REC1: missing"};
  for (const std::string& line : roundTripDifferences(db.get(), kDwg, OdDb::kDwgVersionR2000, drawing.isDxf())) {
    bool expected = false;
    for (const std::string& k : known)
      expected = expected || (line.size() >= k.size() && line.compare(line.size() - k.size(), k.size(), k) == 0);
    if (!expected) ADD_FAILURE() << drawing.file << ": " << line;
  }
}

// What a DXF file cannot carry, by the summary line it leaves: the shared drawings name shape fonts
// that no folder here holds, and a shape is written by its name, which only its font knows; an R12
// file has no record of the newer kinds, and leaves the name of a shape-file style empty, which
// makes no record when read.
struct KnownLoss {
  bool r12Only;
  const char* prefix;
  const char* suffix;
};
constexpr KnownLoss kKnownLosses[] = {
    {false, ".blocks.", ".SHAPE: missing"},
    {true, ".blocks.", ".HATCH: missing"},
    {true, ".textstyles.$TEMP_REC", ": missing"},
};

bool isKnownLoss(const std::string& line, bool r12) {
  for (const KnownLoss& loss : kKnownLosses) {
    if (loss.r12Only && !r12) continue;
    const std::string prefix(loss.prefix), suffix(loss.suffix);
    if (line.size() >= prefix.size() + suffix.size() && line.compare(0, prefix.size(), prefix) == 0 &&
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

// Every drawing that loads, DWG or DXF, as DXF in both encodings: of its own version from R2000 on,
// R13 and R14 ones as R2000 (their own versions keep one paper layout), older ones as R12. Each
// encoding starts from a fresh load.
TEST_P(DrawingRoundTrip, WrittenAsDxfAndReadAgainGivesTheSameSummary) {
  const corpus::Drawing& drawing = GetParam();
  if (loadShared(drawing).isNull()) GTEST_SKIP() << drawing.file << " does not load";
  for (const int kind : {kDxf, kBinaryDxf}) {
    SCOPED_TRACE(kind == kDxf ? "ASCII DXF" : "binary DXF");
    OdDbDatabasePtr db = loadShared(drawing);
    ASSERT_FALSE(db.isNull());
    int version = db->loadedFileVersion();
    if (version <= OdDb::kDwgVersionR12)
      version = OdDb::kDwgVersionR12;
    else if (version < OdDb::kDwgVersionR2000)
      version = OdDb::kDwgVersionR2000;
    const bool r12 = version == OdDb::kDwgVersionR12;
    const std::vector<std::string> differences = roundTripDifferences(db.get(), kind, version);
    // An R12 file keeps a hatch as a reference to an anonymous "*X" block of what it draws: the
    // block is new, and its owner has one reference more for each hatch it lost.
    auto hatchBecameReference = [&](const std::string& line) {
      if (!r12) return false;
      if (line.rfind(".blocks.*X", 0) == 0 && line.size() > 15 &&
          line.compare(line.size() - 14, 14, ": not expected") == 0)
        return true;
      const std::size_t at = line.find(".INSERT: expected");
      if (line.rfind(".blocks.", 0) != 0 || at == std::string::npos) return false;
      const std::string hatch = line.substr(0, at) + ".HATCH: missing";
      return std::find(differences.begin(), differences.end(), hatch) != differences.end();
    };
    for (const std::string& line : differences)
      if (!isKnownLoss(line, r12) && !hatchBecameReference(line)) ADD_FAILURE() << drawing.file << ": " << line;
  }
}

// A save for R14 converts what R14 cannot hold for the file only: the drawing in memory keeps its
// newer objects, and its summary is the one it had before the save.
TEST_P(DrawingRoundTrip, SavingAsR14LeavesTheDrawingInMemoryAsItWas) {
  const corpus::Drawing& drawing = GetParam();
  if (!drawing.isDwg()) GTEST_SKIP() << drawing.file << " is no DWG file";
  OdDbDatabasePtr db = loadShared(drawing);
  if (db.isNull()) GTEST_SKIP() << drawing.file << " does not load";
  if (db->loadedFileVersion() < OdDb::kDwgVersionR2000) GTEST_SKIP() << drawing.file << " is older than R2000";
  SummaryJson before = summarizeDrawing(db.get(), "");
  std::string written;
  try {
    written = dbtest::writeDrawingBytes(db.get(), kDwg, OdDb::kDwgVersionR14);
  } catch (const OdError& e) {
    FAIL() << drawing.file << ": write failed with " << e.code();
  }
  SummaryJson after = summarizeDrawing(db.get(), "");
  // Writing makes what the version needs, which moves the seed on.
  if (const SummaryJson* seed = after.find("handseed")) before.set("handseed", *seed);
  for (const std::string& line : compareSummaries(before, after)) ADD_FAILURE() << drawing.file << ": " << line;
  std::string error;
  EXPECT_FALSE(tryLoad(written, error).isNull())
      << drawing.file << ": the written file does not load (" << error << ")";
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingRoundTrip, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace

}  // namespace fileio_drawing_round_trip_test

namespace fileio_drawing_round_trip_test {

namespace {

using DrawingWrite = NewDatabaseFixture;

// What the writers do not lay out yet is refused with an error and nothing written.
TEST_F(DrawingWrite, KindsAndVersionsWithoutAWriterAreRefused) {
  struct Case {
    const char* what;
    int kind;
    int version;
    const char* password;
    OdResult code;
  };
  const Case cases[] = {
      {"DWG of R12", kDwg, OdDb::kDwgVersionR12, "", eInvalidFileVersion},
      {"DWG of a version without a name", kDwg, OdDb::kDwgVersion28, "", eInvalidFileVersion},
      {"DXF of a version without a name", kDxf, OdDb::kDwgVersionAC1010, "", eInvalidFileVersion},
      {"binary DXF newer than R2013", kBinaryDxf, OdDb::kDwgVersionR2013 + 1, "", eInvalidFileVersion},
      {"DXF with a password", kDxf, OdDb::kDwgVersionR2000, "secret", eInvalidInput},
      {"an unknown kind", 3, OdDb::kDwgVersionR2000, "", eInvalidInput},
      {"a password", kDwg, OdDb::kDwgVersionR2000, "secret", eInvalidInput},
  };
  OdDbDatabase* db = m_db.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      dbtest::writeDrawingBytes(db, c.kind, c.version, OdString(c.password));
      ADD_FAILURE() << "written";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
}

// A new database reads again with its records from every writer and version.
TEST_F(DrawingWrite, ANewDatabaseWrittenReadsAgain) {
  struct Case {
    const char* what;
    int kind;
    int version;
  };
  const Case cases[] = {
      {"DWG of R2000", kDwg, OdDb::kDwgVersionR2000},
      {"DWG of R2004", kDwg, OdDb::kDwgVersionR2004},
      {"DWG of R2007", kDwg, OdDb::kDwgVersionR2007},
      {"DWG of R2010", kDwg, OdDb::kDwgVersionR2010},
      {"DWG of R2013", kDwg, OdDb::kDwgVersionR2013},
      {"DXF of R2000", kDxf, OdDb::kDwgVersionR2000},
      {"DXF of R2004", kDxf, OdDb::kDwgVersionR2004},
      {"DXF of R2007", kDxf, OdDb::kDwgVersionR2007},
      {"binary DXF of R2000", kBinaryDxf, OdDb::kDwgVersionR2000},
      {"binary DXF of R2010", kBinaryDxf, OdDb::kDwgVersionR2010},
      {"binary DXF of R2013", kBinaryDxf, OdDb::kDwgVersionR2013},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr db = dbtest::newDatabase();
    ASSERT_FALSE(db.isNull());
    db->createInitialContents(0);
    for (const std::string& line : roundTripDifferences(db.get(), c.kind, c.version)) ADD_FAILURE() << line;
  }
}

// A variable that files hold from R2007 on comes back from DWG files of those versions (the file
// names a maintenance release that holds it) and reads as 0 from older ones.
TEST_F(DrawingWrite, MsLtScaleComesBackFromTheVersionsThatHoldIt) {
  struct Case {
    int version;
    int expected;
  };
  const Case cases[] = {{OdDb::kDwgVersionR2000, 0},
                        {OdDb::kDwgVersionR2004, 0},
                        {OdDb::kDwgVersionR2007, 1},
                        {OdDb::kDwgVersionR2010, 1},
                        {OdDb::kDwgVersionR2013, 1}};
  ASSERT_EQ(OdDbDatabaseHeaderState::of(m_db)->header().MSLTSCALE, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::string written = dbtest::writeDrawingBytes(m_db.get(), kDwg, c.version);
    std::string error;
    OdDbDatabasePtr again = tryLoad(written, error);
    ASSERT_FALSE(again.isNull()) << error;
    EXPECT_EQ(int(OdDbDatabaseHeaderState::of(again)->header().MSLTSCALE), c.expected);
  }
}

// The sections of a written DXF file as the loader takes them: R12 files have no CLASSES and no
// OBJECTS section; later ones open their OBJECTS section with the root dictionary, whose handle the
// loader takes for it. Binary files start with their sentinel.
TEST_F(DrawingWrite, DxfSectionsAreThoseOfTheVersion) {
  struct Case {
    const char* what;
    int kind;
    int version;
    bool classesAndObjects;
  };
  const Case cases[] = {
      {"R12", kDxf, OdDb::kDwgVersionR12, false},
      {"R2000", kDxf, OdDb::kDwgVersionR2000, true},
      {"binary R2013", kBinaryDxf, OdDb::kDwgVersionR2013, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr db = dbtest::newDatabase();
    ASSERT_FALSE(db.isNull());
    db->createInitialContents(0);
    const std::string written = dbtest::writeDrawingBytes(db.get(), c.kind, c.version);
    if (c.kind == kBinaryDxf) {
      EXPECT_EQ(written.compare(0, 22, std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)), 0);
    }
    const auto has = [&](const char* text) { return written.find(text) != std::string::npos; };
    EXPECT_EQ(has("CLASSES"), c.classesAndObjects);
    EXPECT_EQ(has("OBJECTS"), c.classesAndObjects);
    EXPECT_TRUE(has("ENTITIES") && has("BLOCKS") && has("TABLES") && has("HEADER") && has("EOF"));
    if (c.kind != kDxf || !c.classesAndObjects) continue;
    // The first record after the OBJECTS section's name, and its handle.
    const std::size_t objects = written.find("OBJECTS\r\n");
    ASSERT_NE(objects, std::string::npos);
    std::string rest = written.substr(objects);
    char handleText[24];
    std::snprintf(handleText, sizeof handleText, "%llX",
                  static_cast<unsigned long long>(OdUInt64(db->idOfNamedObjectsDictionary().handleValue())));
    EXPECT_EQ(rest.find("  0\r\nDICTIONARY\r\n  5\r\n" + std::string(handleText) + "\r\n"),
              std::string("OBJECTS\r\n").size());
  }
}

// A polyline's vertices: "x,y,bulge" each for a planar one (a 2D polyline as the lightweight one it
// may be read as), then whether it is closed; "x,y,z" each for a 3D one. Empty for other entities.
std::string polylineText(const OdDbObjectPtr& entity) {
  char item[96];
  std::string text;
  if (OdDb3dPolylinePtr spatial = OdDb3dPolylinePtr::cast(entity.get()); !spatial.isNull()) {
    for (const OdDbObjectPtr& object : OdPolylineBaseImpl::getImpl(spatial.get())->openVertices()) {
      const OdGePoint3d p = OdDb3dPolylineVertexPtr::cast(object.get())->fetchPosition();
      std::snprintf(item, sizeof item, "%g,%g,%g ", p.x, p.y, p.z);
      text += item;
    }
    return text + "3d";
  }
  OdDbPolylinePtr polyline = OdDbPolylinePtr::cast(entity.get());
  if (polyline.isNull()) {
    OdDb2dPolylinePtr heavy = OdDb2dPolylinePtr::cast(entity.get());
    if (heavy.isNull()) return std::string();
    polyline = heavy->toLightweight();
  }
  for (OdUInt32 i = 0; i < polyline->fetchVertexCount(); ++i) {
    OdGeFlatPoint p;
    polyline->fetchPoint2dAt(i, p);
    std::snprintf(item, sizeof item, "%g,%g,%g ", p.x, p.y, polyline->fetchBulgeAt(i));
    text += item;
  }
  return text + (polyline->isClosedCurve() ? "closed" : "open");
}

// The model space entities: the polylines by their vertices, the others by DXF name.
std::vector<std::string> modelSpaceText(OdDbDatabase* db, bool byName = false) {
  std::vector<std::string> out;
  dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& entity) {
    if (block != "*MODEL_SPACE") return;
    const std::string vertices = byName ? std::string() : polylineText(entity);
    out.push_back(vertices.empty() ? dbtest::narrow(entity->classDescriptor()->dxfName()) : "polyline " + vertices);
  });
  return out;
}

std::size_t occurrences(const std::string& text, const char* word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

// Every polyline in a DXF file is a POLYLINE record with its VERTEX records closed by a SEQEND:
// the heavy ones made in memory, and, in R13 files, which have no lightweight polyline, the
// lightweight ones too. The records after each read back, and the drawing in memory keeps its own
// kinds of polyline.
TEST_F(DrawingWrite, PolylinesComeBackWithTheRecordsAfterThem) {
  {
    OdDbObjectPtr object;
    ASSERT_EQ(m_db->idOfModelSpace().openObject(object, OdDb::kForWrite), eOk);
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::tryCast(object.get());
    ASSERT_FALSE(space.isNull());
    OdDbPolylinePtr polyline = OdDbPolyline::createObject();
    polyline->insertVertexAt(0, OdGeFlatPoint(0, 0), 0.5);
    polyline->insertVertexAt(1, OdGeFlatPoint(4, 0));
    polyline->insertVertexAt(2, OdGeFlatPoint(4, 3));
    polyline->assignClosed(true);
    space->addEntity(polyline.get());
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(OdGePoint3d(0, 0, 0));
    line->assignEndPoint(OdGePoint3d(1, 1, 0));
    space->addEntity(line.get());
    OdDbPolylinePtr open = OdDbPolyline::createObject();
    open->insertVertexAt(0, OdGeFlatPoint(-1, -1));
    open->insertVertexAt(1, OdGeFlatPoint(-2, -1), -1);
    space->addEntity(open.get());
    OdDb2dPolylinePtr flat = OdDb2dPolyline::createObject();
    for (double x : {5.0, 6.0}) {
      OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
      vertex->assignPosition(OdGePoint3d(x, 1, 0));
      flat->appendVertexEntity(vertex.get());
    }
    space->addEntity(flat.get());
    OdDb3dPolylinePtr spatial = OdDb3dPolyline::createObject();
    for (double x : {7.0, 8.0}) {
      OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
      vertex->assignPosition(OdGePoint3d(x, 0, x));
      spatial->appendVertexEntity(vertex.get());
    }
    space->addEntity(spatial.get());
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->assignCenter(OdGePoint3d(2, 2, 0));
    circle->assignRadius(1);
    space->addEntity(circle.get());
  }
  const std::vector<std::string> expected = {"polyline 0,0,0.5 4,0,0 4,3,0 closed",
                                             "LINE",
                                             "polyline -1,-1,0 -2,-1,-1 open",
                                             "polyline 5,1,0 6,1,0 open",
                                             "polyline 7,0,7 8,0,8 3d",
                                             "CIRCLE"};
  ASSERT_EQ(modelSpaceText(m_db.get()), expected);
  const std::vector<std::string> kinds = modelSpaceText(m_db.get(), true);
  struct Case {
    int version;
    std::size_t sequenceEnds;  // in a DXF file
  };
  for (const Case& c : {Case{OdDb::kDwgVersionAC1012, 4}, Case{OdDb::kDwgVersionR2000, 2}}) {
    for (const int kind : {kDwg, kDxf, kBinaryDxf}) {
      SCOPED_TRACE(std::to_string(c.version) + (kind == kDwg ? " DWG" : kind == kDxf ? " ASCII DXF" : " binary DXF"));
      std::string written = dbtest::writeDrawingBytes(m_db.get(), kind, c.version);
      if (kind != kDwg) {
        EXPECT_EQ(occurrences(written, "SEQEND"), c.sequenceEnds);
      }
      std::string error;
      OdDbDatabasePtr again = tryLoad(written, error);
      ASSERT_FALSE(again.isNull()) << error;
      EXPECT_EQ(modelSpaceText(again.get()), expected);
      EXPECT_EQ(modelSpaceText(m_db.get(), true), kinds);
    }
  }
}

}  // namespace

}  // namespace fileio_drawing_round_trip_test

namespace fileio_drawing_round_trip_test {

namespace {

using LayoutViewportOrder = NewDatabaseFixture;

// The handles of the paper layout's viewports in the layout's order.
std::vector<OdUInt64> paperViewportHandles(OdDbDatabase* db) {
  std::vector<OdUInt64> out;
  OdDbBlockTableRecordPtr paper = OdDbBlockTableRecord::tryCast(db->idOfPaperSpace().fetchObject(OdDb::kForRead).get());
  if (paper.isNull()) return out;
  OdDbLayoutPtr layout = OdDbLayout::tryCast(paper->layoutId().fetchObject(OdDb::kForRead).get());
  if (layout.isNull()) return out;
  for (const OdDbObjectId& id : collectViewportIds(layout.get())) out.push_back(OdUInt64(id.handleValue()));
  return out;
}

// Files of R2000 and older keep no list of a layout's viewports; the reader takes them in the
// order of the paper block, whose first is the layout's own. A DXF file numbers them instead, and
// the numbers need not follow the block: here the last viewport of the block is the first by number.
TEST_F(LayoutViewportOrder, R2000FilesKeepTheLayoutsFirstViewport) {
  OdDbBlockTableRecordPtr paper =
      OdDbBlockTableRecord::tryCast(m_db->idOfPaperSpace().fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(paper.isNull());
  for (int i = 0; i < 3; ++i) {
    OdDbViewportPtr viewport = OdDbViewport::createObject();
    paper->addEntity(viewport);
  }
  paper = nullptr;
  std::string dxf = dbtest::writeDrawingBytes(m_db.get(), kDxf, OdDb::kDwgVersionR2000);
  // The viewports' numbers (group 69) turned round: the last in the block becomes the first.
  std::vector<std::size_t> numbers;
  for (std::size_t at = dxf.find("\r\nVIEWPORT\r\n"); at != std::string::npos;
       at = dxf.find("\r\nVIEWPORT\r\n", at + 1)) {
    const std::size_t group = dxf.find("\r\n 69\r\n", at);
    ASSERT_NE(group, std::string::npos);
    numbers.push_back(group + 7);
  }
  ASSERT_GE(numbers.size(), 3u);
  std::vector<std::string> values;
  for (std::size_t at : numbers) values.push_back(dxf.substr(at, dxf.find("\r\n", at) - at));
  for (std::size_t i = numbers.size(); i-- > 0;) {
    const std::size_t end = dxf.find("\r\n", numbers[i]);
    dxf.replace(numbers[i], end - numbers[i], values[values.size() - 1 - i]);
  }
  OdDbDatabasePtr fromDxf = dbtest::loadDrawingBytes(dxf);
  const std::vector<OdUInt64> order = paperViewportHandles(fromDxf.get());
  ASSERT_GE(order.size(), 3u);
  std::string dwg = dbtest::writeDrawingBytes(fromDxf.get(), kDwg, OdDb::kDwgVersionR2000);
  EXPECT_EQ(paperViewportHandles(fromDxf.get()), order) << "the drawing in memory keeps its order";
  OdDbDatabasePtr again = dbtest::loadDrawingBytes(dwg);
  EXPECT_EQ(paperViewportHandles(again.get()), order);
}

}  // namespace

}  // namespace fileio_drawing_round_trip_test
