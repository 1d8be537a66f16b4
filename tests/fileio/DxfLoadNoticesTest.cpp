// What reactors hear while a DXF file is read: database reactors attached before the load hear each
// new record's notices in order, however many are attached, and an object reactor that such a notice
// attaches hears the rest of that object's notices.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectReactor.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"

namespace fileio_dxf_load_notices_test {

namespace {

using dxftest::items;
using Log = std::vector<std::string>;

// The classes whose notices are written down: the entities of the file below.
std::string watchedName(const OdDbObject* object) {
  // A null object or one without a class descriptor gives the empty name, which
  // DatabaseRecorder::note takes as "not watched".
  const OdRxClass* cls = object ? object->classDescriptor() : nullptr;
  if (!cls) return std::string();
  const OdString name = cls->className();
  // The match is on the exact class name, so an object of a derived class is not counted under its
  // base. A class missing from this list leaves no line in a log, which expectedLog must agree
  // with.
  for (const char* watched : {"AcDbLine", "AcDbCircle", "AcDb2dPolyline", "AcDb2dVertex", "AcDbSequenceEnd"}) {
    if (name == OdString(watched)) return watched;
  }
  return std::string();
}

// Writes the notices of one object as "obj:" lines. DatabaseRecorder::onObjectAdded makes a
// watcher for each watched object and points it at the recorder's own log, so the order between
// object and database notices is kept.
class ObjectWatcher : public OdDbObjectReactor {
 public:
  void openedForModifyNotice(const OdDbObject*) override { note("openedForModify"); }
  void modifiedNotice(const OdDbObject*) override { note("modified"); }
  void graphicsModifiedNotice(const OdDbObject*) override { note("graphicsModified"); }
  void xDataModifiedNotice(const OdDbObject*) override { note("xDataModified"); }
  void erasedNotice(const OdDbObject*, bool erased) override { note(erased ? "erased" : "unerased"); }
  void closedNotice(const OdDbObjectId&) override { note("closed"); }
  void copiedNotice(const OdDbObject*, const OdDbObject*) override { note("copied"); }
  // A deletion during the load would add a line that expectedLog does not have and fail the
  // comparison; those that come when the database goes fall after it.
  void deletedNotice(const OdDbObject*) override { note("deleted"); }

  // Borrowed, and used by note without a null check, so it must be set before the watcher is
  // attached.
  Log* log = nullptr;
  // Stored at attachment because closedNotice passes an id and no object to ask for its class.
  std::string name;

 private:
  void note(const char* what) { log->push_back("obj:" + std::string(what) + " " + name); }
};

// Writes the database's notices as "db:" lines, all through note, which drops objects of other
// classes. Notices that the load should not give, such as erased or unappended, are recorded too,
// so that they show up as extra lines.
class DatabaseRecorder : public OdDbDatabaseReactor {
 public:
  void onObjectAdded(const OdDbDatabase*, const OdDbObject* object) override {
    // note stands first so that the appended line is written whether or not objects are watched.
    // Its false result also keeps watchers off unwatched objects.
    if (!note("appended", object) || !watchObjects) return;
    OdSmartPtr<ObjectWatcher> watcher = OdRxObjectImpl<ObjectWatcher>::createObject();
    watcher->log = log;
    watcher->name = watchedName(object);
    // The notice hands over a const object, but attaching a reactor changes it. The local pointer
    // ends with this call, so the later "obj:" lines depend on the object's reactor list keeping
    // the watcher alive.
    const_cast<OdDbObject*>(object)->addTransientReactor(watcher.get());
  }
  void onObjectOpenedForWrite(const OdDbDatabase*, const OdDbObject* object) override {
    note("openedForModify", object);
  }
  void onObjectModified(const OdDbDatabase*, const OdDbObject* object) override { note("modified", object); }
  void onObjectEraseChanged(const OdDbDatabase*, const OdDbObject* object, bool erased) override {
    note(erased ? "erased" : "unerased", object);
  }
  void onObjectAppendUndone(const OdDbDatabase*, const OdDbObject* object) override { note("unappended", object); }
  void onObjectAppendRedone(const OdDbDatabase*, const OdDbObject* object) override { note("reappended", object); }

