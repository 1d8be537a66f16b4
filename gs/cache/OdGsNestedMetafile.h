#pragma once
// What a chunk of a recording holds where nested contents (a block reference's block and
// attributes) play: played by the display context rather than into the vectorizer.

#include "runtime/rx/OdRxClass.h"

class OdGsNestedMetafile : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsNestedMetafile);
  // A new marker, counted once.
  static OdSmartPtr<OdGsNestedMetafile> createObject();
};

using OdGsNestedMetafilePtr = OdSmartPtr<OdGsNestedMetafile>;
