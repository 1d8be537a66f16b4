// The operations through which the rest of the system reads and changes a multileader: vertices
// by line index, moving, the style's values and the effective style, class defaults and audit.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/filers/OdDbDwgVersion.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbLine.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "mleader/OdDbMLeader.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/entities/OdDbText.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "mleader/OdDbMLeaderContextData.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"
#include "tests/mleader/MLeaderTestSupport.h"

namespace entities_mleader_operations_test {

namespace {

// sample() makes an entity outside any database; the tests that need a current scale, a current
// style or an id call addToSpace() first. addStyle() gives its styles lengths that an entity does
// not have by itself, so a test can tell from the number alone whether a value came from the
// style.
class MLeaderOperationsTest : public NewDatabaseFixture {
 protected:
  // Two roots: root 0 at (10,0) pointing right with a three-vertex line 0 (end extension 2),
  // root 1 at (30,0) pointing left with line 1; text content at (12,1).
  OdDbMLeaderPtr sample() {
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    mleadertest::addRoot(self->m_context, OdGePoint3d(10, 0, 0), OdGeVector3d(1, 0, 0), 2.0,
                         {OdGePoint3d(0, -10, 0), OdGePoint3d(2, -8, 0), OdGePoint3d(4, -8, 0)});
    mleadertest::addRoot(self->m_context, OdGePoint3d(30, 0, 0), OdGeVector3d(-1, 0, 0), 2.0,
                         {OdGePoint3d(40, -10, 0)});
    self->m_context.m_roots[0].lines[0].endExtension = 2.0;
    auto* text = static_cast<MLContent_Text*>(self->m_context.setContentKind(kMLeaderMTextContent));
    text->m_location = OdGePoint3d(12, 1, 0);
    self->m_contentType = kMLeaderMTextContent;
    return leader;
  }
  // Model space is opened for writing just for this call. The id returned stays valid after the
  // caller lets go of the leader, which tests use to open it again.
  OdDbObjectId addToSpace(OdDbMLeader* leader) {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    return space->addEntity(leader);
  }
  // The style is closed on return, so the id is all a caller gets. The landing length is the
  // caller's choice; gap 0.5, arrow 0.75 and text height 3.0 are the same for each style made
  // here.
  OdDbObjectId addStyle(const char* name, double landingLength) {
    OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
    style->applyDatabaseDefaults(m_db.get());
    style->assignDoglegLength(landingLength);
    style->assignLandingGap(0.5);
    style->assignArrowSize(0.75);
    style->assignTextHeight(3.0);
    return style->addToDatabase(m_db.get(), OdString(name));
  }
};

TEST_F(MLeaderOperationsTest, VerticesByLineIndexEndAtTheRoot) {
  OdDbMLeaderPtr leader = sample();
  OdInt32 count = 0;
  ASSERT_EQ(leader->fetchVertexCount(0, count), eOk);
  // Four for a line that stores three vertices: the place where the line meets its root counts as
  // the last one. Valid indexes for reading are therefore 0 to 3.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(leader->fetchVertexCount(7, count), eInvalidIndex);
  OdGePoint3d p;
  leader->fetchVertex(0, 1, p);
  EXPECT_EQ(p, OdGePoint3d(2, -8, 0));
  // One past the last vertex: the root's connection point, out by the end extension with the
  // dog-leg on, without it when it is off.
  leader->fetchVertex(0, 3, p);
  // The root is at (10,0) and points along (1,0,0), so an end extension of 2 gives (12,0). With
  // the dog-leg off the same index answers the plain (10,0).
  EXPECT_EQ(p, OdGePoint3d(12, 0, 0));
  OdDbMLeaderImpl::getImpl(leader.get())->m_enableDogleg = false;
  leader->fetchVertex(0, 3, p);
  EXPECT_EQ(p, OdGePoint3d(10, 0, 0));
  struct Case {
    const char* what;
    OdInt32 line, vertex;
    OdResult thrown;
  } refused[] = {
      {"vertex past the root", 0, 4, eInvalidVertexIndex},
      {"negative vertex", 0, -1, eInvalidVertexIndex},
      {"unknown line", 9, 0, eInvalidIndex},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    // Caught by hand and not with EXPECT_THROW, because the code tells a wrong line from a wrong
    // vertex while the type of the error is the same.
    try {
      leader->fetchVertex(c.line, c.vertex, p);
      ADD_FAILURE() << "no error";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.thrown);
    }
  }
  // The connection point is no vertex to set.
  EXPECT_EQ(leader->assignVertex(0, 3, OdGePoint3d(1, 1, 0)), eInvalidVertexIndex);
  // The setter reports by result code where fetchVertex() throws, but the same codes stand for the
  // same mistakes: an unknown line is eInvalidIndex, a wrong vertex eInvalidVertexIndex.
  EXPECT_EQ(leader->assignVertex(5, 0, OdGePoint3d(1, 1, 0)), eInvalidIndex);
  EXPECT_EQ(leader->assignVertex(0, 2, OdGePoint3d(1, 1, 0)), eOk);
  leader->fetchVertex(0, 2, p);
  EXPECT_EQ(p, OdGePoint3d(1, 1, 0));
  // Roots by index.
  OdArray<OdInt32> roots, lines;
  leader->fetchLeaderRootIndexes(roots);
  EXPECT_EQ(roots.length(), 2u);
  leader->fetchLeaderLineIndexes(1, lines);
  ASSERT_EQ(lines.length(), 1u);
  EXPECT_EQ(lines[0], 1);
  // An unknown root throws in both getters; the list filled just before is no answer for it.
  EXPECT_THROW(leader->fetchLeaderLineIndexes(4, lines), OdError);
  EXPECT_THROW(leader->fetchRootLandingDistance(4), OdError);
  EXPECT_EQ(leader->fetchTextLocation(), OdGePoint3d(12, 1, 0));
}

TEST_F(MLeaderOperationsTest, GettersAnswerTheEntitysOwnColoursAndTheContentInForce) {
  OdDbMLeaderPtr leader = sample();
  OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  self->m_leaderLineColor.setColorIndexValue(1);
  self->m_textColor.setColorIndexValue(4);
  EXPECT_EQ(leader->fetchLeaderLineColor().colorIndexValue(), 1);
  EXPECT_EQ(leader->fetchTextColor().colorIndexValue(), 4);
  EXPECT_EQ(leader->fetchContentKind(), kMLeaderMTextContent);
  // Just the context changes here, while m_contentType of the entity stays at the text kind. The
  // block kind answered below shows that the getter asks the context.
  self->m_context.setContentKind(kMLeaderBlockContent);
  EXPECT_EQ(leader->fetchContentKind(), kMLeaderBlockContent);
}

TEST_F(MLeaderOperationsTest, MoveKindsChooseWhatMoves) {
  // The move is (1,1). Kind 0 takes everything along, so the first vertex goes from (0,-10) to
  // (1,-9). Kind 1 leaves that vertex, where the arrow points, and moves the last one from (4,-8)
  // to (5,-7). Kind 2 moves the root and the text but neither of these vertices. Kind 3 moves none
  // of the four places and still answers eOk.
  struct Case {
    int kind;
    OdGePoint3d firstVertex, lastVertex, root, text;
  } cases[] = {
      {0, {1, -9, 0}, {5, -7, 0}, {11, 1, 0}, {13, 2, 0}},
      {1, {0, -10, 0}, {5, -7, 0}, {11, 1, 0}, {13, 2, 0}},
      {2, {0, -10, 0}, {4, -8, 0}, {11, 1, 0}, {13, 2, 0}},
      {3, {0, -10, 0}, {4, -8, 0}, {10, 0, 0}, {12, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new entity for each kind, so that the moves do not add up.
    OdDbMLeaderPtr leader = sample();
    EXPECT_EQ(leader->moveMLeader(OdGeVector3d(1, 1, 0), c.kind), eOk);
    const OdDbMLeaderAnnotContextImpl& ctx = OdDbMLeaderImpl::getImpl(leader.get())->m_context;
    EXPECT_EQ(ctx.m_roots[0].lines[0].vertices[0], c.firstVertex);
    EXPECT_EQ(ctx.m_roots[0].lines[0].vertices[2], c.lastVertex);
    EXPECT_EQ(ctx.m_roots[0].connectionPoint, c.root);
    EXPECT_EQ(ctx.textContent()->m_location, c.text);
  }
}

TEST_F(MLeaderOperationsTest, StyleValuesFillWhatTheEntityDoesNotOverride) {
  const OdDbObjectId styleId = addStyle("WIDE", 7.0);
  {
    // Nothing overridden: the style's lengths, and the arrow size copied to the entity.
    OdDbMLeaderPtr leader = sample();
    leader->assignStyleId(styleId);
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    self->applyStyleValues(leader.get());
    EXPECT_DOUBLE_EQ(self->m_landingLength, 7.0);
    EXPECT_DOUBLE_EQ(self->m_context.m_landingGap, 0.5);
    EXPECT_DOUBLE_EQ(self->m_context.m_textHeight, 3.0);
    // The arrow size lives in two places, the context and the entity. The style's value has to
    // arrive in the entity's copy too.
    EXPECT_DOUBLE_EQ(self->m_arrowSize, 0.75);
  }
  {
    // A landing distance set on a root keeps the entity's landing length from then on.
    OdDbMLeaderPtr leader = sample();
    leader->assignStyleId(styleId);
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    self->m_landingLength = 1.5;
    // Besides storing 4.0 on the root, this call makes the landing length count as overridden.
    // That is why the 1.5 stands further down, while the gap, which nothing overrides, still takes
    // the style's 0.5.
    leader->assignRootLandingDistance(0, 4.0);
    EXPECT_DOUBLE_EQ(leader->fetchRootLandingDistance(0), 4.0);
    self->applyStyleValues(leader.get());
    EXPECT_DOUBLE_EQ(self->m_landingLength, 1.5);
    EXPECT_DOUBLE_EQ(self->m_context.m_landingGap, 0.5);
  }
  {
    // Everything overridden: only the annotative flag and the arrow size copy change.
    OdDbMLeaderPtr leader = sample();
    leader->assignStyleId(styleId);
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    self->m_overrideFlags = 0xFFFFFFFFu;
    // Unlike the style's 0.75, so the copy checked below can only have come from the context.
    self->m_context.m_arrowSize = 0.25;
    // No override bit covers the annotative flag. The style here is not annotative, so the flag
    // has to be cleared although all the bits are set.
    self->m_enableAnnotationScale = true;
    addToSpace(leader.get());
    const std::string before = mleadertest::describeContext(self->m_context);
    self->applyStyleValues(leader.get());
    EXPECT_EQ(mleadertest::describeContext(self->m_context), before);
    EXPECT_FALSE(self->m_enableAnnotationScale);
    EXPECT_DOUBLE_EQ(self->m_arrowSize, 0.25);
    // The landing length a new entity starts with, and not the style's 7.0.
    EXPECT_DOUBLE_EQ(self->m_landingLength, 0.36);
    // The effective style: the current style's values, the entity's where it overrides them.
    m_db->setCMLEADERSTYLE(styleId);
    self->m_landingLength = 2.5;
    OdSmartPtr<OdDbMLeaderStyle> effective = self->effectiveStyle(leader.get());
    EXPECT_DOUBLE_EQ(effective->fetchDoglegLength(), 2.5);
    // The entity still holds 2.5, but without the bit that value no longer counts and the style's
    // 7.0 comes through. The effective style is worked out on each call, so it has to be asked for
    // again.
    self->m_overrideFlags = 0;
    effective = self->effectiveStyle(leader.get());
    EXPECT_DOUBLE_EQ(effective->fetchDoglegLength(), 7.0);
  }
}

// Every override bit keeps the one property it names: applying a style takes that property from the
// style unless the bit is set, and the effective style takes it from the entity only when the bit is
// set. Style and entity hold other values for every property, so a bit that reaches another
// property, or a property taken from another field, shows.
TEST_F(MLeaderOperationsTest, EachOverrideBitKeepsItsOwnProperty) {
  // A block of two attribute definitions for the style's block content.
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString("PIN"));
  OdDbSymbolTablePtr blocks = OdDbSymbolTable::tryCast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId blockId = blocks->addRecord(block.get());
  blocks = nullptr;
  // Kept in the order of adding, since the entity must take the definitions in that order.
  OdDbObjectId definitionIds[2];
  for (int i = 0; i < 2; ++i) {
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    definition->applyDatabaseDefaults(m_db.get());
    definition->setTag(OdString(i ? "B" : "A"));
    definition->setPlainString(OdString(i ? "second" : "first"));
    definitionIds[i] = block->addEntity(definition.get());
  }
  block = nullptr;

  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  style->applyDatabaseDefaults(m_db.get());
  const OdDbObjectId styleId = style->addToDatabase(m_db.get(), OdString(OD_T("BITS")));
  {
    // Written straight into the values, past the setters. Some of the ids name objects of another
    // kind, such as the layer table for the text style: the checks below compare ids, so what
    // matters is that each differs from the entity's.
    OdDbMLeaderStyleValues& v = *OdDbMLeaderStyleImpl::getImpl(style.get());
    v.m_leaderLineType = 2;
    v.m_leaderLineColor.setColorIndexValue(5);
    v.m_leaderLineTypeId = m_db->idOfLinetypeTable();
    v.m_leaderLineWeight = 50;
    v.m_enableLanding = false;
    v.m_landingGap = 0.5;
    v.m_enableDogleg = false;
    v.m_doglegLength = 7.0;
    v.m_arrowSymbolId = m_db->idOfModelSpace();
    v.m_arrowSize = 0.75;
    v.m_contentType = kMLeaderBlockContent;
    v.m_textStyleId = m_db->idOfLayerTable();
    v.m_textLeftAttachmentType = 3;
    v.m_textRightAttachmentType = 4;
    v.m_topTextAttachmentType = 2;
    v.m_bottomTextAttachmentType = 3;
    v.m_textAngleType = 2;
    v.m_textAlignmentType = 2;
    v.m_textColor.setColorIndexValue(4);
    v.m_textHeight = 3.0;
    v.m_enableFrameText = true;
    v.m_blockContentId = blockId;
    v.m_blockContentColor.setColorIndexValue(6);
    v.m_blockContentScale = OdGeScale3d(2, 2, 2);
    v.m_blockContentRotation = 0.5;
    v.m_blockContentConnectionType = 1;
    v.m_scaleFactor = 2.0;
    v.m_isAnnotative = true;
    v.m_textAttachmentDirection = 1;
    v.m_flag298 = true;
  }
  style = nullptr;
  // effectiveStyle() starts from the drawing's current style, so the style has to be current as
  // well as assigned to the entity.
  m_db->setCMLEADERSTYLE(styleId);

  // The entity's own values, none of them the style's.
  const auto entity = [&] {
    OdDbMLeaderPtr leader = sample();
    leader->assignStyleId(styleId);
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    self->m_leaderLineType = 1;
    self->m_leaderLineColor.setColorIndexValue(1);
    self->m_leaderLinetypeId =
        OdDbLinetypeTable::tryCast(m_db->idOfLinetypeTable().fetchObject().get())->byLayerIdRef();
    self->m_leaderLineWeight = 13;
    self->m_enableLanding = true;
    self->m_enableDogleg = true;
    self->m_landingLength = 1.5;
    self->m_arrowheadId = OdDbObjectId();
    self->m_textStyleId = m_db->getTEXTSTYLE();
    self->m_textAngleType = 0;
    self->m_textColor.setColorIndexValue(2);
    self->m_enableFrameText = false;
    self->m_blockContentId = OdDbObjectId();
    self->m_blockScale = OdGeScale3d(1, 1, 1);
    self->m_blockColor = OdCmColor::constructWithMethod(0xC1);
    self->m_blockRotation = 0.0;
    self->m_scaleFactor = 1.0;
    self->m_textAttachmentDirection = 0;
    self->m_flag295 = false;
    OdDbMLeaderAnnotContextImpl& c = self->m_context;
    c.m_arrowSize = 0.25;
    c.m_textLeftAttachment = 1;
    c.m_textRightAttachment = 6;
    c.m_topAttachment = 9;
    c.m_bottomAttachment = 9;
    c.m_textAlignmentType = 0;
    c.m_attachmentType = 0;
    c.m_textHeight = 2.0;
    c.m_overallScale = 1.0;
    c.m_landingGap = 0.09;
    addToSpace(leader.get());
    return leader;
  };
  // All values are compared as text, so a row can hold a number, a bool or an id alike. The six
  // digits a stream prints by default are enough to tell the values of this test apart.
  const auto text = [](auto value) {
    std::ostringstream out;
    out << value;
    return out.str();
  };
  const auto color = [](const OdCmColor& c) { return std::to_string(c.rawValue()); };
  // A null id gets a word of its own, so it cannot be mistaken for a handle.
  const auto id = [](const OdDbObjectId& i) {
    return i.isNull() ? std::string("null") : std::to_string(i.handleValue());
  };
  using Impl = const OdDbMLeaderImpl&;
  using Values = const OdDbMLeaderStyleValues&;
  // One property seen from both sides. ofStyle reads it from any style, the one in the drawing as
  // well as an effective one, so those results share one form and can be compared directly;
  // ofEntity reads it where the entity keeps it.
  struct Row {
    OdUInt32 bit;
    std::function<std::string(Impl)> ofEntity;
    std::function<std::string(Values)> ofStyle;
  };
  // The names on the two sides need not match: the landing length of the entity is the dog-leg
  // length of the style, and flag 295 is the style's flag 298. The content row joins two fields of
  // the entity, its content type and the kind in the context, so both have to follow the bit; the
  // style's one value is written twice to give the same form.
  const Row rows[] = {
      {kOverrideLeaderLineType, [&](Impl e) { return text(e.m_leaderLineType); },
       [&](Values v) { return text(v.m_leaderLineType); }},
      {kOverrideLeaderLineColor, [&](Impl e) { return color(e.m_leaderLineColor); },
       [&](Values v) { return color(v.m_leaderLineColor); }},
      {kOverrideLeaderLinetype, [&](Impl e) { return id(e.m_leaderLinetypeId); },
       [&](Values v) { return id(v.m_leaderLineTypeId); }},
      {kOverrideLeaderLineWeight, [&](Impl e) { return text(e.m_leaderLineWeight); },
       [&](Values v) { return text(v.m_leaderLineWeight); }},
      {kOverrideEnableLanding, [&](Impl e) { return text(e.m_enableLanding); },
       [&](Values v) { return text(v.m_enableLanding); }},
      {kOverrideLandingGap, [&](Impl e) { return text(e.m_context.m_landingGap); },
       [&](Values v) { return text(v.m_landingGap); }},
      {kOverrideEnableDogleg, [&](Impl e) { return text(e.m_enableDogleg); },
       [&](Values v) { return text(v.m_enableDogleg); }},
      {kOverrideLandingLength, [&](Impl e) { return text(e.m_landingLength); },
       [&](Values v) { return text(v.m_doglegLength); }},
      {kOverrideArrowheadId, [&](Impl e) { return id(e.m_arrowheadId); },
       [&](Values v) { return id(v.m_arrowSymbolId); }},
      {kOverrideArrowheadSize, [&](Impl e) { return text(e.m_context.m_arrowSize); },
       [&](Values v) { return text(v.m_arrowSize); }},
      {kOverrideContentType, [&](Impl e) { return text(e.m_contentType) + "/" + text(e.m_context.m_contentKind); },
       [&](Values v) { return text(v.m_contentType) + "/" + text(v.m_contentType); }},
      {kOverrideTextStyle, [&](Impl e) { return id(e.m_textStyleId); }, [&](Values v) { return id(v.m_textStyleId); }},
      {kOverrideTextLeftAttachment, [&](Impl e) { return text(e.m_context.m_textLeftAttachment); },
       [&](Values v) { return text(v.m_textLeftAttachmentType); }},
      {kOverrideTextAngleType, [&](Impl e) { return text(e.m_textAngleType); },
       [&](Values v) { return text(v.m_textAngleType); }},
      {kOverrideTextAlignmentType, [&](Impl e) { return text(e.m_context.m_textAlignmentType); },
       [&](Values v) { return text(v.m_textAlignmentType); }},
      {kOverrideTextColor, [&](Impl e) { return color(e.m_textColor); },
       [&](Values v) { return color(v.m_textColor); }},
      {kOverrideTextHeight, [&](Impl e) { return text(e.m_context.m_textHeight); },
       [&](Values v) { return text(v.m_textHeight); }},
      {kOverrideTextFrame, [&](Impl e) { return text(e.m_enableFrameText); },
       [&](Values v) { return text(v.m_enableFrameText); }},
      {kOverrideBlockContent, [&](Impl e) { return id(e.m_blockContentId); },
       [&](Values v) { return id(v.m_blockContentId); }},
      {kOverrideBlockColor, [&](Impl e) { return color(e.m_blockColor); },
       [&](Values v) { return color(v.m_blockContentColor); }},
      {kOverrideBlockScale, [&](Impl e) { return text(e.m_blockScale.sx); },
       [&](Values v) { return text(v.m_blockContentScale.sx); }},
      {kOverrideBlockRotation, [&](Impl e) { return text(e.m_blockRotation); },
       [&](Values v) { return text(v.m_blockContentRotation); }},
      {kOverrideBlockConnectionType, [&](Impl e) { return text(e.m_context.m_attachmentType); },
       [&](Values v) { return text(v.m_blockContentConnectionType); }},
      {kOverrideScaleFactor, [&](Impl e) { return text(e.m_context.m_overallScale); },
       [&](Values v) { return text(v.m_scaleFactor); }},
      {kOverrideTextRightAttachment, [&](Impl e) { return text(e.m_context.m_textRightAttachment); },
       [&](Values v) { return text(v.m_textRightAttachmentType); }},
      {kOverrideTextAttachmentDirection, [&](Impl e) { return text(e.m_textAttachmentDirection); },
       [&](Values v) { return text(v.m_textAttachmentDirection); }},
      {kOverrideTextTopAttachment, [&](Impl e) { return text(e.m_context.m_topAttachment); },
       [&](Values v) { return text(v.m_topTextAttachmentType); }},
      {kOverrideTextBottomAttachment, [&](Impl e) { return text(e.m_context.m_bottomAttachment); },
       [&](Values v) { return text(v.m_bottomTextAttachmentType); }},
      {kOverrideFlag295, [&](Impl e) { return text(e.m_flag295); }, [&](Values v) { return text(v.m_flag298); }},
  };
  OdDbMLeaderStylePtr current = OdDbMLeaderStyle::tryCast(styleId.fetchObject().get());
  // A reference into the open style, used until the end of the test, so the pointer above has to
  // stay alive that long.
  const OdDbMLeaderStyleValues& styled = *OdDbMLeaderStyleImpl::getImpl(current.get());
  // Sets the overrides and asks in one step. The flags stay on the entity afterwards.
  const auto effectiveOf = [](OdDbMLeader* leader, OdUInt32 overrides) {
    OdDbMLeaderImpl::getImpl(leader)->m_overrideFlags = overrides;
    return OdDbMLeaderImpl::getImpl(leader)->effectiveStyle(leader);
  };
  // What the entity holds once it has taken everything the style gives.
  OdDbMLeaderPtr taken = entity();
  OdDbMLeaderImpl* takenSelf = OdDbMLeaderImpl::getImpl(taken.get());
  takenSelf->m_overrideFlags = 0;
  takenSelf->applyStyleValues(taken.get());
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "bit 0x" << std::hex << row.bit);
    OdDbMLeaderPtr own = entity();
    // The entity's value as the effective style gives it with this one bit set. It is read with
    // ofStyle, so it has the same form as the style's value on the next line.
    const std::string entityValue = row.ofStyle(*OdDbMLeaderStyleImpl::getImpl(effectiveOf(own.get(), row.bit).get()));
    const std::string styleValue = row.ofStyle(styled);
    // A row whose two values are equal could not show where a result came from, so the table is
    // checked before it is used.
    ASSERT_NE(entityValue, styleValue);
    // The leader line type is the one property a style never gives.
    const bool styleGives = row.bit != kOverrideLeaderLineType;
    // The style's default text (bit 18) brings a text style, colour and attachment of its own; its
    // test is apart.
    for (OdUInt32 overrides : {row.bit, ~row.bit & ~OdUInt32(kOverrideDefaultMText), 0u}) {
      SCOPED_TRACE(::testing::Message() << "overrides 0x" << std::hex << overrides);
      const bool kept = (overrides & row.bit) != 0;
      OdDbMLeaderPtr leader = entity();
      EXPECT_EQ(row.ofStyle(*OdDbMLeaderStyleImpl::getImpl(effectiveOf(leader.get(), overrides).get())),
                kept ? entityValue : styleValue);
      OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
      // Read before the style is applied, as this is the value that must still be there when the
      // bit is set.
      const std::string before = row.ofEntity(*self);
      if (styleGives) {
        ASSERT_NE(before, row.ofEntity(*takenSelf));
      }
      self->m_overrideFlags = overrides;
      self->applyStyleValues(leader.get());
      // The condition reads as (kept or not given by the style): then the old value stays,
      // otherwise the value of the entity that took everything. For the leader line type the old
      // value stays under all three sets of overrides.
      EXPECT_EQ(row.ofEntity(*self), kept || !styleGives ? before : row.ofEntity(*takenSelf));
      // The style is annotative and no bit guards that, so the flag is on whatever the overrides
      // say.
      EXPECT_TRUE(self->m_enableAnnotationScale);
      // Whether the size came from the style or was kept, the entity's copy must match the
      // context's.
      EXPECT_EQ(text(self->m_arrowSize), text(self->m_context.m_arrowSize));
    }
  }
  // The style's block content: its record takes the block, its scale and colour, and the entity the
  // attribute definitions of the block, numbered in their order.
  const MLContent_Block* content = takenSelf->m_context.blockContent();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->m_blockId, blockId);
  EXPECT_DOUBLE_EQ(content->m_scale.sx, 2.0);
  EXPECT_EQ(content->m_color.rawValue(), styled.m_blockContentColor.rawValue());
  EXPECT_EQ(takenSelf->m_context.m_contentBasePoint, OdGePoint3d(-0.5, 0, 0));
  ASSERT_EQ(takenSelf->m_blockAttributes.length(), 2u);
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_EQ(takenSelf->m_blockAttributes[i].attributeDefinitionId, definitionIds[i]);
    // The numbers start at 1, not 0: definition A gets 1 and definition B gets 2.
    EXPECT_EQ(takenSelf->m_blockAttributes[i].uiIndex, OdInt16(i + 1));
    // The text starts as the definition's own default, so an attribute shows something before
    // anyone edits it.
    EXPECT_EQ(takenSelf->m_blockAttributes[i].text, OdString(i ? "second" : "first"));
    EXPECT_DOUBLE_EQ(takenSelf->m_blockAttributes[i].width, 0.0);
  }
}

