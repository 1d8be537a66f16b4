/*
 * Holds display records in two nested maps, by section type and then by geometry kind, and moves
 * them between memory, DWG and DXF. A new object is filled from a table of default cells. The
 * per-record queries go through lookups that add a missing record, so even a const query can
 * enlarge what the next write files. Both readers build a temporary type record and merge it into
 * the maps through storeType, which replaces the records named in the file and leaves the others
 * standing. DWG has no tags to go by, so its reader and writer must keep the same field order and
 * widths.
 */
#include "sections/OdDbSectionSettings.h"

#include <map>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbIdBufferIdArrays.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbFiledCounts.h"
#include "runtime/errors/OdError.h"

namespace {

// Serves both as the class name given to the descriptor and as the group 100 text that
// readDxfFields looks for, so a change to it reaches the class registration as well as the DXF
// files.
const OdChar* const kSectionSettingsMarker = OD_T("AcDbSectionSettings");

// The initial values are what a record has when a query adds it, and what an absent DXF group
// leaves behind. Such a record has flag word 8, since flagBit8 is the only flag that starts true.
struct GeometrySettings {
  OdInt32 kind = 1;
  OdInt32 patternType = 0;
  OdString patternName;
  bool flagBit1 = false;
  OdCmColor color;
  double linetypeScale = 1.0;
  OdString plotStyleName{OD_T("ByColor")};
  OdString layer{OD_T("0")};
  OdString linetype{OD_T("Continuous")};
  OdInt32 lineweight = -1;
  OdInt32 firstTransparency = 0;
  OdInt32 secondTransparency = 0;
  bool flagBit2 = false;
  double patternAngle = 0.0;
  double patternScale = 1.0;
  double patternSpacing = 1.0;
  bool flagBit4 = false;
  bool flagBit8 = true;

  OdInt32 flagWord() const { return (flagBit1 ? 1 : 0) | (flagBit2 ? 2 : 0) | (flagBit4 ? 4 : 0) | (flagBit8 ? 8 : 0); }
  // Bits above 8 are dropped: the word 27 (16 + 8 + 2 + 1) is kept, and later filed, as 11.
  void setFlagWord(OdInt32 word) {
    flagBit1 = (word & 1) != 0;
    flagBit2 = (word & 2) != 0;
    flagBit4 = (word & 4) != 0;
    flagBit8 = (word & 8) != 0;
  }
  // Run once a whole record has been read, not when the pattern type arrives. DXF files the type
  // (72) before the name (2), so a name set at 72 would be overwritten by an empty group 2 right
  // after it.
  void applySolidRule() {
    if (patternType == 1 && patternName.isEmpty()) patternName = OD_T("SOLID");
  }
};

// Also used by both readers as a scratch record. In DXF the type number may arrive after other
// groups, so the target in the maps is not known until the record is complete.
struct TypeSettings {
  OdInt32 type = 2;
  OdInt32 optionFlags = 17;
  OdArray<OdDbObjectId> objectIds;
  OdDbObjectId destinationId;
  OdString destinationName;
  std::map<OdInt32, GeometrySettings> geometry;
};

// The cells of a new settings object that differ from a fresh geometry record. Index 256 keeps
// the colour ByLayer; flag8 is off in every cell.
struct DefaultCell {
  OdInt32 type, kind;
  OdInt32 flags;  // bits 1, 2 and 4
  OdInt32 patternType;
  const OdChar* patternName;
  OdInt16 colorIndex;
  bool emptyLayer;
  const OdChar* linetype;  // null keeps "Continuous"
  OdInt32 lineweight;
  OdInt32 transparency;
};

// Type 2 has no cell for kind 1, so storedKinds(2) on a new object gives 2, 4, 8 and 16, and a
// query for kind 1 adds a plain record. Types 1 and 4 have all five kinds.
constexpr DefaultCell kDefaults[] = {
    {2, 2, 1 | 2, 1, OD_T("SOLID"), 8, false, nullptr, -1, 0},
    {2, 4, 1 | 4, 0, OD_T(""), 256, false, nullptr, -1, 0},
    {2, 8, 4, 0, OD_T(""), 1, false, OD_T("DASHED"), -1, 0},
    {2, 16, 1, 0, OD_T(""), 1, false, OD_T("DASHED"), -1, 0},
    {4, 1, 1, 0, OD_T(""), 256, false, nullptr, -1, 0},
    {4, 2, 1 | 2, 1, OD_T("SOLID"), 8, false, nullptr, -1, 0},
    {4, 4, 0, 0, OD_T(""), 256, false, nullptr, -1, 0},
    {4, 8, 0, 0, OD_T(""), 1, false, OD_T("DASHED"), -1, 0},
    {4, 16, 0, 0, OD_T(""), 256, false, nullptr, -1, 0},
    {1, 1, 0, 0, OD_T(""), 8, true, nullptr, -3, 0},
    {1, 2, 1 | 2, 1, OD_T("SOLID"), 8, true, nullptr, -3, 0},
    {1, 4, 0, 0, OD_T("SOLID"), 8, false, nullptr, -1, 0},
    {1, 8, 0, 0, OD_T(""), 1, true, OD_T("DASHED"), -3, 50},
    {1, 16, 0, 0, OD_T("SOLID"), 8, false, nullptr, -1, 0},
};

class OdDbSectionSettingsImpl : public OdDbObjectImpl {
 public:
  // Each cell is laid over a fresh record, so fields the table does not mention, such as the
  // linetype scale 1.0 and the plot style "ByColor", keep their initial values.
  OdDbSectionSettingsImpl() {
    for (const DefaultCell& cell : kDefaults) {
      GeometrySettings& g = geometryFor(cell.type, cell.kind);
      // Assigns all four flags, which also turns off the flagBit8 that a fresh record starts with:
      // the cell 1 | 4 gives flag word 5, not 13.
      g.setFlagWord(cell.flags);
      g.patternType = cell.patternType;
      g.patternName = cell.patternName;
      if (cell.colorIndex != 256) g.color.setColorIndexValue(cell.colorIndex);
      if (cell.emptyLayer) g.layer.clearText();
      if (cell.linetype) g.linetype = cell.linetype;
      g.lineweight = cell.lineweight;
      g.firstTransparency = g.secondTransparency = cell.transparency;
    }
  }

