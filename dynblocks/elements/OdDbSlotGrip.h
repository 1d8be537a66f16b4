#pragma once
// The grip a two-point parameter lists in one of its four slots, opened through the owning graph.

#include "dynblocks/elements/OdDbBlock2PtParameter.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "runtime/errors/OdError.h"

// Null when the slot is empty or names no node; a node of another class throws.
template <class TGrip>
OdSmartPtr<TGrip> odDbSlotGrip(const OdDbBlock2PtParameterImpl* self, int slot, OdDb::OpenMode mode) {
  if (slot < 0 || slot > 3 || self->m_gripNodeIds[slot] == 0 || !self->m_element) return OdSmartPtr<TGrip>();
  OdDbEvalGraphPtr graph = self->m_element->owningGraph();
  if (graph.isNull()) return OdSmartPtr<TGrip>();
  OdDbEvalExprPtr node = graph->nodeExpression(self->m_gripNodeIds[slot], mode);
  if (node.isNull()) return OdSmartPtr<TGrip>();
  OdSmartPtr<TGrip> grip = OdSmartPtr<TGrip>::cast(node.get());
  if (grip.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), TGrip::desc());
  return grip;
}
