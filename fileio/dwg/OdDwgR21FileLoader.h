#pragma once
// The loader of R2007 drawings: the Reed-Solomon coded container, its named sections handed to the
// section readers, texts in UTF-16, and header variables, classes and objects read through the
// object streams with a string stream.

#include "database/filers/OdDbFilerController.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "fileio/dwg/r21/OdDwgR21FileController.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/streams/OdStreamBuf.h"

class OdDwgFileSplitStream;

class OdDwgR21FileLoader : public OdDwgFileLoader, public OdDwgR21FileController {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR21FileLoader);

  // A new loader with its first reference taken over by the caller.
  static OdSmartPtr<OdDwgR21FileLoader> createObject();

  OdResult readObjectAtPosition(OdUInt64 position, OdDbObjectPtr& object) override;
  OdDbObjectPtr readOneObject(OdUInt64 position) override;
  // Attaches the database and runs the section pass.
  void attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) override;
  void setPassword(const OdString& password) override;

  // A 16-bit count of UTF-16 characters with the terminating one (dropped); 0 gives an empty text.
  OdString readShortText() override;
  // A 32-bit byte count; below 2 an empty text, else count/2 UTF-16 characters, all kept.
  OdString readLongText() override;

  void readVbaProject(OdUInt32 count, OdArray<OdUInt8>& bytes) override;
  // Every required section absent or empty is OdError 169; reader errors propagate.
  void readSections() override;
  void readHeaderSectionsOnly() override;
  void readHeaderVariables() override;
  void readClasses() override;

 protected:
  OdDwgR21FileLoader() = default;
  ~OdDwgR21FileLoader() override;

 private:
  // The file header and maps, and, for a protected drawing, the password that opens it.
  void readContainerHeader();
  OdDwgR21FileSectionPtr presentSection(const char16_t* name) const;
  OdDbObjectPtr loadObjectFromSection(OdUInt64 position);
  // The multi-threaded pass: a reader per thread over the objects section's shared pages.
  void prepareObjectPass(OdInt32 threadCount) override;
  OdSmartPtr<OdStreamBuf> newObjectsReader(OdUInt32 threadIndex) override;
  ObjectStreamMaker objectStreamMaker() const override;

  OdString m_password;
};

// The controller factory of R2007 drawings.
OdDbFilerControllerPtr newDwgR21FileLoader();
