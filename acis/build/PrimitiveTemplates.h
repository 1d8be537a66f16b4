#pragma once
// The texts of the primitive solids, with the numbers to fill named in braces.

namespace ACIS {

extern const char* const kSphereTemplate;
extern const char* const kBoxTemplate;
extern const char* const kWedgeTemplate;
extern const char* const kFrustumTemplate;
extern const char* const kConeTemplate;
extern const char* const kSpindleTorusTemplate;
extern const char* const kRingTorusTemplate;

}  // namespace ACIS
