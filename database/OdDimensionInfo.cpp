// The dimension variables kept so far.

#include "database/OdDimensionInfo.h"

OdDimensionInfo::OdDimensionInfo() { OdDimensionInfo::resetForMeasurement(0); }

OdDimensionInfo::~OdDimensionInfo() = default;

void OdDimensionInfo::resetForMeasurement(OdInt32 measurement) {
  (void)measurement;  // these texts and colours are the same for both measurements
  m_DIMAPOST = OdString();
  m_DIMPOST = OdString();
  m_DIMMZS = OdString();
  m_DIMALTMZS = OdString();
  const OdCmColor byBlock = OdCmColor::constructWithMethod(OdCmRawColor::kByBlock);
  m_DIMCLRD = byBlock;
  m_DIMCLRE = byBlock;
  m_DIMCLRT = byBlock;
  m_DIMTFILLCLR = OdCmColor::constructWithMethod(OdCmRawColor::kByBlock);
}
