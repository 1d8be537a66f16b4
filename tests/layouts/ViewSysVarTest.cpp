// The computed system variables by name: their rows, what they read on a new and on a loaded
// drawing, the setter protocol (unchanged values, early and late checks, notices) and the put steps.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/core/OdEditorReactor.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/header/OdDbSysVarDictionary.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/xdata/OdResBuf.h"
#include "entities/wipeout/OdDbWipeout.h"
#include "layouts/OdDbViewSysVars.h"
#include "layouts/OdDbViewSysVarsImpl.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "tests/support/SharedDrawings.h"

namespace layouts_view_sys_var_test {

namespace {

using dbtest::narrow;

// Writes the database's notices down in the order they arrive, as "will:NAME" and "changed:NAME",
// so that a test can compare the whole sequence with a list.
class NameJournal : public OdDbDatabaseReactor {
 public:
  // Counting does nothing because the journal is a plain member of the fixture; a count that fell
  // to zero must not delete it.
  void addReference() override {}
  void releaseReference() override {}
  void onHeaderVariableWillChange(const OdDbDatabase*, const OdString& name) override {
    notes.push_back("will:" + narrow(name));
  }
  void onHeaderVariableChanged(const OdDbDatabase*, const OdString& name) override {
    notes.push_back("changed:" + narrow(name));
  }
  std::vector<std::string> notes;
};

using dbtest::refusal;

// Builds the 16-bit buffer, type 5003, that most integer rows use.
OdResBufPtr int16(OdInt16 value) { return OdResBuf::newWithInt16(5003, value); }
// Builds a 2D point buffer, type 5002, with the third coordinate at 0.
OdResBufPtr flat(double x, double y) { return OdResBuf::newWithPoint3d(5002, OdGePoint3d(x, y, 0.0)); }

// Gives the tests short access to the variables by name. Both helpers take the public by-name
// route, so a set passes through value conversion, the checks and the notices just as a caller's
// would.
class ViewSysVarTest : public NewDatabaseFixture {
 protected:
  // The journal has to leave the database before the base class tears down, since the database
  // must not call a reactor that is gone. The removal also runs for tests that did not call
  // listen.
  void TearDown() override {
    if (!m_db.isNull()) m_db->removeDatabaseReactor(&m_journal);
    NewDatabaseFixture::TearDown();
  }
  OdResBufPtr get(const char* name) { return m_db->sysVarByName(OdString(name)); }
  void set(const char* name, const OdResBufPtr& value) { setSysVarByName(m_db.get(), OdString(name), value.get()); }
  // Called after a test's preparations, so that their notices stay out of the journal.
  void listen() { m_db->addDatabaseReactor(&m_journal); }

