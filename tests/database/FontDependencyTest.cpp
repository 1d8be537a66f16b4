// The font files of text styles read from a drawing are registered with the file dependency
// manager without asking the host for TrueType files: the host is asked only when the manager or a
// style's link is, and what they answer then is what registering at once gave.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdFileDependencyManager.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "runtime/streams/OdFileBuf.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "tests/support/SharedDrawings.h"

namespace database_font_dependency_test {

namespace {

using dbtest::narrow;

// Answers TrueType faces from its table ("Arial", "Arial+b" for bold, "+i" for italic) and finds
// every file under its own name; counts what it is asked.
class FontHost : public OdDbHostAppServices {
 public:
  std::map<std::string, std::string> faces;
  // Atomic because the last test lets several threads reach the host through one style.
  std::atomic<int> asked{0};
  std::mutex lock;
  // Holds the keys in the order they were asked, failed ones included, so two hosts can be
  // compared by sequence as well as by count. Writes go through lock.
  std::vector<std::string> askedFaces;

  // Counts before it looks, so a face that is not in the table still costs one question. Arial in
  // bold becomes "Arial+b", and bold with italic would become "Arial+b+i". The table itself is
  // read without the lock, so it has to be filled before threads start.
  OdString trueTypeFontFile(const OdString& face, bool bold, bool italic) override {
    ++asked;
    const std::string key = narrow(face) + (bold ? "+b" : "") + (italic ? "+i" : "");
    {
      std::lock_guard<std::mutex> hold(lock);
      askedFaces.push_back(key);
    }
    const auto found = faces.find(key);
    return found == faces.end() ? OdString() : OdString(found->second.c_str());
  }
  // With every name found as given, no entry is dropped for a missing file, and the entries depend
  // on the font answers alone.
  OdString locateFile(const OdString& fileName, OdDbDatabase*, OdInt32) override { return fileName; }
};

// "Odd" leads to txt.shx on purpose, so that a TrueType face and a shape font can meet in one
// entry. "No Such Face", used by the styles below, is left out so that its lookup fails.
const std::map<std::string, std::string> kFaces = {{"Arial", "/fonts/arial.ttf"},
                                                   {"Arial+b", "/fonts/arialbd.ttf"},
                                                   {"Courier New", "/fonts/cour.ttf"},
                                                   {"Odd", "txt.shx"}};

// Every entry of the manager, walked in index order, then the count.
std::vector<std::string> entriesOf(OdDbDatabase* db) {
  std::vector<std::string> out;
  // Questions to the manager are what make deferred styles look up their files, so calling this
  // function can raise the host's counter. Checks that nothing has been asked yet must come before
  // it.
  OdFileDependencyManagerPtr manager = fileDependencyManagerOf(db);
  if (manager.isNull()) return out;
  manager->beginIteration(OdString(), false, false, false);
  for (OdUInt32 index = manager->nextIteratedIndex(); index != 0 && out.size() < 100;
       index = manager->nextIteratedIndex()) {
    OdFileDependencyInfoPtr entry;
    if (manager->entryAtIndex(index, entry, true) != eOk) {
      // An index that was walked but cannot be fetched is written down rather than skipped, so it
      // shows up as a difference between two lists.
      out.push_back(std::to_string(index) + " (none)");
      continue;
    }
    // A line reads like "1 Acad:Text /fonts/arial.ttf x2": index, feature, full name and reference
    // count.
    out.push_back(std::to_string(index) + " " + narrow(entry->m_feature) + " " + narrow(entry->m_fullFileName) + " x" +
                  std::to_string(entry->m_referenceCount));
  }
  // The count goes in as the last line, so an entry that the walk passes over still makes two
  // lists differ.
  out.push_back("count " + std::to_string(manager->entryCount()));
  return out;
}

// What each style's links hold, in table order (erased styles too).
std::vector<std::string> linksOf(OdDbDatabase* db) {
  std::vector<std::string> out;
  OdDbObjectPtr object = db->idOfTextStyleTable().fetchObject(OdDb::kForRead, false);
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(object.heldObject());
  // Without a table the list stays empty, which a caller comparing with expected lines sees as a
  // failure.
  if (table.isNull()) return out;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, false); !it->isDone(); it->advance()) {
    OdDbObjectPtr record = it->currentId().fetchObject(OdDb::kForRead, true);
    OdDbTextStyleTableRecord* style = asTextStyleRecord(record.heldObject());
    if (!style) continue;
    const OdDbTextStyleTableRecordImpl* impl = OdDbTextStyleTableRecordImpl::getImpl(style);
    // Reading the file name of a link can itself ask the host, even through a const record. A line
    // reads like "Standard font /fonts/arial.ttf + big  -", where + and - give the registered
    // state and the two blanks surround an empty big font name.
    out.push_back(narrow(style->recordName()) + " font " + narrow(impl->m_fontLink.fileName()) +
                  (impl->m_fontLink.isRegistered() ? " +" : " -") + " big " + narrow(impl->m_bigFontLink.fileName()) +
                  (impl->m_bigFontLink.isRegistered() ? " +" : " -"));
  }
  return out;
}

