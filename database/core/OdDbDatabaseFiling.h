#pragma once
// What the file loaders, writers and recovery reach of a database beyond its public interface: the
// handle tree and seed, the file's classes, the versions and security of the file, the filer
// controller of a partial load, the header variables section, with the stored header values and
// cached ids (the views it extends). A view of the database's implementation.

#include "database/core/OdCrypt.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"

class OdDbDatabase;
class OdDbAuditInfo;
class OdDbDwgFiler;
class OdRxClass;
class OdDbFileHandleReserver;
class OdRxDictionary;
class OdStubBTree;

class OdDbDatabaseFiling : public OdDbDatabaseHeaderState, public OdDbDatabaseCachedIds {
 public:
  // The view of a database; null for null.
  static OdDbDatabaseFiling* of(const OdDbDatabase* database);

  // Handles: the tree of every id, the stored seed, the next free handle (the larger of the two)
  // and the one-time reserver of the handles a file uses.
  OdStubBTree& handleTree();
  OdUInt64 handleSeed() const;
  void setHandleSeed(OdUInt64 seed);
  OdUInt64 nextFreeHandle() const;
  OdUInt64 takeFreeHandle();
  void setFileHandleReserver(OdDbFileHandleReserver* reserver);

  // The id of the database object itself (the header section's object).
  OdDbObjectId databaseObjectId() const;
  // The drawing's classes.
  OdRxDictionary* classDictionary() const;
  // The filer controller that keeps a partial load's file open; null otherwise.
  OdRxObjectPtr& filerController();
  // The password parameters the drawing was read with.
  const OdSecurityParams& securityParams() const;
  void setSecurityParams(const OdSecurityParams& params);

  // Versions: the file's as read, and the current one stored as read (no check, no undo).
  OdInt32 loadedFileVersion(OdInt32* maintenance = nullptr) const;
  void setLoadedFileVersion(OdInt32 version, OdInt32 maintenance);
  void setStoredCurrentFileVersion(OdInt32 version, OdInt32 maintenance);
  // 1 when the DXF loader read the drawing (OdDbDatabase::dxfLoadState).
  void setLoadedRecordsMarker(OdInt32 marker);
  // The facts of the last load's handover (OdDbLoadHandover) that steps run on the objects read
  // ask; as a DWG file's before the first load.
  bool loadKeepsLayoutViewportLists() const;
  bool loadBindsBlockLinksAsRead() const;
  void setLoadFacts(bool keepsLayoutViewportLists, bool bindsBlockLinksAsRead);
  // The viewport entity header record of the viewport an R12 file names active; null when none.
  OdDbObjectId activeViewportEntityHeaderId() const;
  void setActiveViewportEntityHeaderId(const OdDbObjectId& id);
  // Whether a reader may mark the stubs whose links it settles as it reads (OdDbLinksAsRead): for
  // the first reader that asks, so that no mark of an earlier load stands.
  bool takeLinkSettling();
  // A read in progress (OdDbDatabase::isBeingLoaded); the database's own read sets and clears it.
  void setBeingLoaded(bool loading);
  // The name the drawing was read from (OdDbDatabase::storedNameString).
  void setFileName(const OdString& name);
  // The objects that took themselves apart for an older format, in the order the writer saves
  // their round-trip data.
  const OdArray<OdDbObjectId>& recomposeSet() const;
  // The preview images the drawing was read with (a DWG file's preview directory), which a save
  // writes out again: its header data, BMP, WMF and PNG images, each empty when absent.
  struct PreviewImages {
    OdArray<OdUInt8> header;
    OdArray<OdUInt8> bmp;
    OdArray<OdUInt8> wmf;
    OdArray<OdUInt8> png;
  };
  PreviewImages& previewImages();
  // What the end of the last read recorded: the last entity of model space that is not erased
  // (null when it holds none), the id of model space and the next free handle at that point.
  struct LoadEnd {
    OdDbObjectId lastModelSpaceEntity;
    OdDbObjectId modelSpace;
    OdUInt64 nextFreeHandle = 0;
  };
  const LoadEnd& loadEnd() const;

  // The header variables section (R13 and later); see OdDbDatabaseDwgHeader.
  OdResult readDwgHeaderVariables(OdDbDwgFiler* filer, OdString* blockNames);
  void writeDwgHeaderVariables(OdDbDwgFiler* filer) const;
  // The drawing's class registry by file class number or by entry, and the after-load completion
  // of the standard objects (see OdDbDatabaseImpl).
  static void registerClassAtNumber(OdDbDatabase* database, OdUInt32 number, OdRxClass* cls);
  static void registerClassEntry(OdDbDatabase* database, OdRxClass* cls, bool move);
  static void completeStandardObjects(OdDbDatabase* database, OdDbAuditInfo* auditInfo, int flag);

  // Every header and dimension variable to a new drawing's defaults.
  void resetForMeasurement(OdInt32 measurement);

 protected:
  // Only the database's implementation is one.
  OdDbDatabaseFiling() = default;
  ~OdDbDatabaseFiling() = default;
};
