#include "gs/cache/OdGsMaterialNode.h"

#include "gs/cache/OdGsRedirectedIds.h"

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGiBaseVectorizerImpl.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"

ODRX_DEFINE_RTTI(OdGsMaterialNode, OdGsNode, OD_T("OdGsMaterialNode"))

namespace {

OdSmartPtr<OdGiDrawable> openMaterial(OdGiContext* context, const OdGsBaseModel* model, OdDbIdStub* id) {
  if (!id) return OdSmartPtr<OdGiDrawable>();
  OdSmartPtr<OdGiDrawable> material;
  if (context) material = context->fetchDrawableForId(id);
  if (material.isNull() && model) material = model->openDrawable(id);
  return material;
}

}  // namespace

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

void OdGsMaterialNode::dropCachedData(OdGsContainerNode*, const OdGsViewImpl* view, OdUInt32) {
  if (view) return;
  m_valid = false;
  m_items.clear();
}

void OdGsMaterialNode::updateTraits(OdGiContext* context) {
  m_itemAsked = false;
  if (m_valid) return;
  OdSmartPtr<OdGiDrawable> material = openMaterial(context, m_model, m_id);
  OdGiMaterialTraitsTaker taker;  // counting does nothing: a stack object
  if (!material.isNull()) material->setDrawTraits(&taker);
  m_traits = taker.data();
  ++m_reads;
  m_valid = true;
}

void OdGsMaterialNode::updateTraits(OdGiBaseVectorizer& vectorizer) {
  const bool wasValid = m_valid;
  updateTraits(vectorizer.drawContext());
  if (!wasValid) itemForVectorizer(vectorizer);
}

OdGsMaterialNode::Item& OdGsMaterialNode::itemForVectorizer(const OdGiBaseVectorizer& vectorizer) {
  m_itemAsked = true;
  const auto* withView = dynamic_cast<const OdGiBaseVectorizerImpl*>(&vectorizer);
  const void* key =
      withView && withView->view() ? static_cast<const void*>(withView->view()) : static_cast<const void*>(&vectorizer);
  return m_items[key];
}

void OdGsMaterialNode::playCached(OdGsDisplayContext& context) {
  // A material held by pointer has no id to compare: its traits are always taken.
  context.vectorizer.materialTraitsCache().assignWorkingTraits(m_id, m_traits, m_id == nullptr);
}

OdGsMaterialNode* OdGsMaterialCache::findNode(OdDbIdStub* materialId) const {
  if (!m_first) return nullptr;
  // A redirected id finds the node of the material it stands for.
  const OdDbIdStub* id = odGsResolvedId(materialId);
  // The list is finite and acyclic: every link is made by this cache.
  for (OdGsMaterialNode* n = m_first; n; n = n->next)
    if (n->materialId() == id) return n;
  return nullptr;
}

OdGsMaterialNode* OdGsMaterialCache::setCurrentMaterial(OdGiBaseVectorizer& vectorizer, OdDbIdStub* materialId,
                                                        bool keep) {
  return switchTo(vectorizer.drawContext(), &vectorizer, materialId, keep);
}

OdGsMaterialNode* OdGsMaterialCache::setCurrentMaterial(OdGiContext* context, OdDbIdStub* materialId, bool keep) {
  return switchTo(context, nullptr, materialId, keep);
}

OdGsMaterialNode* OdGsMaterialCache::switchTo(OdGiContext* context, OdGiBaseVectorizer* vectorizer,
                                              OdDbIdStub* materialId, bool keep) {
  OdGsMaterialNode* node = (m_current && m_current->materialId() == materialId) ? m_current : findNode(materialId);
  const bool made = node == nullptr;
  if (made) {
    // A material that cannot be opened gets no node: nothing changes.
    // The node holds the material a redirected id stands for.
    OdDbIdStub* id = odGsResolvedId(materialId);
    if (openMaterial(context, m_model, id).isNull()) return nullptr;
    node = new OdGsMaterialNode(m_model, id);
  }
  if (made || !keep) {
    if (vectorizer)
      node->updateTraits(*vectorizer);
    else
      node->updateTraits(context);
  }
  if (made) {
    node->next = m_first;
    if (m_first) m_first->previous = node;
    m_first = node;
    ++m_count;
  }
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

void OdGsMaterialCache::invalidateAll() {
  for (OdGsMaterialNode* n = m_first; n; n = n->next) n->dropCachedData(nullptr, nullptr, 0);
}

void OdGsMaterialCache::reset() {
  for (OdGsMaterialNode* n = m_first; n;) {
    OdGsMaterialNode* following = n->next;
    n->previous = n->next = nullptr;
    n = following;
  }
  m_first = m_current = nullptr;
  m_count = 0;
}
