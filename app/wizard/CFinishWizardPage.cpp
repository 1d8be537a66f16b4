// The wizard's last page: "Convert Now!" stores every page, then converts the drawings one after
// the other with the batch driver, a line in the log for each (the log follows its latest line),
// and in the status line the file it is on, its count and the progress of its load. The window
// repaints between drawings and as the load goes on; Cancel stops the batch after the drawing in
// hand, and the end says how many converted and how many failed.

#include <filesystem>
#include <sstream>

#include "app/CFinishPage.h"
#include "app/CIMGOpenDwg.h"
#include "app/InputChecks.h"
#include "app/OutputFolder.h"
#include "app/wizard/CWizardSheetEx.h"
#include "app/wizard/WizardPages.h"
#include "app/wizard/WizardResources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WaitCursor.h"

namespace {

void trimTrailingSpace(std::string& text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
}

}  // namespace

CFinishWizardPage::CFinishWizardPage(CIMGOpenDwg& settings, CWizardSheetEx& wizard)
    : CBandPage(wizres::kFinishPage, settings, "Build (Step 7/7)", "Press \"Convert Now\" to begin to convert..."),
      m_wizard(wizard) {
  onCommand(1032, ui::BN_CLICKED, [this] { onConvertNow(); });
  onCommand(1034, ui::BN_CLICKED, [this] { onOpenOutputFolder(); });
}

bool CFinishWizardPage::initPage() { return CBandPage::initPage(); }

void CFinishWizardPage::pageShown() {
  m_wizard.enableFinish(false);
  CWizardPage::pageShown();
  m_settings.markFinishPageReached();
}

void CFinishWizardPage::setStatus(const std::string& text) { setItemText(1035, text); }

std::string CFinishWizardPage::outputFolderOf(std::string folder) {
  trimTrailingSpace(folder);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

void CFinishWizardPage::appendLog(const std::string& line) {
  if (!m_log.empty()) m_log += "\r\n";
  m_log += line;
  if (ui::Edit* log = edit(1012)) {
    log->setText(m_log);
    log->scrollToEnd();
  }
}

void CFinishWizardPage::requestStop() {
  if (!m_running || m_stopRequested) return;
  m_stopRequested = true;
  setStatus(m_drawingStatus + " " + kStoppingText);
}

std::string CFinishWizardPage::batchSummary(int converted, int failed, int notConverted, int skipped, bool layouts,
                                            int failedDrawings) {
  BatchOutcome outcome;
  outcome.converted = converted;
  outcome.failed = failed;
  outcome.failedDrawings = failedDrawings;
  outcome.skipped = skipped;
  return CFinishPage::summaryText(outcome, layouts, notConverted);
}

std::string CFinishWizardPage::skippedText(int count, const char* type) {
  if (count <= 0) return std::string();
  return std::to_string(count) + " " + type + (count == 1 ? " file" : " files") + " skipped: " + type +
         " Files is not ticked";
}

// The driver's lines, one log line each; its line for a drawing that converted starts with what
// the page logged before the conversion, which is not repeated.
void CFinishWizardPage::appendLines(const std::string& text, const std::string& dropPrefix) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!dropPrefix.empty() && line.compare(0, dropPrefix.size(), dropPrefix) == 0) line.erase(0, dropPrefix.size());
    appendLog(line);
  }
}

