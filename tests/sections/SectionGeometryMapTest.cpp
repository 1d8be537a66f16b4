// The cache of cut geometry: one generation per section and entity key, keys by entity or by path
// of nested references, and failures that are not tried again.

#include <gtest/gtest.h>

#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "sections/OdDbSection.h"
#include "sections/OdGiSectionGeometryMap.h"

namespace xref_SectionGeometryMapTest {

// Stands in for the generator: it counts the requests and answers with succeed, leaving the
// geometry untouched. The reference methods do nothing because the fixture owns the object as a
// member, and releasing a reference must not delete it.
class CountingAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  void addReference() override {}
  void releaseReference() override {}
  bool makeSectionGeometry(const OdRxObject*, const OdGiDrawable*, const OdGeMatrix3d&, OdGsSectionGeometry&,
                           bool*) override {
    ++calls;
    return succeed;
  }
  int calls = 0;
  bool succeed = true;
};

// The parent is a plain pointer that is not owned, so an outer node has to outlive the nodes built
// on it.
class Node : public OdGiPathNode {
 public:
  Node(OdDbIdStub* id, const Node* parent) : m_id(id), m_parent(parent) {}
  const OdGiPathNode* parentNode() const override { return m_parent; }
  OdDbIdStub* drawableObjectId() const override { return m_id; }
  const OdGiDrawable* drawableObject() const override { return nullptr; }

 private:
  OdDbIdStub* m_id;
  const Node* m_parent;
};

class SectionGeometryMap : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    m_section = OdDbSection::newInstance();
    space->addEntity(m_section.get());
    for (int i = 0; i < 3; ++i) {
      OdDbLinePtr line = OdDbLine::createObject();
      m_ids.push_back(space->addEntity(line.get()));
      m_lines.push_back(line);
    }
  }
  void TearDown() override {
    // The section and the lines are let go before the base class takes the fixture down. As
    // members they would otherwise hold on until the fixture object itself is destroyed.
    m_section = nullptr;
    m_lines.clear();
    NewDatabaseFixture::TearDown();
  }
  OdDbSectionPtr m_section;
  std::vector<OdDbLinePtr> m_lines;
  std::vector<OdDbObjectId> m_ids;
  CountingAccessor m_accessor;
};

TEST_F(SectionGeometryMap, GeneratesOncePerSectionAndKey) {
  OdGiSectionGeometryMapPtr map = odGiNewSectionGeometryMap(&m_accessor);
  const OdGeMatrix3d identity;
  const Node line(m_ids[0], nullptr);
  OdGiSectionGeometry* first = map->sectionGeometryFor(m_section.get(), &line, m_lines[0].get(), identity);
  ASSERT_NE(first, nullptr);
  // The accessor writes nothing into the geometry, so 50 is the value a new entry starts with.
  EXPECT_EQ(first->firstTransparency, 50);
  EXPECT_EQ(map->sectionGeometryFor(m_section.get(), &line, m_lines[0].get(), identity), first);
  EXPECT_EQ(m_accessor.calls, 1);

  // One entity reached through two block references is two entries.
  const Node outerA(m_ids[1], nullptr), outerB(m_ids[2], nullptr);
  // Both paths end in the same entity and differ in the parent alone. Each needs a generation of
  // its own, which takes the calls from 1 to 3; asking again through outerA returns the stored
  // entry and stays at 3.
  const Node throughA(m_ids[0], &outerA), throughB(m_ids[0], &outerB);
  OdGiSectionGeometry* a = map->sectionGeometryFor(m_section.get(), &throughA, m_lines[0].get(), identity);
  OdGiSectionGeometry* b = map->sectionGeometryFor(m_section.get(), &throughB, m_lines[0].get(), identity);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a, first);
  EXPECT_EQ(m_accessor.calls, 3);
  EXPECT_EQ(map->sectionGeometryFor(m_section.get(), &throughA, m_lines[0].get(), identity), a);
  EXPECT_EQ(m_accessor.calls, 3);

  // A node with a parent but no id of its own has no key: nothing is asked.
  const Node anonymous(nullptr, &outerA);
  // Both refusals must come before the accessor is reached, so the count stays at 3 for a missing
  // id and for a null node.
  EXPECT_EQ(map->sectionGeometryFor(m_section.get(), &anonymous, m_lines[0].get(), identity), nullptr);
  EXPECT_EQ(map->sectionGeometryFor(m_section.get(), nullptr, m_lines[0].get(), identity), nullptr);
  EXPECT_EQ(m_accessor.calls, 3);

  // Clearing drops the stored entries, so the first key is generated anew as call 4. The pointers
  // obtained earlier are not used after this.
  map->clearAll();
  EXPECT_NE(map->sectionGeometryFor(m_section.get(), &line, m_lines[0].get(), identity), nullptr);
  EXPECT_EQ(m_accessor.calls, 4);
}

TEST_F(SectionGeometryMap, AFailedGenerationIsNotTriedAgain) {
  m_accessor.succeed = false;
  OdGiSectionGeometryMapPtr map = odGiNewSectionGeometryMap(&m_accessor);
  const Node line(m_ids[1], nullptr);
  // The first round stores the failure. The next two get null from the map without reaching the
  // accessor, which leaves the count at 1.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(map->sectionGeometryFor(m_section.get(), &line, m_lines[1].get(), OdGeMatrix3d()), nullptr);
  EXPECT_EQ(m_accessor.calls, 1);
}

}  // namespace xref_SectionGeometryMapTest
