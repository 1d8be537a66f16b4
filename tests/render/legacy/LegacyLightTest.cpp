// The older render add-on's lights: records read item by item from references of the three light
// blocks, cut short or malformed records, the order of the list, and the module that lists them.
#include <gtest/gtest.h>

#include <vector>

#include "database/object/OdDbObjectId.h"
#include "render/legacy/OdAveLight.h"
#include "render/legacy/OdAveModule.h"
#include "render/legacy/OdAveMaterial.h"
#include "render/legacy/OdAveScene.h"
#include "tests/support/TestText.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "tests/render/legacy/LegacyRenderTestSupport.h"

namespace render_legacy_light_test {

using legacytest::Item;

// A whole light record; the handle items follow from the test.
std::vector<Item> lightRecord() {
  // Tests patch this list by position, so the order is part of its contract: 3 is the name, 6 the
  // colour, 8 the flags, 9 the shadow map size, 15 to 18 month, day, hour and minute. The last "{"
  // is left open so that a test can append handle items and the closing brace itself.
  return {{1001, "AVE_RENDER"}, {1002, "{"},    {1070, "0"},    {1000, "Lamp"}, {1011, "1,2,3"}, {1041, "5.5"},
          {1010, "0.5,1,0"},    {1002, "{"},    {1070, "129"},  {1070, "-512"}, {1040, "0.5"},   {1040, "0.2"},
          {1040, "3.9"},        {1002, "}"},    {1002, "{"},    {1070, "6"},    {1070, "15"},    {1070, "10"},
          {1070, "30"},         {1040, "51.5"}, {1040, "-0.1"}, {1002, "}"},    {1002, "{"}};
}

// Links the items front to back and hands out the head, which must be what keeps the rest alive,
// since the local pointers to the later items are gone on return. An empty list gives a null head.
OdResBufPtr chainFrom(const std::vector<Item>& items) {
  OdResBufPtr head, last;
  for (const Item& item : items) {
    OdResBufPtr next = legacytest::makeItem(item);
    if (last)
      last->linkNext(next.get());
    else
      head = next;
    last = next;
  }
  return head;
}

// Both lookup flags are passed, so a command counts as found whether the name matches as its
// global or its local one; only the "Convert" group is searched.
OdEdCommandPtr findConvert(const OdEdCommandStackPtr& stack, const char16_t* name) {
  return stack->findCommand(OdString(name), kOdEdLookupGlobal | kOdEdLookupLocal, OdString(OD_T("Convert")));
}

class LegacyLights : public legacytest::LegacyRenderFixture {
 protected:
  // Adds a new reference on each call, placed at (4, 5, 6); the position and direction checks
  // below depend on that point.
  OdAveLightPtr lightOf(const std::vector<Item>& items, const char* block = "overhead") {
    return readLegacyLight(reference(block, chainFrom(items), OdGePoint3d(4, 5, 6)));
  }
};

TEST_F(LegacyLights, WholeRecord) {
  // These two references serve only as handle targets. Their block is not one of the three light
  // blocks.
  const OdDbObjectId a = reference("other"), b = reference("other");
  std::vector<Item> items = lightRecord();
  items.push_back({1005, handleOf(a)});
  items.push_back({1005, handleOf(b)});
  items.push_back({1002, "}"});
  OdAveLightPtr light = lightOf(items, "sh_spot");
  ASSERT_FALSE(light.isNull());
  EXPECT_EQ(light->lightType(), 2);
  EXPECT_EQ(light->name(), OdString(OD_T("Lamp")));
  EXPECT_EQ(light->position(), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(light->targetLocation(), OdGePoint3d(1, 2, 3));
  // The direction is target minus position and is not normalised: (1, 2, 3) - (4, 5, 6) = (-3, -3,
  // -3).
  EXPECT_EQ(light->lightDirection(), OdGeVector3d(-3, -3, -3));
  EXPECT_DOUBLE_EQ(light->intensity(), 5.5);
  // Red sits in the low byte and the fraction is cut, not rounded: 0.5 * 255 = 127.5 gives 0x7F,
  // green 1 gives 0xFF, blue 0 gives 0x00. The material's colour conversion rounds instead.
  EXPECT_EQ(light->lightColor(), 0x00FF7Fu);
  EXPECT_TRUE(light->castsShadows());
  EXPECT_EQ(light->attenuationType(), 1);
  EXPECT_EQ(light->shadowMapSize(), 512);
  EXPECT_FALSE(light->shadowMapsOn());
  EXPECT_DOUBLE_EQ(light->falloffAngle(), 0.5);
  // The record holds the falloff and the width of the soft edge, so the hotspot is a difference:
  // 0.5 - 0.2 = 0.3.
  EXPECT_DOUBLE_EQ(light->hotspotAngle(), 0.3);
  EXPECT_DOUBLE_EQ(light->shadowSoftness(), 3.9);
  OdInt16 month, day, year;
  light->sunTime().calendarDate(month, day, year);
  EXPECT_EQ(month, 6);
  EXPECT_EQ(day, 15);
  // No item of the record carries a year; 2004 is the light's own default, which the short records
  // below show as well.
  EXPECT_EQ(year, 2004);
  EXPECT_EQ(light->sunTime().hourOfDay(), 10);
  EXPECT_EQ(light->sunTime().minuteOfHour(), 30);
  EXPECT_DOUBLE_EQ(light->latitude(), 51.5);
  EXPECT_DOUBLE_EQ(light->longitude(), -0.1);
  // The id list ends at the first item that is no handle.
  ASSERT_EQ(light->objectIds().size(), 2u);
  EXPECT_EQ(light->objectIds()[0], a);
  EXPECT_EQ(light->objectIds()[1], b);
  // Components outside 0 to 1 stay inside their own byte.
  items[6].value = "1.5,-0.2,0.5";
  // 1.5 is held at 0xFF in the low byte, -0.2 at 0x00 in the middle, and 0.5 gives 0x7F in the
  // high byte. Without the limits a channel would spill into its neighbour.
  EXPECT_EQ(lightOf(items, "sh_spot")->lightColor(), 0x7F00FFu);
}

TEST_F(LegacyLights, ShortAndMalformedRecordsKeepWhatWasRead) {
  struct Case {
    const char* label;
    std::size_t keep;  // items kept from the whole record
    // Zero can mean "nothing changed" because position 0 is the application name, which no case
    // replaces. A position given here has to be below keep, as the list is cut before the item is
    // swapped.
    std::size_t changeAt;  // 0: nothing changed
    Item replacement;
    bool named, flagsRead;
    // Counts a prefix: reading goes in order and stops at the first bad item, so 3 means month,
    // day and hour are taken while the minute keeps its default.
    int dateItems;  // of month, day, hour and minute, those set
    bool placeRead;
  };
  const Case cases[] = {
      {"stops after the colour", 7, 0, {}, true, false, 0, false},
      {"stops after the name", 4, 0, {}, true, false, 0, false},
      {"a real where the flags stand", 23, 8, {1040, "1"}, true, false, 0, false},
      {"stops after the month", 16, 0, {}, true, true, 1, false},
      {"month 13", 23, 15, {1070, "13"}, true, true, 0, false},
      {"minute 60", 23, 18, {1070, "60"}, true, true, 3, false},
      {"whole", 23, 0, {}, true, true, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Item> items = lightRecord();
    items.resize(c.keep);
    if (c.changeAt) items[c.changeAt] = c.replacement;
    OdAveLightPtr light = lightOf(items);
    ASSERT_FALSE(light.isNull());
    EXPECT_EQ(light->name().isEmpty(), !c.named);
    // 0x2A0 is the default when the flags item is missing or of the wrong type. Both it and 129
    // contain 0x80, which is why the attenuation type is 1 in each case.
    EXPECT_EQ(light->lightFlags(), c.flagsRead ? 129 : 0x2A0);
    EXPECT_EQ(light->attenuationType(), 1);
    // Flags, map size and softness stand in one group, so a record that fails at the flags leaves
    // the later values of the group at their defaults too.
    if (!c.flagsRead) {
      EXPECT_DOUBLE_EQ(light->shadowSoftness(), 3.0);
      EXPECT_TRUE(light->shadowMapsOn());
    }
    OdInt16 month, day, year;
    light->sunTime().calendarDate(month, day, year);
    // The default moment is 21 September 2004, 15:00. With month 13 nothing is taken over and the
    // whole default stays; with minute 60 the light has 15 June, 10:00.
    EXPECT_EQ(month, c.dateItems >= 1 ? 6 : 9);
    EXPECT_EQ(day, c.dateItems >= 2 ? 15 : 21);
    EXPECT_EQ(year, 2004);
    EXPECT_EQ(light->sunTime().hourOfDay(), c.dateItems >= 3 ? 10 : 15);
    EXPECT_EQ(light->sunTime().minuteOfHour(), c.dateItems >= 4 ? 30 : 0);
    // The place follows the date items, so a date that stops early also leaves the latitude at
    // 37.62.
    EXPECT_DOUBLE_EQ(light->latitude(), c.placeRead ? 51.5 : 37.62);
    EXPECT_TRUE(light->objectIds().isEmpty());
  }
}

// The sign of the size item is a switch and its magnitude the size: -512 means 512 with maps off,
// 300 means 300 with maps on, and 0 counts as off. In the flags 256 selects attenuation 2, but 128
// wins when both are set: 384 = 256 + 128 gives 1.
TEST_F(LegacyLights, ShadowMapSignAndAttenuationFlags) {
  const struct {
    const char* mapSize;
    const char* flags;
    OdUInt16 size;
    bool on;
    int attenuation;
  } cases[] = {{"-512", "0", 512, false, 0}, {"0", "256", 0, false, 2}, {"300", "384", 300, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mapSize);
    std::vector<Item> items = lightRecord();
    items[8].value = c.flags;
    items[9].value = c.mapSize;
    OdAveLightPtr light = lightOf(items);
    EXPECT_EQ(light->shadowMapSize(), c.size);
    EXPECT_EQ(light->shadowMapsOn(), c.on);
    EXPECT_EQ(light->attenuationType(), c.attenuation);
  }
}

// Block names match without regard to case. A null light comes back, with no exception, for
// another block, for a light block without a record, for an object that is no reference, and for a
// null id.
TEST_F(LegacyLights, WhichReferencesAreLights) {
  EXPECT_FALSE(lightOf(lightRecord(), "Overhead").isNull());
  EXPECT_EQ(lightOf(lightRecord(), "SH_SPOT")->lightType(), 2);
  EXPECT_EQ(lightOf(lightRecord(), "Direct")->lightType(), 1);
  EXPECT_TRUE(lightOf(lightRecord(), "lamp").isNull());
  EXPECT_TRUE(readLegacyLight(reference("overhead")).isNull());
  EXPECT_TRUE(readLegacyLight(m_db->idOfModelSpace()).isNull());
  EXPECT_TRUE(readLegacyLight(OdDbObjectId()).isNull());
}

TEST_F(LegacyLights, ListedByKindThenInReferenceOrder) {
  OdArray<OdRxObjectPtr> lights;
  m_module->listLights(m_db, lights);
  EXPECT_TRUE(lights.isEmpty());

  auto named = [](const char* name) {
    std::vector<Item> items = lightRecord();
    items[3].value = name;
    return chainFrom(items);
  };
  reference("sh_spot", named("spot1"));
  reference("overhead", named("point1"));
  reference("direct", named("distant1"));
  reference("overhead");  // no record: not a light
  reference("overhead", named("point2"));
  // The null entry shows that listing replaces the array's contents; were it kept, the loop below
  // would call name() on a null light.
  lights.append(OdRxObjectPtr());
  m_module->listLights(m_db, lights);
  std::vector<std::string> names;
  for (const OdRxObjectPtr& object : lights)
    names.push_back(std::string(OdAveLightPtr::cast(object)->name().ansiChars()));
  EXPECT_EQ(names, (std::vector<std::string>{"point1", "point2", "distant1", "spot1"}));

  // The iterator holds what it was made from.
  OdRxIteratorPtr it = legacyLightsIterator(m_db);
  std::vector<bool> steps;
  // The iterator starts on the first light, so four lights allow three successful steps. The
  // fourth returns false and leaves it done, with a null current object.
  for (int k = 0; k < 4; ++k) steps.push_back(it->advance());
  EXPECT_EQ(steps, (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(it->isDone());
  EXPECT_TRUE(it->currentObject().isNull());
  EXPECT_FALSE(it->advance());
}

TEST_F(LegacyLights, IteratorsShareTheListButNotItsLaterChanges) {
  OdArray<OdRxObjectPtr> objects;
  OdRxIteratorPtr empty = newLegacyObjectIterator(objects);
  EXPECT_TRUE(empty->isDone());
  EXPECT_TRUE(empty->currentObject().isNull());
  for (int k = 0; k < 3; ++k) objects.append(OdAveScene::desc()->createInstance());
  // Holding the first object keeps it alive after the array lets go of it, so its address cannot
  // be reused by the replacement and the pointer comparisons below stay meaningful.
  const OdRxObjectPtr first = objects[0];
  OdRxIteratorPtr one = newLegacyObjectIterator(objects);
  OdRxIteratorPtr two = newLegacyObjectIterator(objects);
  objects[0] = OdAveScene::desc()->createInstance();
  objects.clear();
  EXPECT_EQ(one->currentObject().get(), first.get());
  EXPECT_EQ(two->currentObject().get(), first.get());
  EXPECT_TRUE(one->advance());
  EXPECT_TRUE(one->advance());
  EXPECT_FALSE(one->advance());
}

TEST_F(LegacyLights, ModuleRegistersItsClassesAndCommands) {
  const char16_t* classes[] = {u"OdAveLight",        u"OdAveMaterial", u"OdAveGraniteMaterial", u"OdAveMarbleMaterial",
                               u"OdAveWoodMaterial", u"OdAveScene",    u"OdAveGlobalMaterial"};
  OdRxDictionaryPtr dictionary = classDictionary();
  for (const char16_t* name : classes) EXPECT_FALSE(dictionary->itemByKey(OdString(name)).isNull());
  EXPECT_TRUE(OdAveLight::desc()->isDerivedFromClass(OdGsLight::desc()));
  // The global material is a record of its own kind, so code that casts listed objects to
  // OdAveMaterial does not match it.
  EXPECT_FALSE(OdAveGlobalMaterial::desc()->isDerivedFromClass(OdAveMaterial::desc()));
  OdEdCommandStackPtr stack = registeredCommands();
  EXPECT_FALSE(findConvert(stack, u"CONVERTOLDLIGHTS").isNull());
  EXPECT_FALSE(findConvert(stack, u"CONVERTOLDMATERIALS").isNull());

  // The fixture's pointer is released before the module is dropped, so that the test itself does
  // not hold on to the module across the unloading.
  m_module = nullptr;
  ASSERT_TRUE(dynamicLinker()->dropModule(OdString(OD_T("VO_Vid"))));
  for (const char16_t* name : classes) EXPECT_TRUE(dictionary->itemByKey(OdString(name)).isNull());
  EXPECT_TRUE(findConvert(stack, u"CONVERTOLDLIGHTS").isNull());
  EXPECT_TRUE(findConvert(stack, u"CONVERTOLDMATERIALS").isNull());
  // Registering twice is refused.
  OdAveModuleImpl* again = static_cast<OdAveModuleImpl*>(createLegacyRenderModule(OdString(OD_T("VO_Vid"))));
  // This works only because the drop above took the class names out of the dictionary. The
  // instance is driven by hand from here, so start, stop and delete have to be called in this
  // order.
  again->startModule();
  EXPECT_EQ(dbtest::codeOf([&] { again->startModule(); }), eExtendedError);
  again->stopModule();
  EXPECT_EQ(dbtest::codeOf([&] { again->stopModule(); }), eNotInitializedYet);
  again->deleteModule();
}

}  // namespace render_legacy_light_test