  // try_emplace makes a record only when the key is absent, and that record still says type 2,
  // hence the correction. The returned reference stays valid while more types are added, because
  // std::map does not move its nodes.
  TypeSettings& typeFor(OdInt32 type) {
    auto [it, added] = m_types.try_emplace(type);
    if (added) it->second.type = type;
    return it->second;
  }
  // Adds the type record as well when that is missing. Asking a new object for type 8, kind 1
  // leaves four types stored instead of three, the new one with option flags 17.
  GeometrySettings& geometryFor(OdInt32 type, OdInt32 kind) {
    auto [it, added] = typeFor(type).geometry.try_emplace(kind);
    if (added) it->second.kind = kind;
    return it->second;
  }

  OdInt32 m_currentType = 2;
  std::map<OdInt32, TypeSettings> m_types;
};

// Unchecked cast that relies on ODDB_DEFINE_MEMBERS pairing this class with
// OdDbSectionSettingsImpl. It returns a writable impl for a const object, which is what lets the
// const queries add records.
OdDbSectionSettingsImpl* sectionSettingsImplOf(const OdDbSectionSettings* object) {
  return static_cast<OdDbSectionSettingsImpl*>(OdDbObjectImpl::getImpl(object));
}

// Lower bounds of the bit-coded records, so that a damaged count cannot run past the stream.
constexpr OdUInt64 kMinTypeRecordBits = 12;
// A floor, not the usual size. Raised above the smallest record that can occur, it would make a
// valid count look damaged.
constexpr OdUInt64 kMinGeometryRecordBits = 40;

// Follows the inner loop of writeDwgFields field by field: the lineweight has 32 bits, the
// transparencies and the pattern type 16. One read too many or too few shifts everything after it.
void readGeometryDwg(OdDbDwgFiler* filer, GeometrySettings& g) {
  filer->readInt32();  // the owning type, known from the enclosing record
  g.kind = filer->readInt32();
  g.setFlagWord(filer->readInt32());
  g.color.readDwg(filer);
  g.layer = filer->readString();
  g.linetype = filer->readString();
  g.linetypeScale = filer->readDouble();
  g.plotStyleName = filer->readString();
  g.lineweight = filer->readInt32();
  g.firstTransparency = filer->readInt16();
  g.secondTransparency = filer->readInt16();
  g.patternType = filer->readInt16();
  g.patternName = filer->readString();
  g.patternAngle = filer->readDouble();
  g.patternScale = filer->readDouble();
  g.patternSpacing = filer->readDouble();
  g.applySolidRule();
}

// Consumes the string whether or not it matches, so the callers simply pass over a group 3 with
// another text.
bool isEndText(OdDbDxfFiler* filer, const OdChar* endText) {
  return filer->readString().compareIgnoringCase(endText) == 0;
}

// Groups of one geometry record until "SectionGeometrySettingsEnd".
void readGeometryDxf(OdDbDxfFiler* filer, GeometrySettings& g) {
  // Groups may come in any order. The owning type in group 90 falls to the default case, because
  // the enclosing record already has it.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 3:
        if (isEndText(filer, OD_T("SectionGeometrySettingsEnd"))) {
          g.applySolidRule();
          return;
        }
        break;
      case 1: g.plotStyleName = filer->readString(); break;
      case 2: g.patternName = filer->readString(); break;
      case 6: g.linetype = filer->readString(); break;
      case 8: g.layer = filer->readString(); break;
      case 40: g.linetypeScale = filer->readDouble(); break;
      case 41: g.patternAngle = filer->readDouble(); break;
      case 42: g.patternScale = filer->readDouble(); break;
      case 43: g.patternSpacing = filer->readDouble(); break;
      case 62:
        // The group code has already been taken, so the item is put back for the colour to read as
        // a whole.
        filer->replayCurrentItem();
        g.color.readDxfGroup(filer);
        break;
      case 70: g.firstTransparency = filer->readInt16(); break;
      case 71: g.secondTransparency = filer->readInt16(); break;
      case 72: g.patternType = filer->readInt16(); break;
      case 91: g.kind = filer->readInt32(); break;
      case 92: g.setFlagWord(filer->readInt32()); break;
      case 370: g.lineweight = filer->readInt16(); break;
      default: break;
    }
  }
  // Reached when the data ends without the end text; the caller still keeps the record as far as
  // it was read.
  g.applySolidRule();
}

