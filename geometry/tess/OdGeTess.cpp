/*
 * Binds the shared tessellation steps to contours held by reference-counted pointers.
 * CountedRecords tells the step template how to allocate vertices and how to link and unlink
 * contours, while the Contour methods call those steps and manage lifetimes. Contours form a
 * singly linked chain, and each one deletes its own circular ring of vertices.
 */
#include "geometry/tess/OdGeTess.h"

#include "geometry/tess/OdGeTessSteps.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

struct CountedRecords {
  using Contour = OdGeTess::Contour;
  using Vertex = OdGeTess::Vertex;
  using Handle = OdSmartPtr<Contour>;
  // A piece may outlive the contour it was cut from, so its vertices name the piece.
  static constexpr bool kPiecesOwnTheirVertices = true;

  static Vertex* allocateVertex(Contour*) { return new Vertex{}; }
  static void freeVertex(Contour*, Vertex* v) { delete v; }
  // Takes over the point source and the flat-point flag, but no vertices.
  static Handle newContour(const Contour* like) {
    return Contour::create(like->points, (like->flags & OdGeTess2::kFlatPoints) != 0);
  }
  static Contour* raw(const Handle& h) { return h.get(); }
  static void insertAfter(Contour* c, const Handle& piece) {
    // The piece must take the old successor first; linking it to c before that would drop the rest
    // of the chain.
    piece->nextContour = c->nextContour;
    c->nextContour = piece;
  }
  static Contour* next(const Contour* c) { return c->nextContour.get(); }
  static void unlinkAfter(Contour* predecessor) {
    // Holds the contour after the removed one, so it survives when the assignment releases the
    // removed one. The predecessor must have a successor.
    OdSmartPtr<Contour> after = predecessor->nextContour->nextContour;
    predecessor->nextContour = after;
  }
};

using Steps = odGeTessSteps::Steps<CountedRecords>;

void deleteRing(OdGeTess::Vertex*& first) {
  OdGeTess::Vertex* v = first;
  if (!v) return;
  do {
    OdGeTess::Vertex* next = v->next;
    delete v;
    v = next;
  } while (v != first);
  first = nullptr;
}

}  // namespace

namespace OdGeTess {

OdSmartPtr<Contour> Contour::create(const void* points, bool flatPoints) {
  OdSmartPtr<Contour> c = OdRxObjectImpl<Contour>::createObject();
  c->points = points;
  c->flags = flatPoints ? static_cast<OdUInt32>(OdGeTess2::kFlatPoints) : 0u;
  return c;
}

Contour::~Contour() {
  // Releases the chain in a loop, so a long chain does not nest one destructor call per contour.
  // It stops at a contour someone else still holds, which keeps its own tail.
  while (nextContour && nextContour->referenceCount() == 1) {
    OdSmartPtr<Contour> after = std::move(nextContour->nextContour);
    nextContour = std::move(after);
  }
  deleteRing(firstVertex);
}

Vertex* Contour::addVertex(OdInt32 pointIndex, OdInt32 edgeValue) {
  return Steps::addVertex(this, pointIndex, edgeValue);
}

OdSmartPtr<Contour> Contour::copyChain(bool wholeChain) const { return Steps::copyChain(this, wholeChain); }

OdSmartPtr<Contour> Contour::tessellate(OdUInt32 tessFlags, double tol) {
  // A contour that is not admitted yields an empty result: a fresh contour in copy mode, otherwise
  // this one with its vertices and successors dropped.
  if (!Steps::admits(this)) {
    if (tessFlags & OdGeTess2::kWorkOnCopy) return create(points, (flags & OdGeTess2::kFlatPoints) != 0);
    deleteRing(firstVertex);
    nextContour = nullptr;
    return OdSmartPtr<Contour>(this);
  }
  // In copy mode the whole chain is copied, so the steps leave the caller's contours alone.
  OdSmartPtr<Contour> w = (tessFlags & OdGeTess2::kWorkOnCopy) ? copyChain(true) : OdSmartPtr<Contour>(this);
  Steps::run(w.get(), tessFlags, tol);
  return w;
}

OdSmartPtr<Contour> Contour::ownerReference(const Vertex* vertex) {
  // A null vertex gives a null reference.
  return OdSmartPtr<Contour>(vertex ? vertex->owner : nullptr);
}

}  // namespace OdGeTess
