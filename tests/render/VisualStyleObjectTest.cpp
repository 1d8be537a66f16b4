// The visual style object: a new object's values, its DWG and DXF records in the three layouts the
// file versions have had, the generic property list, and the standard styles of a drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "database/header/OdDbSysVarDictionary.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "gi/interfaces/OdGiEdgeStyle.h"
#include "gi/interfaces/OdGiFaceStyle.h"
#include "layouts/OdDbPlotSettings.h"
#include "layouts/OdDbViewport.h"
#include "render/OdDbRenderSettings.h"
#include "render/OdDbVisualStyle.h"
#include "render/OdGiVisualStyleRecords.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_visual_style_object_test {

namespace {

using dbtest::narrow;

// The fixture opens a fresh drawing for each test. make() gives a style object that later tests
// refer to by its ownId. styles() opens the visual style dictionary for writing because one test
// removes and adds entries through it, so a test lets go of that pointer before it calls code that
// opens the dictionary again.
class VisualStyleObjectTest : public NewDatabaseFixture {
 protected:
  OdDbVisualStylePtr make() { return rendertest::resident<OdDbVisualStyle>(m_db.get()); }
  OdDbDictionaryPtr styles() {
    return OdDbDictionaryPtr::cast(m_db->idOfVisualStyleDictionary().fetchObject(OdDb::kForWrite).get());
  }
};

// Turns a property of whatever type into text, so that one table of strings can hold integers,
// doubles, colours and switches side by side. std::to_string prints six decimals, so 0.6 reads
// "0.600000", and a colour prints as its raw value in eight upper-case hex digits, such as
// "C2FFFFFF". A type without a case gives "?", which matches no expected value in the tables.
std::string valueText(const OdGiVisualStyle& style, int id) {
  OdGiVariantPtr v = style.propertyValue(id);
  switch (v->type()) {
    case OdGiVariant::kBoolean: return v->booleanValue() ? "true" : "false";
    case OdGiVariant::kInt: return std::to_string(v->integerValue());
    case OdGiVariant::kDouble: return std::to_string(v->doubleValue());
    case OdGiVariant::kColor: {
      char text[16];
      std::snprintf(text, sizeof(text), "%08X", v->colorValue().rawValue());
      return text;
    }
    case OdGiVariant::kString: return narrow(v->stringValue());
    default: return "?";
  }
}

}  // namespace

