/*
 * Reads a font map of "name;replacement" lines and follows its entries from a font name to the
 * replacement to use. The map is loaded on the first request that has a host and a readable map
 * file, then shared by the whole process until it is released. Keys and searched names are
 * upper-cased, so case does not matter, while replacements come back as the file spells them.
 */
#include "text/services/OdFontMapper.h"

#include <mutex>
#include <set>

#include "database/core/OdDbHostAppServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"

namespace {

// The one mapper of the process and the lock over it; the mapping holds the lock for its whole
// run, the map file's loading included.
constinit std::mutex fontMapperLock;
OdFontMapperPtr sharedFontMapper;

OdString upperCased(const OdString& s) {
  OdString u = s;
  u.toUpperInPlace();
  return u;
}

// Both arguments must already be in upper case; a name shorter than the tail gives false.
bool endsWith(const OdString& upperName, const OdChar* tail) {
  const OdString t(tail);
  const int n = upperName.getLength(), k = t.getLength();
  return n >= k && OdString(upperName.c_str() + (n - k)).compareWith(t) == 0;
}

}  // namespace

OdFontMapperPtr newFontMapper() { return OdRxObjectImpl<OdFontMapper>::createObject(); }

void OdFontMapper::readFontMap(OdStreamBuf* stream) {
  OdString key, value;
  bool inValue = false;
  // emplace keeps the first entry when a name occurs twice.
  auto insertLine = [&]() { m_map.emplace(upperCased(key), value); };
  while (!stream->isAtEnd()) {
    const OdChar c = stream->readOneByte();
    if (c == u';') {
      inValue = true;
    } else if (c == 13 || c == 10) {
      // A line without a semicolon is dropped. With CR LF endings the CR stores the entry and the
      // LF only clears an already empty line.
      if (inValue) insertLine();
      key = OdString();
      value = OdString();
      inValue = false;
    } else if (inValue) {
      value += c;
    } else {
      key += c;
    }
  }
  // The last line may lack a line end, so it is stored here.
  if (!key.isEmpty() && !value.isEmpty()) insertLine();
  m_loaded = true;
}

OdString OdFontMapper::lookupFontName(const OdString& name) const {
  auto it = m_map.find(upperCased(name));
  return it == m_map.end() ? OdString() : it->second;
}

OdString OdFontMapper::mapFontName(const OdString& name) const {
  std::set<OdString> visited;
  return mapUpper(upperCased(name), visited);
}

// n must be in upper case, like the keys. An empty result means that nothing was found, and
// callers then keep the last replacement they had. With "a;b" and "b;a", A leads to B.SHX, whose
// base B gives "a"; A was already visited, so the answer is "a".
OdString OdFontMapper::mapUpper(const OdString& n, std::set<OdString>& visited) const {
  // A name met again in one mapping (entries that form a cycle) maps to nothing.
  if (!visited.insert(n).second) return OdString();
  auto again = [&](const OdString& next) { return mapUpper(upperCased(next), visited); };
  auto it = m_map.find(n);
  if (it != m_map.end()) {
    const OdString& v = it->second;
    const OdString vu = upperCased(v);
    // A replacement without an extension is followed as a shape file: "simplex" is tried as
    // SIMPLEX.SHX, and stays "simplex" if that leads nowhere.
    if (v.indexOfChar(u'.') < 0) {
      const OdString mapped = again(v + OdString(OD_T(".SHX")));
      return mapped.isEmpty() ? v : mapped;
    }
    // A TrueType file ends the chain, even if it has an entry of its own.
    if (endsWith(vu, OD_T(".TTF"))) return v;
    if (endsWith(vu, OD_T(".SHX"))) {
      const OdString mapped = again(v);
      return mapped.isEmpty() ? v : mapped;
    }
    return v;
  }
  OdString name = n;
  // The full path had no entry, so the file name alone is tried: C:\F\TXT.SHX becomes TXT.SHX.
  const int slash = name.lastIndexOfChar(u'\\');
  if (slash >= 0) {
    const OdString part(name.c_str() + slash + 1);
    const OdString mapped = again(part);
    if (!mapped.isEmpty()) return mapped;
    name = part;
  }
  if (name.indexOfChar(u'.') < 0) return again(name + OdString(OD_T(".SHX")));
  // An entry for the bare name serves the file name too. The name is cut at its first dot and
  // loses trailing underscores, down to one character at least: TXT__.SHX is looked up as TXT.
  OdString base(name.c_str(), name.indexOfChar(u'.'));
  while (base.getLength() > 1 && base.codeUnitAt(base.getLength() - 1) == u'_')
    base = OdString(base.c_str(), base.getLength() - 1);
  const OdString v = lookupFontName(base);
  if (v.isEmpty()) return OdString();
  const OdString vu = upperCased(v);
  if (vu != name) {
    const OdString mapped = again(vu);
    if (!mapped.isEmpty()) return mapped;
  }
  return v;
}

OdString mappedFontNameFromMap(const OdString& name, OdDbHostAppServices* host, bool full) {
  std::lock_guard<std::mutex> guard(fontMapperLock);
  // Once a map is loaded, the paths of other hosts are not asked for; until then each call with a
  // host tries again. The lock is not recursive, so a host's fontMapFilePath must not call back
  // into this function.
  if ((sharedFontMapper.isNull() || !sharedFontMapper->isLoaded()) && host) {
    const OdString path = host->fontMapFilePath();
    OdRxSystemServices* services = nullptr;
    // Without system services the map stays unloaded and the name maps to nothing, rather than the
    // error reaching the caller.
    try {
      services = systemServices();
    } catch (const OdError&) {
    }
    if (!path.isEmpty() && services && services->isFileAccessible(path, kOdGenericRead)) {
      OdStreamBufPtr stream = services->createFileStream(path, kOdGenericRead, 0x40, 3);
      if (!stream.isNull()) {
        if (sharedFontMapper.isNull()) sharedFontMapper = newFontMapper();
        sharedFontMapper->readFontMap(stream.get());
      }
    }
  }
  if (sharedFontMapper.isNull() || !sharedFontMapper->isLoaded()) return OdString();
  // full follows the chain of entries; otherwise only a direct entry for the name counts.
  return full ? sharedFontMapper->mapFontName(name) : sharedFontMapper->lookupFontName(name);
}

void releaseFontMapper() {
  std::lock_guard<std::mutex> guard(fontMapperLock);
  // The next mapping with a host loads the map file afresh.
  sharedFontMapper = nullptr;
}
