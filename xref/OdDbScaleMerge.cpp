// Decorated names of copied annotation scales.

#include "xref/OdDbScaleMerge.h"

#include <cmath>

// Builds numbered names for copied scales and takes them apart again. With n of 3, "1:50" becomes
// "1:50_XREF(3)" in reference style and "1:50_2" otherwise; below 2 no number is added, which
// gives "1:50_XREF" or the base itself.
OdString decoratedScaleName(const OdString& base, bool referenceStyle, int n) {
  OdString name;
  if (referenceStyle) {
    if (n < 2)
      name.printFormatted(OD_T("%ls_XREF"), base.wideChars());
    else
      name.printFormatted(OD_T("%ls_XREF(%d)"), base.wideChars(), n);
    return name;
  }
  if (n < 2) return base;
  name.printFormatted(OD_T("%ls_%d"), base.wideChars(), n - 1);
  return name;
}

OdDbSplitScaleName splitDecoratedScaleName(const OdString& name, const OdString& suffix, bool referenceStyle) {
  OdDbSplitScaleName plain;
  plain.base = name;
  int end = name.getLength();
  OdString digits;
  auto isDigit = [](OdChar c) { return c >= u'0' && c <= u'9'; };
  if (referenceStyle) {
    if (end > 0 && name.codeUnitAt(end - 1) == u')') {
      int first = end - 1;
      while (first > 0 && isDigit(name.codeUnitAt(first - 1))) --first;
      // Brackets count only with digits between them and an opening one before. "1:50_XREF(3)"
      // gives the digits "3" and end 9, just behind "_XREF".
      if (first == end - 1 || first == 0 || name.codeUnitAt(first - 1) != u'(') return plain;
      digits = name.substring(first, end - 1 - first);
      end = first - 1;
    }
  } else {
    int first = end;
    while (first > 0 && isDigit(name.codeUnitAt(first - 1))) --first;
    if (first == end) return plain;
    digits = name.substring(first, end - first);
    end = first;
  }
  const int suffixLength = suffix.getLength();
  // An empty base is refused too. Plain "1:50" loses its digits "50" above, but ":" is not the
  // suffix "_", so the name comes back undecorated.
  if (end <= suffixLength || name.substring(end - suffixLength, suffixLength) != suffix) return plain;
  OdDbSplitScaleName split;
  split.decorated = true;
  split.base = name.leading(end - suffixLength);
  split.digits = digits;
  return split;
}

bool scalesAreEqual(const OdString& nameA, double paperA, double drawingA, const OdString& nameB, double paperB,
                    double drawingB) {
  // The tolerance is absolute, not relative to the size of the scale.
  return nameA == nameB && std::fabs(paperA - paperB) <= 1e-10 && std::fabs(drawingA - drawingB) <= 1e-10;
}
