#pragma once
// The linetype stage a view's vectorizer uses (class "OdGiLinetypeRedir", parent
// "OdGiDgLinetyper"): a standard linetyper and, made on first need, a DGN-style one behind one
// face. The standard one sees every linetype first; its answer decides which does the work, and
// the sources feed only that one.

#include "gi/linetype/OdGiDgLinetyper.h"

class OdGiLinetypeRedir : public OdGiDgLinetyper {
 public:
  ODRX_DECLARE_MEMBERS(OdGiLinetypeRedir);

  // Virtual operations in their fixed order, after the linetyper's. The DGN-style linetyper's
  // own operation; OdError 20 while there is none.
  virtual OdGiDgLinetypeTraits& forwardToDgnLinetyper() = 0;
  // 0 the standard linetyper, 1 the DGN-style one; other values keep the one in use.
  virtual void switchMode(OdInt32 mode) = 0;
  virtual OdInt32 mode() const = 0;
  virtual OdGiLinetyper* activeLinetyper() = 0;
  virtual const OdGiLinetyper* activeLinetyper() const = 0;
};

using OdGiLinetypeRedirPtr = OdSmartPtr<OdGiLinetypeRedir>;
