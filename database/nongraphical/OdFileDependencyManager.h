#pragma once
// The list of outside files a drawing refers to. Every database owns one (made by the database
// constructor); records register their files with it through OdDbFileDependencyLink.

#include "database/nongraphical/OdFileDependencyInfo.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxDictionary.h"

class OdDbDatabase;

class OdFileDependencyManager : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdFileDependencyManager);

  // Virtual operations in their fixed order. An index above 0x10000 names the dictionary position
  // index - 0x10000 (an entry copied in from a nested manager).
  virtual OdUInt32 addEntry(const OdString& feature, const OdString& fullFileName, bool affectsGraphics,
                            bool noIncrement) = 0;
  // eOk, eInvalidIndex (no entry) or eKeyNotFound (the host cannot find the file).
  virtual OdResult entryAtIndex(OdUInt32 index, OdFileDependencyInfoPtr& entry, bool useCached) = 0;
  // eOk or eKeyNotFound.
  virtual OdResult entryForFile(const OdString& feature, const OdString& fullFileName, OdFileDependencyInfoPtr& entry,
                                bool useCached) = 0;
  virtual OdResult refreshEntryAtIndex(OdUInt32 index) = 0;
  virtual OdResult refreshEntryForFile(const OdString& feature, const OdString& fullFileName) = 0;
  virtual OdResult releaseEntryAtIndex(OdUInt32 index, bool force) = 0;
  virtual OdResult releaseEntryForFile(const OdString& feature, const OdString& fullFileName, bool force) = 0;
  virtual OdUInt32 entryCount() = 0;
  virtual void beginIteration(const OdString& featureFilter, bool modifiedOnly, bool affectsGraphicsOnly,
                              bool walkXrefTree) = 0;
  // 0 at the end, or when no iteration was begun.
  virtual OdUInt32 nextIteratedIndex() = 0;
  // A new dictionary with one key (and no object) per distinct feature.
  virtual void collectFeatures(OdRxDictionaryPtr& features) = 0;
  virtual void dropNestedCopies() = 0;
};

using OdFileDependencyManagerPtr = OdSmartPtr<OdFileDependencyManager>;

// The manager of a database, or null.
OdFileDependencyManagerPtr fileDependencyManagerOf(const OdDbDatabase* database);
