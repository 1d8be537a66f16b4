#pragma once
// Hatch pattern line families by pattern name, for the hatches that name their pattern. The host
// services hand out one manager (made through the registered class "OdHatchPatternManager"), which
// the converter implements.

#include "geometry/hatch/OdHatchPatternLine.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbHostAppServices;

class OdHatchPatternManager : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdHatchPatternManager);
  // The maker of the converter's manager, used by the registered class; attached before rxInit
  // (null: the class makes nothing).
  static void attachMaker(OdRxObjectPtr (*maker)());

  // Pattern types: 0 is refused.
  static constexpr int kPreDefined = 1;
  static constexpr int kCustomDefined = 2;

  // Virtual operations in their fixed order, after those of OdRxObject. A measurement of 0 is
  // imperial, any other metric.
  // The services whose file search finds pattern files (not counted; null searches nothing).
  virtual void attachServices(OdDbHostAppServices* services) = 0;
  // eOk and the pattern, or eInvalidInput (type 0), eFileNotFound (a custom pattern's file not
  // found) or eBadNameForHatchPattern. Errors reading a file pass to the caller.
  virtual OdResult findPattern(int type, const OdString& name, int measurement, OdHatchPattern& pattern) = 0;
  // Keeps the pattern unless one is cached under its key already; type 0 raises OdError 5.
  virtual void storePattern(int type, const OdString& name, const OdHatchPattern& pattern, int measurement) = 0;
  // The names cached for the type and measurement, in the cache's order (ignoring case).
  virtual OdResult listPatternNames(int type, int measurement, OdArray<OdString>& names) = 0;
  // Empties the cache; the predefined sets are loaded again when next asked for.
  virtual OdResult clearPatterns() = 0;
};

using OdHatchPatternManagerPtr = OdSmartPtr<OdHatchPatternManager>;
