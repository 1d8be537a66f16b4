#pragma once
// Walkers over one level of a model's topology. A traverser shares its walker with its copies, so
// stepping one copy moves the others. Every walk ends when the first element comes back; each
// walk also stops after a fixed number of steps, so that a model whose links do not close cannot
// keep a caller walking.

#include <memory>

#include "modeler/brep/OdBrEntity.h"

class OdGeCurve2d;

// The common walker: parent, first element, current (null while at the first).
struct OdIBaseTraverser {
  using StepFn = OdIBrEntity* (*)(OdIBrEntity* parent, OdIBrEntity* first, OdIBrEntity*& cursor);
  OdIBrEntity* parent = nullptr;
  OdIBrEntity* first = nullptr;
  OdIBrEntity* current = nullptr;
  OdIBrEntity* cursor = nullptr;
  StepFn stepFn = nullptr;
  OdUInt64 steps = 0;
  bool attachTo(OdIBrEntity* parentIn, OdIBrEntity* firstIn, OdIBrEntity* start);
  bool finished() const;
  void step();
  void rewind() { attachTo(parent, first, nullptr); }
  // The same parent at the same element; a walker still at its first element (current null) is
  // where one that came round to it is.
  bool sameTraversal(const OdIBaseTraverser& other) const;
  bool isUnattached() const { return parent == nullptr; }
  OdIBrEntity* currentElement() const { return current ? current : first; }
};

// Walks longer than this many steps are cut short (far more than any model holds).
inline constexpr OdUInt64 kBrMaxWalkSteps = 10000000;

class OdBrTraverser {
 public:
  OdBrTraverser();
  virtual ~OdBrTraverser() = default;
  bool atEnd() const { return m_walker->finished(); }
  int advance() {
    m_walker->step();
    return 0;
  }
  int rewindWalk() {
    m_walker->rewind();
    return 0;
  }
  bool sameWalkAs(const OdBrTraverser& other) const;
  bool isUnattached() const { return m_walker->isUnattached(); }
  // The owning entity's ids, shared by the elements handed out.
  const OdBrPath& path() const { return m_path; }

 protected:
  int attach(OdIBrEntity* parent, OdIBrEntity* first, OdIBaseTraverser::StepFn step, const OdBrPath& path);
  std::shared_ptr<OdIBaseTraverser> m_walker;
  OdBrPath m_path;
};

class OdBrBrepEdgeTraverser : public OdBrTraverser {
 public:
  int attachToBrep(const OdBrBrep& brep);
  OdBrEdge currentEdge() const;
};

class OdBrBrepFaceTraverser : public OdBrTraverser {
 public:
  int attachToBrep(const OdBrBrep& brep);
  OdBrFace currentFace() const;
};

class OdBrBrepComplexTraverser : public OdBrTraverser {
 public:
  int attachToBrep(const OdBrBrep& brep);
  OdBrComplex currentComplex() const;
};

class OdBrComplexShellTraverser : public OdBrTraverser {
 public:
  int attachToComplex(const OdBrComplex& complex);
  OdBrShell currentShell() const;
};

class OdBrShellFaceTraverser : public OdBrTraverser {
 public:
  int attachToShell(const OdBrShell& shell);
  OdBrFace currentFace() const;
};

class OdBrFaceLoopTraverser : public OdBrTraverser {
 public:
  int attachToFace(const OdBrFace& face);
  OdBrLoop currentLoop() const;
};

class OdBrEdgeLoopTraverser;

class OdBrLoopEdgeTraverser : public OdBrTraverser {
 public:
  // 3020 for a loop whose first coedge has no edge or no curve (a vertex loop).
  int attachToLoop(const OdBrLoop& loop);
  int attachAtEdgeLoop(const OdBrEdgeLoopTraverser& around);
  OdBrEdge currentEdge() const;
  bool usesEdgeForwards() const;
  // A new curve running along the coedge; null without one.
  OdGeCurve3d* orientedCurveCopy() const;
  // A new parameter-space curve of the coedge, or null (147 in the answer code).
  OdGeCurve2d* parameterCurveCopy() const;
  // Fills the caller's curve, of the kind of the coedge's parameter curve, with it: 0, 147 when
  // the coedge has none, 121 when it is of another kind.
  int fillParameterCurve(OdGeCurve2d& curve) const;
  OdIBrCoedge* currentCoedge() const;
  OdIBrLoop* loopRecord() const;
};

class OdBrLoopVertexTraverser : public OdBrTraverser {
 public:
  int attachToLoop(const OdBrLoop& loop);
  OdBrVertex currentVertex() const;
};

class OdBrEdgeLoopTraverser : public OdBrTraverser {
 public:
  int attachToEdge(const OdBrEdge& edge);
  int attachAtLoopEdge(const OdBrLoopEdgeTraverser& along);
  OdBrLoop currentLoop() const;
  OdIBrCoedge* currentCoedge() const;
};
