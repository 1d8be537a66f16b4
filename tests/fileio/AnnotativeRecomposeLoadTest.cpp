// A drawing of a version without annotation scales that carries a decomposed annotative object
// loads with the object recomposed.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbLine.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DxfTestSupport.h"

namespace fileio_annotative_recompose_load_test {

namespace {

using dxftest::items;

// Builds the whole DXF text as one string, section by section, from code and value pairs. The
// drawing holds one annotative line in its decomposed state, and its parts are tied together only
// by handles and names: insert C0 names block *U1, the line B3 in that block sits on layer "Notes
// @ 50" (A2), that layer's extension dictionary A3 holds xrecord A4, and A4 points to scale D1 and
// layer A1. The test below looks objects up by these same handles, so a handle changed here must
// be changed there and in each group that refers to it.
std::string decomposedDrawing() {
  // Extended data that is appended to two objects, the layer "Notes @ 50" and the insert. Extended
  // data closes an object in DXF, so it has to come after the object's ordinary groups. Its 1001
  // group names an application, which must match the APPID record A0 below.
  const std::string marker = items({{1001, "AcadAnnotativeDecomposition"},
                                    {1000, "AnnotativeData"},
                                    {1002, "{"},
                                    {1070, "1"},
                                    {1070, "1"},
                                    {1002, "}"}});
  std::string s;
  // AC1015 is the R2000 format, which has no annotation scales of its own. The handle seed FFFF
  // lies well above the highest handle written here, D1, so objects created during the load can
  // get new handles without meeting one from the file.
  s += items(
      {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "FFFF"}, {0, "ENDSEC"}});
  // Ties the record name SCALE, used for object D1 in the OBJECTS section, to the class AcDbScale.
  // SCALE is not one of the built-in object types of this format, so a file that uses it has to
  // declare the class.
  s += items({{0, "SECTION"},
              {2, "CLASSES"},
              {0, "CLASS"},
              {1, "SCALE"},
              {2, "AcDbScale"},
              {3, "ObjectDBX Classes"},
              {90, "1153"},
              {280, "0"},
              {281, "0"},
              {0, "ENDSEC"}});
  s += items({{0, "SECTION"}, {2, "TABLES"}});
  // Besides ACAD this registers the application name that the marker carries. The spelling must
  // stay equal to the marker's 1001 group.
  s += items({{0, "TABLE"},
              {2, "APPID"},
              {5, "9"},
              {330, "0"},
              {100, "AcDbSymbolTable"},
              {70, "2"},
              {0, "APPID"},
              {5, "12"},
              {330, "9"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbRegAppTableRecord"},
              {2, "ACAD"},
              {70, "0"},
              {0, "APPID"},
              {5, "A0"},
              {330, "9"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbRegAppTableRecord"},
              {2, "AcadAnnotativeDecomposition"},
              {70, "0"},
              {0, "ENDTAB"}});
  // Tables without records: their records are made as for a new drawing.
  s += items({{0, "TABLE"}, {2, "VPORT"},    {5, "8"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "0"}, {0, "ENDTAB"},
              {0, "TABLE"}, {2, "STYLE"},    {5, "3"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "0"}, {0, "ENDTAB"},
              {0, "TABLE"}, {2, "VIEW"},     {5, "6"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "0"}, {0, "ENDTAB"},
              {0, "TABLE"}, {2, "UCS"},      {5, "7"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "0"}, {0, "ENDTAB"},
              {0, "TABLE"}, {2, "DIMSTYLE"}, {5, "A"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "0"}, {0, "ENDTAB"}});
  // "Continuous" is the linetype that each layer below names in its group 6; ByBlock and ByLayer
  // are the two standard entries.
  s += items({{0, "TABLE"},
              {2, "LTYPE"},
              {5, "5"},
              {330, "0"},
              {100, "AcDbSymbolTable"},
              {70, "3"},
              {0, "LTYPE"},
              {5, "14"},
              {330, "5"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbLinetypeTableRecord"},
              {2, "ByBlock"},
              {70, "0"},
              {3, ""},
              {72, "65"},
              {73, "0"},
              {40, "0.0"},
              {0, "LTYPE"},
              {5, "15"},
              {330, "5"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbLinetypeTableRecord"},
              {2, "ByLayer"},
              {70, "0"},
              {3, ""},
              {72, "65"},
              {73, "0"},
              {40, "0.0"},
              {0, "LTYPE"},
              {5, "16"},
              {330, "5"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbLinetypeTableRecord"},
              {2, "Continuous"},
              {70, "0"},
              {3, "Solid line"},
              {72, "65"},
              {73, "0"},
              {40, "0.0"},
              {0, "ENDTAB"}});
  // "Notes" (A1) is the home layer and "Notes @ 50" (A2) the one made for the scale. A2 owns the
  // dictionary A3 through the 360 group inside its ACAD_XDICTIONARY braces, and A3 names A2 as its
  // owner in turn. The list stops without ENDTAB because the marker still has to follow the last
  // layer.
  s += items({{0, "TABLE"},
              {2, "LAYER"},
              {5, "2"},
              {330, "0"},
              {100, "AcDbSymbolTable"},
              {70, "3"},
              {0, "LAYER"},
              {5, "10"},
              {330, "2"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbLayerTableRecord"},
              {2, "0"},
              {70, "0"},
              {62, "7"},
              {6, "Continuous"},
              {0, "LAYER"},
              {5, "A1"},
              {330, "2"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbLayerTableRecord"},
              {2, "Notes"},
              {70, "0"},
              {62, "1"},
              {6, "Continuous"},
              {0, "LAYER"},
              {5, "A2"},
              {102, "{ACAD_XDICTIONARY"},
              {360, "A3"},
              {102, "}"},
              {330, "2"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbLayerTableRecord"},
              {2, "Notes @ 50"},
              {70, "0"},
              {62, "1"},
              {6, "Continuous"}});
  // Belongs to "Notes @ 50" only because that is the last record written so far. A layer added to
  // the end of the list above would take the marker over.
  s += marker;
  s += items({{0, "ENDTAB"}});
  // The handles 1F, 1B and B1 are the owners that the BLOCKS section repeats in its 330 groups.
  // *U1 (B1) is the anonymous block that holds the decomposed geometry.
  s += items({{0, "TABLE"},
              {2, "BLOCK_RECORD"},
              {5, "1"},
              {330, "0"},
              {100, "AcDbSymbolTable"},
              {70, "3"},
              {0, "BLOCK_RECORD"},
              {5, "1F"},
              {330, "1"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbBlockTableRecord"},
              {2, "*Model_Space"},
              {0, "BLOCK_RECORD"},
              {5, "1B"},
              {330, "1"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbBlockTableRecord"},
              {2, "*Paper_Space"},
              {0, "BLOCK_RECORD"},
              {5, "B1"},
              {330, "1"},
              {100, "AcDbSymbolTableRecord"},
              {100, "AcDbBlockTableRecord"},
              {2, "*U1"},
              {0, "ENDTAB"},
              {0, "ENDSEC"}});
  // Model space and paper space are empty here. *U1 holds the single line B3 from (0,0,0) to
  // (2,0,0), in block coordinates and on layer "Notes @ 50".
  s += items({{0, "SECTION"},
              {2, "BLOCKS"},
              {0, "BLOCK"},
              {5, "20"},
              {330, "1F"},
              {100, "AcDbEntity"},
              {8, "0"},
              {100, "AcDbBlockBegin"},
              {2, "*Model_Space"},
              {70, "0"},
              {10, "0"},
              {20, "0"},
              {30, "0"},
              {3, "*Model_Space"},
              {1, ""},
              {0, "ENDBLK"},
              {5, "21"},
              {330, "1F"},
              {100, "AcDbEntity"},
              {8, "0"},
              {100, "AcDbBlockEnd"},
              {0, "BLOCK"},
              {5, "1C"},
              {330, "1B"},
              {100, "AcDbEntity"},
              {67, "1"},
              {8, "0"},
              {100, "AcDbBlockBegin"},
              {2, "*Paper_Space"},
              {70, "0"},
              {10, "0"},
              {20, "0"},
              {30, "0"},
              {3, "*Paper_Space"},
              {1, ""},
              {0, "ENDBLK"},
              {5, "1D"},
              {330, "1B"},
              {100, "AcDbEntity"},
              {67, "1"},
              {8, "0"},
              {100, "AcDbBlockEnd"},
              {0, "BLOCK"},
              {5, "B2"},
              {330, "B1"},
              {100, "AcDbEntity"},
              {8, "0"},
              {100, "AcDbBlockBegin"},
              {2, "*U1"},
              {70, "1"},
              {10, "0"},
              {20, "0"},
              {30, "0"},
              {3, "*U1"},
              {1, ""},
              {0, "LINE"},
              {5, "B3"},
              {330, "B1"},
              {100, "AcDbEntity"},
              {8, "Notes @ 50"},
              {100, "AcDbLine"},
              {10, "0"},
              {20, "0"},
              {30, "0"},
              {11, "2"},
              {21, "0"},
              {31, "0"},
              {0, "ENDBLK"},
              {5, "B4"},
              {330, "B1"},
              {100, "AcDbEntity"},
              {8, "0"},
              {100, "AcDbBlockEnd"},
              {0, "ENDSEC"}});
  // The insert stands in model space for the annotative object. It gives no scale or rotation
  // groups, so the defaults of 1 and 0 apply and the block is only shifted by (5,0,0). The insert
  // itself is on layer "0", so the home layer can't be taken from it.
  s += items({{0, "SECTION"},
              {2, "ENTITIES"},
              {0, "INSERT"},
              {5, "C0"},
              {330, "1F"},
              {100, "AcDbEntity"},
              {8, "0"},
              {100, "AcDbBlockReference"},
              {2, "*U1"},
              {10, "5"},
              {20, "0"},
              {30, "0"}});
  // Follows the insert's last ordinary group, so the marker belongs to C0.
  s += marker;
  s += items({{0, "ENDSEC"}});
  // Xrecord A4 carries the two links needed for recomposing: its first 340 group is the scale D1,
  // its second the home layer A1. Dictionary C, whose owner is 0, leads through ACAD_SCALELIST
  // (D0) to the scale. In D0 the text "A0" is an entry key and has nothing to do with the APPID
  // record of that handle. Scale D1 sets 1 paper unit to 50 drawing units and is named "1:50".
  s += items({{0, "SECTION"},
              {2, "OBJECTS"},
              {0, "DICTIONARY"},
              {5, "A3"},
              {330, "A2"},
              {100, "AcDbDictionary"},
              {281, "1"},
              {3, "ASDK_XREC_ANNO_SCALE_INFO"},
              {360, "A4"},
              {0, "XRECORD"},
              {5, "A4"},
              {330, "A3"},
              {100, "AcDbXrecord"},
              {280, "1"},
              {70, "1"},
              {340, "D1"},
              {340, "A1"},
              {70, "-1"},
              {0, "DICTIONARY"},
              {5, "C"},
              {330, "0"},
              {100, "AcDbDictionary"},
              {281, "1"},
              {3, "ACAD_SCALELIST"},
              {350, "D0"},
              {0, "DICTIONARY"},
              {5, "D0"},
              {330, "C"},
              {100, "AcDbDictionary"},
              {281, "1"},
              {3, "A0"},
              {350, "D1"},
              {0, "SCALE"},
              {5, "D1"},
              {330, "D0"},
              {100, "AcDbScale"},
              {70, "0"},
              {300, "1:50"},
              {140, "1.0"},
              {141, "50.0"},
              {290, "0"},
              {0, "ENDSEC"},
              {0, "EOF"}});
  return s;
}

// DXF writes handles as hexadecimal text, so 0xC0 here is the object whose group 5 reads "C0".
OdDbObjectId idOf(OdDbDatabase* db, OdUInt64 handle) { return db->idFromHandle(OdObjectHandle(handle), false); }

}  // namespace

// Adds nothing to the shared fixture; it gives the test a suite name of its own.
class AnnotativeRecomposeLoadTest : public DatabaseModuleFixture {};

TEST_F(AnnotativeRecomposeLoadTest, ADecomposedObjectLoadsRecomposed) {
  std::string bytes = decomposedDrawing();
  OdDbDatabasePtr db;
  try {
    db = dbtest::loadDrawingBytes(bytes);
  } catch (const OdError& error) {
    // FAIL returns from the test, so the checks below never run on a database that did not load.
    FAIL() << "load failed with " << error.code();
  }

  // The insert's handle now leads to the line, back on its home layer and moved to the insertion point.
  OdDbLinePtr line = OdDbLinePtr::cast(idOf(db.get(), 0xC0).fetchObject(OdDb::kForRead).get());
  ASSERT_FALSE(line.isNull());
  // The file stores the line on A2; A1 can be reached only through the layer's xrecord.
  EXPECT_EQ(line->fetchLayerId(), idOf(db.get(), 0xA1));
  // The block's line runs from x = 0 to x = 2 and the insert is at x = 5, which gives 5 and 7.
  EXPECT_TRUE(line->fetchStartPoint().isEqualTo(OdGePoint3d(5.0, 0.0, 0.0)));
  EXPECT_TRUE(line->fetchEndPoint().isEqualTo(OdGePoint3d(7.0, 0.0, 0.0)));
  EXPECT_TRUE(OdDbAnnotativeObjectPE::annotativeOf(line.get()));
  const OdDbContextDataStore* store = OdDbEntityImpl::getImpl(line.get())->contextDataStore();
  ASSERT_NE(store, nullptr);
  const std::vector<OdRxObjectPtr> data = store->dataList(OdString(kAnnotationScalesCollection));
  // Stops the test before data[0] is read from an empty list. One entry is expected because the
  // object was decomposed for one scale.
  ASSERT_EQ(data.size(), 1u);
  OdDbObjectContextDataPtr context = odDbContextDataOf(data[0]);
  // The context must refer to the scale object from the file itself, not to another scale of the
  // same name.
  EXPECT_EQ(context->context()->scaleId(), idOf(db.get(), 0xD1));
  EXPECT_EQ(context->context()->getName(), OdString(OD_T("1:50")));
  EXPECT_TRUE(context->fetchDefaultFlag());
  // The decomposition block is gone; the decomposition layer stays in the table but reads as erased.
  EXPECT_TRUE(idOf(db.get(), 0xB1).isErasedOrMissing());
  EXPECT_TRUE(idOf(db.get(), 0xA2).isErasedOrMissing());
  // The check above can't tell an erased layer from one that is missing. Passing true asks for
  // erased objects too, so a result that isn't null shows that the layer record still exists.
  EXPECT_FALSE(idOf(db.get(), 0xA2).fetchObject(OdDb::kForRead, true).isNull());
}

}  // namespace fileio_annotative_recompose_load_test