TEST_F(MLeaderOperationsTest, DefaultTextOfTheStyleUnlessTheEntityKeepsItsOwn) {
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  style->applyDatabaseDefaults(m_db.get());
  style->assignDefaultMTextContents(OdString(OD_T("Default note")));
  style->assignTextHeight(3.0);
  const OdDbObjectId styleId = style->addToDatabase(m_db.get(), OdString(OD_T("NOTE")));
  style = nullptr;
  struct Case {
    const char* what;
    OdUInt32 overrides;
    const OdChar* contents;
  } cases[] = {
      {"the style's text", 0, OD_T("Default note")},
      {"the entity's own text", kOverrideDefaultMText, OD_T("Own")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbMLeaderPtr leader = sample();
    leader->assignStyleId(styleId);
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    // Text the entity has before the style is applied; whether it is replaced depends on the one
    // override bit of the case.
    self->m_context.textContent()->m_contents = OdString(OD_T("Own"));
    self->m_overrideFlags = c.overrides;
    self->applyStyleValues(leader.get());
    EXPECT_EQ(self->m_context.textContent()->m_contents, OdString(c.contents));
    // The bit covers the text alone. The height of 3.0 comes from the style in both cases, also
    // where the entity keeps its own words.
    EXPECT_DOUBLE_EQ(self->m_context.m_textHeight, 3.0);
    // The effective style carries the entity's own text only when it keeps it.
    addToSpace(leader.get());
    // The effective style is built on the drawing's current style, so the style assigned to the
    // entity is made current before asking.
    m_db->setCMLEADERSTYLE(styleId);
    EXPECT_EQ(self->effectiveStyle(leader.get())->fetchDefaultMTextContents(),
              OdString(c.overrides ? OD_T("Own") : OD_T("Default note")));
  }
}

TEST_F(MLeaderOperationsTest, AnnotativeSwitchKeepsOneDefaultScale) {
  OdDbMLeaderPtr leader = sample();
  // Outside a database there is no current scale to take.
  EXPECT_THROW(leader->applyAnnotativeFlag(true), OdError);
  // The refusal must come before the flag is set; an entity marked annotative without a record for
  // any scale would be half switched.
  EXPECT_FALSE(leader->fetchIsAnnotative());
  addToSpace(leader.get());
  // This goes through the protocol extension, as a caller who does not know the class would do it,
  // while applyAnnotativeFlag() above is the entity's own method. Both must end in the same state.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(leader.get(), true), eOk);
  EXPECT_TRUE(leader->fetchIsAnnotative());
  EXPECT_TRUE(OdDbAnnotativeObjectPE::annotativeOf(leader.get()));
  OdDbContextDataStore* store = OdDbMLeaderImpl::getImpl(leader.get())->contextDataStore();
  ASSERT_NE(store, nullptr);
  const OdString scales(kAnnotationScalesCollection);
  // One record, made for the drawing's current scale, and it is the default one.
  ASSERT_EQ(store->dataCount(scales), 1u);
  const OdRxObjectPtr data = store->defaultData(scales);
  auto* record = dynamic_cast<OdDbMLeaderObjectContextData*>(data.get());
  ASSERT_NE(record, nullptr);
  // The new record starts as a copy of the entity's own leaders, so both roots of the sample are
  // in it.
  EXPECT_EQ(record->context().m_roots.length(), 2u);
  // Switching again adds nothing; off keeps the default and clears the flag.
  leader->applyAnnotativeFlag(true);
  EXPECT_EQ(store->dataCount(scales), 1u);
  // A multileader has no secondary flag: asking answers false, setting it is refused and leaves
  // the extended data as it was.
  const OdResBufPtr before = leader->xDataFor(OdString(OD_T("AcadAnnotative")));
  int itemsBefore = 0;
  for (OdResBufPtr item = before; !item.isNull(); item = item->next()) ++itemsBefore;
  EXPECT_EQ(OdDbAnnotativeObjectPE::switchSecondaryFlag(leader.get(), true), eNotImplementedYet);
  EXPECT_FALSE(OdDbAnnotativeObjectPE::secondaryFlagOf(leader.get()));
  int itemsAfter = 0;
  // Asked for again and not counted from the chain above, which was fetched before the call and
  // need not show a change.
  for (OdResBufPtr item = leader->xDataFor(OdString(OD_T("AcadAnnotative"))); !item.isNull(); item = item->next())
    ++itemsAfter;
  EXPECT_EQ(itemsAfter, itemsBefore);
  // Switching off clears the flag but throws no record away, so what was set for the scale is
  // still there if the entity is switched on again.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(leader.get(), false), eOk);
  EXPECT_FALSE(leader->fetchIsAnnotative());
  EXPECT_EQ(store->dataCount(scales), 1u);
}

// The extents hold the arrowheads drawn at the lines' first vertices: a line along y = -10 with
// the built-in arrow reaches a sixth of the arrow size below it; an arrow too long for its first
// segment is not drawn and adds nothing.
TEST_F(MLeaderOperationsTest, ExtentsHoldTheArrowheadsDrawn) {
  // The first segment is 10 long. An arrow of 3 fits and reaches 3/6 = 0.5 below the line, giving
  // -10.5. One of 6 is longer than half of 10 and is left out, so the line's own -10 stays, as it
  // does for size 0. The box may not reach left of x = 0 in any case, since the tip is at the
  // first vertex.
  struct Case {
    const char* name;
    double arrowSize;
    double minY;
  } cases[] = {
      {"arrow of 3", 3.0, -10.5}, {"arrow of 6, longer than half the segment", 6.0, -10.0}, {"no arrow", 0.0, -10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    mleadertest::addRoot(self->m_context, OdGePoint3d(10, 0, 0), OdGeVector3d(1, 0, 0), 2.0,
                         {OdGePoint3d(0, -10, 0), OdGePoint3d(10, -10, 0)});
    self->m_context.m_arrowSize = c.arrowSize;
    OdGeExtents3d box;
    ASSERT_EQ(leader->geometricExtents(box), eOk);
    EXPECT_NEAR(box.minPoint().y, c.minY, 1e-9);
    EXPECT_NEAR(box.minPoint().x, 0.0, 1e-9);
  }
}

// A scale's record is made by the record class the drawing registered: an unregistered class,
// or a factory that makes another class, is refused rather than making a record of the wrong kind.
TEST_F(MLeaderOperationsTest, ScaleRecordsAreMadeByTheirRegisteredClass) {
  OdDbMLeaderPtr leader = sample();
  addToSpace(leader.get());
  // A record is made for a given scale, so the drawing's current one is fetched first; this needs
  // the entity to be in a drawing.
  OdSmartPtr<OdDbAnnotationScale> scale = OdDbObjectContexts::currentAnnotationScale(leader.get());
  ASSERT_FALSE(scale.isNull());
  OdDbObjectContextDataPtr made = OdDbObjectContexts::createContextData(leader.get(), scale.get());
  ASSERT_FALSE(made.isNull());
  // Compared for the exact class, as a cast would also accept a class derived from it.
  EXPECT_EQ(made->classDescriptor(), OdDbMLeaderObjectContextData::desc());
  // The record keeps hold of the scale it was made for.
  EXPECT_EQ(made->context(), scale.get());

  OdRxClass* kind = OdDbMLeaderObjectContextData::desc();
  const OdPseudoConstructorType own = kind->constructorFunction();
  // The factory now makes another class of context record. The creation must notice this from the
  // object it gets, since the class itself is still registered.
  kind->setConstructorFunction(odDbNewContextRecord<OdDbAnnotScaleObjectContextData>);
  EXPECT_THROW(OdDbObjectContexts::createContextData(leader.get(), scale.get()), OdError_NotThatKindOfClass);
  // The class descriptor is shared by the whole process, so the factory has to be put back, or
  // every later creation would be refused. EXPECT_THROW does not leave the test, so this line is
  // reached even when the check above fails.
  kind->setConstructorFunction(own);

  // From here on the descriptor held in kind is not used any more, as taking the class out of the
  // registry may end it.
  OdDbMLeaderObjectContextData::rxUninit();
  OdResult refused = eOk;
  // The code is kept and compared only after rxInit() has registered the class again. An error
  // escaping from here would leave the class missing for the tests that follow.
  try {
    OdDbObjectContexts::createContextData(leader.get(), scale.get());
  } catch (const OdError& error) {
    refused = error.code();
  }
  OdDbMLeaderObjectContextData::rxInit();
  EXPECT_EQ(refused, eNotInitializedYet);
  // Creation works again after registering, which shows that the refusal left nothing behind.
  EXPECT_FALSE(OdDbObjectContexts::createContextData(leader.get(), scale.get()).isNull());
}

// A draw in a paper-space viewport takes the record of that viewport's scale; in model space, or
// without a draw, or in a pass for explode, recording or extents, the record of the drawing's
// current scale.
class ViewportNamed : public OdGiViewportDraw {
 public:
  OdDbIdStub* drawnViewportRef() const override { return viewport; }
  OdInt32 regenerationKind() const override { return kind; }
  // Null until a test names a viewport. It is a plain pointer: the id it was taken from has to
  // stay valid while the draw is in use.
  OdDbIdStub* viewport = nullptr;
  OdInt32 kind = kGiRegenStandardDisplay;
};

TEST_F(MLeaderOperationsTest, TheContextInForceIsThatOfTheViewportBeingDrawn) {
  OdDbDictionaryPtr list =
      OdDbDictionaryPtr::cast(m_db->idOfScaleListDictionary(true).fetchObject(OdDb::kForWrite).get());
  OdDbScalePtr object = OdDbScale::newInstance();
  object->setScaleName(OdString(OD_T("1:4 test")));
  // One paper unit stands for four drawing units. The name and the dictionary key are the same
  // text, so the scale can be found by either.
  object->setPaperUnits(1.0);
  object->setDrawingUnits(4.0);
  const OdDbAnnotationScalePtr quarter =
      odDbAnnotationScaleOf(list->putEntry(OdString(OD_T("1:4 test")), object.get()));
  // Both are let go before the scale is used, so the dictionary and the new entry are closed when
  // the entity looks the scale up.
  object = nullptr;
  list = nullptr;
  ASSERT_FALSE(quarter.isNull());
  OdDbMLeaderPtr leader = sample();
  leader->applyDatabaseDefaults(m_db.get());
  addToSpace(leader.get());
  // The order counts: switching on makes the default record for the current scale, and the 1:4
  // scale then comes in as a second record beside it. The checks below depend on the two being
  // different.
  leader->applyAnnotativeFlag(true);
  OdDbObjectContexts::addContext(leader.get(), quarter.get());
  const OdDbObjectContextDataPtr data = OdDbObjectContexts::contextDataFor(leader.get(), quarter.get());
  auto* record = dynamic_cast<OdDbMLeaderObjectContextData*>(data.get());
  ASSERT_NE(record, nullptr);
  // The checks compare addresses, not values, because both records start with the same leaders.
  // The pointer is valid as long as data holds the record.
  const OdDbMLeaderAnnotContextImpl* atQuarter = &record->context();

  // An object standing for the viewport: its record names the scale as viewports do.
  const OdDbObjectId viewportId = dbtest::addViewportStandIn(m_db.get(), quarter->scaleId());
  ASSERT_FALSE(viewportId.isNull());

  const OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  OdStaticRxObject<ViewportNamed> draw;
  draw.viewport = viewportId.stub();
  // 0 puts the drawing into paper space, the one state in which the viewport's own scale can
  // count.
  m_db->setTILEMODE(0);
  EXPECT_EQ(self->currentContextData(leader.get(), &draw), atQuarter);
  // Without a draw there is no viewport to ask, so the answer is the record of the drawing's
  // current scale even in paper space.
  EXPECT_NE(self->currentContextData(leader.get(), nullptr), atQuarter);
  // The three passes that put something on a display follow the viewport. Explode, recording and
  // extents must not depend on which viewport happens to be drawn, so they take the current scale.
  const struct {
    OdInt32 kind;
    bool viewportScale;
  } passes[] = {{kGiRegenStandardDisplay, true}, {kGiRegenHideOrShade, true},   {kGiRegenRender, true},
                {kGiRegenForExplode, false},     {kGiRegenForRecording, false}, {kGiRegenForExtents, false}};
  for (const auto& pass : passes) {
    draw.kind = pass.kind;
    EXPECT_EQ(self->currentContextData(leader.get(), &draw) == atQuarter, pass.viewportScale) << pass.kind;
  }
  // Back to the ordinary display pass, so that model space is the only thing that differs from the
  // first check.
  draw.kind = kGiRegenStandardDisplay;
  m_db->setTILEMODE(1);
  EXPECT_NE(self->currentContextData(leader.get(), &draw), atQuarter);
}

// The scale in force is asked of the drawing the draw context names, not of the entity's own: a
// context naming another drawing, in model space, gives that drawing's scale (which the entity
// holds no record for: the default record); a context naming no drawing leaves it to the entity's;
// one naming something else is refused.
class NamingContext : public DummyContext {
 public:
  OdRxObject* drawingDatabase() const override { return named; }
  // Not owned; the test keeps the object alive. It may be any runtime object, which lets a test
  // name something that is no drawing.
  OdRxObject* named = nullptr;
};

class ViewportNamedIn : public ViewportNamed {
 public:
  // Adds the one answer the plain viewport draw lacks: the context through which the drawing is
  // named.
  OdGiContext* drawContext() const override { return context; }
  OdGiContext* context = nullptr;
};

TEST_F(MLeaderOperationsTest, TheScaleInForceIsAskedOfTheDrawingTheDrawContextNames) {
  OdDbDictionaryPtr list =
      OdDbDictionaryPtr::cast(m_db->idOfScaleListDictionary(true).fetchObject(OdDb::kForWrite).get());
  OdDbScalePtr object = OdDbScale::newInstance();
  object->setScaleName(OdString(OD_T("1:4 test")));
  object->setPaperUnits(1.0);
  object->setDrawingUnits(4.0);
  const OdDbAnnotationScalePtr quarter =
      odDbAnnotationScaleOf(list->putEntry(OdString(OD_T("1:4 test")), object.get()));
  object = nullptr;
  list = nullptr;
  OdDbMLeaderPtr leader = sample();
  leader->applyDatabaseDefaults(m_db.get());
  addToSpace(leader.get());
  leader->applyAnnotativeFlag(true);
  OdDbObjectContexts::addContext(leader.get(), quarter.get());
  const OdDbObjectContextDataPtr data = OdDbObjectContexts::contextDataFor(leader.get(), quarter.get());
  const auto* record = dynamic_cast<OdDbMLeaderObjectContextData*>(data.get());
  ASSERT_NE(record, nullptr);
  const OdDbObjectId viewportId = dbtest::addViewportStandIn(m_db.get(), quarter->scaleId());
  // Paper space for the entity's own drawing, while the other drawing made below is in model
  // space. The two states are what lets the results differ.
  m_db->setTILEMODE(0);

  OdDbDatabasePtr other = dbtest::newDatabase();
  other->createInitialContents(0);
  other->setTILEMODE(1);
  // A runtime object that is no drawing, for the refusal at the end.
  OdDbLinePtr notADrawing = OdDbLine::createObject();
  struct Case {
    const char* what;
    OdRxObject* named;
    bool atQuarter;
  } cases[] = {
      {"the entity's drawing, in a paper-space viewport", m_db.get(), true},
      {"another drawing, in model space", other.get(), false},
      {"no drawing: the entity's", nullptr, true},
  };
  const OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NamingContext context;
    context.named = c.named;
    OdStaticRxObject<ViewportNamedIn> draw;
    // The viewport is named in all three cases, also where another drawing is. In that case the
    // 1:4 record must still not be chosen, because the named drawing is in model space and its
    // viewports do not count.
    draw.viewport = viewportId.stub();
    draw.context = &context;
    EXPECT_EQ(self->currentContextData(leader.get(), &draw) == &record->context(), c.atQuarter);
  }
  NamingContext context;
  context.named = notADrawing.get();
  OdStaticRxObject<ViewportNamedIn> draw;
  draw.context = &context;
  // No viewport is named this time, so the refusal can only come from the object given as the
  // drawing.
  EXPECT_THROW(self->currentContextData(leader.get(), &draw), OdError_NotThatKindOfClass);
}

// The context of given context data: a multileader that is not annotative answers its default
// context whatever it holds; an annotative one the record's context, none for no data, and a
// refusal for data of another kind.
TEST_F(MLeaderOperationsTest, TheContextOfContextDataIsTheDefaultOneUnlessTheEntityIsAnnotative) {
  OdDbMLeaderPtr leader = sample();
  leader->applyDatabaseDefaults(m_db.get());
  addToSpace(leader.get());
  leader->applyAnnotativeFlag(true);
  OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  const OdRxObjectPtr data = self->contextDataStore()->defaultData(OdString(kAnnotationScalesCollection));
  auto* record = dynamic_cast<OdDbMLeaderObjectContextData*>(data.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(self->contextForCurrentScale(leader.get(), data.get()), &record->context());
  // An annotative entity given no data has no context to answer, and the default one is not put in
  // its place: a caller has to expect null here.
  EXPECT_EQ(self->contextForCurrentScale(leader.get(), nullptr), nullptr);
  OdDbLinePtr other = OdDbLine::createObject();
  EXPECT_THROW(self->contextForCurrentScale(leader.get(), other.get()), OdError_NotThatKindOfClass);
  // Switched off, the records stay but the default context answers.
  self->m_enableAnnotationScale = false;
  EXPECT_EQ(self->contextForCurrentScale(leader.get(), data.get()), &self->m_context);
  EXPECT_EQ(self->contextForCurrentScale(leader.get()), &self->m_context);
  // With the flag off the data is not looked at: the line that was refused above is accepted and
  // ignored.
  EXPECT_EQ(self->contextForCurrentScale(leader.get(), other.get()), &self->m_context);
}

TEST_F(MLeaderOperationsTest, ANewMultileaderHasNoContentAnArrowOf4AndAngleType0) {
  OdDbMLeaderPtr leader = OdDbMLeader::createObject();
  const OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  EXPECT_EQ(self->m_contentType, 0);
  EXPECT_EQ(self->m_arrowSize, 4.0);
  // The entity's copy and the context start out equal; applyStyleValues() keeps them so later.
  EXPECT_EQ(self->m_context.m_arrowSize, 4.0);
  EXPECT_EQ(self->m_textAngleType, 0);
  EXPECT_EQ(self->m_context.m_contentKind, 0);
}

// Switched annotative and given a second scale, a multileader keeps both records, with their own
// leaders, through the DXF files (text and binary) of the versions that hold multileaders.
TEST_F(MLeaderOperationsTest, PerScaleRecordsSurviveTheFiles) {
  OdDbDictionaryPtr list =
      OdDbDictionaryPtr::cast(m_db->idOfScaleListDictionary(true).fetchObject(OdDb::kForWrite).get());
  OdDbScalePtr object = OdDbScale::newInstance();
  object->setScaleName(OdString(OD_T("1:4 test")));
  object->setPaperUnits(1.0);
  object->setDrawingUnits(4.0);
  const OdDbAnnotationScalePtr quarter =
      odDbAnnotationScaleOf(list->putEntry(OdString(OD_T("1:4 test")), object.get()));
  object = nullptr;
  list = nullptr;
  ASSERT_FALSE(quarter.isNull());
  OdDbObjectId id;
  {
    // The inner block closes the entity before the drawing is written; only its id is carried out
    // of it.
    OdDbMLeaderPtr leader = sample();
    leader->applyDatabaseDefaults(m_db.get());
    id = addToSpace(leader.get());
    leader->applyAnnotativeFlag(true);
    OdDbObjectContexts::addContext(leader.get(), quarter.get());
    const OdDbObjectContextDataPtr data = OdDbObjectContexts::contextDataFor(leader.get(), quarter.get());
    auto* record = dynamic_cast<OdDbMLeaderObjectContextData*>(data.get());
    ASSERT_NE(record, nullptr);
    // The mark that tells the records apart: in the 1:4 record the first vertex is moved from
    // (0,-10) to (-40,-40), while the default record keeps the original.
    record->context().m_roots[0].lines[0].vertices[0] = OdGePoint3d(-40, -40, 0);
  }
  struct Save {
    const char* what;
    int kind;
    int version;
  } saves[] = {{"DXF 2007", 1, OdDb::kDwgVersionR2007},
               {"DXF 2010", 1, OdDb::kDwgVersionR2010},
               {"binary DXF 2013", 2, OdDb::kDwgVersionR2013}};
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), save.kind, save.version);
    // The markers are counted in the text form alone; the binary file is checked by reading it
    // back.
    if (save.kind == 1) {
      // The entity encloses its context; a scale's record does so only before the 2010 form.
      int enclosed = 0;
      for (std::size_t at = bytes.find("CONTEXT_DATA{"); at != std::string::npos;
           at = bytes.find("CONTEXT_DATA{", at + 1))
        ++enclosed;
      // In the 2007 form there are three: the entity's own context and one for each of the two
      // scale records. From 2010 on just the entity's is enclosed.
      EXPECT_EQ(enclosed, save.version > OdDb::kDwgVersionR2007 ? 1 : 3);
    }
    OdDbDatabasePtr again = dbtest::loadDrawingBytes(bytes);
    ASSERT_FALSE(again.isNull());
    OdDbMLeaderPtr back = OdDbMLeader::tryCast(again->idFromHandle(id.handleValue()).fetchObject().get());
    ASSERT_FALSE(back.isNull());
    EXPECT_TRUE(back->fetchIsAnnotative());
    const OdDbContextDataStore* store = OdDbMLeaderImpl::getImpl(back.get())->contextDataStore();
    ASSERT_NE(store, nullptr);
    bool moved = false, kept = false;
    for (const OdRxObjectPtr& data : store->dataList(OdString(kAnnotationScalesCollection))) {
      auto* record = dynamic_cast<OdDbMLeaderObjectContextData*>(data.get());
      ASSERT_NE(record, nullptr);
      // The close may have moved lines between roots: every vertex of the record is looked at.
      bool hasMoved = false, hasKept = false;
      for (const MLeaderRoot& root : record->context().m_roots)
        for (const MLeaderLine& line : root.lines)
          for (const OdGePoint3d& v : line.vertices) {
            hasMoved = hasMoved || v.isEqualTo(OdGePoint3d(-40, -40, 0));
            hasKept = hasKept || v.isEqualTo(OdGePoint3d(0, -10, 0));
          }
      // Both conditions are needed. The default record must have the original vertex and not the
      // moved one, the 1:4 record the reverse, so records that were swapped or that came back as
      // two copies of one both fail.
      if (record->fetchDefaultFlag())
        kept = hasKept && !hasMoved;
      else
        moved = hasMoved && !hasKept;
    }
    // Without this count an extra record could slip through, as the two flags remember just the
    // last record of each sort.
    EXPECT_EQ(store->dataCount(OdString(kAnnotationScalesCollection)), 2u);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(kept);
  }

  // A file whose 1:4 record names a scale that is not there: the drawing loads and the default
  // record still serves (the stray one matches no scale in force).
  std::string bytes = dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2010);
  char hex[32];
  // Upper-case hexadecimal without leading zeros, the form in which the file writes a handle, so
  // that the search below can match it.
  std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(OdUInt64(quarter->scaleId().handleValue())));
  int changed = 0;
  // The line ending is part of the text searched for, so both kinds are tried. A file uses one of
  // them, and the other finds nothing.
  for (const char* eol : {"\r\n", "\n"}) {
    const std::string from = std::string("AcDbAnnotScaleObjectContextData") + eol + "340" + eol + hex + eol;
    const std::string to = std::string("AcDbAnnotScaleObjectContextData") + eol + "340" + eol + "FFFFF0" + eol;
    // Goes on behind the replaced text, so what was just put in is not searched again.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
      bytes.replace(at, from.size(), to);
      ++changed;
    }
  }
  // Exactly one place may change. None would leave the file whole and the rest of the test would
  // prove nothing; two would mean that the default record was damaged as well.
  ASSERT_EQ(changed, 1);
  OdDbDatabasePtr damaged = dbtest::loadDrawingBytes(bytes);
  ASSERT_FALSE(damaged.isNull());
  OdDbMLeaderPtr back = OdDbMLeader::tryCast(damaged->idFromHandle(id.handleValue()).fetchObject().get());
  ASSERT_FALSE(back.isNull());
  const OdDbContextDataStore* store = OdDbMLeaderImpl::getImpl(back.get())->contextDataStore();
  ASSERT_NE(store, nullptr);
  const OdRxObjectPtr fallback = store->defaultData(OdString(kAnnotationScalesCollection));
  ASSERT_FALSE(fallback.isNull());
  EXPECT_NE(dynamic_cast<OdDbMLeaderObjectContextData*>(fallback.get()), nullptr);
  EXPECT_TRUE(back->fetchIsAnnotative());
  OdGeExtents3d extents;
  // The extents need a context to work on, so an eOk shows that a usable one was found in spite of
  // the stray record.
  EXPECT_EQ(back->geometricExtents(extents), eOk);
}

