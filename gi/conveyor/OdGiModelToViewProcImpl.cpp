// The model-to-view stage. Entries carry geometry either straight to the output (E x ME, E) or,
// while clip boundaries are pushed, into the clip space of the innermost boundary; each clip
// stage clips there and maps its result into the space of the stage around it, the outermost one
// into output space. A boundary known to hide everything is not wired: pushes inside it count.

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/conveyor/OdGiOrthoClipperImpl.h"
#include "gi/conveyor/OdGiXformImpl.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Compares without a tolerance: a matrix that is off by 1e-15 counts as a real transform and is
// multiplied in, so no small change of view is lost.
bool isExactIdentity(const OdGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m(r, c) != (r == c ? 1.0 : 0.0)) return false;
  return true;
}

double valueOf(const double (&values)[kGiDeviationKindCount], OdUInt32 kind) {
  // Checked before the read, so a kind outside the table throws instead of reading past the array.
  if (kind >= kGiDeviationKindCount) throw OdError(eInvalidIndex);
  return values[kind];
}

OdArray<double> zeroValues() {
  OdArray<double> values;
  for (OdUInt32 k = 0; k < kGiDeviationKindCount; ++k) values.append(0.0);
  return values;
}

// Answers 0.0 for every kind. The processor derives from it so that its own address can stand in
// m_clipSource as the mark "no source, use the fixed values".
class ZeroDeviation : public OdGiDeviation {
 public:
  double toleranceFor(OdUInt32, const OdGePoint3d&) const override { return 0.0; }
};

// One pushed clip boundary: the clipper works in its clip space, the transform takes the result
// into the space of the enclosing stage (or to output).
class ClipStage : public OdGiDeviation {
 public:
  // The transform is fed by the clipper beside it, and both are members. The link refers to these
  // very objects, which is why copying is ruled out below.
  explicit ClipStage(ClipStage* enclosing) : enclosing(enclosing) {
    xform.inputSide().attachSource(clipper.outputSide());
  }
  ~ClipStage() override { xform.inputSide().detachSource(clipper.outputSide()); }
  ClipStage(const ClipStage&) = delete;
  ClipStage& operator=(const ClipStage&) = delete;

  OdGiConveyorInput& input() { return clipper.inputSide(); }
  OdGiConveyorOutput& output() { return xform.outputSide(); }

  // The clipper asks in clip space while the source answers in world units. The point is taken to
  // the world, and the answer is divided by the scale of that mapping: with toWorld enlarging 4
  // times, a world tolerance of 0.2 becomes 0.05. A scale of zero leaves the answer undivided.
  double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const override {
    const double scale = toWorld.largestAxisScale();
    const double t = source ? source->toleranceFor(kind, OdGeMatrix3d::transformPoint(toWorld, point)) : 0.0;
    return scale != 0.0 ? t / scale : t;
  }

  OdStaticRxObject<OdGiOrthoClipperImpl> clipper;
  OdGeMatrix3d toClip;  // C: world to clip space
  OdStaticRxObject<OdGiXformImpl> xform;
  OdGeMatrix3d toWorld;  // C^-1
  // Set only when the boundary is pushed while a deviation source is in use; with null the stage
  // answers 0.0.
  const OdGiDeviation* source = nullptr;
  ClipStage* enclosing;
  // Zero for a boundary that may let something through. Otherwise 1 for the boundary itself plus 1
  // for each push made inside it.
  OdUInt32 clipAllCount = 0;
  // True once the stage is linked into the chain. A stage that hides everything stays unlinked,
  // and destroyInnermost() then has no links to undo.
  bool wired = false;
};

class OdGiModelToViewProcImpl;

class OdGiModelDeviationImpl : public OdGiDeviationImpl {
 public:
  double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const override;
};

class OdGiEyeDeviationImpl : public OdGiDeviationImpl {
 public:
  double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const override;
};

class OdGiModelToViewProcImpl : public OdGiModelToViewProc, public ZeroDeviation, public OdGiConveyorOutput {
 public:
  OdGiModelToViewProcImpl() {
    // Both deviations reach the matrices through this pointer and cast it back to this class, so
    // it has to be set before the first tolerance is asked for.
    m_modelDeviation.m_owner = this;
    m_eyeDeviation.m_owner = this;
  }
  // Stages go from the innermost outwards, since each one hands the entries back to the stage
  // around it, which must still exist.
  ~OdGiModelToViewProcImpl() override {
    while (m_innermost) destroyInnermost();
  }