  NameJournal m_journal;
};

TEST_F(ViewSysVarTest, RowsReadANewDrawing) {
  struct Case {
    const char* name;
    int code;
    double value;  // for numbers; NAN when not compared
  };
  // The type code is checked for each row, the number just where it is predictable. DATE and
  // CDATE, for instance, differ from run to run.
  const Case cases[] = {
      {"BACKZ", 5001, 0.0},      {"CVPORT", 5003, 2},        {"DWGTITLED", 5003, 0},   {"ELEVATION", 5001, 0.0},
      {"GRIDMODE", 5003, 0},     {"LENSLENGTH", 5001, 50.0}, {"SNAPMODE", 5003, 0},    {"SNAPANG", 5004, 0.0},
      {"UCSICON", 5003, 3},      {"VIEWSIZE", 5001, 9.0},    {"VIEWTWIST", 5008, 0.0}, {"WORLDUCS", 5003, 1},
      {"VIEWMODE", 5010, NAN},   {"PERSPECTIVE", 5003, 0},   {"DIMUNIT", 5003, 2},     {"FRAME", 5003, 3},
      {"PDFFRAME", 5003, 1},     {"DWFFRAME", 280, 2},       {"OLEFRAME", 280, 2},     {"IMAGEFRAME", 5003, 1},
      {"WIPEOUTFRAME", 5003, 1}, {"TEXTSIZE", 5001, 0.2},    {"LIMCHECK", 5003, 0},    {"SYSCODEPAGE", 5003, NAN},
      {"DATE", 5001, NAN},       {"CDATE", 5001, NAN},       {"GRIDMAJOR", 5003, NAN}, {"GRIDDISPLAY", 5003, NAN},
      {"SNAPISOPAIR", 5003, 0},  {"FRONTZ", 5001, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdResBufPtr value = get(c.name);
    ASSERT_FALSE(value.isNull());
    EXPECT_EQ(value->typeCode(), c.code);
    // Must come before the casts below, because converting NAN to an integer type is undefined.
    if (std::isnan(c.value)) continue;
    // The type code decides which field of the buffer holds the value. The single 5010 row has no
    // number to compare and has already been skipped, so what is left for the last branch is real.
    if (c.code == 5003)
      EXPECT_EQ(value->int16Value(), OdInt16(c.value));
    else if (c.code == 280)
      EXPECT_EQ(value->int8Value(), OdInt8(c.value));
    else
      EXPECT_DOUBLE_EQ(value->doubleValue(), c.value);
  }
  for (const char* point : {"SNAPUNIT", "GRIDUNIT"}) {
    OdResBufPtr value = get(point);
    EXPECT_EQ(value->typeCode(), 5002);
    EXPECT_DOUBLE_EQ(value->pointValue().x, 0.5) << point;
  }
  EXPECT_DOUBLE_EQ(get("LIMMAX")->pointValue().x, 12.0);
  EXPECT_EQ(get("EXTMIN")->typeCode(), 5009);
  EXPECT_DOUBLE_EQ(get("VIEWDIR")->pointValue().z, 1.0);
  EXPECT_EQ(narrow(get("DWGNAME")->stringValue()), "");
  EXPECT_EQ(narrow(get("DWGPREFIX")->stringValue()), "");
  // Plot styles follow colour in a new drawing: "ByColor" with an empty buffer after it.
  OdResBufPtr plotStyle = get("CPLOTSTYLE");
  EXPECT_EQ(narrow(plotStyle->stringValue()), "ByColor");
  // The next line follows this pointer, so a missing second buffer has to end the test here.
  ASSERT_FALSE(plotStyle->next().isNull());
  EXPECT_EQ(plotStyle->next()->typeCode(), 5000);
  // No named UCS and no orthographic view: the null id, turned into an empty name.
  EXPECT_EQ(get("UCSNAME")->typeCode(), 330);
  // Two ways of reading meet here: sysVarByName gives the stored form, an id under 330, while
  // sysVarOutsideValue gives the text a user would see. An id of null becomes an empty string, not
  // an error.
  EXPECT_EQ(narrow(sysVarOutsideValue(m_db.get(), OdString(OD_T("UCSNAME")))->stringValue()), "");
  EXPECT_EQ(get("TEXTSTYLE")->typeCode(), 330);
}

TEST_F(ViewSysVarTest, ReadOnlyRowsAndUnknownNames) {
  // The same 16-bit 1 is offered to rows of points, reals and texts, and the answer is the same
  // "error 4". The refusal therefore does not depend on the value's type or range.
  for (const char* name :
       {"BACKZ",       "DWGNAME",  "DWGPREFIX", "DWGTITLED", "EXTMAX",    "EXTMIN",  "FRONTZ",  "LENSLENGTH",
        "SYSCODEPAGE", "TARGET",   "UCSNAME",   "UCSORG",    "UCSXDIR",   "UCSYDIR", "VIEWCTR", "VIEWDIR",
        "VIEWMODE",    "VIEWSIZE", "VIEWTWIST", "WORLDUCS",  "LOGINNAME", "DATE",    "CDATE"})
    EXPECT_EQ(refusal([&] { set(name, int16(1)); }), "error 4") << name;
  // Reading by an unknown name is plain invalid input; the unknown-variable error is the writer's.
  try {
    get("NOSUCHVARIABLE");
    // Reached just when the read did not throw; without it a silent success would pass the test.
    ADD_FAILURE() << "an unknown name was read";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eInvalidInput);
    EXPECT_EQ(narrow(error.fullDescription()), "Invalid input");
  }
  // The writer reports its own error type, so a caller that sets a variable can tell an unknown
  // name from a refused value.
  EXPECT_THROW(set("NOSUCHVARIABLE", int16(1)), OdError_UnknownSysvar);
}

// Each row offers one bad value and compares three things: the text of the refusal, the notices
// sent before it, and the reading before and after. A "will" without a "changed" is the mark of a
// value refused in the put step.
TEST_F(ViewSysVarTest, RefusedValuesLeaveTheViewportAsItWas) {
  struct Case {
    const char* name;
    OdResBufPtr value;
    const char* refusal;
    bool announced;  // the check runs after the will-change notice
  };
  // Built under 280 and then retyped, because a setter for a boolean takes just true or false and
  // could not leave a 2 in the buffer.
  OdResBufPtr booleanTwo = OdResBuf::newWithInt8(280, 2);
  booleanTwo->setTypeCode(290);  // a boolean buffer holding the byte 2
  // The integers lie just outside their ranges, such as 0 and 101 for the range 1 to 100. A snap
  // spacing of 1e-13 is above zero but counts as zero. CVPORT has two refusals: 1 exists as a
  // number but cannot be chosen here, and 9 belongs to no viewport.
  const Case cases[] = {
      {"GRIDMAJOR", int16(0), "Requires an integer between 1 and 100.", true},
      {"GRIDMAJOR", int16(101), "Requires an integer between 1 and 100.", true},
      {"GRIDDISPLAY", int16(16), "Requires an integer between 0 and 15.", true},
      {"UCSICON", int16(4), "Requires an integer between 0 and 3.", true},
      {"UCSICON", int16(-1), "Requires an integer between 0 and 3.", true},
      {"SNAPUNIT", flat(0.0, 1.0), "Cannot set SNAPUNIT to that value.", true},
      {"SNAPUNIT", flat(1.0, -1.0), "Cannot set SNAPUNIT to that value.", true},
      {"SNAPUNIT", flat(1e-13, 1.0), "Cannot set SNAPUNIT to that value.", true},
      {"FRAME", int16(3), "Requires an integer between 0 and 2.", true},
      {"PDFFRAME", int16(-1), "Requires an integer between 0 and 2.", true},
      {"DWFFRAME", OdResBuf::newWithInt8(280, 3), "Requires an integer between 0 and 2.", true},
      {"OLEFRAME", OdResBuf::newWithInt8(280, 7), "Requires an integer between 0 and 2.", true},
      {"DIMUNIT", int16(9), "Requires an integer between 0 and 8.", true},
      {"GRIDMODE", booleanTwo, "Requires 0 or 1 only.", false},
      {"CVPORT", int16(1), "error 5", true},
      {"CVPORT", int16(9), "error 28", true},
  };
  set("FRAME", int16(1));  // FRAME 3 would be no change on a new drawing
  // Starts after FRAME has been set, so that change is not in the journal.
  listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per row, because the comparison below expects this row's notices alone.
    m_journal.notes.clear();
    OdResBufPtr before = get(c.name);
    EXPECT_EQ(refusal([&] { set(c.name, c.value); }), c.refusal);
    const std::vector<std::string> expected =
        c.announced ? std::vector<std::string>{std::string("will:") + c.name} : std::vector<std::string>{};
    EXPECT_EQ(m_journal.notes, expected);
    OdResBufPtr after = get(c.name);
    EXPECT_EQ(after->typeCode(), before->typeCode());
    // Just the 16-bit rows are compared by value here; the snap spacing is a point and is checked
    // after the loop.
    if (before->typeCode() == 5003) {
      EXPECT_EQ(after->int16Value(), before->int16Value());
    }
  }
  EXPECT_DOUBLE_EQ(get("SNAPUNIT")->pointValue().x, 0.5);
  EXPECT_EQ(m_db->getFRAME(), 1);
}

// A successful set sends exactly one pair of notices, and setting the present value sends none.
// The test then walks through the ends of the ranges and the boolean rows.
TEST_F(ViewSysVarTest, AcceptedValuesReadBackAndAreAnnounced) {
  listen();
  set("GRIDDISPLAY", int16(5));
  EXPECT_EQ(get("GRIDDISPLAY")->int16Value(), 5);
  EXPECT_EQ(m_journal.notes, (std::vector<std::string>{"will:GRIDDISPLAY", "changed:GRIDDISPLAY"}));
  m_journal.notes.clear();
  // The same value again: nothing is sent.
  set("GRIDDISPLAY", int16(5));
  EXPECT_TRUE(m_journal.notes.empty());

  struct Case {
    const char* name;
    OdResBufPtr value;
  };
  // GRIDMAJOR takes both 1 and 100 and UCSICON both 0 and 3, so the limits themselves belong to
  // the ranges.
  const Case cases[] = {
      {"GRIDMAJOR", int16(1)}, {"GRIDMAJOR", int16(100)}, {"UCSICON", int16(0)},  {"UCSICON", int16(3)},
      {"GRIDMODE", int16(1)},  {"SNAPMODE", int16(1)},    {"SNAPSTYL", int16(1)}, {"UCSFOLLOW", int16(1)},
      {"UCSVP", int16(0)},     {"SNAPISOPAIR", int16(2)},
  };
  for (const Case& c : cases) {
    set(c.name, c.value);
    EXPECT_EQ(get(c.name)->int16Value(), c.value->int16Value()) << c.name;
  }
  // A 16-bit 2 reads as on for a boolean row.
  set("GRIDMODE", int16(0));
  set("GRIDMODE", int16(2));
  // The set to 0 just before makes the 2 a real change. The row reads back 1, not 2, because it
  // keeps a boolean. In a 290 buffer the same 2 is refused with "Requires 0 or 1 only."
  EXPECT_EQ(get("GRIDMODE")->int16Value(), 1);

  set("SNAPUNIT", flat(2.0, 3.0));
  EXPECT_DOUBLE_EQ(get("SNAPUNIT")->pointValue().y, 3.0);
  set("ELEVATION", OdResBuf::newWithDouble(5001, 4.5));
  EXPECT_DOUBLE_EQ(get("ELEVATION")->doubleValue(), 4.5);
  set("SNAPANG", OdResBuf::newWithDouble(5004, 0.25));
  EXPECT_DOUBLE_EQ(get("SNAPANG")->doubleValue(), 0.25);
}

// The editor hears of a change between the database's notices of the same step: the database's
// will-change first, its changed notice before the editor's.
TEST_F(ViewSysVarTest, TheEditorHearsBetweenTheDatabaseNotices) {
  class Editor : public OdEditorReactor {
   public:
    void onSysvarAboutToChange(OdDbDatabase*, const OdString& name) override {
      notes->push_back("editor will:" + narrow(name));
    }
    void onSysvarChanged(OdDbDatabase*, const OdString& name) override {
      notes->push_back("editor changed:" + narrow(name));
    }
    // Points at the journal's own list, so both reactors write into one sequence and their order
    // can be compared. It has to be set before the reactor is added, as the callbacks use it
    // without a test for null.
    std::vector<std::string>* notes = nullptr;
  };
  // The event object is found without naming a database, so a reactor added to it hears of changes
  // beyond this drawing.
  OdSmartPtr<OdRxEventImpl> event = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
  ASSERT_FALSE(event.isNull());
  OdSmartPtr<Editor> editor = OdRxObjectImpl<Editor>::createObject();
  editor->notes = &m_journal.notes;
  event->addReactor(editor.get());
  listen();
  set("GRIDMODE", int16(1));
  EXPECT_EQ(m_journal.notes, (std::vector<std::string>{"will:GRIDMODE", "editor will:GRIDMODE", "changed:GRIDMODE",
                                                       "editor changed:GRIDMODE"}));
  // A refusal of the put step leaves the will-change notices sent and no changed notice.
  m_journal.notes.clear();
  // The range check belongs to the put step, which runs after both will-change notices. A listener
  // that prepares something on "will" must therefore cope with no "changed" following.
  EXPECT_EQ(refusal([&] { set("GRIDMAJOR", int16(0)); }), "Requires an integer between 1 and 100.");
  EXPECT_EQ(m_journal.notes, (std::vector<std::string>{"will:GRIDMAJOR", "editor will:GRIDMAJOR"}));
  // Removed by hand because the event object is not part of this fixture, while the list the
  // editor writes to is destroyed with it.
  event->removeReactor(editor.get());
}

// CTAB takes only a layout of the drawing and TEXTSTYLE only a text style record: any other id is
// refused before anything is announced.
TEST_F(ViewSysVarTest, IdRowsRefuseAnotherKindOfObjectBeforeTheNotices) {
  const OdDbObjectId style = m_db->getTEXTSTYLE();
  const OdDbObjectId layout = m_db->findLayoutByName(OdString(OD_T("Layout1")));
  ASSERT_FALSE(style.isNull());
  ASSERT_FALSE(layout.isNull());
  // The rows' own setters take the stored form, an id.
  auto setId = [&](const char* name, const OdDbObjectId& id) {
    findSysVar(OdString(name))->setter(m_db.get(), OdResBuf::newWithObjectId(330, id).get());
  };
  listen();
  EXPECT_EQ(refusal([&] { setId("CTAB", style); }), "Cannot set CTAB to that value.");
  EXPECT_EQ(refusal([&] { setId("TEXTSTYLE", layout); }), "Cannot set TEXTSTYLE to that value.");
  EXPECT_EQ(refusal([&] { setId("TEXTSTYLE", OdDbObjectId()); }), "Cannot set TEXTSTYLE to that value.");
  // An empty journal shows that the kind of object is checked ahead of the notices, unlike the
  // integer ranges, which are checked after the will-change.
  EXPECT_TRUE(m_journal.notes.empty());
  EXPECT_EQ(m_db->getTILEMODE(), 1);
  EXPECT_EQ(m_db->getTEXTSTYLE(), style);
  // The layout's own id is taken.
  setId("CTAB", layout);
  // Layout1 is a paper-space layout, so making it current turns TILEMODE off as a side effect.
  EXPECT_EQ(m_db->getTILEMODE(), 0);
  // Just the first and last notices are compared, which leaves room for others that the switch may
  // send in between.
  EXPECT_EQ(m_journal.notes.front(), "will:CTAB");
  EXPECT_EQ(m_journal.notes.back(), "changed:CTAB");
}

TEST_F(ViewSysVarTest, PerspectiveNeedsAWireframeStyle) {
  // A drawing without a "Wireframe" visual style refuses the value and the view stays. The
  // standard styles a new drawing may carry lose that entry first.
  const OdDbObjectId stylesId = m_db->idOfVisualStyleDictionary(false);
  if (!stylesId.isNull()) {
    // Opened for write because an entry is removed. The pointer is released at the end of the
    // block, before the setter looks for the style.
    OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(stylesId.fetchObject(OdDb::kForWrite));
    ASSERT_FALSE(styles.isNull());
    styles->removeName(OdString(OD_T("Wireframe")));
  }
  EXPECT_EQ(refusal([&] { set("PERSPECTIVE", int16(1)); }), "error 21");
  EXPECT_EQ(get("PERSPECTIVE")->int16Value(), 0);
  // Bit 0 of VIEWMODE mirrors PERSPECTIVE, so the two must agree both after the refusal and after
  // the accepted value below.
  EXPECT_EQ(get("VIEWMODE")->int32Value() & 1, 0);

  {
    // Both starting points lead to the same state: the dictionary is opened if it exists and
    // otherwise made and entered among the named objects. The braces release the objects opened
    // for write before PERSPECTIVE is set.
    OdDbDictionaryPtr styles;
    if (!stylesId.isNull()) {
      styles = OdDbDictionaryPtr::cast(stylesId.fetchObject(OdDb::kForWrite));
    } else {
      OdDbDictionaryPtr named =
          OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite));
      ASSERT_FALSE(named.isNull());
      styles = OdDbDictionary::createObject();
      named->putEntry(OdString(OD_T("ACAD_VISUALSTYLE")), styles.get());
    }
    ASSERT_FALSE(styles.isNull());
    // A placeholder is enough, which shows that the setter asks for the entry "Wireframe" and does
    // not look at what kind of object it is.
    OdDbPlaceHolderPtr wireframe = OdDbPlaceHolder::newInstance();
    styles->putEntry(OdString(OD_T("Wireframe")), wireframe.get());
  }
  set("PERSPECTIVE", int16(1));
  EXPECT_EQ(get("PERSPECTIVE")->int16Value(), 1);
  EXPECT_EQ(get("VIEWMODE")->int32Value() & 1, 1);
  set("PERSPECTIVE", int16(0));
  EXPECT_EQ(get("PERSPECTIVE")->int16Value(), 0);
}

