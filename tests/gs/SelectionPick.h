#pragma once
// A selection reactor that keeps the drawables it is told of (unwrapped from the cache's
// wrappers) and the object ids of those that have one, asking for no paths.

#include <set>

#include "gi/stages/OdGiSelectProc.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"

namespace gstest {

class Picked : public SelectionReactor {
 public:
  std::set<const OdGiDrawable*> found;
  std::set<OdDbIdStub*> ids;
  OdInt32 pathSelected(const OdGiPathNode&, const OdGiViewport*) override { return -1; }
  void drawableSelected(const OdGiDrawableDesc& d) override {
    const OdGiDrawable* drawable = OdGsDrawableWrapper::unwrapped(d.drawable);
    found.insert(drawable);
    if (drawable && drawable->objectIdentity()) ids.insert(drawable->objectIdentity());
  }
};

}  // namespace gstest
