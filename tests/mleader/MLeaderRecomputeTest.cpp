// A multileader closed after a change brings its roots and connection points in line with its
// content: on the text's outline by the attachment, on the block's side, lines moved to a root
// on the side they end on, empty roots dropped; and the content extents hold the landing gap.
#include <gtest/gtest.h>

#include <functional>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/curves/OdDbLine.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdError.h"
#include "tests/mleader/MLeaderTestSupport.h"
#include "text/mtext/OdDbMText.h"

namespace entities_mleader_recompute_test {

namespace {

using Prepare = std::function<void(OdDbDatabase*, OdDbMLeaderImpl*)>;

class MLeaderRecomputeTest : public NewDatabaseFixture {
 protected:
  void TearDown() override {
    m_open = nullptr;
    NewDatabaseFixture::TearDown();
  }
  // Text "HELLO" 2 high hanging from its top left corner at (20,0), landing gap 1, and one root
  // at (16,0) pointing right with landing 4 and a line from (0,-20).
  OdDbObjectId add(const Prepare& setup) {
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    leader->applyDatabaseDefaults(m_db.get());
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    OdDbMLeaderAnnotContextImpl& c = self->m_context;
    mleadertest::addRoot(c, OdGePoint3d(16, 0, 0), OdGeVector3d(1, 0, 0), 4.0, {OdGePoint3d(0, -20, 0)});
    auto* text = static_cast<MLContent_Text*>(c.setContentKind(kMLeaderMTextContent));
    text->m_contents = OdString(OD_T("HELLO"));
    text->m_location = OdGePoint3d(20, 0, 0);
    text->m_direction = OdGeVector3d(1, 0, 0);
    text->m_attachment = 1;
    c.m_textHeight = 2.0;
    c.m_landingGap = 1.0;
    c.m_textLeftAttachment = c.m_textRightAttachment = 0;
    c.m_planeXAxis = OdGeVector3d(1, 0, 0);
    c.m_planeYAxis = OdGeVector3d(0, 1, 0);
    self->m_contentType = kMLeaderMTextContent;
    self->m_landingLength = 3.0;
    if (setup) setup(m_db.get(), self);
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    return space->addEntity(leader.get());  // closed when the pointer goes: the recompute runs
  }
  const OdDbMLeaderAnnotContextImpl& context(const OdDbObjectId& id) {
    m_open = id.fetchObject();
    return OdDbMLeaderImpl::getImpl(m_open.get())->m_context;
  }
  // The measures of the text the multileader sets.
  OdDbMTextPtr contentText(const OdDbObjectId& id) {
    OdDbMLeaderPtr leader = OdDbMLeader::tryCast(id.fetchObject().get());
    return OdDbMLeaderImpl::makeContentMText(leader.get(), OdDbMLeaderImpl::getImpl(leader.get())->m_context);
  }
  OdDbObjectPtr m_open;
};

void expectNear(const OdGePoint3d& got, const OdGePoint3d& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

TEST_F(MLeaderRecomputeTest, TextConnectionPointsFollowTheAttachment) {
  struct Case {
    const char* what;
    OdInt16 leftAttachment;
    double dropInHeights;  // of the text's measured height
  } cases[] = {
      {"top of the text", 0, 0.0},
      {"middle of the text", 2, 0.5},
      {"bottom of the text", 4, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId id =
        add([&](OdDbDatabase*, OdDbMLeaderImpl* self) { self->m_context.m_textLeftAttachment = c.leftAttachment; });
    OdDbMTextPtr text = contentText(id);
    const OdDbMLeaderAnnotContextImpl& ctx = context(id);
    ASSERT_EQ(ctx.m_roots.length(), 1u);
    // Out from the top left corner by landing and gap, dropped by the attachment.
    double drop = c.dropInHeights * text->measuredHeight();
    if (c.leftAttachment == 4) {
      // The whole height, and a fifth of the first line when the last has no descent.
      drop = text->measuredHeight();
      const OdGePoint3d at = ctx.m_roots[0].connectionPoint;
      EXPECT_LE(at.y, -drop + 1e-9);
      EXPECT_GE(at.y, -drop - 0.2 * 2.0 - 1e-9);
      EXPECT_NEAR(at.x, 15.0, 1e-9);
      continue;
    }
    expectNear(ctx.m_roots[0].connectionPoint, OdGePoint3d(15.0, -drop, 0.0));
  }
}

TEST_F(MLeaderRecomputeTest, ALineEndingOnTheOtherSideMovesToARootThere) {
  // The line ends right of the text while its root points right, from the left: a root pointing
  // left is made for it with the first unused index, and the emptied root goes.
  const OdDbObjectId id = add([](OdDbDatabase*, OdDbMLeaderImpl* self) {
    self->m_context.m_roots[0].lines[0].vertices[0] = OdGePoint3d(60, -20, 0);
  });
  const double width = contentText(id)->measuredWidth();
  const OdDbMLeaderAnnotContextImpl& ctx = context(id);
  ASSERT_EQ(ctx.m_roots.length(), 1u);
  const MLeaderRoot& root = ctx.m_roots[0];
  EXPECT_EQ(root.index, 1);
  EXPECT_EQ(root.direction, OdGeVector3d(-1, 0, 0));
  EXPECT_TRUE(root.connectionPointSet);
  EXPECT_DOUBLE_EQ(root.landingDistance, 3.0);
  ASSERT_EQ(root.lines.length(), 1u);
  EXPECT_EQ(root.lines[0].rootIndex, 1);
  // Out from the top right corner of the text actually set.
  expectNear(root.connectionPoint, OdGePoint3d(20.0 + width + 3.0 + 1.0, 0.0, 0.0));
}

TEST_F(MLeaderRecomputeTest, VerticalAttachmentConnectsBelowOrAboveTheText) {
  const OdDbObjectId id = add([](OdDbDatabase*, OdDbMLeaderImpl* self) {
    self->m_textAttachmentDirection = 1;
    self->m_context.m_roots[0].direction = OdGeVector3d(0, 1, 0);  // from below, up to the text
    self->m_context.m_roots[0].attachmentDirection = 1;
  });
  OdDbMTextPtr text = contentText(id);
  const OdDbMLeaderAnnotContextImpl& ctx = context(id);
  ASSERT_EQ(ctx.m_roots.length(), 1u);
  // The middle of the bottom edge, out by the gap.
  expectNear(ctx.m_roots[0].connectionPoint,
             OdGePoint3d(20.0 + text->measuredWidth() / 2.0, -text->measuredHeight() - 1.0, 0.0));
}

// A block holding a line from (0,0) to (4,2).
OdDbObjectId boxBlock(OdDbDatabase* db, const char* name) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(name));
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId id = table->addRecord(block.get());
  OdDbLinePtr line = OdDbLine::createObject();
  line->applyDatabaseDefaults(db);
  line->assignStartPoint(OdGePoint3d(0, 0, 0));
  line->assignEndPoint(OdGePoint3d(4, 2, 0));
  block->addEntity(line.get());
  return id;
}

TEST_F(MLeaderRecomputeTest, BlockConnectionPointsLieOnTheBlocksSide) {
  struct Case {
    const char* what;
    const char* block;
    double scale;
    bool ownScale;
    OdGePoint3d connection;
  } cases[] = {
      // Half the block's world width left of the centre of its extents, and the landing.
      {"block as drawn", "BOX1", 1.0, true, {16, 1, 0}},
      {"block scaled", "BOX2", 2.0, true, {16, 2, 0}},
      // Without the override the block is drawn, and measured, at the style's scale (1).
      {"content scale not overridden", "BOX3", 2.0, false, {16, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId id = add([&](OdDbDatabase* db, OdDbMLeaderImpl* self) {
      auto* block = static_cast<MLContent_Block*>(self->m_context.setContentKind(kMLeaderBlockContent));
      block->m_blockId = boxBlock(db, c.block);
      block->m_location = OdGePoint3d(20, 0, 0);
      block->m_scale = OdGeScale3d(c.scale, c.scale, c.scale);
      self->m_contentType = kMLeaderBlockContent;
      if (c.ownScale) self->m_overrideFlags |= kOverrideBlockScale;
    });
    const OdDbMLeaderAnnotContextImpl& ctx = context(id);
    ASSERT_EQ(ctx.m_roots.length(), 1u);
    expectNear(ctx.m_roots[0].connectionPoint, c.connection);
    // The transform scales the block and keeps its connecting side, the middle of its left edge.
    const OdGeMatrix3d& t = ctx.blockContent()->m_transform;
    expectNear(OdGeMatrix3d::transformPoint(t, OdGePoint3d(0, 1, 0)), OdGePoint3d(0, 1, 0));
    EXPECT_NEAR(OdGeMatrix3d::transformVector(t, OdGeVector3d(1, 0, 0)).length(), c.scale, 1e-9);
  }
}

TEST_F(MLeaderRecomputeTest, NothingIsRecomputedWithoutItsBlockOrWhileTheDrawingLoads) {
  struct Case {
    const char* what;
    Prepare setup;
    bool loading;
  } cases[] = {
      {"content block missing",
       [](OdDbDatabase*, OdDbMLeaderImpl* self) {
         self->m_context.setContentKind(kMLeaderBlockContent);
         self->m_contentType = kMLeaderBlockContent;
       },
       false},
      {"content of another kind than the entity's",
       [](OdDbDatabase*, OdDbMLeaderImpl* self) { self->m_contentType = kMLeaderBlockContent; }, false},
      {"drawing being read", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabaseFiling::of(m_db)->setBeingLoaded(c.loading);
    const OdDbObjectId id = add(c.setup);
    OdDbDatabaseFiling::of(m_db)->setBeingLoaded(false);
    expectNear(context(id).m_roots[0].connectionPoint, OdGePoint3d(16, 0, 0));
  }
}

TEST_F(MLeaderRecomputeTest, AChangedMultileaderRecomputesWhenClosed) {
  const OdDbObjectId id = add({});
  {
    OdDbMLeaderPtr leader = OdDbMLeader::tryCast(id.fetchObject(OdDb::kForWrite).get());
    OdDbMLeaderImpl::getImpl(leader.get())->m_context.m_roots[0].connectionPoint = OdGePoint3d(3, 3, 0);
    leader->assignStyleId(leader->fetchStyleId());
  }
  expectNear(context(id).m_roots[0].connectionPoint, OdGePoint3d(15, 0, 0));
}

TEST_F(MLeaderRecomputeTest, TextExtentsHoldTheLandingGap) {
  for (bool frame : {false, true}) {
    SCOPED_TRACE(frame ? "framed" : "plain");
    const OdDbObjectId id = add([&](OdDbDatabase*, OdDbMLeaderImpl* self) {
      self->m_context.m_roots.clear();
      self->m_context.m_landingGap = 5.0;
      self->m_enableFrameText = frame;
    });
    OdGeExtents3d text, whole;
    ASSERT_EQ(contentText(id)->geometricExtents(text), eOk);
    OdDbMLeaderPtr leader = OdDbMLeader::tryCast(id.fetchObject().get());
    ASSERT_EQ(leader->geometricExtents(whole), eOk);
    EXPECT_NEAR(whole.minPoint().x, text.minPoint().x - 5.0, 1e-9);
    EXPECT_NEAR(whole.maxPoint().x, text.maxPoint().x + 5.0, 1e-9);
    EXPECT_NEAR(whole.maxPoint().y, text.maxPoint().y + (frame ? 5.0 : 0.0), 1e-9);
  }
}

}  // namespace

}  // namespace entities_mleader_recompute_test