// Setting FRAME passes its value on to the single frame variables, and a single one that then
// differs turns FRAME into 3, mixed. A 3 can be read but is refused as a new value, as an earlier
// test shows.
TEST_F(ViewSysVarTest, FrameVariablesMoveTogether) {
  set("FRAME", int16(1));
  EXPECT_EQ(m_db->getPDFFRAME(), 1);
  EXPECT_EQ(m_db->getXCLIPFRAME(), 1);
  EXPECT_EQ(m_db->getDWFFRAME(), 1);
  EXPECT_EQ(m_db->getDGNFRAME(), 1);
  EXPECT_EQ(m_db->getWIPEOUTFRAME(), 1);
  EXPECT_EQ(m_db->getPOINTCLOUDCLIPFRAME(), 1);
  EXPECT_EQ(get("IMAGEFRAME")->int16Value(), 1);
  // OLEFRAME keeps its 2 while the others go to 1, and FRAME still reads 1, so it takes no part in
  // the group.
  EXPECT_EQ(get("OLEFRAME")->int8Value(), 2);
  EXPECT_EQ(m_db->getFRAME(), 1);

  // One frame variable alone makes FRAME mixed.
  set("PDFFRAME", int16(0));
  EXPECT_EQ(m_db->getPDFFRAME(), 0);
  EXPECT_EQ(m_db->getFRAME(), 3);

  // The comparison uses the row's own reading: DWFFRAME takes the low byte of 258.
  set("DWFFRAME", OdResBuf::newWithInt8(280, 2));
  set("DWFFRAME", int16(258));
  // 258 is 256 plus 2, so its low byte equals the stored 2.
  EXPECT_EQ(m_db->getDWFFRAME(), 2);

  set("IMAGEFRAME", int16(2));
  EXPECT_EQ(get("IMAGEFRAME")->int16Value(), 2);
  set("IMAGEFRAME", int16(0));
  EXPECT_EQ(get("IMAGEFRAME")->int16Value(), 0);
}

