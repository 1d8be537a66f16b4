#pragma once
// The plot generator (class "OdGiPlotGenerator"): makes geometry look as a plot style prescribes
// before it reaches a raster device. Lines get the style's lineweight as filled outlines with its
// end and join styles, curves one of the built-in plot-style linetypes, filled areas one of the
// eight fill patterns. Everything leaves it as plain polylines and polygons.

#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/stages/OdGiLinetypeDash.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiDeviation;
struct OdGePoint3d;
struct OdPsPlotStyleValues;

class OdGiPlotGenerator : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiPlotGenerator);

  // A device that draws wide polylines with its own pens.
  class PolylineOut {
   public:
    // True: drawn; false: the stage outlines the polyline itself.
    virtual bool drawWidePolyline(const OdGePoint3d* points, OdInt32 count, OdInt32 capCode, OdInt32 joinCode,
                                  double width) = 0;

   protected:
    ~PolylineOut() = default;
  };

  // Virtual operations in their fixed order.
  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  // A disabled stage is bypassed.
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
  virtual double dotsPerInch() const = 0;
  // Rebuilds the fill patterns for the resolution.
  virtual void assignDotsPerInch(double dotsPerInch) = 0;
  // OdError 28 for a linetype code outside 0..31; the stage keeps the style it had.
  virtual void assignPlotStyle(const OdPsPlotStyleValues& values) = 0;
  // Not owned.
  virtual void assignPolylineOut(PolylineOut* out) = 0;
  virtual PolylineOut* polylineOut() const = 0;
  virtual void storeDestination(OdGiConveyorGeometry& destination) = 0;
};

using OdGiPlotGeneratorPtr = OdSmartPtr<OdGiPlotGenerator>;

// The 31 plot-style linetype patterns (entry k for code k; entry 0 empty), lengths in hundredths
// of an inch. Built by the graphics module's start, emptied by its stop.
const OdArray<OdGiLinetypeDashes>& plotStyleLinetypes();
void buildPlotStyleLinetypes();
void clearPlotStyleLinetypes();
