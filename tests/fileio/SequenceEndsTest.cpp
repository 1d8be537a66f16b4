// Files whose sequences (a polyline's vertices, an insert's attributes), tables, blocks or sections
// lack their ends, or whose TABLES section comes after the records that use it or not at all: the
// record that follows ends what lacks its end as that end would, what was read is drawn as the
// whole drawing draws, and each missing end is named once in the repair report. DXF of R12, R2000
// and R2013, ASCII and binary, and the sequence ends of DWG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "database/blocks/OdEntitySeqEndContainer.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/support/FixtureFile.h"
#include "tests/support/PictureFixture.h"
#include "tests/support/SharedDrawings.h"
#include "tests/support/TestText.h"

namespace fileio_sequence_ends_test {

namespace {

using testpicture::Picture;

int differing(const Picture& a, const Picture& b) {
  if (a.width() != b.width() || a.height() != b.height()) return a.width() * a.height() + 1;
  int count = 0;
  for (long row = 0; row < a.height(); ++row)
    for (long x = 0; x < a.width(); ++x) count += a.rgb(x, row) != b.rgb(x, row);
  return count;
}

// The pixels of the red line or of the blue circle (on black): how many, and their box.
struct Ink {
  int count = 0;
  long left = 0, top = 0, right = -1, bottom = -1;
  // The same drawing of another view of the same size (its curves divided otherwise).
  bool near(const Ink& other) const {
    const auto close = [](long a, long b) { return a - b <= 1 && b - a <= 1; };
    return close(left, other.left) && close(top, other.top) && close(right, other.right) &&
           close(bottom, other.bottom) && count * 10 >= other.count * 9 && other.count * 10 >= count * 9;
  }
};

Ink inkOf(const Picture& picture, bool red) {
  Ink ink;
  for (long row = 0; row < picture.height(); ++row) {
    for (long x = 0; x < picture.width(); ++x) {
      const OdUInt32 rgb = picture.rgb(x, row);
      const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
      if (!(red ? r > 96 && g < 48 && b < 48 : b > 96 && r < 48 && g < 48)) continue;
      if (ink.count++ == 0) {
        ink.left = ink.right = x;
        ink.top = ink.bottom = row;
      }
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, row);
      ink.bottom = std::max(ink.bottom, row);
    }
  }
  return ink;
}

// One record of a DXF file: the name of its group 0, the section it stands in, and its bytes.
struct Record {
  std::string name;
  std::string section;
  std::size_t begin;
  std::size_t end;
};

template <class Harness>
void walkRecords(Harness& harness, std::string& bytes, std::size_t start, std::vector<Record>& out) {
  harness.readFrom(bytes);
  auto& filer = *harness.filer;
  filer.seekTo(static_cast<OdInt64>(start), 0);
  std::string section;
  for (;;) {
    const std::size_t at = static_cast<std::size_t>(filer.position());
    const int code = filer.nextGroupCode();
    if (code == 0) {
      if (!out.empty()) out.back().end = at;
      const std::string name = dbtest::narrow(filer.readString());
      out.push_back(Record{name, section, at, bytes.size()});
      if (name == "EOF") break;
    } else if (code == 2 && !out.empty() && out.back().name == "SECTION") {
      section = dbtest::narrow(filer.readString());
      out.back().section = section;
    }
  }
}

// The records of the file, read through the engine's own filers.
std::vector<Record> recordsOf(std::string& bytes, int version) {
  std::vector<Record> out;
  if (bytes.compare(0, 18, "AutoCAD Binary DXF") == 0) {
    dxftest::Binary binary(version);
    binary.filer->setCodeWidth(bytes.size() > 23 && bytes[22] == 0 && bytes[23] == 0 ? 2 : 1);
    walkRecords(binary, bytes, 22, out);
  } else {
    dxftest::Ascii ascii(version);
    walkRecords(ascii, bytes, 0, out);
  }
  return out;
}

// The file made of the records kept, in the order given, with what comes before the first.
std::string fileOf(const std::string& bytes, const std::vector<Record>& records) {
  std::string out = bytes.substr(0, records.empty() ? bytes.size() : records.front().begin);
  for (const Record& r : records) out += bytes.substr(r.begin, r.end - r.begin);
  return out;
}

// The warning's words before the record it names, by the end the file lacks.
std::string noteOfMissing(const std::string& end) {
  if (end == "SEQEND") return "1 sequence without its end is closed where the next record begins: ";
  if (end == "ENDTAB") return "1 table without its end is closed where the next record begins: ";
  if (end == "ENDBLK") return "1 block without its end is closed where the next record begins: ";
  if (end == "ENDSEC") return "1 section without its end is closed where the next record begins: ";
  return "1 file without its EOF is read to its end: ";
}

// The ENDBLK records of the block definitions of an R12 or older DWG file: the offset of each.
std::vector<std::size_t> oldDwgBlockEnds(const std::string& bytes) {
  std::vector<std::size_t> ends;
  const auto u16 = [&](std::size_t at) {
    return std::size_t(OdUInt8(bytes[at])) | std::size_t(OdUInt8(bytes[at + 1])) << 8;
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (bytes.size() < 0x2C) return ends;
  const std::size_t start = u32(0x1C), end = std::min(bytes.size(), start + (u32(0x20) & 0x3FFFFFFF));
  for (std::size_t at = start; at + 4 <= end;) {
    const std::size_t length = u16(at + 2);
    if (length < 6 || at + length > end) break;
    if (OdUInt8(bytes[at]) == 13) ends.push_back(at);
    at += length;
  }
  return ends;
}

// The file with the record at the offset erased in place (its type's high bit set), its checksum
// made again where it has one.
std::string erasedRecord(std::string bytes, std::size_t at) {
  const std::size_t length = std::size_t(OdUInt8(bytes[at + 2])) | std::size_t(OdUInt8(bytes[at + 3])) << 8;
  const auto* record = reinterpret_cast<const OdUInt8*>(bytes.data() + at);
  const bool checked = OdStreamWithCrc16::update(0xC0C1, record, length) == 0;
  bytes[at] = char(OdUInt8(bytes[at]) | 0x80);
  if (checked) {
    const OdUInt16 crc = OdStreamWithCrc16::update(0xC0C1, record, length - 2);
    bytes[at + length - 2] = char(crc & 0xFF);
    bytes[at + length - 1] = char(crc >> 8);
  }
  return bytes;
}

const char* const kVersionNames[] = {"R12", "R2000", "R2013"};
const int kVersions[] = {OdDb::kDwgVersionR12, OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2013};

class SequenceEnds : public PictureFixture {
 protected:
  struct Converted {
    bool loaded = false;
    int error = 0;
    Picture picture;
    std::vector<std::string> warnings;
  };
  // The drawing of the bytes, loaded with a host of its own and drawn as the converter draws its
  // active layout; the repair report's lines.
  Converted convert(std::string bytes, const std::string& name) {
    Converted out;
    m_loaded = nullptr;
    m_host.repairReport().clear();
    m_loadedBytes = std::move(bytes);
    try {
      m_loaded = dbtest::loadDrawingBytes(m_loadedBytes, &m_host);
    } catch (const OdError& error) {
      out.error = error.code();
      return out;
    }
    out.loaded = true;
    out.picture = testpicture::drawActiveLayout(*m_loaded, name, 200, 150);
    out.warnings = m_host.repairReport().warnings();
    m_loaded = nullptr;
    return out;
  }
  // The fixture of model space's red line and blue circle beside a block of a line, a polyline and
  // an attribute definition, its insert with an attribute, and a 3D polyline.
  OdDbDatabasePtr loadFixture() {
    m_fixtureBytes = dbtest::fixtureBytes("fileio/sequences_and_ends.dxf");
    return dbtest::loadDrawingBytes(m_fixtureBytes, &m_fixtureHost);
  }
  void TearDown() override {
    m_loaded = nullptr;
    PictureFixture::TearDown();
  }

  OdStaticRxObject<OdDbHostAppServices> m_host;
  OdStaticRxObject<OdDbHostAppServices> m_fixtureHost;
  std::string m_loadedBytes;
  std::string m_fixtureBytes;
  OdDbDatabasePtr m_loaded;
};

}  // namespace

// The reproducers beside their controls, the same drawings with their SEQEND: a polyline's
// vertices (R12) and an insert's attribute (R2013) followed by the line and the circle.
TEST_F(SequenceEnds, ReproducersDrawAsTheirControls) {
  const struct {
    const char* reproducer;
    const char* control;
    const char* named;
  } cases[] = {
      {"fileio/r12_polyline_without_seqend.dxf", "fileio/r12_polyline_with_seqend.dxf",
       "POLYLINE: no SEQEND before LINE"},
      {"fileio/r2013_insert_without_seqend.dxf", "fileio/r2013_insert_with_seqend.dxf",
       "INSERT (handle 34): no SEQEND before LINE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reproducer);
    const Converted control = convert(dbtest::fixtureBytes(c.control), "control");
    ASSERT_TRUE(control.loaded) << control.error;
    EXPECT_TRUE(control.warnings.empty());
    EXPECT_GT(inkOf(control.picture, true).count, 100);
    EXPECT_GT(inkOf(control.picture, false).count, 100);
    const Converted reproducer = convert(dbtest::fixtureBytes(c.reproducer), "reproducer");
    ASSERT_TRUE(reproducer.loaded) << reproducer.error;
    EXPECT_EQ(differing(reproducer.picture, control.picture), 0);
    EXPECT_EQ(reproducer.warnings, std::vector<std::string>{noteOfMissing("SEQEND") + c.named});
  }
}

// The fixture written by the engine as DXF of each version and encoding, then each end it holds
// left out in turn (every SEQEND, ENDTAB, ENDBLK and ENDSEC, and the EOF, with words that read as
// no groups after it or not), and in a later file the TABLES section moved to the end or left out:
// every one loads, draws as the whole file draws (the line and the circle at least, without the
// tables), and names what it lacks once.
TEST_F(SequenceEnds, EveryEndLeftOutIsNamedOnceAndCostsNothingElse) {
  OdDbDatabasePtr db = loadFixture();
  ASSERT_FALSE(db.isNull());
  for (int v = 0; v < 3; ++v) {
    for (int kind : {1, 2}) {
      const std::string form = std::string(kVersionNames[v]) + (kind == 2 ? " binary" : " ASCII");
      SCOPED_TRACE(form);
      std::string whole = dbtest::writeDrawingBytes(db.get(), kind, kVersions[v]);
      const Converted control = convert(whole, form + " whole");
      ASSERT_TRUE(control.loaded) << control.error;
      EXPECT_TRUE(control.warnings.empty()) << control.warnings[0];
      const Ink red = inkOf(control.picture, true);
      const Ink blue = inkOf(control.picture, false);
      EXPECT_GT(red.count, 50);
      EXPECT_GT(blue.count, 50);
      const std::vector<Record> records = recordsOf(whole, kVersions[v]);
      ASSERT_GT(records.size(), 10u);

      struct Variant {
        std::string what;
        std::vector<Record> records;
        std::string note;  // the start of the one warning
        bool tablesLost = false;
        std::string after;  // what follows the last record
        std::string secondNote = std::string();  // the start of a second one
      };
      std::vector<Variant> variants;
      std::map<std::string, int> met;
      for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& name = records[i].name;
        if (name != "SEQEND" && name != "ENDTAB" && name != "ENDBLK" && name != "ENDSEC" && name != "EOF") continue;
        std::vector<Record> kept = records;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        variants.push_back(Variant{"no " + name + " #" + std::to_string(met[name]++) + " in " + records[i].section,
                                   kept, noteOfMissing(name), false, ""});
        // Without its EOF, what follows the last section ends the file though it reads as no groups.
        if (name == "EOF")
          variants.push_back(Variant{"no EOF, words after", kept, noteOfMissing(name), false, "ignore\ninvalid\n"});
      }
      // The file ends right after the last record of its last section: both ends are named, the
      // record kept.
      {
        std::vector<Record> kept(records.begin(), records.end() - 2);
        ASSERT_EQ(records[records.size() - 2].name, "ENDSEC");
        variants.push_back(Variant{
            "no ENDSEC and EOF after the last record", kept,
            noteOfMissing("ENDSEC") + "section " + records.back().section + ": no ENDSEC before the end of the file",
            false, "", noteOfMissing("EOF")});
      }
      // An old file needs no TABLES section before its entities; a later one names its records by
      // handle.
      if (kVersions[v] > OdDb::kDwgVersionR12) {
        std::vector<Record> tables, rest;
        for (const Record& r : records) (r.section == "TABLES" ? tables : rest).push_back(r);
        ASSERT_FALSE(tables.empty());
        std::vector<Record> last(rest.begin(), rest.end() - 1);
        last.insert(last.end(), tables.begin(), tables.end());
        last.push_back(rest.back());
        variants.push_back(Variant{"TABLES last", last, "1 TABLES section after the records that use it", false, ""});
        variants.push_back(
            Variant{"no TABLES", rest, "1 block record the file lacks is made from its block: ", true, ""});
      }
      for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.what);
        const Converted read = convert(fileOf(whole, variant.records) + variant.after, form + " " + variant.what);
        ASSERT_TRUE(read.loaded) << read.error;
        if (variant.tablesLost) {
          // The viewport table goes with the tables: the circle's curve is divided otherwise.
          EXPECT_TRUE(inkOf(read.picture, true).near(red));
          EXPECT_TRUE(inkOf(read.picture, false).near(blue));
        } else {
          EXPECT_EQ(differing(read.picture, control.picture), 0);
        }
        int naming = 0;
        for (const std::string& line : read.warnings) naming += line.compare(0, variant.note.size(), variant.note) == 0;
        EXPECT_EQ(naming, 1) << testing::PrintToString(read.warnings);
        if (!variant.secondNote.empty()) {
          int second = 0;
          for (const std::string& line : read.warnings)
            second += line.compare(0, variant.secondNote.size(), variant.secondNote) == 0;
          EXPECT_EQ(second, 1) << testing::PrintToString(read.warnings);
          naming += second;
        }
        // Without the tables the layouts' links name block records the file lacks: those links
        // are dropped and named too.
        std::size_t others = read.warnings.size() - static_cast<std::size_t>(naming);
        if (variant.tablesLost)
          for (const std::string& line : read.warnings)
            others -= line.find(
                          "name no record of the kind they need are dropped, the first block record link of "
                          "LAYOUT") != std::string::npos;
        EXPECT_EQ(others, 0u) << testing::PrintToString(read.warnings);
      }
    }
  }
}

