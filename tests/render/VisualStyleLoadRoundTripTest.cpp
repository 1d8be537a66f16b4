// What a save to an older version keeps apart of a visual style, and what a load takes back: the
// version marker of its extended data and the operations and extended properties of its
// round-trip xrecord.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "render/OdDbVisualStyle.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"

namespace render_visual_style_load_round_trip_test {

// Exercises the round trip of a visual style at two levels. The first tests hand a style a record
// or extended data of their own and run just the load step on it; the next runs the save step,
// checks what it left, and feeds the resulting items to a new style. The last two use whole
// drawings: one writes the database in older forms and compares the styles after loading, the
// other inspects the styles of shared drawings. Tests that save install a host service first,
// because its round-trip setting decides whether the record is written, and detach it at the end.
const OdChar* const kRoundTrip = OD_T("ACAD_XREC_ROUNDTRIP");

// Entries of the record come as pairs: a 102 item with the name, then one item with the value.
OdResBufPtr name(const OdChar* text) { return OdResBuf::newWithString(102, OdString(text)); }
OdResBufPtr i16(int code, OdInt16 value) { return OdResBuf::newWithInt16(code, value); }
OdResBufPtr i32(int code, OdInt32 value) { return OdResBuf::newWithInt32(code, value); }

// The items are linked in place, not copied; an empty list gives a null pointer.
OdResBufPtr chainOf(std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr head, last;
  for (const OdResBufPtr& item : items) {
    if (head.isNull())
      head = item;
    else
      last->linkNext(item.get());
    last = item;
  }
  return head;
}
// A null chain gives an empty list.
std::vector<int> codesOf(const OdResBufPtr& chain) {
  std::vector<int> codes;
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) codes.push_back(item->typeCode());
  return codes;
}

// Properties 0 and 37 (integers), 29 (bool), 38 (real), 41 (colour) and 54 (text).
OdResBufPtr wholeItems(OdInt32 rgb) {
  // Operation 60 lies beyond the last property, 57, yet the record still counts as whole: a number
  // out of range in this plain form does not end the walk. The colour takes two entries, an index
  // and an RGB number, and rgb decides which of them wins.
  return chainOf({name(OD_T("RTVSPropertyOp0")), i16(70, 2), name(OD_T("RTVSPropertyOp60")), i16(70, 1),
                  name(OD_T("RTVSPost2010Prop29")), OdResBuf::newWithInt8(280, 1), name(OD_T("RTVSPost2010PropOp29")),
                  i16(70, 0), name(OD_T("RTVSPost2010Prop37")), i32(90, 12), name(OD_T("RTVSPost2010Prop38")),
                  OdResBuf::newWithDouble(140, 2.5), name(OD_T("RTVSPost2010Prop41ColorIndex")), i32(90, 3),
                  name(OD_T("RTVSPost2010Prop41ColorRGB")), i32(90, rgb), name(OD_T("RTVSPost2010Prop54")),
                  OdResBuf::newWithString(1, OdString(OD_T("file.png")))});
}

// The load helper runs the load step alone on one style, with version 27, so a test controls
// exactly what the step finds. The style must have its record or extended data before that call.
class VisualStyleLoadRoundTripTest : public NewDatabaseFixture {
 protected:
  OdDbVisualStylePtr make() { return rendertest::resident<OdDbVisualStyle>(m_db.get()); }
  void load(OdDbVisualStyle* style) { OdDbObjectImpl::getImpl(style)->upgradeAfterLoad(style, 0, 27); }
  // False both when there is no extension dictionary and when the dictionary lacks the key, so it
  // holds whether or not removing the record takes the dictionary along.
  bool keepsRecord(OdDbVisualStyle* style) {
    const OdDbObjectId id = style->extensionDictionaryId();
    return !id.isNull() && OdDbDictionaryPtr::cast(id.fetchObject().get())->hasName(OdString(kRoundTrip));
  }
  // The operation comes back through the pointer, if one is given.
  static OdGiVariantPtr value(const OdDbVisualStyle* style, int id, OdInt32* operation = nullptr) {
    return style->graphicsStyle().propertyValue(id, operation);
  }
};