  Log* log = nullptr;
  // Set on one recorder per database; the logs of the others are expected to hold "db:" lines
  // alone.
  bool watchObjects = false;

 private:
  // Returns whether a line was written, for example "db:appended AcDbLine".
  bool note(const char* what, const OdDbObject* object) {
    const std::string name = watchedName(object);
    if (name.empty()) return false;
    log->push_back("db:" + std::string(what) + " " + name);
    return true;
  }
};

// An old file without handles (each record is searched for one) and a newer one with handles and
// subclass markers: a line, a circle and a polyline of two vertices.
std::string oldFile() {
  // The records follow the same order as in newerFile, so one expectedLog serves both. POLYLINE
  // gives no group 70, so its flags are 0 and it is read as a 2D polyline.
  return items({{0, "SECTION"},  {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},   {0, "ENDSEC"}, {0, "SECTION"},
                {2, "ENTITIES"}, {0, "LINE"},   {8, "0"},        {10, "0"},       {20, "0"},     {30, "0"},
                {11, "1"},       {21, "1"},     {31, "0"},       {0, "POLYLINE"}, {8, "0"},      {66, "1"},
                {10, "0"},       {20, "0"},     {30, "0"},       {0, "VERTEX"},   {8, "0"},      {10, "1"},
                {20, "2"},       {30, "0"},     {0, "VERTEX"},   {8, "0"},        {10, "3"},     {20, "4"},
                {30, "0"},       {0, "SEQEND"}, {8, "0"},        {0, "CIRCLE"},   {8, "0"},      {10, "5"},
                {20, "5"},       {30, "0"},     {40, "2"},       {0, "ENDSEC"},   {0, "EOF"}});
}

std::string newerFile() {
  // The handles A01 to A06 lie below the $HANDSEED value FFFF, so handles given out from the seed
  // do not collide with them.
  return items({{0, "SECTION"},
                {2, "HEADER"},
                {9, "$ACADVER"},
                {1, "AC1015"},
                {9, "$HANDSEED"},
                {5, "FFFF"},
                {0, "ENDSEC"},
                {0, "SECTION"},
                {2, "ENTITIES"},
                {0, "LINE"},
                {5, "A01"},
                {100, "AcDbEntity"},
                {8, "0"},
                {100, "AcDbLine"},
                {10, "0"},
                {20, "0"},
                {30, "0"},
                {11, "1"},
                {21, "1"},
                {31, "0"},
                {0, "POLYLINE"},
                {5, "A02"},
                {100, "AcDbEntity"},
                {8, "0"},
                {100, "AcDb2dPolyline"},
                {66, "1"},
                {10, "0"},
                {20, "0"},
                {30, "0"},
                {0, "VERTEX"},
                {5, "A03"},
                {100, "AcDbEntity"},
                {8, "0"},
                {100, "AcDbVertex"},
                {100, "AcDb2dVertex"},
                {10, "1"},
                {20, "2"},
                {30, "0"},
                {0, "VERTEX"},
                {5, "A04"},
                {100, "AcDbEntity"},
                {8, "0"},
                {100, "AcDbVertex"},
                {100, "AcDb2dVertex"},
                {10, "3"},
                {20, "4"},
                {30, "0"},
                {0, "SEQEND"},
                {5, "A05"},
                {100, "AcDbEntity"},
                {8, "0"},
                {0, "CIRCLE"},
                {5, "A06"},
                {100, "AcDbEntity"},
                {8, "0"},
                {100, "AcDbCircle"},
                {10, "5"},
                {20, "5"},
                {30, "0"},
                {40, "2"},
                {0, "ENDSEC"},
                {0, "EOF"}});
}

// A new record announces itself when the loader first closes it; a watcher attached by the appended
// notice hears the rest. The polyline, read whole with its vertices, then brings its vertices to its
// own state (both opened before either closes) and itself once more.
Log expectedLog() {
  Log log;
  auto add = [&log](std::initializer_list<const char*> lines, const char* name) {
    for (const char* line : lines) log.push_back(std::string(line) + " " + name);
  };
  // There is no "obj:openedForModify" here, because the object is opened before the appended
  // notice attaches its watcher. The list's array lives as long as this variable, so it can be
  // passed to add repeatedly.
  const auto newRecord = {"db:openedForModify", "db:appended", "obj:graphicsModified",
                          "obj:modified",       "db:modified", "obj:closed"};
  add(newRecord, "AcDbLine");
  // POLYLINE stands before its vertices in the file, yet its own lines come after those of the
  // vertices and the sequence end.
  add(newRecord, "AcDb2dVertex");
  add(newRecord, "AcDb2dVertex");
  add(newRecord, "AcDbSequenceEnd");
  // Both vertices carry the same name, so only the order tells them apart: two pairs of opening
  // lines, then four lines for each vertex. Their watchers are attached by now and hear the
  // opening.
  add({"db:openedForModify", "obj:openedForModify", "db:openedForModify", "obj:openedForModify", "obj:graphicsModified",
       "obj:modified", "db:modified", "obj:closed", "obj:graphicsModified", "obj:modified", "db:modified",
       "obj:closed"},
      "AcDb2dVertex");
  add(newRecord, "AcDb2dPolyline");
  // Unlike the vertices, the polyline gives no graphicsModified on this second opening.
  add({"db:openedForModify", "obj:openedForModify", "obj:modified", "db:modified", "obj:closed"}, "AcDb2dPolyline");
  add(newRecord, "AcDbCircle");
  return log;
}

// One string with a line per notice lets a failed EXPECT_EQ show a line by line difference.
std::string joined(const Log& log) {
  std::string out;
  for (const std::string& line : log) out += line + "\n";
  return out;
}

class DxfLoadNoticesTest : public DatabaseModuleFixture {};

TEST_F(DxfLoadNoticesTest, ReactorsAttachedBeforeTheLoadHearEachRecordInOrder) {
  const struct {
    const char* name;
    std::string (*file)();
    int databaseReactors;
  } cases[] = {
      {"old file, one reactor", oldFile, 1},
      {"old file, three reactors", oldFile, 3},
      {"newer file, one reactor", newerFile, 1},
      {"newer file, three reactors", newerFile, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is given a bare pointer and a size, so the text is held in a variable that
    // outlasts the read.
    std::string bytes = c.file();
    // The logs outlive the database, whose objects still tell their watchers when they go.
    std::vector<Log> logs(static_cast<std::size_t>(c.databaseReactors));
    // Declared before the database and so destroyed after it, which matters when a failed ASSERT
    // leaves the test before the reactors are removed.
    std::vector<OdSmartPtr<DatabaseRecorder>> reactors;
    OdDbDatabasePtr db = dbtest::newDatabase();
    for (int i = 0; i < c.databaseReactors; ++i) {
      reactors.push_back(OdRxObjectImpl<DatabaseRecorder>::createObject());
      // The vector of logs has its full size from the start and does not grow, so this pointer
      // stays valid.
      reactors.back()->log = &logs[static_cast<std::size_t>(i)];
      // The first one also watches each new object; every notice of the objects goes to its log.
      reactors.back()->watchObjects = i == 0;
      db->addDatabaseReactor(reactors.back().get());
    }
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    ASSERT_NO_THROW(db->readDrawingStream(stream.get(), false, nullptr, OdString()));
    // This detaches the database reactors alone; the object watchers stay attached and can still
    // write to the first log.
    for (const OdSmartPtr<DatabaseRecorder>& reactor : reactors) db->removeDatabaseReactor(reactor.get());

    const Log expected = expectedLog();
    EXPECT_EQ(joined(logs[0]), joined(expected));
    Log databaseOnly;
    // Keeps the lines that begin with "db:", which are 24 of the 53 expected.
    for (const std::string& line : expected)
      if (line.rfind("db:", 0) == 0) databaseOnly.push_back(line);
    // With one reactor this loop has nothing to do; with three it checks that the second and third
    // miss no notice and hear none twice.
    for (std::size_t i = 1; i < logs.size(); ++i) EXPECT_EQ(joined(logs[i]), joined(databaseOnly)) << "reactor " << i;
  }
}

}  // namespace

}  // namespace fileio_dxf_load_notices_test
