// Small paged files show the faults of the section pass of the R2004 to R2013 loaders, and byte
// fixtures the UTF-16 texts of the newer loader (the real drawings are checked with the others, one
// test per drawing).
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

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "fileio/dwg/OdDwgR18FileLoader.h"
#include "fileio/dwg/OdDwgR24FileLoader.h"
#include "R18FileBuilder.h"
#include "R21FileBuilder.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "platform/CaseMap.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace fileio_r18_load_drawings_test {

namespace {

class R18LoadDrawingsTest : public DatabaseModuleFixture {};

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

// The findings and information lines of a recovering load, one line each: "name: value / default".
class RecordingAudit : public OdDbAuditInfo {
 public:
  std::vector<std::string> lines;
  void reportNamedError(const OdString& name, const OdString& value, const OdString&,
                        const OdString& defaultText) override {
    lines.push_back(narrowed(name) + ": " + narrowed(value) + " / " + narrowed(defaultText));
  }
  void reportInfo(const OdString& text) override { lines.push_back(narrowed(text)); }

 private:
  static std::string narrowed(const OdString& text) {
    std::string out;
    for (int i = 0; i < text.getLength(); ++i) out += static_cast<char>(text.c_str()[i]);
    return out;
  }
};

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
  RecordingAudit audit;
  EXPECT_EQ(loadCode(pagedFile(noHeader), &audit), eRecoveryFailed);
  EXPECT_EQ(audit.foundErrorTotal(), 2);
  // Each section fault is reported once, with what was done: the damaged section left out, the
  // missing one failing the recovery.
  const std::vector<std::string> expected = {"Recover .dwg file.",
                                             ".dwg file: File section \"AcDb:Classes\" has invalid data / Removed",
                                             ".dwg file: File section \"AcDb:Header\" has invalid data / Failed"};
  EXPECT_EQ(audit.lines, expected);

  // Without its classes the recovery goes on to the header; header variables that end at once are
  // left out too.
  SectionSet noClasses{true, true, false, true};
  EXPECT_EQ(loadCode(pagedFile(noClasses)), eDwgFileNeedsRecovery);
  RecordingAudit second;
  loadCode(pagedFile(noClasses), &second);
  ASSERT_GE(second.lines.size(), 3u);
  EXPECT_EQ(second.lines[1], ".dwg file: File section \"AcDb:Classes\" has invalid data / Failed");
  EXPECT_EQ(second.lines[2], ".dwg file: File section \"AcDb:Header\" has invalid data / Removed");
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

// The loader over a container whose maps it has read, as the section pass begins.
class ContainerLoader : public OdDwgR18FileLoader {
 public:
  void open(OdStreamBuf* file) {
    attachStream(file);
    m_drawingFile = file;
    readContainerHeader();
  }
};

// A drawing's VBA project is read from its own section, past the section's 16-byte head; a count
// of 0 reads nothing, and a drawing without the section needs recovery when a project is asked for.
TEST_F(R18LoadDrawingsTest, VbaProjectComesFromItsSection) {
  Bytes project(16, 0xEE);
  for (const char c : std::string("PROJECT")) project.push_back(static_cast<OdUInt8>(c));
  for (const bool withSection : {true, false}) {
    SCOPED_TRACE(withSection ? "with the section" : "without it");
    r18test::R18FileBuilder b;
    const r18test::PageRecord handles = b.addDataPage(1, kEmptyMap, true, 0);
    b.addSection("AcDb:Handles", kEmptyMap.size(), 0x7400, 2, 1, {handles}, 0);
    if (withSection) {
      const r18test::PageRecord page = b.addDataPage(2, project, true, 0);
      b.addSection("AcDb:VBAProject", project.size(), 0x7400, 2, 2, {page}, 0);
    }
    Bytes file = b.build();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(file.data(), file.size());
    OdSmartPtr<ContainerLoader> loader = OdRxObjectImpl<ContainerLoader>::createObject();
    loader->open(stream.get());
    OdArray<OdUInt8> bytes;
    loader->readVbaProject(0, bytes);
    EXPECT_TRUE(bytes.isEmpty());
    bytes.resize(7);
    if (!withSection) {
      EXPECT_THROW(loader->readVbaProject(7, bytes), OdError);
      continue;
    }
    loader->readVbaProject(7, bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.getPtr()), bytes.size()), "PROJECT");
    // More bytes than the section holds are refused.
    bytes.resize(8);
    EXPECT_THROW(loader->readVbaProject(8, bytes), OdError);
  }
}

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

}  // namespace fileio_r18_load_drawings_test