// Reads a style that nothing has written to. The kind 10 is what a new object reports; it is not
// among the kinds of the standard styles tested further down.
TEST_F(VisualStyleObjectTest, NewObjectHoldsTheDefaults) {
  OdDbVisualStylePtr style = make();
  EXPECT_EQ(style->styleKind(), 10);
  EXPECT_TRUE(style->descriptionText().isEmpty());
  EXPECT_FALSE(style->isInternalOnly());
  EXPECT_EQ(style->formatRevision(), 3);
  // Each row gives a property id, its value as valueText prints it and its operation code. Ids 51
  // and 52 stand out with operation 0, while the other rows have 1.
  const struct {
    int id;
    const char* value;
    OdInt32 operation;
  } cases[] = {
      {0, "2", 1},         {4, "0.600000", 1},  {5, "30.000000", 1},
      {6, "C2FFFFFF", 1},  {8, "4", 1},         {10, "C8000000", 1},
      {13, "1.000000", 1}, {14, "8", 1},        {18, "6", 1},
      {21, "5", 1},        {25, "1", 1},        {29, "true", 1},
      {37, "50", 1},       {44, "C20000FF", 1}, {51, "C0000000", 0},
      {52, "1.000000", 0}, {53, "2", 1},        {54, "strokes_ogs.tif", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(valueText(style->graphicsStyle(), c.id), c.value);
    EXPECT_EQ(style->graphicsStyle().propertyOperation(c.id), c.operation);
  }
}

// What each file version keeps: the old layouts have no operation codes and their DWG form keeps
// the brightness as a whole number; only the newest carries the extended properties.
TEST_F(VisualStyleObjectTest, RecordsKeepWhatTheirVersionHolds) {
  // The values written here differ from those of a new object, so a field lost on the way shows up
  // as the default. Property 4, for example, starts at 0.6 with operation 1 and is written as 0.25
  // with operation 2.
  OdDbVisualStylePtr source = make();
  source->setDescription(OD_T("Mine"));
  OdGiVisualStyle& gs = source->graphicsStyleForWrite();
  gs.setProperty(4, 0.25, 2);
  // A negative value with a fraction shows how the whole-number form rounds: -1.5 comes back as
  // -1, so the fraction is cut off toward zero. Rounding down would give -2.
  gs.setProperty(26, -1.5);
  gs.setProperty(40, OdInt32(7));
  gs.setProperty(12, OdInt32(3));
  source->setInternalOnlyFlag(true);
  // The two older versions lose the operation code 2, which falls back to 1, and the value 7 of
  // property 40, which reads 0. R2010 keeps the operation code but still not property 40; R2013
  // keeps both.
  const struct {
    OdDb::DwgVersion version;
    const char* brightness;
    OdInt32 opacityOperation;
    const char* extended;
  } cases[] = {
      {OdDb::kDwgVersionR2004, "-1.000000", 1, "0"},
      {OdDb::kDwgVersionR2007, "-1.000000", 1, "0"},
      {OdDb::kDwgVersionR2010, "-1.500000", 2, "0"},
      {OdDb::kDwgVersionR2013, "-1.500000", 2, "7"},
  };
  for (const auto& c : cases) {
    for (bool dxf : {false, true}) {
      SCOPED_TRACE(std::to_string(c.version) + (dxf ? " DXF" : " DWG"));
      // A new target for every pass, so that nothing read from one version or form can stand in
      // for a value the next one failed to carry.
      OdDbVisualStylePtr target = make();
      // The checks that follow mean something only after a successful read, so a failed round trip
      // ends the test here.
      ASSERT_EQ(dxf ? rendertest::dxfRoundTrip(source.get(), target.get(), c.version)
                    : rendertest::dwgRoundTrip(source.get(), target.get(), c.version),
                eOk);
      EXPECT_EQ(narrow(target->descriptionText()), "Mine");
      EXPECT_TRUE(target->isInternalOnly());
      EXPECT_EQ(valueText(target->graphicsStyle(), 4), "0.250000");
      EXPECT_EQ(valueText(target->graphicsStyle(), 12), "3");
      // Only the older DWG layouts keep the brightness as a whole number.
      EXPECT_EQ(valueText(target->graphicsStyle(), 26), dxf ? "-1.500000" : c.brightness);
      // The operation code depends on the version alone, so DWG and DXF share the expected value,
      // unlike the brightness above.
      EXPECT_EQ(target->graphicsStyle().propertyOperation(4), c.opacityOperation);
      EXPECT_EQ(valueText(target->graphicsStyle(), 40), c.extended);
    }
  }
}

// Whole face, edge and display styles copied into the object replace what it held.
TEST_F(VisualStyleObjectTest, AssignedStylesReplaceTheObjectsOwn) {
  // The three parts are built outside the style as stack objects, given values, and then handed
  // over one by one. Each assign call fills its own part of the style, so all three are needed
  // before the checks.
  OdDbVisualStylePtr style = make();
  OdStaticRxObject<OdGiFaceStyleImpl> face;
  face.setShadingMode(3);
  face.setColorMode(4);
  OdStaticRxObject<OdGiEdgeStyleImpl> edge;
  edge.setEdgeModel(2);
  edge.setEdgeKinds(0x5);
  OdStaticRxObject<OdGiDisplayStyleImpl> display;
  display.setDisplayFlags(0x21);
  display.setBrightness(42.0);
  style->assignFaceStyle(face);
  style->assignEdgeStyle(edge);
  style->assignDisplayStyle(display);
  // A reference into the style, not a snapshot: it shows what the object holds at the moment of
  // each check.
  const OdGiVisualStyle& held = style->graphicsStyle();
  EXPECT_EQ(held.faceStyle().shadingMode(), 3);
  EXPECT_EQ(held.faceStyle().colorMode(), 4);
  EXPECT_EQ(held.edgeStyle().edgeModel(), 2);
  EXPECT_EQ(held.edgeStyle().edgeKinds(), 0x5u);
  EXPECT_EQ(held.displayStyle().displayFlags(), 0x21u);
  EXPECT_EQ(held.displayStyle().brightness(), 42.0);
  // Copies: changing the source afterwards leaves the object as it is.
  face.setShadingMode(1);
  EXPECT_EQ(style->graphicsStyle().faceStyle().shadingMode(), 3);
}

// Feeds hand-written groups to the reader, to pin down what it ignores, what it accepts and how it
// steps through the property list. Every case must end in eOk and leave the description empty,
// even those with groups of the wrong kind.
TEST_F(VisualStyleObjectTest, DxfReading) {
  // The lambdas capture nothing, so they convert to this plain function pointer; a case that
  // needed to capture something would not compile here.
  struct Case {
    const char* name;
    void (*write)(OdDbDxfFiler*);
    int id;
    const char* value;
  };
  const Case cases[] = {
      {"without the subclass marker nothing is read",
       [](OdDbDxfFiler* f) {
         // Group 2 carries a name and group 71 a value for property 0, but with no group 100
         // before them neither may reach the object: property 0 keeps its default 2 and the
         // description stays empty.
         f->writeString(2, OdString(OD_T("Ignored")));
         f->writeInt16(71, 0);
       },
       0, "2"},
      {"group 62 changes no property",
       [](OdDbDxfFiler* f) {
         // No group 177 is written here. Group 63 then sets property 6 to colour index 3, stored
         // as C3000003, and the group 62 before it leaves no trace there.
         f->writeString(100, OdString(OD_T("AcDbVisualStyle")));
         f->writeInt16(62, 1);
         f->writeInt16(63, 3);
       },
       6, "C3000003"},
      {"the fifth value of the list sets property 4",
       [](OdDbDxfFiler* f) {
         // Group 177 with 3 selects the list layout and group 70 announces 58 values. Position in
         // the list decides the property: the string takes the place of property 0, the three
         // integers go to 1, 2 and 3, and the double lands on 4. The record stops long before 58
         // values, and reading still succeeds.
         f->writeString(100, OdString(OD_T("AcDbVisualStyle")));
         f->writeInt16(177, 3);
         f->writeInt16(70, 58);
         f->writeString(1, OdString(OD_T("wrong type, dropped")));
         f->writeInt32(90, 2);
         f->writeInt32(90, 0);
         f->writeInt32(90, 0);
         f->writeDouble(40, 0.125);
       },
       4, "0.125000"},
      {"a wrong type in the list is dropped and the list goes on",
       [](OdDbDxfFiler* f) {
         // The string uses up the place of property 0, so the integer after it sets property 1. If
         // a dropped value did not count, the integer would go to property 0 and later values
         // would shift by one.
         f->writeString(100, OdString(OD_T("AcDbVisualStyle")));
         f->writeInt16(177, 3);
         f->writeInt16(70, 58);
         f->writeString(1, OdString(OD_T("wrong type")));
         f->writeInt32(90, 1);
       },
       1, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    OdDbVisualStylePtr writer = make();
    // The object part of a record, then the case's groups.
    writer->OdDbObject::writeDxfFields(filer.get());
    c.write(filer.get());
    // Reading has to start at the first recorded group, so the rewind comes after the last write
    // and before readDxfFields.
    filer->rewind();
    OdDbVisualStylePtr target = make();
    ASSERT_EQ(target->readDxfFields(filer.get()), eOk);
    EXPECT_EQ(valueText(target->graphicsStyle(), c.id), c.value);
    EXPECT_TRUE(target->descriptionText().isEmpty());
  }
}

// In this layout group 176 gives the operation code of the value just before it. Three pairs are
// written: 71 for property 0, 72 for property 1 and 63 for property 6. Order matters, since a code
// on its own does not say which property it belongs to.
TEST_F(VisualStyleObjectTest, OperationCodesOfTheMiddleDxfLayout) {
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  OdDbVisualStylePtr writer = make();
  writer->OdDbObject::writeDxfFields(filer.get());
  filer->writeString(100, OdString(OD_T("AcDbVisualStyle")));
  // This 2 selects the layout and becomes the target's format revision; a new object has 3, so the
  // check below shows that it was read.
  filer->writeInt16(177, 2);
  filer->writeInt16(71, 1);
  filer->writeInt16(176, 2);
  filer->writeInt16(72, 0);
  filer->writeInt16(176, 0);
  filer->writeInt16(63, 5);
  filer->writeInt16(176, 2);
  filer->rewind();
  OdDbVisualStylePtr target = make();
  ASSERT_EQ(target->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(target->formatRevision(), 2);
  const OdGiVisualStyle& gs = target->graphicsStyle();
  EXPECT_EQ(valueText(gs, 0), "1");
  EXPECT_EQ(gs.propertyOperation(0), 2);
  EXPECT_EQ(gs.propertyOperation(1), 0);
  EXPECT_EQ(valueText(gs, 6), "C3000005");
  EXPECT_EQ(gs.propertyOperation(6), 2);
  // Property 7 has no pair in the record, so it keeps the operation 1 of a new object; the code 2
  // read for property 6 does not spill over to it.
  EXPECT_EQ(gs.propertyOperation(7), 1);
}

// The standard styles of a new drawing, and what their presets give.
TEST_F(VisualStyleObjectTest, NewDrawingHoldsTheStandardStyles) {
  OdDbDictionaryPtr dictionary = styles();
  ASSERT_FALSE(dictionary.isNull());
  EXPECT_EQ(dictionary->entryCount(), 24u);
  // The list has 24 kinds: 0 to 9, 11 to 16 and 20 to 27. Each must be found under its own name
  // and report its own kind, and the dictionary has 24 entries, so there is no room for an entry
  // outside the list.
  const OdInt32 kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23, 24, 25, 26, 27};
  const std::set<OdInt32> internal = {0, 1, 2, 3, 7, 11, 12, 13, 14, 15, 16, 20, 21, 22};
  for (OdInt32 kind : kinds) {
    const OdString name(standardVisualStyleName(kind));
    SCOPED_TRACE(narrow(name));
    OdDbVisualStylePtr style = OdDbVisualStylePtr::cast(dictionary->openEntry(name).get());
    ASSERT_FALSE(style.isNull());
    EXPECT_EQ(style->styleKind(), kind);
    EXPECT_EQ(style->descriptionText(), name);
    EXPECT_EQ(style->isInternalOnly(), internal.count(kind) == 1);
    // Name and kind must lead back to each other: the name came from
    // standardVisualStyleName(kind), and looking it up has to give the same kind.
    EXPECT_EQ(standardVisualStyleIndex(name), kind);
  }
  // A sample of the properties in which the presets differ, one row per style and property id.
  // Several are pairs that tell similar styles apart, such as property 30, which is false for
  // "2dWireframe" and true for "Realistic".
  const struct {
    const char* name;
    int id;
    const char* value;
  } presets[] = {
      {"Hidden", 13, "40.000000"},    {"Conceptual", 13, "179.000000"}, {"Dim", 26, "-50.000000"},
      {"Brighten", 26, "50.000000"},  {"2dWireframe", 28, "true"},      {"2dWireframe", 30, "false"},
      {"Realistic", 30, "true"},      {"X-Ray", 4, "0.500000"},         {"X-Ray", 3, "1"},
      {"Shaded", 20, "C2787878"},     {"ColorChange", 6, "C2808080"},   {"Sketchy", 14, "11"},
      {"Shaded with edges", 8, "10"}, {"Wireframe", 21, "3"},           {"Linepattern", 11, "7"},
  };
  for (const auto& p : presets) {
    SCOPED_TRACE(std::string(p.name) + " " + std::to_string(p.id));
    OdDbVisualStylePtr style = OdDbVisualStylePtr::cast(dictionary->openEntry(OdString(p.name)).get());
    ASSERT_FALSE(style.isNull());
    EXPECT_EQ(valueText(style->graphicsStyle(), p.id), p.value);
  }
  OdDbVisualStylePtr jitterOff = OdDbVisualStylePtr::cast(dictionary->openEntry(OdString(OD_T("JitterOff"))).get());
  // This preset shows in its operation codes: 2 for property 14 and 0 for property 0, where a new
  // object has 1 for both.
  EXPECT_EQ(jitterOff->graphicsStyle().propertyOperation(14), 2);
  EXPECT_EQ(jitterOff->graphicsStyle().propertyOperation(0), 0);
}

// Starts from a drawing stripped of its standard styles except "Realistic", adds two styles by
// hand, and checks that the call fills the gaps without replacing or doubling what is there.
TEST_F(VisualStyleObjectTest, EnsureAddsOnlyTheMissingStandardStyles) {
  OdDbDictionaryPtr dictionary = styles();
  ASSERT_FALSE(dictionary.isNull());
  // The keys are collected first and removed in a second loop, because removing entries while the
  // iterator walks the dictionary would change it underneath the iterator.
  std::vector<OdString> keys;
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(); !it->isDone(); it->advance())
    keys.push_back(it->entryName());
  for (const OdString& key : keys)
    if (key != OdString(OD_T("Realistic"))) dictionary->removeName(key);
  // A user style and a standard name in capitals both stay, and count as what they name.
  OdDbVisualStylePtr own = OdDbVisualStyle::newInstance();
  dictionary->putEntry(OdString(OD_T("Mine")), own.get());
  OdDbVisualStylePtr shouting = OdDbVisualStyle::newInstance();
  // The id is kept to prove later that the entry is still this very object and not a new standard
  // style put in its place.
  const OdDbObjectId shoutingId = dictionary->putEntry(OdString(OD_T("CONCEPTUAL")), shouting.get());
  // Releases the dictionary, which is open for writing, so that ensureStandardVisualStyles can
  // open it itself. The same is done before the second call.
  dictionary = nullptr;
  ensureStandardVisualStyles(m_db.get());
  dictionary = styles();
  // Three entries were there before the call: "Realistic", "Mine" and "CONCEPTUAL". Two of them
  // cover standard names, so 24 - 2 = 22 styles are added, and 3 + 22 = 25. A case-sensitive
  // comparison would add "Conceptual" as well.
  EXPECT_EQ(dictionary->entryCount(), 25u);
  EXPECT_TRUE(dictionary->hasName(OdString(OD_T("Mine"))));
  EXPECT_EQ(dictionary->entryId(OdString(OD_T("CONCEPTUAL"))), shoutingId);
  EXPECT_TRUE(dictionary->hasName(OdString(OD_T("Shades of Gray"))));
  dictionary = nullptr;
  ensureStandardVisualStyles(m_db.get());
  // A second call finds every standard name present and adds nothing.
  EXPECT_EQ(styles()->entryCount(), 25u);
}

// A page setup or a viewport that plots through a visual style asks the style what it draws: the
// wireframe kinds, and a style of hidden faces with isolines, plot as wires; render settings do not.
TEST_F(VisualStyleObjectTest, APageSetupOrViewportPlotsAsWiresByItsVisualStyle) {
  // The last three rows vary one thing at a time: isolines with hidden faces give wires, but
  // changing either the edges to 2 or the shading to 2 is enough to lose them.
  struct Case {
    const char* what;
    OdInt32 kind;
    OdInt32 shading, edges;  // -1 keeps the kind's own
    bool wires;
  } cases[] = {{"kind 4", 4, -1, -1, true},
               {"kind 5", 5, -1, -1, true},
               {"no faces, isolines", 0, 0, 1, true},
               {"no faces, facet edges", 0, 0, 2, false},
               {"shaded faces, isolines", 0, 2, 1, false}};
  OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
  m_db->addObjectToDatabase(settings);
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  m_db->addObjectToDatabase(viewport, m_db->idOfPaperSpace());
  // Without a shade plot object the viewport's render mode says it.
  viewport->setRenderModeChecked(3);
  EXPECT_FALSE(viewport->shadePlotIsWireframe());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbVisualStylePtr style = make();
    // The kind comes first and the face and edge values after it, so that the row's values are
    // laid over what the kind brings and are not overwritten by it.
    ASSERT_TRUE(style->setStyleKind(c.kind));
    if (c.shading >= 0) style->graphicsStyleForWrite().faceStyle().setShadingMode(c.shading);
    if (c.edges >= 0) style->graphicsStyleForWrite().edgeStyle().setEdgeModel(c.edges);
    ASSERT_EQ(settings->assignShadePlot(5, style->ownId()), eOk);
    EXPECT_EQ(settings->shadePlotQueryA(), c.wires);
    // For a visual style the two queries give opposite answers, so both are checked against the
    // same column.
    EXPECT_EQ(settings->shadePlotQueryB(), !c.wires);
    viewport->setShadePlotModeAndId(5, style->ownId());
    EXPECT_EQ(viewport->shadePlotIsWireframe(), c.wires);
  }
  // The same mode 5 is used with a render settings object, after styles that gave both answers.
  // The result must come from the kind of object behind the id, not from the mode or from what was
  // assigned before.
  const OdDbObjectId renderSettings = rendertest::resident<OdDbRenderSettings>(m_db.get())->ownId();
  ASSERT_EQ(settings->assignShadePlot(5, renderSettings), eOk);
  EXPECT_FALSE(settings->shadePlotQueryA());
  viewport->setShadePlotModeAndId(5, renderSettings);
  EXPECT_FALSE(viewport->shadePlotIsWireframe());
}

