/*
 * Finds the box around what a view shows, in the view's eye frame. collectViewExtents walks the
 * root drawables and has each one drawn into an extents calculator, growing one shared box. When
 * the view only maps axes onto axes, that box is gathered in world space and its corners are
 * carried over at the end; otherwise points are transformed while drawing. A view that draws
 * nothing reports false and leaves the caller's block as it was.
 */
#include "gs/view/OdGsViewMeasure.h"

#include <cmath>

#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gi/interfaces/OdGiModule.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Measures under a transform: two opposite corners of a box that a drawable declares no longer
// bound it once turned, its eight corners do.
class TurnedExtCalc : public OdGiExtCalc {
 public:
  // Turn a unit square by 45 degrees: (0,0) and (1,1) land on (0,0) and (0,1.41), a box without
  // width, while (1,0) and (0,1) bring in x from -0.71 to 0.71.
  void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) override {
    OdGePoint3d corners[8];
    for (int i = 0; i < 8; ++i)
      corners[i].set((i & 1) ? maxPoint.x : minPoint.x, (i & 2) ? maxPoint.y : minPoint.y,
                     (i & 4) ? maxPoint.z : minPoint.z);
    drawPolylinePoints(8, corners, nullptr, -1);
    OdGiExtCalc::declareDrawableBox(minPoint, maxPoint);
  }
};

// The vectorizer's stages come from the graphics interface module, held for a measurement.
struct GiModuleHold {
  GiModuleHold() { loadGiModule(); }
  ~GiModuleHold() { releaseGiModule(); }
};

// Grows the box rather than replacing it, so results add up over calls; it stays untouched when
// nothing was drawn.
bool takeMeasured(const OdGiExtCalc& calc, OdGeExtents3d& into) {
  OdGeExtents3d drawn;
  if (!calc.accumulatedExtents(drawn) || !drawn.isNonEmpty()) return false;
  into.includeExtents(drawn);
  return true;
}

}  // namespace

namespace odview {

bool measureDrawable(OdGiContext* context, const OdGiDrawable* drawable, OdGeExtents3d& world) {
  if (!drawable) return false;
  // Declared before calc, so it is destroyed after it and the module outlives the calculator.
  GiModuleHold hold;
  OdStaticRxObject<OdGiExtCalc> calc;
  calc.useGiContext(context);
  calc.setSkipFrozenLayers(true);
  calc.drawNestedDrawable(drawable);
  return takeMeasured(calc, world);
}

bool measureDrawableInEye(OdGiContext* context, const OdGiDrawable* drawable, const OdGeMatrix3d& worldToEye,
                          OdGeExtents3d& eye) {
  if (!drawable) return false;
  GiModuleHold hold;
  OdStaticRxObject<TurnedExtCalc> calc;
  calc.useGiContext(context);
  calc.setSkipFrozenLayers(true);
  calc.stackMatrix(worldToEye);
  calc.drawNestedDrawable(drawable);
  calc.unstackMatrix();
  return takeMeasured(calc, eye);
}

// A quarter turn about z passes, with one entry per column; a 45 degree turn fails, as its first
// column holds two entries of 0.71. Translation is not looked at.
bool keepsAxes(const OdGeMatrix3d& worldToEye) {
  constexpr double kTolerance = 1e-10;
  for (int column = 0; column < 3; ++column) {
    int nonZero = 0;
    for (int row = 0; row < 3; ++row)
      if (std::fabs(worldToEye(row, column)) > kTolerance) ++nonZero;
    if (nonZero != 1) return false;
  }
  return true;
}

void eyeBoxOf(const OdGeExtents3d& world, const OdGeMatrix3d& worldToEye, OdGeBoundBlock3d& box) {
  OdGeExtents3d eye;
  const OdGePoint3d& a = world.minPoint();
  const OdGePoint3d& b = world.maxPoint();
  for (int i = 0; i < 8; ++i) {
    const OdGePoint3d corner((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
    eye.includePoint(OdGeMatrix3d::transformPoint(worldToEye, corner));
  }
  box.set(eye.minPoint(), eye.maxPoint());
}

}  // namespace odview

bool OdGsViewImpl::collectViewExtents(OdGeBoundBlock3d& block) const {
  OdGiContext* context = drawingContext();
  if (!context) context = &DummyContext::shared();
  const OdGeMatrix3d toEye = worldToEyeTransform();
  const bool plan = odview::keepsAxes(toEye);
  // In world coordinates when plan is true, else in eye coordinates; plan is fixed before the
  // loop, so the two never mix.
  OdGeExtents3d measured;
  bool drawn = false;
  for (const OdGsViewDrawableEntry& entry : rootDrawables()) {
    OdSmartPtr<OdGiDrawable> drawable = openEntryDrawable(entry);
    if (drawable.isNull()) continue;
    // The entry is a space: its entities are the drawing's own.
    const OdGiExpansionBudget::ItemsInside items;
    if (plan ? odview::measureDrawable(context, drawable.get(), measured)
             : odview::measureDrawableInEye(context, drawable.get(), toEye, measured))
      drawn = true;
  }
  if (!drawn) return false;
  if (plan)
    odview::eyeBoxOf(measured, toEye, block);
  else
    block.set(measured.minPoint(), measured.maxPoint());
  return true;
}
