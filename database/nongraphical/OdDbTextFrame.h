#pragma once
// Small computations behind MText attachment changes and the in-plane axes of text and tolerance frames.

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

// MText attachment: 1..9 row by row (1 top left ... 9 bottom right).
// Horizontal mode 0 left, 1 centre, 2 right; any other mode raises OdError 4 and changes nothing.
void setAttachmentColumn(OdUInt8& attachment, int horizontalMode);
// Vertical mode 1 bottom, 2 middle, 3 top; any other mode raises OdError 4 and changes nothing.
void setAttachmentRow(OdUInt8& attachment, int verticalMode);

// "\p" (paragraph formatting follows) and "\P" (paragraph break).
OdString paragraphFormatCode();
OdString paragraphBreakCode();

// The x direction and normal are the stored ones, or, with a transform, the world x and z axes carried
// by it; y = normal x xDirection, made unit length unless negligible.
void textFrameYDirection(const OdGeVector3d& storedXDirection, const OdGeVector3d& storedNormal,
                         const OdGeMatrix3d* transform, OdGeVector3d& xDirection, OdGeVector3d& normal,
                         OdGeVector3d& yDirection);

// The x direction is the annotation-scale context's direction when there is one, else the stored one.
void toleranceFrameYDirection(const OdGeVector3d& storedDirection, const OdGeVector3d& storedNormal,
                              const OdGeVector3d* contextDirection, OdGeVector3d& xDirection, OdGeVector3d& normal,
                              OdGeVector3d& yDirection);

// The angle of a direction in the arbitrary-axis frame of the normal, in [0, 2pi) up to 1e-10.
double angleInNormalPlane(const OdGeVector3d& direction, const OdGeVector3d& normal);
