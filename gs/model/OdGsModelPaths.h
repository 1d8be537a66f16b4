#pragma once
// Two small helpers of the model: traits that note which trait interfaces a drawable asks for,
// and a path element made from a cache node.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdGiDrawable;

// Handed to a drawable's setDrawTraits: after the call, bit i of hitBits() tells that the drawable
// asked for the i-th listed class. Made on the stack (OdStaticRxObject).
template <class Base>
class OdGsCheckDrawableTraits : public Base {
 public:
  OdGsCheckDrawableTraits(const OdRxClass* const* classes, OdInt32 count) : m_classes(classes), m_count(count) {}
  OdRxObject* queryInterface(const OdRxClass* asked) const override {
    for (OdInt32 i = 0; i < m_count && i < 32; ++i)
      if (asked && m_classes[i] == asked) m_hits |= OdInt32(1u << i);
    return Base::queryInterface(asked);
  }
  OdInt32 hitBits() const { return m_hits; }

 private:
  const OdRxClass* const* m_classes;
  OdInt32 m_count;
  mutable OdInt32 m_hits = 0;
};

using OdGsCheckTraits = OdStaticRxObject<OdGsCheckDrawableTraits<OdGiDrawableTraits>>;

// A path element for a node: a database-resident drawable by its id, any other by pointer.
class PathNodeFromCache : public OdGiPathNode {
 public:
  // An element naming both; the drawable serves where the id no longer opens.
  PathNodeFromCache(const OdGiPathNode* parent, OdDbIdStub* id, const OdGiDrawable* drawable)
      : m_parent(parent), m_id(id), m_drawable(drawable) {}
  // The element of a node's drawable: by id when it is database-resident (node flag 0x1).
  PathNodeFromCache(const OdGiPathNode* parent, const OdGiDrawable* drawable);
  ~PathNodeFromCache() override = default;
  const OdGiPathNode* parentNode() const override { return m_parent; }
  OdDbIdStub* drawableObjectId() const override { return m_id; }
  const OdGiDrawable* drawableObject() const override { return m_drawable; }
  OdInt32 nodeSelectionMarker() const override { return 0; }

 private:
  const OdGiPathNode* m_parent;
  OdDbIdStub* m_id;
  const OdGiDrawable* m_drawable;
};
