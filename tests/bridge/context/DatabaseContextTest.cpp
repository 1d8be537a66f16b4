/*
 * Checks the drawing context that answers graphics settings, id look-ups, text measuring and plot
 * styles from a drawing database. The tests go from a context without a database, through binding,
 * rebinding and the loss of the bound database, to text and plot style tables, which need the
 * graphics module loaded. Contexts mostly live on the stack, and what they read is changed through
 * the database fixture, so a test sees whether an answer follows the database or stays at its
 * default. Where a call fills a structure, the fields are first set to values that cannot be the
 * right answer.
 */
#include <gtest/gtest.h>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "entities/raster/OdDbRasterVariables.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/stages/OdPsPlotStyleValues.h"
#include "gs/OdGsClientViewInfo.h"
#include "gs/cache/OdGsRedirectedIds.h"
#include "database/object/OdDbIdStub.h"
#include "layouts/OdPsPlotStyleServicesImpl.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/errors/OdError.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/bridge/context/TextFixtures.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace bridge_database_context_test {

using namespace bridge_text_fixtures;

namespace {

using StackContext = OdStaticRxObject<OdGiContextForDbDatabase>;

// Compared before and after binding, it shows whether a context has joined or left the database's
// reactor list.
std::size_t reactorCount(OdDbDatabase* db) { return OdDbDatabaseHostedState::of(db)->databaseReactors().size(); }

// Names the record before adding it to the table and returns the id the table gives it.
OdDbObjectId addRecord(const OdDbObjectId& tableId, OdDbSymbolTableRecord* record, const OdChar* name) {
  OdDbSymbolTablePtr table = OdSmartPtr<OdDbSymbolTable>::cast(tableId.fetchObject(OdDb::kForWrite));
  record->setRecordName(OdString(name));
  return table->addRecord(record);
}

// Without a database the settings answer what a new drawing answers.
TEST(DatabaseContextUnbound, AnswersANewDrawingsDefaults) {
  StackContext context;
  // The settings are read through the base interface, as drawing code that knows nothing of
  // databases would read them.
  const OdGiContext& c = context;
  EXPECT_EQ(c.drawingDatabase(), nullptr);
  EXPECT_EQ(context.database(), nullptr);
  EXPECT_EQ(c.isolineSetting(), 4u);
  EXPECT_FALSE(c.quickTextSetting());
  EXPECT_EQ(c.textQualitySetting(), 50u);
  EXPECT_EQ(c.objectIdForHandle(0x10), nullptr);
  EXPECT_EQ(c.defaultLineweightSetting(), 25u);
  EXPECT_EQ(c.drawingLinetypeScale(), 1.0);
  EXPECT_TRUE(c.trueTypeFillSetting());
  EXPECT_EQ(c.rasterImageQualitySetting(), 1u);
  EXPECT_EQ(c.imageFadeSetting(), 50);
  EXPECT_EQ(c.plotStyleModeSetting(), 0u);
  EXPECT_EQ(c.circleSidesSetting(nullptr), 100u);
  EXPECT_TRUE(c.fetchDrawableForId(nullptr).isNull());
  OdGiTextStyle style;
  c.fillDefaultTextStyle(style);
  EXPECT_EQ(style.fontName(), OdString(OD_T("txt")));
  EXPECT_EQ(style.styleName(), OdString(OD_T("Standard")));
  EXPECT_EQ(style.widthFactor(), 1.0);
}

TEST(DatabaseContextUnbound, OptionBitsAndTheirQueries) {
  struct Case {
    OdUInt32 flags;
    bool plot, textA, textB, shares, contextual, overlay;
  };
  // A row sets at most one bit, so the false columns also prove that the bit does not leak into
  // the other queries. Bit 0x1 is the one that answers two of them, plotGenerationFlag and
  // contextFlagBit0.
  const Case cases[] = {
      {0x0, false, false, false, false, false, false}, {0x1, true, false, false, false, false, false},
      {0x2, false, false, false, true, false, false},  {0x4, false, false, true, false, false, false},
      {0x10, false, true, false, false, false, false}, {0x40, false, false, false, false, true, false},
      {0x80, false, false, false, false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    StackContext context;
    context.setOptionFlags(k.flags);
    EXPECT_EQ(context.plotGenerationFlag(), k.plot);
    EXPECT_EQ(context.contextFlagBit0(), k.plot);
    EXPECT_EQ(context.textFlagQueryA(), k.textA);
    EXPECT_EQ(context.textFlagQueryB(), k.textB);
    EXPECT_EQ(context.sharesGsModel(), k.shares);
    EXPECT_EQ(context.usesContextualColors(), k.contextual);
    EXPECT_EQ(context.paperSpaceOverlayFlag(), k.overlay);
  }
  StackContext context;
  context.setPlotGenerationFlag(true);
  context.setTextFlagA(true);
  context.setPaletteBackgroundColor(0x102030);
  // 0x1 from plot generation and 0x10 from text flag A make 0x11; setting the background colour
  // leaves the option bits alone.
  EXPECT_EQ(context.optionFlags(), 0x11u);
  EXPECT_EQ(context.paletteBackgroundColor(), 0x102030u);
  context.setTextFlagA(false);
  context.setPlotGenerationFlag(false);
  EXPECT_EQ(context.optionFlags(), 0u);
}

// Bits 0x100 and 0x200 choose the mode; both together, or neither, choose none. Other bits do not count.
TEST(DatabaseContextUnbound, SolidFillPolygonModeFromItsTwoBits) {
  const struct {
    OdUInt32 flags;
    // 0x1FF holds 0x100 and all the lower bits and still gives 1. 0xC200 holds 0x200 and two
    // higher bits and gives 2. 0x300 holds both mode bits and gives 0.
    OdUInt32 mode;
  } cases[] = {{0x0, 0}, {0x100, 1}, {0x200, 2}, {0x300, 0}, {0x1FF, 1}, {0xC200, 2}, {0xFF, 0}, {0x400, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.flags);
    StackContext context;
    context.setOptionFlags(k.flags);
    EXPECT_EQ(context.solidFillPolygonMode(), k.mode);
  }
  // Any other context keeps the fill shell alone.
  EXPECT_EQ(DummyContext::shared().solidFillPolygonMode(), 0u);
}

class DatabaseContext : public NewDatabaseFixture {};

TEST_F(DatabaseContext, SettingsFollowTheHeader) {
  StackContext context;
  // Bound before the header variables change, so the checks below would fail if the context copied
  // the settings when it was bound.
  context.bindDatabase(m_db.get(), false);
  m_db->setISOLINES(12);
  m_db->setTEXTQLTY(80);
  m_db->setQTEXTMODE(true);
  m_db->setLTSCALE(2.5);
  const OdGiContext& c = context;
  EXPECT_EQ(c.drawingDatabase(), m_db.get());
  EXPECT_EQ(c.isolineSetting(), 12u);
  EXPECT_EQ(c.textQualitySetting(), 80u);
  EXPECT_TRUE(c.quickTextSetting());
  EXPECT_EQ(c.drawingLinetypeScale(), 2.5);
  // A database without host services answers what the default services do.
  const OdDbHostAppServices* host = m_db->appServices();
  // The expected value is taken from the host services when there are any, since they and not the
  // drawing hold this setting. The fallbacks 25 and 50 are those of an unbound context.
  EXPECT_EQ(c.defaultLineweightSetting(), host ? static_cast<OdUInt32>(host->getLWDEFAULT()) : 25u);
  EXPECT_EQ(c.imageFadeSetting(), host ? host->getXFADECTL() : 50);
  OdGiTextStyle style;
  c.fillDefaultTextStyle(style);
  EXPECT_EQ(style.styleName(), OdString(OD_T("Standard")));
}

TEST_F(DatabaseContext, HandlesAndDrawablesOfTheBoundDatabase) {
  StackContext context;
  context.bindDatabase(m_db.get(), false);
  const OdDbObjectId layers = m_db->idOfLayerTable();
  EXPECT_EQ(context.objectIdForHandle(static_cast<OdUInt64>(layers.handleValue())), layers.stub());
  // A handle that the new database has not given out is answered with null, not with an error.
  EXPECT_EQ(context.objectIdForHandle(0xFFFFFF), nullptr);
  OdSmartPtr<OdGiDrawable> drawable = context.fetchDrawableForId(layers.stub());
  ASSERT_FALSE(drawable.isNull());
  // The drawable is the database object itself, not a copy or a wrapper.
  EXPECT_EQ(drawable.get(), layers.fetchObject().get());
}

// The graphics cache learns what a redirected id stands for as the database resolves it: its
// target, or nothing for a redirection without one.
TEST_F(DatabaseContext, TheGraphicsCacheResolvesRedirectedIdsAsTheDatabaseDoes) {
  OdDbIdStub* layers = m_db->idOfLayerTable().stub();
  OdDbIdStub* styles = m_db->idOfTextStyleTable().stub();
  EXPECT_EQ(odGsResolvedId(layers), layers);
  EXPECT_EQ(odGsResolvedId(nullptr), nullptr);
  // Keeps the original flags, because the layer table's id belongs to the fixture's database and
  // has to be put back as it was.
  const OdUInt32 flags = layers->flags();
  // Marked as redirected but still without a target, the id resolves to null and not to itself.
  layers->setFlags(OdDbIdStub::kRedirected);
  EXPECT_EQ(odGsResolvedId(layers), nullptr);
  layers->setExtensionEntry(OdDbIdStub::kExtTarget, styles);
  EXPECT_EQ(odGsResolvedId(layers), styles);
  // Undoes both changes. The flag goes back to its saved state, after which the id must resolve to
  // itself again.
  layers->removeExtensionEntry(OdDbIdStub::kExtTarget);
  layers->setFlags(OdDbIdStub::kRedirected, (flags & OdDbIdStub::kRedirected) != 0);
  EXPECT_EQ(odGsResolvedId(layers), layers);
}

TEST_F(DatabaseContext, ReactorBindingFollowsTheDatabase) {
  // Other reactors may already be on the list of a new database, so the test compares with this
  // count and not with zero.
  const std::size_t before = reactorCount(m_db.get());
  {
    StackContext context;
    context.bindDatabase(m_db.get(), true);
    EXPECT_TRUE(context.optionFlags() & OdGiContextForDbDatabase::kReactorRegistered);
    EXPECT_EQ(reactorCount(m_db.get()), before + 1);
    // Rebinding without the reactor leaves the first database's list.
    OdDbDatabasePtr other = dbtest::newDatabase();
    other->createInitialContents(0);
    // The first database must drop the context here, or it would go on notifying a context that
    // now belongs to another one.
    context.bindDatabase(other.get(), false);
    EXPECT_FALSE(context.optionFlags() & OdGiContextForDbDatabase::kReactorRegistered);
    EXPECT_EQ(reactorCount(m_db.get()), before);
    EXPECT_EQ(context.database(), other.get());
    // Asking for a reactor without a database registers nothing, so the flag stays clear.
    context.bindDatabase(nullptr, true);
    EXPECT_FALSE(context.optionFlags() & OdGiContextForDbDatabase::kReactorRegistered);
  }
  // A database destroyed under a bound context leaves it unbound; the context's own end then
  // touches no database.
  StackContext context;
  OdDbDatabasePtr doomed = dbtest::newDatabase();
  doomed->createInitialContents(0);
  context.bindDatabase(doomed.get(), true);
  // Releases the test's reference and so ends the database. The context learns of it through the
  // reactor registered above, and the isoline setting falls back from the header to the default 4.
  doomed = nullptr;
  EXPECT_EQ(context.database(), nullptr);
  EXPECT_EQ(context.isolineSetting(), 4u);
  // A context that lost its database can be bound again.
  context.bindDatabase(m_db.get(), false);
  EXPECT_EQ(context.database(), m_db.get());
}

TEST_F(DatabaseContext, CircleSidesByViewportObject) {
  StackContext context;
  context.bindDatabase(m_db.get(), false);
  OdDbViewportTableRecordPtr viewport = OdDbViewportTableRecord::newInstance();
  // 1200 differs from the default 100, so the check below can tell the record's value from the
  // fallback.
  viewport->setCircleZoomPercent(1200);
  const OdDbObjectId viewportId = addRecord(m_db->idOfViewportTable(), viewport.get(), OD_T("Sides"));
  OdDbViewTableRecordPtr view = OdDbViewTableRecord::newInstance();
  const OdDbObjectId viewId = addRecord(m_db->idOfViewTable(), view.get(), OD_T("Named"));
  EXPECT_EQ(context.circleSidesSetting(nullptr), 100u);
  EXPECT_EQ(context.circleSidesSetting(viewportId.stub()), 1200u);
  // A named view is accepted but gives the default of 100, as null does. An object of an unrelated
  // class, such as the layer table, raises eNotThatKindOfClass instead.
  EXPECT_EQ(context.circleSidesSetting(viewId.stub()), 100u);
  EXPECT_EQ(dbtest::codeOf([&] { context.circleSidesSetting(m_db->idOfLayerTable().stub()); }), eNotThatKindOfClass);
}

TEST_F(DatabaseContext, RasterImageQualityFromTheImageVariables) {
  StackContext context;
  context.bindDatabase(m_db.get(), false);
  EXPECT_EQ(context.rasterImageQualitySetting(), 1u);
  OdDbRasterVariablesPtr variables = OdDbRasterVariables::openForDatabase(m_db.get(), OdDb::kForWrite);
  ASSERT_FALSE(variables.isNull());
  variables->assignImageQuality(0);
  // The write-opened object is let go before the context reads the quality, and it is opened anew
  // for the second change.
  variables = nullptr;
  EXPECT_EQ(context.rasterImageQualitySetting(), 0u);
  variables = OdDbRasterVariables::openForDatabase(m_db.get(), OdDb::kForWrite);
  variables->assignImageQuality(1);
  variables = nullptr;
  EXPECT_EQ(context.rasterImageQualitySetting(), 1u);
}

TEST_F(DatabaseContext, PlotStylesWithoutATableAnswerTheDefaultRecord) {
  StackContext context;
  context.bindDatabase(m_db.get(), false);
  OdPsPlotStyleValues values;
  // Neither value is a default, so the checks show that the call overwrites both fields: -1.0
  // leaves the lineweight to the object, and 100 is the full screen value.
  values.m_lineweight = 7.0;
  values.m_screen = 3;
  context.plotStyleDataByColor(1, values);
  EXPECT_EQ(values.m_lineweight, -1.0);
  EXPECT_EQ(values.m_screen, 100);
  values.m_lineweight = 7.0;
  // The layer table's id names no plot style, and the look-up by name then gives the same default
  // record as the look-up by colour.
  context.plotStyleDataByName(m_db->idOfLayerTable().stub(), values);
  EXPECT_EQ(values.m_lineweight, -1.0);
  EXPECT_EQ(context.plotStyleModeSetting(), 0u);
}

TEST_F(DatabaseContext, RegisteredClassMakesCountedContexts) {
  const std::size_t before = reactorCount(m_db.get());
  OdGiContextForDbDatabasePtr context = OdGiContextForDbDatabase::createInstance();
  ASSERT_FALSE(context.isNull());
  // The returned pointer is the sole owner, so clearing it below destroys the context, which must
  // then take itself off the reactor list.
  EXPECT_EQ(context->referenceCount(), 1);
  EXPECT_EQ(context->classDescriptor(), OdGiContextForDbDatabase::desc());
  EXPECT_TRUE(context->classDescriptor()->isDerivedFromClass(OdGiDefaultContext::desc()));
  context->bindDatabase(m_db.get(), true);
  EXPECT_EQ(context->drawingDatabase(), m_db.get());
  context = nullptr;
  EXPECT_EQ(reactorCount(m_db.get()), before);
}

// Adds the graphics module to the database fixture. The module is loaded after the database is
// made, and at the end it goes first, with the held pointer cleared before the module is dropped.
class MeasuringContext : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so the failure has to
    // be checked here before going on.
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    NewDatabaseFixture::TearDown();
  }
  OdRxModulePtr m_gi;
};

