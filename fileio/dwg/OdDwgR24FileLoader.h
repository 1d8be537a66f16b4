#pragma once
// The loader of R2010 and R2013 drawings: the paged container of R2004, with texts in UTF-16 and
// the header variables, classes and objects read through the object streams of R2007 and later.

#include "fileio/dwg/OdDwgR18FileLoader.h"

class OdDwgR24FileLoader : public OdDwgR18FileLoader {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR24FileLoader);

  // A new loader with its first reference taken over by the caller.
  static OdSmartPtr<OdDwgR24FileLoader> createObject();

  // A 16-bit count of UTF-16 characters with the terminating one (dropped); 0 gives an empty text.
  OdString readShortText() override;
  // A 32-bit byte count; below 2 an empty text, else count/2 UTF-16 characters, all kept.
  OdString readLongText() override;

  void readHeaderVariables() override;
  void readClasses() override;
  // Records the load does not use; read and dropped.
  void readFreeSpaceInfo() override;
  void readApplicationInfoInto(OdDwgAppInfo& info) override;
  void readSkippedItemList() override;
  void readRevisionHistory() override;

 protected:
  OdDwgR24FileLoader() = default;
  ~OdDwgR24FileLoader() override = default;

  OdDbObjectPtr loadObjectFromSection(OdUInt64 position) override;
  ObjectStreamMaker objectStreamMaker() const override;

 private:
  void skipBytes(OdUInt64 count);
};

// The controller factory of R2010 and R2013 drawings.
OdDbFilerControllerPtr newDwgR24FileLoader();
