#pragma once
// The dimension variables of a drawing header. Only the texts and colours that the database reaches
// directly are kept here so far; the full set comes with the dimension styles.

#include "database/OdCmColor.h"
#include "runtime/OdString.h"

class OdDimensionInfo {
 public:
  OdDimensionInfo();
  virtual ~OdDimensionInfo();

  // Virtual operations in their fixed order.
  // Measurement 0 is imperial, any other value metric.
  virtual void resetForMeasurement(OdInt32 measurement);

  OdString m_DIMAPOST;
  OdString m_DIMPOST;
  OdString m_DIMMZS;
  OdString m_DIMALTMZS;
  OdCmColor m_DIMCLRD;
  OdCmColor m_DIMCLRE;
  OdCmColor m_DIMCLRT;
  OdCmColor m_DIMTFILLCLR;
};