// A style takes its default text from an MText and gives it back; a style naming no text style
// leaves the new MText's own.
TEST_F(MLeaderOperationsTest, TheStylesDefaultTextComesFromAndGoesToAnMText) {
  const OdDbObjectId standard = m_db->getTEXTSTYLE();
  ASSERT_FALSE(standard.isNull());
  struct Case {
    const char* what;
    bool named;  // the MText the style takes from names a text style
  } cases[] = {{"a named text style", true}, {"no text style", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbMTextPtr source = OdDbMText::createObject();
    source->setAnchorPoint(5);
    source->setCharHeight(2.5);
    source->setRawContents(OdString(OD_T("abc")));
    // In the other case the MText keeps the text style it was made with, and the style has none to
    // hand on.
    if (c.named) source->setStyleId(standard);
    OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
    style->assignFromMText(source.get());
    // The MText's anchor number is stored as the left attachment, unchanged: 5 in, 5 out, and 5
    // again as the anchor of the MText made below.
    EXPECT_EQ(style->fetchTextLeftAttachmentType(), 5);
    EXPECT_DOUBLE_EQ(style->fetchTextHeight(), 2.5);
    OdDbMTextPtr made;
    ASSERT_NO_THROW(made = style->makeDefaultMText());
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made->anchorPoint(), 5);
    EXPECT_DOUBLE_EQ(made->charHeight(), 2.5);
    EXPECT_TRUE(made->rawContents() == OdString(OD_T("abc")));
    // Where no style was named, a new MText is made to compare with, so the test does not depend
    // on what such an MText starts with.
    EXPECT_EQ(made->textEntityStyle(), c.named ? standard : OdDbMText::createObject()->textEntityStyle());
  }
  // An attachment outside 1..9 and a height not above 0 leave the MText's own.
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  style->assignTextLeftAttachmentType(12);
  style->assignTextHeight(-1.0);
  OdDbMTextPtr made = style->makeDefaultMText();
  OdDbMTextPtr fresh = OdDbMText::createObject();
  EXPECT_EQ(made->anchorPoint(), fresh->anchorPoint());
  EXPECT_DOUBLE_EQ(made->charHeight(), fresh->charHeight());
}