// A style as a drawing gives it.
struct StyleRow {
  const char* name;
  // May be empty as well: a style with a face but no font name has nothing to fall back on when
  // the host does not know the face.
  const char* font;
  const char* bigFont;
  const char* face;  // empty for a shape font
  bool bold;
};

// What is done to a style after the load, before anything asks.
enum class Change { kNone, kErase, kEraseAndRestore, kNewFace, kNewFontFile, kNewBigFont };

// A drawing of text styles made in memory and read back as a load reads them: each record new,
// its fields through a file filer and its TrueType description from its extended data. With
// eager set, each record is registered at once instead, as the load used to do.
class StyleDrawing {
 public:
  // Both modes build the same records from the same rows and differ only in the last step, so a
  // difference found later comes from when the files were looked up.
  StyleDrawing(const std::vector<StyleRow>& styles, bool eager) {
    host.faces = kFaces;
    db = dbtest::newDatabase();
    db->impl()->setHostAppServices(&host);
    table = OdDbTextStyleTable::newInstance();
    // Makes this table the database's text style table, the one linksOf fetches.
    db->impl()->m_textStyleTableId = db->addObjectToDatabase(table, db->ownId());
    for (const StyleRow& row : styles) {
      OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
      record->setRecordName(OdString(row.name));
      table->addRecord(record);
      OdDbTextStyleTableRecordImpl* impl = OdDbTextStyleTableRecordImpl::getImpl(record);
      // The values go straight into the style data. The public setters would ask the host at once,
      // and a deferred drawing has to start with no questions asked.
      impl->m_style.assignFontName(OdString(row.font));
      impl->m_style.assignBigFontName(OdString(row.bigFont));
      impl->m_style.assignTypeface(OdString(row.face));
      impl->m_style.assignTrueTypeFlags(row.bold ? OdDbTextStyleTableRecordImpl::kBold : 0);
      // Has to follow the assignments above, since it carries the face and its flags into the
      // extended data, from which the read below takes them.
      record->syncTrueTypeXData();
      if (eager) {
        impl->relinkFiles(db);
      } else {
        // The record is written to memory and read back into itself. The filer needs the database
        // before the read, and without the rewind the read would begin where the writing ended.
        OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject();
        filer->setDatabase(db);
        record->writeDwgFields(filer);
        filer->rewind();
        EXPECT_EQ(record->readDwgFields(filer), eOk);
      }
      // Kept in row order, so a position in the style list is also a position here: 3 is "Heading"
      // and 7 is "Nameless".
      records.push_back(record);
    }
  }
  ~StyleDrawing() {
    records.clear();
    table = nullptr;
    db = nullptr;
  }

  // The position is checked by at(), which throws when a case names a style that does not exist.
  void apply(Change change, std::size_t which) {
    OdDbTextStyleTableRecord* record = records.at(which).get();
    switch (change) {
      case Change::kNone: break;
      case Change::kErase: EXPECT_EQ(record->setErasedState(true), eOk); break;
      case Change::kEraseAndRestore:
        EXPECT_EQ(record->setErasedState(true), eOk);
        EXPECT_EQ(record->eraseRequestHook(false), eOk);
        break;
      // The new face is one the host knows, so the change leads to a new file, /fonts/cour.ttf,
      // and not to a failed lookup.
      case Change::kNewFace: record->setFontDescription(OdString(OD_T("Courier New")), false, false, 0, 0); break;
      case Change::kNewFontFile: record->setFontFileName(OdString(OD_T("simplex"))); break;
      case Change::kNewBigFont: record->setBigFontFileName(OdString(OD_T("extfont"))); break;
    }
  }

