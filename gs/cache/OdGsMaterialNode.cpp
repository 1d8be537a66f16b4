#include "gs/cache/OdGsMaterialNode.h"

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/model/OdGsBaseModel.h"

ODRX_DEFINE_RTTI(OdGsMaterialNode, OdGsNode, OD_T("OdGsMaterialNode"))

void OdGsMaterialNode::readTraits(OdGiContext* context) {
  ++m_reads;
  m_valid = true;
  m_traits = 0;
  if (!context || !m_id) return;
  OdSmartPtr<OdGiDrawable> material = context->fetchDrawableForId(m_id);
  if (!material.isNull()) m_traits = material->setDrawTraits(nullptr);
}

OdGsMaterialNode::~OdGsMaterialNode() {
  // The model's cache must not reach a node that is gone.
  if (OdGsMaterialCache* cache = m_model ? m_model->existingMaterialCache() : nullptr) cache->unlinkNode(this);
  if (m_attachedTo && m_attachedTo->attachedGsNode() == this) m_attachedTo->attachGsNode(nullptr);
}

void OdGsMaterialNode::attachToDrawable(OdGiDrawable* drawable) {
  if (!drawable) return;
  m_attachedTo = drawable;
  drawable->attachGsNode(this);
}

OdGsMaterialNode* OdGsMaterialCache::findNode(OdDbIdStub* materialId) const {
  // The list is finite and acyclic: every link is made by this cache.
  for (OdGsMaterialNode* n = m_first; n; n = n->next)
    if (n->materialId() == materialId) return n;
  return nullptr;
}

OdGsMaterialNode* OdGsMaterialCache::setCurrentMaterial(OdGiContext* context, OdDbIdStub* materialId, bool keep) {
  OdGsMaterialNode* node = (m_current && m_current->materialId() == materialId) ? m_current : findNode(materialId);
  const bool made = node == nullptr;
  if (made) {
    node = new OdGsMaterialNode(m_model, materialId);
    node->next = m_first;
    if (m_first) m_first->previous = node;
    m_first = node;
    ++m_count;
  }
  if (made || (!keep && !node->isValid())) node->readTraits(context);
  m_current = node;
  return node;
}

bool OdGsMaterialCache::unlinkNode(OdGsMaterialNode* node) {
  if (!node) return false;
  OdGsMaterialNode* n = m_first;
  while (n && n != node) n = n->next;
  if (!n) return false;
  if (node->previous) node->previous->next = node->next;
  if (node->next) node->next->previous = node->previous;
  if (m_first == node) m_first = node->next;
  node->previous = node->next = nullptr;
  --m_count;
  // The model disposes of the node right after: the cache must not reach it any more.
  if (m_current == node) m_current = nullptr;
  return true;
}

bool OdGsMaterialCache::unlinkMaterial(OdDbIdStub* materialId) { return unlinkNode(findNode(materialId)); }
