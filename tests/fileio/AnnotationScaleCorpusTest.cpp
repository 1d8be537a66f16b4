// The current annotation scale of the shared drawings: the loaders leave the database holding none
// of its own, so a drawing in model space answers the scale its variable dictionary names. (Twins
// need not agree: R13 and R14 DXF files keep the scale list as proxies, and some DXF twins were saved
// with a scale list their DWG lacks.)
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/objects/OdDbDictionary.h"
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

}  // namespace

}  // namespace fileio_annotation_scale_corpus_test

void corpuscheck::currentAnnotationScaleFollowsTheDrawing(const corpus::Drawing& drawing) {
  using namespace fileio_annotation_scale_corpus_test;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;
  OdDbDatabase* db = load.db.get();
  EXPECT_TRUE(db->impl()->m_header.CANNOSCALE.isNull()) << drawing.file;
  const std::string answered = nameOf(db->getCANNOSCALE());
  const std::string saved = savedName(db);
  if (db->getTILEMODE() != 0 && !saved.empty() &&
      !odDbScaleListEntryNamed(db, OdString(saved.c_str())).isNull())
    EXPECT_EQ(answered, saved) << drawing.file;
}
