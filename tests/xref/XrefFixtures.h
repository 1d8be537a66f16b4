/*
 * Builds small databases in memory, saves them to disk and supplies the host through which tests
 * read them back. writeDrawing() gets a new database from the host, fills it through addLine() and
 * addXref(), and writes its bytes to a file, usually inside a ScratchFolder. When a test opens
 * that file and loads a reference, the loader asks the same host, whose locateFile() logs the name
 * and looks beside the asking drawing. The host's counter and lists grow for as long as it lives,
 * so a test that cares about one step resets them or compares with a value saved before it.
 */
#pragma once
// Small drawings that reference each other, written as DXF into a folder of their own, and host
// services that search beside the drawing and keep the warnings they are given.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace xreftest {

// Looks a name up beside the drawing that asks (as the converter's search does), never elsewhere.
class FolderHost : public OdDbHostAppServices {
 public:
  // The call is counted and its name logged before any early return, so searches that find nothing
  // show up too. Backslashes become slashes because std::filesystem splits on them only on
  // Windows: "sub\walls.dwg" is logged and looked up as "sub/walls.dwg".
  OdString locateFile(const OdString& fileName, OdDbDatabase* database, OdInt32) override {
    ++searches;
    std::string name = dbtest::narrow(fileName);
    for (char& c : name)
      if (c == '\\') c = '/';
    searched.push_back(name);
    // Without a drawing there is no folder to look in; the empty string is the answer for "not
    // found".
    if (!database) return OdString();
    const std::filesystem::path folder =
        std::filesystem::path(dbtest::narrow(database->storedNameString())).parent_path();
    const std::filesystem::path candidate = folder / name;
    // A folder does not count as a hit, so an empty name, which leaves just the folder itself, is
    // not found either.
    if (!std::filesystem::is_regular_file(candidate)) return OdString();
    return OdString(candidate.string().c_str());
  }
  void warnText(const OdString&, const OdString& text) override { warnings.push_back(dbtest::narrow(text)); }
  void warnObject(const OdString& text) override { warnings.push_back(dbtest::narrow(text)); }
  void noteUndrawnFile(const OdString& fileName, OdInt32, const OdString&) override {
    undrawn.push_back(dbtest::narrow(fileName));
  }

  // Counts the warnings that contain the text, not its occurrences: a warning that holds it twice
  // adds one. The comparison is case-sensitive.
  int countWarnings(const std::string& part) const {
    int n = 0;
    for (const std::string& w : warnings)
      if (w.find(part) != std::string::npos) ++n;
    return n;
  }

  int searches = 0;
  std::vector<std::string> searched;
  std::vector<std::string> warnings;
  std::vector<std::string> undrawn;  // the files named as found but not drawn
};

struct LineSpec {
  const char* layer;
  double x0, y0, x1, y1;
};

// The path goes into the block exactly as given, and x and y place the one insert made for it.
// Both strings are only pointers, so their text must live until the drawing has been built.
struct XrefSpec {
  const char* block;
  const char* path;
  bool overlay;
  double x, y;
};

inline OdDbObjectId modelSpaceId(OdDbDatabase* db) { return db->idOfModelSpace(); }

// The lookup comes first so that a name already present, such as "0", returns its record instead
// of adding a second one. The table is opened for write from the start because a new name is added
// to it.
inline OdDbObjectId ensureLayer(OdDbDatabase* db, const char* name) {
  OdDbSymbolTablePtr layers =
      OdDbSymbolTable::castOrThrow(db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  const OdDbObjectId existing = layers->lookupId(OdString(name));
  if (!existing.isNull()) return existing;
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  layer->setRecordName(OdString(name));
  return layers->addRecord(layer.get());
}

inline void addLine(OdDbDatabase* db, const LineSpec& entry) {
  // The layer has to exist before the line is assigned to it by name below.
  ensureLayer(db, entry.layer);
  OdDbBlockTableRecordPtr space =
      OdDbBlockTableRecord::castOrThrow(modelSpaceId(db).fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(OdGePoint3d(entry.x0, entry.y0, 0.0));
  line->assignEndPoint(OdGePoint3d(entry.x1, entry.y1, 0.0));
  space->addEntity(line.get());
  // Set only after the line has joined the block, because a layer name can be resolved only within
  // a database.
  line->setLayerByName(OdString(entry.layer));
}

// An external reference block with its path and one reference to it in model space.
inline OdDbObjectId addXref(OdDbDatabase* db, const XrefSpec& entry) {
  using Impl = OdDbBlockTableRecordImpl;
  OdDbSymbolTablePtr blocks =
      OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(entry.block));
  const OdDbObjectId blockId = blocks->addRecord(block.get());
  block->setPathName(OdString(entry.path));
  // Without this flag the block would be an ordinary, empty one that merely has a path. The
  // overlay flag is written in both cases, so false gives an attached reference.
  Impl::getImpl(block.get())->setFlagBit(Impl::kExternalReference, true);
  Impl::getImpl(block.get())->setFlagBit(Impl::kOverlaid, entry.overlay);
  OdDbBlockTableRecordPtr space =
      OdDbBlockTableRecord::castOrThrow(modelSpaceId(db).fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignBlockRecord(blockId);
  reference->assignPosition(OdGePoint3d(entry.x, entry.y, 0.0));
  space->addEntity(reference.get());
  return blockId;
}

// Writes a drawing with the lines and references as a DWG file.
inline void writeDrawing(const std::filesystem::path& file, OdDbHostAppServices* host,
                         const std::vector<LineSpec>& lines, const std::vector<XrefSpec>& xrefs) {
  OdDbDatabasePtr db = host->newDatabase(true, 1);
  for (const LineSpec& line : lines) addLine(db.get(), line);
  for (const XrefSpec& xref : xrefs) addXref(db.get(), xref);
  const std::string bytes = dbtest::writeDrawingBytes(db.get(), 0, 23);
  // An output stream does not create folders, and some tests write into a subfolder that does not
  // exist yet.
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps the bytes unchanged on Windows. The stream closes when the function returns,
  // so the file is complete by the time a caller opens it.
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The block record of the name in the drawing, open for read; null when there is none.
inline OdDbBlockTableRecordPtr blockNamed(OdDbDatabase* db, const char* name) {
  OdDbSymbolTablePtr blocks =
      OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead).get());
  const OdDbObjectId id = blocks->lookupId(OdString(name));
  if (id.isNull()) return OdDbBlockTableRecordPtr();
  return OdDbBlockTableRecord::castOrThrow(id.fetchObjectOrThrow(OdDb::kForRead).get());
}

inline bool hasLayer(OdDbDatabase* db, const char* name) {
  OdDbSymbolTablePtr layers =
      OdDbSymbolTable::castOrThrow(db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead).get());
  return !layers->lookupId(OdString(name)).isNull();
}

// Inserts count like other entities: a drawing with one line and one nested reference gives 2.
inline int entityCount(OdDbBlockTableRecord* block) {
  int n = 0;
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) ++n;
  return n;
}

// A fresh folder under the system's temporary folder, removed again with the object.
class ScratchFolder {
 public:
  // The seed can be the same in every run, so a folder left by an earlier run is cleared first.
  // Two objects with one name in the same run would share, and wipe, the same folder.
  explicit ScratchFolder(const std::string& name)
      : m_path(std::filesystem::temp_directory_path() /
               ("rastova_xref_" + name + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()))) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    // The overload with an error code does not throw on a file system error, which a destructor
    // must not let out.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace xreftest
