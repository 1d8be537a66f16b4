#pragma once
// An application's own drawing of a layout's paper sheet: put on the layout class as a protocol
// extension, it may take over the paper, its border and its printable-area margins. Each operation
// answers true when it drew that part itself; the sheet then skips its own drawing of it.

#include "runtime/rx/OdRxClass.h"

class OdDbLayout;
class OdGiWorldDraw;
struct OdGePoint3d;

class OdDbLayoutPaperPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbLayoutPaperPE);

  // Each is given the four corners of the polygon the sheet would draw.
  virtual bool drawPaper(const OdDbLayout* layout, OdGiWorldDraw* worldDraw, const OdGePoint3d* corners) = 0;
  virtual bool drawBorder(const OdDbLayout* layout, OdGiWorldDraw* worldDraw, const OdGePoint3d* corners) = 0;
  virtual bool drawMargins(const OdDbLayout* layout, OdGiWorldDraw* worldDraw, const OdGePoint3d* corners) = 0;
};

using OdDbLayoutPaperPEPtr = OdSmartPtr<OdDbLayoutPaperPE>;