// An MText's text goes into a text context: its properties into the text record, its height into the
// context, its insertion point laid into the context's plane, and the content base point set back
// from it by the landing gap along the text and half the height across it. A context without text
// refuses it.
TEST_F(MLeaderOperationsTest, AnMTextFillsTheTextOfAContext) {
  OdDbMTextPtr source = OdDbMText::createObject();
  source->setInsertionPoint(OdGePoint3d(3, 4, 7));
  source->setPlaneNormal(OdGeVector3d(0, 0, 1));
  source->setXAxisDirection(OdGeVector3d(0, 1, 0));
  source->setCharHeight(2.0);
  source->setAnchorPoint(6);  // middle right
  source->setBoxWidth(12.0);
  source->setRawContents(OdString(OD_T("{\\C1;a}b")));
  source->setFlowMode(3);
  source->setLineGapRule(2);
  source->setLineGapFactor(1.5);
  source->setMaskFilled(true);
  source->setMaskBorderScale(1.25);
  source->setMaskTransparency(0x02000040u);
  OdCmColor green;
  green.setColorIndexValue(3);
  source->setColorFrom(green);
  source->setMaskColor(green);
  source->setMaskUsesDrawingBackground(true);
  source->setStyleId(m_db->getTEXTSTYLE());

  OdDbMLeaderAnnotContextImpl context;
  // The plane lies at z = 5 and the insertion point at z = 7, so the point has to change when it
  // is laid into the plane.
  context.m_planeOrigin = OdGePoint3d(0, 0, 5);
  context.m_landingGap = 0.5;
  // Filled by the call: the text style found goes to the text record and, through this argument,
  // to the entity.
  OdDbObjectId entityStyle;
  // Both refusals leave the test to go on with the same context: first it has no content at all,
  // then content of the wrong kind.
  EXPECT_THROW(context.assignTextFromMText(source.get(), entityStyle), OdError);
  context.setContentKind(kMLeaderBlockContent);
  EXPECT_THROW(context.assignTextFromMText(source.get(), entityStyle), OdError);

  auto* text = static_cast<MLContent_Text*>(context.setContentKind(kMLeaderMTextContent));
  context.assignTextFromMText(source.get(), entityStyle);
  EXPECT_EQ(entityStyle, m_db->getTEXTSTYLE());
  EXPECT_EQ(text->m_textStyleId, m_db->getTEXTSTYLE());
  EXPECT_EQ(text->m_normal, OdGeVector3d(0, 0, 1));
  EXPECT_EQ(text->m_direction, OdGeVector3d(0, 1, 0));
  // The anchor's column is what is kept: anchors are numbered row by row in threes, so 6 is the
  // third of the middle row and gives 3, that is right.
  EXPECT_EQ(text->m_attachment, 3);
  EXPECT_EQ(text->m_color.rawValue(), green.rawValue());
  EXPECT_EQ(text->m_flowDirection, 3);
  EXPECT_EQ(text->m_lineSpacingStyle, 2);
  EXPECT_DOUBLE_EQ(text->m_lineSpacingFactor, 1.5);
  EXPECT_DOUBLE_EQ(text->m_width, 12.0);
  EXPECT_EQ(text->m_contents, OdString(OD_T("{\\C1;a}b")));
  EXPECT_TRUE(text->m_backgroundFill);
  EXPECT_TRUE(text->m_backgroundMaskFill);
  EXPECT_EQ(text->m_backgroundColor.rawValue(), green.rawValue());
  EXPECT_DOUBLE_EQ(text->m_backgroundScale, 1.25);
  EXPECT_EQ(text->m_backgroundTransparency, 0x02000040u);
  EXPECT_DOUBLE_EQ(context.m_textHeight, 2.0);
  // x and y stay as they are and z goes from 7 to 5, the height of the plane. The content base
  // point below is measured from this place.
  EXPECT_TRUE(text->m_location.isEqualTo(OdGePoint3d(3, 4, 5)));
  // Back by the gap along (0,1,0), and by half the height along z x (0,1,0) = (-1,0,0).
  EXPECT_TRUE(context.m_contentBasePoint.isEqualTo(OdGePoint3d(4, 3.5, 5)));
}

