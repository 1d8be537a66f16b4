#pragma once
// What a live section makes of one drawable, as the database side fills it for the graphics
// system: the kept part, the section fill, and two further lists (in the order of the section's
// geometry kinds), in world coordinates, with the two fill percentages of the live settings.

#include "runtime/containers/OdVariant.h"

struct OdGsSectionGeometry {
  OdRxObjectPtrArray lists[4];
  OdInt32 firstPercentage = 50;
  OdInt32 secondPercentage = 50;
  bool isEmpty() const { return lists[0].isEmpty() && lists[1].isEmpty() && lists[2].isEmpty() && lists[3].isEmpty(); }
};
