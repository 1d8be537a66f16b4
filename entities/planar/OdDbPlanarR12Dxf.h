#pragma once
// Group helpers of the old (R12 and older) DXF entity records, shared by the simple entities. These
// records carry a coordinate as three groups (x code, x code + 10, x code + 20); a bag filer hands
// the whole point under the x code instead.

#include "entities/polylines/OdDb2dEntityImpl.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbDxfFiler;

namespace entfile {

// Reads the group into the point when the code is one of the point's three codes from xCode;
// zRead is set when the z group itself was read. False, with nothing read, for other codes.
bool readR12Coordinate(OdDbDxfFiler* filer, int code, int xCode, OdGePoint3d& point, bool& zRead);
bool readR12Coordinate(OdDbDxfFiler* filer, int code, int xCode, OdGeVector3d& vector);
// An extrusion read other than the zero vector becomes the unit normal.
void applyR12Extrusion(OdDb2dEntityImpl* impl, const OdGeVector3d& extrusion, const OdDbFiler* filer);
// An elevation that counts: magnitude above 1e-10.
bool isR12Elevation(double elevation);
// Files older than version code 12 keep plain 2D points.
bool writesR12FlatPoints(const OdDbFiler* filer);
// A point as 2D (x, y) for such files, else as 3D.
void writeR12Point(OdDbDxfFiler* filer, int groupCode, const OdGePoint3d& point);

}  // namespace entfile
