#pragma once
// The DGN-style linetype stage: linetypes made of components, each a pattern of strokes that may
// carry widths, tapers, end caps, a sideways offset, stretchable strokes, iteration and phase rules,
// and symbols (small recorded drawings) placed on strokes, at the element's ends or at its
// vertices. A line-style provider fills the components through OdGiDgLinetypeTraits and answers
// flag 0x100000; no provider is part of this system. Created through the class "OdGiDgLinetyper".

#include <map>

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "gi/linetype/OdGiLinetyper.h"
#include "runtime/containers/OdArray.h"

class OdGiDrawable;

// One stroke of a component: a dash (flag 0x1) or a gap.
struct DgStroke {
  enum Flags : OdUInt32 {
    kDash = 0x1,
    kNoStretch = 0x2,  // when any stroke has it, none is stretched
    kStretchable = 0x4,
    kGrows = 0x20,  // the width may grow from start to end
    kShrinks = 0x40  // the width may shrink from start to end
  };
  enum SymbolFlags : OdUInt32 {
    kAtStart = 0x1,
    kAtEnd = 0x2,
    kAtVertices = 0x4,
    kAbsoluteRotation = 0x10,
    kOwnColors = 0x200,
    kOwnLineweights = 0x400
  };
  OdUInt32 flags = 0;
  double length = 0.0;
  double widthAtStart = 0.0;
  double widthAtEnd = 0.0;
  OdInt32 widthMode = 0;  // 0 none, 1 left of the travel, 2 right, 3 both
  OdInt32 capMode = 0;  // 0 closed, 1 open, 2 extended, 3/4/5 arcs of 16/8/10 points, 30 arcs by deviation
  OdUInt32 symbolFlags = 0;
  OdDbIdStub* symbolId = nullptr;
  OdInt32 symbolPosition = 0;  // 1 stroke start, 2 end, 3 middle, 0 none
  double symbolOffsetX = 0.0;
  double symbolOffsetY = 0.0;
  double symbolRotation = 0.0;
  double symbolScaleDivisor = 1.0;
};

struct DgLinetypeComponent {
  enum Flags : OdUInt32 {
    kFit = 0x1,  // stretch the stretchable strokes to fit the element
    kIterations = 0x2,  // iterations is the repetition count
    kSegmentMode = 0x4,  // each straight segment of a polyline runs the pattern on its own
    kCentered = 0x8,
    kViewScale = 0x10,
    kViewWidth = 0x20
  };
  OdUInt32 flags = 0;
  double length = 0.0;  // zero: one continuous stroke with the first stroke's properties
  double phase = 0.0;
  OdInt32 iterations = 0;
  double offset = 0.0;
  OdArray<DgStroke> strokes;
};

struct DgLinetypeDefinition {
  OdArray<DgLinetypeComponent> components;
  double patternLength = 0.0;
  // The recorded symbols by the id of their drawable (null until recorded).
  std::map<OdDbIdStub*, OdSmartPtr<OdGiDrawable>> symbols;
  double scaleRatio = 1.0;
  OdUInt32 storedNodeFlags = 0;
};

struct DgLinetypeEntry {
  OdUInt32 flags = 1;  // bit 0x1: the linetype has no components
  DgLinetypeDefinition definition;
};

class OdGiDgLinetypeTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDgLinetypeTraits);

  // Virtual operations in their fixed order.
  virtual void components(OdArray<DgLinetypeComponent>& components) const = 0;
  virtual void setComponents(const OdArray<DgLinetypeComponent>& components) = 0;
  virtual double patternLength() const = 0;
  virtual void setPatternLength(double length) = 0;
  virtual double linetypeScale() const = 0;
  virtual void setLinetypeScale(double scale) = 0;
};

class OdGiDgLinetyper : public OdGiLinetyper {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDgLinetyper);

  virtual OdGiDgLinetypeTraits& dgLinetypeTraits() = 0;
};

using OdGiDgLinetyperPtr = OdSmartPtr<OdGiDgLinetyper>;
