#pragma once
// The UTF-16 codes allowed anywhere in a symbol name, one table for the name audit and the name
// check.

#include "runtime/base/OdTypes.h"

// An inclusive range of UTF-16 codes.
struct OdSymbolNameRange {
  OdUInt16 first;
  OdUInt16 last;
};

template <class T>
struct OdSymbolNameTable {
  const T* rows;
  int count;
};

// The 55 ranges of characters allowed anywhere in a name.
OdSymbolNameTable<OdSymbolNameRange> standardNameRanges();
