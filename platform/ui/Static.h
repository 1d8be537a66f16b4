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
};

}  // namespace ui
