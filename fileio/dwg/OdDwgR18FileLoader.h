#pragma once
// The loader of drawings in the paged container (R2004): the sections are found by name in the
// container and each is handed, as an ordinary stream, to the section readers of the older loader.
// The R2010 and later loader derives from it.

#include "database/filers/OdDbFilerController.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "fileio/dwg/r18/OdDwgR18FileController.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/strings/OdString.h"

class OdDwgAppInfo;
class OdDwgFileSplitStream;

class OdDwgR18FileLoader : public OdDwgFileLoader, public OdDwgR18FileController {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR18FileLoader);

  // A new loader with its first reference taken over by the caller.
  static OdSmartPtr<OdDwgR18FileLoader> createObject();

  OdResult readObjectAtPosition(OdUInt64 position, OdDbObjectPtr& object) override;
  OdDbObjectPtr readOneObject(OdUInt64 position) override;
  // Attaches the database and runs the section pass (no CRC wrapper over the whole file).
  void attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) override;
  void setPassword(const OdString& password) override;
  // A database with the header variables only; OdError 169 without a header section.

  void readVbaProject(OdUInt32 count, OdArray<OdUInt8>& bytes) override;
  void readSections() override;
  void readHeaderSectionsOnly() override;
  void readHeaderVariables() override;
  void readClasses() override;

  // Records the load does not use; kept for completeness of the format.
  virtual void readApplicationInfo();
  // The application-information record from the current stream into info (readApplicationInfo
  // reads into one of its own and drops it).
  virtual void readApplicationInfoInto(OdDwgAppInfo& info);
  virtual void readSkippedItemList();
  virtual void readRevisionHistory();

  const OdString& password() const { return m_password; }
  // The objects section, as kept by the section pass (null before it).
  OdStreamBuf* objectsSection() const { return m_objects.get(); }

 protected:
  OdDwgR18FileLoader();
  ~OdDwgR18FileLoader() override;

  // The plain header and the container maps; sets the version and code page.
  void readContainerHeader();
  // A section that is present: found and not empty.
  OdDwgR18FileSectionPtr presentSection(const char16_t* name) const;
  // The object at a position of the objects section, the objects section being current.
  virtual OdDbObjectPtr loadObjectFromSection(OdUInt64 position);
  // The multi-threaded pass: a reader per thread over the objects section's shared pages.
  void prepareObjectPass(OdInt32 threadCount) override;
  OdSmartPtr<OdStreamBuf> newObjectsReader(OdUInt32 threadIndex) override;
  // Runs a section reader; while recovering an error counts as found and the pass goes on.
  template <typename F>
  void guarded(const char16_t* section, F&& reader);
  // A recovering load counts the section's fault and reports it with what was done.
  void reportSectionFault(const char16_t* section, OdResult action);
  [[noreturn]] void missingRequiredSection(const char16_t* section);

  OdString m_password;
  bool m_checkCrc = true;
};

using OdDwgR18FileLoaderPtr = OdSmartPtr<OdDwgR18FileLoader>;

// The controller factory of R2004 drawings.
OdDbFilerControllerPtr newDwgR18FileLoader();
