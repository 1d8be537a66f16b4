#pragma once
// The selection stage (class "OdGiSelectProc"): what is drawn into it is reduced to pieces and
// tested in the x-y plane against a selection area; the drawables that qualify are reported to the
// caller's reactor. Crossing modes (1, 2, 4) report at the first touch, inside modes (0, 3) at the
// end of a drawable none of whose pieces left the area. Mode 2 tests against an open fence.

#include "gi/conveyor/OdGiConveyorNode.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiDeviation;
class OdGiPathNode;
class OdGiViewport;
struct OdGiDrawableDesc;

class SelectionReactor {
 public:
  virtual ~SelectionReactor() = default;
  // Negative: call drawableSelected instead; bit 0 stop; bit 1 mark the drawable as dealt with.
  // Answering 0x80000000 to the probe made when the area is set means paths are not wanted.
  virtual OdInt32 pathSelected(const OdGiPathNode& path, const OdGiViewport* viewport) = 0;
  virtual void drawableSelected(const OdGiDrawableDesc& drawable) = 0;
};

// Bits of the selection flags a drawable's descriptor carries (OdGiDrawableDesc::reserved).
enum OdGiSelectionFlags : OdUInt32 {
  kGiSelDealtWith = 0x1,
  kGiSelLeftArea = 0x2,
  kGiSelLeftInRun = 0x4,
  kGiSelTested = 0x8,
  kGiSelInsideSoFar = 0x10,
  kGiSelStop = 0x20,
  kGiSelReportAtEnd = 0x40
};

class OdGiSelectProc : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSelectProc);

  static constexpr OdInt32 kEndOfSelection = OdInt32(0x80000000u);

  virtual void setSelectionArea(const OdGeFlatPoint* points, OdUInt32 count, OdInt32 mode,
                                SelectionReactor* reactor) = 0;
  virtual void selectionArea(OdArray<OdGeFlatPoint>& points, OdInt32& mode) const = 0;
  // 0 at the end of a drawable, 1 when the selection marker changes within it, negative at the end.
  virtual void endOfDrawable(OdInt32 phase) = 0;
  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
};

using OdGiSelectProcPtr = OdSmartPtr<OdGiSelectProc>;
