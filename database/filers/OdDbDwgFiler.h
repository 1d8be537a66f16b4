#pragma once
// The DWG filer interface: one reader and one writer per value type. Objects file their fields through
// it in a fixed order; the bit stream, the memory copy filers and the undo recorder implement it.

#include "database/filers/OdDbFiler.h"
#include "database/filers/OdDbFilerValueKinds.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdObjectHandle.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "geometry/math/OdGeScale3d.h"
#include "runtime/strings/OdString.h"

class OdDbDwgFiler : public OdDbFiler {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDwgFiler);

  // Seek origins of seekTo.
  static constexpr OdInt32 kSeekFromStart = 0;
  static constexpr OdInt32 kSeekFromCurrent = 1;
  static constexpr OdInt32 kSeekFromEnd = 2;

  // Virtual operations in their fixed order, after those of OdDbFiler.
  virtual void seekTo(OdInt64 offset, OdInt32 origin) = 0;
  virtual OdUInt64 position() = 0;

  // One reader and one writer per value kind (database/filers/OdDbFilerValueKinds.h): addresses are
  // for in-memory filers only (undo records carry class descriptors this way); a null reference
  // reads as the null id; the pointer writers come soft before hard, unlike the readers.
  ODDB_DWG_READ_OPERATIONS(PURE)
  ODDB_DWG_WRITE_OPERATIONS(PURE)

  // True: references read are reported through noteReference.
  virtual bool tracksReferences() const;
  // Records a reference without writing it. With a controller: a hard pointer marks the id's stub
  // (0x40); an owned id that is not erased or missing is queued once for loading (0x20). Soft pointers
  // and filers without a controller do nothing.
  virtual void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind);
  // The file object stream this filer is, for readers that take its values inline; null for others.
  virtual class OdDwgFileSplitStream* fileSplitStream();
  // The doubles read since the last call whose stored value was not finite (a file's stream reads
  // them as 0.0), and the count starts again; 0 for filers that read values as they are.
  virtual OdUInt32 takeNonFiniteReals();

 protected:
  // The stub marks noteReference sets.
  static constexpr OdUInt32 kQueuedMark = 0x20;  // queued for loading, or an owned reference already queued
  static constexpr OdUInt32 kHardReferenced = 0x40;  // reached through a hard pointer

  OdDbDwgFiler() = default;
  ~OdDbDwgFiler() override = default;
};

using OdDbDwgFilerPtr = OdSmartPtr<OdDbDwgFiler>;

// The numbers of a table record or of the header as the file stores them: where the stream read a
// stored value that is not finite as 0.0, the answer is not a number (a point or vector is then not
// a number throughout), which the load takes as the value the record has without it.
double readStoredDouble(OdDbDwgFiler* filer);
OdGePoint3d readStoredPoint3d(OdDbDwgFiler* filer);
OdGeFlatPoint readStoredPoint2d(OdDbDwgFiler* filer);
OdGeFlatVector readStoredVector2d(OdDbDwgFiler* filer);
