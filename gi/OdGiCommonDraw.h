#pragma once
// What world and viewport drawing contexts share.

#include "runtime/OdRxClass.h"

class OdGiContext;
class OdGiGeometry;
class OdGiSubEntityTraits;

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

  // What the drawing is for (an OdGiRegenerationKind); 0 here.
  virtual OdInt32 regenerationKind() const { return 0; }
  // The context drawn in; null here.
  virtual OdGiContext* drawContext() const { return nullptr; }
  // True when the drawing should stop; never here.
  virtual bool isAbortRequested() const { return false; }
  // The geometry that world and viewport drawing share; null here.
  virtual OdGiGeometry* baseGeometry() const { return nullptr; }
  // The traits of the geometry drawn next; null when the context keeps none.
  virtual OdGiSubEntityTraits* entityTraits() const { return nullptr; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiCommonDraw, OdRxObject, OD_T("OdGiCommonDraw"))

using OdGiCommonDrawPtr = OdSmartPtr<OdGiCommonDraw>;
