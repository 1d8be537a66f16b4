// The annotation-scale data of multi-line attributes: the data in force when an attribute becomes
// multi-line, the MText data of every scale following the attribute's transformation, and the
// MText data joining the embedded MText's own store; the scales of a block reference reaching its
// attributes; a multi-line attribute drawn per viewport with the MText data of the scale in force.

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/mtext/OdDbMTextContextData.h"

namespace text_attribute_scales_test {

namespace {

// Absolute tolerance for lengths, directions and coordinates. A quarter turn built from M_PI / 2
// has a cosine near 6e-17 instead of 0, so turned points could not be compared exactly.
constexpr double kTol = 1e-9;

// Compares the distance, so the tolerance bounds the whole offset and not each coordinate alone; a
// coordinate that is no number makes the comparison false.
bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) <= kTol; }

// Builds attributes on block references in m_db and the scale data to hang on them. GoogleTest
// makes a new fixture object for each test, so m_block and m_scales start empty every time.
class AttributeScales : public NewDatabaseFixture {
 protected:
  // Reading is the default mode, so a caller that changes the object has to pass kForWrite.
  template <class T>
  OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return OdSmartPtr<T>::cast(id.fetchObject(mode).get());
  }
  // An attribute of height 2 at (10, 20) on a reference in model space, opened for write.
  OdDbAttributePtr attribute() {
    // The block B is made on the first call and its id kept. Tests that call attribute() in a loop
    // therefore share one block, while each call still gets a reference of its own.
    if (m_block.isNull()) {
      OdSmartPtr<OdDbSymbolTable> table = open<OdDbSymbolTable>(m_db->idOfBlockTable(), OdDb::kForWrite);
      OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
      block->setRecordName(OdString(u"B"));
      m_block = table->addRecord(block.get());
    }
    OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(m_block);
    const OdDbObjectId referenceId =
        open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(reference.get());
    // The tag and the text are set before the attribute joins the reference. The text holds the
    // MText paragraph break \P, so the multi-line form has two lines.
    OdDbAttributePtr a = OdDbAttribute::createObject();
    a->setTag(OdString(u"T"));
    a->setPlainString(OdString(u"one\\Ptwo"));
    const OdDbObjectId id = open<OdDbBlockReference>(referenceId, OdDb::kForWrite)->addAttribute(a.get());
    // Opened again by its id, so height and position are set on the attribute as the drawing holds
    // it. Height 2 and y 20 are what the tests build on: the MText of the converted attribute sits
    // at y 20 + 2 = 22.
    OdDbAttributePtr opened = open<OdDbAttribute>(id, OdDb::kForWrite);
    opened->setCharHeight(2.0);
    opened->setBasePoint(OdGePoint3d(10, 20, 0));
    return opened;
  }
  // The store of the entity's scale data. An entity has none until resetScaleMap makes it, so the
  // helper makes it on first use; tests that need an attribute without a store must not call this
  // before their check.
  static OdDbContextDataStore* store(OdDbEntity* entity) {
    OdDbEntityImpl* impl = static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(entity));
    if (!impl->contextDataStore()) impl->resetScaleMap();
    return impl->contextDataStore();
  }
  // Attribute scale data for the scale, added to the attribute's store.
  OdDbMTextAttributeObjectContextDataPtr addScaleData(OdDbAttribute* a, const char16_t* name, bool isDefault) {
    // A loose scale, not entered in the drawing's scale list; tests that go through
    // OdDbObjectContexts use listScale instead. m_scales holds a reference to it until the fixture
    // ends.
    OdDbAnnotationScalePtr scale = OdDbAnnotationScale::createScale(OdString(name));
    m_scales.push_back(scale);
    OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextData::createObject();
    data->setContext(scale.get());
    // The default is told twice, by the flag on the data and by the last argument to the store;
    // both come from isDefault so that they agree.
    data->setDefaultFlag(isDefault);
    store(a)->addContextData(OdString(kAnnotationScalesCollection), data.get(), isDefault);
    return data;
  }
  // Shares the attribute's own MText instead of copying it, so a pointer taken once also shows
  // later changes made through the attribute.
  static OdDbMTextPtr mtextOf(OdDbAttribute* a) { return OdDbAttributeImpl::getImpl(a)->m_mtext; }
  // The scale of the drawing's scale list ("1:n" is one paper unit for n drawing units).
  OdDbAnnotationScalePtr listScale(const char16_t* name, double drawingUnits) {
    // The name and the ratio are given separately and have to match: 1:2 goes with 2.0 drawing
    // units.
    return dbtest::addListedScale(m_db.get(), OdString(name), drawingUnits);
  }
  std::vector<OdDbAnnotationScalePtr> m_scales;
  OdDbObjectId m_block;
};

}  // namespace