void CFinishWizardPage::onOpenOutputFolder() {
  const std::string folder = m_settings.OutputFolder;
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
    ui::messageBox(this,
                   folder.empty() ? std::string("No output folder is chosen yet.")
                                  : "The output folder " + folder +
                                        " does not exist yet: it is made when the drawings "
                                        "are converted.",
                   "Rastova", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  if (!ui::shellOpen(folder, "explore"))
    ui::messageBox(
        this, "The output folder " + folder + " could not be opened: no program to show it was started (xdg-open).",
        "Rastova", ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

void CFinishWizardPage::onConvertNow() {
  if (m_running) return;
  m_running = true;
  m_stopRequested = false;
  ui::Button* convert = button(1032);
  if (convert) convert->enable(false);
  m_wizard.enableBack(false);
  m_wizard.enableFinish(false);
  // Cancel stays: during a batch it stops the batch.
  m_wizard.enableCancel(true);

  m_wizard.storeAllPages();
  // One batch's lines apart from the last one's.
  if (!m_log.empty()) appendLog("");
  std::ostringstream lines;
  CFinishPage driver(m_settings, lines, lines);
  const std::string outputFolder = outputFolderOf(m_settings.OutputFolder);
  m_settings.OutputFolder = outputFolder;
  driver.collectSettingsFromConverter();
  appendLines(lines.str(), std::string());
  lines.str(std::string());

  // Settings that give no picture, or an output folder that cannot be used, convert nothing. As on
  // the command line, no output folder is made for a batch that writes nothing.
  std::string problem = m_settings.outputSizeProblem();
  const bool sizeRefused = !problem.empty();
  if (sizeRefused) problem = COutFormatPage::kNoPictureText + problem + ".";
  const bool nothingToWrite = driver.fileList().empty() ||
                              (m_settings.ConvertType != 0 && !inputFileProblem(driver.fileList().front()).empty());
  if (problem.empty() && !nothingToWrite) problem = prepareOutputFolder(outputFolder);
  const std::size_t total = driver.fileList().size();
  std::size_t done = 0;
  if (!problem.empty()) {
    appendLog(problem);
  } else {
    if (driver.fileList().empty()) appendLog(ui::loadString(wizres::kNoFilesText));
    // Drawings of a type the settings leave out are counted, with the box of Step 1 that leaves them out.
    static const char* const kTypes[] = {"DWG", "DXF", "DWF"};
    for (std::size_t type = 0; type < driver.skippedByType().size(); ++type)
      if (const std::string line = skippedText(driver.skippedByType()[type], kTypes[type]); !line.empty())
        appendLog(line);
    ui::WaitCursor wait;
    const std::string convertFile = ui::loadString(wizres::kConvertFileText);
    // The load's progress joins the status line; the window repaints as it moves.
    int shownPercent = -1;
    m_settings.services.setMeterDisplay([this, &shownPercent](const std::string&, double percent) {
      const int whole = percent < 0 ? -1 : static_cast<int>(percent);
      if (whole == shownPercent) return;
      shownPercent = whole;
      std::string status = m_drawingStatus;
      if (whole >= 0) status += ' ' + std::to_string(whole) + '%';
      // Appended piece by piece: inlined into a unity compile, g++ 12 warns falsely of a literal
      // put before a temporary string.
      if (m_stopRequested) status.append(" ").append(kStoppingText);
      setStatus(status);
      ui::processPendingEvents();
    });
    for (const std::string& drawing : driver.fileList()) {
      if (m_stopRequested) break;
      shownPercent = -1;
      m_drawingStatus = ui::loadString(wizres::kConvertingText) + " " + drawing + "," +
                        ui::loadString(wizres::kPleaseWaitText) + " ... " + std::to_string(done + 1) + " of " +
                        std::to_string(total);
      setStatus(m_drawingStatus);
      const std::string started = convertFile + " " + drawing + " => ...";
      appendLog(started);
      ui::processPendingEvents();
      driver.convertOne(drawing, driver.outputBaseOf(drawing));
      ++done;
      appendLines(lines.str(), started);
      lines.str(std::string());
      ui::processPendingEvents();
    }
    m_settings.services.setMeterDisplay(nullptr);
  }
  m_settings.closeMetafileDc();
  m_wizard.enableFinish(true);
  const BatchOutcome& outcome = driver.outcome();
  // With every layout a picture of its own, the counts are of layouts, then of drawings.
  int skipped = 0;
  for (const int count : driver.skippedByType()) skipped += count;
  const bool layouts = m_settings.SpaceType == 4;
  // A refused batch ends its log with its counts too, as the command line's does: none for settings
  // refused before the batch, the drawings left out and refused links for an unusable folder.
  const std::string summary =
      problem.empty() ? batchSummary(outcome.converted, outcome.failed, static_cast<int>(total - done), skipped,
                                     layouts, outcome.failedDrawings)
      : sizeRefused   ? batchSummary(0, 0, 0, 0)
                      : batchSummary(0, outcome.failed, 0, skipped, layouts, outcome.failedDrawings);
  appendLog(summary);
  setStatus(problem.empty() ? summary : "Nothing converted.");
  m_wizard.enableBack(true);
  m_wizard.enableCancel(true);
  if (convert) convert->enable(true);
  m_running = false;
  m_stopRequested = false;
}
