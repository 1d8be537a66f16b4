/*
 * Checks the protocol extensions through which databases, layouts and layers answer callers that
 * hold them only as general runtime objects. The fixture fetches the database extension from a
 * fresh database for each test, while the layout and layer tests query theirs from an opened
 * object. The extensions take the object to work on as an argument and exchange ids as stubs, so
 * most expectations compare an extension's answer with what the database itself says. Passing an
 * object of another class must raise eNotThatKindOfClass, while a null layer, stub or unknown
 * layout name gives an empty answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/pe/OdDbBaseDatabasePE.h"
#include "bridge/pe/OdDbBaseLayerPE.h"
#include "bridge/pe/OdDbBaseLayoutPE.h"
#include "bridge/pe/OdDbTextIterator.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/math/OdGePoint3d.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/stages/OdGiLinetypeDash.h"
#include "layouts/OdDbLayout.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace bridge_protocol_extension_test {

namespace {

// The pointer from queryInterface is adopted, so its reference is released when found goes out of
// scope. The cast result holds its own reference and is null when the extension is missing or of
// another class, which is why callers check it first.
template <class T>
OdSmartPtr<T> extensionOf(OdRxObject* object) {
  OdRxObjectPtr found(object->queryInterface(T::desc()), kOdAdopt);
  return OdSmartPtr<T>::cast(found);
}

class ProtocolExtensions : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the next line could use a database that was never made.
    if (HasFatalFailure()) return;
    m_pe = extensionOf<OdDbBaseDatabasePE>(m_db.get());
    ASSERT_FALSE(m_pe.isNull());
  }
  void TearDown() override {
    // The extension is let go before the base class tears down the database it was obtained from.
    m_pe = nullptr;
    NewDatabaseFixture::TearDown();
  }
  // Opens the table for writing, names the record and then adds it. The caller's own pointer keeps
  // the record open afterwards, so tests that reopen the record by id set that pointer to null
  // first.
  OdDbObjectId addRecord(const OdDbObjectId& tableId, OdDbSymbolTableRecord* record, const OdChar* name) {
    OdDbSymbolTablePtr table = OdSmartPtr<OdDbSymbolTable>::cast(tableId.fetchObject(OdDb::kForWrite));
    record->setRecordName(OdString(name));
    return table->addRecord(record);
  }
  OdDbObjectId layoutOf(const OdDbObjectId& blockId) {
    return OdDbBlockTableRecordPtr::cast(blockId.fetchObject())->layoutId();
  }
  OdDbBaseDatabasePEPtr m_pe;
};

// The layer table serves as the wrong object: it belongs to the same database but is not a
// database, so only the class check can reject it.
TEST_F(ProtocolExtensions, DatabaseOperationsRefuseOtherClasses) {
  OdDbObjectPtr layers = m_db->idOfLayerTable().fetchObject();
  OdRxObject* notADatabase = layers.get();
  const std::function<void()> calls[] = {
      [&] { m_pe->appServicesOf(notADatabase); },
      [&] { m_pe->fileNameOf(notADatabase); },
      [&] { m_pe->layerIterator(notADatabase); },
      [&] { m_pe->currentLayout(notADatabase); },
      [&] { m_pe->insertionUnits(notADatabase); },
      [&] { m_pe->drawingCodePage(notADatabase); },
      [&] { m_pe->findLayoutId(notADatabase, OD_T("Model")); },
  };
  for (const auto& call : calls) EXPECT_EQ(dbtest::codeOf(call), eNotThatKindOfClass);
  // This operation fails even for a correct caller, and with a different code from the class
  // check.
  EXPECT_EQ(dbtest::codeOf([&] { m_pe->unsupportedOperation(); }), eNotImplementedYet);
}

TEST_F(ProtocolExtensions, DatabaseValuesAndObjects) {
  EXPECT_EQ(m_pe->appServicesOf(m_db.get()), m_db->appServices());
  // The database was created in memory and not read from a file, so it has no file name.
  EXPECT_TRUE(m_pe->fileNameOf(m_db.get()).isEmpty());
  EXPECT_EQ(m_pe->insertionUnits(m_db.get()), m_db->getINSUNITS());
  EXPECT_EQ(m_pe->measurementSystem(m_db.get()), m_db->getMEASUREMENT());
  EXPECT_EQ(m_pe->drawingCodePage(m_db.get()), m_db->getDWGCODEPAGE());
  EXPECT_EQ(m_pe->versionGuid(m_db.get()), m_db->getVERSIONGUID());
  EXPECT_EQ(m_pe->implementationData(m_db.get()), m_db->implDataBlock());
  EXPECT_EQ(m_pe->viewportTableInterface(m_db.get()), nullptr);
  const OdDbObjectId modelLayout = layoutOf(m_db->idOfModelSpace());
  EXPECT_EQ(m_pe->findLayoutId(m_db.get(), OD_T("Model")), modelLayout.stub());
  // The raw addresses are compared: opening the layout through the extension and through its id
  // must give the same object, not a copy.
  EXPECT_EQ(m_pe->modelLayout(m_db.get()).get(), modelLayout.fetchObject().get());
  EXPECT_EQ(m_pe->currentLayout(m_db.get()).get(), m_db->layoutIdOfCurrentSpace().fetchObject().get());
  // An unknown name is an ordinary answer here, a null pointer, and raises no error. The null stub
  // below is treated the same way.
  EXPECT_TRUE(m_pe->findLayoutObject(m_db.get(), OD_T("No such layout")).isNull());
  EXPECT_EQ(m_pe->openObjectById(m_db->idOfLayerTable().stub()).get(), m_db->idOfLayerTable().fetchObject().get());
  EXPECT_TRUE(m_pe->openObjectById(nullptr).isNull());
}

// The text iterator walks the caller's text: after each character its position is the offset in
// that text just past the units the character took.
TEST_F(ProtocolExtensions, TextIteratorsWalkTheCallersText) {
  struct Case {
    const char* name;
    OdInt32 length;
    bool raw;
    std::u16string expected;
    std::vector<std::ptrdiff_t> offsets;  // after each character
  };
  // In the first case %%d takes three units of the text but comes out as one character. A ends at
  // offset 1, the degree sign at 1 + 3 = 4 and B at 5, so three characters have the offsets 1, 4
  // and 5. In raw mode the same five units come out one by one. Of the negative lengths only -1
  // means the whole text.
  const Case cases[] = {
      // Without a font the degree sign comes as its special code 256.
      {"whole text, codes processed", -1, false, u"A\u0100B", {1, 4, 5}},
      {"whole text, raw", -1, true, u"A%%dB", {1, 2, 3, 4, 5}},
      {"first three units", 3, true, u"A%%", {1, 2, 3}},
      {"nothing", 0, true, u"", {}},
      {"a negative length but -1", -2, true, u"", {}},
  };
  const OdGiTextStyle style;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The iterator's positions are pointers into this string, so it must stay alive and unchanged
    // for the whole walk.
    const std::u16string text = u"A%%dB";
    OdSmartPtr<OdDbTextIterator> iterator =
        OdSmartPtr<OdDbTextIterator>::cast(m_pe->createTextIterator(m_db.get(), text.c_str(), c.length, c.raw, &style));
    ASSERT_FALSE(iterator.isNull());
    // Before the first read the position is the very start of the caller's buffer, which also
    // shows that the text was not copied.
    EXPECT_EQ(iterator->currentPosition(), text.c_str());
    std::u16string read;
    std::vector<std::ptrdiff_t> offsets;
    // The longest case has five characters, so sixteen rounds are ample. The bound makes an
    // iterator that does not end fail the comparison instead of hanging the test.
    for (int guard = 0; guard < 16; ++guard) {
      const OdUInt16 code = iterator->nextChar();
      // Zero marks the end of the text and is not stored, so the empty cases leave both read and
      // offsets empty.
      if (code == 0) break;
      read += char16_t(code);
      offsets.push_back(iterator->currentPosition() - text.c_str());
    }
    // The characters are listed as numbers in the failure message, because code 256 has no narrow
    // character to print.
    std::string codes;
    for (char16_t unit : read) codes += std::to_string(int(unit)) + " ";
    EXPECT_TRUE(read == c.expected) << codes;
    EXPECT_EQ(offsets, c.offsets);
    // The end stays where the walk stopped.
    EXPECT_EQ(iterator->currentPosition() - text.c_str(), c.offsets.empty() ? 0 : c.offsets.back());
  }
  OdDbObjectPtr layers = m_db->idOfLayerTable().fetchObject();
  EXPECT_EQ(dbtest::codeOf([&] { m_pe->createTextIterator(layers.get(), u"A", -1, true, &style); }),
            eNotThatKindOfClass);
}

TEST_F(ProtocolExtensions, IteratorsOverLayersAndLayouts) {
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  addRecord(m_db->idOfLayerTable(), layer.get(), OD_T("Walls"));
  std::vector<std::string> names;
  OdRxIteratorPtr layers = m_pe->layerIterator(m_db.get());
  // The guard ends the loop if advance never reaches the end; the name list would then fail the
  // comparison below.
  for (int guard = 0; !layers->isDone() && guard < 100; ++guard, layers->advance()) {
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecordPtr::cast(layers->currentObject());
    ASSERT_FALSE(record.isNull());
    names.push_back(dbtest::narrow(record->recordName()));
  }
  // A new database starts with layer "0" alone, and the added layer follows it in table order.
  EXPECT_EQ(names, (std::vector<std::string>{"0", "Walls"}));
  int layouts = 0;
  OdRxIteratorPtr it = m_pe->layoutIterator(m_db.get());
  for (int guard = 0; !it->isDone() && guard < 100; ++guard, it->advance()) {
    EXPECT_FALSE(OdDbLayoutPtr::cast(it->currentObject()).isNull());
    ++layouts;
  }
  // Model space and paper space each have a layout, so two is the least; the exact number is left
  // open.
  EXPECT_GE(layouts, 2);
}

TEST_F(ProtocolExtensions, NamedViewsOfTheModelLayoutWithTheirCorners) {
  OdDbViewTableRecordPtr view = OdDbViewTableRecord::newInstance();
  view->setTargetValue(OdGePoint3d(1, 2, 5));
  view->setWidthValue(10.0);
  view->setHeightValue(4.0);
  addRecord(m_db->idOfViewTable(), view.get(), OD_T("Front"));
  // This view is marked as a paper space view but names no layout, so neither of the two calls
  // below lists it.
  OdDbViewTableRecordPtr paper = OdDbViewTableRecord::newInstance();
  paper->setIsPaperspaceView(true);
  addRecord(m_db->idOfViewTable(), paper.get(), OD_T("Sheet"));
  OdArray<OdString> names;
  OdArray<OdGePoint3d> corners;
  m_pe->collectNamedViews(m_db.get(), layoutOf(m_db->idOfModelSpace()).stub(), names, corners);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], OdString(OD_T("Front")));
  // Each name comes with two corners, the upper right one first, so view i has its corners at 2 *
  // i and 2 * i + 1.
  ASSERT_EQ(corners.size(), 2u);
  // The view is centred on its target (1, 2) with width 10 and height 4. The upper corner is (1 +
  // 5, 2 + 2) and the lower one (1 - 5, 2 - 2). The target's z of 5 is dropped.
  EXPECT_EQ(corners[0], OdGePoint3d(6, 4, 0));
  EXPECT_EQ(corners[1], OdGePoint3d(-4, 0, 0));
  // Both arrays are emptied so that the result for the paper layout can't be confused with the
  // earlier one.
  names.clear();
  corners.clear();
  m_pe->collectNamedViews(m_db.get(), layoutOf(m_db->idOfPaperSpace()).stub(), names, corners);
  EXPECT_TRUE(names.isEmpty());
}

// A view that names a layout in its view information belongs to that layout, paper view or not;
// its corners are those of the view's centre, not of its stored target.
TEST_F(ProtocolExtensions, NamedViewsThatNameTheirLayout) {
  const OdDbObjectId paperLayout = layoutOf(m_db->idOfPaperSpace());
  const OdDbObjectId modelLayout = layoutOf(m_db->idOfModelSpace());
  // Adds a view centred on (3, 1), two units wide and high. When a layout is given, its id is
  // written into the view information record; a null id leaves the view without one.
  auto addView = [&](const OdChar* name, bool paper, const OdDbObjectId& layout) {
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::newInstance();
    view->setIsPaperspaceView(paper);
    view->setCenterPointValue(OdGeFlatPoint(3, 1));
    view->setWidthValue(2.0);
    view->setHeightValue(2.0);
    addRecord(m_db->idOfViewTable(), view.get(), name);
    if (layout.isNull()) return;
    OdDbXrecordPtr info = viewInfoXrecord(view.get(), true);
    // The layout id goes in as an item with group code 330 at the head of the chain. The items
    // already in the record are linked behind it, so replaceItems keeps them.
    OdResBufPtr head = OdResBuf::newWithObjectId(330, layout);
    OdResBufPtr items;
    info->itemChain(items, m_db.get());
    head->linkNext(items);
    info->replaceItems(head, m_db.get());
  };
  addView(OD_T("SheetView"), true, paperLayout);
  addView(OD_T("ModelOnSheet"), false, paperLayout);
  addView(OD_T("Plain"), false, OdDbObjectId());
  // An object that is no layout names none: the view is the model's.
  addView(OD_T("NamesAView"), false, m_db->idOfViewTable());
  struct Case {
    OdDbObjectId layout;
    std::vector<std::string> names;
  };
  // ModelOnSheet is expected in both lists: it names the paper layout, and because it is not
  // marked as a paper view it also counts for the model. SheetView is marked as one and appears
  // only under its layout.
  const Case cases[] = {{paperLayout, {"SheetView", "ModelOnSheet"}},
                        {modelLayout, {"ModelOnSheet", "Plain", "NamesAView"}}};
  for (const Case& c : cases) {
    OdArray<OdString> names;
    OdArray<OdGePoint3d> corners;
    m_pe->collectNamedViews(m_db.get(), c.layout.stub(), names, corners);
    std::vector<std::string> got;
    for (const OdString& n : names) got.push_back(dbtest::narrow(n));
    EXPECT_EQ(got, c.names);
    ASSERT_EQ(corners.size(), 2 * names.size());
    // Half of the size 2 around the centre (3, 1) gives (3 + 1, 1 + 1) and (3 - 1, 1 - 1). Only
    // the first listed view is checked, and in both cases that is a view which names its layout.
    EXPECT_EQ(corners[0], OdGePoint3d(4, 2, 0));
    EXPECT_EQ(corners[1], OdGePoint3d(2, 0, 0));
  }
}

TEST_F(ProtocolExtensions, ContextsMadeForGraphicsFollowTheDatabase) {
  OdSmartPtr<OdGiDefaultContext> context = m_pe->createGiContext(m_db.get());
  ASSERT_FALSE(context.isNull());
  EXPECT_EQ(context->drawingDatabase(), m_db.get());
  // The exact class is compared, so a plain default context that merely knows the database would
  // not pass.
  EXPECT_EQ(context->classDescriptor(), OdGiContextForDbDatabase::desc());
  // Without plot generation no plot style table is looked for.
  m_pe->loadPlotStyleTableFor(context.get(), m_db.get());
  EXPECT_EQ(context->plotStyleModeSetting(), 0u);
  OdDbObjectPtr layers = m_db->idOfLayerTable().fetchObject();
  // The first argument must be a context; a layer table there is refused even though the database
  // beside it is valid.
  EXPECT_EQ(dbtest::codeOf([&] { m_pe->loadPlotStyleTableFor(layers.get(), m_db.get()); }), eNotThatKindOfClass);
}

// Linetype patterns: the ByLayer flag, and the annotation scale of model space dividing lengths.
TEST_F(ProtocolExtensions, LinetypeDataWithAndWithoutAnnotationScale) {
  // A dash of 0.5 followed by a gap, stored as a negative length of -0.25. The pattern length
  // counts both by size: 0.5 + 0.25 = 0.75.
  OdDbLinetypeTableRecordPtr dashed = OdDbLinetypeTableRecord::newInstance();
  dashed->setNumDashes(2);
  dashed->setDashLengthAt(0, 0.5);
  dashed->setDashLengthAt(1, -0.25);
  dashed->setPatternLength(0.75);
  const OdDbObjectId dashedId = addRecord(m_db->idOfLinetypeTable(), dashed.get(), OD_T("Dashed"));
  // Releases the record that is still open from its creation, so that the calls below can open it
  // through its id.
  dashed = nullptr;
  OdGiLinetypeDashes linetype;
  ASSERT_TRUE(m_pe->fillLinetypeData(nullptr, OdDbDatabaseCachedIds::of(m_db)->byLayerLinetypeId().stub(), linetype));
  // Of the two lowest flag bits only the one worth 2 is set for ByLayer. The ordinary linetype
  // below has none of the three lowest bits set.
  EXPECT_EQ(linetype.flags & 0x3u, 0x2u);
  ASSERT_TRUE(m_pe->fillLinetypeData(nullptr, dashedId.stub(), linetype));
  EXPECT_EQ(linetype.flags & 0x7u, 0u);
  ASSERT_EQ(linetype.dashes.size(), 2u);
  EXPECT_EQ(linetype.dashes[0].length, 0.5);

  // Two drawing units to one paper unit make a scale of 0.5. Dividing by it doubles the pattern:
  // 0.5 / 0.5 = 1.0 for the dash and -0.25 / 0.5 = -0.5 for the gap, which keeps its sign.
  OdDbScalePtr half = OdDbScale::newInstance();
  half->setScaleName(OD_T("1:2"));
  half->setDrawingUnits(2.0);
  OdSmartPtr<OdDbAnnotationScale> scale = OdDbAnnotationScale::createScale(OD_T("1:2"));
  // The annotation scale refers to the scale object by id, and that object gets its id only when
  // it is added to the database.
  scale->setScaleId(m_db->addObjectToDatabase(half, m_db->idOfNamedObjectsDictionary()));
  m_db->setCANNOSCALE(OdRxObjectPtr(scale.get()));
  m_db->setMSLTSCALE(true);
  // MSLTSCALE concerns model space, so the test first makes sure that model space is current.
  ASSERT_TRUE(m_db->getTILEMODE());
  ASSERT_TRUE(m_pe->fillLinetypeData(nullptr, dashedId.stub(), linetype));
  EXPECT_DOUBLE_EQ(linetype.dashes[0].length, 1.0);
  EXPECT_DOUBLE_EQ(linetype.dashes[1].length, -0.5);
  // The annotation scale stays set. Turning off this variable alone must bring back the stored
  // lengths.
  m_db->setMSLTSCALE(false);
  ASSERT_TRUE(m_pe->fillLinetypeData(nullptr, dashedId.stub(), linetype));
  EXPECT_DOUBLE_EQ(linetype.dashes[0].length, 0.5);

  EXPECT_FALSE(m_pe->fillLinetypeData(nullptr, nullptr, linetype));
  // The earlier call left two dashes in the structure, so this shows that a refused linetype also
  // clears the output.
  EXPECT_TRUE(linetype.dashes.isEmpty());
  EXPECT_EQ(dbtest::codeOf([&] { m_pe->fillLinetypeData(nullptr, m_db->idOfLayerTable().stub(), linetype); }),
            eNotThatKindOfClass);
}

TEST_F(ProtocolExtensions, LayoutAnswers) {
  OdDbObjectPtr model = layoutOf(m_db->idOfModelSpace()).fetchObject();
  OdDbObjectPtr paper = layoutOf(m_db->idOfPaperSpace()).fetchObject();
  // The extension is fetched from the model layout but answers for the paper layout too, since it
  // works on the object it is given.
  OdDbBaseLayoutPEPtr pe = extensionOf<OdDbBaseLayoutPE>(model.get());
  ASSERT_FALSE(pe.isNull());
  EXPECT_TRUE(pe->isModelLayout(model.get()));
  EXPECT_FALSE(pe->isModelLayout(paper.get()));
  EXPECT_EQ(pe->layoutName(model.get()), OdString(OD_T("Model")));
  EXPECT_EQ(pe->blockRecordId(paper.get()), m_db->idOfPaperSpace().stub());
  // Going from the layout to its block and back must end at the same layout.
  EXPECT_EQ(pe->layoutIdThroughBlock(paper.get()), paper->ownId().stub());
  // The two pairs start with different values, so the comparisons fail if neither call writes its
  // result.
  double w1 = 0, h1 = 0, w2 = 1, h2 = 1;
  pe->paperSize(paper.get(), w1, h1);
  pe->paperSizeAgain(paper.get(), w2, h2);
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(h1, h2);
  // A new paper layout has no viewports yet.
  EXPECT_TRUE(pe->overallViewportMissing(paper.get()));
  OdDbObjectPtr layers = m_db->idOfLayerTable().fetchObject();
  EXPECT_EQ(dbtest::codeOf([&] { pe->layoutName(layers.get()); }), eNotThatKindOfClass);
}

TEST_F(ProtocolExtensions, LayerSwitchesKeepTheOpenMode) {
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  const OdDbObjectId id = addRecord(m_db->idOfLayerTable(), layer.get(), OD_T("Doors"));
  // The new record is still open from its creation; it is released so that it can be opened for
  // reading only.
  layer = nullptr;
  OdDbObjectPtr reader = id.fetchObject(OdDb::kForRead);
  OdDbBaseLayerPEPtr pe = extensionOf<OdDbBaseLayerPE>(reader.get());
  ASSERT_FALSE(pe.isNull());
  EXPECT_EQ(pe->layerName(reader.get()), OdString(OD_T("Doors")));
  EXPECT_FALSE(pe->isLayerFrozen(reader.get()));
  pe->setLayerFrozen(reader.get(), true);
  pe->setLayerOff(reader.get(), true);
  EXPECT_TRUE(pe->isLayerFrozen(reader.get()));
  EXPECT_TRUE(pe->isLayerOff(reader.get()));
  // The setters changed the record although the caller had opened it for reading. Afterwards it
  // must be back in that mode.
  EXPECT_FALSE(reader->isOpenForWrite());
  // The record is closed and opened again by id, so the frozen flag is read from the database and
  // not from the earlier pointer.
  reader = nullptr;
  OdDbLayerTableRecordPtr again = OdDbLayerTableRecordPtr::cast(id.fetchObject());
  EXPECT_TRUE(again->isFrozen());
  // Null layers answer nothing.
  EXPECT_TRUE(pe->layerName(nullptr).isEmpty());
  EXPECT_FALSE(pe->isLayerOff(nullptr));
  OdGiLinetypeDashes linetype;
  // A dash is put in beforehand; otherwise the empty check below would hold even if the call left
  // the structure alone.
  linetype.dashes.append(OdGiLinetypeDash());
  EXPECT_FALSE(pe->layerLinetypeData(nullptr, linetype));
  EXPECT_TRUE(linetype.dashes.isEmpty());
  EXPECT_TRUE(pe->layerLinetypeData(again.get(), linetype));
}

}  // namespace

}  // namespace bridge_protocol_extension_test
