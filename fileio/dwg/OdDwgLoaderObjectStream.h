#pragma once
// The object stream a loader reads one object record through, over the split stream of the file's
// generation. Object readers ask the filer's status after each reference; the bit streams keep none
// (a failed read throws), so for them the status is always good.

#include <type_traits>

#include "database/filers/OdDwgFileSplitStream.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdStaticRxObject.h"

template <typename SplitStream>
class OdDwgLoaderObjectStream : public SplitStream {
 public:
  OdResult currentStatus() const override { return eOk; }
};

// The same while records of the drawing share a handle: every reference goes through the loader,
// which takes it to the record it needs. Other drawings read their references without the detour.
template <typename SplitStream>
class OdDwgTracingLoaderObjectStream : public OdDwgLoaderObjectStream<SplitStream> {
 public:
  OdDbObjectId idFromHandle(OdUInt64 handle) override {
    const OdDbObjectId id = SplitStream::idFromHandle(handle);
    if constexpr (std::is_base_of_v<OdDwgFileSplitStream, SplitStream>) {
      // Only loaders read through these streams.
      const auto* loader = static_cast<const OdDwgFileLoader*>(this->m_controller);
      if (loader && loader->sharesHandles())
        return loader->traceReference(id, this->m_referenceCode, this->m_objectId,
                                      this->m_currentHandles->bitPosition(), m_trail);
    }
    return id;
  }

 protected:
  OdDwgFileLoader::ReferenceTrail m_trail;
};

// A new loader object stream over the split stream of a generation, owned by the caller (its count
// does nothing).
template <typename SplitStream>
OdDwgFileSplitStream* newLoaderObjectStream() {
  return new OdStaticRxObject<OdDwgLoaderObjectStream<SplitStream>>();
}
template <typename SplitStream>
OdDwgFileSplitStream* newTracingLoaderObjectStream() {
  return new OdStaticRxObject<OdDwgTracingLoaderObjectStream<SplitStream>>();
}

// The loader's object streams are the tracing ones once its records share handles (it knows that
// from its map, before it reads the objects).
template <typename SplitStream>
OdDwgFileLoader::ObjectStreamMaker OdDwgFileLoader::objectStreamMakerOf() const {
  return sharesHandles() ? &newTracingLoaderObjectStream<SplitStream> : &newLoaderObjectStream<SplitStream>;
}
