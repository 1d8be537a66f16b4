// What a new drawing is made of and in which order: every object of the default contents takes the
// next handle, so the handles show the order in which they were made.
#include <gtest/gtest.h>

#include <string>

#include "database/blocks/OdDbBlockTable.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbDimStyleTable.h"
#include "database/tables/OdDbViewportTable.h"
#include "layouts/OdDbLayout.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_new_drawing_contents_test {

namespace {

// Builds default drawings and recovers their creation order from handles. The three helpers turn a
// dictionary key, a table record name or a layout into an object id. The test chains them from the
// named objects dictionary and the symbol tables, then compares the handles of neighbouring items.
// A helper gives a null id when its container is not of the expected kind, so a missing object
// shows up as a failed check with its description.
class NewDrawingContentsTest : public DatabaseModuleFixture {
 protected:
  static OdDbObjectId entryOf(const OdDbObjectId& dictionaryId, const OdChar* key) {
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject().get());
    return dictionary.isNull() ? OdDbObjectId() : dictionary->entryId(OdString(key));
  }
  // The cast is to the general symbol table, so one helper serves both the dimension style and the
  // viewport table.
  static OdDbObjectId recordOf(const OdDbObjectId& tableId, const OdChar* name) {
    OdDbSymbolTablePtr table = OdDbSymbolTablePtr::cast(tableId.fetchObject().get());
    return table.isNull() ? OdDbObjectId() : table->lookupId(OdString(name));
  }
  static OdDbObjectId blockOf(const OdDbObjectId& layoutId) {
    OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutId.fetchObject().get());
    return layout.isNull() ? OdDbObjectId() : layout->fetchBlockRecordId();
  }
};

TEST_F(NewDrawingContentsTest, TheDefaultContentsAreMadeInTheirOrder) {
  // Each measurement value gets its own new database; the value changes the expected dimension
  // style name: 0 looks up "Standard", 1 looks up "ISO-25".
  for (const OdInt32 measurement : {0, 1}) {
    SCOPED_TRACE(measurement);
    OdDbDatabasePtr db = dbtest::newDatabase();
    db->createDefaultContents(measurement);
    const OdDbObjectId named = db->idOfNamedObjectsDictionary();
    const OdDbObjectId layouts = entryOf(named, OD_T("ACAD_LAYOUT"));
    const OdDbObjectId layout1 = entryOf(layouts, OD_T("Layout1"));
    const OdDbObjectId model = entryOf(layouts, OD_T("Model"));
    const OdDbObjectId layout2 = entryOf(layouts, OD_T("Layout2"));
    const OdDbObjectId mlineStyles = entryOf(named, OD_T("ACAD_MLINESTYLE"));
    // The row order is the expectation itself: each block stands just before its layout, and Model
    // comes between Layout1 and Layout2. A new row belongs at its place of creation, and one put
    // before the second row also shifts the index used for CMLSTYLE below.
    const struct {
      const char* what;
      OdDbObjectId id;
    } order[] = {
        {"the multiline style dictionary", mlineStyles},
        {"the standard multiline style", entryOf(mlineStyles, OD_T("Standard"))},
        {"the plot settings dictionary", entryOf(named, OD_T("ACAD_PLOTSETTINGS"))},
        {"the layout dictionary", layouts},
        {"the first paper space block", blockOf(layout1)},
        {"Layout1", layout1},
        {"the model space block", blockOf(model)},
        {"Model", model},
        {"the second paper space block", blockOf(layout2)},
        {"Layout2", layout2},
        {"the dimension style", recordOf(db->idOfDimStyleTable(), measurement ? OD_T("ISO-25") : OD_T("Standard"))},
        {"the active viewport record", recordOf(db->idOfViewportTable(), OD_T("*Active"))},
        {"the visual style dictionary", entryOf(named, OD_T("ACAD_VISUALSTYLE"))},
        {"the material dictionary", entryOf(named, OD_T("ACAD_MATERIAL"))},
        {"the scale list", entryOf(named, OD_T("ACAD_SCALELIST"))},
    };
    for (const auto& item : order) EXPECT_FALSE(item.id.isNull()) << item.what;
    // Starts at 1 because each row is compared with the one before it. Strictly rising neighbours
    // prove the whole order, and two rows that resolve to the same object fail too.
    for (size_t i = 1; i < std::size(order); ++i)
      EXPECT_LT(OdUInt64(order[i - 1].id.handleValue()), OdUInt64(order[i].id.handleValue()))
          << order[i - 1].what << " before " << order[i].what;
    EXPECT_EQ(db->getCMLSTYLE(), order[1].id);
    // Current paper space must be the block of Layout1, although Layout2 has a paper space block
    // as well.
    EXPECT_EQ(db->idOfPaperSpace(), blockOf(layout1));
    EXPECT_EQ(db->idOfModelSpace(), blockOf(model));
  }
}

}  // namespace

}  // namespace fileio_new_drawing_contents_test