TEST_F(MeasuringContext, MeasuringTheSameTextTwiceDrawsOnce) {
  StackContext context;
  context.bindDatabase(m_db.get(), false);
  Font font(true);
  OdGiTextStyle style = styleWith(&font, 1.0);
  style.switchFlag80(true);
  OdGePoint3d lo, hi, end;
  context.measureText(style, OD_T("AB"), -1, 4, lo, hi, &end);
  // The test font records the character codes it is asked to draw, two for "AB". The count staying
  // at two after the second call shows that the result was remembered.
  const std::size_t drawn = font.codes.size();
  EXPECT_EQ(drawn, 2u);
  // The mirror flags do not count for measuring.
  EXPECT_TRUE(near(lo, OdGePoint3d(0, 0, 0)));
  // The box ends at 1 while the pen ends at 2: the characters advance by 1, and the stroke of B
  // lies at its left edge, x = 1.
  EXPECT_TRUE(near(hi, OdGePoint3d(1, 1, 0)));
  EXPECT_TRUE(near(end, OdGePoint3d(2, 0, 0)));
  OdGePoint3d lo2, hi2, end2;
  context.measureText(style, OD_T("AB"), -1, 4, lo2, hi2, &end2);
  EXPECT_EQ(font.codes.size(), drawn);
  EXPECT_TRUE(near(lo2, lo) && near(hi2, hi) && near(end2, end));
  OdGePoint3d fastLo, fastHi;
  context.measureTextFast(style, 'A', fastLo, fastHi);
  // A alone is a single upright stroke at x = 0, so its box has height 1 and no width.
  EXPECT_TRUE(near(fastHi, OdGePoint3d(0, 1, 0)));
}

