#pragma once
// The file dependency manager of one database.

#include <atomic>
#include <map>
#include <set>
#include <vector>

#include "database/nongraphical/OdDbFileDependencyLink.h"
#include "database/nongraphical/OdFileDependencyManager.h"
#include "runtime/threads/OdMutex.h"

class OdFileDependencyManagerImpl : public OdFileDependencyManager {
 public:
  // The manager a database constructor makes for itself; it does not count the database.
  static OdFileDependencyManagerPtr createFor(OdDbDatabase* database);

  OdUInt32 addEntry(const OdString& feature, const OdString& fullFileName, bool affectsGraphics,
                    bool noIncrement) override;
  OdResult entryAtIndex(OdUInt32 index, OdFileDependencyInfoPtr& entry, bool useCached) override;
  OdResult entryForFile(const OdString& feature, const OdString& fullFileName, OdFileDependencyInfoPtr& entry,
                        bool useCached) override;
  OdResult refreshEntryAtIndex(OdUInt32 index) override;
  OdResult refreshEntryForFile(const OdString& feature, const OdString& fullFileName) override;
  OdResult releaseEntryAtIndex(OdUInt32 index, bool force) override;
  OdResult releaseEntryForFile(const OdString& feature, const OdString& fullFileName, bool force) override;
  OdUInt32 entryCount() override;
  void beginIteration(const OdString& featureFilter, bool modifiedOnly, bool affectsGraphicsOnly,
                      bool walkXrefTree) override;
  OdUInt32 nextIteratedIndex() override;
  void collectFeatures(OdRxDictionaryPtr& features) override;
  void dropNestedCopies() override;

  // The changes links make. Once a link gives a name to be found later, they are kept in order
  // and made, the deferred names found in that order, before the manager answers or takes
  // anything else; until then the host is not asked.
  void addFromLink(const OdString& feature, const OdString& fullFileName);
  void addDeferredFromLink(const OdString& feature, const OdDbDeferredFileNamePtr& fullFileName);
  void releaseFromLink(const OdString& feature, const OdString& fullFileName);
  // Makes the kept changes.
  void settleDeferred();

  // The search hint of a feature: "Acad:XRef" 5, "Acad:Text" 1, "Acad:Image" 4, else 0.
  OdInt32 searchHint(const OdString& feature) const;

  struct PathLess {
    bool operator()(const OdString& a, const OdString& b) const { return a.compareWith(b) < 0; }
  };
  using LoadedDrawings = std::map<OdString, OdRxObjectPtr, PathLess>;

 protected:
  OdFileDependencyManagerImpl();
  ~OdFileDependencyManagerImpl() override;

 private:
  struct KeptChange {
    bool add = false;
    OdString feature;
    OdString fullFileName;
    OdDbDeferredFileNamePtr deferred;  // the name, when it is found later
  };
  // Keeps the change when others are kept, else makes it.
  void keepOrMake(KeptChange&& change);
  void make(const KeptChange& change);
  OdUInt32 addEntryNow(const OdString& feature, const OdString& fullFileName, bool affectsGraphics, bool noIncrement);

  static OdUInt32 position(OdUInt32 index) { return index > 0x10000 ? index - 0x10000 : index; }
  OdFileDependencyInfoPtr infoAt(OdUInt32 position) const;
  OdFileDependencyInfoPtr infoOf(const OdRxObjectPtr& object) const;
  // Asks the host for the file of an unresolved entry; an entry it cannot find loses its object.
  bool resolve(OdFileDependencyInfo* entry);
  // Reads the file's time stamp and size; true when either changed.
  bool refreshFileInformation(OdFileDependencyInfo* entry);
  OdResult lookUpAtIndex(OdUInt32 index, OdFileDependencyInfoPtr& entry);
  OdResult lookUpForFile(const OdString& feature, const OdString& fullFileName, OdFileDependencyInfoPtr& entry);
  OdResult finishLookUp(OdResult found, OdFileDependencyInfoPtr& entry, bool useCached);
  OdResult refresh(OdResult found, OdFileDependencyInfoPtr& entry);
  OdResult release(OdResult found, OdFileDependencyInfo* entry, bool force);
  bool passesFilter(OdFileDependencyInfo* entry) const;
  void startNestedWalk(OdFileDependencyInfo* xrefEntry);

  OdRxDictionaryPtr m_entries;
  OdRxDictionaryIteratorPtr m_iterator;
  OdString m_featureFilter;
  OdUInt8 m_modifiedOnly = 0;
  OdUInt8 m_affectsGraphicsOnly = 0;
  OdUInt8 m_walkXrefTree = 0;
  OdDbDatabase* m_database = nullptr;
  std::map<OdString, OdInt32, PathLess> m_searchHints;
  LoadedDrawings m_loadedDrawings;
  OdSmartPtr<OdFileDependencyManagerImpl> m_nested;
  std::set<OdUInt32> m_nestedCopies;
  OdInt32 m_unresolved = 0;  // changed atomically
  std::vector<KeptChange> m_kept;  // under the lock
  std::atomic<bool> m_hasKept{false};
  bool m_settling = false;  // under the lock
  OdMutex m_lock;
};
