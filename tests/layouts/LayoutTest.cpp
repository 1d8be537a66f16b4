// Layouts: names and the layout dictionary, the viewport lists and their iteration, the DWG and DXF
// forms by version, saving to R14 and the audit.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/support/TestText.h"

namespace layouts_layout_test {

namespace {

class LayoutObject : public DefaultContentsFixture {
 protected:
  OdDbObjectId newBlock(const OdChar* name) {
    OdDbBlockTablePtr table(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    return table->addRecord(block);
  }

  // A paper layout of its own block with the given number of viewports, in block order.
  OdDbLayoutPtr newPaperLayout(const OdChar* name, int viewportCount, std::vector<OdDbObjectId>& viewports) {
    const OdDbObjectId blockId = newBlock(name);
    OdDbLayoutPtr layout = OdDbLayout::createObject();
    impl(layout)->m_layoutName = OdString(name);
    layout->bindToDatabase(m_db.get(), blockId);
    OdDbBlockTableRecordPtr block(blockId.fetchObject(OdDb::kForWrite).get());
    for (int i = 0; i < viewportCount; ++i) {
      OdDbViewportPtr viewport = OdDbViewport::createObject();
      viewports.push_back(block->addEntity(viewport));
    }
    return layout;
  }

  static OdDbLayoutImpl* impl(const OdDbLayoutPtr& layout) { return OdDbLayoutImpl::getImpl(layout.get()); }

  static std::vector<OdDbObjectId> walk(OdDbObjectIteratorPtr it, bool forward = true) {
    std::vector<OdDbObjectId> ids;
    it->rewindTo(forward, true);
    for (; !it->isAtEnd(); it->stepOnce(forward, true)) ids.push_back(it->currentId());
    return ids;
  }
};

using Ids = std::vector<OdDbObjectId>;

Ids vec(const OdArray<OdDbObjectId>& list) { return Ids(list.begin(), list.end()); }

using dbtest::codeOf;

TEST_F(LayoutObject, RenamingChecksModelLayoutCharactersAndTakenNames) {
  std::vector<OdDbObjectId> viewports;
  OdDbLayoutPtr first = newPaperLayout(OD_T("First"), 0, viewports);
  OdDbLayoutPtr second = newPaperLayout(OD_T("Second"), 0, viewports);

  struct Case {
    const OdChar* name;
    OdResult expected;
  };
  for (const Case c :
       {Case{OD_T("a,b"), eInvalidLayoutName}, Case{OD_T("a=b"), eInvalidLayoutName},
        Case{OD_T("x`"), eInvalidLayoutName}, Case{OD_T("Second"), eLayoutAlreadyExists}, Case{OD_T("Sheet 1"), eOk}}) {
    EXPECT_EQ(codeOf([&] { first->assignLayoutName(OdString(c.name)); }), c.expected);
  }
  // The refused names left the name and the dictionary entry as they were before the last rename.
  EXPECT_EQ(first->fetchLayoutName(), OdString(OD_T("Sheet 1")));
  OdDbDictionaryPtr dictionary(m_db->idOfLayoutDictionary().fetchObject().get());
  EXPECT_EQ(dictionary->entryId(OdString(OD_T("Sheet 1"))), first->ownId());
  EXPECT_TRUE(dictionary->entryId(OdString(OD_T("First"))).isNull());
  EXPECT_EQ(dictionary->entryId(OdString(OD_T("Second"))), second->ownId());

  // The model layout is never renamed, whatever the name.
  OdDbLayoutPtr model = OdDbLayout::createObject();
  m_db->addObjectToDatabase(model);
  model->assignBlockRecordId(OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  EXPECT_EQ(codeOf([&] { model->assignLayoutName(OdString(OD_T("Valid"))); }), eModelSpaceLayoutCanTBeRenamed);

  // Outside a database any name is taken.
  OdDbLayoutPtr loose = OdDbLayout::createObject();
  loose->assignLayoutName(OdString(OD_T("a,b*c")));
  EXPECT_EQ(loose->fetchLayoutName(), OdString(OD_T("a,b*c")));
}

TEST_F(LayoutObject, EnteringADictionaryRenamesWhileTheNameIsTaken) {
  OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
  m_db->addObjectToDatabase(dictionary);
  for (const OdChar* name : {OD_T("Sheet"), OD_T("Layout2")}) {
    OdDbXrecordPtr entry = OdDbXrecord::createObject();
    dictionary->putEntry(OdString(name), entry);
  }
  OdDbLayoutPtr layout = OdDbLayout::createObject();
  m_db->addObjectToDatabase(layout);
  impl(layout)->m_layoutName = OdString(OD_T("Sheet"));
  OdDbLayout::enterLayoutDictionary(layout.get(), dictionary.get());
  // "Layout2" is taken as well, so the count goes on to 3.
  EXPECT_EQ(layout->fetchLayoutName(), OdString(OD_T("Layout3")));
  EXPECT_EQ(layout->fetchTabOrder(), 2);
  EXPECT_EQ(dictionary->entryId(OdString(OD_T("Layout3"))), layout->ownId());
}

TEST_F(LayoutObject, ViewportListsFollowTheBlockAndTheCurrentViewport) {
  std::vector<OdDbObjectId> vp;
  OdDbLayoutPtr layout = newPaperLayout(OD_T("Paper"), 3, vp);
  EXPECT_EQ(layout->fetchOverallViewportId(), vp[0]);
  EXPECT_EQ(layout->currentViewportId(), vp[0]);
  EXPECT_EQ(impl(layout)->m_viewportIds.size(), 3u);
  EXPECT_EQ(impl(layout)->m_currentViewportIds.size(), 3u);
  EXPECT_EQ(vec(collectViewportIds(layout.get())), (Ids{vp[0], vp[1], vp[2]}));

  layout->makeViewportCurrent(vp[2]);
  EXPECT_EQ(layout->currentViewportId(), vp[2]);
  EXPECT_EQ(walk(layout->newCurrentFirstViewportIterator()), (std::vector<OdDbObjectId>{vp[2], vp[0], vp[1]}));
  EXPECT_EQ(layout->fetchOverallViewportId(), vp[0]);
  // Backwards over the block order.
  EXPECT_EQ(walk(layout->newViewportIterator(), false), (std::vector<OdDbObjectId>{vp[2], vp[1], vp[0]}));

  // An id that is not on the layout.
  EXPECT_EQ(codeOf([&] { layout->makeViewportCurrent(m_db->idOfLayerTable()); }), eNotThatKindOfClass);
  std::vector<OdDbObjectId> others;
  OdDbLayoutPtr other = newPaperLayout(OD_T("Other"), 1, others);
  EXPECT_EQ(codeOf([&] { layout->makeViewportCurrent(others[0]); }), eInvalidInput);

  // An erased viewport stays listed, but no iterator yields it and it has no number.
  {
    OdDbObjectPtr erased = vp[1].fetchObject(OdDb::kForWrite);
    ASSERT_EQ(erased->setErasedState(true), eOk);
  }
  EXPECT_EQ(impl(layout)->m_viewportIds.size(), 3u);
  EXPECT_EQ(vec(collectViewportIds(layout.get())), (Ids{vp[0], vp[2]}));
  EXPECT_EQ(walk(layout->newCurrentFirstViewportIterator()), (std::vector<OdDbObjectId>{vp[2], vp[0]}));
  // Without undo an erased object may be gone for good; while it opens it has no number.
  OdDbViewportPtr erasedViewport = OdDbViewportPtr::cast(vp[1].fetchObject(OdDb::kForRead, true));
  if (!erasedViewport.isNull()) {
    EXPECT_EQ(layoutViewportNumber(erasedViewport.get(), false), -1);
  }
  OdDbViewportPtr third(vp[2].fetchObject().get());
  EXPECT_EQ(layoutViewportNumber(third.get(), false), 3);
  EXPECT_EQ(layoutViewportNumber(third.get(), true), 2);

  // Opening through an iterator answers the viewport itself, an entity.
  for (OdDbObjectIteratorPtr open = layout->newCurrentFirstViewportIterator(); !open->isAtEnd();
       open->stepOnce(true, true)) {
    OdDbObjectPtr object = open->openCurrent(OdDb::kForRead, false);
    ASSERT_FALSE(object.isNull());
    EXPECT_EQ(object->asEntity(), OdDbViewportPtr::cast(object).get());
    EXPECT_EQ(object->ownId(), open->currentId());
  }

  // A finished iterator has no current id.
  OdDbObjectIteratorPtr it = layout->newViewportIterator();
  while (!it->isAtEnd()) it->stepOnce(true, true);
  EXPECT_THROW(it->currentId(), OdError);
  EXPECT_THROW(it->openCurrent(OdDb::kForRead, false), OdError);
}

TEST_F(LayoutObject, IteratorKeepsItsLayoutAndSeesChanges) {
  std::vector<OdDbObjectId> vp;
  OdDbLayoutPtr layout = newPaperLayout(OD_T("Paper"), 2, vp);
  OdDbObjectIteratorPtr it = layout->newCurrentFirstViewportIterator();
  const OdDbObjectId layoutId = layout->ownId();
  layout = nullptr;
  // The list is read in place: a change made meanwhile is seen.
  {
    OdDbLayoutPtr again(layoutId.fetchObject(OdDb::kForWrite).get());
    again->makeViewportCurrent(vp[1]);
  }
  EXPECT_EQ(it->currentId(), vp[1]);
  EXPECT_TRUE(it->findId(vp[0]));
  EXPECT_EQ(it->currentId(), vp[0]);
  EXPECT_FALSE(it->findId(m_db->idOfLayerTable()));
  EXPECT_EQ(it->currentId(), vp[0]);
}

// Writes the layout through a recording filer of the kind and version and answers the entries of
// its own part (after the object-level and plot settings fields).
std::string layoutDwgPart(OdDbLayout* layout, OdDbRecordingDwgFiler* filer) {
  OdSmartPtr<OdDbRecordingDwgFiler> head =
      OdDbRecordingDwgFiler::createObject(filer->kindOfFiler(), filer->fileVersion());
  head->setDatabase(filer->targetDatabase());
  layout->OdDbPlotSettings::writeDwgFields(head.get());
  layout->writeDwgFields(filer);
  return filer->log().dump(head->log().size(), filer->log().size());
}

std::string handleText(const OdDbObjectId& id) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(id.stub()->handle()));
  return buffer;
}

TEST_F(LayoutObject, DwgFieldOrderBeforeAndFrom2004) {
  std::vector<OdDbObjectId> vp;
  OdDbLayoutPtr layout = newPaperLayout(OD_T("Sheet"), 2, vp);
  layout->makeViewportCurrent(vp[1]);
  OdDbLayoutImpl* f = impl(layout);
  f->m_tabOrder = 3;
  f->m_insertionBase.set(1, 2, 3);
  f->m_limitsMin.set(4, 5);
  f->m_limitsMax.set(6, 7);
  f->m_elevation = 8;
  f->m_orthoType = 2;
  f->m_extentsMin.set(9, 10, 11);
  f->m_extentsMax.set(12, 13, 14);
  const std::string block = handleText(f->m_blockRecordId);
  const std::string common =
      "wrString \"Sheet\"\nwrSoftPointerId " + block + "\nwrInt32 3\nwrInt16 1\n" + "wrSoftPointerId " +
      handleText(vp[1]) + "\n" +
      "wrPoint3d (1, 2, 3)\nwrPoint2d (4, 5)\nwrPoint2d (6, 7)\nwrPoint3d (0, 0, 0)\nwrVector3d (1, 0, 0)\n"
      "wrVector3d (0, 1, 0)\nwrDouble 8\nwrInt16 2\nwrPoint3d (9, 10, 11)\nwrPoint3d (12, 13, 14)\n"
      "wrHardPointerId null\nwrHardPointerId null\n";
  {
    OdSmartPtr<OdDbRecordingDwgFiler> filer =
        OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
    filer->setDatabase(m_db.get());
    EXPECT_EQ(layoutDwgPart(layout.get(), filer.get()), common);

    // Read back: the current list holds the last active viewport alone until the next refresh.
    OdDbLayoutPtr copy = OdDbLayout::createObject();
    m_db->addObjectToDatabase(copy);
    filer->rewind();
    ASSERT_EQ(copy->readDwgFields(filer.get()), eOk);
    EXPECT_TRUE(impl(copy)->m_viewportIds.isEmpty());
    EXPECT_EQ(vec(impl(copy)->m_currentViewportIds), (Ids{vp[1]}));
    EXPECT_EQ(copy->fetchLimitsMax().x, 6);
    EXPECT_EQ(copy->fetchExtentsMax().z, 14);
    EXPECT_EQ(copy->currentViewportId(), vp[1]);
    EXPECT_EQ(copy->fetchOverallViewportId(), vp[0]);
  }
  {
    OdSmartPtr<OdDbRecordingDwgFiler> filer =
        OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
    filer->setDatabase(m_db.get());
    EXPECT_EQ(layoutDwgPart(layout.get(), filer.get()), common + "wrInt32 2\nwrSoftPointerId " + handleText(vp[0]) +
                                                            "\nwrSoftPointerId " + handleText(vp[1]) + "\n");
    OdDbLayoutPtr copy = OdDbLayout::createObject();
    m_db->addObjectToDatabase(copy);
    filer->rewind();
    ASSERT_EQ(copy->readDwgFields(filer.get()), eOk);
    EXPECT_EQ(vec(impl(copy)->m_viewportIds), (Ids{vp[0], vp[1]}));
    EXPECT_EQ(vec(impl(copy)->m_currentViewportIds), (Ids{vp[1], vp[0]}));
  }
  {
    // A copy filer writes both lists as they are, without the last active viewport.
    OdSmartPtr<OdDbRecordingDwgFiler> filer =
        OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2007);
    filer->setDatabase(m_db.get());
    const std::string part = layoutDwgPart(layout.get(), filer.get());
    EXPECT_NE(part.find("wrInt32 2\nwrSoftPointerId " + handleText(vp[0]) + "\nwrSoftPointerId " + handleText(vp[1]) +
                        "\nwrInt32 2\nwrSoftPointerId " + handleText(vp[1]) + "\nwrSoftPointerId " + handleText(vp[0])),
              std::string::npos)
        << part;
  }
}

TEST_F(LayoutObject, DwgReadRefusesANegativeViewportCount) {
  std::vector<OdDbObjectId> vp;
  OdDbLayoutPtr layout = newPaperLayout(OD_T("Sheet"), 1, vp);
  OdSmartPtr<OdDbRecordingDwgFiler> filer =
      OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  filer->setDatabase(m_db.get());
  layout->writeDwgFields(filer.get());
  // The count is the one but last entry.
  OdDbFilerLog& log = filer->log();
  ASSERT_EQ(OdDbFilerLog::describe(log.entries()[log.size() - 2]), "wrInt32 1");
  const_cast<OdDbFilerLog::Entry&>(log.entries()[log.size() - 2]).integer = -5;
  filer->rewind();
  OdDbLayoutPtr copy = OdDbLayout::createObject();
  EXPECT_EQ(codeOf([&] { copy->readDwgFields(filer.get()); }), eObjectImproperlyRead);
}

TEST_F(LayoutObject, DxfRebuildsTheListsFromTheViewportNumbers) {
  std::vector<OdDbObjectId> vp;
  OdDbLayoutPtr layout = newPaperLayout(OD_T("Sheet"), 3, vp);
  // R12 numbers (group 69) and status values (group 68) as a DXF file gives them.
  const OdInt16 numbers[3] = {3, 1, 0};
  const OdInt16 status[3] = {1, 0, 2};
  for (int i = 0; i < 3; ++i) {
    OdDbViewportPtr viewport(vp[i].fetchObject(OdDb::kForWrite).get());
    OdDbViewportImpl::getImpl(viewport.get())->m_r12Number = numbers[i];
    OdDbViewportImpl::getImpl(viewport.get())->m_r12Status = status[i];
  }
  layout->makeViewportCurrent(vp[0]);
  layout->assignTabOrder(-2);
  OdSmartPtr<OdDbRecordingDxfFiler> filer =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  filer->setDatabase(m_db.get());
  layout->writeDxfFields(filer.get());
  const std::string dump = filer->dump();
  EXPECT_NE(dump.find("wrString 100 \"AcDbLayout\"\nwrString 1 \"Sheet\"\nwrInt16 70 1\nwrInt16 71 -2\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("wrInt16 76 0\nwrObjectId 330 " + handleText(impl(layout)->m_blockRecordId) +
                      "\nwrObjectId 331 " + handleText(vp[0]) + "\n"),
            std::string::npos)
      << dump;
  EXPECT_EQ(dump.find("wrObjectId 345"), std::string::npos);

  filer->rewind();
  OdDbLayoutPtr copy = OdDbLayout::createObject();
  m_db->addObjectToDatabase(copy);
  ASSERT_EQ(copy->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(copy->fetchTabOrder(), -2);
  EXPECT_EQ(copy->fetchLayoutName(), OdString(OD_T("Sheet")));
  // 1, 3 ... then 0 last; the current list by status, the viewport of group 331 first.
  EXPECT_EQ(vec(impl(copy)->m_viewportIds), (Ids{vp[1], vp[0], vp[2]}));
  EXPECT_EQ(vec(impl(copy)->m_currentViewportIds), (Ids{vp[0], vp[1], vp[2]}));
  EXPECT_EQ(copy->fetchOverallViewportId(), vp[1]);
  EXPECT_EQ(copy->currentViewportId(), vp[0]);
}

// A paper layout of a file up to R2000 takes its viewport list from the VX records (the first one
// passed over) and its current list from the chain of the current VX record the file names, the
// viewports it does not reach after it; without one its own last active viewport stays current. A
// chain longer than the records (a loop) resets the lists.
TEST_F(LayoutObject, VxRebuildPutsTheCurrentRecordsChainFirst) {
  std::vector<OdDbObjectId> vp;
  OdDbLayoutPtr layout = newPaperLayout(OD_T("Sheet"), 3, vp);
  OdDbSymbolTablePtr table(OdDbDatabaseCachedIds::of(m_db)->vxTableId().fetchObject(OdDb::kForWrite).get());
  std::vector<OdDbObjectId> records;  // records[i + 1] for vp[i]
  for (int i = -1; i < 3; ++i) {
    OdDbVXTableRecordPtr record = OdDbVXTableRecord::newInstance();
    if (i >= 0) record->setViewportId(vp[i]);
    records.push_back(table->addRecord(record));
  }
  table = nullptr;
  // Links each listed record to the next one, the last to itself.
  const auto link = [&](const std::vector<int>& chain) {
    for (std::size_t k = 0; k < chain.size(); ++k) {
      OdDbVXTableRecordPtr record(records[chain[k] + 1].fetchObject(OdDb::kForWrite).get());
      record->setNextVXRecordId(records[(k + 1 < chain.size() ? chain[k + 1] : chain[k]) + 1]);
    }
  };
  const OdDbObjectId none;
  const struct {
    const char* name;
    std::vector<int> chain;  // from the current record, by viewport; empty: no current record
    bool loops;
    OdDbObjectId lastActive;
    Ids current;  // empty: the lists were reset
  } cases[] = {
      {"a chain of two", {2, 0}, false, none, {vp[2], vp[0], vp[1]}},
      {"a chain of one, the last active viewport another", {1}, false, vp[2], {vp[1], vp[0], vp[2]}},
      {"no current record", {}, false, none, {vp[0], vp[1], vp[2]}},
      {"no current record, the last active viewport kept", {}, false, vp[2], {vp[2], vp[0], vp[1]}},
      {"a loop", {0, 1}, true, none, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.chain.empty()) {
      link(c.chain);
      if (c.loops) {
        OdDbVXTableRecordPtr last(records[c.chain.back() + 1].fetchObject(OdDb::kForWrite).get());
        last->setNextVXRecordId(records[c.chain.front() + 1]);
      }
    }
    OdDbDatabaseCachedIds::of(m_db)->currentVxRecordId() = c.chain.empty() ? none : records[c.chain[0] + 1];
    impl(layout)->m_currentViewportIds.clear();
    impl(layout)->m_currentViewportIds.push_back(c.lastActive);
    OdDbLayoutImpl::rebuildViewportListsFromVxTable(layout.get(), m_db.get());
    if (c.current.empty()) {
      EXPECT_TRUE(impl(layout)->m_viewportIds.isEmpty());
      EXPECT_EQ(vec(impl(layout)->m_currentViewportIds), (Ids{none}));
      continue;
    }
    EXPECT_EQ(vec(impl(layout)->m_viewportIds), (Ids{vp[0], vp[1], vp[2]}));
    EXPECT_EQ(vec(impl(layout)->m_currentViewportIds), c.current);
    EXPECT_EQ(layout->currentViewportId(), c.current[0]);
  }
}

TEST_F(LayoutObject, SavingToR14ParksTheBlockReferenceAndLoadingDropsIt) {
  std::vector<OdDbObjectId> vp;
  OdDbLayoutPtr layout = newPaperLayout(OD_T("Sheet"), 0, vp);
  const OdDbObjectId blockId = impl(layout)->m_blockRecordId;
  impl(layout)->downgradeForSave(layout.get(), 0, OdDb::kDwgVersionR14);
  {
    OdDbBlockTableRecordPtr block(blockId.fetchObject().get());
    ASSERT_FALSE(block->extensionDictionaryId().isNull());
    OdDbDictionaryPtr dictionary(block->extensionDictionaryId().fetchObject().get());
    OdDbXrecordPtr xrecord(dictionary->openEntry(OdString(OD_T("ACAD_LAYOUTSELFREF"))).get());
    OdResBufPtr chain;
    xrecord->itemChain(chain);
    ASSERT_FALSE(chain.isNull());
    EXPECT_EQ(chain->typeCode(), 340);
    EXPECT_EQ(chain->objectIdValue(m_db.get()), blockId);
    EXPECT_TRUE(chain->next().isNull());
  }
  // Nothing for newer versions.
  std::vector<OdDbObjectId> none;
  OdDbLayoutPtr newer = newPaperLayout(OD_T("Newer"), 0, none);
  impl(newer)->downgradeForSave(newer.get(), 0, OdDb::kDwgVersionR2000);
  OdDbBlockTableRecordPtr newerBlock(impl(newer)->m_blockRecordId.fetchObject().get());
  EXPECT_TRUE(newerBlock->extensionDictionaryId().isNull());

  {
    OdDbBlockTableRecordPtr block(blockId.fetchObject(OdDb::kForWrite).get());
    block->setLayoutId(OdDbObjectId());
  }
  impl(layout)->upgradeAfterLoad(layout.get(), 0, OdDb::kDwgVersionR14);
  OdDbBlockTableRecordPtr block(blockId.fetchObject().get());
  EXPECT_TRUE(block->extensionDictionaryId().isNull());
  EXPECT_EQ(block->layoutId(), layout->ownId());
}

TEST_F(LayoutObject, AuditRepairsTheModelTypeFlagAndTheOverallViewport) {
  std::vector<OdDbObjectId> vp;
  OdDbLayoutPtr layout = newPaperLayout(OD_T("Sheet"), 1, vp);
  OdDbLayoutImpl* f = impl(layout);
  f->m_plotLayoutFlags |= OdDbPlotSettingsImpl::kModelType;
  layout->fetchOverallViewportId();
  // An overall viewport that is not on the block.
  f->m_viewportIds[0] = m_db->idOfLayerTable();
  {
    OdDbAuditInfo report(false);
    f->auditImpl(&report);
    EXPECT_EQ(report.foundErrorTotal(), 2);
    EXPECT_EQ(report.fixedErrorTotal(), 0);
    EXPECT_TRUE(layout->isModelType());
  }
  OdDbAuditInfo fixing(true);
  f->auditImpl(&fixing);
  EXPECT_EQ(fixing.foundErrorTotal(), 2);
  EXPECT_EQ(fixing.fixedErrorTotal(), 2);
  EXPECT_FALSE(layout->isModelType());
  // The lists were reset and are built again on the next read.
  EXPECT_EQ(layout->fetchOverallViewportId(), vp[0]);
}

}  // namespace

}  // namespace layouts_layout_test
