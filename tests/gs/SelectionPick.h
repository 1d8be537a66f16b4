#pragma once
// A selection reactor that keeps the drawables it is told of (unwrapped from the cache's
// wrappers), asking for no paths.

#include <set>

#include "gi/stages/OdGiSelectProc.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"

namespace gstest {

class Picked : public SelectionReactor {
public:
  std::set<const OdGiDrawable*> found;
  OdInt32 pathSelected(const OdGiPathNode&, const OdGiViewport*) override { return -1; }
  void drawableSelected(const OdGiDrawableDesc& d) override { found.insert(OdGsDrawableWrapper::unwrapped(d.drawable)); }
};

}  // namespace gstest
