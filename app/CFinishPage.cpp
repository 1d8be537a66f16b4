#include "app/CFinishPage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/AppText.h"
#include "app/CIMGOpenDwg.h"
#include "app/ConversionLimits.h"
#include "app/ExHostAppServices.h"
#include "app/InputChecks.h"
#include "app/OutputFolder.h"
#include "app/OutputNaming.h"
#include "platform/CoreBudget.h"
#include "platform/DirectorySearch.h"
#include "platform/PathLookup.h"
#include "platform/PosixFile.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {

// Deeper folder trees than this are not walked (a file system bounds paths long before).
constexpr int kMaxFolderDepth = 256;

// More drawings in flight than this would hold more memory than they gain speed.
constexpr long kMaxBatchWorkers = 64;

void stripTrailingWhiteSpace(std::string& text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r' ||
                           text.back() == '\v' || text.back() == '\f'))
    text.pop_back();
}

std::string withFinalSlash(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

std::string postfixOf(int width, int height) { return std::to_string(width) + "X" + std::to_string(height); }

}  // namespace

CFinishPage::CFinishPage(CIMGOpenDwg& settings, std::ostream& log, std::ostream& errors)
    : m_settings(settings), m_log(log), m_errors(errors) {}

void CFinishPage::collectSettingsFromConverter() {
  m_outputFolder = m_settings.OutputFolder;
  m_namingChoice = m_settings.OutputFileType;
  buildFileList();
  m_settings.prepareMetafileDc();
  int width = 0;
  int height = 0;
  m_settings.outputPixelSize(width, height);
  m_postfix = m_namingChoice == 1 ? postfixOf(width, height) : std::string();
}

void CFinishPage::reportSearchFailure(const std::string& folder, int error) {
  m_outcome.searchFailed = true;
  m_errors << "Cannot search the folder " << folder << ": " << std::strerror(error) << '\n';
}

void CFinishPage::buildFileList() {
  m_fileList.clear();
  m_inputIsNoFolder = false;
  m_visited.clear();
  m_relativeFolderOf.clear();
  m_rootRealPath.clear();
  if (m_settings.ConvertType != 0) {
    m_fileList.push_back(m_settings.ConverFolder);
    // The files a drawing names are found beside it.
    const std::size_t slash = m_settings.ConverFolder.rfind('/');
    m_rootRealPath = realPathOf(slash == std::string::npos ? std::string(".") : m_settings.ConverFolder.substr(0, slash + 1));
    return;
  }
  // On Linux "/" alone separates: a folder named as written is that folder.
  std::string folder = m_settings.ConverFolder;
  stripTrailingWhiteSpace(folder);
  folder = resolvePathIgnoringCase(folder);
  folder = withFinalSlash(folder);
  FileStatus status;
  if (!queryFileStatus(folder, status) || !status.isDirectory) {
    m_outcome.searchFailed = true;
    FileStatus given;
    std::string plain = m_settings.ConverFolder;
    stripTrailingWhiteSpace(plain);
    m_inputIsNoFolder = queryFileStatus(resolvePathIgnoringCase(plain), given) && !given.isDirectory;
    if (m_inputIsNoFolder)
      m_errors << "The input folder " << m_settings.ConverFolder
               << " is not a folder: a folder job (/D) converts the drawings of a folder; /F converts one file\n";
    else
      m_errors << "Get The folder failed! (" << m_settings.ConverFolder << ")\n";
    return;
  }
  m_rootRealPath = realPathOf(folder);
  // Entered as the folder's text as stored, a separator and the name.
  addFilesByPatternIn(folder, m_settings.ConverFolder + "/", std::string());
  if (m_settings.SubFolder == 0) return;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  if (fileIdentity(folder, device, inode)) m_visited.insert({device, inode});
  scanSubfolders(folder, std::string(), 0);
}

