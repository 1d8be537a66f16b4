/*
 * Holds one maker function for each default style kind in atomics, so one thread may install while
 * another looks up. A kind outside 0 to 3 is ignored when storing and answers null when asked for.
 */
#include "database/header/OdDbDefaultStyles.h"

#include <atomic>

namespace {
constexpr int kKinds = 4;
std::atomic<OdDbDefaultStyleMaker> g_makers[kKinds] = {};
}  // namespace

void odDbSetDefaultStyleMaker(OdDbDefaultStyleKind kind, OdDbDefaultStyleMaker maker) {
  const int index = static_cast<int>(kind);
  if (index >= 0 && index < kKinds) g_makers[index].store(maker);
}

OdDbDefaultStyleMaker odDbDefaultStyleMaker(OdDbDefaultStyleKind kind) {
  const int index = static_cast<int>(kind);
  return index >= 0 && index < kKinds ? g_makers[index].load() : nullptr;
}
