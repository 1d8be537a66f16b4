// Plot style names and ids of entities, and the colour-book entries linked when a colour is set.

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "database/color/OdDbColor.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/entity/OdDbPlotStyleRef.h"
#include "runtime/errors/OdError.h"

namespace database_plot_style_ref_test {

using entitytest::PlainEntity;
using PsRef = PlotStyleRef<OdDbEntityImpl>;

// The tests work on m_db from the base fixture and set PSTYLEMODE in its header themselves,
// because the plot style calls change their answers with that mode.
class PlotStyleRefTest : public EntityFixture {
 protected:
  // Passing true lets the dictionary be made if the database has none, so the result can be used
  // without a null check. It is opened for read, enough to look up and count entries.
  OdDbDictionaryPtr plotStyles() {
    return OdDbDictionaryPtr(m_db->idOfPlotStyleNameDictionary(true).fetchObjectOrThrow(OdDb::kForRead).get());
  }
  // Passing false keeps the lookup from creating the dictionary, so a test for a missing entry
  // leaves the database as it was. No dictionary and no such entry both give a null id.
  OdDbObjectId colorEntry(const OdString& name) {
    const OdDbObjectId id = m_db->idOfColorDictionary(false);
    if (id.isNull()) return OdDbObjectId();
    return OdDbDictionaryPtr(id.fetchObjectOrThrow(OdDb::kForRead).get())->entryId(name);
  }
  // With a null name the colour stays unnamed and book is ignored. That is how the tests get the
  // same RGB value with and without a colour-book reference.
  static OdCmColor trueColor(OdUInt8 r, OdUInt8 g, OdUInt8 b, const OdChar* name, const OdChar* book) {
    OdCmColor color;
    color.setTrueColorRgb(r, g, b);
    if (name) color.setNames(name, book);
    return color;
  }
};

TEST_F(PlotStyleRefTest, NamesUnderColourDependentStylesFollowTheIndex) {
  // Mode 1 is colour-dependent: names are derived from the index alone. 0 gives ByBlock, 7 and 255
  // give Color_ plus the number, and 256 gives ByLayer, as do values outside the range such as 300
  // and -5.
  m_db->impl()->header().PSTYLEMODE = 1;
  const struct {
    int index;
    const OdChar* name;
  } cases[] = {{7, OD_T("Color_7")},   {300, OD_T("ByLayer")}, {-5, OD_T("ByLayer")},
               {256, OD_T("ByLayer")}, {0, OD_T("ByBlock")},   {255, OD_T("Color_255")}};
  for (const auto& c : cases)
    EXPECT_TRUE(PsRef::plotStyleNameFor(m_db.get(), OdDbObjectId(), c.index).equalsWideText(c.name)) << c.index;
  OdDbObjectId id;
  // Names can still be derived in this mode, but looking up an id by name is refused. Without a
  // database the two calls differ: the name is empty, while the id lookup returns an error code.
  EXPECT_EQ(PsRef::plotStyleIdFor(m_db.get(), OD_T("Style1"), id), ePlotStyleIsInColorDependentMode);
  EXPECT_TRUE(PsRef::plotStyleNameFor(nullptr, OdDbObjectId(), 7).isEmpty());
  EXPECT_EQ(PsRef::plotStyleIdFor(nullptr, OD_T("Style1"), id), eNoDatabase);
}

TEST_F(PlotStyleRefTest, NamedStylesAnswerNormalWithoutDictionaryAndEnterPlaceholders) {
  m_db->impl()->header().PSTYLEMODE = 0;
  {
    // A separate database is needed because the case depends on the dictionary being absent. The
    // assertion with false proves this without creating it.
    OdDbDatabasePtr bare = dbtest::newDatabase();
    bare->impl()->header().PSTYLEMODE = 0;
    ASSERT_TRUE(bare->idOfPlotStyleNameDictionary(false).isNull());
    EXPECT_TRUE(PsRef::plotStyleNameFor(bare.get(), OdDbObjectId(), 7).equalsWideText(OD_T("Normal")));
  }

  OdDbObjectId id;
  // eKeyNotFound here does not mean that nothing was done: the call has added a placeholder under
  // the name and filled in id. A caller must look at the id as well as the code. The second call
  // finds that entry and returns eOk with the same id.
  EXPECT_EQ(PsRef::plotStyleIdFor(m_db.get(), OD_T("Thick"), id), eKeyNotFound);
  ASSERT_FALSE(id.isNull());
  EXPECT_FALSE(OdDbPlaceHolderPtr::cast(id.fetchObjectOrThrow().get()).isNull());
  EXPECT_TRUE(PsRef::plotStyleNameFor(m_db.get(), id, 7).equalsWideText(OD_T("Thick")));
  OdDbObjectId again;
  EXPECT_EQ(PsRef::plotStyleIdFor(m_db.get(), OD_T("Thick"), again), eOk);
  EXPECT_EQ(again, id);
}

TEST_F(PlotStyleRefTest, SetPlotStyleByNameGivesKindAndId) {
  m_db->impl()->header().PSTYLEMODE = 0;
  OdSmartPtr<PlainEntity> entity = addEntity();
  // The two reserved names match in any letter case and are stored as a kind only, 0 for ByLayer
  // and 1 for ByBlock, leaving the style id null.
  ASSERT_EQ(entity->setPlotStyleByName(OD_T("bylayer")), eOk);
  EXPECT_EQ(entity->fetchPlotStyleKind(), 0);
  ASSERT_EQ(entity->setPlotStyleByName(OD_T("BYBLOCK")), eOk);
  EXPECT_EQ(entity->fetchPlotStyleKind(), 1);
  EXPECT_TRUE(entity->impl()->m_plotStyleId.isNull());

  ASSERT_EQ(entity->setPlotStyleByName(OD_T("Dashed")), eOk);
  // Kind 3 means the style is given by m_plotStyleId, which must then hold the dictionary entry's
  // id.
  EXPECT_EQ(entity->fetchPlotStyleKind(), 3);
  const OdDbObjectId entry = plotStyles()->entryId(OD_T("Dashed"));
  ASSERT_FALSE(entry.isNull());
  EXPECT_EQ(entity->impl()->m_plotStyleId, entry);
  // The same name again finds the entry rather than adding another.
  const OdUInt32 count = plotStyles()->entryCount();
  ASSERT_EQ(entity->setPlotStyleByName(OD_T("Dashed")), eOk);
  EXPECT_EQ(plotStyles()->entryCount(), count);

  // Once the mode is switched the setter refuses even ByBlock, and the entity keeps the kind it
  // had, 3 rather than 1.
  m_db->impl()->header().PSTYLEMODE = 1;
  EXPECT_EQ(entity->setPlotStyleByName(OD_T("ByBlock")), ePlotStyleIsInColorDependentMode);
  EXPECT_EQ(entity->fetchPlotStyleKind(), 3);

  // An entity outside a database has no dictionary to search, and this error is thrown rather than
  // returned.
  OdSmartPtr<PlainEntity> loose = PlainEntity::create();
  try {
    loose->setPlotStyleByName(OD_T("Dashed"));
    FAIL() << "no database";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNoDatabase);
  }
}

