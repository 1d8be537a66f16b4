#include "app/CIMGOpenDwg.h"

#include <cerrno>
#include <cstring>

#include "app/AppText.h"
#include "app/OdEngineModules.h"
#include "app/OdHatchPatternManager.h"
#include "app/OdHatchPatternManagerImpl.h"
#include "app/TextFilePieces.h"
#include "fileio/dwg/OdDwgPasswordCrypt.h"
#include "runtime/rx/OdRxStaticModule.h"

CIMGOpenDwg::CIMGOpenDwg() { loadOffLayers(); }

// A settings object that started the engine (a job starts it on demand) stops it, so that no
// engine outlives the services it was started with.
CIMGOpenDwg::~CIMGOpenDwg() {
  m_conversion.reset();
  stopKit();
}

int CIMGOpenDwg::startKit() {
  if (m_kitStarted) return 1;
  registerStaticModuleTable(engineStaticModules());
  startEngine(static_cast<ExSystemServices*>(&services));
  m_kitStarted = true;
  // Password-protected drawings open in every job: the engine's own decryption service.
  odDwgInstallPasswordCrypt();
  // The pattern manager's class belongs to the converter, above the database module that would
  // otherwise register it; it is registered here unless someone did already.
  if (!OdHatchPatternManager::desc()) {
    OdHatchPatternManager::attachMaker(OdHatchPatternManagerImpl::pseudoConstructor);
    OdHatchPatternManager::rxInit();
    m_registeredPatternManager = true;
  }
  return 1;
}

void CIMGOpenDwg::stopKit() {
  if (!m_kitStarted) return;
  m_kitStarted = false;
  if (m_registeredPatternManager) {
    OdHatchPatternManager::rxUninit();
    m_registeredPatternManager = false;
  }
  services.forgetPasswords();
  stopEngine();
}

void CIMGOpenDwg::assignSettings(const ConverterSettings& settings) {
  static_cast<ConverterSettings&>(*this) = settings;
  setShxFontFolders(settings.fontFolders);
}

DrawingConversion& CIMGOpenDwg::conversion() {
  if (!m_conversion) m_conversion = makeConversion(*this, services);
  return *m_conversion;
}

std::unique_ptr<DrawingConversion> CIMGOpenDwg::makeConversion(const ConverterSettings& settings,
                                                               MyServices& services) const {
  return std::make_unique<DrawingConversion>(settings, services);
}

void CIMGOpenDwg::closeMetafileDc() {
  if (m_conversion) m_conversion->closeMetafileDc();
}

void CIMGOpenDwg::setShxFontFolders(const std::vector<std::string>& folders) {
  // A copy first: the folders given may be these settings' own.
  std::vector<std::string> kept = folders;
  std::vector<OdString> wide;
  wide.reserve(kept.size());
  for (const std::string& folder : kept) wide.push_back(wideText(folder));
  services.setShxFontFolders(wide);
  fontFolders = std::move(kept);
}

std::string CIMGOpenDwg::offLayersFilePath() { return programFile("OffLayers.txt", "share/rastova"); }

void CIMGOpenDwg::loadOffLayers() { loadOffLayersFrom(offLayersFilePath()); }

void CIMGOpenDwg::loadOffLayersFrom(const std::string& path) {
  offLayers.clear();
  offLayersPath.clear();
  offLayersError = 0;
  // A missing or unreadable file leaves the list empty; every drawing keeps its own layer states.
  std::vector<std::string> names;
  int error = 0;
  if (path.empty()) return;
  if (!readTextFilePieces(path, names, error)) {
    // One that is there and cannot be read is said at the batch's start.
    if (error != ENOENT && error != ENOTDIR) {
      offLayersPath = path;
      offLayersError = error;
    }
    return;
  }
  offLayersPath = path;
  // A line of blanks names no layer (no layer's name is blanks alone).
  for (std::string& name : names)
    if (name.find_first_not_of(" \t\r\f\v") != std::string::npos) offLayers.push_back(std::move(name));
}

std::string CIMGOpenDwg::offLayersNote() const {
  if (offLayersPath.empty()) return std::string();
  if (offLayersError != 0)
    return "warning: the off layers list " + offLayersPath + " cannot be read: " + std::strerror(offLayersError) +
           "; no layer is switched off by it";
  std::string text = "The off layers list " + offLayersPath + " is read: ";
  if (offLayers.empty()) return text + "it names no layer";
  text += std::to_string(offLayers.size()) + (offLayers.size() == 1 ? " layer" : " layers") +
          " switched off in every drawing (";
  // A long list is named by its first layers.
  constexpr std::size_t kNamed = 8;
  for (std::size_t i = 0; i < offLayers.size() && i < kNamed; ++i) text += (i ? ", " : "") + offLayers[i];
  if (offLayers.size() > kNamed) text += ", and " + std::to_string(offLayers.size() - kNamed) + " more";
  return text + ")";
}