// WIPEOUTFRAME announces FRAME mixed before it makes or changes the wipeout variables object, whose
// frame flag then follows the value.
TEST_F(ViewSysVarTest, WipeoutFrameAnnouncesFrameBeforeItsVariablesObject) {
  // Looks at the variables object at the moment FRAME is announced, not after the set has
  // finished; that is how the order of steps becomes visible. The watch lives on the stack, so its
  // reference counting does nothing.
  class FrameWatch : public OdDbDatabaseReactor {
   public:
    void addReference() override {}
    void releaseReference() override {}
    void onHeaderVariableChanged(const OdDbDatabase* database, const OdString& name) override {
      // Setting WIPEOUTFRAME sends notices for other names as well, and these are left out.
      if (name.compareWith(OD_T("FRAME")) != 0) return;
      // The lookup wants a database it may change while the notice hands over a const one, hence
      // the cast; the object is opened for reading.
      OdDbWipeoutVariablesPtr variables = wipeoutVariablesFor(const_cast<OdDbDatabase*>(database), OdDb::kForRead);
      notes.push_back(variables.isNull() ? "none" : (variables->showsFrame() ? "on" : "off"));
    }
    std::vector<std::string> notes;
  } watch;
  // The "none" expected below depends on this: the drawing must start without the variables
  // object.
  ASSERT_TRUE(wipeoutVariablesFor(m_db.get(), OdDb::kForRead).isNull());
  m_db->addDatabaseReactor(&watch);
  // A new drawing's WIPEOUTFRAME is 1; FRAME is announced only when it changes, so each set starts
  // from FRAME 1.
  m_db->setFRAME(1);
  // Drops what the line above announced, so the list starts with the first WIPEOUTFRAME set.
  watch.notes.clear();
  set("WIPEOUTFRAME", int16(0));
  // The bar separates the two sets. Before it, FRAME goes from 1 to 3 while there is no object:
  // "none". After it, the direct set back to 1 finds the object with its frame off. The second
  // WIPEOUTFRAME set announces FRAME while the flag is still off, and the flag goes on later.
  watch.notes.push_back("|");
  m_db->setFRAME(1);
  set("WIPEOUTFRAME", int16(2));
  // The watch is a local, so it has to leave the database before the test returns.
  m_db->removeDatabaseReactor(&watch);
  // The direct set of FRAME between them is announced as well.
  EXPECT_EQ(watch.notes, (std::vector<std::string>{"none", "|", "off", "off"}));
  OdDbWipeoutVariablesPtr variables = wipeoutVariablesFor(m_db.get(), OdDb::kForRead);
  ASSERT_FALSE(variables.isNull());
  EXPECT_TRUE(variables->showsFrame());
  EXPECT_EQ(m_db->getWIPEOUTFRAME(), 2);
  // WIPEOUTFRAME is 2 while the direct set of FRAME brought the others to 1, so FRAME reads mixed.
  EXPECT_EQ(m_db->getFRAME(), 3);
}

