#pragma once
// The work of the DXF loader's four header operations, as plain functions over a filer and a
// database, so that the loader's members are thin and the steps can be driven on their own.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbCommonDxfFilerImpl;
class OdDbDatabase;
class OdDbAuditInfo;
struct DxfHeaderKeptValues;

// What the pre-scan found; the caller sets the defaults (version 16, the rest 0) and any value the
// file does not give stays as it was.
struct DxfHeaderScan {
  OdInt32 version = 16;
  OdUInt64 handseed = 0;
  OdUInt64 headerStart = 0;  // stream position of the first item after the group 2 "HEADER"
  OdUInt64 headerLine = 0;  // the filer's line number there (0 for a binary file)
};

// From the filer's current position: finds the HEADER section and takes $ACADVER and $HANDSEED
// from it. Stops at the first group 0 that is not a SECTION/HEADER opening (the ENDSEC of the
// header or the name of another first section). Errors of the filer pass through.
void dxfPrescanHeader(OdDbCommonDxfFilerImpl* filer, DxfHeaderScan& scan);

// Reads the variables of the HEADER section; the filer stands at the first item after the group 2
// "HEADER". Returns with the item that ends the section (code 0, 100 or 1001) pending. Rejected
// values and unknown names are reported (audit information when given, else a host warning) and
// skipped; any other OdError ends the reading.
void dxfReadHeaderSection(OdDbCommonDxfFilerImpl* filer, OdDbDatabase* database, DxfHeaderKeptValues& kept,
                          OdDbAuditInfo* auditInfo);

// For R12 and older files: layer "0", text style "Standard", application "ACAD", linetype
// "Continuous" and a current dimension style, each made when missing.
void dxfCreateR12DefaultRecords(OdDbDatabase* database);
// Layer "0" in the layer table, made when missing.
void dxfEnsureLayerZero(OdDbDatabase* database);

// After all sections: the held record names become ids of the header, and the "*Active" viewport
// record is made from the held view values when the file had none.
void dxfApplyKeptHeaderValues(OdDbDatabase* database, const DxfHeaderKeptValues& kept);

// The code page number of a $DWGCODEPAGE name, compared without regard to case; 0 for a name that
// is not known.
int dxfCodePageFromName(const OdString& name);
