// Property changes handed down to sub-entities: a polyline's vertices and its
// sequence end follow the polyline; a block reference's attributes keep their own properties.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/blocks/OdEntitySeqEndContainer.h"
#include "database/object/OdDbObjectImpl.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "runtime/rx/OdRxDictionary.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_hand_down_test {

namespace {

class PropertyHandDown : public BlockFixture {
 protected:
  // The sub-entities of the owner in list order (erased ones too), then its sequence end.
  std::vector<OdDbObjectId> subEntitiesAndEnd(const OdDbObjectId& ownerId) {
    OdDbObjectPtr owner = ownerId.fetchObjectOrThrow(OdDb::kForRead);
    // The tests rely on polylines and block references both keeping their sub-entities in this
    // kind of container. For an owner with another kind of part the cast gives null.
    auto* list = dynamic_cast<OdEntitySeqEndContainer*>(OdDbObjectImpl::getImpl(owner.get())->entityContainerPart());
    // ASSERT macros return without a value and cannot be used in a function that returns a vector.
    // The failure is therefore recorded here and an empty list goes back to the caller.
    EXPECT_NE(list, nullptr);
    if (!list) return {};
    std::vector<OdDbObjectId> ids = list->entityIds();
    EXPECT_FALSE(list->sequenceEndId().isNull());
    ids.push_back(list->sequenceEndId());
    return ids;
  }

  // To be called once the sub-entities are appended and before subEntitiesAndEnd, which expects a
  // sequence end to exist. A failed ASSERT leaves only this helper, not the test that called it.
  void closeWithSequenceEnd(const OdDbObjectId& ownerId) {
    OdDbObjectPtr owner = ownerId.fetchObjectOrThrow(OdDb::kForWrite);
    auto* list = dynamic_cast<OdEntitySeqEndContainer*>(OdDbObjectImpl::getImpl(owner.get())->entityContainerPart());
    ASSERT_NE(list, nullptr);
    list->createSequenceEndIfMissing();
  }

  // The handler covers the whole function body. It records whether the id was null and the error
  // code, then rethrows, because there is no entity to return. An object that is not an entity
  // ends here too, as eNotThatKindOfClass.
  OdDbEntityPtr entity(const OdDbObjectId& id) try {
    OdDbEntityPtr e = OdDbEntityPtr::cast(id.fetchObjectOrThrow(OdDb::kForRead, true).get());
    if (e.isNull()) throw OdError(eNotThatKindOfClass);
    return e;
  } catch (const OdError& error) {
    ADD_FAILURE() << "open null=" << id.isNull() << " code " << error.code();
    throw;
  }

  // Three vertices at x = 0, 1 and 2 plus the sequence end give the four sub-entities the polyline
  // test counts on.
  OdDbObjectId makePolyline() {
    OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
    const OdDbObjectId id = append(modelSpaceId(), polyline.get());
    for (int i = 0; i < 3; ++i) {
      OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
      vertex->assignPosition(OdGePoint3d(i, 0, 0));
      polyline->appendVertexEntity(vertex.get());
    }
    // The pointer is dropped first, because closeWithSequenceEnd opens the same polyline again for
    // writing.
    polyline = nullptr;
    closeWithSequenceEnd(id);
    return id;
  }
};

// One property as a pair of functions: set changes it with or without handing it down, and holds
// tells whether an entity now has that value. The value has to differ from what a new entity has,
// or the checks that a sub-entity did not change would fail.
struct Case {
  const char* what;
  std::function<void(OdDbEntity*, bool doSubents)> set;
  std::function<bool(const OdDbEntity*)> holds;
};

const Case kCases[] = {
    {"color index", [](OdDbEntity* e, bool d) { e->setColorIndexValue(3, d); },
     [](const OdDbEntity* e) { return e->fetchColorIndex() == 3; }},
    {"linetype scale", [](OdDbEntity* e, bool d) { e->setLinetypeScaleValue(2.5, d); },
     [](const OdDbEntity* e) { return e->fetchLinetypeScale() == 2.5; }},
    {"lineweight", [](OdDbEntity* e, bool d) { e->setLineweightValue(50, d); },
     [](const OdDbEntity* e) { return e->fetchLineweight() == 50; }},
    {"visibility", [](OdDbEntity* e, bool d) { e->setVisibilityState(1, d); },
     [](const OdDbEntity* e) { return e->visibilityDefault() == 1; }},
};

}  // namespace

// The order of the two halves matters: the change without handing down must leave the sub-entities
// alone, which could not be seen once the second change had reached them. Each case builds a new
// polyline for the same reason.
TEST_F(PropertyHandDown, PolylineChangesReachEveryVertexAndTheSequenceEnd) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId id = makePolyline();
    std::vector<OdDbObjectId> subs = subEntitiesAndEnd(id);
    ASSERT_EQ(subs.size(), 4u);

    // The pointer from open is a temporary that lives until the end of this statement, so the
    // owner is released before the sub-entities are opened for reading.
    c.set(open<OdDbEntity>(id).get(), false);
    for (const OdDbObjectId& sub : subs) EXPECT_FALSE(c.holds(entity(sub).get()));

    c.set(open<OdDbEntity>(id).get(), true);
    EXPECT_TRUE(c.holds(entity(id).get()));
    for (const OdDbObjectId& sub : subs) EXPECT_TRUE(c.holds(entity(sub).get()));
  }
}

// The same call with the flag set, which reaches a polyline's vertices, changes only the block
// reference itself. Neither the attribute nor the sequence end takes the value.
TEST_F(PropertyHandDown, BlockReferenceKeepsItsAttributesProperties) {
  const OdDbObjectId block = makeBlock(OD_T("B"));
  addLine(block, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId id = addReference(modelSpaceId(), block);
    // The attribute is created through its class name in the class dictionary, so the test needs
    // no declaration of the attribute class.
    OdDbEntityPtr attribute = OdDbEntityPtr::cast(
        OdSmartPtr<OdRxClass>::cast(classDictionary()->itemByKey(OdString(OD_T("AcDbAttribute"))))->createInstance());
    ASSERT_FALSE(attribute.isNull());
    open<OdDbBlockReference>(id)->addAttribute(attribute.get());
    closeWithSequenceEnd(id);

    c.set(open<OdDbEntity>(id).get(), true);
    EXPECT_TRUE(c.holds(entity(id).get()));
    for (const OdDbObjectId& sub : subEntitiesAndEnd(id)) EXPECT_FALSE(c.holds(entity(sub).get()));
  }
}

}  // namespace entities_hand_down_test
