#pragma once
// The loading of the drawing an external reference block names. The database only asks for it;
// the external-reference library installs the loader at its start and removes it at its stop.

#include "runtime/errors/OdResult.h"

class OdDbBlockTableRecord;
class OdDbDatabase;
class OdDbDwgFiler;

using OdDbXrefContentsLoaderFn = OdResult (*)(OdDbBlockTableRecord* record);
using OdDbXrefContentsUnloaderFn = OdResult (*)(OdDbBlockTableRecord* record);

// Null removes the loader; loading then answers eNotImplementedYet.
void odDbSetXrefContentsLoader(OdDbXrefContentsLoaderFn loader, OdDbXrefContentsUnloaderFn unloader);

// Undoing the release of a referenced drawing's redirections reads the released map from the undo
// record and attaches it again. Without a replayer the record cannot be undone (eNotImplementedYet).
using OdDbXrefRedirectionReplayFn = void (*)(OdDbDatabase* referenced, OdDbDwgFiler* undoFiler);
void odDbSetXrefRedirectionReplay(OdDbXrefRedirectionReplayFn replay);
OdDbXrefRedirectionReplayFn odDbXrefRedirectionReplay();
