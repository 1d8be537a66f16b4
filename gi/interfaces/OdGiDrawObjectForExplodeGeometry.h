#pragma once
// The explode collector of the geometry explode: nested drawables are not kept whole but drawn in,
// so only plain geometry entities result.

#include "gi/interfaces/OdGiDrawObjectForExplode.h"

class OdGiDrawObjectForExplodeGeometry : public OdGiDrawObjectForExplode {
 public:
  void nestedDrawable(const OdGiDrawable* drawable) override;
};