// The values go 2, 0, 1, 2: the default, away from it, from one other value to another, and back
// to the default. The reading has to follow at each step.
TEST_F(ViewSysVarTest, OleFrameLivesInTheVariableDictionary) {
  set("OLEFRAME", OdResBuf::newWithInt8(280, 2));  // the default: nothing to store
  EXPECT_EQ(get("OLEFRAME")->int8Value(), 2);
  set("OLEFRAME", OdResBuf::newWithInt8(280, 0));
  EXPECT_EQ(get("OLEFRAME")->int8Value(), 0);
  set("OLEFRAME", OdResBuf::newWithInt8(280, 1));
  EXPECT_EQ(get("OLEFRAME")->int8Value(), 1);
  set("OLEFRAME", OdResBuf::newWithInt8(280, 2));
  EXPECT_EQ(get("OLEFRAME")->int8Value(), 2);
  // FRAME already reads 3 on a new drawing, and the changes of OLEFRAME leave it there.
  EXPECT_EQ(m_db->getFRAME(), 3);
}

TEST_F(ViewSysVarTest, SpaceSetsAndLimitCheck) {
  // With TILEMODE on the model-space set is read and written.
  set("LIMMIN", flat(-1.0, -2.0));
  EXPECT_DOUBLE_EQ(m_db->getLIMMIN().y, -2.0);
  EXPECT_DOUBLE_EQ(get("LIMMIN")->pointValue().x, -1.0);
  set("INSBASE", OdResBuf::newWithPoint3d(5009, OdGePoint3d(1.0, 2.0, 3.0)));
  EXPECT_DOUBLE_EQ(m_db->getINSBASE().z, 3.0);
  // The paper-space base point still has its 0, so the write went to the model-space set alone.
  EXPECT_DOUBLE_EQ(m_db->getPINSBASE().z, 0.0);

  set("LIMCHECK", int16(1));
  EXPECT_EQ(m_db->getLIMCHECK(), 1);
  // 256 differs from "on" as a boolean but its low byte switches the check off.
  set("LIMCHECK", int16(0));
  set("LIMCHECK", int16(256));
  // 256 is 0x100, so its low byte is 0. The set to 0 before it matters: against "off", 256 counts
  // as a change and reaches the put step, which stores the low byte.
  EXPECT_EQ(m_db->getLIMCHECK(), 0);
}

