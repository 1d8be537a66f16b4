/*
 * Walks a model's topology one level at a time, either downwards from a parent or around an edge.
 * Each attach method gets the first element and stores it in the walker with the parent and a step
 * function. Stepping calls that function until the first element comes back, which marks the end.
 * Elements handed out carry the path taken at attach time, so it passes from complex to shell,
 * face, loop and edge. The loop-edge and edge-loop traversers can each attach at the other's
 * present coedge.
 */
#include "modeler/brep/OdBrTraverser.h"

#include <memory>

#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/curves/OdGeCurve3d.h"

namespace {

// Adapts a typed next-element method to the walker's untyped step signature. The method is a
// template argument, so each instance is a plain function that fits StepFn.
template <class Parent, class Element, Element* (Parent::*Next)(Element*, Element*&)>
OdIBrEntity* stepOf(OdIBrEntity* parent, OdIBrEntity* first, OdIBrEntity*& cursor) {
  Parent* p = dynamic_cast<Parent*>(parent);
  Element* f = dynamic_cast<Element*>(first);
  Element* c = dynamic_cast<Element*>(cursor);
  // Answering the first element is how a step function says the walk is over, so a parent of the
  // wrong class ends it at once.
  if (!p) return first;
  Element* next = (p->*Next)(f, c);
  cursor = c;
  return next;
}

// Partners around an edge: the parent is the first coedge.
OdIBrEntity* partnerStep(OdIBrEntity*, OdIBrEntity* first, OdIBrEntity*& cursor) {
  OdIBrCoedge* f = dynamic_cast<OdIBrCoedge*>(first);
  OdIBrCoedge* c = dynamic_cast<OdIBrCoedge*>(cursor);
  if (!f) return first;
  OdIBrCoedge* next = f->nextPartner(f, c);
  cursor = c;
  return next;
}

// Separates two failures: an entity with no record throws 3021, while a record of another class
// gives null, which the attach methods answer with 121.
template <class T>
T* recordAs(const OdBrEntity& entity) {
  if (!entity.record()) throw OdBrException(kBrErrorUninitialised);
  return dynamic_cast<T*>(entity.record());
}

}  // namespace

// Starts at the given element, or at the first one when start is null. The arguments are checked
// before anything is written, so a refused call leaves the previous walk as it was.
bool OdIBaseTraverser::attachTo(OdIBrEntity* parentIn, OdIBrEntity* firstIn, OdIBrEntity* start) {
  if (!parentIn || !firstIn) return false;
  parent = parentIn;
  first = firstIn;
  // Null stands for being at the first element before any step. Storing first here would make
  // finished() true at once, and the walk would yield nothing.
  current = (!start || start == firstIn) ? nullptr : start;
  cursor = current;
  steps = 0;
  return true;
}

// Also true for a walker never attached, since both pointers are null, so a loop over it runs zero
// times.
bool OdIBaseTraverser::finished() const { return current == first; }

void OdIBaseTraverser::step() {
  if (!stepFn || !parent) return;
  // The count starts again with each attachment or rewind. Step 10000001 is refused and the walk
  // is put at its end, so callers see an ordinary finish.
  if (++steps > kBrMaxWalkSteps) {
    current = first;
    return;
  }
  cursor = current;
  OdIBrEntity* next = stepFn(parent, first, cursor);
  // A walk that falls off its chain ends rather than wandering.
  current = next ? next : first;
}

OdBrTraverser::OdBrTraverser() : m_walker(std::make_shared<OdIBaseTraverser>()) {}

bool OdIBaseTraverser::sameTraversal(const OdIBaseTraverser& other) const {
  return parent == other.parent && currentElement() == other.currentElement();
}

bool OdBrTraverser::sameWalkAs(const OdBrTraverser& other) const { return m_walker->sameTraversal(*other.m_walker); }

// Step function and path are taken over only after the walker accepts the elements. An empty level
// has a null first element and gives 3013, with the former walk left in place.
int OdBrTraverser::attach(OdIBrEntity* parent, OdIBrEntity* first, OdIBaseTraverser::StepFn step,
                          const OdBrPath& path) {
  if (!m_walker->attachTo(parent, first, nullptr)) return kBrErrorNoElement;
  m_walker->stepFn = step;
  m_path = path;
  return 0;
}

int OdBrBrepEdgeTraverser::attachToBrep(const OdBrBrep& brep) {
  OdIBrFile* file = brepInterfaceOf(brep);
  if (!file) return kBrErrorWrongKind;
  // A null first element and a null cursor ask for the start of the chain. The path passed on is
  // null, as no parent element exists here to take one from.
  OdIBrEdge* cursor = nullptr;
  return attach(file, file->nextEdge(nullptr, cursor), &stepOf<OdIBrFile, OdIBrEdge, &OdIBrFile::nextEdge>, nullptr);
}

