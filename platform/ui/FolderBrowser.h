#pragma once
// The shell's folder browser (stands in for SHBrowseForFolder with its BROWSEINFO callback and
// SHGetPathFromIDList). The callback sees BFFM_INITIALIZED (it may select the starting folder),
// BFFM_SELCHANGED, and BFFM_VALIDATEFAILED when the user confirms a typed path that is not a
// folder: 0 dismisses the browser, anything else keeps it open. Without a display the browser
// counts as cancelled, unless a headless driver chooses.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ui {

class Window;

constexpr std::uint32_t BIF_RETURNONLYFSDIRS = 0x1;
constexpr int BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2, BFFM_VALIDATEFAILED = 3;

// The browser while a callback runs.
class FolderBrowser {
 public:
  virtual ~FolderBrowser() = default;
  // BFFM_SETSELECTION with a path.
  virtual void setSelection(const std::string& path) = 0;
  virtual const std::string& title() const = 0;
  // The folder selected now.
  virtual std::string selection() const = 0;
};

struct BrowseInfo {
  Window* owner = nullptr;
  std::string title;
  std::uint32_t flags = 0;
  // event, then the path the event is about (empty for BFFM_INITIALIZED).
  std::function<int(FolderBrowser& browser, int event, const std::string& path)> callback;
};

// The chosen folder's path; nullopt when cancelled or dismissed after a failed validation.
std::optional<std::string> browseForFolder(const BrowseInfo& info);

}  // namespace ui