// The fixture written as DXF of each version and encoding, and cut after each of its sections
// (with its EOF, and without): every one loads what it holds, without recovery, the records it
// lacks made as for a whole file. Cut before its entities it draws nothing; cut after them (an old
// file ends there) it draws the line and the circle. Only a missing EOF is named among its ends.
TEST_F(SequenceEnds, AFileCutAfterEachSectionLoadsWhatItHolds) {
  OdDbDatabasePtr db = loadFixture();
  ASSERT_FALSE(db.isNull());
  int cuts = 0;
  for (int v = 0; v < 3; ++v) {
    for (int kind : {1, 2}) {
      const std::string form = std::string(kVersionNames[v]) + (kind == 2 ? " binary" : " ASCII");
      SCOPED_TRACE(form);
      std::string whole = dbtest::writeDrawingBytes(db.get(), kind, kVersions[v]);
      const Converted control = convert(whole, form + " whole");
      ASSERT_TRUE(control.loaded) << control.error;
      const std::vector<Record> records = recordsOf(whole, kVersions[v]);
      ASSERT_GT(records.size(), 10u);
      const Record& eof = records.back();
      ASSERT_EQ(eof.name, "EOF");
      bool entitiesRead = false;
      for (std::size_t i = 0; i + 2 < records.size(); ++i) {
        if (records[i].name != "ENDSEC") continue;
        entitiesRead = entitiesRead || records[i].section == "ENTITIES";
        for (const bool withEof : {true, false}) {
          SCOPED_TRACE("cut after " + records[i].section + (withEof ? " and its EOF" : ""));
          ++cuts;
          std::vector<Record> kept(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(i) + 1);
          if (withEof) kept.push_back(eof);
          const Converted read = convert(fileOf(whole, kept), form + " cut");
          ASSERT_TRUE(read.loaded) << read.error;
          const bool namesEof = std::any_of(read.warnings.begin(), read.warnings.end(), [](const std::string& line) {
            return line.rfind("1 file without its EOF is read to its end: DXF file (after the section ", 0) == 0;
          });
          EXPECT_EQ(namesEof, !withEof) << testing::PrintToString(read.warnings);
          for (const std::string& line : read.warnings) EXPECT_EQ(line.find("section without"), std::string::npos);
          EXPECT_EQ(inkOf(read.picture, true).count > 50, entitiesRead);
          EXPECT_EQ(inkOf(read.picture, false).count > 50, entitiesRead);
        }
      }
    }
  }
  EXPECT_GT(cuts, 40);
}

