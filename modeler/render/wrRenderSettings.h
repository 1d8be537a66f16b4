#pragma once
// The render settings every body's renderer reads: one record for the process, with its defaults
// from load time on.

#include "runtime/base/OdTypes.h"

struct wrRenderSettings {
  OdUInt32 auxCount = 10000;
  // Largest facet edge length; 0 means no limit.
  double maxFacetEdgeLength = 0.0;
  // Largest angle in degrees between neighbouring facets; 0 means no limit.
  double maxFacetAngle = 15.0;
  double auxRealA = 0.0;
  double auxRealB = 0.0;
  // Low 16 bits: extra grid lines per knot span of NURBS surfaces.
  OdInt32 gridLinesPerKnotSpan = 2;
  // 0: the curve's own sampling; counts below 6 are raised to 6.
  OdInt32 edgeSampleCount = 0;
  OdUInt8 followFacetResolution = 0;
  OdUInt8 wireOption = 0;

  // Whether a tessellation made with the other settings is stale under these.
  bool differsForCacheFrom(const wrRenderSettings& other) const {
    return auxCount != other.auxCount || maxFacetEdgeLength != other.maxFacetEdgeLength ||
           maxFacetAngle != other.maxFacetAngle || auxRealA != other.auxRealA || auxRealB != other.auxRealB ||
           edgeSampleCount != other.edgeSampleCount ||
           (gridLinesPerKnotSpan & 0xFFFF) != (other.gridLinesPerKnotSpan & 0xFFFF);
  }
};

// The module's record.
wrRenderSettings& modelerRenderSettings();
