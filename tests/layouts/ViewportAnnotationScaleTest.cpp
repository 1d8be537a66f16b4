// The annotation scale of a viewport (kept in its "ASDK_XREC_ANNOTATION_SCALE_INFO" xrecord) and
// "CANNOSCALE" in paper space, which belongs to the current layout's current viewport; and the undo
// of a layout switch that names the viewport that was current.

#include <gtest/gtest.h>

#include <string>

#include "database/entity/OdDbAnnotationScale.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/entity/OdDbContextDataStore.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "database/xdata/OdResBuf.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "layouts/OdDbViewport.h"
#include "tests/layouts/LayoutTestSupport.h"

namespace layouts_viewport_annotation_scale_test {

namespace {

std::string nameOf(const OdRxObjectPtr& object) {
  if (object.isNull()) return "none";
  return dbtest::narrow(OdSmartPtr<OdDbAnnotationScale>::cast(object)->getName());
}

OdSmartPtr<OdDbAnnotationScale> scaleNamed(const char* name) {
  return OdDbAnnotationScale::createScale(OdString(name));
}

// A viewport drawing of the given viewport object, in the given pass.
class ViewportDrawStub : public OdGiViewportDraw {
 public:
  OdDbIdStub* drawnViewportRef() const override { return viewport; }
  OdInt32 regenerationKind() const override { return kind; }
  OdDbIdStub* viewport = nullptr;
  OdInt32 kind = 0;
};

class ScaleNotices : public OdDbDatabaseReactor {
 public:
  int count = 0;
  void onWillChange_CANNOSCALE(const OdDbDatabase*) override { ++count; }
  void onChanged_CANNOSCALE(const OdDbDatabase*) override { ++count; }
};

}  // namespace

class ViewportAnnotationScaleTest : public LayoutDatabaseFixture {
 protected:
  void SetUp() override {
    LayoutDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    // A scale list of the drawing: "1:1", "1:2" and "Half" (names compare exactly).
    OdDbDictionaryPtr named(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
    OdDbDictionaryPtr list = OdDbDictionary::createObject();
    named->putEntry(OdString(OD_T("ACAD_SCALELIST")), list.get());
    for (const char* name : {"1:1", "1:2", "Half"}) {
      OdDbScalePtr scale = OdDbScale::newInstance();
      scale->setScaleName(OdString(name));
      m_scaleIds[m_scaleCount++] = list->putEntry(OdString(name), scale.get());
    }
  }

  // The current viewport of the first paper layout, made current.
  OdDbObjectId enterPaperSpace() {
    m_db->setTILEMODE(0);
    OdDbLayoutPtr layout(m_db->layoutIdOfCurrentSpace().fetchObject(OdDb::kForRead).get());
    return layout->currentViewportId();
  }
  OdDbViewportPtr viewport(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return OdDbViewportPtr(id.fetchObject(mode).get());
  }
  // The items of the viewport's scale record as "code=value" texts.
  std::string scaleRecordOf(const OdDbObjectId& viewportId) {
    OdDbViewportPtr vp = viewport(viewportId);
    OdDbDictionaryPtr dictionary(vp->extensionDictionaryId().fetchObject(OdDb::kForRead).get());
    if (dictionary.isNull()) return "no dictionary";
    OdDbXrecordPtr record =
        OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("ASDK_XREC_ANNOTATION_SCALE_INFO"))));
    if (record.isNull()) return "no record";
    OdResBufPtr item;
    record->itemChain(item, m_db.get());
    std::string text;
    for (; item; item = item->next()) {
      text += std::to_string(item->typeCode()) + "=";
      if (item->typeCode() == 90)
        text += std::to_string(item->int32Value());
      else if (item->objectIdValue(m_db.get()) == m_scaleIds[1])
        text += "1:2";
      else if (item->objectIdValue(m_db.get()) == m_scaleIds[2])
        text += "Half";
      else
        text += "other";
      text += " ";
    }
    return text;
  }

  OdDbObjectId m_scaleIds[3];
  int m_scaleCount = 0;
};

TEST_F(ViewportAnnotationScaleTest, ViewportKeepsTheScaleOfItsListByExactName) {
  const OdDbObjectId vpId = enterPaperSpace();
  ASSERT_FALSE(vpId.isNull());
  EXPECT_EQ(nameOf(viewport(vpId)->fetchAnnotationScale()), "none");

  ASSERT_EQ(viewport(vpId, OdDb::kForWrite)->setAnnotationScale(scaleNamed("1:2")), eOk);
  EXPECT_EQ(scaleRecordOf(vpId), "90=1 340=1:2 ");
  OdSmartPtr<OdDbAnnotationScale> held = viewport(vpId)->fetchAnnotationScale();
  ASSERT_FALSE(held.isNull());
  EXPECT_EQ(dbtest::narrow(held->getName()), "1:2");
  EXPECT_EQ(held->scaleId(), m_scaleIds[1]);

  // Setting again replaces the items; a name the list lacks, in any letter case, changes nothing.
  ASSERT_EQ(viewport(vpId, OdDb::kForWrite)->setAnnotationScale(scaleNamed("Half")), eOk);
  EXPECT_EQ(scaleRecordOf(vpId), "90=1 340=Half ");
  for (const char* missing : {"HALF", "1:4", ""}) {
    EXPECT_EQ(viewport(vpId, OdDb::kForWrite)->setAnnotationScale(scaleNamed(missing)), eInvalidInput) << missing;
    EXPECT_EQ(scaleRecordOf(vpId), "90=1 340=Half ") << missing;
  }
  EXPECT_EQ(viewport(vpId, OdDb::kForWrite)->setAnnotationScale(nullptr), eInvalidInput);

  // A viewport outside a database has no scale and takes none.
  OdDbViewportPtr loose = OdDbViewport::createObject();
  EXPECT_TRUE(loose->fetchAnnotationScale().isNull());
  EXPECT_EQ(loose->setAnnotationScale(scaleNamed("1:2")), eInvalidInput);
}