// A DWG polyline or insert written without its sequence end: the owner keeps its members, the
// picture is the whole file's, and the missing end is named.
TEST_F(SequenceEnds, DwgSequencesWithoutTheirEndAreNamed) {
  for (int v = 1; v < 3; ++v) {
    SCOPED_TRACE(kVersionNames[v]);
    Picture control;
    {
      OdDbDatabasePtr db = loadFixture();
      const Converted whole = convert(dbtest::writeDrawingBytes(db.get(), 0, kVersions[v]), "whole");
      ASSERT_TRUE(whole.loaded) << whole.error;
      EXPECT_TRUE(whole.warnings.empty());
      control = whole.picture;
    }
    const struct {
      OdObjectHandle owner;
      const char* named;
    } cases[] = {{OdObjectHandle(0x40), "POLYLINE (handle 40): no SEQEND handle"},
                 {OdObjectHandle(0x34), "INSERT (handle 34): no SEQEND handle"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.named);
      OdDbDatabasePtr db = loadFixture();
      OdDbObjectPtr owner = db->idFromHandle(c.owner).fetchObject(OdDb::kForWrite);
      ASSERT_FALSE(owner.isNull());
      auto* sequence =
          dynamic_cast<OdEntitySeqEndContainer*>(OdDbObjectImpl::getImpl(owner.get())->entityContainerPart());
      ASSERT_NE(sequence, nullptr);
      const OdDbObjectId end = sequence->sequenceEndId();
      ASSERT_FALSE(end.isNull());
      // Left out of the file, and out of the owner's record.
      end.stub()->setFlags(OdDbIdStub::kErased, true);
      sequence->setSequenceEndId(OdDbObjectId());
      owner = nullptr;
      const Converted read = convert(dbtest::writeDrawingBytes(db.get(), 0, kVersions[v]), c.named);
      ASSERT_TRUE(read.loaded) << read.error;
      EXPECT_EQ(differing(read.picture, control), 0);
      EXPECT_EQ(read.warnings, std::vector<std::string>{noteOfMissing("SEQEND") + c.named});
    }
  }
}

