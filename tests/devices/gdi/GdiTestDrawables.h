#pragma once
// Drawables of the GDI device tests: drawn in true-colour red.

#include "tests/gs/GsTestSupport.h"

namespace gditest {

class RedDrawable : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) t->assignTrueColor(OdCmRawColor(0xC2FF0000u));
    return 0x1;
  }
};

}  // namespace gditest
