// The current annotation scale of the shared drawings: the loaders leave the database holding none
// of its own, so a drawing in model space answers the scale its variable dictionary names; and a DWG
// and its DXF twin answer alike.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"

namespace fileio_annotation_scale_corpus_test {

namespace {

std::string nameOf(const OdRxObjectPtr& object) {
  OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(object);
  return scale.isNull() ? "none" : dbtest::narrow(scale->getName());
}

// The text of the variable dictionary's "CANNOSCALE" entry; empty when there is none.
std::string savedName(OdDbDatabase* db) {
  OdDbDictionaryPtr named(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead).get());
  if (named.isNull()) return std::string();
  OdDbDictionaryPtr variables =
      OdDbDictionaryPtr::cast(named->openEntry(OdString(OD_T("AcDbVariableDictionary")), OdDb::kForRead));
  if (variables.isNull()) return std::string();
  OdDbDictionaryVarPtr entry =
      OdDbDictionaryVarPtr::cast(variables->openEntry(OdString(OD_T("CANNOSCALE")), OdDb::kForRead));
  return entry.isNull() ? std::string() : dbtest::narrow(entry->value());
}

bool hasScaleList(OdDbDatabase* db) {
  OdDbDictionaryPtr named(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead).get());
  return !named.isNull() && named->hasName(OdString(OD_T("ACAD_SCALELIST")));
}

}  // namespace

}  // namespace fileio_annotation_scale_corpus_test

void corpuscheck::currentAnnotationScaleFollowsTheDrawing(const corpus::Drawing& drawing) {
  using namespace fileio_annotation_scale_corpus_test;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;
  OdDbDatabase* db = load.db.get();
  // The answer is held once asked (a DXF load may ask already); it must still be the drawing's.
  const std::string answered = nameOf(db->getCANNOSCALE());
  const std::string saved = savedName(db);
  if (db->getTILEMODE() != 0 && !saved.empty() && !odDbScaleListEntryNamed(db, OdString(saved.c_str())).isNull()) {
    EXPECT_EQ(answered, saved) << drawing.file;
  }
}

// Run by the test per drawing, the DWG's: the DXF saved from the same drawing answers the same
// current annotation scale in model space. R13 and R14 DXF files hold their scales as proxies of the
// scale class, which become scales again as they load.
void corpuscheck::dxfTwinGivesTheSameAnnotationScale(const corpus::Drawing& drawing) {
  using namespace fileio_annotation_scale_corpus_test;
  if (drawing.twin.empty() || drawing.signature < "AC1012" || drawing.signature > "AC1027") return;
  const corpus::LoadedDrawing& dwg = corpus::loaded(drawing.file);
  const corpus::LoadedDrawing& dxf = corpus::loaded(drawing.twin);
  if (dwg.db.isNull() || dxf.db.isNull()) return;
  // A DXF written by another program than its DWG: its scale list (and the variable naming the
  // current scale) is in the DXF file alone.
  const bool dwgList = hasScaleList(dwg.db.get());
  const bool dxfList = hasScaleList(dxf.db.get());
  if (dwgList != dxfList) {
    EXPECT_TRUE(drawing.file == "sample_2000.dwg" && dxfList) << drawing.file << " / " << drawing.twin;
    return;
  }
  EXPECT_EQ(nameOf(dwg.db->getCANNOSCALE()), nameOf(dxf.db->getCANNOSCALE())) << drawing.file << " / " << drawing.twin;
}
