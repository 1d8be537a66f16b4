/*
 * Builds and searches the tree of highlighted drawables and markers. Markers and children are kept
 * sorted, so lookups are binary searches and each insertion goes in at the lower bound. The
 * children form two runs, those without an id and then those with one, and transientEnd finds the
 * border by a linear scan. The find methods only look, while the childFor methods add what they
 * don't find.
 */
#include "gs/cache/OdGsHighlightBranch.h"

#include <algorithm>
#include <functional>

#include "gi/interfaces/OdGiDrawable.h"
#include "runtime/rx/OdRxObjectImpl.h"

OdGsHighlightBranch::~OdGsHighlightBranch() = default;

OdGsHighlightBranchPtr makeHighlightBranch(OdDbIdStub* id, OdInt32 marker) {
  OdGsHighlightBranchPtr branch = OdRxObjectImpl<OdGsHighlightBranch>::createObject();
  branch->m_id = id;
  if (marker != 0) branch->addMarker(marker);
  return branch;
}

OdGsHighlightBranchPtr makeHighlightBranchForDrawable(const OdGiDrawable* drawable, OdInt32 marker) {
  OdGsHighlightBranchPtr branch = OdRxObjectImpl<OdGsHighlightBranch>::createObject();
  // The held reference needs a non-const pointer; drawable() gives it out as const again.
  branch->m_drawable = const_cast<OdGiDrawable*>(drawable);
  if (marker != 0) branch->addMarker(marker);
  return branch;
}

bool OdGsHighlightBranch::addMarker(OdInt32 marker) {
  auto it = std::lower_bound(m_markers.begin(), m_markers.end(), marker);
  if (it != m_markers.end() && *it == marker) return false;
  // With markers 2, 5, 9 and a new 7, the lower bound is at 9 and the result is 2, 5, 7, 9.
  m_markers.insert(it, marker);
  return true;
}

bool OdGsHighlightBranch::removeMarker(OdInt32 marker) {
  auto it = std::lower_bound(m_markers.begin(), m_markers.end(), marker);
  if (it == m_markers.end() || *it != marker) return false;
  m_markers.erase(it);
  return true;
}

bool OdGsHighlightBranch::hasMarker(OdInt32 marker) const {
  return std::binary_search(m_markers.begin(), m_markers.end(), marker);
}

std::size_t OdGsHighlightBranch::transientEnd() const {
  std::size_t i = 0;
  while (i < m_children.size() && !m_children[i]->m_id) ++i;
  return i;
}

std::size_t OdGsHighlightBranch::lowerById(OdDbIdStub* id) const {
  const auto first = m_children.begin() + std::ptrdiff_t(transientEnd());
  const auto it = std::lower_bound(first, m_children.end(), id, [](const OdGsHighlightBranchPtr& c, OdDbIdStub* v) {
    // std::less gives a total order even for pointers to unrelated objects, which the plain
    // operator does not promise.
    return std::less<OdDbIdStub*>()(c->m_id, v);
  });
  return std::size_t(it - m_children.begin());
}

std::size_t OdGsHighlightBranch::lowerByDrawable(const OdGiDrawable* drawable) const {
  const auto last = m_children.begin() + std::ptrdiff_t(transientEnd());
  const auto it =
      std::lower_bound(m_children.begin(), last, drawable, [](const OdGsHighlightBranchPtr& c, const OdGiDrawable* v) {
        return std::less<const OdGiDrawable*>()(c->m_drawable.get(), v);
      });
  return std::size_t(it - m_children.begin());
}

OdGsHighlightBranch* OdGsHighlightBranch::findChildById(OdDbIdStub* id) const {
  if (!id) return nullptr;
  const std::size_t i = lowerById(id);
  return i < m_children.size() && m_children[i]->m_id == id ? m_children[i].get() : nullptr;
}

OdGsHighlightBranch* OdGsHighlightBranch::findChildByDrawable(const OdGiDrawable* drawable) const {
  if (!drawable) return nullptr;
  const std::size_t i = lowerByDrawable(drawable);
  // The lower bound may be transientEnd itself, which is past the list or at the first persistent
  // child, so the index is checked against that border.
  return i < transientEnd() && m_children[i]->m_drawable.get() == drawable ? m_children[i].get() : nullptr;
}

OdGsHighlightBranch* OdGsHighlightBranch::childForId(OdDbIdStub* id) {
  // A child without an id would count as transient and break the order of the two runs, so null
  // makes no child.
  if (!id) return nullptr;
  if (OdGsHighlightBranch* found = findChildById(id)) return found;
  const std::size_t i = lowerById(id);
  m_children.insert(m_children.begin() + std::ptrdiff_t(i), makeHighlightBranch(id));
  // The list keeps the ownership; the caller gets a plain pointer that is good only while the
  // child is held.
  return m_children[i].get();
}

OdGsHighlightBranch* OdGsHighlightBranch::childForDrawable(const OdGiDrawable* drawable) {
  if (!drawable) return nullptr;
  if (OdGsHighlightBranch* found = findChildByDrawable(drawable)) return found;
  const std::size_t i = lowerByDrawable(drawable);
  m_children.insert(m_children.begin() + std::ptrdiff_t(i), makeHighlightBranchForDrawable(drawable));
  return m_children[i].get();
}

void OdGsHighlightBranch::removeChild(const OdGsHighlightBranch* child) {
  if (!child) return;
  const std::size_t i = child->m_id ? lowerById(child->m_id) : lowerByDrawable(child->m_drawable.get());
  // Comparing the pointer keeps a different branch for the same drawable in the tree.
  if (i < m_children.size() && m_children[i].get() == child) m_children.erase(m_children.begin() + std::ptrdiff_t(i));
}