// Numbers follow the ascending handles of the active records and start at 2, because 1 belongs to
// the overall paper-space viewport. With two records the valid numbers are 2 and 3, and 4 is
// refused.
TEST_F(ViewSysVarTest, CvportNumbersTheActiveRecordsByHandle) {
  OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(m_db->idOfViewportTable().fetchObject(OdDb::kForWrite));
  ASSERT_FALSE(table.isNull());
  const OdDbObjectId firstActive = table->activeRecordId();
  OdDbViewportTableRecordPtr second = OdDbViewportTableRecord::newInstance();
  // Records that share the name "*Active" are the tiled viewports of the screen, so the second
  // record adds a viewport instead of replacing the first.
  second->setRecordName(OdString(OD_T("*Active")));
  const OdDbObjectId secondId = table->addRecord(second.get());
  // The record and the table were opened for write and are let go before the calls below open them
  // again.
  second = nullptr;
  table = nullptr;

  OdArray<OdUInt64> handles;
  OdDbObjectId first;
  collectActiveRecordHandles(handles, m_db.get(), &first);
  ASSERT_EQ(handles.size(), 2u);
  EXPECT_LT(handles[0], handles[1]);
  // The third argument gives back the active record, which is still the one from before the second
  // was added.
  EXPECT_EQ(first, firstActive);
  EXPECT_EQ(get("CVPORT")->int16Value(), 2);

  // The later record (higher handle) made active is the third viewport.
  set("CVPORT", int16(3));
  table = OdDbViewportTablePtr::cast(m_db->idOfViewportTable().fetchObject(OdDb::kForRead));
  EXPECT_EQ(table->activeRecordId(), secondId);
  // Released again, since the next set has to change the table's active record.
  table = nullptr;
  EXPECT_EQ(get("CVPORT")->int16Value(), 3);
  set("CVPORT", int16(2));
  EXPECT_EQ(get("CVPORT")->int16Value(), 2);
  EXPECT_EQ(refusal([&] { set("CVPORT", int16(4)); }), "error 28");
}

// The last argument is the index to start from. An empty array answers false even for a start of
// 7, but with three entries a start of 3 is past the end and throws. 0x2A stands at index 0, so a
// search from 1 does not find it.
TEST_F(ViewSysVarTest, HandleSearchBounds) {
  OdArray<OdUInt64> handles;
  unsigned index = 99;
  EXPECT_FALSE(findHandleIndex(handles, 5, index, 7));
  handles.append(0x2A);
  handles.append(0x31);
  handles.append(0x50);
  EXPECT_TRUE(findHandleIndex(handles, 0x50, index, 0));
  EXPECT_EQ(index, 2u);
  EXPECT_FALSE(findHandleIndex(handles, 0x2A, index, 1));
  EXPECT_THROW(findHandleIndex(handles, 0x2A, index, 3), OdError_InvalidIndex);
}

// Numbers 1 to 6 stand for the orthographic views and give an integer buffer; 0 and 7 fall outside
// and give the null id under 330. The type code thus tells the converter which of the two it has.
TEST_F(ViewSysVarTest, UcsNameAndWorldUcsResults) {
  EXPECT_EQ(viewsysvar::ucsNameResult(0, OdDbObjectId())->typeCode(), 330);
  EXPECT_EQ(viewsysvar::ucsNameResult(7, OdDbObjectId())->typeCode(), 330);
  OdResBufPtr top = viewsysvar::ucsNameResult(1, OdDbObjectId());
  EXPECT_EQ(top->typeCode(), 5003);
  // The converter rewrites the buffer in place; with 0 as the last argument, as for colours, it
  // goes from the stored form to text.
  convertUcsNameValue(m_db.get(), top.get(), 0);
  EXPECT_EQ(narrow(top->stringValue()), "*TOP*");
  OdResBufPtr right = viewsysvar::ucsNameResult(6, OdDbObjectId());
  convertUcsNameValue(m_db.get(), right.get(), 0);
  EXPECT_EQ(narrow(right->stringValue()), "*RIGHT*");

  const OdGeVector3d x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0);
  // An origin off by 1e-11 still counts as the world's and one off by 1e-9 does not, so the
  // tolerance lies between them. The third line keeps the origin and swaps the axes, which alone
  // is enough for a 0.
  EXPECT_EQ(viewsysvar::worldUcsResult(OdGePoint3d(0.0, 0.0, 1e-11), x, y)->int16Value(), 1);
  EXPECT_EQ(viewsysvar::worldUcsResult(OdGePoint3d(0.0, 0.0, 1e-9), x, y)->int16Value(), 0);
  EXPECT_EQ(viewsysvar::worldUcsResult(OdGePoint3d(), y, x)->int16Value(), 0);
}