TEST_F(AttributeScales, ConvertingDescribesTheNewMTextInTheScaleData) {
  OdDbAttributePtr a = attribute();
  OdDbMTextAttributeObjectContextDataPtr data = addScaleData(a.get(), u"1:1", true);
  // Copied while the attribute still has its one-line form, so the MText data checked below cannot
  // have come from this step: there was no MText to describe yet.
  data->copyContentsFrom(a.get());
  a->convertMultiline(true);
  ASSERT_TRUE(a->isMTextAttribute());
  const OdDbMTextPtr m = mtextOf(a.get());
  // The base point (10, 20) raised by the text height 2 gives (10, 22): a text is placed by its
  // baseline, this MText by its top left corner.
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(10, 22, 0)));
  // The scale data now describes the MText just built, for its own scale.
  OdDbMTextObjectContextDataPtr described = data->embeddedMTextDataOf();
  ASSERT_FALSE(described.isNull());
  EXPECT_TRUE(described->context() == data->context());
  EXPECT_TRUE(near(described->locationOf(), m->insertionPoint()));
  // Attachment 1 is top left, in keeping with an insertion point above the first line.
  EXPECT_EQ(described->attachmentOf(), 1);
}

// Calls switchMultiline directly, so the test itself hands over the scale data in force. Data that
// is not the default gives 40 + 2 = 42 at x 30; default data gives the attribute's own 20 + 2 = 22
// at x 10. The height 2 is added in both.
TEST_F(AttributeScales, AScaleOfItsOwnPlacesTheMTextAtItsPosition) {
  struct Case {
    const char* name;
    bool isDefault;
    OdGePoint3d expected;
  };
  // Data that is not the default keeps a position of its own; the default one is the attribute's.
  const Case cases[] = {
      {"another scale", false, OdGePoint3d(30, 42, 0)},
      {"the default scale", true, OdGePoint3d(10, 22, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbAttributePtr a = attribute();
    OdDbMTextAttributeObjectContextDataPtr data = addScaleData(a.get(), u"1:2", c.isDefault);
    // Set in both cases, so the default case shows that a stored position is passed over in favour
    // of the attribute's.
    data->assignPosition(OdGeFlatPoint(30, 40));
    OdDbAttributeImpl::getImpl(a.get())->switchMultiline(a.get(), true, data.get());
    EXPECT_TRUE(near(mtextOf(a.get())->insertionPoint(), c.expected));
    ASSERT_FALSE(data->embeddedMTextDataOf().isNull());
    EXPECT_TRUE(near(data->embeddedMTextDataOf()->locationOf(), c.expected));
  }
}

// A store can hold scale data of the class plain texts use. The conversion has to throw on it
// while the attribute is still in its one-line form, or a failed call would leave it half
// converted.
TEST_F(AttributeScales, ScaleDataOfAnotherKindIsRefusedBeforeAnythingChanges) {
  OdDbAttributePtr a = attribute();
  OdDbAnnotationScalePtr scale = OdDbAnnotationScale::createScale(OdString(u"1:1"));
  OdDbTextObjectContextDataPtr plain = OdDbTextObjectContextData::createObject();
  plain->setContext(scale.get());
  // Entered as the default, so the conversion comes upon this data when it looks for the scale in
  // force.
  store(a.get())->addContextData(OdString(kAnnotationScalesCollection), plain.get(), true);
  // Written out instead of using EXPECT_THROW, so that the code of the error can be checked as
  // well. ADD_FAILURE is reached only when nothing was thrown.
  try {
    a->convertMultiline(true);
    ADD_FAILURE() << "text data was taken for an attribute's";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
  EXPECT_FALSE(a->isMTextAttribute());
}

// Two scales are used so that a transformation reaching only the default data would be noticed.
// Positions, direction and all four sizes are checked in both.
TEST_F(AttributeScales, TheMTextDataOfEveryScaleFollowsTheTransformation) {
  struct Case {
    const char* name;
    OdGeMatrix3d xform;
    OdGePoint3d location;
    OdGeVector3d xDirection;
    double factor;
  };
  // The product applies its right factor first: (5, 6) is doubled to (10, 12), and the quarter
  // turn takes that to (-12, 10). The direction (1, 0) turns to (0, 1) and keeps length 1, while
  // the widths, heights and gutter take the factor 2. The plain move adds 10 to x and changes no
  // size.
  const Case cases[] = {
      {"a move", OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)), OdGePoint3d(15, 6, 0),
       OdGeVector3d(1, 0, 0), 1.0},
      {"a quarter turn at twice the size",
       OdGeMatrix3d::makeRotationMatrix(M_PI / 2.0, OdGeVector3d(0, 0, 1)) * OdGeMatrix3d::makeUniformScaling(2.0),
       OdGePoint3d(-12, 10, 0), OdGeVector3d(0, 1, 0), 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbAttributePtr a = attribute();
    // Converted before any scale data exists, so the MText data of both scales is what the loop
    // below puts there.
    a->convertMultiline(true);
    std::vector<OdDbMTextObjectContextDataPtr> embedded;
    for (const char16_t* name : {u"1:1", u"1:2"}) {
      // The list is empty only on the first pass, which makes 1:1 the default and 1:2 an ordinary
      // scale.
      OdDbMTextAttributeObjectContextDataPtr data = addScaleData(a.get(), name, embedded.empty());
      OdDbMTextObjectContextDataPtr m = OdDbMTextObjectContextData::createObject();
      m->assignLocation(OdGePoint3d(5, 6, 0));
      m->assignXDirection(OdGeVector3d(1, 0, 0));
      m->assignBoxWidth(10.0);
      m->assignBoxHeight(4.0);
      m->assignColumnWidth(3.0);
      m->assignColumnGutter(1.0);
      data->assignEmbeddedMTextData(m.get());
      // The list shares these objects with the attribute's scale data. The checks after the
      // transformation read them directly, so they pass only if the transformation changes the
      // data in place.
      embedded.push_back(m);
    }
    ASSERT_EQ(a->applyTransform(c.xform), eOk);
    for (const OdDbMTextObjectContextDataPtr& m : embedded) {
      EXPECT_TRUE(near(m->locationOf(), c.location));
      EXPECT_TRUE((m->xDirectionOf() - c.xDirection).length() <= kTol);
      EXPECT_NEAR(m->boxWidthOf(), 10.0 * c.factor, kTol);
      EXPECT_NEAR(m->boxHeightOf(), 4.0 * c.factor, kTol);
      EXPECT_NEAR(m->columnWidthOf(), 3.0 * c.factor, kTol);
      EXPECT_NEAR(m->columnGutterOf(), 1.0 * c.factor, kTol);
    }
  }
}

// An MText of its own carries its scale data with it alike.
TEST_F(AttributeScales, AnMTextsScaleDataFollowItsTransformation) {
  OdDbMTextPtr mtext = OdDbMText::createObject();
  mtext->setRawContents(OdString(u"abc"));
  open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(mtext.get());
  OdDbEntityImpl* impl = static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(mtext.get()));
  // An MText just added has no store to put data in; this makes one.
  impl->resetScaleMap();
  OdDbMTextObjectContextDataPtr m = OdDbMTextObjectContextData::createObject();
  m->setContext(OdDbAnnotationScale::createScale(OdString(u"1:2")).get());
  m->assignLocation(OdGePoint3d(5, 6, 0));
  m->assignXDirection(OdGeVector3d(1, 0, 0));
  m->assignBoxWidth(10.0);
  impl->contextDataStore()->addContextData(OdString(kAnnotationScalesCollection), m.get());
  ASSERT_EQ(mtext->applyTransform(OdGeMatrix3d::makeRotationMatrix(M_PI / 2.0, OdGeVector3d(0, 0, 1)) *
                                  OdGeMatrix3d::makeUniformScaling(2.0)),
            eOk);
  // Read back from the store instead of through m, so the check looks at what the MText holds now,
  // and at there still being one entry.
  const std::vector<OdRxObjectPtr> list = impl->contextDataStore()->dataList(OdString(kAnnotationScalesCollection));
  ASSERT_EQ(list.size(), 1u);
  OdDbMTextObjectContextDataPtr after = OdDbMTextObjectContextDataPtr::cast(list[0].get());
  ASSERT_FALSE(after.isNull());
  // Doubled first, then turned: (5, 6) to (10, 12) to (-12, 10), as for the attribute's data
  // above.
  EXPECT_TRUE(near(after->locationOf(), OdGePoint3d(-12, 10, 0)));
  EXPECT_TRUE((after->xDirectionOf() - OdGeVector3d(0, 1, 0)).length() <= kTol);
  EXPECT_NEAR(after->boxWidthOf(), 20.0, kTol);
}

// Follows attachScaleContextsToMText through three situations: no store on the attribute, two
// scales with MText data beside one without, and a repeated call.
TEST_F(AttributeScales, TheMTextTakesTheMTextDataOfTheAttributesScales) {
  OdDbAttributePtr a = attribute();
  a->convertMultiline(true);
  OdDbAttributeImpl* impl = OdDbAttributeImpl::getImpl(a.get());
  // Without a store of the attribute's the MText gets none.
  impl->attachScaleContextsToMText();
  const OdDbMTextPtr m = mtextOf(a.get());
  EXPECT_EQ(static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(m.get()))->contextDataStore(), nullptr);

  std::vector<OdDbMTextObjectContextDataPtr> embedded;
  for (const char16_t* name : {u"1:1", u"1:2", u"1:4"}) {
    // The first scale, 1:1, becomes the default, because the list is still empty then.
    OdDbMTextAttributeObjectContextDataPtr data = addScaleData(a.get(), name, embedded.empty());
    // Data without MText data of its own adds nothing.
    if (std::u16string_view(name) == u"1:4") break;
    OdDbMTextObjectContextDataPtr held = OdDbMTextObjectContextData::createObject();
    // The MText data carries a scale and a default flag of its own. They are set to match the
    // attribute's data, and the last check looks for the same default in the MText's store.
    held->setContext(data->context());
    held->setDefaultFlag(data->fetchDefaultFlag());
    data->assignEmbeddedMTextData(held.get());
    embedded.push_back(held);
  }
  // Loading runs it more than once; each scale's data is held once.
  impl->attachScaleContextsToMText();
  impl->attachScaleContextsToMText();
  const OdDbContextDataStore* own = static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(m.get()))->contextDataStore();
  ASSERT_NE(own, nullptr);
  const std::vector<OdRxObjectPtr> held = own->dataList(OdString(kAnnotationScalesCollection));
  // Two, not three and not four: 1:4 has no MText data to give, and the second call adds nothing
  // again.
  ASSERT_EQ(held.size(), 2u);
  // Compared by address. The MText's store holds the same objects as the attribute's data, so a
  // change to one is seen through the other.
  EXPECT_EQ(held[0].get(), embedded[0].get());
  EXPECT_EQ(held[1].get(), embedded[1].get());
  EXPECT_EQ(own->defaultData(OdString(kAnnotationScalesCollection)).get(), embedded[0].get());
}