  void bindConveyorContext(OdGiConveyorContext* context) override {
    m_context = context;
    m_modelEntry.bindConveyorContext(context);
    m_eyeEntry.bindConveyorContext(context);
  }
  OdGiConveyorInput& modelEntry() override { return m_modelEntry.inputSide(); }
  OdGiConveyorInput& eyeEntry() override { return m_eyeEntry.inputSide(); }
  OdGiConveyorOutput& outputSide() override { return *this; }

  void setEyeToOutputTransform(const OdGeMatrix3d& matrix) override {
    m_eyeToOutput = matrix;
    // Entries carry this matrix only when no clip stage is wired. Otherwise they end in clip
    // space, and the matrix matters only in the outermost stage's transform, loaded next.
    reload();
    // The outermost clip stage maps into output space.
    if (ClipStage* outer = outermostWired()) outer->xform.loadMatrix(m_eyeToOutput * m_worldToEye * outer->toWorld);
  }
  const OdGeMatrix3d& eyeToOutputTransform() const override { return m_eyeToOutput; }

  void setEyeCoordinateSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                              const OdGeVector3d& zAxis) override {
    m_eyeToWorld.setToIdentity();
    const OdGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
    // Axes and origin become the columns of the eye-to-world matrix. With the origin at (10, 0, 0)
    // and the standard axes, the inverse moves by -10, so world point (10, 0, 0) lands on the
    // eye's origin.
    for (int c = 0; c < 3; ++c) {
      m_eyeToWorld(0, c) = axes[c]->x, m_eyeToWorld(1, c) = axes[c]->y, m_eyeToWorld(2, c) = axes[c]->z;
    }
    m_eyeToWorld(0, 3) = origin.x, m_eyeToWorld(1, 3) = origin.y, m_eyeToWorld(2, 3) = origin.z;
    m_worldToEye = m_eyeToWorld.inverse();
    m_eyeToWorldValid = true;
    const bool was = m_nonIdentity;
    m_nonIdentity = !isExactIdentity(m_worldToEye);
    // Identity before and after means no matrix derived from the view has changed, so the reloads
    // are skipped.
    if (was == m_nonIdentity && !m_nonIdentity) return;
    // With no model transform pushed, model and world coordinates are the same, so the eye frame
    // itself is the eye-to-model matrix and needs no inversion.
    if (m_stack.empty()) {
      m_eyeToModel = m_eyeToWorld;
      m_eyeToModelValid = true;
    } else {
      m_eyeToModelValid = false;
    }
    reload();
    reloadOutermost();
  }

  void setWorldToEyeTransform(const OdGeMatrix3d& matrix) override {
    m_worldToEye = matrix;
    const bool was = m_nonIdentity;
    m_nonIdentity = !isExactIdentity(m_worldToEye);
    if (was == m_nonIdentity && !m_nonIdentity) return;
    m_eyeToModelValid = false;
    // The inverse must be settled or marked stale before reload(), which asks
    // eyeToWorldTransform() for it when a clip stage is wired.
    if (!m_nonIdentity) {
      m_eyeToWorld.setToIdentity();
      m_eyeToWorldValid = true;
    } else {
      m_eyeToWorldValid = false;
    }
    reload();
    reloadOutermost();
  }
  const OdGeMatrix3d& worldToEyeTransform() const override { return m_worldToEye; }
  const OdGeMatrix3d& eyeToWorldTransform() const override {
    // The inverse is worked out on first use after a change and then kept. The returned reference
    // is to this cache, so a later change of the view alters what the caller sees through it.
    if (!m_eyeToWorldValid) {
      m_eyeToWorld = m_worldToEye.inverse();
      m_eyeToWorldValid = true;
    }
    return m_eyeToWorld;
  }
  const OdGeMatrix3d& modelToEyeTransform() const override { return m_modelToEye; }
  const OdGeMatrix3d& eyeToModelTransform() const override {
    if (!m_eyeToModelValid) {
      m_eyeToModel = m_modelToEye.inverse();
      m_eyeToModelValid = true;
    }
    return m_eyeToModel;
  }

  // The stack holds finished products, not single matrices: after pushing A and then B the top is
  // A x B, so a point goes through B first. A pop therefore needs no inverse to get back to A.
  void pushModelTransform(const OdGeMatrix3d& matrix) override {
    if (m_stack.empty())
      m_stack.push_back(matrix);
    else
      m_stack.push_back(m_stack.back() * matrix);
    m_worldToModelValid = false;
    m_eyeToModelValid = false;
    reload();
  }
  void popModelTransform() override {
    if (m_stack.empty()) throw OdError(eInvalidIndex);
    m_stack.pop_back();
    m_worldToModelValid = false;
    m_eyeToModelValid = false;
    reload();
  }
  // The reference points into the stack, and a later push or pop can leave it dangling; copy the
  // matrix if it has to outlive one.
  const OdGeMatrix3d& modelToWorldTransform() const override { return m_stack.empty() ? m_identity : m_stack.back(); }
  const OdGeMatrix3d& worldToModelTransform() const override {
    // An empty stack is answered before the cache is looked at, so the stale flag left by the last
    // pop does no harm.
    if (m_stack.empty()) return m_identity;
    if (!m_worldToModelValid) {
      m_worldToModel = m_stack.back().inverse();
      m_worldToModelValid = true;
    }
    return m_worldToModel;
  }

  OdGiXform& modelEntryTransform() override { return m_modelEntry; }
  const OdGiXform& modelEntryTransform() const override { return m_modelEntry; }
  OdGiXform& eyeEntryTransform() override { return m_eyeEntry; }
  const OdGiXform& eyeEntryTransform() const override { return m_eyeEntry; }

  void pushClipBoundaryWithExtra(const OdGiClipBoundary& boundary, const void*) override { pushClipBoundary(boundary); }
  void pushClipBoundary(const OdGiClipBoundary& boundary) override;
  void popClipBoundary() override;
  bool hasClipBoundary() const override { return m_innermost != nullptr; }
  bool clipsEverything() const override { return m_innermost && m_innermost->clipAllCount > 0; }

  void setDeviationValues(const OdArray<double>& values) override {
    double copy[kGiDeviationKindCount] = {0.0, 0.0, 0.0, 0.0, 0.0};
    // A short array leaves the remaining kinds at 0.0, and surplus entries are ignored for the two
    // entry deviations.
    for (OdUInt32 k = 0; k < kGiDeviationKindCount && k < values.size(); ++k) copy[k] = values[k];
    for (OdUInt32 k = 0; k < kGiDeviationKindCount; ++k)
      m_modelDeviation.m_values[k] = m_eyeDeviation.m_values[k] = copy[k];
    m_modelDeviation.m_source = m_eyeDeviation.m_source = nullptr;
    // Puts the mark back, so that the next pushClipBoundary() takes the fixed values, scaled for
    // its clip space, rather than asking a source.
    m_clipSource = static_cast<const ZeroDeviation*>(this);
    m_clipValues = values;
  }
  void setDeviationSource(const OdGiDeviation* deviation) override {
    m_modelDeviation.m_source = m_eyeDeviation.m_source = deviation;
    m_clipSource = deviation;
  }
  // Not null while fixed values are in use: it is then this object's own zero deviation, so a test
  // for null does not tell whether a source was set.
  const OdGiDeviation* deviationSource() const override { return m_clipSource; }
  const OdGiDeviation& modelDeviation() const override { return m_modelDeviation; }
  const OdGiDeviation& eyeDeviation() const override { return m_eyeDeviation; }

  // Output part.
  void routeTo(OdGiConveyorGeometry& destination) override {
    // Remembered even when a clip stage takes the output, because pushing a first boundary and
    // removing the last one both route to it again.
    m_destination = &destination;
    // With a stage wired the entries feed the clip chain, and only the outermost stage touches the
    // destination. Routing the entries there as well would let geometry past the clippers.
    if (ClipStage* outer = outermostWired()) {
      outer->output().routeTo(destination);
    } else {
      m_modelEntry.outputSide().routeTo(destination);
      m_eyeEntry.outputSide().routeTo(destination);
    }
  }
  OdGiConveyorGeometry& routedTo() override { return *m_destination; }

  const OdGeMatrix3d* top() const { return m_stack.empty() ? nullptr : &m_stack.back(); }

 private:
  // The innermost stage that geometry goes through: a stage that hides everything is not wired,
  // and only the outermost unwired one can be innermost.
  ClipStage* innermostWired() const {
    ClipStage* s = m_innermost;
    while (s && !s->wired) s = s->enclosing;
    return s;
  }
  ClipStage* outermostWired() const { return m_outermost && m_outermost->wired ? m_outermost : nullptr; }

  void reloadOutermost() {
    // Read from right to left: clip space to world, world to eye, eye to output. Inner stages map
    // from one clip space to the next and do not depend on the view, so they need no reload.
    if (ClipStage* outer = outermostWired()) outer->xform.loadMatrix(m_eyeToOutput * m_worldToEye * outer->toWorld);
  }

  // Recomputes the model-to-eye matrix and both entry matrices from the current state. It has to
  // follow each change of the model stack, the view or the set of wired stages.
  void reload() {
    const OdGeMatrix3d* t = top();
    // The four cases leave out products with an identity.
    if (t && m_nonIdentity)
      m_modelToEye = m_worldToEye * *t;
    else if (t)
      m_modelToEye = *t;
    else if (m_nonIdentity)
      m_modelToEye = m_worldToEye;
    else
      m_modelToEye.setToIdentity();
    if (ClipStage* s = innermostWired()) {
      // The entry now ends in the innermost clip space, so the model transform is followed by
      // world-to-clip, and view and output matrices play no part. Eye geometry first has to go
      // back to the world.
      m_modelEntry.loadMatrix(t ? s->toClip * *t : s->toClip);
      m_eyeEntry.loadMatrix(s->toClip * eyeToWorldTransform());
    } else {
      m_modelEntry.loadMatrix(m_eyeToOutput * m_modelToEye);
      m_eyeEntry.loadMatrix(m_eyeToOutput);
    }
  }

  void attachEntries(OdGiConveyorInput& input) {
    input.attachSource(m_modelEntry.outputSide());
    input.attachSource(m_eyeEntry.outputSide());
  }
  void detachEntries(OdGiConveyorInput& input) {
    input.detachSource(m_modelEntry.outputSide());
    input.detachSource(m_eyeEntry.outputSide());
  }

  // Unlinks the innermost stage and gives the entries back to the stage around it, or to the
  // destination if there is none. The entry matrices are left as they were, so a caller that goes
  // on drawing must call reload() afterwards.
  void destroyInnermost() {
    ClipStage* s = m_innermost;
    if (s->wired) {
      s->clipper.bindConveyorContext(nullptr);
      detachEntries(s->input());
      // The stage around a wired one is itself wired, because pushes inside a hidden one are only
      // counted. Its input can therefore take the entries directly.
      if (ClipStage* p = s->enclosing) {
        p->input().detachSource(s->output());
        attachEntries(p->input());
      } else {
        m_modelEntry.outputSide().routeTo(*m_destination);
        m_eyeEntry.outputSide().routeTo(*m_destination);
      }
    }
    // The enclosing pointer is read before pop_back(), which deletes the stage.
    m_innermost = s->enclosing;
    if (!m_innermost) m_outermost = nullptr;
    m_stages.pop_back();
  }

  OdGiConveyorContext* m_context = nullptr;
  OdGiModelDeviationImpl m_modelDeviation;
  const OdGiDeviation* m_clipSource = static_cast<const ZeroDeviation*>(this);
  OdArray<double> m_clipValues = zeroValues();
  OdGiEyeDeviationImpl m_eyeDeviation;
  OdStaticRxObject<OdGiXformImpl> m_modelEntry;
  OdStaticRxObject<OdGiXformImpl> m_eyeEntry;
  OdGeMatrix3d m_eyeToOutput;
  OdGeMatrix3d m_worldToEye;
  mutable OdGeMatrix3d m_eyeToWorld;
  mutable bool m_eyeToWorldValid = true;
  OdGeMatrix3d m_modelToEye;
  mutable OdGeMatrix3d m_eyeToModel;
  mutable bool m_eyeToModelValid = true;
  // Tells whether m_worldToEye differs from the exact identity; reload() uses it to leave out a
  // product.
  bool m_nonIdentity = false;
  std::vector<OdGeMatrix3d> m_stack;
  mutable OdGeMatrix3d m_worldToModel;
  mutable bool m_worldToModelValid = true;
  ClipStage* m_innermost = nullptr;
  ClipStage* m_outermost = nullptr;
  // Owns the stages in push order; m_innermost, m_outermost and the enclosing links are plain
  // pointers to them. Holding each by unique_ptr keeps its address when the vector grows.
  std::vector<std::unique_ptr<ClipStage>> m_stages;
  // Starts at the shared empty geometry, so there is a valid receiver before routeTo() is called.
  OdGiConveyorGeometry* m_destination = &OdGiEmptyGeometry::defaultInstance();
  const OdGeMatrix3d m_identity;

  friend class OdGiModelDeviationImpl;
  friend class OdGiEyeDeviationImpl;
};

