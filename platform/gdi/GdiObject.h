#pragma once
// The common base of the GDI objects (stands in for HGDIOBJ with GetObjectType).
//
// Objects are shared: a handle is a std::shared_ptr, selecting an object into a device context
// keeps it alive, and DeleteObject is dropping the handle. Nothing can be used after deletion.

#include <memory>

class GdiObject {
 public:
  enum class Kind { kPen, kBrush, kFont, kBitmap, kRegion, kPalette };
  virtual ~GdiObject() = default;
  virtual Kind kind() const = 0;
  // OBJ_PEN, OBJ_EXTPEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION or OBJ_PAL.
  virtual int objectType() const = 0;
};

using GdiHandle = std::shared_ptr<GdiObject>;