// Scales added to a block reference reach every attribute; the default and the removal follow.
TEST_F(AttributeScales, TheScalesOfABlockReferenceReachItsAttributes) {
  const OdDbAnnotationScalePtr one = listScale(u"1:1", 1.0), half = listScale(u"1:2", 2.0);
  OdDbObjectId referenceId, attributeIds[2];
  {
    // The pointer is let go at the end of the block and only the ids go on, so the attribute is
    // not held for writing while the reference passes its scales on.
    OdDbAttributePtr first = attribute();
    attributeIds[0] = first->ownId();
    // The owner recorded in the attribute is the reference that attribute() made, which the
    // fixture does not keep otherwise.
    referenceId = first->recordedOwnerId();
  }
  {
    OdDbAttributePtr second = OdDbAttribute::createObject();
    second->setTag(OdString(u"U"));
    attributeIds[1] = open<OdDbBlockReference>(referenceId, OdDb::kForWrite)->addAttribute(second.get());
  }
  OdDbBlockReferencePtr reference = open<OdDbBlockReference>(referenceId, OdDb::kForWrite);
  // 1:1 is added first, and the first scale becomes the default of both attributes; adding 1:2
  // afterwards leaves that as it is.
  OdDbObjectContexts::addContext(reference.get(), one.get());
  OdDbObjectContexts::addContext(reference.get(), half.get());
  for (const OdDbObjectId& id : attributeIds) {
    OdDbAttributePtr a = open<OdDbAttribute>(id);
    EXPECT_TRUE(OdDbObjectContexts::hasContext(a.get(), one.get()));
    EXPECT_TRUE(OdDbObjectContexts::hasContext(a.get(), half.get()));
    const OdDbObjectContextDataPtr fallback =
        OdDbObjectContexts::defaultContextData(a.get(), OdString(kAnnotationScalesCollection));
    ASSERT_FALSE(fallback.isNull());
    EXPECT_TRUE(fallback->context()->isSameScale(one.get()));
  }
  // The default moves to 1:2 before 1:1 is removed, so the removal takes away a scale that is no
  // longer the default.
  ASSERT_EQ(OdDbObjectContexts::setDefaultContext(reference.get(), half.get()), eOk);
  for (const OdDbObjectId& id : attributeIds) {
    const OdDbObjectContextDataPtr fallback =
        OdDbObjectContexts::defaultContextData(open<OdDbAttribute>(id).get(), OdString(kAnnotationScalesCollection));
    ASSERT_FALSE(fallback.isNull());
    EXPECT_TRUE(fallback->context()->isSameScale(half.get()));
  }
  ASSERT_EQ(OdDbObjectContexts::removeContext(reference.get(), one.get()), eOk);
  EXPECT_FALSE(OdDbObjectContexts::hasContext(reference.get(), one.get()));
  for (const OdDbObjectId& id : attributeIds) {
    OdDbAttributePtr a = open<OdDbAttribute>(id);
    EXPECT_FALSE(OdDbObjectContexts::hasContext(a.get(), one.get()));
    EXPECT_TRUE(OdDbObjectContexts::hasContext(a.get(), half.get()));
  }
}