TEST_F(VisualStyleLoadRoundTripTest, AWholeRecordGivesItsValuesAndGoes) {
  // An RGB number of 0x102030 gives the true colour 0xC2102030. With 0xFF000000 the index entry,
  // 3, is used and gives 0xC3000003.
  const struct {
    OdInt32 rgb;
    OdUInt32 color;
  } cases[] = {{0x102030, 0xC2102030u}, {OdInt32(0xFF000000u), 0xC3000003u}};  // no true colour: the index
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rgb);
    OdDbVisualStylePtr style = make();
    style->namedXrecordInExtensionDictionary(OdString(kRoundTrip))->replaceItems(wholeItems(c.rgb).get(), m_db.get());
    load(style.get());
    EXPECT_EQ(style->graphicsStyle().propertyOperation(0), 2);
    // Starts at a value no operation here has, so a call that leaves it unwritten shows.
    OdInt32 operation = -1;
    EXPECT_TRUE(value(style.get(), 29, &operation)->booleanValue());
    EXPECT_EQ(operation, 0);  // the operation pair follows its value
    EXPECT_EQ(value(style.get(), 37, &operation)->integerValue(), 12);
    // The record has no operation pair for 37, so this is 1 without one.
    EXPECT_EQ(operation, 1);
    EXPECT_EQ(value(style.get(), 38)->doubleValue(), 2.5);
    EXPECT_EQ(value(style.get(), 41)->colorValue().rawValue(), c.color);
    EXPECT_EQ(value(style.get(), 54)->stringValue(), OdString(OD_T("file.png")));
    // The record was the sole entry, and with it the extension dictionary goes too.
    EXPECT_TRUE(style->extensionDictionaryId().isNull());
  }
}

