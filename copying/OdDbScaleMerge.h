#pragma once
// The names a copied annotation scale takes when the destination holds a different scale of its
// name: "1:2_XREF", "1:2_XREF(2)" for a loaded reference, "A", "A_1", "A_2" otherwise.

#include <vector>
#include "runtime/strings/OdString.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbObject.h"

// The name for number n: reference style "%ls_XREF" below 2, else "%ls_XREF(%d)"; plain style the
// base itself below 2, else "%ls_%d" with n - 1.
OdString decoratedScaleName(const OdString& base, bool referenceStyle, int n);

struct OdDbSplitScaleName {
  bool decorated = false;
  OdString base;
  OdString digits;
};
// The inverse of decoratedScaleName for the style's suffix ("_XREF" or "_").
OdDbSplitScaleName splitDecoratedScaleName(const OdString& name, const OdString& suffix, bool referenceStyle);
// Two scales are equal when their names are and their unit values differ by no more than 1e-10.
bool scalesAreEqual(const OdString& nameA, double paperA, double drawingA, const OdString& nameB, double paperB,
                    double drawingB);

// Merges the copies of annotation scales bound for the destination's scale list: a copy equal to
// a scale of the list maps onto it (or, in duplicate-record mode 2, replaces it); any other gets
// a free decorated name and joins the list and the annotation scale collection. Copies that map
// onto existing scales go to the orphans, which the translation pass discards.
void mergeCopiedScales(const OdDbObjectId& scaleListId, std::vector<OdDbIdMapPair>& scalePairs, OdDbIdMapping& idMap,
                       std::vector<OdDbObjectPtr>& orphans);
