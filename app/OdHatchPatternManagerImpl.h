#pragma once
// The hatch pattern manager: a cache of patterns by name, filled from ".pat" files found through
// the host services and, for "acad.pat" and "acadiso.pat" when they are not found, from the
// built-in sets.

#include <map>

#include "app/OdHatchPatternManager.h"
#include "app/OdHatchPatternSets.h"

class OdStreamBuf;

class OdHatchPatternManagerImpl : public OdHatchPatternManager {
 public:
  OdHatchPatternManagerImpl() = default;

  // The creation function of the registered class: a new, empty manager.
  static OdRxObjectPtr pseudoConstructor();

  void attachServices(OdDbHostAppServices* services) override;
  OdResult findPattern(int type, const OdString& name, int measurement, OdHatchPattern& pattern) override;
  void storePattern(int type, const OdString& name, const OdHatchPattern& pattern, int measurement) override;
  OdResult listPatternNames(int type, int measurement, OdArray<OdString>& names) override;
  OdResult clearPatterns() override;

 protected:
  ~OdHatchPatternManagerImpl() override = default;

 private:
  struct LessNoCase {
    bool operator()(const OdString& a, const OdString& b) const { return a.compareIgnoringCase(b) < 0; }
  };
  using Cache = std::map<OdString, OdHatchPattern, LessNoCase>;

  // Loads the patterns of the file whose names match the wildcard under name + suffix: eOk when at
  // least one was added, eFileNotFound, or eBadNameForHatchPattern.
  OdResult loadPatterns(const OdString& fileName, const OdString& wildcard, const OdChar* suffix);
  // Adds the pattern unless its key is cached; true when added.
  bool addPattern(const OdString& key, const OdHatchPattern& pattern);

  Cache m_cache;
  OdDbHostAppServices* m_services = nullptr;
  bool m_imperialLoaded = false;
  bool m_metricLoaded = false;
};

// One pattern as read from a file or a built-in set.
struct OdHatchPatternEntry {
  OdString name;
  OdHatchPattern pattern;
};

// The patterns of a pattern file's text stream, in file order, read until the first line that is
// not a header where a header is expected.
OdArray<OdHatchPatternEntry> readPatternFile(OdStreamBuf* stream);
// The patterns of a built-in block; OdError eInvalidInput when the block is damaged.
OdArray<OdHatchPatternEntry> readPatternBlock(const OdHatchPatternBlock& block);
// The leading decimal numbers of a definition line's comma-separated fields.
OdArray<double> definitionNumbers(const OdString& line);