// Groups of one type record until "SectionTypeSettingsEnd"; geometry records are stored as read.
OdResult readTypeDxf(OdDbDxfFiler* filer, TypeSettings& t) {
  // Codes 1, 91 and 92 mean something else inside a geometry record. They do not collide, because
  // readGeometryDxf consumes its groups through to the end text before control comes back here.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 3:
        if (isEndText(filer, OD_T("SectionTypeSettingsEnd"))) return eOk;
        break;
      case 90: t.type = filer->readInt32(); break;
      case 91: t.optionFlags = filer->readInt32(); break;
      case 92:
        // The filed count is read and dropped; what counts is the run of 330 groups that follows.
        // With 92 = 5 and two 330 groups before the 331, two ids are appended and the 331 is
        // replayed for the outer switch. The inner break leaves only the while loop.
        filer->readInt32();
        while (!filer->atDataSectionEnd()) {
          if (filer->nextGroupCode() != 330) {
            filer->replayCurrentItem();
            break;
          }
          t.objectIds.append(filer->readObjectId());
        }
        break;
      case 331: t.destinationId = filer->readObjectId(); break;
      case 1: t.destinationName = filer->readString(); break;
      case 93: {
        OdInt32 remaining = filer->readInt32();
        while (remaining > 0 && !filer->atDataSectionEnd()) {
          // Each counted item must open with group 2. Another opening text uses up one of the
          // count without adding a record, and a zero or negative count skips the loop.
          if (filer->nextGroupCode() != 2) return eBadDxfSequence;
          if (filer->readString().compareIgnoringCase(OD_T("SectionGeometrySettings")) == 0) {
            GeometrySettings g;
            readGeometryDxf(filer, g);
            // A kind that occurs twice keeps its last record.
            t.geometry[g.kind] = g;
          }
          --remaining;
        }
        break;
      }
      default: break;
    }
  }
  return eOk;
}

// Replaces the type's own fields, id list included, but merges the geometry kind by kind. On a new
// object, a file with only kind 2 for type 4 replaces that record and leaves kinds 1, 4, 8 and 16
// at their table defaults.
void storeType(OdDbSectionSettingsImpl* self, const TypeSettings& read) {
  TypeSettings& target = self->typeFor(read.type);
  target.optionFlags = read.optionFlags;
  target.objectIds = read.objectIds;
  target.destinationId = read.destinationId;
  target.destinationName = read.destinationName;
  for (const auto& [kind, g] : read.geometry) {
    GeometrySettings& stored = self->geometryFor(read.type, kind);
    stored = g;
    stored.kind = kind;
  }
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbSectionSettings, OdDbSectionSettingsImpl, OdDbObject, OdDbObject)

