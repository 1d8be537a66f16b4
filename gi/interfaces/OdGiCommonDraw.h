#pragma once
// What world and viewport drawing contexts share.

#include "runtime/rx/OdRxClass.h"

class OdGiContext;
class OdGiGeometry;
class OdGiSubEntityTraits;
struct OdGePoint3d;

// Kinds of regeneration (OdGiCommonDraw::regenerationKind) that drawables tell apart.
enum OdGiRegenerationKind : OdInt32 {
  kGiRegenStandardDisplay = 2,
  kGiRegenHideOrShade = 3,
  kGiRegenRender = 4,
  kGiRegenForExplode = 5,
  kGiRegenForRecording = 6,
  kGiRegenForExtents = 7
};

class OdGiCommonDraw : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiCommonDraw);

  // Virtual operations in their fixed order; callers rely on the slots.
  // What the drawing is for (an OdGiRegenerationKind); 0 here.
  virtual OdInt32 regenerationKind() const { return 0; }
  // True when the drawable should stop drawing at once; never here.
  virtual bool isAbortRequested() const { return false; }
  // The traits of the geometry drawn next; null when the context keeps none.
  virtual OdGiSubEntityTraits* entityTraits() const { return nullptr; }
  // The geometry of this context (world or viewport geometry); null here.
  virtual OdGiGeometry* baseGeometry() const { return nullptr; }
  virtual bool isInteractiveDrag() const { return false; }
  // The deviation of a kind (0 to 4) at a point; 0 here.
  virtual double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const {
    (void)kind, (void)point;
    return 0.0;
  }
  // Isolines of surfaces; 4 here.
  virtual OdUInt32 isolineCount() const { return 4; }
  // The context drawn in; null here.
  virtual OdGiContext* drawContext() const { return nullptr; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiCommonDraw, OdRxObject, OD_T("OdGiCommonDraw"))

using OdGiCommonDrawPtr = OdSmartPtr<OdGiCommonDraw>;
