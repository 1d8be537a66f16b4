#pragma once
// A button control: push, default push, owner-drawn, automatic check box or radio button, group
// box (stands in for CButton).

#include "platform/ui/Window.h"

namespace ui {

class Button : public Window {
 public:
  Button() = default;
  // BM_SETCHECK and BM_GETCHECK (BST_CHECKED or BST_UNCHECKED); 0 for push buttons.
  void setCheck(int state);
  int check() const;
  // BM_SETSTATE and BM_GETSTATE's pushed bit: the button drawn as pressed.
  void setPushed(bool pushed);
  // BM_CLICK: pressed and released as by the mouse, so its parent gets BN_CLICKED.
  void click();
  // The BS_DEFPUSHBUTTON style.
  bool isDefault() const;
};

}  // namespace ui
