#pragma once
// The hidden-line removal stage (class "OdGiHLRemover"). While switched on, what its sources draw
// is collected: the triangles of shells, meshes and filled polygons hide, every polyline can be
// hidden. A flush sends the visible pieces on as two-point polylines in their line's colour and
// lineweight; without a destination the per-line results stay readable (OdGiHlrResults).
// Coordinates are those received: x and y the drawing plane, a larger z nearer unless inverted.

#include "gi/conveyor/OdGiConveyorNode.h"
#include "geometry/math/OdGeArrays.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiDeviation;

// What a line's pieces are drawn with; one shared object per distinct triple.
struct HlrTraitsKey {
  OdInt32 marker = 0;
  OdUInt32 color = 0;
  OdInt32 lineweight = 0;
};

// One collected polyline: before a flush the second array holds its input points; after it the
// visible pieces are pairs of points, and the second array holds the hidden pieces as pairs when
// hidden pieces are kept (else it is empty).
struct HlrLine {
  const HlrTraitsKey* key = nullptr;
  OdGePoint3dArray visible;
  OdGePoint3dArray second;
};

class OdGiHlrResults : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiHlrResults);
  // Null after the last line that existed when the iterator was opened.
  virtual const HlrLine* nextLine() = 0;
  virtual void rewind() = 0;
};

using OdGiHlrResultsPtr = OdSmartPtr<OdGiHlrResults>;

class OdGiHLRemover : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiHLRemover);

  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
  // Must be bound before geometry arrives: traits, draw path and abort come from it.
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual void removeHiddenLines() = 0;
  virtual void switchOn(bool on) = 0;
  virtual bool isSwitchedOn() const = 0;
  virtual void setDepthInverted(bool inverted) = 0;
  virtual bool isDepthInverted() const = 0;
  virtual OdGiHlrResultsPtr openResults(OdUInt32* lineCount) = 0;
  virtual void dropCollected() = 0;
  virtual void setKeepHidden(bool keep) = 0;
  virtual bool keepsHidden() const = 0;
};

using OdGiHLRemoverPtr = OdSmartPtr<OdGiHLRemover>;
