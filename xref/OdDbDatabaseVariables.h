#pragma once
// Database-level lookups other code uses: the variables of the variable dictionary, the UCS
// origins kept for the six orthographic views, the drawing's security parameters and whether a
// load from file is still pending.

#include "database/core/OdCrypt.h"
#include "database/header/OdDbDictionaryVar.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;

// The variable of the name, null when absent. With kForWrite a missing dictionary and a missing
// variable are made. OdError_NotThatKindOfClass for entries of other classes.
OdSmartPtr<OdDbDictionaryVar> variableDictionaryEntry(OdDbDatabase* database, const OdString& name,
                                                      OdDb::OpenMode mode);
// The origin of orthographic view 1 top, 2 bottom, 3 front, 4 back, 5 left, 6 right; OdError 5
// for another code.
OdGePoint3d ucsOriginForOrthoView(const OdDbDatabase* database, int viewCode);
OdGePoint3d paperUcsOriginForOrthoView(const OdDbDatabase* database, int viewCode);
// Copies the database's security parameters field by field into out and returns it (empty for a
// drawing that no password opened); OdError eNoDatabase for a null database.
OdSecurityParams& securityParams(const OdDbDatabase* database, OdSecurityParams& out);
// True while the database holds the filer controller of the load it came from and that
// controller's pending flag is set; false for a null database.
bool isLoadPending(const OdDbDatabase* database);
