#pragma once
// Shared pieces of the computed system variables: result buffers, the current space and layout,
// the current viewport, and the getters and put steps of every row.

#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/errors/OdError.h"

class OdDbDatabase;

namespace viewsysvar {

OdResBufPtr int16Result(OdInt16 value, int code = 5003);
OdResBufPtr int8Result(OdInt8 value);
OdResBufPtr int32Result(OdInt32 value);
OdResBufPtr realResult(double value, int code = 5001);
OdResBufPtr pointResult(const OdGePoint3d& point, int code = 5009);
OdResBufPtr flatPointResult(const OdGeFlatPoint& point);
OdResBufPtr textResult(const OdString& text);
OdResBufPtr idResult(const OdDbObjectId& id);

// The object of the id opened (open errors pass through) and of the class, else
// OdError_NotThatKindOfClass.
OdDbObjectPtr openChecked(const OdDbObjectId& id, const OdRxClass* required, OdDb::OpenMode mode = OdDb::kForRead);
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  return OdSmartPtr<T>::cast(openChecked(id, T::desc(), mode));
}

bool tileModeOn(OdDbDatabase* database);
OdDbObjectId modelSpaceBlockId(OdDbDatabase* database);
OdDbObjectId paperSpaceBlockId(OdDbDatabase* database);
// The model space block with TILEMODE on, else the paper space block.
OdDbObjectId currentSpaceBlockId(OdDbDatabase* database);
// The layout of the current space block.
OdDbObjectId layoutIdOfCurrentSpace(OdDbDatabase* database);

// The current viewport: the active viewport table record with TILEMODE on, else the current
// viewport entity of the paper layout; open for read.
OdDbObjectPtr openActiveViewport(OdDbDatabase* database);
OdDbObjectPtr openActiveViewportRecord(OdDbDatabase* database);
OdDbObjectPtr openPaperCurrentViewport(OdDbDatabase* database);

// The model-space variable set is in use (TILEMODE on, or a viewport other than the overall one
// current in the paper layout).
bool modelSpaceSetInUse(OdDbDatabase* database);

using Getter = OdResBufPtr (*)(OdDbDatabase* database);
using PutStep = void (*)(OdDbDatabase* database, const OdResBuf* value);

// Current viewport variables.
OdResBufPtr readBackz(OdDbDatabase*);
OdResBufPtr readFrontz(OdDbDatabase*);
OdResBufPtr readElevation(OdDbDatabase*);
OdResBufPtr readGridmode(OdDbDatabase*);
OdResBufPtr readGridunit(OdDbDatabase*);
OdResBufPtr readGridmajor(OdDbDatabase*);
OdResBufPtr readGriddisplay(OdDbDatabase*);
OdResBufPtr readSnapang(OdDbDatabase*);
OdResBufPtr readSnapbase(OdDbDatabase*);
OdResBufPtr readSnapisopair(OdDbDatabase*);
OdResBufPtr readSnapmode(OdDbDatabase*);
OdResBufPtr readSnapstyl(OdDbDatabase*);
OdResBufPtr readSnapunit(OdDbDatabase*);
OdResBufPtr readUcsvp(OdDbDatabase*);
OdResBufPtr readUcsfollow(OdDbDatabase*);
OdResBufPtr readUcsicon(OdDbDatabase*);
OdResBufPtr readPerspective(OdDbDatabase*);
OdResBufPtr readViewsize(OdDbDatabase*);
OdResBufPtr readViewtwist(OdDbDatabase*);
OdResBufPtr readLenslength(OdDbDatabase*);
OdResBufPtr readViewmode(OdDbDatabase*);
OdResBufPtr readViewdir(OdDbDatabase*);
OdResBufPtr readViewctr(OdDbDatabase*);
OdResBufPtr readTarget(OdDbDatabase*);
void putElevation(OdDbDatabase*, const OdResBuf*);
void putGridmode(OdDbDatabase*, const OdResBuf*);
void putGridunit(OdDbDatabase*, const OdResBuf*);
void putGridmajor(OdDbDatabase*, const OdResBuf*);
void putGriddisplay(OdDbDatabase*, const OdResBuf*);
void putSnapang(OdDbDatabase*, const OdResBuf*);
void putSnapbase(OdDbDatabase*, const OdResBuf*);
void putSnapisopair(OdDbDatabase*, const OdResBuf*);
void putSnapmode(OdDbDatabase*, const OdResBuf*);
void putSnapstyl(OdDbDatabase*, const OdResBuf*);
void putSnapunit(OdDbDatabase*, const OdResBuf*);
void putUcsvp(OdDbDatabase*, const OdResBuf*);
void putUcsfollow(OdDbDatabase*, const OdResBuf*);
void putUcsicon(OdDbDatabase*, const OdResBuf*);
void putPerspective(OdDbDatabase*, const OdResBuf*);

