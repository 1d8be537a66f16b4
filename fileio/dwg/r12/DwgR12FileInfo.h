#pragma once
// The state of one load of an R12 or older drawing that the header, table and entity readers
// share: section bounds, the table directory with the records read so far, the current entity
// record and the header values that are settled only after the tables are read.

#include "database/object/OdDbObjectId.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

#include <vector>

// Table indexes in the loader's order (not the file's).
enum R12TableIndex : int {
  kR12Common = 0,
  kR12Block = 1,
  kR12Linetype = 2,
  kR12Layer = 3,
  kR12TextStyle = 4,
  kR12View = 5,
  kR12Ucs = 6,
  kR12Viewport = 7,
  kR12RegApp = 8,
  kR12DimStyle = 9,
  kR12Vx = 10,
  kR12TableCount = 11
};

struct R12TableEntry {
  OdUInt16 recordSize = 0;
  OdUInt32 recordCount = 0;
  OdUInt32 tablePosition = 0;
  // Filled while the records are read, in file order.
  std::vector<OdString> recordNames;
  std::vector<OdDbObjectId> recordIds;
  std::vector<OdUInt8> referencedFlags;
};

struct R12ViewportEntityLink {
  OdDbObjectId recordId;
  OdInt64 address = -1;
};

// The placeholder mark of a table record's flag byte.
inline constexpr OdUInt8 kR12PlaceholderMark = 0x80;

class DwgR12FileInfo {
 public:
  // Section bounds (file positions).
  OdUInt32 entitiesStart = 0;
  OdUInt32 entitiesEnd = 0;
  OdUInt32 blocksStart = 0;
  OdUInt32 blocksSize = 0;
  OdUInt32 extrasStart = 0;
  OdUInt32 extrasSize = 0;
  OdUInt16 headerVariableCount = 0;

  R12TableEntry tables[kR12TableCount];
  std::vector<OdUInt32> blockDefinitionAddresses;
  std::vector<R12ViewportEntityLink> viewportEntityLinks;

  // The current entity record.
  OdUInt8 entityType = 0;
  OdUInt8 entityFlags = 0;
  OdUInt16 recordLength = 0;
  OdInt16 layerIndex = 0;
  OdUInt16 optionWord = 0;
  OdUInt8 extraFlags = 0;
  bool erasedRecord = false;
  std::vector<OdUInt8> rawXData;
  OdUInt64 recordStart = 0;
  double entityElevation = 0.0;
  double entityThickness = 0.0;
  OdUInt64 entityHandle = 0;
  bool inPaperSpace = false;
  bool readingThreeDLine = false;

  // The current range.
  OdDbObjectId ownerBlock;
  OdDbObjectId paperSpaceBlock;
  OdUInt64 jumpBase = 0;
  OdUInt64 rangeEnd = 0;
  bool subEntitiesFollow = false;
  OdDbObjectId complexOwner;

  // Header values kept for the "*Active" viewport record.
  OdGeFlatPoint viewCenter{0.0, 0.0};
  double viewSize = 0.0;
  OdInt16 snapMode = 0;
  OdGeFlatPoint snapUnit{0.0, 0.0};
  OdGeFlatPoint snapBase{0.0, 0.0};
  double snapAngle = 0.0;
  OdInt16 snapStyle = 0;
  OdInt16 snapIsoPair = 0;
  OdInt16 gridMode = 0;
  OdGeFlatPoint gridUnit{0.0, 0.0};
  OdGeVector3d viewDirection{0.0, 0.0, 0.0};
  OdInt16 fastZoom = 0;
  OdGePoint3d target{0.0, 0.0, 0.0};
  double lensLength = 0.0;
  double viewTwist = 0.0;
  double frontZ = 0.0;
  double backZ = 0.0;
  OdInt16 ucsIcon = 3;

  // Header values that are record indexes, resolved after the tables (-1: none).
  OdInt32 currentLayerIndex = -1;
  OdInt32 currentLinetypeIndex = -1;
  OdInt32 currentTextStyleIndex = -1;
  OdInt32 currentDimStyleIndex = -1;
  OdInt32 ucsNameIndex = -1;
  OdInt32 paperUcsNameIndex = -1;

  OdString arrowBlockName;
  OdString keptNames[3];
  OdInt16 activeViewportNumber = 0;

  OdInt32 progressStep = 1;
  OdInt32 progressCountdown = 1;

  // The id of the record that an index refers to, marking it referenced; the null id for an index
  // beyond the records read.
  OdDbObjectId lookupRecordIndex(int table, OdInt64 index);
  void registerTableRecord(int table, const OdDbObjectId& id, const OdString& name);
  // The position of the id among the table's records; -1 for a null id or one not found (OdError 28
  // for a position of 65536 or more).
  OdInt32 indexOfRecordId(int table, const OdDbObjectId& id) const;
  // Resets the current entity record before the next one.
  void resetEntityRecord();
};