void CFinishPage::addFilesByPatternIn(const std::string& folder, const std::string& prefix, const std::string& relative) {
  const std::pair<int, const char*> patterns[] = {
      {m_settings.DWG, "*.dwg"}, {m_settings.DXF, "*.dxf"}, {m_settings.DWF, "*.dwf"}, {m_settings.DWF, "*.dwfx"},
      {m_settings.DWF, "*.w2d"}};
  for (const auto& [enabled, pattern] : patterns) {
    if (enabled == 0) continue;
    std::vector<DirectoryEntry> entries;
    if (const int error = searchDirectory(folder, pattern, entries)) reportSearchFailure(folder, error);
    // A folder named like a drawing is no drawing.
    for (const DirectoryEntry& entry : entries) {
      if (!entry.isRegularFile) continue;
      // A link to a file outside the input folder is refused as a link to a folder is.
      if (!m_rootRealPath.empty() && !isPathInsideFolder(realPathOf(withFinalSlash(folder) + entry.name), m_rootRealPath)) {
        m_errors << "The file " << withFinalSlash(folder) << entry.name
                 << " leads outside the input folder; it is not converted\n";
        continue;
      }
      m_fileList.push_back(prefix + entry.name);
      m_relativeFolderOf[m_fileList.back()] = relative;
    }
  }
}

void CFinishPage::scanSubfolders(const std::string& folder, const std::string& relative, int depth) {
  if (depth >= kMaxFolderDepth) {
    m_outcome.searchFailed = true;
    m_errors << "The folder " << folder << " lies more than " << kMaxFolderDepth
             << " levels deep; its subfolders are not searched\n";
    return;
  }
  std::vector<DirectoryEntry> entries;
  if (const int error = searchDirectory(folder, "*.*", entries)) reportSearchFailure(folder, error);
  for (const DirectoryEntry& entry : entries) {
    if (!entry.isDirectory) continue;
    // A folder reached again (a link back up the tree, or a second link to it) is walked once.
    if (!m_visited.insert({entry.device, entry.inode}).second) continue;
    // A link to a folder outside the input folder is not followed: the batch reads only what
    // lies inside it.
    if (!m_rootRealPath.empty() && !isPathInsideFolder(realPathOf(withFinalSlash(folder) + entry.name), m_rootRealPath)) {
      m_errors << "The folder " << withFinalSlash(folder) << entry.name
               << " leads outside the input folder; it is not searched\n";
      continue;
    }
    const std::string subfolder = withFinalSlash(folder) + entry.name;
    addFilesByPatternIn(subfolder, subfolder + "/", relative + entry.name + "/");
    scanSubfolders(subfolder, relative + entry.name + "/", depth + 1);
  }
}

std::string CFinishPage::lostPrimitivesNote(int count, const std::string& firstError) {
  if (count <= 0) return std::string();
  return '\t' + std::to_string(count) + (count == 1 ? " primitive" : " primitives") +
         " could not be drawn: first error " + (firstError.empty() ? std::string("without a text") : firstError);
}

std::string CFinishPage::outputBaseOf(const std::string& drawingPath) {
  const std::size_t separator = drawingPath.rfind('/');
  const std::string fullName = separator == std::string::npos ? drawingPath : drawingPath.substr(separator + 1);
  std::string name = fullName;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  // A drawing of a subfolder is written into the same subfolder of the output folder.
  const auto relative = m_relativeFolderOf.find(drawingPath);
  const std::string folder = withFinalSlash(m_outputFolder) + (relative == m_relativeFolderOf.end() ? "" : relative->second);
  // A second drawing of one name (a.dwg beside a.dxf) keeps its extension in its file's name.
  const std::string wanted = folder + name + m_postfix;
  const std::string given = m_names.claim({wanted, folder + fullName + m_postfix});
  m_renamed[drawingPath] = renamedNote(wanted, given);
  return given;
}

std::string CFinishPage::passwordFailureText(int code, bool couldNotAsk) {
  if (code == eDwgFileIsEncrypted && couldNotAsk)
    return "the drawing is password-protected, and this job cannot ask for its password (it has no display): "
           "convert it in the wizard, which asks for the password";
  if (code == eDwgFileIsEncrypted) return "the drawing is password-protected, and no password was given";
  if (code == eThePasswordIsIncorrect) return "the drawing is password-protected, and the password given is wrong";
  return std::string();
}

