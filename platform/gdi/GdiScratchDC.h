#pragma once
// The scratch context: state only (stands in for a screen-compatible DC whose drawing nobody
// reads, such as the measuring context of a font).

#include "platform/gdi/GdiDC.h"

class GdiScratchDC final : public GdiDC {
 public:
  GdiScratchDC() = default;
  int objectType() const override { return gdi::OBJ_DC; }
};