TEST_F(MLeaderOperationsTest, ClassDefaultsMakeOneStandardStyleAndReuseIt) {
  // The new drawing has no multileader styles.
  OdDbDatabase* bare = m_db.get();
  ASSERT_TRUE(bare->getCMLEADERSTYLE().isNull());
  OdDbObjectId first, second;
  // Two leaders one after the other. The first finds no style, so Standard is made and becomes
  // current; the second must find that one and not make another.
  for (OdDbObjectId* made : {&first, &second}) {
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    leader->applyClassDefaults(bare, false);
    *made = leader->fetchStyleId();
  }
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(first, second);
  EXPECT_EQ(bare->getCMLEADERSTYLE(), first);
  OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(bare->idOfMLeaderStyleDictionary(false).fetchObject());
  ASSERT_FALSE(styles.isNull());
  // Counted in the dictionary, since two equal ids alone would not rule out a second entry made on
  // the way.
  EXPECT_EQ(styles->entryCount(), 1u);
  EXPECT_EQ(styles->entryId(OdString(OD_T("Standard"))), first);
}

// The audit's reports, one line each: value, validation and what is done.
class RecordingAudit : public OdDbAuditInfo {
 public:
  // Without fix the audit reports and leaves the objects as they are; with it the faults are
  // mended too.
  explicit RecordingAudit(bool fix) : OdDbAuditInfo(fix) {}
  // Only collects the text and does not call the base class. The totals of found and fixed errors
  // are therefore kept apart from this report.
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& validation,
                         const OdString& fix) override {
    reports.push_back(mleadertest::narrow(value) + " | " + mleadertest::narrow(validation) + " | " +
                      mleadertest::narrow(fix));
  }
  std::vector<std::string> reports;
};