// A plot style table of three styles whose lineweights are indices into the table's list: 0 (the
// object's own), 3 and one past the list, which a damaged file can hold.
OdMemoryStreamPtr plotStyleTableStream() {
  OdPsPlotStyleServicesImpl& services = OdPsPlotStyleServicesImpl::instance();
  OdPsPlotStyleTableImplPtr table = services.createPlotStyleTable();
  OdArray<double> lineweights;
  for (double w : {0.1, 0.2, 0.35, 0.5}) lineweights.append(w);
  table->setCustomLineweights(lineweights);
  // Indices count from one, with 0 kept for the object's own lineweight. Index 3 is therefore the
  // third entry, 0.35, and 99 lies far past the four entries.
  const double indices[3] = {0.0, 3.0, 99.0};
  const OdChar* names[3] = {OD_T("Thin"), OD_T("Third"), OD_T("Beyond")};
  for (int i = 0; i < 3; ++i) {
    OdPsPlotStylePtr style = table->createPlotStyle(OdString(names[i]));
    OdPsPlotStyleValues values;
    values.m_lineweight = indices[i];
    // Screens 10, 11 and 12 tell which style answered, even where two styles give the same
    // lineweight.
    values.m_screen = static_cast<OdInt16>(10 + i);
    style->assignValues(values);
  }
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
  services.savePlotStyleTable(stream.get(), table.get());
  // Goes back to the start, so that the loader reads what has just been written.
  stream->seekTo(0, 0);
  return stream;
}

