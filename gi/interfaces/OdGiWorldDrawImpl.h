#pragma once
// The plain world drawing context: world draw, world geometry and sub-entity traits in one object.
// Its traits answer what was set; its geometry draws nothing. Measuring and recording contexts
// derive from it (OdGiTransformed adds a stack of model transforms).

#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"

class OdGiWorldDrawImpl : public OdGiWorldDraw, public OdGiWorldGeometry, public OdGiSubEntityTraits {
 public:
  OdGiWorldDrawImpl() = default;
  ~OdGiWorldDrawImpl() override = default;

  void setContext(OdGiContext* context) { m_context = context; }

  // Drawing context.
  OdGiSubEntityTraits* entityTraits() const override { return const_cast<OdGiWorldDrawImpl*>(this); }
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<OdGiWorldDrawImpl*>(this); }
  OdGiContext* drawContext() const override { return m_context; }

  // Traits: what was set.
  void assignColorIndex(OdUInt16 index) override { m_colorIndex = index; }
  OdUInt16 currentColorIndex() const override { return m_colorIndex; }
  void assignTrueColor(const OdCmRawColor& color) override { m_trueColor = color; }
  OdCmRawColor currentTrueColor() const override { return m_trueColor; }
  void assignLayer(OdDbIdStub* id) override { m_layer = id; }
  OdDbIdStub* currentLayer() const override { return m_layer; }
  void assignLinetype(OdDbIdStub* id) override { m_linetype = id; }
  OdDbIdStub* currentLinetype() const override { return m_linetype; }
  void assignFillMode(OdInt32 mode) override { m_fillMode = mode; }
  OdInt32 currentFillMode() const override { return m_fillMode; }
  void assignLineWeight(int lineweight) override { m_lineweight = lineweight; }
  int currentLineWeight() const override { return m_lineweight; }
  void assignLinetypeScale(double scale) override { m_linetypeScale = scale; }
  double currentLinetypeScale() const override { return m_linetypeScale; }
  void assignThickness(double thickness) override { m_thickness = thickness; }
  double currentThickness() const override { return m_thickness; }

 protected:
  OdGiContext* m_context = nullptr;

 private:
  OdUInt16 m_colorIndex = 256;
  OdCmRawColor m_trueColor;
  OdDbIdStub* m_layer = nullptr;
  OdDbIdStub* m_linetype = nullptr;
  OdInt32 m_fillMode = kGiFillNever;
  int m_lineweight = -1;
  double m_linetypeScale = 1.0;
  double m_thickness = 0.0;
};

// A world drawing context with a stack of model transforms: each node holds the accumulated
// matrix, a second matrix and a flag.
template <class T>
class OdGiTransformed : public T {
 public:
  struct Node {
    OdGeMatrix3d matrix;
    OdGeMatrix3d second;
    bool flag = false;
  };

  OdGeMatrix3d stackedModelMatrix() const override { return m_stack.empty() ? OdGeMatrix3d() : m_stack.back().matrix; }
  OdGeMatrix3d stackedInverseModelMatrix() const override { return stackedModelMatrix().inverse(); }
  void stackMatrix(const OdGeMatrix3d& m) override {
    Node node;
    node.matrix = m_stack.empty() ? m : m_stack.back().matrix * m;
    m_stack.push_back(node);
  }
  void stackMatrixFromNormal(const OdGeVector3d& normal) override {
    this->stackMatrix(OdGeMatrix3d::normalFrameToWorld(normal));
  }
  void unstackMatrix() override {
    if (!m_stack.empty()) m_stack.pop_back();
  }
  std::size_t stackDepth() const { return m_stack.size(); }

 private:
  std::vector<Node> m_stack;
};
