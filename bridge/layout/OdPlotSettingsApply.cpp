// Plot settings applied to a layout helper's view and output rectangle.

#include "bridge/layout/OdPlotSettingsApply.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "bridge/view/OdAbstractViewPE.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbViewportTable.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"

namespace {

// Paper lengths stay in millimetres until they are turned into device rectangles: a width of 210
// mm gives 595.27 points, cut to 595.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Cuts toward zero and saturates at both ends, because casting a double outside the integer range
// is undefined. The comparisons are negated so that a NaN fails the first one and gives INT32_MIN.
OdInt32 truncated(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (!(value < 2147483647.0)) return INT32_MAX;
  return static_cast<OdInt32>(value);
}

// Two device coordinates added, kept within the integers (a plot offset far off the paper
// saturates).
OdInt32 summed(OdInt32 a, OdInt32 b) { return truncated(double(OdInt64(a) + b)); }

// Opens for read and checks the class, so callers get a typed, non-null pointer or an exception.
template <class T>
OdSmartPtr<T> openOrThrowAs(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(object);
  if (typed.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return typed;
}

}  // namespace

void applyPlotSettings(OdGsDCRect& plotArea, OdGsDevice* device, OdDbDatabase* database) {
  if (!database) throw OdError_NotThatKindOfClass(nullptr, OdDbDatabase::desc());
  OdDbLayoutPtr layout = openOrThrowAs<OdDbLayout>(database->layoutIdOfCurrentSpace());
  OdGsLayoutHelperPtr helper = OdGsLayoutHelperPtr::cast(device);
  if (helper.isNull())
    throw OdError_NotThatKindOfClass(device ? device->classDescriptor() : nullptr, OdGsLayoutHelper::desc());
  const bool model = !OdGsModelLayoutHelperPtr::cast(device).isNull();

  const bool standard = layout->usesStandardScale();
  // Standard scale type 0 is fit to paper: the scale read below is then replaced once the plotted
  // field is known.
  bool fit = standard && layout->fetchStandardScaleType() == 0;
  bool centred = layout->isPlotCentered();
  const bool inches = layout->fetchPaperUnits() == 0;
  double W = 0, H = 0, ox = 0, oy = 0, ix = 0, iy = 0, mL = 0, mB = 0, mR = 0, mT = 0;
  layout->fetchPaperSize(W, H);
  layout->fetchPlotOrigin(ox, oy);
  layout->fetchPaperImageOrigin(ix, iy);
  layout->fetchPaperMargins(mL, mB, mR, mT);
  const int type = layout->fetchPlotType();
  const int rotation = layout->fetchPlotRotation();
  // A quarter turn works in the turned sheet's frame, so sizes, origins and margins change places
  // together. The margins are copied first because each is overwritten: left 5, bottom 10, right
  // 15, top 20 become left 20, bottom 5, right 10, top 15.
  if (rotation == 1 || rotation == 3) {
    std::swap(W, H);
    std::swap(ox, oy);
    const double left = mL, bottom = mB, right = mR, top = mT;
    mT = right, mR = bottom, mB = left, mL = top;
  }
  double s = 1.0;
  if (standard) {
    s = layout->fetchScaleFactor();
  } else {
    double numerator = 0.0, denominator = 0.0;
    layout->fetchCustomScale(numerator, denominator);
    // Refused as the plot settings validator refuses it.
    if (denominator == 0.0) throw OdError(eInvalidInput);
    s = numerator / denominator;
  }
  // A scale of practically zero counts as 1, since the layout case divides by it.
  if (std::fabs(s) <= 1e-10) s = 1.0;
  // The printable rectangle in millimetres, measured from the sheet's lower left corner. It keeps
  // this meaning until the plotted size replaces two of its sides further down.
  double left = mL, bottom = mB, right = W - mR, top = H - mT;

  OdGsViewPtr view = helper->activeView();
  OdGsViewImplPtr gsView = OdGsViewImplPtr::cast(view.get());
  if (gsView.isNull()) throw OdError_NotThatKindOfClass(nullptr, OdGsViewImpl::desc());

  // The object that supplies the camera: the named view for type 3, otherwise the overall viewport
  // of a paper layout or the active viewport record of the model.
  OdDbObjectPtr source;
  OdGePoint3d p0;
  if (type == 3) {
    OdSmartPtr<OdDbSymbolTable> views = openOrThrowAs<OdDbSymbolTable>(database->idOfViewTable());
    source = views->lookupId(layout->fetchPlotViewName()).fetchObjectOrThrow(OdDb::kForRead);
  } else if (!model) {
    source = layout->fetchOverallViewportId().fetchObjectOrThrow(OdDb::kForRead);
  } else {
    OdSmartPtr<OdDbViewportTable> table = openOrThrowAs<OdDbViewportTable>(database->idOfViewportTable());
    source = table->activeRecordId().fetchObjectOrThrow(OdDb::kForRead);
  }
  // p0 is the target as the object itself stores it, while t below comes from the view extension.
  // The two may differ, and fromWindow adds the difference to its centre.
  if (OdDbViewportPtr viewport = OdDbViewportPtr::cast(source)) {
    p0 = viewport->fetchViewTarget();
  } else if (OdDbAbstractViewTableRecordPtr record = OdDbAbstractViewTableRecord::tryCast(source.get())) {
    p0 = record->fetchTarget();
  } else {
    throw OdError_NotThatKindOfClass(source->classDescriptor(), OdDbViewport::desc());
  }
  OdAbstractViewPEPtr pe = viewExtensionOf(source.get());
  const OdGePoint3d t = pe->fetchViewTarget(source.get());
  const bool perspective = pe->usesPerspectiveProjection(source.get());
  double w = pe->fetchFieldWidth(source.get()), h = pe->fetchFieldHeight(source.get());
  const OdGeVector3d d = pe->fetchViewDirection(source.get());
  const OdGeVector3d u = pe->fetchUpVector(source.get());
  const OdGeMatrix3d toWorld = pe->eyeToWorldTransform(source.get());
  const OdGeMatrix3d toEye = pe->worldToEyeTransform(source.get());
  const bool plan = d.normal().isEqualTo(OdGeVector3d(0, 0, 1));
  OdGePoint3d c = p0;

  // Takes a rectangle in the source view's eye plane: its sides become the field, its midpoint
  // goes to world space as the centre.
  auto fromWindow = [&](double x1, double y1, double x2, double y2) {
    w = x2 - x1;
    h = y2 - y1;
    c = OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d((x1 + x2) / 2.0, (y1 + y2) / 2.0, 0.0)) + (p0 - t);
  };
  switch (type) {
    case 0:
    case 3: c = t; break;
    case 2:
      // Limits are used only when looking straight down the Z axis; any other direction falls
      // through to the extents.
      if (plan) {
        const OdGeFlatPoint low = database->getLIMMIN(), high = database->getLIMMAX();
        fromWindow(low.x, low.y, high.x, high.y);
        break;
      }
      [[fallthrough]];
    case 1: {
      OdGeBoundBlock3d box;
      // The eye box is boxed again in world axes, then that world box is measured in the eye
      // frame, so a twisted view gets a wider field: a flat 10 by 10 square seen in plan at 45
      // degrees gives a world box of 14.14 and a field of 20. Without extents the source's own
      // field and p0 stay.
      if (pe->computeViewExtents(source.get(), box)) {
        OdGeExtents3d world;
        const OdGePoint3d a = box.lowCorner(), b = box.highCorner();
        for (int i = 0; i < 8; ++i)
          world.includePoint(OdGeMatrix3d::transformPoint(
              toWorld, OdGePoint3d((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z)));
        c = world.center();
        OdGeExtents3d eye;
        const OdGePoint3d wa = world.minPoint(), wb = world.maxPoint();
        for (int i = 0; i < 8; ++i)
          eye.includePoint(OdGeMatrix3d::transformPoint(
              toEye, OdGePoint3d((i & 1) ? wb.x : wa.x, (i & 2) ? wb.y : wa.y, (i & 4) ? wb.z : wa.z)));
        w = std::fabs(eye.maxPoint().x - eye.minPoint().x);
        h = std::fabs(eye.maxPoint().y - eye.minPoint().y);
      }
      break;
    }
    case 4: {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      layout->fetchPlotWindow(x1, y1, x2, y2);
      fromWindow(x1, y1, x2, y2);
      break;
    }
    // The field is the printable area itself at the plot scale: 200 mm at scale 0.5 gives a width
    // of 400. The origins are already in the centre, so they are cleared to keep them from
    // shifting the output again, and fit and centring have nothing left to do.
    case 5:
      w = (right - left) / s;
      h = (top - bottom) / s;
      c = OdGePoint3d(w / 2.0 - ix - ox / s, h / 2.0 - iy - oy / s, 0.0);
      if (inches) c = OdGePoint3d(c.x / 25.4, c.y / 25.4, 0.0), w /= 25.4, h /= 25.4;
      fit = centred = false;
      ox = oy = ix = iy = 0.0;
      break;
    default: break;
  }
  // Slides the centre along the view direction into the plane through t, which leaves it at the
  // same place in the picture but at the target's depth.
  if (type != 3) {
    const OdGeVector3d n = d.normal();
    c = c - n * (c - t).dot(n);
  }
  gsView->placeCamera(c + d, c, u, w, h, perspective ? 1 : 0);

  // The field in millimetres, comparable with the printable area; an inch drawing's 10 units
  // become 254.
  const double wp = inches ? w * 25.4 : w, hp = inches ? h * 25.4 : h;
  if (fit) {
    // A field without width or height fits no paper.
    if (wp == 0.0 || hp == 0.0) throw OdError(eInvalidInput);
    // The smaller ratio lets both sides fit: a 100 by 100 field on 200 by 280 mm gets scale 2, not
    // 2.8.
    s = std::min((right - left) / wp, (top - bottom) / hp);
  }
  // Must follow the fit, as it needs the final scale. In the example above the offsets become 0
  // and 40.
  if (centred) {
    ox = ((right - left) - wp * s) / 2.0;
    oy = ((top - bottom) - hp * s) / 2.0;
  }
  // Upside down, the picture hangs from the upper right corner and its offsets run the other way.
  // On 200 mm a centred picture 100 wide has left 100 and offset -50, so it still lands at 50 to
  // 150.
  const bool halfTurn = rotation == 2 || rotation == 3;
  if (halfTurn) {
    left = right - wp * s;
    bottom = top - hp * s;
    ox = -ox, oy = -oy;
  } else {
    right = left + wp * s;
    top = bottom + hp * s;
  }

  const double K = kPointsPerMm;
  OdGsDCRect area{truncated(mL * K), truncated(mB * K), truncated((W - mR) * K), truncated((H - mT) * K)};
  // Type 5 covers the whole printable area; for the others it is cut down to the shifted rectangle
  // of the picture.
  if (type != 5) {
    const OdInt32 sx = truncated(ox * K), sy = truncated(oy * K);
    OdGsDCRect plotted;
    if (halfTurn) {
      plotted = OdGsDCRect{summed(truncated(area.maxX - wp * s * K), sx), summed(truncated(area.maxY - hp * s * K), sy),
                           summed(area.maxX, sx), summed(area.maxY, sy)};
    } else {
      plotted = OdGsDCRect{summed(area.minX, sx), summed(area.minY, sy), summed(truncated(area.minX + wp * s * K), sx),
                           summed(truncated(area.minY + hp * s * K), sy)};
    }
    area = OdGsDCRect{std::max(area.minX, plotted.minX), std::max(area.minY, plotted.minY),
                      std::min(area.maxX, plotted.maxX), std::min(area.maxY, plotted.maxY)};
  }
  plotArea = area;

  // The view fills the whole output rectangle, so that rectangle alone decides place and size on
  // the paper. Unlike plotArea it is not cut to the margins.
  gsView->placeNormalizedViewport(OdGeFlatPoint(0.0, 0.0), OdGeFlatPoint(1.0, 1.0));
  const OdInt32 xa = truncated((left + ox) * K), xb = truncated((right + ox) * K);
  const OdInt32 ya = truncated((bottom + oy) * K), yb = truncated((top + oy) * K);
  // For a half turn the corners are passed exchanged, the larger coordinates first; sorting them
  // would lose the turn.
  const OdGsDCRect output = halfTurn ? OdGsDCRect{xb, yb, xa, ya} : OdGsDCRect{xa, ya, xb, yb};
  device->setOutputRect(output);
}