TEST_F(MLeaderOperationsTest, AuditMendsALinetypeAndATextStyleThatDoNotOpen) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "fixing" : "looking");
    OdDbMLeaderPtr leader = sample();
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    // A null id, which the report shows as handle 0.
    self->m_leaderLinetypeId = OdDbObjectId();
    self->m_context.textContent()->m_textStyleId = m_db->idOfLayerTable();  // no text style
    addToSpace(leader.get());
    RecordingAudit audit(fix);
    leader->auditObject(&audit);
    char layers[32];
    std::snprintf(layers, sizeof layers, "%llX", static_cast<unsigned long long>(m_db->idOfLayerTable().handleValue()));
    // The reports read the same whether or not anything is mended, and the linetype comes before
    // the text style.
    EXPECT_EQ(audit.reports,
              (std::vector<std::string>{"LineType Id (0) | Invalid | Set to default LineType \"ByLayer\"",
                                        "TextStyle ((" + std::string(layers) + ")) | Invalid | Set to Default"}));
    EXPECT_EQ(audit.foundErrorTotal(), 2);
    EXPECT_EQ(audit.fixedErrorTotal(), fix ? 2 : 0);
    OdDbLinetypeTablePtr linetypes = OdDbLinetypeTable::tryCast(m_db->idOfLinetypeTable().fetchObject().get());
    // Compared with fix itself: after fixing the id is that of ByLayer, after just looking it is
    // still the null one. The next line is the reverse, as the wrong id must remain when nothing
    // is mended.
    EXPECT_EQ(self->m_leaderLinetypeId == linetypes->byLayerIdRef(), fix);
    EXPECT_EQ(self->m_context.textContent()->m_textStyleId == m_db->idOfLayerTable(), !fix);
  }
}

