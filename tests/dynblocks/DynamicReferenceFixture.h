/*
 * Prepares a drawing whose one block is driven by an evaluation graph, and gives tests the helpers
 * to fill it and look at the result. SetUp makes the block and an empty graph; a test adds lines
 * and graph nodes, calls insert(), then reads property() and shownLines(). The order matters:
 * insert() copies the lines recorded so far, so a line added later has no counterpart in the
 * representation.
 */
#pragma once
// A drawing with one dynamic block as the drawing program stores it: the definition with its
// true-name data and its graph, the anonymous representation block holding a copy of the
// definition's entities tagged with the definition's handle, and a reference that inserts it.

#include <gtest/gtest.h>

#include <vector>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/xdata/OdXDataLookups.h"
#include "dynblocks/elements/OdDbDynBlockClasses.h"
#include "dynblocks/grippoints/OdGripPointsModule.h"
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "dynblocks/representation/OdDbDynBlockReference.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "tests/dynblocks/DynBlocksFixture.h"

namespace dyntest {

// Goes through the class descriptor, so T has to be registered before the call. The new object
// gets its place in the drawing later, for graph elements through addNode.
template <class T>
OdSmartPtr<T> make() {
  return OdSmartPtr<T>::cast(T::desc()->createInstance().get());
}

template <class T>
OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  return OdSmartPtr<T>::cast(id.fetchObject(mode).get());
}

inline OdArray<OdInt32> indices(std::initializer_list<OdInt32> values) {
  OdArray<OdInt32> out;
  for (OdInt32 v : values) out.push_back(v);
  return out;
}

inline OdArray<OdDbObjectId> idsOf(std::initializer_list<OdDbObjectId> values) {
  OdArray<OdDbObjectId> out;
  for (const OdDbObjectId& v : values) out.push_back(v);
  return out;
}

class DynamicReferenceFixture : public DynBlocksFixture {
 public:
  void SetUp() override {
    DynBlocksFixture::SetUp();
    m_lines.clear();
    // A failed ASSERT leaves SetUp at once, so no block or graph is built without the grip-point
    // module.
    ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("GripPoints")), false).isNull());
    OdSmartPtr<OdDbBlockTable> table = open<OdDbBlockTable>(m_db->idOfBlockTable(), OdDb::kForWrite);
    OdSmartPtr<OdDbBlockTableRecord> definition = OdDbBlockTableRecord::newInstance();
    definition->setRecordName(OdString(OD_T("DOOR")));
    m_definitionId = table->addRecord(definition.get());
    // The application name is registered before extended data is attached under it. Code 1001
    // carries that name and 1000 a string belonging to it, here the block's own name.
    OdXDataLookups::registerApp(m_db.get(), OdString(OD_T("AcDbDynamicBlockTrueName")));
    OdResBufPtr trueName = OdResBuf::newWithString(1001, OdString(OD_T("AcDbDynamicBlockTrueName")));
    trueName->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("DOOR"))).get());
    definition->replaceXData(trueName.get());
    m_graph = OdDbEvalGraph::newInstance();
    // The dictionary must exist before its id can be opened below. Storing the graph in it makes
    // the graph part of the drawing, and addNode then uses the graph's id as the owner of each
    // element.
    definition->ensureExtensionDictionary();
    open<OdDbDictionary>(definition->extensionDictionaryId(), OdDb::kForWrite)
        ->putEntry(OdString(OD_T("ACAD_ENHANCEDBLOCK")), m_graph.get());
  }

  void TearDown() override {
    // Released ahead of the base TearDown, so the fixture holds no graph of the drawing while that
    // runs.
    m_graph = nullptr;
    DynBlocksFixture::TearDown();
  }

  // A line of the definition.
  OdDbObjectId addLine(const OdGePoint3d& start, const OdGePoint3d& end) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(start);
    line->assignEndPoint(end);
    const OdDbObjectId id = open<OdDbBlockTableRecord>(m_definitionId, OdDb::kForWrite)->addEntity(line.get());
    m_lines.push_back(id);
    return id;
  }

  // A node of the definition's graph.
  template <class T>
  OdInt32 addNode(const OdSmartPtr<T>& element) {
    // The element gets its object id here, so ownId() may be used in selection sets and visibility
    // states only afterwards. The number returned below is the node id that links and connections
    // take.
    m_db->addObjectToDatabase(element.get(), m_graph->ownId());
    return m_graph->insertNode(element.get());
  }

  // The representation block, the reference, and the view over it.
  void insert() {
    OdSmartPtr<OdDbBlockTable> table = open<OdDbBlockTable>(m_db->idOfBlockTable(), OdDb::kForWrite);
    OdSmartPtr<OdDbBlockTableRecord> representation = OdDbBlockTableRecord::newInstance();
    representation->setRecordName(OdString(OD_T("*U")));
    m_representationId = table->addRecord(representation.get());
    // Copies keep the order of the addLine calls, so shownLines()[0] answers for the first line
    // added and [1] for the second; tests index by that.
    for (const OdDbObjectId& id : m_lines) {
      OdDbLinePtr copy = OdDbLine::createObject();
      OdDbLinePtr source = open<OdDbLine>(id);
      copy->assignStartPoint(source->fetchStartPoint());
      copy->assignEndPoint(source->fetchEndPoint());
      representation->addEntity(copy.get());
    }
    writeRepresentationTag(representation.get(), m_definitionId.handleValue());
    OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(m_representationId);
    m_referenceId = open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(reference.get());
  }

  OdDbDynBlockReferencePropertyPtr property(const char* name) {
    OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(m_referenceId);
    OdDbDynBlockReference view(reference.get());
    OdArray<OdDbDynBlockReferencePropertyPtr> properties;
    view.collectProperties(properties);
    for (const OdDbDynBlockReferencePropertyPtr& p : properties)
      if (p->propertyName() == OdString(name)) return p;
    ADD_FAILURE() << "no property " << name;
    return OdDbDynBlockReferencePropertyPtr();
  }

  // The lines the reference shows, in order: start, end and whether each is visible.
  struct Shown {
    OdGePoint3d start, end;
    bool visible;
  };
  std::vector<Shown> shownLines() {
    std::vector<Shown> out;
    OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(m_referenceId);
    // The block is looked up through the reference rather than m_representationId, so the lines
    // are the ones the reference uses now, even if a drag or reset gave it another block.
    OdSmartPtr<OdDbBlockTableRecord> block = open<OdDbBlockTableRecord>(reference->fetchBlockRecordId());
    for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbLinePtr line = OdDbLinePtr::cast(it->openCurrent().get());
      if (!line.isNull())
        out.push_back({line->fetchStartPoint(), line->fetchEndPoint(), line->effectiveVisibility() == 0});
    }
    return out;
  }

  OdDbObjectId m_definitionId, m_representationId, m_referenceId;
  OdDbEvalGraphPtr m_graph;
  std::vector<OdDbObjectId> m_lines;
};

}  // namespace dyntest