TEST_F(ViewSysVarTest, PlotStyleNamesWhenStylesAreNamed) {
  // Written straight into the header: 0 selects named plot styles and 1, further down, styles that
  // follow the colour.
  OdDbDatabaseHeaderState::of(m_db)->header().PSTYLEMODE = 0;
  EXPECT_EQ(narrow(get("CPLOTSTYLE")->stringValue()), "ByLayer");
  set("CPLOTSTYLE", OdResBuf::newWithString(5005, OdString(OD_T("Halftone"))));
  // A style name is kept in upper case, and the type number beside it goes to 3 for a named style.
  // The keywords "byblock" and "bylayer" are recognised in any case and come back in their fixed
  // spelling.
  EXPECT_EQ(narrow(get("CPLOTSTYLE")->stringValue()), "HALFTONE");
  EXPECT_EQ(m_db->getCEPSNTYPE(), 3);
  set("CPLOTSTYLE", OdResBuf::newWithString(5005, OdString(OD_T("byblock"))));
  EXPECT_EQ(narrow(get("CPLOTSTYLE")->stringValue()), "ByBlock");
  set("CPLOTSTYLE", OdResBuf::newWithString(5005, OdString(OD_T("bylayer"))));
  EXPECT_EQ(narrow(get("CPLOTSTYLE")->stringValue()), "ByLayer");
  // The two modes exclude each other's values: "ByColor" fails here, and after the switch below
  // "Halftone" fails with the same code.
  EXPECT_EQ(refusal([&] { set("CPLOTSTYLE", OdResBuf::newWithString(5005, OdString(OD_T("ByColor")))); }), "error 4");

  OdDbDatabaseHeaderState::of(m_db)->header().PSTYLEMODE = 1;
  EXPECT_EQ(refusal([&] { set("CPLOTSTYLE", OdResBuf::newWithString(5005, OdString(OD_T("Halftone")))); }), "error 4");
  // The helper answers "accepted" when the call throws nothing.
  EXPECT_EQ(refusal([&] { set("CPLOTSTYLE", OdResBuf::newWithString(5005, OdString(OD_T("bycolor")))); }), "accepted");
}

// DIMUNIT has no value of its own here: 6 is split into DIMLUNIT 4 and DIMFRAC 2, and reading it
// puts the pair together again as 6.
TEST_F(ViewSysVarTest, DimunitMapsOntoItsSuccessors) {
  set("DIMUNIT", int16(6));
  EXPECT_EQ(m_db->getDIMLUNIT(), 4);
  EXPECT_EQ(m_db->getDIMFRAC(), 2);
  EXPECT_EQ(get("DIMUNIT")->int16Value(), 6);
  // 0 passes the range and takes the mapping's "other" column.
  set("DIMUNIT", int16(0));
  EXPECT_EQ(m_db->getDIMLUNIT(), 2);
  EXPECT_EQ(m_db->getDIMFRAC(), 2);
}

TEST_F(ViewSysVarTest, TilemodeAndCtabSwitchTheCurrentLayout) {
  // Read through the outside value, because the row itself holds the id of the layout and not its
  // name.
  auto currentLayoutName = [&] {
    return narrow(sysVarOutsideValue(m_db.get(), OdString(OD_T("CTAB")))->stringValue());
  };
  ASSERT_EQ(currentLayoutName(), "Model");
  // The switch needs a paper-space layout besides "Model" to go to.
  ASSERT_GE(m_db->layoutCount(), 2);
  set("TILEMODE", int16(0));
  EXPECT_EQ(m_db->getTILEMODE(), 0);
  // Kept for the later step that returns to this layout by name.
  const std::string paper = currentLayoutName();
  EXPECT_NE(paper, "Model");
  EXPECT_NE(paper, "");
  // The overall viewport is current: number 1, and the paper-space set is read and written.
  EXPECT_EQ(get("CVPORT")->int16Value(), 1);
  // Remembered so that the write below can be shown to leave the model-space limits alone.
  const OdGeFlatPoint modelLimits = m_db->getLIMMIN();
  set("LIMMIN", flat(-7.0, -8.0));
  EXPECT_DOUBLE_EQ(m_db->getPLIMMIN().x, -7.0);
  EXPECT_TRUE(m_db->getLIMMIN().isEqualTo(modelLimits));
  EXPECT_DOUBLE_EQ(get("LIMMIN")->pointValue().y, -8.0);
  // The overall viewport stands for the sheet: PERSPECTIVE is announced but changes nothing.
  listen();
  set("PERSPECTIVE", int16(1));
  EXPECT_EQ(get("PERSPECTIVE")->int16Value(), 0);
  // A pair of notices is therefore no proof that the value changed.
  EXPECT_EQ(m_journal.notes, (std::vector<std::string>{"will:PERSPECTIVE", "changed:PERSPECTIVE"}));
  // The layout switches that follow are not meant to be journalled. TearDown will ask for the same
  // removal again.
  m_db->removeDatabaseReactor(&m_journal);
  EXPECT_EQ(refusal([&] { set("CVPORT", int16(5)); }), "error 28");
  set("TILEMODE", int16(1));
  EXPECT_EQ(m_db->getTILEMODE(), 1);
  EXPECT_EQ(currentLayoutName(), "Model");

  // By name through the converter; a name no layout has is refused before anything changes.
  setSysVarByName(m_db.get(), OdString(OD_T("CTAB")), OdResBuf::newWithString(5005, OdString(paper.c_str())).get());
  EXPECT_EQ(m_db->getTILEMODE(), 0);
  EXPECT_EQ(currentLayoutName(), paper);
  // The name fails in the converter with "error 5", before the row's setter is reached; an id of
  // the wrong kind gets the setter's "Cannot set CTAB to that value." instead.
  EXPECT_EQ(refusal([&] { set("CTAB", OdResBuf::newWithString(5005, OdString(OD_T("No such sheet")))); }), "error 5");
  EXPECT_EQ(currentLayoutName(), paper);
  set("CTAB", OdResBuf::newWithString(5005, OdString(OD_T("Model"))));
  EXPECT_EQ(m_db->getTILEMODE(), 1);
}