void OdDbSectionSettings::rxInit() {
  // The parent descriptor is fetched at this point, so OdDbObject has to be registered before this
  // class.
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kSectionSettingsMarker, OdDbObject::desc(), newPairedObject, 26, 0, 0x400,
                                      OD_T("SECTION_SETTINGS"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbSectionSettings::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbSectionSettingsPtr OdDbSectionSettings::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbSectionSettingsPtr settings = OdDbSectionSettingsPtr::cast(made.get());
  // The cast gives null both when nothing was made and when the object is of another class; in the
  // first case there is no descriptor to ask for, so null is reported.
  if (settings.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return settings;
}

OdInt32 OdDbSectionSettings::currentSectionType() const {
  requireReadable();
  return sectionSettingsImplOf(this)->m_currentType;
}

// Any value is stored as given, without a check against m_types and without adding a record, so
// the current type can be one that storedTypes does not list.
void OdDbSectionSettings::setCurrentSectionType(OdInt32 type) {
  requireWritable();
  sectionSettingsImplOf(this)->m_currentType = type;
}

// clang-format off
#define OD_SECTION_SETTING(TYPE, NAME, MEMBER)                         \
  TYPE OdDbSectionSettings::NAME(OdInt32 type, OdInt32 kind) const {   \
    requireReadable();                                                 \
    return sectionSettingsImplOf(this)->geometryFor(type, kind).MEMBER;               \
  }
// clang-format on
OD_SECTION_SETTING(OdCmColor, color, color)
OD_SECTION_SETTING(double, linetypeScale, linetypeScale)
OD_SECTION_SETTING(OdString, plotStyleName, plotStyleName)
OD_SECTION_SETTING(OdString, layer, layer)
OD_SECTION_SETTING(OdString, linetype, linetype)
OD_SECTION_SETTING(OdInt32, lineweight, lineweight)
OD_SECTION_SETTING(OdInt32, firstTransparency, firstTransparency)
OD_SECTION_SETTING(OdInt32, secondTransparency, secondTransparency)
OD_SECTION_SETTING(OdInt32, patternType, patternType)
OD_SECTION_SETTING(OdString, patternName, patternName)
OD_SECTION_SETTING(OdInt32, flagWord, flagWord())
#undef OD_SECTION_SETTING

OdArray<OdInt32> OdDbSectionSettings::storedTypes() const {
  requireReadable();
  OdArray<OdInt32> types;
  for (const auto& entry : sectionSettingsImplOf(this)->m_types) types.append(entry.first);
  return types;
}

// Uses find rather than typeFor, so listing the kinds of an unknown type does not add it.
OdArray<OdInt32> OdDbSectionSettings::storedKinds(OdInt32 type) const {
  requireReadable();
  OdArray<OdInt32> kinds;
  const auto& types = sectionSettingsImplOf(this)->m_types;
  const auto found = types.find(type);
  if (found != types.end())
    for (const auto& entry : found->second.geometry) kinds.append(entry.first);
  return kinds;
}

OdResult OdDbSectionSettings::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbSectionSettingsImpl* self = sectionSettingsImplOf(this);
  self->m_currentType = filer->readInt32();
  const OdUInt32 typeCount = filed::readDwgItemCount(filer, kMinTypeRecordBits);
  for (OdUInt32 i = 0; i < typeCount; ++i) {
    // Fresh on each pass, so the ids and kinds of one type cannot carry over into the next.
    TypeSettings read;
    read.type = filer->readInt32();
    read.optionFlags = filer->readInt32();
    readIdArray(filer, read.objectIds);
    read.destinationId = filer->readSoftPointerRef();
    read.destinationName = filer->readString();
    const OdUInt32 kindCount = filed::readDwgItemCount(filer, kMinGeometryRecordBits);
    for (OdUInt32 k = 0; k < kindCount; ++k) {
      GeometrySettings g;
      readGeometryDwg(filer, g);
      read.geometry[g.kind] = g;
    }
    storeType(self, read);
  }
  return eOk;
}

void OdDbSectionSettings::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  const OdDbSectionSettingsImpl* self = sectionSettingsImplOf(this);
  filer->writeInt32(self->m_currentType);
  filer->writeInt32(static_cast<OdInt32>(self->m_types.size()));
  for (const auto& [type, t] : self->m_types) {
    filer->writeInt32(type);
    filer->writeInt32(t.optionFlags);
    writeLiveIdArray(filer, t.objectIds);
    filer->writeSoftPointerRef(t.destinationId);
    filer->writeString(t.destinationName);
    filer->writeInt32(static_cast<OdInt32>(t.geometry.size()));
    for (const auto& [kind, g] : t.geometry) {
      // Repeats the type in front of each kind. The reader discards it, but it has to be there to
      // keep the stream aligned.
      filer->writeInt32(type);
      filer->writeInt32(kind);
      filer->writeInt32(g.flagWord());
      g.color.writeDwg(filer);
      filer->writeString(g.layer);
      filer->writeString(g.linetype);
      filer->writeDouble(g.linetypeScale);
      filer->writeString(g.plotStyleName);
      filer->writeInt32(g.lineweight);
      filer->writeInt16(static_cast<OdInt16>(g.firstTransparency));
      filer->writeInt16(static_cast<OdInt16>(g.secondTransparency));
      filer->writeInt16(static_cast<OdInt16>(g.patternType));
      filer->writeString(g.patternName);
      filer->writeDouble(g.patternAngle);
      filer->writeDouble(g.patternScale);
      filer->writeDouble(g.patternSpacing);
    }
  }
}

