#pragma once
// The object stream a loader reads one object record through, over the split stream of the file's
// generation. Object readers ask the filer's status after each reference; the bit streams keep none
// (a failed read throws), so for them the status is always good.

#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdDwgFileSplitStream;

template <typename SplitStream>
class OdDwgLoaderObjectStream : public SplitStream {
 public:
  OdResult currentStatus() const override { return eOk; }
};

// A new loader object stream over the split stream of a generation, owned by the caller (its count
// does nothing).
template <typename SplitStream>
OdDwgFileSplitStream* newLoaderObjectStream() {
  return new OdStaticRxObject<OdDwgLoaderObjectStream<SplitStream>>();
}
