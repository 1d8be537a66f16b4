#pragma once
// A static control: text, bitmap or etched line (stands in for CStatic). Clicks notify the parent
// with STN_CLICKED while it has the SS_NOTIFY style.

#include <memory>

#include "platform/ui/Window.h"

class GdiBitmap;

namespace ui {

class Static : public Window {
 public:
  Static() = default;
  // STM_SETIMAGE with a bitmap (null removes it).
  void setBitmap(const std::shared_ptr<GdiBitmap>& bitmap);
};

}  // namespace ui