double OdGiModelDeviationImpl::toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const {
  const auto* owner = static_cast<const OdGiModelToViewProcImpl*>(m_owner);
  // Looked up even when a source will answer, so a bad kind throws in both cases.
  const double v = valueOf(m_values, kind);
  const OdGeMatrix3d* top = owner->top();
  // A deviation in world units is that much smaller in the units of geometry that the model
  // transform enlarges on its way to the world.
  const double scale = top ? top->largestAxisScale() : 1.0;
  // With a scale of 10, a world deviation of 0.5 becomes 0.05 in model units. A scale that is
  // zero, tiny, infinite or not a number gives the factor 1, as its reciprocal would be useless.
  const double toModel = scale > 1e-300 && std::isfinite(scale) ? 1.0 / scale : 1.0;
  if (m_source) {
    if (!top) return m_source->toleranceFor(kind, point);
    return m_source->toleranceFor(kind, OdGeMatrix3d::transformPoint(*top, point)) * toModel;
  }
  return top ? v * toModel : v;
}

double OdGiEyeDeviationImpl::toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const {
  const auto* owner = static_cast<const OdGiModelToViewProcImpl*>(m_owner);
  const double v = valueOf(m_values, kind);
  // Only the point is converted. The tolerance is passed on unscaled, so eye units are taken to be
  // as long as world units.
  if (m_source) return m_source->toleranceFor(kind, OdGeMatrix3d::transformPoint(owner->eyeToWorldTransform(), point));
  return v;
}