// A scale added to a multi-line attribute is added to its MText too, through the MText's own
// extension; the attribute's extension takes attributes only.
TEST_F(AttributeScales, AScaleAddedToAMultilineAttributeReachesItsMText) {
  const OdDbAnnotationScalePtr one = listScale(u"1:1", 1.0);
  OdDbAttributePtr a = attribute();
  a->convertMultiline(true);
  const OdDbObjectContextInterfacePtr extension = OdDbObjectContextInterface::queryFor(a.get());
  ASSERT_FALSE(extension.isNull());
  ASSERT_EQ(extension->addContext(a.get(), one.get()), eOk);
  EXPECT_TRUE(OdDbObjectContexts::hasContext(a.get(), one.get()));
  EXPECT_TRUE(OdDbObjectContexts::hasContext(mtextOf(a.get()).get(), one.get()));
  OdDbMTextAttributeObjectContextDataPtr record =
      OdDbMTextAttributeObjectContextDataPtr::cast(OdDbObjectContexts::contextDataFor(a.get(), one.get()).get());
  ASSERT_FALSE(record.isNull());
  ASSERT_FALSE(record->embeddedMTextDataOf().isNull());
  EXPECT_TRUE(record->embeddedMTextDataOf()->context()->isSameScale(one.get()));
  OdDbTextPtr text = OdDbText::createObject();
  // An attribute is a kind of text, but the reverse does not hold: the extension found for the
  // attribute throws on a plain text.
  EXPECT_THROW(extension->addContext(text.get(), one.get()), OdError_NotThatKindOfClass);
}

