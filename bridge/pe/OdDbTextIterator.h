#pragma once
// A text read character by character as its style's fonts draw it, as an object that graphics code
// can hold. It walks the caller's text, which must outlive it (its positions point into that text),
// and keeps references to the fonts, so it outlives the style.

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdGiTextStyle;
class OdTextIterator;

class OdDbTextIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbTextIterator);

  // One character; 0 at the end of the text.
  virtual OdUInt16 nextChar() = 0;
  // The wrapped iterator, whose queries answer for the character last read.
  virtual const OdTextIterator& currentCharState() const = 0;
  // Where the reading stands in the caller's text.
  virtual const OdChar* currentPosition() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdDbTextIterator, OdRxObject, OD_T("OdDbTextIterator"))

using OdDbTextIteratorPtr = OdSmartPtr<OdDbTextIterator>;

// A new iterator over the text (length -1: up to its terminating zero; a negative length other than
// -1 reads nothing) with the style's font and big font.
OdDbTextIteratorPtr createTextIterator(const OdChar* text, OdInt32 length, bool raw, OdInt32 codePage,
                                       const OdGiTextStyle* style);
