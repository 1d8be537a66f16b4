#pragma once
// The host's font map: replacement names by font name, read once per process from the map file
// that the host services name.

#include <map>
#include <set>

#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdStreamBuf;
class OdDbHostAppServices;

class OdFontMapper : public OdRxObject {
 public:
  // Lines "key;value"; keys are upper-cased, the first value of a key stays.
  void readFontMap(OdStreamBuf* stream);
  // The value of the upper-cased name, or empty.
  OdString lookupFontName(const OdString& name) const;
  // The replacement after the mapping rules (values looked up again), or empty.
  OdString mapFontName(const OdString& name) const;
  bool isLoaded() const noexcept { return m_loaded; }

 protected:
  OdFontMapper() = default;
  ~OdFontMapper() override = default;

 private:
  // Values are looked up again, never through a name already visited in the same mapping, so a
  // map whose entries form a cycle still answers.
  OdString mapUpper(const OdString& upperName, std::set<OdString>& visited) const;

  std::map<OdString, OdString> m_map;
  bool m_loaded = false;
};

using OdFontMapperPtr = OdSmartPtr<OdFontMapper>;

OdFontMapperPtr newFontMapper();
// The host's font-map query: loads the map when needed, then the mapping (full) or the plain
// lookup of the name; empty while no map is loaded.
OdString mappedFontNameFromMap(const OdString& name, OdDbHostAppServices* host, bool full);
// Gives up the process-wide mapper; the next mapping reads the map file again.
void releaseFontMapper();