std::string CFinishPage::openFailureNote(int code, const std::string& drawingPath) {
  if (code == eCanTOpenFile) {
    // The system's reason, as the system gives it for this path now.
    const int fd = ::open(drawingPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      ::close(fd);
      return std::string();
    }
    return std::string(": ") + std::strerror(errno);
  }
  if (code != eInvalidFileVersion) return std::string();
  // A DWG names its format in its first six bytes, a DXF in $ACADVER near its start.
  char head[4096] = {};
  const int fd = ::open(drawingPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::string();
  const ssize_t read = ::read(fd, head, sizeof head - 1);
  ::close(fd);
  if (read <= 0) return std::string();
  const std::string text(head, static_cast<std::size_t>(read));
  std::size_t at = 0;
  if (text.compare(0, 2, "AC") != 0) {
    at = text.find("$ACADVER");
    if (at == std::string::npos) return std::string();
    at = text.find("AC", at + 8);
    if (at == std::string::npos || at > text.find("$ACADVER") + 64) return std::string();
  }
  const std::string version = text.substr(at, 6);
  if (version.size() != 6 || version.find_first_not_of("0123456789", 2) != std::string::npos) return std::string();
  if (std::stoi(version.substr(2)) <= 1027) return std::string();
  return ": the drawing is of a newer format (" + version +
         ") than this program reads (DWG and DXF of 2013 and older, up to AC1027)";
}

std::string CFinishPage::missingReferencesNote(const std::vector<std::string>& missing,
                                               const std::vector<std::string>& undrawn) {
  std::string note;
  for (std::size_t i = 0; i < missing.size(); ++i) note += (i ? ", " : "\tnot found: ") + missing[i];
  for (std::size_t i = 0; i < undrawn.size(); ++i) note += (i ? ", " : "\tnot drawn: ") + undrawn[i];
  return note;
}

std::string CFinishPage::recoveredNote(bool recovered, const std::string& normalOpenError) {
  if (!recovered) return std::string();
  return "\trecovered: the drawing opened only through recovery (" +
         (normalOpenError.empty() ? std::string("the normal open failed") : normalOpenError) + ")";
}

CFinishPage::DrawingReport CFinishPage::convertWith(CIMGOpenDwg& converter, const std::string& drawingPath,
                                                    std::string outputName) {
  DrawingReport result;
  std::ostringstream log;
  std::ostringstream errors;
  converter.services.clearMissingFonts();
  converter.services.clearWarnings();
  converter.layoutOutcomes.clear();
  converter.lastOpenRecovered = false;
  converter.lastOpenError.clear();
  converter.layoutNote.clear();
  converter.outputNames = &m_names;
  converter.services.setReferenceRoot(m_rootRealPath);
  std::string failure;
  bool converted = false;
  try {
    // A FIFO or a device would make the batch wait or read for ever.
    failure = notRegularFileProblem(drawingPath);
    // A drawing of a subfolder goes into the same subfolder of the output folder.
    const auto relative = m_relativeFolderOf.find(drawingPath);
    if (failure.empty() && relative != m_relativeFolderOf.end() && !relative->second.empty()) {
      const std::lock_guard<std::mutex> lock(m_folderMutex);
      failure = prepareOutputSubfolders(m_outputFolder, relative->second);
    }
    if (failure.empty()) converted = converter.convertOneDrawing(drawingPath, outputName, failure) != 0;
    FileStatus status;
    if (converted && converter.layoutOutcomes.empty() && !(queryFileStatus(outputName, status) && status.isRegularFile)) {
      // Success is only reported for a file that is there.
      converted = false;
      failure = "the conversion reported the file " + outputName + ", which was not written";
    }
  } catch (const std::bad_alloc&) {
    failure = outOfMemoryText(converter.MemoryLimitMB);
    result.outOfMemory = true;
  } catch (const MyServices::PromptOnOtherThread& error) {
    failure = error.what();
    result.needsPromptThread = true;
  } catch (const OdError& error) {
    result.outOfMemory = error.code() == eOutOfMemory;
    failure = result.outOfMemory ? outOfMemoryText(converter.MemoryLimitMB)
                                 : passwordFailureText(error.code(), converter.services.passwordCouldNotBeAsked());
    if (failure.empty()) failure = narrowText(error.fullDescription()) + openFailureNote(error.code(), drawingPath);
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "an unknown error";
  }
  converter.outputNames = nullptr;
  converter.services.forgetPasswords();
  const std::string recovered = recoveredNote(converter.lastOpenRecovered, converter.lastOpenError) +
                                missingReferencesNote(converter.services.missingReferences(),
                                                      converter.services.undrawnReferences());
  // The fonts a drawing lacks come before its line, so that a reader knows whose they are.
  const std::string& missing = converter.services.missingFonts();
  if (!missing.empty()) log << "Can not find font " << missing << " in font path.\n";
  const auto renamed = m_renamed.find(drawingPath);
  const std::string renamedText = renamed == m_renamed.end() ? std::string() : renamed->second;
  if (converted && !converter.layoutOutcomes.empty()) {
    // One line per layout: a layout that fails fails its own picture only.
    bool all = true;
    for (const CIMGOpenDwg::LayoutOutcome& layout : converter.layoutOutcomes) {
      const std::string lost = lostPrimitivesNote(layout.failedPrimitives, layout.firstPrimitiveFailure);
      FileStatus status;
      std::string layoutFailure = layout.failure;
      bool written = layout.written;
      if (written && !(queryFileStatus(layout.outputName, status) && status.isRegularFile)) {
        written = false;
        layoutFailure = "the conversion reported the file " + layout.outputName + ", which was not written";
      }
      if (written) {
        ++result.converted;
        log << "Convert file " << drawingPath << " layout " << layout.layout << " => ... \tfile "
            << layout.outputName << renamedText << layout.note << recovered << lost << '\n';
      } else {
        all = false;
        ++result.failed;
        log << "Convert file " << drawingPath << " layout " << layout.layout << " failed!" << recovered << lost << '\n';
        errors << drawingPath << " layout " << layout.layout << ": "
               << (layoutFailure.empty() ? std::string("not converted") : layoutFailure) << '\n';
      }
    }
    converted = all;
  } else {
    const std::string lost = lostPrimitivesNote(converter.failedPrimitives, converter.firstPrimitiveFailure);
    if (converted) {
      ++result.converted;
      log << "Convert file " << drawingPath << " => ... \tfile " << outputName << renamedText << recovered
          << converter.layoutNote << lost << '\n';
    } else {
      ++result.failed;
      log << "Convert file " << drawingPath << " failed!" << recovered << lost << '\n';
      errors << drawingPath << ": " << (failure.empty() ? std::string("not converted") : failure) << '\n';
    }
  }
  for (const std::string& warning : converter.services.warnings()) log << "Warning: " << warning << '\n';
  result.log = log.str();
  result.errors = errors.str();
  result.allConverted = converted;
  return result;
}

bool CFinishPage::report(const DrawingReport& drawing) {
  m_outcome.converted += drawing.converted;
  m_outcome.failed += drawing.failed;
  m_log << drawing.log;
  m_errors << drawing.errors;
  m_log.flush();
  return drawing.allConverted;
}

bool CFinishPage::convertOne(const std::string& drawingPath, std::string outputName) {
  return report(convertWith(m_settings, drawingPath, std::move(outputName)));
}

int CFinishPage::batchWorkerCount(std::size_t drawings) const {
  if (drawings < 2 || m_settings.SpaceType == 4 || m_settings.MemoryLimitMB > 0) return 1;
  long count = m_settings.BatchWorkers;
  if (count <= 0) {
    count = processCores();
  }
  // Each worker holds a drawing and its picture: a bound whatever the setting says.
  count = std::clamp<long>(count, 1, kMaxBatchWorkers);
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), drawings));
}