OdBrEdge OdBrBrepEdgeTraverser::currentEdge() const { return OdBrEdge(m_walker->currentElement(), m_path); }

int OdBrBrepFaceTraverser::attachToBrep(const OdBrBrep& brep) {
  OdIBrFile* file = brepInterfaceOf(brep);
  if (!file) return kBrErrorWrongKind;
  OdIBrFace* cursor = nullptr;
  return attach(file, file->nextFace(nullptr, cursor), &stepOf<OdIBrFile, OdIBrFace, &OdIBrFile::nextFace>, nullptr);
}

OdBrFace OdBrBrepFaceTraverser::currentFace() const { return OdBrFace(m_walker->currentElement(), m_path); }

int OdBrBrepComplexTraverser::attachToBrep(const OdBrBrep& brep) {
  OdIBrFile* file = brepInterfaceOf(brep);
  if (!file) return kBrErrorWrongKind;
  OdIBrComplex* cursor = nullptr;
  return attach(file, file->nextLump(nullptr, cursor), &stepOf<OdIBrFile, OdIBrComplex, &OdIBrFile::nextLump>, nullptr);
}

OdBrComplex OdBrBrepComplexTraverser::currentComplex() const { return OdBrComplex(m_walker->currentElement(), m_path); }

int OdBrComplexShellTraverser::attachToComplex(const OdBrComplex& complex) {
  OdIBrComplex* lump = recordAs<OdIBrComplex>(complex);
  if (!lump) return kBrErrorWrongKind;
  OdIBrShell* cursor = nullptr;
  return attach(lump, lump->nextShell(nullptr, cursor), &stepOf<OdIBrComplex, OdIBrShell, &OdIBrComplex::nextShell>,
                complex.path());
}

OdBrShell OdBrComplexShellTraverser::currentShell() const { return OdBrShell(m_walker->currentElement(), m_path); }

int OdBrShellFaceTraverser::attachToShell(const OdBrShell& shell) {
  OdIBrShell* record = recordAs<OdIBrShell>(shell);
  if (!record) return kBrErrorWrongKind;
  OdIBrFace* cursor = nullptr;
  return attach(record, record->nextFace(nullptr, cursor), &stepOf<OdIBrShell, OdIBrFace, &OdIBrShell::nextFace>,
                shell.path());
}

OdBrFace OdBrShellFaceTraverser::currentFace() const { return OdBrFace(m_walker->currentElement(), m_path); }

int OdBrFaceLoopTraverser::attachToFace(const OdBrFace& face) {
  OdIBrFace* record = recordAs<OdIBrFace>(face);
  if (!record) return kBrErrorWrongKind;
  OdIBrLoop* cursor = nullptr;
  return attach(record, record->nextLoop(nullptr, cursor), &stepOf<OdIBrFace, OdIBrLoop, &OdIBrFace::nextLoop>,
                face.path());
}

OdBrLoop OdBrFaceLoopTraverser::currentLoop() const { return OdBrLoop(m_walker->currentElement(), m_path); }

// Refuses a loop without a usable edge before touching the walker: a record of another class gives
// 121, a missing coedge, edge or needed curve 3020.
int OdBrLoopEdgeTraverser::attachToLoop(const OdBrLoop& loop) {
  OdIBrLoop* record = recordAs<OdIBrLoop>(loop);
  if (!record) return kBrErrorWrongKind;
  OdIBrCoedge* cursor = nullptr;
  OdIBrCoedge* first = record->nextCoedge(nullptr, cursor);
  OdIBrEdge* edge = first ? first->edge() : nullptr;
  if (!edge) return kBrErrorDegenerate;
  if (edge->curveKind() == 54) {
    // The curve is made only to see that it can be: freed whole, through its own destructor.
    OdGeCurve3d* curve = nullptr;
    const int code = edge->getCurve(curve);
    std::unique_ptr<OdGeCurve3d> made(curve);
    if (code != 0) return kBrErrorDegenerate;
  }
  const int code = attach(record, first, &stepOf<OdIBrLoop, OdIBrCoedge, &OdIBrLoop::nextCoedge>, loop.path());
  return code ? kBrErrorDegenerate : 0;
}

// The walk starts at the other traverser's coedge, not at the loop's own first one, so it goes
// round from there and ends when that coedge returns.
int OdBrLoopEdgeTraverser::attachAtEdgeLoop(const OdBrEdgeLoopTraverser& around) {
  OdIBrCoedge* coedge = around.currentCoedge();
  OdIBrLoop* loop = coedge ? coedge->loop() : nullptr;
  if (!loop) return kBrErrorNoElement;
  // The walk continues the other traverser's: its elements carry the same owner.
  return attach(loop, coedge, &stepOf<OdIBrLoop, OdIBrCoedge, &OdIBrLoop::nextCoedge>, around.path());
}

