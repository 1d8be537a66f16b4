#pragma once
// The runs of like fields of an R12 dimension style record, in file order, for its reader and its
// writer.

#include "database/header/OdDimensionInfo.h"

#include <array>

namespace r12dimstyle {

// The fifteen reals that open the record.
inline std::array<double*, 15> reals(OdDimensionInfo& d) {
  return {&d.m_DIMSCALE, &d.m_DIMASZ, &d.m_DIMEXO, &d.m_DIMDLI, &d.m_DIMEXE,  &d.m_DIMRND,  &d.m_DIMDLE, &d.m_DIMTP,
          &d.m_DIMTM,    &d.m_DIMTXT, &d.m_DIMCEN, &d.m_DIMTSZ, &d.m_DIMALTF, &d.m_DIMLFAC, &d.m_DIMTVP};
}

// The switches before DIMTAD, and those after DIMALTD (a byte each, non-zero means on).
inline std::array<OdUInt8*, 6> leadingSwitches(OdDimensionInfo& d) {
  return {&d.m_DIMTOL, &d.m_DIMLIM, &d.m_DIMTIH, &d.m_DIMTOH, &d.m_DIMSE1, &d.m_DIMSE2};
}
inline std::array<OdUInt8*, 4> trailingSwitches(OdDimensionInfo& d) {
  return {&d.m_DIMTOFL, &d.m_DIMSAH, &d.m_DIMTIX, &d.m_DIMSOXD};
}

// The three arrow blocks DIMBLK, DIMBLK1, DIMBLK2.
inline std::array<OdDbObjectId*, 3> arrows(OdDimensionInfo& d) { return {&d.m_DIMBLK, &d.m_DIMBLK1, &d.m_DIMBLK2}; }

}  // namespace r12dimstyle
