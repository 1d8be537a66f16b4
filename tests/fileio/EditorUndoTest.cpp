// Undo and redo as an editor uses them on a drawing: one step of changes is taken back and done
// again, for entities, table records, non-graphical objects and the header, for additions,
// erasures and an exchange of identities.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "text/entities/OdDbText.h"

namespace fileio_editor_undo_test {

namespace {

// Edits are made in a new database with undo running, then taken back and done again, and the
// state is compared after each move. The tests keep object ids rather than open objects, and the
// helpers open the object anew for each access, so a read shows what undo or redo left behind.
// What a test needs beforehand is made first and closed off with finishUndoStep; otherwise the
// undo under test would take back the preparation too. Objects whose addition was undone are still
// reached through their ids, as erased ones.
class EditorUndoTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before m_db is used.
    if (HasFatalFailure()) return;
    // Passing false lifts the suspension of undo; this comes before a test makes its first object,
    // so that the steps are recorded from the start.
    OdDbDatabaseUndoState::of(m_db)->suspendUndo(false);
  }

 public:
  // The helpers are public because the lambdas of the case table call them through an
  // EditorUndoTest reference, and a test class derived from the fixture may not reach protected
  // members that way.
  OdDbObjectId addToModelSpace(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    return space->addEntity(entity);
  }
  // The line runs from (x, 0, 0) to (x + 10, 5, 0), so different values of x give lines that
  // lineText tells apart: 0 gives "0,0,0 10,5,0" and 20 gives "20,0,0 30,5,0".
  OdDbObjectId addLine(double x) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(OdGePoint3d(x, 0.0, 0.0));
    line->assignEndPoint(OdGePoint3d(x + 10.0, 5.0, 0.0));
    return addToModelSpace(line.get());
  }
  template <class T>
  static OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    // The argument true lets erased objects be opened as well, which the checks after an undone
    // addition need. An object of another class than T gives a null pointer.
    return OdSmartPtr<T>::cast(id.fetchObject(mode, true).get());
  }
  // The stream's default format writes whole numbers without a decimal point, so 50.0 becomes
  // "50"; the expected strings in the tests rely on this.
  static std::string point(const OdGePoint3d& p) {
    std::ostringstream text;
    text << p.x << "," << p.y << "," << p.z;
    return text.str();
  }
  static std::string lineText(const OdDbObjectId& id) {
    OdDbLinePtr line = open<OdDbLine>(id);
    return point(line->fetchStartPoint()) + " " + point(line->fetchEndPoint());
  }
  // An erased object can only answer this question if it may be opened, hence the true here too.
  static bool erased(const OdDbObjectId& id) { return id.fetchObject(OdDb::kForRead, true)->isErasedChecked(); }
};

// What one kind of object is made as, what the step changes and what is read back.
struct EditCase {
  const char* what;
  // Runs before the step under test is opened; the id it returns is passed to the other two
  // functions.
  std::function<OdDbObjectId(EditorUndoTest&, OdDbDatabase*)> make;
  // Makes up the whole content of the step, so it has to alter something that the read function
  // reports.
  std::function<void(const OdDbObjectId&, OdDbDatabase*)> change;
  // Called after each move, so it must not change the database itself.
  std::function<std::string(const OdDbObjectId&, OdDbDatabase*)> read;
};

}  // namespace