TEST_F(MeasuringContext, PlotStylesFromALoadedTable) {
  StackContext context;
  context.bindDatabase(m_db.get(), false);
  EXPECT_EQ(context.plotStyleModeSetting(), 0u);
  context.loadPlotStyleTable(plotStyleTableStream().get());
  ASSERT_NE(context.plotStyleTable(), nullptr);
  // Once a table is loaded the mode is no longer 0: it is 1 when the header's PSTYLEMODE is set
  // and 2 otherwise.
  EXPECT_EQ(context.plotStyleModeSetting(), m_db->getPSTYLEMODE() ? 1u : 2u);
  struct Case {
    int colorIndex;
    double lineweight;
    OdInt16 screen;
  };
  // Colour 1 is the table's first style; an index past the lineweight list is the object's own.
  const Case cases[] = {{1, -1.0, 10}, {2, 0.35, 11}, {3, -1.0, 12}, {4, -1.0, 100}, {0, -1.0, 100}, {-5, -1.0, 100}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.colorIndex);
    OdPsPlotStyleValues values;
    values.m_lineweight = 42.0;
    context.plotStyleDataByColor(k.colorIndex, values);
    EXPECT_DOUBLE_EQ(values.m_lineweight, k.lineweight);
    EXPECT_EQ(values.m_screen, k.screen);
  }
  // Binding another database keeps the table.
  context.bindDatabase(nullptr, false);
  EXPECT_NE(context.plotStyleTable(), nullptr);
}

