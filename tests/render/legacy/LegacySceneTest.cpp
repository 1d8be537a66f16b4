// The older render add-on's scenes (references of the block "AVE_RENDER") and the block operations
// its material code uses: new references with their attributes, and a new block's definitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "render/legacy/OdAveScene.h"
#include "tests/render/legacy/LegacyRenderTestSupport.h"
#include "tests/support/TestText.h"
#include "text/attributes/OdDbAttribute.h"

namespace render_legacy_scene_test {

using legacytest::Item;

// Adds builders for scene records and named views to the fixture. A scene is a reference of the
// block "AVE_RENDER" whose data is registered under the same name.
class LegacyScenes : public legacytest::LegacyRenderFixture {
 protected:
  // A scene record: the name, the view name, the light flag, then the items that follow.
  OdDbObjectId scene(const char* name, const char* view, const char* flag, std::vector<Item> rest = {}) {
    // Seven fixed items come first, and they open two braces without closing either. The caller's
    // rest supplies the closing braces, or leaves them out on purpose to imitate a record that was
    // cut short.
    std::vector<Item> items = {{1001, "AVE_RENDER"}, {1002, "{"}, {1070, "0"}, {1000, name},
                               {1000, view},         {1002, "{"}, {1070, flag}};
    items.insert(items.end(), rest.begin(), rest.end());
    // Linked by hand because chainOf takes an initializer list, which cannot be made from a
    // vector.
    OdResBufPtr head, last;
    for (const Item& item : items) {
      OdResBufPtr next = legacytest::makeItem(item);
      if (last)
        last->linkNext(next.get());
      else
        head = next;
      last = next;
    }
    return reference("AVE_RENDER", head);
  }
  OdDbObjectId addView(const char* name) {
    OdDbSymbolTablePtr views =
        OdDbSymbolTable::castOrThrow(m_db->idOfViewTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::newInstance();
    view->setRecordName(legacytest::wide(name));
    return views->addRecord(view.get());
  }
};

// Every case is written as extended data, read back and compared. The view is found by name in the
// view table, and the lights are the 1005 handles in their stored order up to the next control
// string. So handles a, b, c and then "}" give {a, b, c}, while the same kind of list under flag 1
// gives no lights at all. Running out of items inside the list is no error: what was read so far,
// {b, c}, counts.
TEST_F(LegacyScenes, RecordsGiveNameViewAndLights) {
  const OdDbObjectId a = reference("lamp"), b = reference("lamp"), c = reference("lamp");
  const OdDbObjectId front = addView("Front");
  const struct {
    const char* label;
    const char* view;
    const char* flag;
    std::vector<Item> rest;
    bool hasView;
    std::vector<OdDbObjectId> lights;
  } cases[] = {
      {"three lights, then a control string",
       "Front",
       "0",
       {{1005, handleOf(a)}, {1005, handleOf(b)}, {1005, handleOf(c)}, {1002, "}"}, {1002, "}"}},
       true,
       {a, b, c}},
      {"a flag other than 0 has no list", "Front", "1", {{1005, handleOf(a)}, {1002, "}"}}, true, {}},
      {"ends inside its light list", "", "0", {{1005, handleOf(b)}, {1005, handleOf(c)}}, false, {b, c}},
      {"a view the table lacks", "Back", "0", {{1002, "}"}}, false, {}},
  };
  // References from earlier cases stay in model space. That does no harm, because each scene is
  // read through its own id and not by a search.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    const OdDbObjectId id = scene("Evening", k.view, k.flag, k.rest);
    OdAveScenePtr read = readLegacyScene(id);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(dbtest::narrow(read->name()), "Evening");
    EXPECT_EQ(read->blockReferenceId(), id);
    EXPECT_EQ(read->viewId(), k.hasView ? front : OdDbObjectId());
    EXPECT_EQ(std::vector<OdDbObjectId>(read->lightIds().begin(), read->lightIds().end()), k.lights);
  }
  // A record cut short after its name is still a scene, with no view and no lights.
  OdAveScenePtr cut = readLegacyScene(
      reference("AVE_RENDER", legacytest::chainOf({{1001, "AVE_RENDER"}, {1002, "{"}, {1070, "0"}, {1000, "Noon"}})));
  // Stops the test before a null scene is used below.
  ASSERT_FALSE(cut.isNull());
  EXPECT_EQ(dbtest::narrow(cut->name()), "Noon");
  EXPECT_TRUE(cut->viewId().isNull());
  // Two ways to get null and no error: a reference of the right block without extended data, and
  // an object that is no block reference.
  EXPECT_TRUE(readLegacyScene(reference("AVE_RENDER")).isNull());
  EXPECT_TRUE(readLegacyScene(m_db->idOfModelSpace()).isNull());
}

// The names "Pref" and "BG Opt" mark records that hold settings. The comparison minds case: "Pref"
// is refused, while "pref" is an ordinary scene.
TEST_F(LegacyScenes, SettingsRecordsAreNoScenes) {
  EXPECT_TRUE(readLegacyScene(scene("Pref", "", "1")).isNull());
  EXPECT_FALSE(readLegacyScene(scene("pref", "", "1")).isNull());
  // For a settings record the name reader answers with an empty string, where readLegacyScene
  // answers with null.
  EXPECT_EQ(dbtest::narrow(readLegacySceneName(scene("BG Opt", "", "1"))), "");
  EXPECT_EQ(dbtest::narrow(readLegacySceneName(scene("Fog opt", "", "1"))), "Fog opt");

  // Four records now stand in the drawing. The list leaves out the two settings records and keeps
  // the others in the order they were added.
  OdArray<OdRxObjectPtr> scenes;
  m_module->listScenes(m_db, scenes);
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(dbtest::narrow(OdAveScenePtr::cast(scenes[0])->name()), "pref");
  EXPECT_EQ(dbtest::narrow(OdAveScenePtr::cast(scenes[1])->name()), "Fog opt");
}

// Four references of the scene block are made: a named scene, one with an empty name, a settings
// record and one without data. Only the first may be collected.
TEST_F(LegacyScenes, OnlyNamedScenesAreCollected) {
  const OdDbObjectId first = scene("Scene1", "", "1");
  scene("", "", "1");
  scene("BG Opt", "", "1");
  reference("AVE_RENDER");
  // What the caller brought is sifted as well.
  OdArray<OdDbObjectId> ids;
  // A reference of another block goes in before the call. It has to be gone afterwards, so the
  // function filters the whole array and not just what it adds.
  ids.append(reference("lamp"));
  collectLegacySceneReferences(m_db, ids);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], first);

  OdDbDatabasePtr empty = dbtest::newDatabase();
  empty->createInitialContents(0);
  OdArray<OdRxObjectPtr> scenes;
  // The null entry put in beforehand shows that listScenes empties the array even when the drawing
  // has no scene to put there.
  scenes.append(OdRxObjectPtr());
  m_module->listScenes(empty, scenes);
  EXPECT_TRUE(scenes.isEmpty());
}

