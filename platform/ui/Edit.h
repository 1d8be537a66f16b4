#pragma once
// An edit control, single-line or multi-line (stands in for CEdit). Every change of its text,
// typed or set, notifies the parent with EN_CHANGE. Multi-line texts use "\r\n" line breaks, as
// the system's edit control does.

#include "platform/ui/Window.h"

namespace ui {

class Edit : public Window {
 public:
  Edit() = default;
  void setText(const std::string& text) override;
  std::string text() const override;
  // EM_SETREADONLY and the ES_READONLY style.
  void setReadOnly(bool on);
  bool isReadOnly() const;
  // EM_LIMITTEXT: at most this many characters can be typed; 0 lifts the limit.
  void setLimitText(int characters);
  // EM_SETSEL with 0, -1: everything selected.
  void selectAll();
  // EM_SETSEL with -1, -1 and EM_SCROLLCARET: the caret after the last character, scrolled into view.
  void scrollToEnd();
  // EM_GETLINECOUNT and EM_GETFIRSTVISIBLELINE of a multi-line edit (1 and 0 for a single line).
  int lineCount() const;
  int firstVisibleLine() const;
};

}  // namespace ui
