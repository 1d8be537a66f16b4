#pragma once
// What world and viewport drawing contexts share.

#include "runtime/OdRxClass.h"

class OdGiContext;

class OdGiCommonDraw : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiCommonDraw);

  // What the drawing is for (5: extents only); 0 here.
  virtual OdInt32 regenerationKind() const { return 0; }
  // The context drawn in; null here.
  virtual OdGiContext* drawContext() const { return nullptr; }
  // True when the drawing should stop; never here.
  virtual bool isAbortRequested() const { return false; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiCommonDraw, OdRxObject, OD_T("OdGiCommonDraw"))

using OdGiCommonDrawPtr = OdSmartPtr<OdGiCommonDraw>;
