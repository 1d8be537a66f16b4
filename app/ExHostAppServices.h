#pragma once

#include <functional>
#include <string>
// The host services that the converter gives the engine: the support file search, drawing reading
// and recovery, a printing progress meter and the password cache; plus the calls that start and
// stop the engine with a services object.

#include <vector>

#include "database/core/OdDbHostAppServices.h"
#include "runtime/rx/OdRxModule.h"

class OdRxSystemServices;

class ExHostAppServices : public OdDbHostAppServices2, public OdDbHostAppProgressMeter {
 public:
  ExHostAppServices();

  // Support file search: the name as given, its bare name, then by kind the drawing's folder, the
  // folders of the environment variable "ACAD" and the system font folders (see the .cpp).
  OdString locateFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint) override;
  // The folder that files found beside a drawing must lie in, links resolved: a job's input
  // folder. Empty (the default): each drawing's own folder.
  void setReferenceRoot(const std::string& folder);
  OdDbHostAppProgressMeter* meterObject() override { return this; }

  OdRxObjectPtr readDrawingFile(const OdString& path, bool convert, bool partial, OdInt32 shareMode,
                                const OdString& password) override;
  OdDbDatabasePtr readDrawingStream(OdStreamBuf* stream, bool convert, bool partial, const OdString& password) override;
  // Fix mode is switched on in the audit information (a plain one is made when none is given).
  OdDbDatabasePtr recoverDrawing(OdStreamBuf* stream, OdDbAuditInfo* auditInfo, const OdString& password) override;
  // The run's OdPwdCache, made on first use and kept until forgetKnownPasswords.
  OdRxObjectPtr knownPasswordCache() override;
  // Takes the other services' cache as its own (the batch's workers share the run's passwords).
  void sharePasswordCache(ExHostAppServices& other);
  // Lets the cache go (its passwords are wiped with it once no one holds it): no password
  // outlives its job.
  void forgetKnownPasswords();
  // The hatch pattern manager, made on first use through its registered class and handed these
  // services for its file search.
  OdRxObjectPtr lazyObjectA() override;

  // The progress meter: "%ls------- Started %ls", "%ls------- Stopped", "%lsProgress: %2.2lf%%"
  // (when the percentage grew by more than 0.7 since the last one) and "%lsMeter Limit: %d", each
  // after the prefix, go to the meter display with the percentage (-1 where there is none); nothing
  // when muted or without a display. A command-line job has none: its standard output holds the
  // drawings' lines alone.
  using MeterDisplay = std::function<void(const std::string& line, double percent)>;
  void setMeterDisplay(MeterDisplay display) { m_meterDisplay = std::move(display); }
  void meterBegin(const OdString& text = OdString()) override;
  void meterEnd() override;
  void meterAdvance() override;
  void meterLimit(int limit) override;
  void setMeterPrefix(const OdString& prefix) { m_meterPrefix = prefix; }
  void setMeterMuted(bool muted) { m_meterMuted = muted; }

 protected:
  ~ExHostAppServices() override;

  // True for a readable file (not a folder) at the path; a name holding a zero character is
  // never looked up.
  bool fileExists(const OdString& path) const;
  // Where TrueType and SHX fonts of the system are looked for, in the place of the Windows fonts
  // folder: the user's font folders, then /usr/local/share/fonts and /usr/share/fonts.
  virtual std::vector<OdString> systemFontFolders() const;
  // The "ACAD" folders, in order; empty entries are skipped.
  static std::vector<OdString> acadFolders();

 private:
  // Whether a file found beside the drawing lies inside the reference root.
  bool liesInsideRoot(const OdString& candidate, const OdString& drawingFolder) const;
  OdString locateNearDrawing(const OdString& name, const OdString& bare, const OdString& drawingFolder,
                             OdInt32 kind) const;

  std::string m_referenceRoot;  // real path, or empty
  OdString m_meterPrefix;
  int m_meterLimit = 0;
  int m_meterCount = 0;
  int m_meterPrinted = 0;
  bool m_meterMuted = false;
  MeterDisplay m_meterDisplay;
  void showMeterLine(const OdString& line, double percent);
};

// The formatted text on the process's standard output, as UTF-8 (a terminal or a file alike);
// nothing when the process has no standard output.
void printMessageText(const OdString& text);
template <class... Args>
void printMessage(const OdChar* format, const Args&... args) {
  OdString text;
  text.printFormatted(format, args...);
  printMessageText(text);
}

// Installs the polygon clipper's engine, starts the object run time with the system services and
// loads the database module "TD_Db.dll" through the dynamic linker from its entry function, keeping
// a reference to it.
void startEngine(OdRxSystemServices* services);
// Releases the module reference and stops the run time.
void stopEngine();
// The run time's system services; OdError 254 before startEngine.
OdRxSystemServices* currentSystemServices();
// The module kept by startEngine (null outside). The database module's own currentDatabaseModule
// answers the same module while it is initialised.
OdRxModulePtr engineDatabaseModule();

// Path helpers of the search, on names with "\" separators.
namespace hostpath {
// Every "/" becomes "\".
OdString withBackslashes(const OdString& name);
// The part after the last "\".
OdString bareName(const OdString& name);
// The folder of a file name up to and including its last "\"; empty without one.
OdString folderOf(const OdString& fileName);
// "\.\" segments removed and each "\..\" collapsed with the segment before it.
OdString collapseDots(const OdString& path);
// The last four characters upper-cased (fewer for a shorter name).
OdString upperExtension4(const OdString& name);
}  // namespace hostpath
