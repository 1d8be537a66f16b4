#pragma once
// Loading the drawing an external reference block names into a database of its own, merging its
// layers and standard records into the host, and letting its ids resolve to the host's records.

#include "database/object/OdDbObjectId.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"

class OdDbBlockTableRecord;
class OdDbDatabase;
class OdDbIdMapping;

// How deep references may nest below a drawing before the deeper ones are left unloaded.
inline constexpr int kMaxXrefNesting = 32;

// The stored path reduced to what the file search may look for: a relative path without "." or
// ".." parts, with "\" separators. A rooted path or one with a drive or a ".." keeps only its file
// name, so the search stays in the host's folder and the searched folders; an URL gives nothing.
OdString xrefSearchPath(const OdString& storedPath);

// The load: 0 when loaded or nothing to do, 122 outside a database, 57 when the file is not found,
// else the code of the error that stopped it (the reference is then marked as failed).
OdResult loadXrefContents(OdDbBlockTableRecord* block);
// Detaches the referenced drawing and marks the reference unloaded; its redirections go with it.
OdResult unloadXrefContents(OdDbBlockTableRecord* block);

// Binds a referenced drawing to its host again after its contents were edited in place: the merge
// steps of a load once more with a fresh map, without reading the file. Errors pass on after the
// host's scope is rolled back.
void rebindXrefAfterLongTransaction(OdDbDatabase* referenced);

// Steps of the load (and of a rebind).
// Nested references of the referenced drawing become external reference blocks of the host;
// overlays and references back to the host map to the host's placeholder block.
void resolveNestedXrefs(OdDbIdMapping& idMap, OdDbBlockTableRecord* block);
// Maps the referenced drawing's shape-file styles onto the host's of the same file.
void mapShapeTextStyles(OdDbIdMapping& idMap, const OdDbObjectId& xrefBlockId);
// Maps registered applications by name; the host gets the ones it lacks.
void mapXrefRegApps(OdDbIdMapping& idMap);
// Maps the ByLayer, ByBlock and Global materials, and the others by name, onto the host's.
void mapXrefMaterials(OdDbIdMapping& idMap);
// Copies the referenced drawing's annotation scales for the merge with the host's scale list.
void mapXrefScales(OdDbIdMapping& idMap);
// Copies the referenced drawing's layers (but "0" and "Defpoints") into the host as "block|layer".
void cloneXrefLayers(OdDbIdMapping& idMap);

// The host's empty anonymous block, which overlays and broken circular references map to.
OdDbObjectId newPlaceholderBlock(OdDbDatabase* host);
// Undoes the redirections of a referenced drawing and releases its id map.
void releaseXrefRedirections(OdDbDatabase* referenced);
// The id map attached to a referenced drawing; null for others.
OdDbIdMapping* attachedXrefIdMapping(const OdDbDatabase* referenced);

void odDbRegisterXrefAttachmentClass();
void odDbUnregisterXrefAttachmentClass();
void odDbInstallXrefLoader();
void odDbRemoveXrefLoader();