TEST_F(ViewportAnnotationScaleTest, PaperSpaceScaleBelongsToTheCurrentViewport) {
  OdStaticRxObject<ScaleNotices> notices;
  m_db->setCANNOSCALE(scaleNamed("1:1"));
  const OdDbObjectId vpId = enterPaperSpace();
  ASSERT_FALSE(vpId.isNull());
  m_db->appendDatabaseReactor(&notices);
  // A viewport without a scale record answers none, though the database holds one.
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "none");

  m_db->setCANNOSCALE(scaleNamed("1:2"));
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:2");
  EXPECT_EQ(scaleRecordOf(vpId), "90=1 340=1:2 ");
  // The database's own scale and its notices are untouched; an unknown name changes nothing.
  EXPECT_EQ(notices.count, 0);
  EXPECT_EQ(nameOf(OdDbDatabaseHeaderState::of(m_db)->header().CANNOSCALE), "1:1");
  m_db->setCANNOSCALE(scaleNamed("1:8"));
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:2");
  m_db->removeDatabaseReactor(&notices);

  // Model space answers the database's scale again.
  m_db->setTILEMODE(1);
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:1");
}

// What an annotative entity draws at: inside a paper-space viewport the viewport's scale; else (also
// in model space, the extents pass and without a draw context) the drawing's own scale, not the one
// that paper space's "CANNOSCALE" answers for the current viewport.
TEST_F(ViewportAnnotationScaleTest, EntitiesDrawAtTheScaleOfTheViewportBeingDrawn) {
  m_db->setCANNOSCALE(OdRxObjectPtr(odDbAnnotationScaleOf(m_scaleIds[0]).get()));
  const OdDbObjectId vpId = enterPaperSpace();
  ASSERT_FALSE(vpId.isNull());
  ASSERT_EQ(viewport(vpId, OdDb::kForWrite)->setAnnotationScale(scaleNamed("Half")), eOk);
  OdDbViewportPtr other = OdDbViewport::createObject();
  OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId otherId = paper->addEntity(other.get());
  other = nullptr;
  OdDbViewportPtr entity = viewport(vpId);

  OdStaticRxObject<ViewportDrawStub> draw;
  struct Case {
    const char* name;
    int tilemode;
    OdDbObjectId drawn;
    OdInt32 kind;
    bool withDraw;
    const char* expected;
  };
  const Case cases[] = {
      {"the viewport's own scale", 0, vpId, 0, true, "Half"},
      {"a viewport without a scale", 0, otherId, 0, true, "1:1"},
      {"the extents pass", 0, vpId, kGiRegenForExtents, true, "1:1"},
      {"no draw context, paper space", 0, vpId, 0, false, "1:1"},
      {"model space", 1, vpId, 0, true, "1:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_db->setTILEMODE(c.tilemode);
    draw.viewport = c.drawn.stub();
    draw.kind = c.kind;
    EXPECT_EQ(
        nameOf(OdRxObjectPtr(OdDbContextDataStore::scaleInForce(entity.get(), c.withDraw ? &draw : nullptr).get())),
        c.expected);
  }
}

TEST_F(ViewportAnnotationScaleTest, PaperSpaceWithoutViewportFallsBackToTheDatabase) {
  const OdDbObjectId vpId = enterPaperSpace();
  ASSERT_FALSE(vpId.isNull());
  viewport(vpId, OdDb::kForWrite)->setErasedState(true);
  m_db->setCANNOSCALE(scaleNamed("Half"));
  EXPECT_EQ(nameOf(OdDbDatabaseHeaderState::of(m_db)->header().CANNOSCALE), "Half");
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "Half");
}

TEST_F(ViewportAnnotationScaleTest, UndoOfALayoutSwitchMakesTheRecordedViewportCurrent) {
  const OdDbObjectId overallId = enterPaperSpace();
  ASSERT_FALSE(overallId.isNull());
  OdDbViewportPtr second = OdDbViewport::createObject();
  OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId secondId = paper->addEntity(second.get());
  paper = nullptr;
  second = nullptr;
  const OdDbObjectId layoutId = m_db->layoutIdOfCurrentSpace();

  struct Case {
    const char* what;
    OdDbObjectId recorded;
    OdDbObjectId expected;
  };
  const Case cases[] = {
      {"the overall viewport", overallId, overallId},
      {"the viewport already current", secondId, secondId},
      {"the paper space block, which names no viewport", m_db->idOfPaperSpace(), secondId},
      {"no viewport", OdDbObjectId(), secondId},
  };
  for (const Case& c : cases) {
    OdDbLayoutPtr(layoutId.fetchObject(OdDb::kForWrite).get())->makeViewportCurrent(secondId);
    ASSERT_EQ(OdDbLayoutPtr(layoutId.fetchObject().get())->currentViewportId(), secondId);
    OdDbDatabaseUndoState::of(m_db)->suspendUndo(false);
    m_db->finishUndoStep();
    m_db->recordLayoutSwitch(layoutId, c.recorded);
    ASSERT_TRUE(dbtest::replayNewestUndoRecord(m_db.get())) << c.what;
    EXPECT_EQ(m_db->layoutIdOfCurrentSpace(), layoutId) << c.what;
    EXPECT_EQ(OdDbLayoutPtr(layoutId.fetchObject().get())->currentViewportId(), c.expected) << c.what;
  }
}

}  // namespace layouts_viewport_annotation_scale_test
