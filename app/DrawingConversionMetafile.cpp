// WMF and EMF output: the save closes the recording the image device drew into and writes it.

#include <memory>

#include "app/DrawingConversion.h"
#include "app/OutputFileCommit.h"
#include "platform/FileWrite.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"

bool DrawingConversion::saveMetafileOutput(std::string& outputName) {
  outputName += m_settings.OutputType == 5 ? ".wmf" : ".emf";
  m_report.outputFilePath = outputName;
  std::shared_ptr<GdiMetafile> recorded = m_outputMetafileDC ? m_outputMetafileDC->close() : nullptr;
  m_outputMetafileDC.reset();
  // The next drawing of the batch gets a fresh reference context.
  prepareMetafileDc();
  if (!recorded) return false;
  std::shared_ptr<GdiMetafile> written = m_settings.OutputType == 5 ? recorded : recorded->toEnhanced(nullptr);
  if (!written) return false;
  // Written under a temporary name, renamed into place when whole.
  auto file = std::make_unique<OutputFileCommit>(outputName);
  if (file->failed()) return false;
  {
    const ExistingFilesOnly existing;
    if (!written->copyToFile(file->temporaryPath())) return false;
  }
  return finishOutputFile(std::move(file));
}