TEST_F(PlotStyleRefTest, NamedTrueColourCreatesAndLinksItsColourBookEntry) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  const OdCmColor named = trueColor(10, 20, 30, OD_T("Sky"), OD_T("Book"));
  ASSERT_EQ(entity->setColorFrom(named), eOk);
  // The entry's key is the book name, a dollar sign and the colour name, so Sky in Book is stored
  // as Book$Sky.
  const OdDbObjectId entry = colorEntry(OD_T("Book$Sky"));
  ASSERT_FALSE(entry.isNull());
  EXPECT_EQ(entity->fetchColorEntryId(), entry);
  OdDbColorPtr stored(entry.fetchObjectOrThrow().get());
  EXPECT_EQ(stored->entityColor().rawValue(), named.rawValue());
  EXPECT_TRUE(stored->colorRef().colorName().equalsWideText(OD_T("Sky")));
  EXPECT_TRUE(stored->colorRef().bookName().equalsWideText(OD_T("Book")));

  // A second entity with the same colour links the same entry.
  OdSmartPtr<PlainEntity> other = addEntity();
  ASSERT_EQ(other->setColorFrom(named), eOk);
  EXPECT_EQ(other->fetchColorEntryId(), entry);

  // The same colour without names clears the link.
  ASSERT_EQ(entity->setColorFrom(trueColor(10, 20, 30, nullptr, nullptr)), eOk);
  EXPECT_TRUE(entity->fetchColorEntryId().isNull());
  // Same names, other colour: the stored entry differs, so no link.
  ASSERT_EQ(entity->setColorFrom(trueColor(1, 2, 3, OD_T("Sky"), OD_T("Book"))), eOk);
  EXPECT_TRUE(entity->fetchColorEntryId().isNull());
}

TEST_F(PlotStyleRefTest, IndexedColourWithNamesLinksOnlyAnExistingEqualEntry) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  OdCmColor indexed;
  indexed.setColorIndexValue(5);
  indexed.setNames(OD_T("Blue"), OD_T("Index"));
  ASSERT_EQ(entity->setColorFrom(indexed), eOk);
  EXPECT_TRUE(entity->fetchColorEntryId().isNull());
  EXPECT_TRUE(colorEntry(OD_T("Index$Blue")).isNull());  // never created for an indexed colour

  // An entry of equal colour put there beforehand is linked.
  OdDbColorPtr entry = OdDbColor::newInstance();
  entry->setColor(indexed);
  // The entry is added through a dictionary opened for write. Both pointers are then released, so
  // that setColorFrom does not look up the entry while the test still holds these objects open.
  OdDbDictionaryPtr colors(m_db->idOfColorDictionary(true).fetchObjectOrThrow(OdDb::kForWrite).get());
  const OdDbObjectId entryId = colors->putEntry(OD_T("Index$Blue"), entry.get());
  entry = OdDbColorPtr();
  colors = OdDbDictionaryPtr();
  ASSERT_EQ(entity->setColorFrom(indexed), eOk);
  EXPECT_EQ(entity->fetchColorEntryId(), entryId);
}

}  // namespace database_plot_style_ref_test
