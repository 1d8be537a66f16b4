#pragma once
// What an annotative hatch keeps per annotation scale: its pattern lines scaled for that scale, the
// boundary loops and, in memory only, the pattern strokes last computed for the scale. The view
// record adds the viewport it belongs to.

#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "hatch/OdDbHatchImpl.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/hatch/OdHatchPatternLine.h"
#include "geometry/math/OdGeVector3d.h"

class OdGeMatrix3d;

class OdDbHatchScaleContextData : public OdDbAnnotScaleObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbHatchScaleContextData);

  static OdSmartPtr<OdDbHatchScaleContextData> createObject();

  const OdHatchPattern& patternLinesOf() const { return m_patternLines; }
  // Other lines make other strokes: the cache is emptied.
  void assignPatternLines(const OdHatchPattern& lines) {
    m_patternLines = lines;
    dropStrokes();
  }
  double scaleReciprocalOf() const { return m_scaleReciprocal; }
  void assignScaleReciprocal(double value) { m_scaleReciprocal = value; }
  OdGeVector3d referenceDirectionOf() const { return m_referenceDirection; }
  void assignReferenceDirection(const OdGeVector3d& direction) { m_referenceDirection = direction; }
  const OdArray<OdDbHatchImpl::Loop>& loopsOf() const { return m_loops; }
  void assignLoops(const OdArray<OdDbHatchImpl::Loop>& loops) { m_loops = loops; }

  // The stroke cache of the scale: the hatch stores what it evaluated for it and takes it back to
  // draw; state 1 once stored.
  void takeStrokes(OdGeFlatPointArray& starts, OdGeFlatPointArray& ends) const;
  void storeStrokes(const OdGeFlatPointArray& starts, const OdGeFlatPointArray& ends);
  // Flag true empties the state (0), false marks it stored (1).
  void setStrokeState(bool flag) { m_strokeState = flag ? 0 : 1; }
  OdUInt8 strokeStateOf() const { return m_strokeState; }
  OdUInt32 strokeCount() const { return m_strokeStarts.length(); }
  // The deviation the stored strokes were evaluated at; a draw at least that coarse takes them.
  double strokeDeviationOf() const { return m_strokeDeviation; }
  void assignStrokeDeviation(double deviation) { m_strokeDeviation = deviation; }
  // Empties the cache (state 0), for a hatch whose boundary or pattern changed.
  void dropStrokes() {
    m_strokeStarts.clear();
    m_strokeEnds.clear();
    m_strokeState = 0;
  }
  // OdError_InvalidIndex past either array.
  void strokeAt(OdUInt32 index, OdGeFlatPoint& start, OdGeFlatPoint& end) const;
  // The strokes as 2D points, the pattern lines (base point, offset, angle, dashes) and the loops
  // by the matrix; OdError_InvalidIndex when there are fewer stroke ends than starts.
  void transformBy(const OdGeMatrix3d& xform);

  // A record of this class is copied; a hatch gives its pattern lines and, for a scale that has a
  // ratio, the reciprocal of it; loops are not taken. Anything else is ignored.
  void copyContentsFrom(const OdRxObject* source) override;

  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;

  // DWG: pattern lines, reciprocal, direction, then the loops in their per-scale form (a loop count
  // the stream cannot hold is refused). DXF: the "AcDbHatchObjectContextData" section.
  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbHatchScaleContextData() override = default;
  // The scale record's DXF groups up to the end of its section; false when its marker is absent.
  bool readScaleDxfSection(OdDbDxfFiler* filer);

 private:
  OdHatchPattern m_patternLines;
  double m_scaleReciprocal = 1.0;
  OdGeVector3d m_referenceDirection{1.0, 0.0, 0.0};
  OdArray<OdDbHatchImpl::Loop> m_loops;
  OdGeFlatPointArray m_strokeStarts;
  OdGeFlatPointArray m_strokeEnds;
  OdUInt8 m_strokeState = 0;
  double m_strokeDeviation = 0.0;
};

using OdDbHatchScaleContextDataPtr = OdSmartPtr<OdDbHatchScaleContextData>;

class OdDbHatchViewContextData : public OdDbHatchScaleContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbHatchViewContextData);

  static OdSmartPtr<OdDbHatchViewContextData> createObject();

  OdDbObjectId viewportIdOf() const { return m_viewportId; }
  void assignViewportId(const OdDbObjectId& id) { m_viewportId = id; }
  OdGeVector3d viewVectorOf() const { return m_viewVector; }
  double viewAngleOf() const { return m_viewAngle; }
  bool viewFlagOf() const { return m_viewFlag; }

  // Only a record of this class is copied.
  void copyContentsFrom(const OdRxObject* source) override;
  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;

  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbHatchViewContextData() override = default;

 private:
  OdDbObjectId m_viewportId;
  OdGeVector3d m_viewVector;
  double m_viewAngle = 0.0;
  bool m_viewFlag = false;
};

using OdDbHatchViewContextDataPtr = OdSmartPtr<OdDbHatchViewContextData>;

// The object context extension of hatches: the collection of the context picks the record (a view
// record for a viewport's scale); a scale added keeps the pattern's size on paper.
class OdDbObjectContextHatchPE : public OdDbObjectContextPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextHatchPE);
  // The hatch's record for the context; null for a collection hatches keep no record of.
  OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbObjectContext* context) const override;
  // The common form; the record's pattern lines are first scaled by 1 / its scale's ratio about the
  // first line's base point. 4 (not applicable), nothing added, for a collection without a record.
  OdResult addContext(OdDbObject* object, const OdDbObjectContext* context) const override;
};

void odDbRegisterHatchContextDataClasses();
void odDbUnregisterHatchContextDataClasses();