// The drawing's own first style, with the engine's fonts, draws and measures a text.
TEST_F(MeasuringContext, DrawingsFirstStyleDrawsAndMeasuresWithTheEnginesFonts) {
  StackContext context;
  context.bindDatabase(m_db.get(), true);
  OdGiTextStyle style;
  context.fillDefaultTextStyle(style);
  style.assignTextHeight(2.0);
  RecordingGeometry out;
  context.drawTextRun(&out, OdGePoint3d(), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 2, 0), OD_T("Hi"), -1, false, &style,
                      nullptr);
  EXPECT_FALSE(out.polylines.empty());
  OdGePoint3d lo, hi, end;
  context.measureText(style, OD_T("Hi"), -1, 0, lo, hi, &end);
  // Only the order of the corners is checked, as the exact size depends on the font that the
  // engine finds.
  EXPECT_GT(hi.x, lo.x);
  EXPECT_GT(hi.y, lo.y);
  EXPECT_GT(end.x, 0.0);
}

// Half as high and so twice as large at one text height.
class SmallStrokeFont : public StrokeFont {
 public:
  SmallStrokeFont() : StrokeFont(true) {}
  // Glyphs are scaled by text height over ascent, so halving the ascent doubles the same strokes.
  double ascentHeight() const override { return 5.0; }
};