OdIBrCoedge* OdBrLoopEdgeTraverser::currentCoedge() const {
  if (m_walker->isUnattached()) throw OdBrException(kBrErrorUninitialised);
  return dynamic_cast<OdIBrCoedge*>(m_walker->currentElement());
}

OdIBrLoop* OdBrLoopEdgeTraverser::loopRecord() const { return dynamic_cast<OdIBrLoop*>(m_walker->parent); }

OdBrEdge OdBrLoopEdgeTraverser::currentEdge() const {
  OdIBrCoedge* coedge = currentCoedge();
  return OdBrEdge(coedge ? coedge->edge() : nullptr, m_path);
}

bool OdBrLoopEdgeTraverser::usesEdgeForwards() const {
  OdIBrCoedge* coedge = currentCoedge();
  OdIBrLoop* loop = loopRecord();
  return coedge && loop && loop->isCoedgeForward(coedge);
}

OdGeCurve3d* OdBrLoopEdgeTraverser::orientedCurveCopy() const {
  OdIBrCoedge* coedge = currentCoedge();
  OdIBrLoop* loop = loopRecord();
  if (!coedge || !loop || !coedge->edge()) return nullptr;
  return loop->orientedCurveAsGe(coedge->edge());
}

OdGeCurve2d* OdBrLoopEdgeTraverser::parameterCurveCopy() const {
  OdIBrCoedge* coedge = currentCoedge();
  OdIBrLoop* loop = loopRecord();
  if (!coedge || !loop || !coedge->edge()) return nullptr;
  return loop->pcurveAsGe(coedge->edge());
}

int OdBrLoopEdgeTraverser::fillParameterCurve(OdGeCurve2d& curve) const {
  const std::unique_ptr<OdGeCurve2d> own(parameterCurveCopy());
  if (!own) return kBrErrorNoParamCurve;
  // A curve of another kind would leave the caller's object of one class holding another.
  if (own->entityKind() != curve.entityKind()) return kBrErrorWrongKind;
  static_cast<OdGeEntity2d&>(curve) = *own;
  return 0;
}

int OdBrLoopVertexTraverser::attachToLoop(const OdBrLoop& loop) {
  OdIBrLoop* record = recordAs<OdIBrLoop>(loop);
  if (!record) return kBrErrorWrongKind;
  OdIBrVertex* cursor = nullptr;
  return attach(record, record->nextVertex(nullptr, cursor), &stepOf<OdIBrLoop, OdIBrVertex, &OdIBrLoop::nextVertex>,
                loop.path());
}

OdBrVertex OdBrLoopVertexTraverser::currentVertex() const { return OdBrVertex(m_walker->currentElement(), m_path); }

// An edge with no coedge, or whose first coedge belongs to no loop, gives 3020. drawFreeEdges
// depends on that code to recognise an edge outside all faces.
int OdBrEdgeLoopTraverser::attachToEdge(const OdBrEdge& edge) {
  OdIBrEdge* record = recordAs<OdIBrEdge>(edge);
  if (!record) return kBrErrorWrongKind;
  OdIBrCoedge* cursor = nullptr;
  OdIBrCoedge* first = record->nextCoedge(nullptr, cursor);
  if (!first || !first->loop()) return kBrErrorDegenerate;
  // The starting coedge serves as parent too. sameWalkAs compares parents, so two walks round one
  // edge begun at different coedges do not count as the same.
  return attach(first, first, &partnerStep, edge.path()) ? kBrErrorDegenerate : 0;
}

int OdBrEdgeLoopTraverser::attachAtLoopEdge(const OdBrLoopEdgeTraverser& along) {
  OdIBrCoedge* coedge = along.currentCoedge();
  if (!coedge || !coedge->edge()) return kBrErrorDegenerate;
  // Only a coedge of a loop has partners to walk.
  if (!coedge->loop()) return kBrErrorNoElement;
  return attach(coedge, coedge, &partnerStep, along.path()) ? kBrErrorNoElement : 0;
}

OdIBrCoedge* OdBrEdgeLoopTraverser::currentCoedge() const {
  if (m_walker->isUnattached()) throw OdBrException(kBrErrorUninitialised);
  return dynamic_cast<OdIBrCoedge*>(m_walker->currentElement());
}

OdBrLoop OdBrEdgeLoopTraverser::currentLoop() const {
  OdIBrCoedge* coedge = currentCoedge();
  return OdBrLoop(coedge ? coedge->loop() : nullptr, m_path);
}