TEST_F(VisualStyleLoadRoundTripTest, AnEntryOutOfShapeEndsTheWalkAndTheRecordStays) {
  // The tails differ from valid entries in one respect: the name, its number or suffix, the
  // value's item type, or the missing value. Operation 58 is the first number past the properties;
  // in the extended form it ends the walk, unlike operation 60 of the plain form in wholeItems.
  // The type cases put a 90 where an operation needs a 70, and a 70 where the real property 38
  // needs a 140.
  const struct {
    const char* name;
    OdResBufPtr tail;
  } cases[] = {
      {"another name", chainOf({name(OD_T("Other")), i16(70, 1)})},
      {"a name without digits", chainOf({name(OD_T("RTVSPost2010Prop")), i16(70, 1)})},
      {"a name without its value", chainOf({name(OD_T("RTVSPost2010Prop38"))})},
      {"an extended operation beyond the properties", chainOf({name(OD_T("RTVSPost2010PropOp58")), i16(70, 1)})},
      {"an operation of another type", chainOf({name(OD_T("RTVSPropertyOp3")), i32(90, 1)})},
      {"a colour suffix of no kind", chainOf({name(OD_T("RTVSPost2010Prop41Colour")), i32(90, 1)})},
      {"a value item of another type", chainOf({name(OD_T("RTVSPost2010Prop38")), i16(70, 1)})},
      {"no name first", chainOf({i16(70, 1)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbVisualStylePtr style = make();
    // A valid entry goes first, which shows that the walk applies entries as it meets them rather
    // than checking the record beforehand.
    OdResBufPtr items = chainOf({name(OD_T("RTVSPost2010Prop37")), i32(90, 12)});
    OdResBuf::lastInChain(items.get())->linkNext(c.tail.get());
    style->namedXrecordInExtensionDictionary(OdString(kRoundTrip))->replaceItems(items.get(), m_db.get());
    load(style.get());
    EXPECT_EQ(value(style.get(), 37)->integerValue(), 12);  // what came before stays applied
    // The record is removed just when the walk reaches its end, so an entry that is not understood
    // is not lost.
    EXPECT_TRUE(keepsRecord(style.get()));
  }
}

TEST_F(VisualStyleLoadRoundTripTest, MarkerAndWireframeKind) {
  OdDbVisualStylePtr style = make();
  // The marker stands between the application name and a text of the same code 1000, so the load
  // has to tell the two apart by their text. A visual style loses the marker at version 27, where
  // a sun keeps it.
  style->replaceXData(chainOf({OdResBuf::newWithString(1001, OdString(OD_T("ACAD"))),
                               OdResBuf::newWithString(1000, OdString(OD_T("AcDbSavedByObjectVersion"))),
                               OdResBuf::newWithInt16(1070, 0), OdResBuf::newWithString(1000, OdString(OD_T("kept")))})
                          .get());
  // The kind is applied before the two properties, so that the values set next are the ones the
  // load finds.
  ASSERT_TRUE(style->graphicsStyleForWrite().applyStyleType(4));
  // Both are set to the opposite of what the load must leave for this kind: 28 goes from false to
  // true, 30 from true to false.
  style->graphicsStyleForWrite().setProperty(28, false);
  style->graphicsStyleForWrite().setProperty(30, true);
  load(style.get());
  EXPECT_EQ(codesOf(style->xDataFor(OdString(OD_T("ACAD")))), (std::vector<int>{1001, 1000}));
  EXPECT_TRUE(value(style.get(), 28)->booleanValue());
  EXPECT_FALSE(value(style.get(), 30)->booleanValue());

  SCOPED_TRACE("other kinds keep both");
  OdDbVisualStylePtr other = make();
  // Same starting values with kind 2, so the change above is tied to the kind and not to the
  // values.
  ASSERT_TRUE(other->graphicsStyleForWrite().applyStyleType(2));
  other->graphicsStyleForWrite().setProperty(28, false);
  other->graphicsStyleForWrite().setProperty(30, true);
  load(other.get());
  EXPECT_FALSE(value(other.get(), 28)->booleanValue());
  EXPECT_TRUE(value(other.get(), 30)->booleanValue());
}

TEST_F(VisualStyleLoadRoundTripTest, SavesKeepWhatTheTargetLacksAndLoadsTakeItBack) {
  OdStaticRxObject<OdDbHostAppServices> host;
  // The database is given a pointer to a local object, hence the reset to null at the end of the
  // test.
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  // Per extended property a value pair and an operation pair, the three colours one pair more;
  // older targets get the 58 operation pairs first.
  constexpr size_t kExtendedItems = 30 * 4 + 3 * 2;
  // That is 120 + 6 = 126 extended items, and 116 + 126 = 242 with the operation pairs.
  constexpr size_t kOldItems = 58 * 2 + kExtendedItems;
  // At 21 the setting chooses between erasing the style and turning it into a proxy, and the
  // marked column is not looked at. At 24 the marker is set with or without the record. 27 still
  // gets the 242 items but no marker, 28 just the 126, and from 29 on nothing is kept apart.
  const struct {
    int version;
    bool roundTrip;
    bool erased, marked;
    size_t items;  // 0: no xrecord
  } cases[] = {
      {21, false, true, true, 0},   {21, true, false, true, 0},          {24, true, false, true, kOldItems},
      {24, false, false, true, 0},  {27, true, false, false, kOldItems}, {28, true, false, false, kExtendedItems},
      {29, false, false, false, 0}, {31, true, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << (c.roundTrip ? " with" : " without") << " round trips");
    // Has to be set before the save step, which depends on it.
    host.setSaveRoundTrip(c.roundTrip);
    OdDbVisualStylePtr style = make();
    OdGiVisualStyle& gi = style->graphicsStyleForWrite();
    // The third argument is the operation; 2 differs from the 1 that properties otherwise show
    // here, so its return proves that the pair travelled.
    gi.setProperty(29, true, 2);
    gi.setProperty(37, OdInt32(12));
    gi.setProperty(38, 2.5);
    gi.setProperty(41, OdCmRawColor(0xC2102030u));
    gi.setProperty(54, OdString(OD_T("file.png")));
    gi.setPropertyOperation(3, 0);
    // Kept from before the save step, because afterwards the id may be erased or belong to a
    // proxy.
    const OdDbObjectId id = style->ownId();
    OdDbObjectImpl::getImpl(style.get())->downgradeForSave(style.get(), 0, c.version);
    EXPECT_EQ(id.isErasedOrMissing(), c.erased);
    if (c.erased) continue;
    // Before its own version the style travels as a proxy that took over its id.
    const bool proxied = c.version <= 21;
    EXPECT_EQ(OdDbProxyObjectPtr::cast(id.fetchObject().get()).isNull(), !proxied);
    // A proxy is no visual style, so the checks below do not apply to it.
    if (proxied) continue;
    bool marked = false;
    for (OdResBufPtr item = style->xDataFor(OdString(OD_T("ACAD"))); !item.isNull(); item = item->next())
      marked |= item->typeCode() == 1000 && item->stringValue() == OdString(OD_T("AcDbSavedByObjectVersion"));
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(keepsRecord(style.get()), c.items != 0);
    if (!c.items) continue;
    OdResBufPtr items;
    OdDbXrecordPtr::cast(OdDbDictionaryPtr::cast(style->extensionDictionaryId().fetchObject().get())
                             ->openEntry(OdString(kRoundTrip))
                             .get())
        ->itemChain(items, m_db.get());
    // Counting the items catches a pair left out or written twice, whatever its values.
    EXPECT_EQ(codesOf(items).size(), c.items);

    // A fresh style of the file takes the values back.
    OdDbVisualStylePtr loaded = make();
    // The new style has none of the values set above, so those found after the load come from
    // these items.
    loaded->namedXrecordInExtensionDictionary(OdString(kRoundTrip))->replaceItems(items.get(), m_db.get());
    load(loaded.get());
    // The record is gone, which also says that the load understood each entry the save wrote.
    EXPECT_FALSE(keepsRecord(loaded.get()));
    OdInt32 operation = -1;
    EXPECT_TRUE(value(loaded.get(), 29, &operation)->booleanValue());
    EXPECT_EQ(operation, 2);
    EXPECT_EQ(value(loaded.get(), 37)->integerValue(), 12);
    EXPECT_EQ(value(loaded.get(), 38)->doubleValue(), 2.5);
    EXPECT_EQ(value(loaded.get(), 41)->colorValue().rawValue(), 0xC2102030u);
    EXPECT_EQ(value(loaded.get(), 54)->stringValue(), OdString(OD_T("file.png")));
    // Operations of the first properties travel only to versions whose records lack them.
    EXPECT_EQ(loaded->graphicsStyle().propertyOperation(3), c.version <= 27 ? 0 : 1);
  }
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

// Every property of every style of the database, its value and operation, by style name; without
// the colours of the first properties, which 2000 files hold in their own fields, without true colours.
std::map<std::string, std::vector<std::string>> propertiesOf(OdDbDatabase* db, bool firstColours = true) {
  // Each property becomes one line of text, so two databases can be compared without their objects
  // and a mismatch can be printed as it is. A database without a visual style dictionary gives an
  // empty map.
  std::map<std::string, std::vector<std::string>> styles;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(db->idOfVisualStyleDictionary().fetchObject().get());
  if (dictionary.isNull()) return styles;
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(); !it->isDone(); it->advance()) {
    OdDbVisualStylePtr style = OdDbVisualStylePtr::cast(it->entryObjectId().fetchObject().get());
    if (style.isNull()) continue;
    std::vector<std::string>& properties = styles[dbtest::narrow(it->entryName())];
    // Properties without a value are listed as "none", so the position in the list is the property
    // number.
    for (int id = 0; id < OdGiVisualStyle::kPropertyCount; ++id) {
      OdInt32 operation = -1;
      const OdGiVariantPtr value = style->graphicsStyle().propertyValue(id, &operation);
      char text[64] = "none";
      if (!value.isNull()) {
        switch (value->type()) {
          case OdGiVariant::kBoolean: std::snprintf(text, sizeof text, "b%d", int(value->booleanValue())); break;
          case OdGiVariant::kInt: std::snprintf(text, sizeof text, "i%d", int(value->integerValue())); break;
          // 17 significant digits tell any two different doubles apart, so equal text means equal
          // values.
          case OdGiVariant::kDouble: std::snprintf(text, sizeof text, "d%.17g", value->doubleValue()); break;
          case OdGiVariant::kColor:
            // Below 28 with firstColours off, a bare "c" is written: that the property is a colour
            // is still compared, its value is not.
            if (firstColours || id >= 28)
              std::snprintf(text, sizeof text, "c%08X", unsigned(value->colorValue().rawValue()));
            else
              std::snprintf(text, sizeof text, "c");
            break;
          case OdGiVariant::kString: std::snprintf(text, sizeof text, "s"); break;
          default: std::snprintf(text, sizeof text, "t%d", int(value->type())); break;
        }
      }
      std::string entry = std::to_string(id) + " " + text;
      // Text is appended to the string and not printed into the buffer, whose 64 characters a long
      // value could exceed. Property 54 with operation 1 gives "54 sfile.png op 1".
      if (!value.isNull() && value->type() == OdGiVariant::kString) entry += dbtest::narrow(value->stringValue());
      properties.push_back(entry + " op " + std::to_string(operation));
    }
  }
  return styles;
}

// The first few properties that differ, as "style: got / wanted".
std::string differences(const std::map<std::string, std::vector<std::string>>& got,
                        const std::map<std::string, std::vector<std::string>>& wanted) {
  // An empty result means the two maps agree, which is what the callers expect.
  std::string out;
  int count = 0;
  for (const auto& [name, properties] : wanted) {
    const auto it = got.find(name);
    if (it == got.end()) {
      out += name + ": missing\n";
      continue;
    }
    // The counter runs across the styles, so at most eight properties are printed in total. It
    // moves on a mismatch alone, because the comparison is evaluated first.
    for (std::size_t i = 0; i < properties.size() && i < it->second.size(); ++i)
      if (it->second[i] != properties[i] && count++ < 8)
        out += name + ": " + it->second[i] + " / " + properties[i] + "\n";
  }
  // The loop goes through the wanted styles, so a style that exists just in the other map shows up
  // here, by the count.
  if (got.size() != wanted.size()) out += "styles: " + std::to_string(got.size()) + "\n";
  return out;
}

// A drawing whose styles hold other values than their own of every property the older files keep
// in round-trip items, and other operations of every property, comes back whole from each older
// file form.
TEST_F(VisualStyleLoadRoundTripTest, EveryStyleComesBackWholeFromOlderFiles) {
  OdStaticRxObject<OdDbHostAppServices> host;
  host.setSaveRoundTrip(true);
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(m_db->idOfVisualStyleDictionary().fetchObject().get());
  ASSERT_FALSE(dictionary.isNull());
  // The position of the style, mixed into the values below so that neighbouring styles differ and
  // a mix-up between them is noticed.
  int number = 0;
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(); !it->isDone(); it->advance(), ++number) {
    OdDbVisualStylePtr style = OdDbVisualStylePtr::cast(it->entryObjectId().fetchObject(OdDb::kForWrite).get());
    ASSERT_FALSE(style.isNull());
    OdGiVisualStyle& gi = style->graphicsStyleForWrite();
    // 28 is the first extended property. The values of the ones before it stay as they are; their
    // operations are changed further down.
    for (int id = 28; id < OdGiVisualStyle::kPropertyCount; ++id) {
      const OdGiVariantPtr value = gi.propertyValue(id);
      if (value.isNull()) continue;
      switch (value->type()) {
        case OdGiVariant::kBoolean: gi.setProperty(id, !value->booleanValue()); break;
        case OdGiVariant::kInt: gi.setProperty(id, OdInt32(value->integerValue() + 1)); break;
        // The first style adds 0.25, the second 0.5.
        case OdGiVariant::kDouble: gi.setProperty(id, value->doubleValue() + 0.25 * (number + 1)); break;
        case OdGiVariant::kColor:
          // Odd properties get an index colour, even ones a true colour, so both forms travel. The
          // index stays within 1 to 250: property 41 of the first style gets 1 + 41 = 42, which is
          // 0xC300002A.
          gi.setProperty(id, OdCmRawColor(id % 2 ? 0xC3000000u | OdUInt32(1 + (id + number) % 250)
                                                 : 0xC2000000u | OdUInt32(number * 0x10101 + id)));
          break;
        case OdGiVariant::kString:
          // Every second style gets a letter outside ASCII, so the text must also survive the
          // character encoding of the older forms.
          gi.setProperty(id, OdString(number % 2 ? OD_T("\u00e9tude.png") : OD_T("stone.png")));
          break;
        default: break;
      }
    }
    // Comes after the values, since setProperty takes an operation as well. The results run
    // through 0, 1 and 2: property 4 of the second style gets (4 + 1) % 3 = 2.
    for (int id = 0; id < OdGiVisualStyle::kPropertyCount; ++id) gi.setPropertyOperation(id, (id + number) % 3);
  }
  // With fewer than two styles, neither the accented text nor a mix-up between styles would be
  // tested.
  ASSERT_GT(number, 1);
  // Taken once the changes are complete; it is both the expectation for the newer forms and the
  // reference for the untouched source.
  const auto whole = propertiesOf(m_db.get());
  const struct {
    const char* what;
    int kind;
    int version;
  } forms[] = {{"DWG 2000", 0, OdDb::kDwgVersionR2000},
               {"DWG 2004", 0, OdDb::kDwgVersionR2004},
               {"DWG 2007", 0, OdDb::kDwgVersionR2007},
               {"DXF 2000", 1, OdDb::kDwgVersionR2000}};
  // For the 2000 forms the list is built anew from the source database, without the first colours;
  // the other forms use the stored snapshot.
  const auto expected = [&](int version) {
    return version <= OdDb::kDwgVersionR2000 ? propertiesOf(m_db.get(), false) : whole;
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), form.kind, form.version);
    OdDbDatabasePtr loaded = dbtest::loadDrawingBytes(bytes, &host);
    ASSERT_FALSE(loaded.isNull());
    // Must follow the same version limit as the expectation above. If one side listed the first
    // colours and the other did not, those entries would differ in any case.
    const bool firstColours = form.version > OdDb::kDwgVersionR2000;
    EXPECT_EQ(differences(propertiesOf(loaded.get(), firstColours), expected(form.version)), "");
    // The saved database is as it was.
    EXPECT_EQ(differences(propertiesOf(m_db.get()), whole), "");
  }
  // The host is a local object, so the fixture's database must not keep the pointer past this
  // test.
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

using VisualStyleLoadCorpus = corpus::DrawingTest;

// Every visual style of a shared drawing has its marker and round-trip record taken back.
TEST_P(VisualStyleLoadCorpus, NothingKeptApartStays) {
  const corpus::Drawing& drawing = GetParam();
  // Drawings with a fault assigned elsewhere are skipped with the reason, which keeps them visible
  // in the results.
  if (const char* why = corpus::faultLeftToItsPart("VisualStyleLoadCorpus", drawing.file)) GTEST_SKIP() << why;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  // A drawing that gave no database passes without a check here, as does one without a visual
  // style dictionary below.
  if (load.db.isNull()) return;
  const OdDbObjectId dictionaryId = load.db->idOfVisualStyleDictionary();
  OdDbDictionaryPtr styles =
      dictionaryId.isNull() ? OdDbDictionaryPtr() : OdDbDictionaryPtr::cast(dictionaryId.fetchObject().get());
  if (styles.isNull()) return;
  for (OdDbDictionaryIteratorPtr it = styles->makeIterator(); !it->isDone(); it->advance()) {
    OdDbVisualStylePtr style = OdDbVisualStylePtr::cast(it->entryObjectId().fetchObject().get());
    if (style.isNull()) continue;
    const std::string styleName = dbtest::narrow(it->entryName());
    // Looks at the ACAD items one by one, since the marker need not come first; a style without
    // such data has nothing to check.
    for (OdResBufPtr item = style->xDataFor(OdString(OD_T("ACAD"))); !item.isNull(); item = item->next())
      EXPECT_FALSE(item->typeCode() == 1000 && item->stringValue() == OdString(OD_T("AcDbSavedByObjectVersion")))
          << styleName;
    const OdDbObjectId extension = style->extensionDictionaryId();
    // A style may have an extension dictionary for other entries. The round-trip key alone must be
    // absent from it.
    if (extension.isNull()) continue;
    EXPECT_FALSE(OdDbDictionaryPtr::cast(extension.fetchObject().get())->hasName(OdString(kRoundTrip))) << styleName;
  }
}

// Makes one test per drawing, so a failure names the drawing it comes from.
INSTANTIATE_TEST_SUITE_P(Drawings, VisualStyleLoadCorpus, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace render_visual_style_load_round_trip_test
