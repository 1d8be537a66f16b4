#pragma once
// The common open and save dialogs (stands in for CFileDialog over GetOpenFileName and
// GetSaveFileName). The filter is written as for the system: "description|patterns|...||", with
// the patterns of one entry separated by ';'. Without a display the dialog counts as dismissed,
// unless a headless driver chooses.

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

class Window;

// OFN_* flags that act here.
constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_PATHMUSTEXIST = 0x800,
                        OFN_FILEMUSTEXIST = 0x1000;

class FileDialog {
 public:
  struct Filter {
    std::string description;
    std::vector<std::string> patterns;
  };

  // defaultExt is added (without its dot) to a chosen name that has no extension.
  FileDialog(bool openDialog, std::string defaultExt, std::string fileName, std::uint32_t flags,
             const std::string& filter, Window* owner = nullptr);

  // DoModal: IDOK with a chosen file, IDCANCEL when dismissed.
  int doModal();
  // GetPathName: the chosen file's full path.
  const std::string& pathName() const { return m_path; }
  // lpstrInitialDir: the folder the dialog opens in; empty for the system's choice.
  void setInitialFolder(const std::string& folder) { m_initialFolder = folder; }
  const std::string& initialFolder() const { return m_initialFolder; }

  bool isOpenDialog() const { return m_open; }
  const std::string& defaultExt() const { return m_defaultExt; }
  const std::string& fileName() const { return m_fileName; }
  std::uint32_t flags() const { return m_flags; }
  const std::vector<Filter>& filters() const { return m_filters; }
  Window* owner() const { return m_owner; }

 private:
  bool m_open;
  std::string m_defaultExt;
  std::string m_fileName;
  std::uint32_t m_flags;
  std::vector<Filter> m_filters;
  Window* m_owner;
  std::string m_initialFolder;
  std::string m_path;
  void accept(std::string path);
};

}  // namespace ui
