#pragma once
// The steps with which the external reference loader and the long transactions prepare and finish
// a copy between two databases through an id mapping: root objects mapped onto each other, shared
// dictionaries merged, dependent records removed, and the stored path of a reference resolved.
// Pairs made here carry the flag bytes 0 and 1 (the copied mark clear).

#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"

#include "database/object/OdDbObject.h"

class OdDbDatabase;
class OdDbDwgFiler;
class OdDbHostAppServices;
class OdDbIdMapping;
class OdDbObject;
class OdDbObjectId;

// True when the name is "ByLayer" (or "ByBlock") compared without case.
bool isByLayerName(const OdString& name);
bool isByBlockName(const OdString& name);

// Drops the pairs of the source database's root objects. OdError 122 without a source database.
void unmapSourceRootObjects(OdDbIdMapping& idMap);
// Maps each root object of the source onto the destination's counterpart; nothing when the
// destination is missing or is the source, OdError 122 without a source. A source "Defpoints"
// layer makes the destination have one too.
void mapRootObjects(OdDbIdMapping& idMap);
// Maps every entry of the source's "ACAD_PLOTSTYLENAME" onto the destination's entry of that name,
// a new placeholder when the destination has none (its dictionary made when missing).
void mergePlotStyleNames(OdDbIdMapping& idMap);

// The source's "ACAD_MATERIAL" entries: each maps onto the destination's entry of its name, or is
// copied into the destination's dictionary (made when missing) under its name. Nothing when the
// source has no material dictionary.
void mergeMaterials(OdDbIdMapping& idMap);
// Every entry of the source's "ACAD_SCALELIST" copied for the destination's list (made when
// missing). Nothing when the source has no scale list.
void mergeScaleList(OdDbIdMapping& idMap);
// Every record of the source's registered application table copied for the destination's table.
void copyRegisteredApplications(OdDbIdMapping& idMap);
// Every layer of the source that is not xref-dependent copied for the destination's layer table,
// the copy made dependent on the mapping's reference block (independent when that id is null).
void copyLayersAsDependent(OdDbIdMapping& idMap);
// The object's copy for the destination; its recorded owner is mapped onto the given owner first
// unless the mapping already maps it somewhere.
OdDbObjectPtr copyWithOwner(const OdDbObject* object, OdDbIdMapping& idMap, const OdDbObjectId& ownerId);
// Erases every record of the table, erased ones included, whose xref block is the given block.
void eraseDependentRecords(const OdDbObjectId& tableId, const OdDbObjectId& blockId);
// For each dependent record of the given block: an unresolved one is erased, a resolved one is
// written to the filer (when there is one).
void purgeDependentRecords(const OdDbObjectId& tableId, const OdDbObjectId& blockId, OdDbDwgFiler* filer = nullptr);

// Looks the stored path of a reference drawing up through the host services (hint 5, drawings)
// and, unless it holds ':', makes it relative to the host drawing's folder when it can, else the
// found path. Nothing found: the search is made again with the host database.
void resolveXrefPath(OdString& storedPath, OdString& foundPath, OdDbDatabase* searchDatabase,
                     OdDbDatabase* hostDatabase);
// Message 626 with the two names, given to the host services' object warning.
void reportCircularReference(OdDbHostAppServices* services, const OdString& from, const OdString& to);