// Styles of one font name whose names found other fonts (the font files beside two drawings of a
// batch) each measure with their own font, whichever measured first.
TEST_F(MeasuringContext, StylesOfOneNameMeasureWithTheirOwnFonts) {
  StackContext context;
  context.bindDatabase(m_db.get(), false);
  Font font(true);
  OdStaticRxObject<SmallStrokeFont> small;
  // Makes styles that differ in the font object alone. Both carry the name logo.shx, and their
  // fonts are handed over directly and marked as loaded, so no file of that name is needed.
  const auto named = [](OdFont* f) {
    OdGiTextStyle style = styleWith(f, 1.0);
    style.assignFontName(OdString(OD_T("logo.shx")));
    style.assignFonts(OdFontPtr(f), OdFontPtr());
    style.markFontsLoaded(true);
    return style;
  };
  const OdGiTextStyle first = named(&font), second = named(&small);
  OdGePoint3d lo, hi, end;
  context.measureText(first, OD_T("AB"), -1, 0, lo, hi, &end);
  EXPECT_TRUE(near(hi, OdGePoint3d(1, 1, 0)) && near(end, OdGePoint3d(2, 0, 0)));
  // The text, flags and font name match the first call, so a remembered result looked up by name
  // would wrongly give (1, 1) and 2 again. The smaller ascent must give (2, 2) and an end at 4.
  context.measureText(second, OD_T("AB"), -1, 0, lo, hi, &end);
  EXPECT_TRUE(near(hi, OdGePoint3d(2, 2, 0)) && near(end, OdGePoint3d(4, 0, 0))) << hi.x << " " << end.x;
}

}  // namespace

}  // namespace bridge_database_context_test
