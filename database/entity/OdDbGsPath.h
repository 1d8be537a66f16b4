#pragma once
// The path of drawables that a highlight hands to the graphics model: a list pushed at its head, so
// that the head is the deepest node and each node's parent is the one pushed before it.

#include "database/object/OdDbObjectId.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "runtime/containers/OdArray.h"

class OdGiDrawable;

class OdDbGsPath {
 public:
  class Node : public OdGiPathNode {
   public:
    const OdGiPathNode* parentNode() const override { return m_parent; }
    OdDbIdStub* drawableObjectId() const override { return m_id.stub(); }
    const OdGiDrawable* drawableObject() const override { return m_drawable; }
    OdInt32 nodeSelectionMarker() const override { return m_marker; }

   private:
    friend class OdDbGsPath;
    Node* m_parent = nullptr;
    OdDbObjectId m_id;
    OdGiDrawable* m_drawable = nullptr;  // holds a reference
    OdInt32 m_marker = 0;
  };

  OdDbGsPath() = default;
  OdDbGsPath(const OdDbGsPath&) = delete;
  OdDbGsPath& operator=(const OdDbGsPath&) = delete;
  ~OdDbGsPath() { clear(); }

  // Pushes a node; the drawable, when given, gains a reference.
  void addNode(OdGiDrawable* drawable, const OdDbObjectId& id, OdInt32 marker);
  void addNodeById(const OdDbObjectId& id, OdInt32 marker) { addNode(nullptr, id, marker); }
  // Releases the drawables and frees the nodes.
  void clear();
  // The owner of the first id's object, then every id with marker 0 but the last, which takes the
  // marker and becomes the head. OdError 5 for no ids; the open failure of the first id passes.
  void setFromIds(const OdArray<OdDbObjectId>& ids, OdInt32 marker);

  const Node* head() const noexcept { return m_head; }

 private:
  Node* m_head = nullptr;
};