// A style id that does not open as a multileader style is reported; fixing gives the entity the
// drawing's current style when that is one, else none. A style that opens is left alone.
TEST_F(MLeaderOperationsTest, AuditMendsAStyleThatIsNoStyle) {
  const OdDbObjectId note = addStyle("NOTE", 3.0);
  struct Case {
    const char* name;
    bool currentIsStyle;
    bool damaged;
  } cases[] = {{"the layer table, current style NOTE", true, true},
               {"the layer table, current style no style either", false, true},
               {"a sound style", true, false}};
  for (const Case& c : cases) {
    for (bool fix : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fix ? ", fixing" : ", looking"));
      // The header keeps what a damaged file gave it; the setter takes styles only.
      OdDbDatabaseHeaderState::of(m_db.get())->header().CMLEADERSTYLE =
          c.currentIsStyle ? note : m_db->idOfLayerTable();
      OdDbMLeaderPtr leader = sample();
      OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
      addToSpace(leader.get());
      // Linetype and text style are given ids that open, so the one error counted below can only
      // be about the style.
      self->m_leaderLinetypeId = m_db->getCELTYPE();
      self->m_context.textContent()->m_textStyleId = m_db->getTEXTSTYLE();
      const OdDbObjectId given = c.damaged ? m_db->idOfLayerTable() : note;
      // Set on the member, which takes any id, so that the entity can hold one that is no
      // multileader style.
      self->m_styleId = given;
      OdDbAuditInfo audit(fix);
      leader->auditObject(&audit);
      EXPECT_EQ(audit.foundErrorTotal(), c.damaged ? 1 : 0);
      EXPECT_EQ(audit.fixedErrorTotal(), c.damaged && fix ? 1 : 0);
      // In words: a sound style, or an audit that just looks, leaves the id given; fixing a
      // damaged one gives NOTE when that is the current style, and a null id when the current
      // style is unusable as well.
      const OdDbObjectId expected = !c.damaged || !fix ? given : (c.currentIsStyle ? note : OdDbObjectId());
      EXPECT_EQ(self->m_styleId, expected);
    }
  }
}

}  // namespace