TEST_F(EditorUndoTest, AStepOfChangesIsUndoneAndRedoneForEveryKindOfObject) {
  // The cases run one after another in the same database, so a case must not depend on a value an
  // earlier one may have touched, and names such as Walls or EDITOR_DATA are used by one case
  // each. The header case has no object of its own: it returns the id of a dictionary, which its
  // change and read functions ignore.
  const EditCase cases[] = {
      {"line end points", [](EditorUndoTest& t, OdDbDatabase*) { return t.addLine(0.0); },
       [](const OdDbObjectId& id, OdDbDatabase*) {
         OdDbLinePtr line = open<OdDbLine>(id, OdDb::kForWrite);
         line->assignStartPoint(OdGePoint3d(-3.0, 4.0, 1.0));
         line->assignEndPoint(OdGePoint3d(7.0, 7.0, 7.0));
       },
       [](const OdDbObjectId& id, OdDbDatabase*) { return lineText(id); }},
      {"circle radius",
       [](EditorUndoTest& t, OdDbDatabase*) {
         OdDbCirclePtr circle = OdDbCircle::createObject();
         circle->assignRadius(2.0);
         return t.addToModelSpace(circle.get());
       },
       [](const OdDbObjectId& id, OdDbDatabase*) { open<OdDbCircle>(id, OdDb::kForWrite)->assignRadius(9.5); },
       [](const OdDbObjectId& id, OdDbDatabase*) { return std::to_string(open<OdDbCircle>(id)->fetchRadius()); }},
      {"text string",
       [](EditorUndoTest& t, OdDbDatabase*) {
         OdDbTextPtr text = OdDbText::createObject();
         text->setPlainString(OdString(OD_T("before")));
         return t.addToModelSpace(text.get());
       },
       [](const OdDbObjectId& id, OdDbDatabase*) {
         open<OdDbText>(id, OdDb::kForWrite)->setPlainString(OdString(OD_T("after")));
       },
       [](const OdDbObjectId& id, OdDbDatabase*) { return dbtest::narrow(open<OdDbText>(id)->plainString()); }},
      {"polyline vertices",
       [](EditorUndoTest& t, OdDbDatabase*) {
         OdDbPolylinePtr polyline = OdDbPolyline::createObject();
         polyline->insertVertexAt(0, OdGeFlatPoint(0.0, 0.0));
         polyline->insertVertexAt(1, OdGeFlatPoint(5.0, 0.0));
         return t.addToModelSpace(polyline.get());
       },
       [](const OdDbObjectId& id, OdDbDatabase*) {
         // Three kinds of change meet in one step: a moved vertex, a bulge and a further vertex at
         // index 2, the end of the list. Undo has to restore the count as well as the values.
         OdDbPolylinePtr polyline = open<OdDbPolyline>(id, OdDb::kForWrite);
         polyline->assignPoint2dAt(1, OdGeFlatPoint(5.0, 8.0));
         polyline->assignBulgeAt(0, 0.5);
         polyline->insertVertexAt(2, OdGeFlatPoint(1.0, 1.0));
       },
       [](const OdDbObjectId& id, OdDbDatabase*) {
         OdDbPolylinePtr polyline = open<OdDbPolyline>(id);
         std::string text;
         for (OdUInt32 i = 0; i < polyline->fetchVertexCount(); ++i) {
           OdGePoint3d p;
           polyline->fetchPoint3dAt(i, p);
           // The bulge stands beside the point because it does not show in the coordinates; after
           // the change the first vertex reads "0,0,0/0.500000".
           text += point(p) + "/" + std::to_string(polyline->fetchBulgeAt(i)) + " ";
         }
         return text;
       }},
      {"entity layer",
       [](EditorUndoTest& t, OdDbDatabase* db) {
         // The layer is made here and not in the change, so that it already exists when the step
         // opens and undo only has to give the line its former layer.
         OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
         layer->setRecordName(OdString(OD_T("Walls")));
         OdDbLayerTablePtr::cast(db->idOfLayerTable().fetchObject(OdDb::kForWrite))->addRecord(layer.get());
         return t.addLine(1.0);
       },
       [](const OdDbObjectId& id, OdDbDatabase*) {
         open<OdDbEntity>(id, OdDb::kForWrite)->setLayerByName(OdString(OD_T("Walls")));
       },
       [](const OdDbObjectId& id, OdDbDatabase*) { return dbtest::narrow(open<OdDbEntity>(id)->fetchLayerName()); }},
      {"layer state", [](EditorUndoTest&, OdDbDatabase* db) { return db->idOfLayerZero(); },
       [](const OdDbObjectId& id, OdDbDatabase*) {
         OdDbLayerTableRecordPtr layer = open<OdDbLayerTableRecord>(id, OdDb::kForWrite);
         layer->setIsOff(true);
         layer->setIsLocked(true);
       },
       [](const OdDbObjectId& id, OdDbDatabase*) {
         OdDbLayerTableRecordPtr layer = open<OdDbLayerTableRecord>(id);
         // Each flag adds one digit, so the text is "11" once the layer is off and locked, and a
         // flag that was not restored can be told from the other.
         return std::to_string(layer->isOff()) + std::to_string(layer->isLocked());
       }},
      {"dictionary entries",
       [](EditorUndoTest&, OdDbDatabase* db) {
         OdDbDictionaryPtr named = open<OdDbDictionary>(db->idOfNamedObjectsDictionary(), OdDb::kForWrite);
         OdDbDictionaryPtr mine = OdDbDictionary::createObject();
         return named->putEntry(OdString(OD_T("EDITOR_DATA")), mine.get());
       },
       [](const OdDbObjectId& id, OdDbDatabase*) {
         OdDbXrecordPtr record = OdDbXrecord::createObject();
         // The step both adds an object to the database and alters the dictionary that owns it;
         // the read function looks only at the key.
         open<OdDbDictionary>(id, OdDb::kForWrite)->putEntry(OdString(OD_T("NOTE")), record.get());
       },
       [](const OdDbObjectId& id, OdDbDatabase*) {
         return std::to_string(open<OdDbDictionary>(id)->hasName(OdString(OD_T("NOTE"))));
       }},
      {"xrecord data",
       [](EditorUndoTest&, OdDbDatabase* db) {
         OdDbDictionaryPtr named = open<OdDbDictionary>(db->idOfNamedObjectsDictionary(), OdDb::kForWrite);
         OdDbXrecordPtr record = OdDbXrecord::createObject();
         OdResBufPtr items = OdResBuf::newWithString(1, OdString(OD_T("first")));
         record->replaceItems(items.get(), db);
         return named->putEntry(OdString(OD_T("EDITOR_RECORD")), record.get());
       },
       [](const OdDbObjectId& id, OdDbDatabase* db) {
         OdResBufPtr items = OdResBuf::newWithString(1, OdString(OD_T("second")));
         // The new chain is longer than the old one, so undo must bring back the number of items
         // and not just the text of the first.
         items->linkNext(OdResBuf::newWithInt16(70, 3));
         open<OdDbXrecord>(id, OdDb::kForWrite)->replaceItems(items.get(), db);
       },
       [](const OdDbObjectId& id, OdDbDatabase* db) {
         OdResBufPtr chain;
         open<OdDbXrecord>(id)->itemChain(chain, db);
         std::string text;
         // Only the item with code 1 holds a string, so only its value is read. The text goes from
         // "1first " to "1second 70 ".
         for (OdResBufPtr item = chain; item; item = item->next())
           text += std::to_string(item->typeCode()) +
                   (item->typeCode() == 1 ? dbtest::narrow(item->stringValue()) : "") + " ";
         return text;
       }},
      {"header variable", [](EditorUndoTest&, OdDbDatabase* db) { return db->idOfNamedObjectsDictionary(); },
       [](const OdDbObjectId&, OdDbDatabase* db) { db->setLTSCALE(4.0); },
       [](const OdDbObjectId&, OdDbDatabase* db) { return std::to_string(db->getLTSCALE()); }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId id = c.make(*this, m_db.get());
    // Closes the step that made the object; without this the undo below would take back the
    // creation together with the change.
    m_db->finishUndoStep();
    const std::string before = c.read(id, m_db.get());
    c.change(id, m_db.get());
    const std::string after = c.read(id, m_db.get());
    // If the change did not show in the text, the comparisons after undo and redo would pass
    // without testing anything.
    ASSERT_NE(before, after);
    m_db->undoLastStep();
    EXPECT_EQ(c.read(id, m_db.get()), before);
    m_db->redoLastStep();
    EXPECT_EQ(c.read(id, m_db.get()), after);
    // The second undo shows that a redone step can be taken back again, and it leaves the object
    // unchanged for the next case.
    m_db->undoLastStep();
    EXPECT_EQ(c.read(id, m_db.get()), before);
  }
}

// Changes of several kinds in one step go back together.
TEST_F(EditorUndoTest, OneStepTakesBackEveryChangeMadeInIt) {
  const OdDbObjectId line = addLine(0.0);
  // The first line belongs to an earlier step and so survives the undo; the line added at x = 100
  // belongs to the open step and goes with it.
  m_db->finishUndoStep();
  const std::string lineBefore = lineText(line);
  open<OdDbLine>(line, OdDb::kForWrite)->assignEndPoint(OdGePoint3d(50.0, 50.0, 0.0));
  open<OdDbLayerTableRecord>(m_db->idOfLayerZero(), OdDb::kForWrite)->setIsFrozen(true);
  m_db->setLTSCALE(3.0);
  const OdDbObjectId added = addLine(100.0);
  m_db->undoLastStep();
  EXPECT_EQ(lineText(line), lineBefore);
  EXPECT_FALSE(open<OdDbLayerTableRecord>(m_db->idOfLayerZero())->isFrozen());
  // 1.0 is the scale a new database starts with, as nothing has set it before this step.
  EXPECT_EQ(m_db->getLTSCALE(), 1.0);
  EXPECT_TRUE(erased(added));
  m_db->redoLastStep();
  EXPECT_EQ(point(open<OdDbLine>(line)->fetchEndPoint()), "50,50,0");
  EXPECT_TRUE(open<OdDbLayerTableRecord>(m_db->idOfLayerZero())->isFrozen());
  EXPECT_EQ(m_db->getLTSCALE(), 3.0);
  EXPECT_FALSE(erased(added));
}

// A step runs from one finishUndoStep to the next, which hands it on; with no undo controller to
// keep the steps handed on, the open step is all there is to undo. An undo after an undo is refused
// and changes nothing; the step undone is redone and undone again; a new step drops the redo.
TEST_F(EditorUndoTest, OnlyTheOpenStepIsUndone) {
  const OdDbObjectId line = addLine(0.0);
  // The line is open only within this one statement, so it is closed again before undo or redo
  // runs.
  const auto moveEnd = [&](double x) {
    open<OdDbLine>(line, OdDb::kForWrite)->assignEndPoint(OdGePoint3d(x, 0.0, 0.0));
  };
  const auto endX = [&] { return open<OdDbLine>(line)->fetchEndPoint().x; };
  m_db->finishUndoStep();
  moveEnd(20.0);
  // The move to 20 is handed on here and only the move to 30 is left in the open step, so the undo
  // below ends at 20 and not at the 10 the line was made with.
  m_db->finishUndoStep();
  moveEnd(30.0);
  m_db->undoLastStep();
  EXPECT_EQ(endX(), 20.0);
  // The refused call must also leave the end point at 20, which the next line checks.
  EXPECT_EQ(dbtest::codeOf([&] { m_db->undoLastStep(); }), eUndoOperationIsNotAvailable);
  EXPECT_EQ(endX(), 20.0);
  m_db->redoLastStep();
  EXPECT_EQ(endX(), 30.0);
  m_db->undoLastStep();
  EXPECT_EQ(endX(), 20.0);
  m_db->finishUndoStep();
  moveEnd(40.0);
  // After the move to 40 there is nothing left to redo: the call is expected to return without an
  // error and not to bring back the 30 undone before.
  m_db->redoLastStep();
  EXPECT_EQ(endX(), 40.0);
  m_db->undoLastStep();
  EXPECT_EQ(endX(), 20.0);
}

// An added entity goes when its addition is undone and comes back with redo; an erased one comes
// back with undo and goes again with redo; the model space lists it exactly while it is there.
TEST_F(EditorUndoTest, AdditionsAndErasuresAreUndoneAndRedone) {
  const auto listed = [this](const OdDbObjectId& id) {
    OdDbBlockTableRecordPtr space = open<OdDbBlockTableRecord>(m_db->idOfModelSpace());
    int count = 0;
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      if (it->currentId() == id) ++count;
    // A count is returned rather than a yes or no, so that an entity listed twice after a redo
    // would show as 2.
    return count;
  };
  m_db->finishUndoStep();
  const OdDbObjectId added = addLine(0.0);
  m_db->undoLastStep();
  EXPECT_TRUE(erased(added));
  EXPECT_EQ(listed(added), 0);
  m_db->redoLastStep();
  EXPECT_FALSE(erased(added));
  EXPECT_EQ(listed(added), 1);

  // The redone addition is closed off, so the erasure stands in a step of its own and its undo
  // brings the line back instead of removing its addition.
  m_db->finishUndoStep();
  ASSERT_EQ(open<OdDbLine>(added, OdDb::kForWrite)->setErasedState(true), eOk);
  EXPECT_EQ(listed(added), 0);
  m_db->undoLastStep();
  EXPECT_FALSE(erased(added));
  EXPECT_EQ(listed(added), 1);
  // The line must return with its geometry, not merely with its erased mark cleared.
  EXPECT_EQ(lineText(added), "0,0,0 10,5,0");
  m_db->redoLastStep();
  EXPECT_TRUE(erased(added));
}

// Two entities that exchanged their identities get them back with undo.
TEST_F(EditorUndoTest, AnExchangeOfIdentitiesIsUndoneAndRedone) {
  const OdDbObjectId a = addLine(0.0);
  const OdDbObjectId b = addLine(20.0);
  const std::string textA = lineText(a);
  const std::string textB = lineText(b);
  m_db->finishUndoStep();
  // The ids stay in the hands of the test while the lines behind them change places: a now reads
  // "20,0,0 30,5,0", the text b had before.
  open<OdDbLine>(a, OdDb::kForWrite)->swapIdentityWith(b, false, false);
  ASSERT_EQ(lineText(a), textB);
  m_db->undoLastStep();
  // Both ids are checked, since restoring only one side would leave the two lines mixed up.
  EXPECT_EQ(lineText(a), textA);
  EXPECT_EQ(lineText(b), textB);
  m_db->redoLastStep();
  EXPECT_EQ(lineText(a), textB);
  EXPECT_EQ(lineText(b), textA);
}

}  // namespace fileio_editor_undo_test