std::vector<std::size_t> CFinishPage::batchSchedule(const std::vector<std::string>& drawings) {
  // A file that cannot be queried counts as empty: it fails quickly.
  std::vector<std::int64_t> sizes(drawings.size(), 0);
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    FileStatus status;
    if (queryFileStatus(drawings[i], status) && status.isRegularFile) sizes[i] = status.size;
  }
  std::vector<std::size_t> order(drawings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  return order;
}

void CFinishPage::convertOnWorkers(const std::vector<std::pair<std::string, std::string>>& jobs, int workers) {
  std::vector<std::unique_ptr<CIMGOpenDwg>> converters;
  for (int i = 0; i < workers; ++i) {
    std::unique_ptr<CIMGOpenDwg> converter = m_settings.makeBatchWorker();
    if (!converter) break;
    converters.push_back(std::move(converter));
  }
  if (converters.size() < 2) {
    for (const auto& [drawing, base] : jobs) convertOne(drawing, base);
    return;
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<DrawingReport>> reports(jobs.size());
  std::vector<std::string> drawings;
  drawings.reserve(jobs.size());
  for (const auto& job : jobs) drawings.push_back(job.first);
  const std::vector<std::size_t> schedule = batchSchedule(drawings);
  std::size_t next = 0;
  int busy = 0;
  // Set while a drawing that ran out of memory converts again on its own.
  bool paused = false;
  auto work = [&](CIMGOpenDwg& converter) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return !paused || next >= jobs.size(); });
      if (next >= jobs.size()) return;
      const std::size_t index = schedule[next++];
      ++busy;
      lock.unlock();
      // Counted busy, so that a picture's encoder takes only the cores no drawing holds.
      const BusyCore core;
      DrawingReport drawing = convertWith(converter, jobs[index].first, jobs[index].second);
      lock.lock();
      --busy;
      reports[index] = std::move(drawing);
      changed.notify_all();
    }
  };
  // The engine locks its shared structures while more than one thread uses it.
  struct RunningThreads {
    RunningThreads() { runningThreadsCounter().increment(); }
    ~RunningThreads() { runningThreadsCounter().decrement(); }
  } running;
  std::vector<std::thread> threads;
  for (const auto& converter : converters) threads.emplace_back(work, std::ref(*converter));
  // This thread logs the drawings in list order as they come, and converts again alone what
  // failed for memory that the other drawings in flight held.
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return reports[index].has_value(); });
    DrawingReport drawing = std::move(*reports[index]);
    // A drawing that needs the password prompt converts again here, on the prompt's thread.
    if (drawing.outOfMemory || drawing.needsPromptThread) {
      paused = true;
      changed.wait(lock, [&] { return busy == 0; });
      lock.unlock();
      drawing = convertWith(*converters[0], jobs[index].first, jobs[index].second);
      lock.lock();
      paused = false;
      changed.notify_all();
    }
    lock.unlock();
    report(drawing);
  }
  for (std::thread& thread : threads) thread.join();
}

BatchOutcome CFinishPage::runBatchSilently() {
  m_outcome = BatchOutcome();
  m_names.clear();
  m_renamed.clear();
  collectSettingsFromConverter();
  // An input that is no folder said so already.
  if (m_fileList.empty() && !m_inputIsNoFolder) m_errors << "No files to convert!\n";
  if (m_settings.ConvertType != 0) {
    if (!m_fileList.empty()) convertOne(m_fileList.front(), m_outputFolder);
  } else {
    stripTrailingWhiteSpace(m_outputFolder);
    m_outputFolder = withFinalSlash(m_outputFolder);
    // Every base is claimed in list order before any drawing converts, so names do not depend on
    // which worker finishes first.
    std::vector<std::pair<std::string, std::string>> jobs;
    jobs.reserve(m_fileList.size());
    for (const std::string& drawing : m_fileList) jobs.emplace_back(drawing, outputBaseOf(drawing));
    convertOnWorkers(jobs, batchWorkerCount(jobs.size()));
  }
  m_settings.closeMetafileDc();
  m_fileList.clear();
  return m_outcome;
}