// A view switched to perspective cannot stay in a style of kind 4: it takes the "Wireframe" style.
TEST_F(VisualStyleObjectTest, APerspectiveViewLeavesAStyleOfKindFourForWireframe) {
  OdDbDictionaryPtr dictionary = styles();
  ASSERT_FALSE(dictionary.isNull());
  const OdDbObjectId kindFour = dictionary->entryId(OdString(standardVisualStyleName(4)));
  const OdDbObjectId wireframe = dictionary->entryId(OdString(OD_T("Wireframe")));
  ASSERT_FALSE(kindFour.isNull());
  ASSERT_FALSE(wireframe.isNull());
  // If both names led to the same style, the last check would pass without any switch having
  // happened.
  ASSERT_NE(kindFour, wireframe);
  dictionary = nullptr;
  OdDbViewportTablePtr table = OdDbViewportTable::tryCast(m_db->idOfViewportTable().fetchObject().get());
  ASSERT_FALSE(table.isNull());
  // Only the id of the active record is taken and the table is released again, so it is not held
  // open while the record and the system variable are changed.
  const OdDbObjectId activeId = table->activeRecordId();
  table = nullptr;
  // The smart pointer is a temporary, so the record is closed at the end of this statement. It
  // must not still be open for writing when setting PERSPECTIVE changes the view's style.
  OdSmartPtr<OdDbAbstractViewTableRecord>(activeId.fetchObject(OdDb::kForWrite).get())->setVisualStyleId(kindFour);
  setSysVarByName(m_db.get(), OdString(OD_T("PERSPECTIVE")), OdResBuf::newWithInt16(5003, 1).get());
  EXPECT_EQ(OdSmartPtr<OdDbAbstractViewTableRecord>(activeId.fetchObject().get())->fetchVisualStyleId(), wireframe);
}

// Letter case is ignored, but the length must match: a trailing space, a beginning such as "Real",
// the empty name and a standard name with more text after it all give -1.
TEST_F(VisualStyleObjectTest, StandardNamesMatchOnlyWholeAsciiNames) {
  const struct {
    const char* key;
    OdInt32 kind;
  } cases[] = {{"Realistic", 8},
               {"REALISTIC", 8},
               {"shades of gray", 23},
               {"X-Ray", 25},
               {"Realistic ", -1},
               {"Real", -1},
               {"", -1},
               {"Shaded with edges and more", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(standardVisualStyleIndex(OdString(c.key)), c.kind);
  }
  // The second character is given by its code, 0xE9, which lies above the ASCII range, so the test
  // does not depend on the encoding of the source file.
  const OdChar accentedText[] = {'F', OdChar(0xE9), 'a', 't', 0};
  const OdString accented(accentedText);
  EXPECT_EQ(standardVisualStyleIndex(accented), -1);
}

}  // namespace render_visual_style_object_test
