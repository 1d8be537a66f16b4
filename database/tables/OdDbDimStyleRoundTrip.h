#pragma once
// The carriers of dimension variables that older files cannot hold. Extended data of an
// "ACAD_DSTYLE_" application is (1001 name) then pairs of a 1070 marker and one value item. A
// round-trip group in the xrecord "ACAD_XREC_ROUNDTRIP" is (102 group name) (1000 "DSTYLE") (1002
// "{") pairs of a 1070 variable code and one value item (1002 "}"), with DXF group codes: 70
// integers, 40 reals, 340 references, 0 texts.

#include "database/xdata/OdResBuf.h"

class OdDbObject;
class OdDbDimStyleTableRecordImpl;

// The value item after the marker in one application's chain (starting at its 1001 item), or null.
// A marker item that is no 16-bit integer raises OdError_InvalidResBuf.
OdResBufPtr findDstyleXDataValue(const OdResBuf* chain, int marker);

// Parse one group with the position on its 102 item and leave the position on the item after the
// closing "}". A group cut short (no 1000 or no 1002 after the name) leaves the position on the
// unexpected item; the R14 reader then answers false.
bool readR14RoundTripList(OdDbDimStyleTableRecordImpl* record, OdResBufPtr& position);
void readR2010RoundTripList(OdDbDimStyleTableRecordImpl* record, OdResBufPtr& position);

// Per-entity values of a dimension (the object must be open for read).
// The jog height factor of "ACAD_DSTYLE_DIMJAG", 0.0 when absent; the same with 1.5 for a factor of
// no size.
double dimjagXDataValue(const OdDbObject* dimension);
double dimjagOrDefault(const OdDbObject* dimension);
// The flag of "ACAD_DSTYLE_DIMTALN": any value but 0 is true; false when absent.
bool dimtalnXDataValue(const OdDbObject* object);
bool dimtalnOf(const OdDbObject* object);
