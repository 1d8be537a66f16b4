#pragma once
// What ties one dynamic block reference to its evaluation: the definition, the anonymous
// representation block the reference inserts, the reference and a private working copy of the
// definition's graph with the reference's own values loaded into it.

#include "database/object/OdDbObjectId.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbBlockReference;
class OdDbBlockTableRecord;
class OdDbEntity;
class OdDbDynBlockReference;
class OdResBuf;

class OdDbBlockRepresentationContext : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbBlockRepresentationContext);
  static OdSmartPtr<OdDbBlockRepresentationContext> createContext();
  static OdSmartPtr<OdDbBlockRepresentationContext> contextOfReference(const OdDbBlockReference* reference);

  // The next view of the reference attaches a new context.
  static void detachFromReference(OdDbBlockReference* reference);
  void attachToReference(const OdDbDynBlockReference& view, OdDbBlockReference* reference,
                         const OdDbEvalGraph* definitionGraph);
  OdSmartPtr<OdDbBlockTableRecord> representationBlock() const;
  OdDbEvalGraphPtr graph() const { return m_workingGraph; }
  void dropGraph() { m_workingGraph = nullptr; }
  OdDbEvalExprPtr nodeById(OdInt32 nodeId);
  void prepareEvaluation();
  // For each definition id the entity at the same place of the representation block, open for
  // write; false when some id was not found.
  bool mapEntities(const OdArray<OdDbObjectId>& ids, OdArray<OdSmartPtr<OdDbEntity>>& out);
  void commitEvaluation();
  void recordHistory(const OdString& name, const OdResBuf* value, const OdDbEvalExpr* parameter);
  void restoreInstanceData();
  void eraseArrayCopies();

  OdDbObjectId definitionBlockId;
  OdDbObjectId representationBlockId;
  OdDbObjectId instanceDataDictionaryId;
  OdDbObjectId referenceId;
  OdDbObjectId definitionGraphId;
  OdDbBlockReference* nonResidentReference = nullptr;

 private:
  void makeWorkingGraph(const OdDbEvalGraph* source);
  OdDbEvalGraphPtr m_workingGraph;
};
using OdDbBlockRepresentationContextPtr = OdSmartPtr<OdDbBlockRepresentationContext>;

// Block record helpers shared with the dynamic block reference.
void writeRepresentationTag(OdDbBlockTableRecord* block, const OdObjectHandle& definitionHandle);
void stripDynamicData(OdDbBlockTableRecord* block);
bool hasTrueNameData(const OdDbObjectId& blockId);
// Appends a copy made by cloneObject to a block of the drawing, with the sub-entities the copy
// holds (a nested reference's attributes, a polyline's vertices) made part of the drawing too.
void odDbAppendEntityCopy(OdDbBlockTableRecord* block, OdDbEntity* copy);
bool runPendingArrayActions(OdDbEvalGraph* graph, const OdArray<OdInt32>& activated,
                            const class OdDbEvalContext* context);

void odDbRegisterRepresentationClasses();
void odDbUnregisterRepresentationClasses();