// The xy box of a boundary (a two-point boundary is a rectangle given by two corners).
struct Box2d {
  // Starts inside out, so the first point added sets all four sides.
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  void add(double x, double y) {
    minX = std::fmin(minX, x), minY = std::fmin(minY, y);
    maxX = std::fmax(maxX, x), maxY = std::fmax(maxY, y);
  }
  // Boxes that merely touch count as overlapping: 0..1 and 1..2 share the value 1. Only a real gap
  // on x or y separates them.
  bool overlaps(const Box2d& o) const { return !(maxX < o.minX || maxY < o.minY || o.maxX < minX || o.maxY < minY); }
};

void OdGiModelToViewProcImpl::pushClipBoundary(const OdGiClipBoundary& boundary) {
  // Nothing can show inside a hidden boundary, so the new one is not looked at, only counted to
  // keep pushes and pops paired.
  if (m_innermost && m_innermost->clipAllCount > 0) {
    ++m_innermost->clipAllCount;
    return;
  }
  ClipStage* parent = m_innermost;
  // Sets the prism first: an outline the clipper refuses leaves the stacks as they were.
  auto created = std::make_unique<ClipStage>(parent);
  ClipStage* s = created.get();
  s->clipper.setBoundaryArray(boundary.points, boundary.backClipOn, boundary.backClipDistance, boundary.frontClipOn,
                              boundary.frontClipDistance);
  const OdGeMatrix3d& T = boundary.toClipSpace;
  const OdGeMatrix3d& B = boundary.inverseBlockTransform;
  // From right to left: world to model, then the inverse of B, then T. The model transform is the
  // one in force now; matrices pushed later do not move this clip space but enter through
  // reload().
  s->toClip = T * B.inverse() * worldToModelTransform();
  s->toWorld = (m_stack.empty() ? B : m_stack.back() * B) * T.inverse();
  m_stages.push_back(std::move(created));
  m_innermost = s;
  if (!m_outermost) m_outermost = s;

  // Looks for a boundary that lies wholly beside its parent. Both need an outline, since planes
  // alone have no box to compare.
  if (parent && boundary.points.size() > 1 && parent->clipper.boundaryPointCount() > 1) {
    const OdGeMatrix3d D = parent->toClip * s->toWorld;
    const OdGeVector3d z = D.axisZ();
    const double length = z.length();
    // The box test is sound only when both prisms run along the same line, in either direction. A
    // tilted prism shifts sideways with height, so its outline at z = 0 says too little.
    if (length > 1e-10 && std::fabs(std::fabs(z.z / length) - 1.0) <= 1e-10) {
      OdGeFlatPointArray parentPoints;
      bool lowerOn = false, upperOn = false;
      double lower = 0.0, upper = 0.0;
      parent->clipper.boundary(parentPoints, lowerOn, lower, upperOn, upper);
      Box2d outer, inner;
      for (const OdGeFlatPoint& p : parentPoints) outer.add(p.x, p.y);
      auto addMapped = [&](double x, double y) {
        const OdGePoint3d q = OdGeMatrix3d::transformPoint(D, OdGePoint3d(x, y, 0.0));
        inner.add(q.x, q.y);
      };
      for (const OdGeFlatPoint& p : boundary.points) addMapped(p.x, p.y);
      // Two corners are not enough once D turns them. Turned by 45 degrees, (0, 0) and (2, 2) both
      // land on x = 0 and give a box without width; the other two corners land near x = -1.41 and
      // x = 1.41 and restore it.
      if (boundary.points.size() == 2) {
        addMapped(boundary.points[0].x, boundary.points[1].y);
        addMapped(boundary.points[1].x, boundary.points[0].y);
      }
      if (!outer.overlaps(inner)) {
        // The stage stays on the stack but out of the chain, so the entries keep feeding the
        // parent. clipsEverything() reports the state from here until the matching pop.
        s->clipAllCount = 1;
        return;
      }
    }
  }

  // Entries feed only the innermost stage; left on the parent as well, they would deliver geometry
  // that skips the new clipper.
  if (parent) detachEntries(parent->input());
  // This is what reload() would give: toClip ends in the inverse of the model transform, which
  // cancels against the model transform itself.
  m_modelEntry.loadMatrix(T * B.inverse());
  attachEntries(s->input());
  m_eyeEntry.loadMatrix(s->toClip * eyeToWorldTransform());
  if (parent) {
    // The result goes through the world into the parent's clip space, where the parent cuts it
    // again. What survives is inside both boundaries.
    s->xform.loadMatrix(parent->toClip * s->toWorld);
    parent->input().attachSource(s->output());
  } else {
    s->xform.loadMatrix(m_eyeToOutput * m_worldToEye * s->toWorld);
    s->output().routeTo(*m_destination);
  }
  s->wired = true;
  s->clipper.bindConveyorContext(m_context);
  if (m_clipSource == static_cast<const ZeroDeviation*>(this)) {
    const double scale = s->toWorld.largestAxisScale();
    OdArray<double> values = m_clipValues;
    // The values are in world units and the clipper works in clip units: with a scale of 10, 0.5
    // becomes 0.05. A scale of 1 needs no division and 0 allows none.
    if (scale != 1.0 && scale != 0.0)
      for (OdUInt32 k = 0; k < values.size(); ++k) values[k] /= scale;
    s->clipper.assignDeviationValues(values);
  } else {
    s->source = m_clipSource;
    // The stage stands between the source and the clipper, because its toleranceFor() converts
    // both the point and the answer.
    s->clipper.attachDeviation(s);
  }
}

void OdGiModelToViewProcImpl::popClipBoundary() {
  if (!m_innermost) throw OdError(eNotApplicable);
  // A hidden boundary with two pushes inside it has the count 3. Two pops bring it down to 1, and
  // the third removes the stage.
  if (m_innermost->clipAllCount > 1) {
    --m_innermost->clipAllCount;
    return;
  }
  destroyInnermost();
  // The entries still hold matrices into the removed clip space; this loads those for the
  // enclosing stage or for the output.
  reload();
}

OdRxObjectPtr createModelToViewProc() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiModelToViewProcImpl, OdGiModelToViewProc>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiModelToViewProc, OdRxObject, OD_T("OdGiModelToViewProc"), createModelToViewProc, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