  // Declared first so that it is destroyed last: the database keeps using its address until it is
  // gone itself.
  OdStaticRxObject<FontHost> host;
  OdDbDatabasePtr db;
  OdDbTextStyleTablePtr table;
  std::vector<OdDbTextStyleTableRecordPtr> records;
};

}  // namespace

class FontDependencyTest : public DatabaseModuleFixture {};

// Shape fonts and TrueType faces mixed; two styles of one face; a face the host maps onto a shape
// font's file; a face it cannot find, with and without a font name to fall back on.
const std::vector<StyleRow> kMixed = {
    {"Standard", "txt", "", "", false},
    {"Title", "arial.ttf", "", "Arial", false},
    {"Notes", "romans", "bigfont", "", false},
    {"Heading", "arialbd.ttf", "bigfont", "Arial", true},
    {"Caption", "arial2.ttf", "", "Arial", false},
    {"Clash", "odd.ttf", "", "Odd", false},
    {"Lost", "lost.ttf", "", "No Such Face", false},
    {"Nameless", "", "", "No Such Face", false},
};

TEST_F(FontDependencyTest, LoadedStylesAnswerAsRegisteredAtOnceWhateverChangesFirst) {
  struct Case {
    const char* label;
    Change change;
    // A position in kMixed. Style 4, "Caption", shares /fonts/arial.ttf with style 1, "Title", so
    // erasing it must lower a count and not remove the entry.
    std::size_t style;
  };
  const Case cases[] = {
      {"nothing changed", Change::kNone, 0},
      {"a shared face erased", Change::kErase, 4},
      {"a face erased and restored", Change::kEraseAndRestore, 1},
      {"a shape font erased", Change::kErase, 2},
      {"a face changed", Change::kNewFace, 1},
      {"a face replaced by a shape font", Change::kNewFontFile, 3},
      {"the big font of a face changed", Change::kNewBigFont, 3},
      {"a lost face changed", Change::kNewFace, 6},
      {"a nameless face erased", Change::kErase, 7},
      {"a nameless face given a font file", Change::kNewFontFile, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The eager drawing supplies the expected answers. Both are built anew for each case, because
    // the changes and the lookups they cause cannot be undone.
    StyleDrawing eager(kMixed, true);
    StyleDrawing deferred(kMixed, false);
    // Six of the eight styles name a face, yet reading them has asked nothing. This must hold
    // before the change, which may need a file.
    EXPECT_EQ(deferred.host.asked, 0);
    eager.apply(c.change, c.style);
    deferred.apply(c.change, c.style);
    // The entries are read first, which settles all waiting styles, so the links and the counters
    // are then compared in their final state.
    EXPECT_EQ(entriesOf(deferred.db), entriesOf(eager.db));
    EXPECT_EQ(linksOf(deferred.db), linksOf(eager.db));
    // Each face is asked for as often as before, once the answers are wanted.
    EXPECT_EQ(deferred.host.asked, eager.host.asked);
    // The order of the questions is compared only here. After a change it may differ, since the
    // eager drawing asked about its faces before the change and the deferred one did not; the
    // totals still have to agree.
    if (c.change == Change::kNone) {
      EXPECT_EQ(deferred.host.askedFaces, eager.host.askedFaces);
    }
  }
}

TEST_F(FontDependencyTest, AnyQuestionToTheManagerFindsTheFilesFirst) {
  using Ask = std::function<void(OdFileDependencyManager*)>;
  // Some of the lambdas below hold this by reference, so it has to live as long as the list of
  // questions.
  const OdString text(OD_T("Acad:Text"));
  const std::pair<const char*, Ask> questions[] = {
      {"count", [](OdFileDependencyManager* m) { m->entryCount(); }},
      {"entry by index",
       [](OdFileDependencyManager* m) {
         OdFileDependencyInfoPtr e;
         m->entryAtIndex(1, e, true);
       }},
      {"entry by file",
       [&](OdFileDependencyManager* m) {
         OdFileDependencyInfoPtr e;
         m->entryForFile(text, OdString("txt.shx"), e, true);
       }},
      {"refresh", [](OdFileDependencyManager* m) { m->refreshEntryAtIndex(1); }},
      {"release", [&](OdFileDependencyManager* m) { m->releaseEntryForFile(text, OdString("romans.shx"), false); }},
      {"add", [&](OdFileDependencyManager* m) { m->addEntry(text, OdString("new.shx"), false, false); }},
      {"iteration", [](OdFileDependencyManager* m) { m->beginIteration(OdString(), false, false, false); }},
      {"features",
       [](OdFileDependencyManager* m) {
         OdRxDictionaryPtr f;
         m->collectFeatures(f);
       }},
      {"nested copies", [](OdFileDependencyManager* m) { m->dropNestedCopies(); }},
  };
  for (const auto& [label, ask] : questions) {
    SCOPED_TRACE(label);
    // A new pair for each question: the first question settles the waiting styles, so a shared
    // pair would put only the first label to the test.
    StyleDrawing eager(kMixed, true);
    StyleDrawing deferred(kMixed, false);
    ASSERT_EQ(deferred.host.asked, 0);
    // The temporary smart pointer lives until the end of the statement, so the plain pointer stays
    // valid while the question runs.
    ask(fileDependencyManagerOf(eager.db).get());
    ask(fileDependencyManagerOf(deferred.db).get());
    // Compared before entriesOf is called, because that function asks the manager too and would
    // hide a question that had failed to trigger the lookups.
    EXPECT_EQ(deferred.host.askedFaces, eager.host.askedFaces);
    EXPECT_EQ(entriesOf(deferred.db), entriesOf(eager.db));
  }
}

TEST_F(FontDependencyTest, AStyleAskedForItsFileFindsOnlyItsOwn) {
  StyleDrawing deferred(kMixed, false);
  const OdDbTextStyleTableRecordImpl* heading = OdDbTextStyleTableRecordImpl::getImpl(deferred.records[3]);
  EXPECT_TRUE(heading->m_fontLink.isRegistered());  // its font name is not empty: no need to ask
  EXPECT_EQ(deferred.host.asked, 0);
  EXPECT_EQ(narrow(heading->m_fontLink.fileName()), "/fonts/arialbd.ttf");
  // The second read must be served from what the first one found. The single "Arial+b" below shows
  // this, and also that no other style was looked up along the way.
  EXPECT_EQ(narrow(heading->m_fontLink.fileName()), "/fonts/arialbd.ttf");
  EXPECT_EQ(deferred.host.askedFaces, std::vector<std::string>{"Arial+b"});
  // A nameless face is registered only when the host finds it.
  const OdDbTextStyleTableRecordImpl* nameless = OdDbTextStyleTableRecordImpl::getImpl(deferred.records[7]);
  // With no font name the state depends on the host, so this question has to ask. It raises the
  // counter from 1 to 2, and the unknown face leaves the link unregistered.
  EXPECT_FALSE(nameless->m_fontLink.isRegistered());
  EXPECT_EQ(deferred.host.asked, 2);
}

TEST_F(FontDependencyTest, StylesMadeInCodeAskTheHostAtOnce) {
  // The one style loaded here uses a shape font, so the counter starts at 0 and what it shows
  // later comes from the new record.
  StyleDrawing drawing({{"Standard", "txt", "", "", false}}, false);
  OdDbTextStyleTableRecordPtr made = OdDbTextStyleTableRecord::newInstance();
  made->setRecordName(OdString(OD_T("Made")));
  // The record joins the table before its fonts are set, so that it belongs to the database whose
  // host is to be asked.
  drawing.table->addRecord(made);
  made->setFontFileName(OdString(OD_T("arial.ttf")));
  made->setFontDescription(OdString(OD_T("Arial")), false, false, 0, 0);
  // Checked before the file name is read: the question came from the setters. The same count after
  // the read shows that the answer was kept.
  EXPECT_EQ(drawing.host.asked, 1);
  EXPECT_EQ(narrow(OdDbTextStyleTableRecordImpl::getImpl(made)->m_fontLink.fileName()), "/fonts/arial.ttf");
  EXPECT_EQ(drawing.host.asked, 1);
}

// ---------------------------------------------------------------------------------------------------
// The shared drawings.

namespace {

std::string drawingPath(const char* file) {
#ifdef RASTOVA_TESTDATA_DIR
  // The directory is fixed when the tests are built. Without it the path is empty, which
  // drawingsPresent reports as absent, and the tests that need drawings are skipped.
  return corpus::drawingPath(file);
#else
  (void)file;
  return std::string();
#endif
}

bool drawingsPresent() {
  // One file answers for the whole set, so a set with other files missing is not skipped and fails
  // at loading instead.
  const std::string probe = drawingPath("libopencad_24127_circles_128_lines.dwg");
  if (probe.empty()) return false;
  FILE* file = std::fopen(probe.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

OdDbObjectId styleNamed(OdDbDatabase* db, const char* name) {
  OdDbObjectPtr object = db->idOfTextStyleTable().fetchObject(OdDb::kForRead, false);
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(object.heldObject());
  // The name need not match in case: "ANNOTATIVE" finds the style listed as "Annotative". Without
  // a table the id is null.
  return table.isNull() ? OdDbObjectId() : table->lookupId(OdString(name));
}

}  // namespace

TEST_F(FontDependencyTest, SharedDrawingsAskForNoTrueTypeFileWhileLoading) {
  if (!drawingsPresent()) GTEST_SKIP() << "the shared test drawings are absent";
  struct Case {
    const char* file;
    const char* change;  // the style erased ("-NAME") or given a new face ("~NAME") first, or none
    std::vector<std::string> entries;
    std::vector<std::string> links;
    // Covers the change as well as the load. For "~STANDARD" that is 3: two styles with Arial and
    // one question for Courier New. Erasing a style does not save its question, so "-ANNOTATIVE"
    // still costs 2.
    int asked;  // once the entries are wanted
  };
  const std::vector<std::string> arialTwice = {"1 Acad:Text /fonts/arial.ttf x2", "count 1"};
  // The two blanks after "big" belong to the format of linksOf and stand around an empty name.
  const std::vector<std::string> twoArialStyles = {"Standard font /fonts/arial.ttf + big  -",
                                                   "Annotative font /fonts/arial.ttf + big  -"};
  const Case cases[] = {
      {"libopencad_24127_circles_128_lines.dwg", "", arialTwice, twoArialStyles, 2},
      {"2007_Text.dwg",
       "-ANNOTATIVE",
       {"1 Acad:Text /fonts/arial.ttf x1", "count 1"},
       {"Standard font /fonts/arial.ttf + big  -"},
       2},
      {"2007_Text.dwg",
       "~STANDARD",
       {"1 Acad:Text /fonts/arial.ttf x1", "2 Acad:Text /fonts/cour.ttf x1", "count 2"},
       {"Standard font /fonts/cour.ttf + big  -", "Annotative font /fonts/arial.ttf + big  -"},
       3},
      {"2007_Text.dwg", "", arialTwice, twoArialStyles, 2},
      {"2013_Text.dwg", "", arialTwice, twoArialStyles, 2},
      {"2000_Leader.dwg",
       "",
       {"1 Acad:Text /fonts/arial.ttf x2", "2 Acad:Text ltypeshp.shx x1",
        "3 Acad:Image /Users/rurban/Pictures/your name.jpeg x1", "count 3"},
       {"Standard font /fonts/arial.ttf + big  -", "Annotative font /fonts/arial.ttf + big  -",
        " font ltypeshp.shx + big  -"},
       2},
      // DXF files name the font file before the TrueType description, so the host is never asked.
      {"2007_Text.dxf",
       "",
       {"1 Acad:Text arial.ttf x2", "count 1"},
       {"Standard font arial.ttf + big  -", "Annotative font arial.ttf + big  -"},
       0},
      {"ezdxf_bin_dxf_r13.dxf", "", {"1 Acad:Text arial.ttf x1", "count 1"}, {"STANDARD font arial.ttf + big  -"}, 0},
      {"ezdxf_bin_dxf_r12.dxf", "", {"1 Acad:Text txt.shx x1", "count 1"}, {"STANDARD font txt.shx + big  -"}, 0},
      {"example_2000.dwg",
       "",
       {"1 Acad:Text txt.shx x1", "2 Acad:PlotStyle Fill Patterns.ctb x1", "count 2"},
       {"Standard font txt.shx + big  -"},
       0},
      {"r11_entities-2d.dwg",
       "",
       {"1 Acad:Text txt.shx x1", "2 Acad:Text es.shx x1", "count 2"},
       {"STANDARD font txt.shx + big  -", "$TEMP_REC1 font es.shx + big  -"},
       0},
      {"r11_entities-2d.dxf",
       "",
       {"1 Acad:Text txt.shx x1", "2 Acad:Text es.shx x1", "count 2"},
       {"STANDARD font txt.shx + big  -", " font es.shx + big  -"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.change);
    OdStaticRxObject<FontHost> host;
    host.faces = kFaces;
    OdDbDatabasePtr db = dbtest::loadDrawingFile(drawingPath(c.file), &host);
    // Has to come first, since the change and both lists below may ask the host.
    EXPECT_EQ(host.asked, 0);
    const std::string change = c.change;
    if (!change.empty()) {
      // The first character tells the kind of change, so the name starts one further on. The style
      // is opened for writing and let go at the end of this block, before the lists read the
      // table.
      OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(
          styleNamed(db, change.c_str() + 1).fetchObject(OdDb::kForWrite).heldObject());
      ASSERT_FALSE(style.isNull());
      if (change[0] == '-')
        EXPECT_EQ(style->setErasedState(true), eOk);
      else
        style->setFontDescription(OdString(OD_T("Courier New")), false, false, 0, 0);
    }
    EXPECT_EQ(entriesOf(db), c.entries);
    EXPECT_EQ(linksOf(db), c.links);
    // Checked last, when the entries and the links have both been read: reading the links must not
    // add questions to those the entries needed.
    EXPECT_EQ(host.asked, c.asked);
    db = nullptr;
  }
}

TEST_F(FontDependencyTest, ThreadsAskingOneStyleFindItsFileOnce) {
  if (!drawingsPresent()) GTEST_SKIP() << "the shared test drawings are absent";
  OdStaticRxObject<FontHost> host;
  host.faces = kFaces;
  OdDbDatabasePtr db = dbtest::loadDrawingFile(drawingPath("2007_Text.dwg"), &host);
  // The threads run between this call with 1 and the call with 0 after they are joined. The test
  // ends here if the database does not accept it.
  ASSERT_EQ(db->integerDatabaseOp(1), 1);
  const OdDbObjectId styleId = styleNamed(db, "STANDARD");
  ASSERT_FALSE(styleId.isNull());
  // Sized in advance, so each thread writes an element of its own and the vector needs no lock.
  std::vector<std::string> seen(6);
  {
    std::vector<std::thread> threads;
    for (std::size_t n = 0; n < seen.size(); ++n)
      threads.emplace_back([&, n] {
        // Each thread opens the style for itself and captures its number by value, because the
        // loop goes on counting while the threads start.
        OdDbObjectPtr object = styleId.fetchObject(OdDb::kForRead, false);
        const OdDbTextStyleTableRecord* style = asTextStyleRecord(object.heldObject());
        if (style) seen[n] = narrow(OdDbTextStyleTableRecordImpl::getImpl(style)->m_fontLink.fileName());
      });
    // The joins come before the results are read and before the variables captured by reference go
    // out of scope.
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(db->integerDatabaseOp(0), 1);
  // A thread that could not open the style left its element empty, and that fails here too.
  for (const std::string& name : seen) EXPECT_EQ(name, "/fonts/arial.ttf");
  // Six threads and one question: the first lookup serves them all. The other Arial style was not
  // asked for its file, so it adds nothing.
  EXPECT_EQ(host.asked, 1);
  db = nullptr;
}

}  // namespace database_font_dependency_test