OdResult OdDbSectionSettings::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the object keeps the values it had, and the read still counts as
  // successful.
  if (!filer->isAtSubclassMarker(OdString(kSectionSettingsMarker))) return eOk;
  OdDbSectionSettingsImpl* self = sectionSettingsImplOf(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: self->m_currentType = filer->readInt32(); break;
      case 91: {
        OdInt32 remaining = filer->readInt32();
        // Codes 90 and 91 recur inside a type record, where readTypeDxf consumes them. An error
        // returns at once, and types stored before it stay in the object.
        while (remaining > 0 && !filer->atDataSectionEnd()) {
          if (filer->nextGroupCode() != 1) return eBadDxfSequence;
          if (filer->readString().compareIgnoringCase(OD_T("SectionTypeSettings")) == 0) {
            TypeSettings read;
            const OdResult typeStatus = readTypeDxf(filer, read);
            if (typeStatus != eOk) return typeStatus;
            storeType(self, read);
          }
          --remaining;
        }
        break;
      }
      default: break;
    }
  }
  return eOk;
}

void OdDbSectionSettings::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const OdDbSectionSettingsImpl* self = sectionSettingsImplOf(this);
  filer->writeString(100, OdString(kSectionSettingsMarker));
  filer->writeInt32(90, self->m_currentType);
  filer->writeInt32(91, static_cast<OdInt32>(self->m_types.size()));
  for (const auto& [type, t] : self->m_types) {
    filer->writeString(1, OdString(OD_T("SectionTypeSettings")));
    filer->writeInt32(90, type);
    filer->writeInt32(91, t.optionFlags);
    // The 330 groups must follow the count directly, since the reader stops collecting at the
    // first other code; the 331 ends the run.
    filer->writeInt32(92, static_cast<OdInt32>(t.objectIds.size()));
    for (const OdDbObjectId& id : t.objectIds) filer->writeObjectId(330, id);
    filer->writeObjectId(331, t.destinationId);
    filer->writeString(1, t.destinationName);
    filer->writeInt32(93, static_cast<OdInt32>(t.geometry.size()));
    for (const auto& [kind, g] : t.geometry) {
      filer->writeString(2, OdString(OD_T("SectionGeometrySettings")));
      filer->writeInt32(90, type);
      filer->writeInt32(91, kind);
      filer->writeInt32(92, g.flagWord());
      g.color.writeDxfGroups(filer);
      filer->writeString(8, g.layer);
      filer->writeString(6, g.linetype);
      filer->writeDouble(40, g.linetypeScale);
      filer->writeString(1, g.plotStyleName);
      // Left out up to R14. Reading such a file gives the initial -1, so a record with lineweight
      // -3 comes back as -1.
      if (filer->fileVersion() > OdDb::kDwgVersionR14) filer->writeInt16(370, static_cast<OdInt16>(g.lineweight));
      filer->writeInt16(70, static_cast<OdInt16>(g.firstTransparency));
      filer->writeInt16(71, static_cast<OdInt16>(g.secondTransparency));
      filer->writeInt16(72, static_cast<OdInt16>(g.patternType));
      filer->writeString(2, g.patternName);
      filer->writeDouble(41, g.patternAngle);
      filer->writeDouble(42, g.patternScale);
      filer->writeDouble(43, g.patternSpacing);
      // Without this end text the reader would go on taking the groups of the next record into
      // this one.
      filer->writeString(3, OdString(OD_T("SectionGeometrySettingsEnd")));
    }
    filer->writeString(3, OdString(OD_T("SectionTypeSettingsEnd")));
  }
}
