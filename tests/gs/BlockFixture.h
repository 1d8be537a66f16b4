#pragma once
// Drawables of block fixtures: leaf shapes, infinite lines, blocks, references (clipped, with
// attributes, multi-insert grids), spaces, and the accessor that tells references apart.

#include <atomic>
#include <vector>

#include "gi/interfaces/OdGiClipBoundary.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "tests/gs/GsTestSupport.h"

namespace gstest {

// A leaf entity: a circle and a short polyline, ByBlock colour unless told otherwise.
class Shape : public TestDrawable {
 public:
  OdGePoint3d center;
  double radius = 1.0;
  OdCmRawColor color = OdCmRawColor(0xC1000000u);  // ByBlock
  OdDbIdStub* layer = nullptr;
  mutable std::atomic<int> drawn{0};
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) {
      t->assignTrueColor(color);
      t->assignLayer(layer);
    }
    return kGiAttrEntity;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    ++drawn;
    draw->worldGeometry()->drawCircleByCenter(center, radius, OdGeVector3d(0, 0, 1));
    const OdGePoint3d p[2] = {center, center + OdGeVector3d(radius, radius, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, p, nullptr, -1);
    return true;
  }
};

// An infinite line or a ray of its own colour.
class Unbounded : public TestDrawable {
 public:
  OdGePoint3d base;
  OdGeVector3d direction;
  bool ray = false;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return kGiAttrEntity; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (ray)
      draw->worldGeometry()->drawRayLine(base, base + direction);
    else
      draw->worldGeometry()->drawInfiniteLine(base, base + direction);
    return true;
  }
};

// A block definition: draws its entities nested.
class Block : public TestDrawable {
 public:
  std::vector<OdSmartPtr<OdGiDrawable>> entities;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return kGiAttrContainer; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    for (const auto& e : entities) draw->worldGeometry()->drawNestedDrawable(e.get());
    return true;
  }
};

// A block reference as the entities draw one: the block transform, an optional clip, the block,
// then the attributes. With columns or rows above one, a multi-insert grid of the block.
class Reference : public TestDrawable {
 public:
  OdSmartPtr<Block> block;
  OdGeMatrix3d xform;
  OdCmRawColor color = OdCmRawColor(0xC3000001u);
  OdDbIdStub* layer = nullptr;
  bool clipped = false;
  bool multi = false;
  int columns = 1, rows = 1;
  double dx = 0.0, dy = 0.0;
  std::vector<OdSmartPtr<OdGiDrawable>> attributes;
  // Whether the attributes are announced (markAttributesFollow) before they are drawn.
  bool announcesAttributes = true;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) {
      t->assignTrueColor(color);
      t->assignLayer(layer);
    }
    return kGiAttrEntity | kGiAttrCompound;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    OdGiWorldGeometry* g = draw->worldGeometry();
    g->stackMatrix(xform);
    if (clipped) {
      OdGiClipBoundary b;
      b.normal = OdGeVector3d(0, 0, 1);
      b.points.push_back(OdGeFlatPoint(-1.5, -1.5));
      b.points.push_back(OdGeFlatPoint(1.5, 1.5));
      g->stackClipOutline(b);
    }
    for (int r = 0; r < rows && !draw->isAbortRequested(); ++r)
      for (int c = 0; c < columns && !draw->isAbortRequested(); ++c) {
        g->stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(c * dx, r * dy, 0)));
        g->drawNestedDrawable(block.get());
        g->unstackMatrix();
      }
    g->unstackMatrix();
    if (!attributes.empty()) {
      if (announcesAttributes) g->markAttributesFollow();
      for (int r = 0; r < rows && !draw->isAbortRequested(); ++r)
        for (int c = 0; c < columns && !draw->isAbortRequested(); ++c) {
          const OdGeVector3d offset = OdGeMatrix3d::transformVector(xform, OdGeVector3d(c * dx, r * dy, 0));
          g->stackMatrix(OdGeMatrix3d::makeTranslationMatrix(offset));
          for (const auto& a : attributes) {
            if (draw->isAbortRequested()) break;
            g->drawNestedDrawable(a.get());
          }
          g->unstackMatrix();
        }
    }
    if (clipped) g->unstackClipOutline();
    return true;
  }
};

// A space: its entities nested, nothing of its own.
class Space : public Block {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
};

// Tells references apart from other drawables, as the database side does.
class TestAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  bool isBlockReference(const OdGiDrawable* d, bool* multi) const override {
    const auto* r = dynamic_cast<const Reference*>(d);
    if (!r) return false;
    if (multi) *multi = r->multi;
    return true;
  }
};

inline OdSmartPtr<Unbounded> unbounded(const OdGePoint3d& base, const OdGeVector3d& direction, bool ray) {
  OdSmartPtr<Unbounded> u = OdRxObjectImpl<Unbounded>::createObject();
  u->base = base;
  u->direction = direction;
  u->ray = ray;
  return u;
}

inline OdGeMatrix3d placement(double x, double y, double angle = 0.0, double scale = 1.0) {
  return OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(x, y, 0)) *
         OdGeMatrix3d::makeRotationMatrix(angle, OdGeVector3d(0, 0, 1)) * OdGeMatrix3d::makeUniformScaling(scale);
}

inline OdSmartPtr<Shape> shape(double x, double y, double r) {
  OdSmartPtr<Shape> s = OdRxObjectImpl<Shape>::createObject();
  s->center = OdGePoint3d(x, y, 0);
  s->radius = r;
  return s;
}

inline OdSmartPtr<Reference> reference(Block* block, const OdGeMatrix3d& xform) {
  OdSmartPtr<Reference> r = OdRxObjectImpl<Reference>::createObject();
  r->block = block;
  r->xform = xform;
  return r;
}

// A reference clipped to the square -1.5 .. 1.5 of its block.
inline OdSmartPtr<Reference> clippedReference(Block* block, const OdGeMatrix3d& xform) {
  OdSmartPtr<Reference> r = reference(block, xform);
  r->clipped = true;
  return r;
}

// A multi-insert of 3 columns 10 apart and 2 rows 5 apart.
inline OdSmartPtr<Reference> gridReference(Block* block, const OdGeMatrix3d& xform) {
  OdSmartPtr<Reference> r = reference(block, xform);
  r->multi = true;
  r->columns = 3;
  r->rows = 2;
  r->dx = 10;
  r->dy = 5;
  return r;
}

// Three levels of blocks: a leaf of two shapes, a middle block with a shape and two references
// of the leaf (one scaled), a top block with a scaled reference of the middle block and a shape.
struct NestedBlocks {
  OdSmartPtr<Block> leaf = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Block> middle = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Block> top = OdRxObjectImpl<Block>::createObject();
  NestedBlocks() {
    leaf->entities.push_back(shape(0, 0, 1).get());
    leaf->entities.push_back(shape(1, 0.5, 0.25).get());
    middle->entities.push_back(shape(-2, 0, 0.5).get());
    middle->entities.push_back(reference(leaf.get(), placement(2, 0, 0.3)).get());
    middle->entities.push_back(reference(leaf.get(), placement(4, 1, 1.2, 0.5)).get());
    top->entities.push_back(reference(middle.get(), placement(0, 3, -0.4, 2)).get());
    top->entities.push_back(shape(5, 5, 1).get());
  }
};

}  // namespace gstest
