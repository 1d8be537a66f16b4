// The file dialogs and the folder browser.

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <optional>

#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Empty parts are kept, and the filter parser relies on them to see the closing "||": "a||b" gives
// "a", "" and "b". An empty text gives one empty part, so the result holds at least one.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

QWidget* ownerWidget(Window* owner) {
  // A null owner, or one without a widget, gives a dialog without a parent. Otherwise the parent
  // is the top-level window around the owner's widget, so a control can be passed as the owner
  // too.
  return owner && owner->impl()->widget ? owner->impl()->widget->window() : nullptr;
}

// A filter entry as Qt writes it: "description (patterns)", where "*.*" is every file.
QString nameFilter(const FileDialog::Filter& filter) {
  // Patterns are joined by spaces: "Text" with "*.txt" and "*.log" becomes "Text (*.txt *.log)".
  QStringList patterns;
  for (const std::string& pattern : filter.patterns)
    patterns << (pattern == "*.*" ? QStringLiteral("*") : detail::qs(pattern));
  return detail::qs(filter.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// A file or a missing path answers false; a symbolic link to a folder answers true.
bool isFolder(const std::string& path) { return !path.empty() && QFileInfo(detail::qs(path)).isDir(); }

}  // namespace

// ---- FileDialog ----

FileDialog::FileDialog(bool openDialog, std::string defaultExt, std::string fileName, std::uint32_t flags,
                       const std::string& filter, Window* owner)
    : m_open(openDialog), m_defaultExt(std::move(defaultExt)), m_fileName(std::move(fileName)), m_flags(flags),
      m_owner(owner) {
  // accept() puts its own dot before the extension, so ".txt" is kept as "txt".
  if (!m_defaultExt.empty() && m_defaultExt.front() == '.') m_defaultExt.erase(0, 1);
  // "description|patterns|...": pairs until an empty description (the "||" at the end).
  const std::vector<std::string> parts = split(filter, '|');
  // "Text|*.txt;*.log||" splits into "Text", "*.txt;*.log", "" and "": the first pair makes a
  // filter, the second has an empty description and ends the loop. A last description without
  // patterns is dropped, as i + 1 must lie inside the list.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    Filter entry;
    entry.description = parts[i];
    for (const std::string& pattern : split(parts[i + 1], ';'))
      if (!pattern.empty()) entry.patterns.push_back(pattern);
    m_filters.push_back(std::move(entry));
  }
}

void FileDialog::accept(std::string path) {
  // Only the part after the last slash is searched for a dot. With the extension "txt",
  // "/data.old/report" becomes "/data.old/report.txt", while "/data/report.v2" stays as it is. A
  // path ending in a slash has no name and gets no extension.
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!m_defaultExt.empty() && !name.empty() && name.find('.') == std::string::npos) path += "." + m_defaultExt;
  m_path = std::move(path);
}

int FileDialog::doModal() {
  // Cleared first, so a cancelled run does not leave the path of an earlier one behind.
  m_path.clear();
  if (detail::headless()) {
    HeadlessDriver* driver = headlessDriver();
    const std::optional<std::string> chosen = driver ? driver->chooseFile(*this) : std::nullopt;
    // No driver, no answer and an empty answer all count as cancelling; m_path then stays empty.
    if (!chosen || chosen->empty()) return IDCANCEL;
    accept(*chosen);
    return IDOK;
  }
  detail::application();
  QFileDialog dialog(ownerWidget(m_owner));
  dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Without OFN_FILEMUSTEXIST an open dialog also takes a name that does not exist yet, as a save
  // dialog does.
  dialog.setFileMode(m_open && (m_flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, m_open || !(m_flags & OFN_OVERWRITEPROMPT));
  QStringList filters;
  for (const Filter& filter : m_filters) filters << nameFilter(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // The folder is set before the file name is selected, as a file name with an absolute path moves
  // the dialog to its own folder.
  if (!m_initialFolder.empty()) dialog.setDirectory(detail::qs(m_initialFolder));
  if (!m_fileName.empty()) dialog.selectFile(detail::qs(m_fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
  accept(detail::us(dialog.selectedFiles().first()));
  return IDOK;
}

// ---- Folder browser ----

namespace {

// Stands in for the dialog when there is no screen: the callback can preset a selection, which is
// only stored, and the driver is handed the same object to answer from.
class HeadlessBrowser : public FolderBrowser {
 public:
  explicit HeadlessBrowser(const std::string& title) : m_title(title) {}
  void setSelection(const std::string& path) override { m_selection = path; }
  const std::string& title() const override { return m_title; }
  std::string selection() const override { return m_selection; }

 private:
  std::string m_title;
  std::string m_selection;
};

class FolderDialog : public QFileDialog, public FolderBrowser {
 public:
  FolderDialog(QWidget* parent, const BrowseInfo& info) : QFileDialog(parent), m_info(info) {
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    setWindowTitle(detail::qs(info.title));
    // Passes each change of the current entry on to the callback, with this dialog as the browser,
    // so the callback can answer by calling setSelection().
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
      if (m_info.callback) m_info.callback(*this, BFFM_SELCHANGED, detail::us(path));
    });
  }
  bool validationDismissed = false;

  void setSelection(const std::string& path) override { setDirectory(detail::qs(path)); }
  const std::string& title() const override { return m_info.title; }
  std::string selection() const override {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : detail::us(files.first());
  }

 protected:
  void accept() override {
    const std::string path = selection();
    // The dialog closes as accepted only on an existing folder. For anything else the callback
    // decides: 0 closes it as cancelled, another value, or no callback at all, leaves it open for
    // a new choice.
    if (isFolder(path)) {
      QFileDialog::accept();
      return;
    }
    if (m_info.callback && m_info.callback(*this, BFFM_VALIDATEFAILED, path) == 0) {
      validationDismissed = true;
      reject();
    }
  }

 private:
  // A reference, not a copy: the BrowseInfo has to outlive the dialog. In browseForFolder() it
  // does, as the dialog is a local there.
  const BrowseInfo& m_info;
};

}  // namespace

std::optional<std::string> browseForFolder(const BrowseInfo& info) {
  if (detail::headless()) {
    HeadlessDriver* driver = headlessDriver();
    if (!driver) return std::nullopt;
    HeadlessBrowser browser(info.title);
    if (info.callback) info.callback(browser, BFFM_INITIALIZED, std::string());
    // Each refused answer is asked again, as the browser stays open; a driver that keeps
    // answering wrong is given up on.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::optional<std::string> chosen = driver->chooseFolder(browser);
      if (!chosen) return std::nullopt;
      if (isFolder(*chosen)) return chosen;
      if (info.callback && info.callback(browser, BFFM_VALIDATEFAILED, *chosen) == 0) return std::nullopt;
    }
    return std::nullopt;
  }
  detail::application();
  FolderDialog dialog(ownerWidget(info.owner), info);
  // Sent before exec(), so a start folder set by the callback is in place when the dialog appears.
  if (info.callback) info.callback(dialog, BFFM_INITIALIZED, std::string());
  if (dialog.exec() != QDialog::Accepted || dialog.validationDismissed) return std::nullopt;
  const std::string path = dialog.selection();
  // Checked once more after the dialog has closed; a path that is no folder by now is reported
  // like a cancelled dialog.
  if (!isFolder(path)) return std::nullopt;
  return path;
}

}  // namespace ui