// A multi-line attribute's scale record, its embedded MText record with it, comes back from a DXF
// and a DWG file field by field, the embedded record under its own sections and with its own scale.
TEST_F(AttributeScales, AMultilineAttributesScaleRecordComesBackFromItsFiles) {
  // Both scales are entered in the drawing's list, but only 1:2 is added to the attribute.
  const OdDbAnnotationScalePtr one = listScale(u"1:1", 1.0), half = listScale(u"1:2", 2.0);
  OdDbAttributePtr a = attribute();
  a->convertMultiline(true);
  const OdDbObjectContextInterfacePtr extension = OdDbObjectContextInterface::queryFor(a.get());
  ASSERT_FALSE(extension.isNull());
  ASSERT_EQ(extension->addContext(a.get(), half.get()), eOk);
  OdDbMTextAttributeObjectContextDataPtr record =
      OdDbMTextAttributeObjectContextDataPtr::cast(OdDbObjectContexts::contextDataFor(a.get(), half.get()).get());
  ASSERT_FALSE(record.isNull());
  record->assignPosition(OdGeFlatPoint(4, 5));
  record->assignRotation(0.25);
  OdDbMTextObjectContextDataPtr embedded = record->embeddedMTextDataOf();
  ASSERT_FALSE(embedded.isNull());
  embedded->assignLocation(OdGePoint3d(40, 50, 0));
  embedded->assignAttachment(5);
  // The column values fit together: two columns of 14 with a gutter of 2 between them make 14 + 2
  // + 14 = 30, the box width. Two column heights are given below, one for each column.
  embedded->assignBoxWidth(30.0);
  embedded->assignBoxHeight(8.0);
  embedded->assignColumnType(2);
  embedded->assignColumnCount(2);
  embedded->assignColumnWidth(14.0);
  embedded->assignColumnGutter(2.0);
  embedded->assignColumnFlowFlag(true);
  OdArray<double> heights;
  heights.append(6.0);
  heights.append(7.0);
  embedded->assignColumnHeights(heights);
  // Lets go of the attribute opened for writing before the drawing is saved. The record and its
  // embedded data are still held here, because the checks compare with them.
  a = nullptr;

  const struct {
    const char* what;
    int kind;
  } formats[] = {{"DXF", 1}, {"DWG", 0}};
  for (const auto& format : formats) {
    SCOPED_TRACE(format.what);
    const std::string written = dbtest::writeDrawingBytes(m_db.get(), format.kind, OdDb::kDwgVersionR2010);
    // Only a DXF file can be searched as text. The group 100 line must follow directly on the
    // embedded object's marker, which shows that the embedded record opens with sections of its
    // own.
    if (format.kind == 1) {
      EXPECT_NE(written.find("Embedded Object\r\n100\r\nAcDbObjectContextData\r\n"), std::string::npos);
    }
    // The loader gets a copy, so the bytes written stay unchanged.
    std::string bytes = written;
    OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
    ASSERT_FALSE(db.isNull());
    OdDbAttributePtr back;
    OdSmartPtr<OdDbBlockTableRecord> space = open<OdDbBlockTableRecord>(db->idOfModelSpace());
    // Stops at the first reference that has an attribute; the drawing holds just one.
    for (OdDbObjectIteratorPtr e = space->makeEntityIterator(); !e->isAtEnd() && back.isNull(); e->stepOnce()) {
      OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(e->openCurrent().get());
      if (reference.isNull()) continue;
      OdDbObjectIteratorPtr it = reference->makeAttributeIterator();
      if (!it->isAtEnd()) back = OdDbAttributePtr::cast(it->openCurrent().get());
    }
    ASSERT_FALSE(back.isNull());
    const OdDbContextDataStore* backStore = OdDbAttributeImpl::getImpl(back.get())->contextDataStore();
    ASSERT_NE(backStore, nullptr);
    OdDbMTextAttributeObjectContextDataPtr read;
    for (const OdRxObjectPtr& item : backStore->dataList(OdString(kAnnotationScalesCollection))) {
      OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextDataPtr::cast(item.get());
      // Matched by name: the loaded drawing has scale objects of its own, so the pointers of the
      // first drawing would not be found here.
      if (!data.isNull() && data->context() && data->context()->getName() == OdString(u"1:2")) read = data;
    }
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read->fetchDefaultFlag(), record->fetchDefaultFlag());
    EXPECT_EQ(read->horizontalModeOf(), record->horizontalModeOf());
    // Compared with a tolerance, since an angle passes through degrees and back in a DXF file.
    EXPECT_NEAR(read->rotationOf(), 0.25, kTol);
    EXPECT_EQ(read->positionOf().x, 4.0);
    EXPECT_EQ(read->positionOf().y, 5.0);
    EXPECT_EQ(read->alignmentPointOf().x, record->alignmentPointOf().x);
    EXPECT_EQ(read->alignmentPointOf().y, record->alignmentPointOf().y);
    const OdDbMTextObjectContextDataPtr readEmbedded = read->embeddedMTextDataOf();
    ASSERT_FALSE(readEmbedded.isNull());
    EXPECT_EQ(readEmbedded->fetchDefaultFlag(), embedded->fetchDefaultFlag());
    // The embedded record has to name the same scale object as the record around it, not merely
    // one with an equal name.
    EXPECT_EQ(readEmbedded->scaleObjectId(), read->scaleObjectId());
    EXPECT_TRUE(near(readEmbedded->locationOf(), OdGePoint3d(40, 50, 0)));
    EXPECT_EQ(readEmbedded->xDirectionOf(), embedded->xDirectionOf());
    EXPECT_EQ(readEmbedded->attachmentOf(), 5);
    EXPECT_EQ(readEmbedded->boxWidthOf(), 30.0);
    EXPECT_EQ(readEmbedded->boxHeightOf(), 8.0);
    EXPECT_EQ(readEmbedded->measuredWidthOf(), embedded->measuredWidthOf());
    EXPECT_EQ(readEmbedded->measuredHeightOf(), embedded->measuredHeightOf());
    EXPECT_EQ(readEmbedded->columnTypeOf(), 2);
    EXPECT_EQ(readEmbedded->columnCountOf(), 2);
    EXPECT_EQ(readEmbedded->columnWidthOf(), 14.0);
    EXPECT_EQ(readEmbedded->columnGutterOf(), 2.0);
    EXPECT_FALSE(readEmbedded->columnAutoHeightOf());
    EXPECT_TRUE(readEmbedded->columnFlowFlagOf());
    EXPECT_EQ(readEmbedded->columnHeightAt(0), 6.0);
    EXPECT_EQ(readEmbedded->columnHeightAt(1), 7.0);
    // The read record reaches the attribute's MText as the MText's data of that scale.
    EXPECT_TRUE(OdDbObjectContexts::hasContext(mtextOf(back.get()).get(), read->context()));
  }
}