TEST_F(MLeaderOperationsTest, EachClassFindsTheAnnotativeExtensionOfItsKind) {
  enum Kind { kEntity, kStyle, kMLeader };
  struct Row {
    const char* name;
    OdRxClass* kind;
    Kind expected;
  };
  const Row rows[] = {
      {"mtext", OdDbMText::desc(), kEntity},
      {"text", OdDbText::desc(), kEntity},
      {"attribute", OdDbAttribute::desc(), kEntity},
      {"block reference", OdDbBlockReference::desc(), kEntity},
      {"line", OdDbLine::desc(), kEntity},
      {"multileader", OdDbMLeader::desc(), kMLeader},
      {"text style", OdDbTextStyleTableRecord::desc(), kStyle},
      {"dimension style", OdDbDimStyleTableRecord::desc(), kStyle},
      {"block record", OdDbBlockTableRecord::desc(), kStyle},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.kind, nullptr);
    const OdRxObjectPtr object = row.kind->createInstance();
    OdDbAnnotativeObjectPEPtr extension = OdDbAnnotativeObjectPE::queryFor(object.get());
    ASSERT_FALSE(extension.isNull());
    EXPECT_EQ(extension->classDescriptor(), OdDbAnnotativeObjectPE::desc());
    // One shared extension serves the entities and another the styles, so comparing addresses
    // tells which one a class found. For the multileader both comparisons must be false, as it has
    // one of its own.
    const OdDbAnnotativeObjectPE* entity = &odDbAnnotativeEntityPE();
    const OdDbAnnotativeObjectPE* style = &odDbAnnotativeStylePE();
    const OdDbAnnotativeObjectPE* found = extension.get();
    EXPECT_EQ(found == entity, row.expected == kEntity);
    EXPECT_EQ(found == style, row.expected == kStyle);
    // Starts as true, so the false expected below shows that the query sets its answer even though
    // it returns eNotImplementedYet.
    bool flag = true;
    EXPECT_EQ(extension->unsupportedFlagQuery(nullptr, flag), eNotImplementedYet);
    EXPECT_FALSE(flag);
    EXPECT_EQ(extension->unsupportedOperation(nullptr), eNotImplementedYet);
  }
  // Objects that cannot be annotative carry none, and their switches answer 3.
  const OdRxObjectPtr layer = OdDbLayerTableRecord::desc()->createInstance();
  EXPECT_TRUE(OdDbAnnotativeObjectPE::queryFor(layer.get()).isNull());
  EXPECT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(static_cast<OdDbObject*>(layer.get()), true), eNotImplementedYet);
  EXPECT_NE(classDictionary()->itemByKey(OdString(OD_T("OdDbPaperOrientationPE"))).get(), nullptr);

  // A style record's switch writes the extended data only.
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::newInstance();
  style->setRecordName(OdString(OD_T("Notes")));
  OdDbSymbolTablePtr styles =
      OdDbSymbolTable::castOrThrow(m_db->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  styles->addRecord(style.get());
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(style.get(), true), eOk);
  int items = 0;
  for (OdResBufPtr item = style->xDataFor(OdString(OD_T("AcadAnnotative"))); !item.isNull(); item = item->next())
    ++items;
  // The count takes in the application name at the head of the chain.
  EXPECT_EQ(items, 6);
  EXPECT_FALSE(OdDbAnnotativeObjectPE::secondaryFlagOf(style.get()));
  // A style record does have a secondary flag, unlike the multileader in the earlier test, where
  // the same call is refused.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchSecondaryFlag(style.get(), true), eOk);
  EXPECT_TRUE(OdDbAnnotativeObjectPE::secondaryFlagOf(style.get()));
}

}  // namespace entities_mleader_operations_test
