#pragma once
// The picture or recording a conversion hands the image device (its property "OutputTarget"): the
// device draws into it with an output of its own, and says here, once it lets go of it, how many
// primitives it lost. The class is registered while "WinGDIIMG" is loaded.

#include "devices/gdi/ImageRenderTarget.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class ExGdiOutputTarget : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(ExGdiOutputTarget);

  ImageRenderTarget target;
  // The primitives lost because a drawing operation threw, and the error of the first; the
  // converter names them in the drawing's log line.
  int failedPrimitives = 0;
  OdString firstFailure;
  // One of them was lost because memory ran out: the picture lacks it, and the drawing fails.
  bool lostForMemory = false;
};

ODRX_DEFINE_RTTI_INLINE(ExGdiOutputTarget, OdRxObject, OD_T("ExGdiOutputTarget"))
