/*
 * Converts between the single legacy codes and their successor pairs by table lookup. Legacy codes
 * inside the tables survive a trip to the pair and back.
 */
#include "database/header/OdDimLegacyUnits.h"

namespace {

template <OdUInt32 N>
OdInt32 entryOr(const OdInt32 (&table)[N], OdUInt32 index, OdInt32 fallback) {
  return index < N ? table[index] : fallback;
}

// One-based values: 0 and negatives wrap to large indexes.
OdUInt32 fromOne(OdInt32 value) { return static_cast<OdUInt32>(value) - 1u; }

}  // namespace

OdInt32 dimatfitFromDimfit(OdInt32 dimfit) {
  static const OdInt32 kTable[] = {0, 1, 2, 3, 3, 3};
  return entryOr(kTable, static_cast<OdUInt32>(dimfit), 3);
}

OdInt32 dimtmoveFromDimfit(OdInt32 dimfit) {
  static const OdInt32 kTable[] = {0, 0, 0, 0, 1, 2};
  return entryOr(kTable, static_cast<OdUInt32>(dimfit), 0);
}

// A nonzero dimtmove decides alone: (3, 1) gives 4, but (1, 2) gives 5, which reads back as (3,
// 2).
OdInt32 dimfitFromAtfitAndTmove(OdInt32 dimatfit, OdInt32 dimtmove) {
  if (static_cast<OdUInt32>(dimatfit) > 3 || static_cast<OdUInt32>(dimtmove) > 2) return 3;
  return dimtmove == 0 ? dimatfit : dimtmove + 3;
}

OdInt32 dimlunitFromDimunit(OdInt32 dimunit) {
  static const OdInt32 kTable[] = {1, 2, 3, 4, 5, 4, 5, 6};
  return entryOr(kTable, fromOne(dimunit), 2);
}

OdInt32 dimfracFromDimunit(OdInt32 dimunit) {
  static const OdInt32 kTable[] = {0, 0, 0, 0, 0, 2, 2, 0};
  return entryOr(kTable, fromOne(dimunit), 2);
}

// Only dimfrac 2 picks the second table: dimlunit 4 gives 6 with dimfrac 2, but 4 with 0 or 1, so
// a dimfrac of 1 reads back as 0.
OdInt32 dimunitFromLunitAndFrac(OdInt32 dimlunit, OdInt32 dimfrac) {
  static const OdInt32 kStacked[] = {1, 2, 3, 4, 5, 8};
  static const OdInt32 kFractional[] = {1, 2, 3, 6, 7, 8};
  if (static_cast<OdUInt32>(dimfrac) > 2) return 2;
  return entryOr(dimfrac == 2 ? kFractional : kStacked, fromOne(dimlunit), 2);
}
