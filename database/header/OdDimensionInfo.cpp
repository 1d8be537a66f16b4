// The dimension variables of a drawing header; the defaults come from the dimension-variable table.

#include "database/header/OdDimensionInfo.h"

OdDimensionInfo::OdDimensionInfo() { odDbStoreDimensionDefaults(*this, 0); }

OdDimensionInfo::~OdDimensionInfo() = default;

void OdDimensionInfo::resetForMeasurement(OdInt32 measurement) { odDbStoreDimensionDefaults(*this, measurement); }