// The text positions a viewport drawing receives.
class TextPositions : public OdGiViewportGeometry {
 public:
  void addReference() override {}
  void releaseReference() override {}
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, const OdChar*, OdInt32,
                      bool, const OdGiTextStyle*) override {
    positions.push_back(position);
  }
  std::vector<OdGePoint3d> positions;
};

// A viewport drawing, as the paper-space viewport given being drawn.
class ViewportDrawStub : public OdGiViewportDraw {
 public:
  OdDbIdStub* drawnViewportRef() const override { return viewport; }
  OdGiViewportGeometry* viewportGeometry() const override { return &geometry; }
  // Null until the test names a viewport; the stub only hands the pointer on.
  OdDbIdStub* viewport = nullptr;
  // Mutable because viewportGeometry() is const and still has to give out geometry that can be
  // written to.
  mutable OdStaticRxObject<TextPositions> geometry;
};

// An annotative multi-line attribute drawn per viewport shows its MText with the MText data of the
// scale in force there: the paper-space viewport's scale, else the drawing's.
TEST_F(AttributeScales, AMultilineAttributeDrawsTheMTextOfTheScaleInForce) {
  const OdDbAnnotationScalePtr one = listScale(u"1:1", 1.0), half = listScale(u"1:2", 2.0);
  // Set before the attribute is made annotative, since switchAnnotative gives it the drawing's
  // current scale; that is why 1:1 is expected two steps later.
  m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
  OdDbAttributePtr a = attribute();
  a->convertMultiline(true);
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(a.get(), true), eOk);
  ASSERT_TRUE(OdDbObjectContexts::hasContext(a.get(), one.get()));
  OdDbObjectContexts::addContext(a.get(), half.get());
  OdDbMTextAttributeObjectContextDataPtr halfData =
      OdDbMTextAttributeObjectContextDataPtr::cast(OdDbObjectContexts::contextDataFor(a.get(), half.get()).get());
  ASSERT_FALSE(halfData.isNull());
  OdDbMTextObjectContextDataPtr embedded = halfData->embeddedMTextDataOf();
  // Makes sure that the 1:2 data has MText data to draw with, copied from the attribute's MText
  // when adding the scale brought none.
  if (embedded.isNull()) {
    embedded = OdDbMTextObjectContextData::createObject();
    embedded->copyContentsFrom(mtextOf(a.get()).get());
    embedded->setContext(half.get());
    halfData->assignEmbeddedMTextData(embedded.get());
  }
  // Moved well away from the MText's own (10, 22), so the position drawn tells which scale's data
  // was used.
  embedded->assignLocation(OdGePoint3d(50, 60, 0));

  // An object standing for the viewport: its record names the scale 1:2 as viewports do.
  const OdDbObjectId viewportId = dbtest::addViewportStandIn(m_db.get(), half->scaleId());
  ASSERT_FALSE(viewportId.isNull());

  // With TILEMODE 0 the viewport's 1:2 data puts the corner at (50, 60). With TILEMODE 1 the
  // drawing's own scale 1:1 counts, and the corner stays at (10, 22).
  struct Case {
    const char* name;
    int tilemode;
    OdGePoint3d corner;  // the MText's top left
  } cases[] = {{"paper space, drawn in the viewport", 0, OdGePoint3d(50, 60, 0)},
               {"model space", 1, OdGePoint3d(10, 22, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_db->setTILEMODE(c.tilemode);
    OdStaticRxObject<ViewportDrawStub> draw;
    // Set in both cases, so the model space case also shows that a viewport naming 1:2 does not
    // override the drawing's scale there.
    draw.viewport = viewportId.stub();
    a->produceViewportGeometryImpl(&draw);
    ASSERT_FALSE(draw.geometry.positions.empty());
    const OdGePoint3d first = draw.geometry.positions.front();
    // The first line starts at the corner (less the glyph's side bearing) one line height below it.
    EXPECT_NEAR(first.x, c.corner.x, 0.5);
    EXPECT_LT(first.y, c.corner.y);
    // The y accepted lies less than 12 below the corner: between 48 and 60 in the viewport,
    // between 10 and 22 in model space. The ranges do not meet, so the wrong scale's data fails
    // the check.
    EXPECT_GT(first.y, c.corner.y - 3 * 4.0);
  }
  // Puts the drawing back into model space after the last case.
  m_db->setTILEMODE(1);
}

}  // namespace text_attribute_scales_test
