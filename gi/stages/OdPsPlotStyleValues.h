#pragma once
// The values of one plot style, in the order the table files name them; the plot generator takes
// them in memory.

#include "runtime/base/OdTypes.h"

struct OdPsPlotStyleValues {
  OdUInt32 m_color = 0xC2FFFFFFu;  // true-colour white
  OdInt16 m_colorPolicy = 0;  // bit value 4: the colour is not white
  bool m_adaptiveLinetype = false;
  OdInt16 m_screen = 100;
  OdInt16 m_physicalPenNumber = -1;
  OdInt16 m_virtualPenNumber = -1;
  OdInt16 m_linetype = 31;
  OdInt16 m_fillStyle = 73;
  OdInt16 m_endStyle = 4;
  OdInt16 m_joinStyle = 5;
  double m_linepatternSize = 0.0;
  double m_lineweight = -1.0;
};
