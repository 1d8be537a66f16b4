/*
 * Builds and frees the linked chain of nodes for a highlight path: each node goes in front of the
 * former head, and a drawable reference taken in addNode is given back in clear.
 */
#include "database/entity/OdDbGsPath.h"

#include "database/object/OdDbObject.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "runtime/errors/OdError.h"

void OdDbGsPath::addNode(OdGiDrawable* drawable, const OdDbObjectId& id, OdInt32 marker) {
  Node* node = new Node;
  node->m_parent = m_head;
  node->m_id = id;
  node->m_drawable = drawable;
  node->m_marker = marker;
  if (drawable) drawable->addReference();
  m_head = node;
}

void OdDbGsPath::clear() {
  while (Node* node = m_head) {
    m_head = node->m_parent;
    if (node->m_drawable) node->m_drawable->releaseReference();
    delete node;
  }
}

void OdDbGsPath::setFromIds(const OdArray<OdDbObjectId>& ids, OdInt32 marker) {
  clear();
  if (ids.isEmpty()) throw OdError(eInvalidInput);
  const OdDbObjectId owner = ids[0].fetchObjectOrThrow(OdDb::kForRead)->recordedOwnerId();
  addNodeById(owner, 0);
  const unsigned last = ids.length() - 1;
  for (unsigned i = 0; i < last; ++i) addNodeById(ids[i], 0);
  // Ids A, B, C with marker 7 leave C(7) at the head, followed by B(0), A(0) and the owner of
  // A(0).
  addNodeById(ids[last], marker);
}
