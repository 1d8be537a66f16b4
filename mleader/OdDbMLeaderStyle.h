#pragma once
// A multileader style ("MLEADERSTYLE", an entry of the "ACAD_MLEADERSTYLE" dictionary): the
// defaults of the leader lines, landing, arrowhead and content of every multileader drawn with it.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "geometry/math/OdGeScale3d.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbMText;
using OdDbMTextPtr = OdSmartPtr<OdDbMText>;
class OdDbMLeaderStyle;
using OdDbMLeaderStylePtr = OdSmartPtr<OdDbMLeaderStyle>;

// The properties, in the order of the DWG form: type, name, accessor suffix, default, DXF group,
// and the accessors the style offers (Both, Get, Set or None: the filers reach every field).
// clang-format off
#define ODDB_MLEADERSTYLE_PROPERTIES(X)                                                        \
  X(OdInt16, contentType, ContentType, 2, 170, Both)                                           \
  X(OdInt16, drawMLeaderOrderType, DrawMLeaderOrderType, 1, 171, None)                         \
  X(OdInt16, drawLeaderOrderType, DrawLeaderOrderType, 0, 172, None)                           \
  X(OdInt32, maxLeaderSegmentPoints, MaxLeaderSegmentPoints, 2, 90, None)                      \
  X(double, firstSegmentAngleConstraint, FirstSegmentAngleConstraint, 0.0, 40, None)           \
  X(double, secondSegmentAngleConstraint, SecondSegmentAngleConstraint, 0.0, 41, None)         \
  X(OdInt16, leaderLineType, LeaderLineType, 1, 173, Set)                                      \
  X(OdCmColor, leaderLineColor, LeaderLineColor, OdCmColor::constructWithMethod(0xC1), 91, Both) \
  X(OdDbObjectId, leaderLineTypeId, LeaderLineTypeId, OdDbObjectId(), 340, Both)               \
  X(OdInt32, leaderLineWeight, LeaderLineWeight, -2, 92, Both)                                 \
  X(bool, enableLanding, EnableLanding, true, 290, Both)                                       \
  X(double, landingGap, LandingGap, 0.09, 42, Both)                                            \
  X(bool, enableDogleg, EnableDogleg, true, 291, Both)                                         \
  X(double, doglegLength, DoglegLength, 0.36, 43, Both)                                        \
  X(OdString, description, Description, OdString(), 3, Both)                                   \
  X(OdDbObjectId, arrowSymbolId, ArrowSymbolId, OdDbObjectId(), 341, Both)                     \
  X(double, arrowSize, ArrowSize, 0.18, 44, Both)                                              \
  X(OdString, defaultMTextContents, DefaultMTextContents, OdString(), 300, Both)               \
  X(OdDbObjectId, textStyleId, TextStyleId, OdDbObjectId(), 342, Both)                         \
  X(OdInt16, textLeftAttachmentType, TextLeftAttachmentType, 1, 174, Both)                     \
  X(OdInt16, textRightAttachmentType, TextRightAttachmentType, 6, 178, None)                   \
  X(OdInt16, textAngleType, TextAngleType, 1, 175, Both)                                       \
  X(OdInt16, textAlignmentType, TextAlignmentType, 0, 176, Both)                               \
  X(OdCmColor, textColor, TextColor, OdCmColor::constructWithMethod(0xC1), 93, Both)           \
  X(double, textHeight, TextHeight, 0.18, 45, Both)                                            \
  X(bool, enableFrameText, EnableFrameText, false, 292, Both)                                  \
  X(bool, textAlignAlwaysLeft, TextAlignAlwaysLeft, false, 297, None)                          \
  X(double, alignSpace, AlignSpace, 0.18, 46, None)                                            \
  X(OdDbObjectId, blockContentId, BlockContentId, OdDbObjectId(), 343, Both)                   \
  X(OdCmColor, blockContentColor, BlockContentColor, OdCmColor::constructWithMethod(0xC1), 94, Both) \
  X(OdGeScale3d, blockContentScale, BlockContentScale, OdGeScale3d(1.0, 1.0, 1.0), 47, Both)   \
  X(bool, enableBlockContentScale, EnableBlockContentScale, true, 293, None)                   \
  X(double, blockContentRotation, BlockContentRotation, 0.0, 141, Both)                        \
  X(bool, enableBlockContentRotation, EnableBlockContentRotation, true, 294, None)             \
  X(OdInt16, blockContentConnectionType, BlockContentConnectionType, 0, 177, Both)             \
  X(double, scaleFactor, ScaleFactor, 1.0, 142, Both)                                          \
  X(bool, overwritePropertyValue, OverwritePropertyValue, false, 295, None)                    \
  X(bool, isAnnotative, IsAnnotative, false, 296, Get)                                         \
  X(double, breakGapSize, BreakGapSize, 0.125, 143, None)                                      \
  X(OdInt16, textAttachmentDirection, TextAttachmentDirection, 0, 271, Both)                   \
  X(OdInt16, topTextAttachmentType, TopTextAttachmentType, 9, 273, Both)                       \
  X(OdInt16, bottomTextAttachmentType, BottomTextAttachmentType, 9, 272, None)                 \
  X(bool, flag298, Flag298, false, 298, Both)
