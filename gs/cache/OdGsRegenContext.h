#pragma once
// What one node receives in a view's update pass (regeneration) and display pass.

#include "geometry/OdGeExtents3d.h"
#include "runtime/OdTypes.h"

class OdGsBaseVectorizer;
class OdGsViewImpl;
class OdGsBaseModel;
class OdGiDrawable;
class OdSiShape;

struct OdGsRegenContext {
  OdGsRegenContext(OdGsBaseVectorizer& v, OdGsViewImpl& w, OdGsBaseModel& m, OdInt32 index,
                   const OdGiDrawable* rootDrawable);

  // Pass flags.
  enum : OdUInt32 { kContainerUpToDate = 0x1 };

  OdGsBaseVectorizer& vectorizer;
  OdGsViewImpl& view;
  OdGsBaseModel& model;
  OdInt32 viewIndex;
  const OdGiDrawable* root;
  OdUInt32 changedMask;  // of the view's record in the model
  OdUInt32 passFlags = 0;
  // Gathered from the children: the union of their awareness and of their extents.
  OdUInt32 awareness = 0;
  OdGeExtents3d extents;
};

struct OdGsDisplayContext {
  OdGsDisplayContext(OdGsBaseVectorizer& v, OdGsViewImpl& w, OdGsBaseModel& m, OdInt32 index)
      : vectorizer(v), view(w), model(m), viewIndex(index) {}

  OdGsBaseVectorizer& vectorizer;
  OdGsViewImpl& view;
  OdGsBaseModel& model;
  OdInt32 viewIndex;
  // What the view can show; null shows everything.
  const OdSiShape* queryShape = nullptr;
};
