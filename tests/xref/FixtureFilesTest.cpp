// The drawings of tests/data/xref: a host with an attached reference that nests another, an overlay,
// a missing reference, and two drawings that reference each other. The disabled test writes them
// again from the lists below; the others read the written files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xref/XrefFixtures.h"
#include "xref/OdDbXrefLoader.h"

namespace xref_FixtureFilesTest {

using namespace xreftest;
namespace fs = std::filesystem;

// Describes a small set of drawings as lists of lines and references, can write them to disk, and
// loads the written files to check how references resolve. The lists are the source of the entity
// counts the tests expect, so a change to them calls for writing the files again and adjusting the
// counts. Loading goes through m_host, which also gathers the warnings that the tests count.
const fs::path kFolder = fs::path(RASTOVA_FIXTURE_DIR) / "xref";

struct DrawingFile {
  const char* file;
  std::vector<LineSpec> lines;
  std::vector<XrefSpec> xrefs;
};

// Gives four lines that start and end at the lower left corner: a 10 by 20 box at the origin runs
// (0,0), (10,0), (10,20), (0,20), (0,0).
std::vector<LineSpec> box(const char* layer, double x, double y, double w, double h) {
  return {{layer, x, y, x + w, y},
          {layer, x + w, y, x + w, y + h},
          {layer, x + w, y + h, x, y + h},
          {layer, x, y + h, x, y}};
}

std::vector<DrawingFile> drawings() {
  std::vector<LineSpec> host = box("0", 0, 0, 100, 60);
  std::vector<LineSpec> walls = box("WALLS", 0, 0, 40, 30);
  walls.push_back({"WALLS", 0, 0, 40, 30});
  std::vector<LineSpec> pipes = {{"PIPES", 0, 0, 5, 8}, {"PIPES", 5, 8, 10, 0}, {"PIPES", 10, 0, 15, 8}};
  std::vector<LineSpec> doors = box("DOORS", 0, 0, 10, 20);
  doors.push_back({"DOORS", 0, 20, 10, 0});
  std::vector<LineSpec> a = box("A", 0, 0, 20, 20);
  std::vector<LineSpec> b = box("B", 0, 0, 10, 10);
  // No entry bears the name xref_missing.dwg, so writing the set never creates the file that
  // "MISSING" points to.
  return {
      {"xref_host.dwg",
       host,
       {{"WALLS", "xref_walls.dwg", false, 5, 5},
        {"DOORS", "xref_doors.dwg", true, 70, 20},
        {"MISSING", "xref_missing.dwg", false, 60, 5}}},
      {"xref_walls.dwg", walls, {{"PIPES", "xref_pipes.dwg", false, 12, 10}}},
      {"xref_pipes.dwg", pipes, {}},
      {"xref_doors.dwg", doors, {}},
      {"xref_cycle_a.dwg", a, {{"CYCLE_B", "xref_cycle_b.dwg", false, 30, 0}}},
      {"xref_cycle_b.dwg", b, {{"CYCLE_A", "xref_cycle_a.dwg", false, 0, 15}}},
  };
}

class XrefFixtureFiles : public DatabaseModuleFixture {
 protected:
  OdStaticRxObject<FolderHost> m_host;
};

// The DISABLED_ prefix keeps GoogleTest from running this unless disabled tests are asked for, so
// an ordinary run leaves the files alone.
TEST_F(XrefFixtureFiles, DISABLED_Write) {
  for (const DrawingFile& d : drawings()) writeDrawing(kFolder / d.file, &m_host, d.lines, d.xrefs);
}

TEST_F(XrefFixtureFiles, HostLoadsItsReferencesNestedTwoDeep) {
  // Without the files the test is skipped instead of failing.
  if (!fs::exists(kFolder / "xref_host.dwg")) GTEST_SKIP() << "no fixtures in " << kFolder;
  OdDbDatabasePtr host = dbtest::loadDrawingFile((kFolder / "xref_host.dwg").string(), &m_host);
  struct Expect {
    const char* block;
    OdResult result;
    int entities;
  };
  // "WALLS" has four box lines, a diagonal and the insert of its nested reference, hence 6.
  // "DOORS" has four and a diagonal, hence 5. The nested block is found under its parent's name, a
  // bar and its own name.
  const Expect expected[] = {
      {"WALLS", eOk, 6}, {"WALLS|PIPES", eOk, 3}, {"DOORS", eOk, 5}, {"MISSING", eFileNotFound, 0}};
  for (const Expect& e : expected) {
    OdDbBlockTableRecordPtr block = blockNamed(host.get(), e.block);
    ASSERT_FALSE(block.isNull()) << e.block;
    EXPECT_EQ(OdDbBlockTableRecord::loadXrefIfNeeded(block.get()), e.result) << e.block;
    EXPECT_EQ(entityCount(block.get()), e.entities) << e.block;
  }
  // The count is taken after all four blocks were asked to load, so the absent file may be
  // reported once in total.
  EXPECT_EQ(m_host.countWarnings("not found"), 1);
}

TEST_F(XrefFixtureFiles, DrawingsThatReferenceEachOtherLoadWithOneReport) {
  if (!fs::exists(kFolder / "xref_cycle_a.dwg")) GTEST_SKIP() << "no fixtures in " << kFolder;
  OdDbDatabasePtr host = dbtest::loadDrawingFile((kFolder / "xref_cycle_a.dwg").string(), &m_host);
  OdDbBlockTableRecordPtr b = blockNamed(host.get(), "CYCLE_B");
  EXPECT_EQ(OdDbBlockTableRecord::loadXrefIfNeeded(b.get()), eOk);
  // Four box lines and the insert that points back to "CYCLE_A" make 5: the closing reference
  // stays as an entity although the loop is cut.
  EXPECT_EQ(entityCount(b.get()), 5);
  EXPECT_EQ(m_host.countWarnings("circular"), 1);
}

}  // namespace xref_FixtureFilesTest
