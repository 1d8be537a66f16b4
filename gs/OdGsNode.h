#pragma once
// The graphics node that caches a drawable's graphics. The database side only tells it when the
// drawable's implementation goes away.

#include "gs/OdGsCache.h"

class OdGsNode : public OdGsCache {
public:
  ODRX_DECLARE_MEMBERS(OdGsNode);

  // The drawable is gone: the node must not reach it any more.
  virtual void drawableGone() = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGsNode, OdGsCache, OD_T("OdGsNode"))

using OdGsNodePtr = OdSmartPtr<OdGsNode>;
