#pragma once
// Header values of a DXF file held by the loader until the tables exist: the names of table records
// and the view, snap and grid settings of the "*Active" viewport record.

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

struct DxfHeaderKeptValues {
  OdString currentLayerName;  // $CLAYER
  OdString currentLinetypeName;  // $CELTYPE
  OdString currentMlineStyleName;  // $CMLSTYLE
  OdString arrowBlockName;  // $DIMBLK
  OdString firstArrowBlockName;  // $DIMBLK1
  OdString secondArrowBlockName;  // $DIMBLK2
  OdString dimStyleName;  // $DIMSTYLE
  OdString dimTextStyleName;  // $DIMTXSTY
  OdString leaderArrowBlockName;  // $DIMLDRBLK
  OdString paperUcsBaseName;  // $PUCSBASE
  OdString paperUcsName;  // $PUCSNAME
  OdString paperUcsOrthoRefName;  // $PUCSORTHOREF
  OdString currentTextStyleName;  // $TEXTSTYLE
  OdString ucsBaseName;  // $UCSBASE
  OdString ucsName;  // $UCSNAME
  OdString ucsOrthoRefName;  // $UCSORTHOREF
  OdString dimLinetypeName;  // $DIMLTYPE
  OdString dimExt1LinetypeName;  // $DIMLTEX1
  OdString dimExt2LinetypeName;  // $DIMLTEX2
  OdGeFlatPoint viewCenter;  // $VIEWCTR
  double viewSize = 0.0;  // $VIEWSIZE
  OdGePoint3d viewDirection;  // $VIEWDIR
  OdInt16 snapMode = 0;  // $SNAPMODE
  OdGeFlatPoint snapUnit;  // $SNAPUNIT
  OdGeFlatPoint snapBase;  // $SNAPBASE
  double snapAngle = 0.0;  // $SNAPANG, radians
  OdInt16 snapStyle = 0;  // $SNAPSTYLE
  OdInt16 snapIsoPair = 0;  // $SNAPISOPAIR
  OdInt16 gridMode = 0;  // $GRIDMODE
  OdGeFlatPoint gridUnit;  // $GRIDUNIT
  OdInt16 fastZoom = 0;  // $FASTZOOM
};