// Current space variables.
OdResBufPtr readCvport(OdDbDatabase*);
OdResBufPtr readExtmax(OdDbDatabase*);
OdResBufPtr readExtmin(OdDbDatabase*);
OdResBufPtr readInsbase(OdDbDatabase*);
OdResBufPtr readLimcheck(OdDbDatabase*);
OdResBufPtr readLimmax(OdDbDatabase*);
OdResBufPtr readLimmin(OdDbDatabase*);
OdResBufPtr readUcsname(OdDbDatabase*);
OdResBufPtr readUcsorg(OdDbDatabase*);
OdResBufPtr readUcsxdir(OdDbDatabase*);
OdResBufPtr readUcsydir(OdDbDatabase*);
OdResBufPtr readWorlducs(OdDbDatabase*);
void putCvport(OdDbDatabase*, const OdResBuf*);
void putInsbase(OdDbDatabase*, const OdResBuf*);
void putLimcheck(OdDbDatabase*, const OdResBuf*);
void putLimmax(OdDbDatabase*, const OdResBuf*);
void putLimmin(OdDbDatabase*, const OdResBuf*);
OdResBufPtr ucsNameResult(OdInt16 orthoCode, const OdDbObjectId& ucsId);
OdResBufPtr worldUcsResult(const OdGePoint3d& origin, const OdGeVector3d& xDir, const OdGeVector3d& yDir);

// Layout, plot style, frame and other variables.
OdResBufPtr readCtab(OdDbDatabase*);
OdResBufPtr readCplotstyle(OdDbDatabase*);
OdResBufPtr readDwgname(OdDbDatabase*);
OdResBufPtr readDwgprefix(OdDbDatabase*);
OdResBufPtr readDwgtitled(OdDbDatabase*);
OdResBufPtr readSyscodepage(OdDbDatabase*);
OdResBufPtr readLoginname(OdDbDatabase*);
OdResBufPtr readDate(OdDbDatabase*);
OdResBufPtr readCdate(OdDbDatabase*);
OdResBufPtr readDimunit(OdDbDatabase*);
OdResBufPtr readImageframe(OdDbDatabase*);
OdResBufPtr readFrame(OdDbDatabase*);
OdResBufPtr readPdfframe(OdDbDatabase*);
OdResBufPtr readXclipframe(OdDbDatabase*);
OdResBufPtr readDwfframe(OdDbDatabase*);
OdResBufPtr readDgnframe(OdDbDatabase*);
OdResBufPtr readOleframe(OdDbDatabase*);
OdResBufPtr readWipeoutframe(OdDbDatabase*);
OdResBufPtr readPointcloudclipframe(OdDbDatabase*);
OdResBufPtr readTextstyle(OdDbDatabase*);
OdResBufPtr readTextsize(OdDbDatabase*);
void putCtab(OdDbDatabase*, const OdResBuf*);
void putCplotstyle(OdDbDatabase*, const OdResBuf*);
void putDimunit(OdDbDatabase*, const OdResBuf*);
void putImageframe(OdDbDatabase*, const OdResBuf*);
void putFrame(OdDbDatabase*, const OdResBuf*);
void putPdfframe(OdDbDatabase*, const OdResBuf*);
void putXclipframe(OdDbDatabase*, const OdResBuf*);
void putDwfframe(OdDbDatabase*, const OdResBuf*);
void putDgnframe(OdDbDatabase*, const OdResBuf*);
void putOleframe(OdDbDatabase*, const OdResBuf*);
void putWipeoutframe(OdDbDatabase*, const OdResBuf*);
void putPointcloudclipframe(OdDbDatabase*, const OdResBuf*);
void putTextstyle(OdDbDatabase*, const OdResBuf*);
void putTextsize(OdDbDatabase*, const OdResBuf*);

// DWGPREFIX and DWGNAME of a stored file name: split after the last "/", else after the last "\";
// a name without either has an empty prefix.
void splitDrawingPath(const OdString& name, OdString& prefix, OdString& file);

// The CDATE value of a date and time: YYYYMMDD.HHMMSS with the milliseconds times 1e-8 added.
double cdateValueOf(OdInt16 year, OdInt16 month, OdInt16 day, OdInt16 hour, OdInt16 minute, OdInt16 second,
                    OdInt16 millisecond);

}  // namespace viewsysvar
