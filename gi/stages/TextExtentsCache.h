#pragma once
// The process-wide cache of measured text extents: a text with its style maps to the minimum
// point, maximum point and end position the measurer produced. Each counted worker thread has a
// map of its own; every map is bounded and drops its least recently used entries.

#include <cstdint>

#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdString.h"

struct TextExtents {
  OdGePoint3d minPoint;
  OdGePoint3d maxPoint;
  OdGePoint3d endPosition;
};

struct TextExtentsKey {
  OdUInt32 hash = 0;
  OdUInt32 value = 0;
  OdString text;
  OdString strings[4];
  OdUInt8 style[40] = {};

  // Sets hash from the other fields.
  void computeHash();
  // The key order: hash, value, text, the four strings, the style block; 0 when equal.
  int compare(const TextExtentsKey& other) const;
};

// The hash of a text's first eight characters, mixed with its length.
OdUInt32 hashTextPrefix(const OdChar* text, OdUInt32 length);

// False when the key is not cached; a hit becomes the most recently used entry.
bool textExtentsLookup(const TextExtentsKey& key, TextExtents& extents);
void textExtentsStore(const TextExtentsKey& key, const TextExtents& extents);
void textExtentsThreadsStarted(OdUInt32 count, const std::uint32_t* threadIds);
void textExtentsThreadsStopped(OdUInt32 count, const std::uint32_t* threadIds);
void textExtentsCacheCreate();
void textExtentsCacheDestroy();
// Entries the calling thread's map holds (for tests and statistics).
OdUInt32 textExtentsEntryCount();
