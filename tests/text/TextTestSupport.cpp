/*
 * Implements the fixtures and font builders that the text tests share. The fixtures bring up the
 * runtime, the font root module or a style record, and those that start a runtime also stop it.
 * The builders turn shape definitions into SHX bytes in memory, adding an information record with
 * code 0 ahead of the caller's shapes. Those bytes go through a stream to the font loader, and a
 * character of the loaded font can then be drawn into a recording geometry.
 */
#include "TextTestSupport.h"

#include <sys/stat.h>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "runtime/strings/OdCodePage.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "runtime/errors/OdError.h"
#include "text/services/OdDbRootModule.h"

namespace texttest {

// One handle serves every suite derived from this class; it is filled when a suite starts and
// emptied when it ends.
OdRxModulePtr& CorpusSuite::module() {
  static OdRxModulePtr held;
  return held;
}

const std::vector<std::string>& exampleTwins() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    for (const char* version : {"r13", "r14", "2000", "2004", "2007", "2010", "2013"})
      for (const char* kind : {".dwg", ".dxf"}) out.push_back(std::string("example_") + version + kind);
    return out;
  }();
  return files;
}

void IsoStyleFixture::SetUp() {
  NewDatabaseFixture::SetUp();
  // A fatal failure in the base SetUp only returns from that function, so it is checked here
  // before m_db is used.
  if (HasFatalFailure()) return;
  const std::string path = testFontPath("iso3098.shx");
  if (path.empty()) GTEST_SKIP() << "the test fonts are not available";
  OdDbTextStyleTablePtr table =
      OdDbTextStyleTablePtr::cast(m_db->idOfTextStyleTable().fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(table.isNull());
  OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
  record->setRecordName(OdString(u"Iso"));
  record->setFontFileName(wide(path));
  m_styleId = table->addRecord(record);
}

void CorpusSuite::SetUpTestSuite() { module() = dbtest::startDatabaseRuntime(); }

void CorpusSuite::TearDownTestSuite() {
  // The order matters: cached drawings go while the runtime is still held, then the handle, and
  // only then is the runtime stopped.
  corpus::releaseLoaded();
  module() = nullptr;
  if (!dbtest::stopDatabaseRuntime()) ADD_FAILURE() << "the run time did not stop cleanly";
}

// The runtime is started with this object's address, so it is static and outlives each test.
OdStaticRxObject<ExSystemServices>& FontFixture::services() {
  static OdStaticRxObject<ExSystemServices> s;
  return s;
}

void FontFixture::SetUp() {
  ASSERT_TRUE(startObjectRuntime(&services()));
  acquireRootModule();
}

void FontFixture::TearDown() {
  try {
    releaseRootModule();
    stopObjectRuntime();
  } catch (const OdError&) {
    ADD_FAILURE() << "the run time did not stop cleanly";
  }
}

OdStreamBufPtr streamOver(std::vector<OdUInt8>& bytes) {
  // The stream works on the vector's own storage, so the vector must not be resized or destroyed
  // while the stream is in use.
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  return OdStreamBufPtr(stream);
}

std::string testFontPath(const char* name) {
  const std::string path = std::string(RASTOVA_TESTDATA_DIR) + "/fonts/" + name;
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? path : std::string();
}

OdString wide(const std::string& s) {
  std::vector<OdChar> units;
  utf8ToWide(s.c_str(), static_cast<int>(s.size()), units);
  // An empty vector may have a null data pointer, so that case builds the empty string directly.
  return units.empty() ? OdString() : OdString(units.data());
}

namespace {

// Appends the low 16 bits, low byte first: 130 becomes 0x82, 0x00. Higher bits are dropped.
void putWord(std::vector<OdUInt8>& out, unsigned v) {
  out.push_back(static_cast<OdUInt8>(v & 0xFF));
  out.push_back(static_cast<OdUInt8>((v >> 8) & 0xFF));
}

// A record is the name, a 0, the program and a closing 0. BOX with the bytes 1, 0x10 gives 7
// bytes, and that size goes into the file.
std::vector<OdUInt8> recordOf(const ShapeDef& shape) {
  std::vector<OdUInt8> r(shape.name.begin(), shape.name.end());
  r.push_back(0);
  r.insert(r.end(), shape.bytes.begin(), shape.bytes.end());
  r.push_back(0);
  return r;
}

std::vector<ShapeDef> withInfo(const std::vector<ShapeDef>& shapes, std::vector<OdUInt8> info) {
  std::vector<ShapeDef> all;
  ShapeDef zero{0, "test font", {}};
  zero.bytes = std::move(info);
  all.push_back(zero);
  all.insert(all.end(), shapes.begin(), shapes.end());
  return all;
}

}  // namespace

std::vector<OdUInt8> shapeFontFile(const std::vector<ShapeDef>& shapes, int above, int below, const char* header) {
  // The information record holds above, below and modes where a shape has its program.
  const std::vector<ShapeDef> all = withInfo(shapes, {static_cast<OdUInt8>(above), static_cast<OdUInt8>(below)});
  std::vector<OdUInt8> out(header, header + std::char_traits<char>::length(header));
  putWord(out, 0);
  putWord(out, 0);
  // The count includes the information record, so two shapes write 3.
  putWord(out, static_cast<unsigned>(all.size()));
  // The records are built first because the index, which precedes them, needs their sizes. It
  // holds no offsets, so records must follow in index order.
  std::vector<std::vector<OdUInt8>> records;
  for (const ShapeDef& s : all) records.push_back(recordOf(s));
  for (std::size_t i = 0; i < all.size(); ++i) {
    putWord(out, all[i].code);
    putWord(out, static_cast<unsigned>(records[i].size()));
  }
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

std::vector<OdUInt8> unifontFile(const std::vector<ShapeDef>& shapes, int above, int below) {
  const std::vector<ShapeDef> all =
      withInfo(shapes, {static_cast<OdUInt8>(above), static_cast<OdUInt8>(below), 0, 0, 0});
  const char* header = "AutoCAD-86 unifont 1.0\r\n\x1a";
  std::vector<OdUInt8> out(header, header + std::char_traits<char>::length(header));
  putWord(out, static_cast<unsigned>(all.size()));
  // There is no separate index here: each code and size stands right before its own record.
  for (const ShapeDef& s : all) {
    const std::vector<OdUInt8> r = recordOf(s);
    putWord(out, s.code);
    putWord(out, static_cast<unsigned>(r.size()));
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

std::vector<OdUInt8> bigFontFile(const std::vector<ShapeDef>& shapes,
                                 const std::vector<std::pair<OdUInt16, OdUInt16>>& ranges,
                                 const std::vector<OdUInt8>& info) {
  const char* header = "AutoCAD-86 bigfont 1.0\r\n\x1a";
  std::vector<OdUInt8> out(header, header + std::char_traits<char>::length(header));
  putWord(out, 0);
  putWord(out, static_cast<unsigned>(shapes.size() + 1));
  putWord(out, static_cast<unsigned>(ranges.size()));
  for (const auto& r : ranges) {
    putWord(out, r.first);
    putWord(out, r.second);
  }
  const std::size_t indexStart = out.size();
  // An index entry takes four words, 8 bytes, and offsets count from the start of the file. With
  // one range and one shape, the index starts at 35 and the data at 35 + 16 = 51.
  const std::size_t dataStart = indexStart + 8 * (shapes.size() + 1);
  std::vector<OdUInt8> data;
  // Built by hand, since recordOf would append a 0 after the information bytes.
  std::vector<OdUInt8> infoRecord{'b', 'i', 'g', 0};
  infoRecord.insert(infoRecord.end(), info.begin(), info.end());
  data.insert(data.end(), infoRecord.begin(), infoRecord.end());
  std::vector<std::pair<OdUInt16, std::size_t>> offsets;
  offsets.emplace_back(0, dataStart);
  for (const ShapeDef& s : shapes) {
    // The offset is taken before the record is appended, so it points at the record's first byte.
    // After five information bytes the first shape lies 9 bytes into the data.
    offsets.emplace_back(s.code, dataStart + data.size());
    const std::vector<OdUInt8> r = recordOf(s);
    data.insert(data.end(), r.begin(), r.end());
  }
  for (const auto& [code, offset] : offsets) {
    putWord(out, code);
    putWord(out, 0);
    // The offset is split into two words, low half first, so data beyond 65535 bytes can still be
    // reached.
    putWord(out, static_cast<unsigned>(offset & 0xFFFF));
    putWord(out, static_cast<unsigned>(offset >> 16));
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

OdShxFontPtr loadShx(std::vector<OdUInt8>& bytes) {
  OdStreamBufPtr stream = streamOver(bytes);
  OdFontPtr font = loadShxFontFromStream(stream.get());
  return OdShxFontPtr::cast(font);
}

OdResult drawInto(OdFont& font, OdUInt16 code, RecordingGeometry& geometry, OdGeFlatVector& advance,
                  const OdTextCharProperties& properties) {
  // Only the recording is cleared; the offer count and the offered boxes of a reused geometry keep
  // growing.
  geometry.rec.clear();
  return font.emitCharacterGeometry(code, advance, &geometry, properties);
}

}  // namespace texttest