// The definitions of a new block, and references that carry one attribute per definition.
TEST_F(LegacyScenes, NewReferencesCarryTheBlocksAttributes) {
  // Two text styles are needed, since the height of a definition depends on whether its style
  // fixes one: "Tall" fixes 2.5, "Standard" fixes none.
  OdDbSymbolTablePtr styles =
      OdDbSymbolTable::castOrThrow(m_db->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdSmartPtr<OdDbTextStyleTableRecord> tall = OdDbTextStyleTableRecord::newInstance();
  tall->setRecordName(OdString("Tall"));
  tall->setTextHeight(2.5);
  const OdDbObjectId tallId = styles->addRecord(tall.get());
  const OdDbObjectId standard = styles->lookupId(OdString("Standard"));
  OdDbSymbolTablePtr layers =
      OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  const OdDbObjectId layerZero = layers->lookupId(OdString("0"));
  OdSmartPtr<OdDbLayerTableRecord> paint = OdDbLayerTableRecord::newInstance();
  paint->setRecordName(OdString("Paint"));
  const OdDbObjectId paintId = layers->addRecord(paint.get());
  // Lets go of the tables and records opened for write, so that the calls below can open the same
  // styles and layers themselves.
  styles = nullptr, layers = nullptr, tall = nullptr, paint = nullptr;

  // As the checks below read them, the columns are tag, prompt, default text, a flag and a colour
  // index. Flag 1 makes the definition invisible, flag 2 leaves it visible.
  const OdAveAttributeRow rows[] = {{OD_T("FIRST"), OD_T("First"), OD_T("one"), 1, 256},
                                    {OD_T("SECOND"), OD_T("Second"), OD_T("two"), 2, 3}};
  for (const OdDbObjectId& style : {standard, tallId}) {
    SCOPED_TRACE(style == tallId ? "a fixed height" : "no fixed height");
    const OdDbObjectId blockId = blockNamed(style == tallId ? "TALL" : "PLAIN");
    OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForWrite).get());
    addLegacyAttributeDefinitions(block.get(), rows, 2, layerZero, style);
    // The block is open for write and must be let go before it is opened again for reading two
    // lines down.
    block = nullptr;
    std::vector<OdDbAttributeDefinitionPtr> definitions;
    block = OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow().get());
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      definitions.push_back(OdDbAttributeDefinitionPtr::cast(it->openCurrent().get()));
    // Must stop the test on a wrong count, because the checks that follow index both entries.
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(dbtest::narrow(definitions[1]->tag()), "SECOND");
    EXPECT_EQ(dbtest::narrow(definitions[1]->prompt()), "Second");
    EXPECT_EQ(dbtest::narrow(definitions[1]->plainString()), "two");
    EXPECT_TRUE(definitions[0]->isInvisible());
    EXPECT_FALSE(definitions[1]->isInvisible());
    EXPECT_EQ(definitions[1]->fetchColorIndex(), 3);
    EXPECT_EQ(definitions[0]->fetchLayerId(), layerZero);
    EXPECT_EQ(definitions[0]->textEntityStyle(), style);
    // A style's fixed height wins, giving 2.5; a style without one falls back to 0.2.
    EXPECT_EQ(definitions[0]->charHeight(), style == tallId ? 2.5 : 0.2);
    EXPECT_EQ(definitions[0]->horizontalJustify(), 1);

    // A reference with colour 256 and no layer keeps the defaults; others take what they are given.
    const struct {
      OdDbObjectId layer;
      OdUInt16 color;
    } inserts[] = {{OdDbObjectId(), 256}, {paintId, 5}};
    for (const auto& in : inserts) {
      const OdDbObjectId id = insertLegacyBlockReference(blockId, in.layer, in.color, 0, OdDbObjectId());
      OdDbBlockReferencePtr made = OdDbBlockReference::tryCast(id.fetchObject().get());
      ASSERT_FALSE(made.isNull());
      EXPECT_EQ(made->fetchBlockRecordId(), blockId);
      // A null layer id means the drawing's current layer, not layer "0" by name.
      EXPECT_EQ(made->fetchLayerId(), in.layer.isNull() ? m_db->getCLAYER() : in.layer);
      EXPECT_EQ(made->fetchColorIndex(), in.color == 256 ? 256 : in.color);
      std::vector<std::string> texts;
      for (OdDbObjectIteratorPtr it = made->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
        OdDbAttributePtr attribute = OdDbAttributePtr::cast(it->openCurrent().get());
        texts.push_back(dbtest::narrow(attribute->tag()) + "=" + dbtest::narrow(attribute->plainString()));
      }
      // One attribute per definition, in the order of the definitions, each taking over the tag
      // and the default text.
      EXPECT_EQ(texts, (std::vector<std::string>{"FIRST=one", "SECOND=two"}));
    }
  }
  // A null block id gives a null reference id and no error. An id that is valid but names
  // something else, here a layer, raises an error instead.
  EXPECT_TRUE(insertLegacyBlockReference(OdDbObjectId(), OdDbObjectId(), 256, 0, OdDbObjectId()).isNull());
  EXPECT_EQ(dbtest::codeOf([&] { insertLegacyBlockReference(layerZero, OdDbObjectId(), 256, 0, OdDbObjectId()); }),
            eNotThatKindOfClass);
}

}  // namespace render_legacy_scene_test