// clang-format on

// A property's access column picks which of ODDB_MLS_GETTER and ODDB_MLS_SETTER (defined where the
// list is expanded) it gets.
#define ODDB_MLS_ACCESS_Both(type, name, Name) ODDB_MLS_GETTER(type, name, Name) ODDB_MLS_SETTER(type, name, Name)
#define ODDB_MLS_ACCESS_Get(type, name, Name) ODDB_MLS_GETTER(type, name, Name)
#define ODDB_MLS_ACCESS_Set(type, name, Name) ODDB_MLS_SETTER(type, name, Name)
#define ODDB_MLS_ACCESS_None(type, name, Name)
#define ODDB_MLS_ACCESSORS(type, name, Name, def, code, access) ODDB_MLS_ACCESS_##access(type, name, Name)

// The values of a style; what a multileader draws with when its style does not open.
struct OdDbMLeaderStyleValues {
  // Every property but the version, description, default contents and ids; lengths imperial or metric.
  void applyDefaults(bool metric);

  OdInt16 m_styleVersion = 2;
  OdInt32 m_auxiliaryValue = 0;
#define ODDB_MLS_FIELD(type, name, Name, def, code, access) type m_##name = def;
  ODDB_MLEADERSTYLE_PROPERTIES(ODDB_MLS_FIELD)
#undef ODDB_MLS_FIELD
};

class OdDbMLeaderStyleImpl : public OdDbObjectImpl, public OdDbMLeaderStyleValues {
 public:
  static OdDbMLeaderStyleImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbMLeaderStyleImpl*>(OdDbObjectImpl::getImpl(object));
  }
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // Older versions: left out (R12, or R13/R14 without the round trip setting), a proxy (R13/R14
  // DXF), or the values they cannot hold parked in the round-trip xrecord; taken back after loading.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
};

// Raises an "ACAD_MLEADERVER" mark of 1 to 2, or adds the mark 2 when the object has none.
void ensureMLeaderVersionXData(OdDbObject* object);

class OdDbMLeaderStyle : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbMLeaderStyle);

  static void rxInit();
  static void rxUninit();
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbMLeaderStylePtr createObject();
  static OdDbMLeaderStylePtr tryCast(const OdRxObject* object);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Getters check for read, setters for write and store without validation.
#define ODDB_MLS_GETTER(type, name, Name) type fetch##Name() const;
#define ODDB_MLS_SETTER(type, name, Name) void assign##Name(const type& value);
  ODDB_MLEADERSTYLE_PROPERTIES(ODDB_MLS_ACCESSORS)
#undef ODDB_MLS_GETTER
#undef ODDB_MLS_SETTER

  // Kept with the style, never filed.
  OdInt32 fetchAuxiliaryValue() const;
  void assignAuxiliaryValue(OdInt32 value);

  // Sides 1 left, 2 right, 3 top, 4 bottom; OdError 5 for another side.
  OdInt16 fetchTextAttachmentType(int side) const;
  void assignTextAttachmentType(OdInt16 value, int side);

  // Takes an MText's attachment, text style, colour, height and raw contents as the style's
  // left attachment, text style, text colour, text height and default contents.
  void assignFromMText(const OdDbMText* text);
  // A new MText of the style's default text: attachment, text style, colour, height, contents.
  // An attachment outside 1..9 or a height not above 0 leaves the MText's own.
  OdDbMTextPtr makeDefaultMText() const;

  // The key under which the owner dictionary holds the style; OdError 188 without an owner.
  OdString fetchName() const;
  // The text style, linetype and lengths of the database (its own when none is given; OdError 122
  // without one).
  void applyDatabaseDefaults(OdDbDatabase* database = nullptr);
  // Changes the key of the owner dictionary's entry: OdError 5 for an empty, invalid or taken
  // name, 188 without an owner, 187 when the owner does not open for write.
  void rename(const OdString& name);
  // A new or changed style carries the "ACAD_MLEADERVER" mark, which tells readers of 2007
  // files that the later properties were written.
  void beforeCloseHook() override;
  // Puts the style into "ACAD_MLEADERSTYLE" under the name; OdError 5 for an empty name.
  OdDbObjectId addToDatabase(OdDbDatabase* database, const OdString& name);
  // At most 254 characters and none of <>/\":;*+?|,
  static bool isValidStyleName(const OdString& name);

 protected:
  ~OdDbMLeaderStyle() override;
};
