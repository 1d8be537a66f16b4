#pragma once
// The hourglass over the whole application while an object lives (stands in for CWaitCursor,
// BeginWaitCursor and EndWaitCursor). Without windows it does nothing.

namespace ui {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  // Whether a wait cursor is shown now.
  static bool isShown();

 private:
  bool m_shown = false;
};

}  // namespace ui