// A block definition of an old DWG file without its ENDBLK ends where the next block's BLOCK record
// begins (or with the blocks), as its end would: each block keeps its own entities and origin, the
// picture is the whole file's, and the block is named. The shared old drawings, each ENDBLK in turn.
TEST_F(SequenceEnds, OldDwgBlockWithoutItsEndEndsAtTheNextBlock) {
  int met = 0;
  for (const char* file : {"r9_entities.dwg", "r10_entities.dwg", "r11_entities-2d.dwg", "r11_entities-3d.dwg"}) {
    SCOPED_TRACE(file);
    std::string whole;
    if (!corpus::readBytes(corpus::drawingPath(file), whole)) continue;
    const auto contents = [](OdDbDatabase* db) {
      std::map<std::string, std::vector<std::string>> out;
      OdDbBlockTablePtr table = OdDbBlockTablePtr::cast(db->idOfBlockTable().fetchObject());
      for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(it->currentId().fetchObject());
        std::vector<std::string>& kinds = out[dbtest::narrow(block->recordName())];
        for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce())
          kinds.push_back(dbtest::narrow(e->openCurrent()->classDescriptor()->dxfName()));
        kinds.push_back(std::to_string(block->fetchOrigin().x) + "," + std::to_string(block->fetchOrigin().y));
      }
      return out;
    };
    const Converted control = convert(whole, "whole");
    ASSERT_TRUE(control.loaded) << control.error;
    std::string kept = whole;
    const auto expected = contents(dbtest::loadDrawingBytes(kept, &m_host).get());
    for (const std::size_t at : oldDwgBlockEnds(whole)) {
      SCOPED_TRACE("ENDBLK at " + std::to_string(at));
      ++met;
      std::string spoiled = erasedRecord(whole, at);
      const Converted read = convert(spoiled, "no ENDBLK");
      ASSERT_TRUE(read.loaded) << read.error;
      EXPECT_EQ(differing(read.picture, control.picture), 0);
      ASSERT_EQ(read.warnings.size(), 1u) << testing::PrintToString(read.warnings);
      EXPECT_EQ(read.warnings[0].rfind(noteOfMissing("ENDBLK") + "BLOCK \"", 0), 0u) << read.warnings[0];
      std::string again = erasedRecord(whole, at);
      EXPECT_EQ(contents(dbtest::loadDrawingBytes(again, &m_host).get()), expected);
    }
  }
  if (met == 0) GTEST_SKIP() << "the shared old drawings are absent";
}

}  // namespace fileio_sequence_ends_test
