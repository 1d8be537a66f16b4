#include "gi/interfaces/OdGiPolyline.h"

ODRX_DEFINE_RTTI(OdGiPolyline, OdRxObject, OD_T("OdGiPolyline"))