// A forward slash takes precedence even when a backslash comes later: "a/b\c.dwg" splits after
// "a/". The separator stays with the prefix, so prefix plus file gives the name back, and a name
// without one has an empty prefix.
TEST(DrawingPath, SplitsAtTheLastSlashElseBackslash) {
  struct Case {
    const char16_t* name;
    const char* prefix;
    const char* file;
  };
  const Case cases[] = {
      {u"C:\\plans\\site.dwg", "C:\\plans\\", "site.dwg"},
      {u"a/b\\c.dwg", "a/", "b\\c.dwg"},
      {u"/srv/x.dwg", "/srv/", "x.dwg"},
      {u"plain.dwg", "", "plain.dwg"},
      {u"", "", ""},
  };
  for (const Case& c : cases) {
    OdString prefix, file;
    viewsysvar::splitDrawingPath(OdString(c.name), prefix, file);
    EXPECT_EQ(narrow(prefix), c.prefix);
    EXPECT_EQ(narrow(file), c.file);
  }
}

TEST(CdateValue, DigitsOfTheDateAndTime) {
  // The date fills the whole part, 2026 * 10000 + 12 * 100 + 15, and the time fills the decimals,
  // 13:05:09 as .130509. The tolerance is needed because a double of this size has steps of about
  // 4e-9.
  EXPECT_NEAR(viewsysvar::cdateValueOf(2026, 12, 15, 13, 5, 9, 0), 20261215.130509, 1e-7);
  EXPECT_DOUBLE_EQ(viewsysvar::cdateValueOf(2026, 1, 2, 0, 0, 0, 0), 20260102.0);
  const double late = viewsysvar::cdateValueOf(1999, 12, 31, 23, 59, 59, 0);
  EXPECT_NEAR(late - std::floor(late), 0.235959, 1e-7);
}

// Real drawings: every computed variable answers (a value or an engine error, never a crash), and
// with TILEMODE on EXTMIN and EXTMAX are the header's.
TEST_F(ViewSysVarTest, LoadedDrawingsAnswerEveryRow) {
  if (corpus::sharedDrawings().empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  // The R2000 drawings (their names start with the release).
  std::vector<std::string> files;
  for (const corpus::Drawing& drawing : corpus::sharedDrawings()) {
    const std::string& name = drawing.file;
    // Searching backwards from position 0 can match just at the start, so this is a test for the
    // prefix.
    if (name.rfind("2000_", 0) == 0 && drawing.isDwg()) files.push_back(name);
  }
  // Sorted before the cut to six, so that the same drawings are chosen on each run whatever order
  // the folder listing has.
  std::sort(files.begin(), files.end());
  if (files.size() > 6) files.resize(6);
  const char* const names[] = {"BACKZ",      "CTAB",     "CPLOTSTYLE", "CVPORT",     "ELEVATION", "EXTMAX",
                               "EXTMIN",     "FRONTZ",   "GRIDMODE",   "GRIDUNIT",   "INSBASE",   "LENSLENGTH",
                               "LIMCHECK",   "SNAPUNIT", "TARGET",     "UCSICON",    "UCSNAME",   "UCSORG",
                               "VIEWCTR",    "VIEWDIR",  "VIEWMODE",   "VIEWSIZE",   "WORLDUCS",  "FRAME",
                               "IMAGEFRAME", "OLEFRAME", "TEXTSTYLE",  "GRIDDISPLAY"};
  int loaded = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::ifstream in(corpus::drawingPath(file), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The stream is laid over this string's memory, so the string is declared first and outlives
    // both the stream and the database of this round.
    std::string data = bytes.str();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(data.data(), data.size());
    OdDbDatabasePtr db = dbtest::newDatabase();
    try {
      db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError& error) {
      // A failed load is recorded and the loop goes on, so one bad file does not hide the results
      // of the others.
      ADD_FAILURE() << "load failed with " << error.code();
      continue;
    }
    ++loaded;
    for (const char* name : names) {
      try {
        OdResBufPtr value = db->sysVarByName(OdString(name));
        EXPECT_FALSE(value.isNull()) << name;
      } catch (const OdError&) {
        // A drawing without the object a row reads answers with an engine error.
      }
    }
    if (db->getTILEMODE()) {
      EXPECT_TRUE(db->sysVarByName(OdString(OD_T("EXTMIN")))->pointValue().isEqualTo(db->getEXTMIN()));
      EXPECT_TRUE(db->sysVarByName(OdString(OD_T("EXTMAX")))->pointValue().isEqualTo(db->getEXTMAX()));
      // Number 1 is the overall paper-space viewport, which cannot be current while TILEMODE is
      // on.
      EXPECT_GE(db->sysVarByName(OdString(OD_T("CVPORT")))->int16Value(), 2);
    }
  }
  // Without this the test would pass although no drawing had been read, for instance when no file
  // name has the prefix.
  EXPECT_GT(loaded, 0);
}

}  // namespace

}  // namespace layouts_view_sys_var_test
