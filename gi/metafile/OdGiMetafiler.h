#pragma once
// The conveyor stage at the end of a view's chain while the view caches what one entity draws: it
// turns every primitive and every traits change into records of the current geometry metafile.
// Created through the class "OdGiMetafiler".

#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/metafile/OdGiGeometryMetafile.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiDeviation;
struct OdGiEffectiveTraitsData;

// The coordinate space of the geometry a metafiler receives (for the box of merged shells).
enum OdGiGeometrySpaceKind : OdInt32 {
  kGiSpaceNone = 0,  // no box is computed
  kGiSpaceModel = 1,
  kGiSpaceWorld = 2,
  kGiSpaceEye = 3,
  kGiSpaceDevice = 4
};

class OdGiMetafiler : public OdGiConveyorNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMetafiler);

  // Virtual operations in their fixed order.
  // Flushes what is buffered for the held metafile, then holds the new one (null ends recording).
  // The metafile given must be empty: appending starts at its first record.
  virtual void setMetafile(OdGiGeometryMetafile* metafile) = 0;
  virtual OdGiGeometryMetafile* metafile() const = 0;
  virtual void attachDeviation(const OdGiDeviation* deviation) = 0;
  virtual void assignDeviationValues(const OdArray<double>& values) = 0;
  virtual void bindConveyorContext(OdGiConveyorContext* context) = 0;
  virtual void setGeometrySpaceKind(OdInt32 kind) = 0;
  virtual OdInt32 geometrySpaceKind() const = 0;
  // The context's resolved traits become pending (by-block recorder off).
  virtual void takeContextTraits() = 0;
  virtual void takeContextTraitsWithByBlock(const OdGiEffectiveTraitsData* byBlockTraits) = 0;
  // The records become pending; false without a metafile. The records must live until the next
  // primitive or flush records them.
  virtual bool setPendingTraits(const OdGiEffectiveTraitsData* traits,
                                const OdGiEffectiveTraitsData* byBlockTraits) = 0;
  // Without force and with both buffers empty nothing happens; otherwise everything buffered and
  // a pending traits change are recorded.
  virtual void flushBuffers(bool force) = 0;
  // Links the record after the last one; the metafile takes ownership.
  virtual void appendRecord(OdGiGeometryMetafile::Record* record) = 0;
  // Stores a destination without re-pointing the sources; the metafiler never draws into it.
  virtual void replaceDestination(OdGiConveyorGeometry& destination) = 0;
  // Whether the traits must go into the metafile: they are pending, or differ from those recorded
  // last (or none were). False without a metafile.
  virtual bool mustRecordTraits(const OdGiEffectiveTraitsData& traits) = 0;
};

using OdGiMetafilerPtr = OdSmartPtr<OdGiMetafiler>;

// The registration of "OdGiMetafiler": 312 when it exists / 254 when it does not.
void registerOdGiMetafiler();
void unregisterOdGiMetafiler();
OdRxObjectPtr createOdGiMetafiler();
