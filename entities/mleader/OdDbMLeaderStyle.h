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

// The properties, in the order of the DWG form: type, name, default, DXF group.
#define ODDB_MLEADERSTYLE_PROPERTIES(X)                                               \
  X(OdInt16, contentType, 2, 170)                                                     \
  X(OdInt16, drawMLeaderOrderType, 1, 171)                                            \
  X(OdInt16, drawLeaderOrderType, 0, 172)                                             \
  X(OdInt32, maxLeaderSegmentPoints, 2, 90)                                           \
  X(double, firstSegmentAngleConstraint, 0.0, 40)                                     \
  X(double, secondSegmentAngleConstraint, 0.0, 41)                                    \
  X(OdInt16, leaderLineType, 1, 173)                                                  \
  X(OdCmColor, leaderLineColor, OdCmColor::constructWithMethod(0xC1), 91)            \
  X(OdDbObjectId, leaderLineTypeId, OdDbObjectId(), 340)                              \
  X(OdInt32, leaderLineWeight, -2, 92)                                                \
  X(bool, enableLanding, true, 290)                                                   \
  X(double, landingGap, 0.09, 42)                                                     \
  X(bool, enableDogleg, true, 291)                                                    \
  X(double, doglegLength, 0.36, 43)                                                   \
  X(OdString, description, OdString(), 3)                                             \
  X(OdDbObjectId, arrowSymbolId, OdDbObjectId(), 341)                                 \
  X(double, arrowSize, 0.18, 44)                                                      \
  X(OdString, defaultMTextContents, OdString(), 300)                                  \
  X(OdDbObjectId, textStyleId, OdDbObjectId(), 342)                                   \
  X(OdInt16, textLeftAttachmentType, 1, 174)                                          \
  X(OdInt16, textRightAttachmentType, 6, 178)                                         \
  X(OdInt16, textAngleType, 1, 175)                                                   \
  X(OdInt16, textAlignmentType, 0, 176)                                               \
  X(OdCmColor, textColor, OdCmColor::constructWithMethod(0xC1), 93)                  \
  X(double, textHeight, 0.18, 45)                                                     \
  X(bool, enableFrameText, false, 292)                                                \
  X(bool, textAlignAlwaysLeft, false, 297)                                            \
  X(double, alignSpace, 0.18, 46)                                                     \
  X(OdDbObjectId, blockContentId, OdDbObjectId(), 343)                                \
  X(OdCmColor, blockContentColor, OdCmColor::constructWithMethod(0xC1), 94)          \
  X(OdGeScale3d, blockContentScale, OdGeScale3d(1.0, 1.0, 1.0), 47)                   \
  X(bool, enableBlockContentScale, true, 293)                                         \
  X(double, blockContentRotation, 0.0, 141)                                           \
  X(bool, enableBlockContentRotation, true, 294)                                      \
  X(OdInt16, blockContentConnectionType, 0, 177)                                      \
  X(double, scaleFactor, 1.0, 142)                                                    \
  X(bool, overwritePropertyValue, false, 295)                                         \
  X(bool, isAnnotative, false, 296)                                                   \
  X(double, breakGapSize, 0.125, 143)                                                 \
  X(OdInt16, textAttachmentDirection, 0, 271)                                         \
  X(OdInt16, topTextAttachmentType, 9, 273)                                           \
  X(OdInt16, bottomTextAttachmentType, 9, 272)                                        \
  X(bool, flag298, false, 298)

// The values of a style; what a multileader draws with when its style does not open.
struct OdDbMLeaderStyleValues {
  // Every property but the version, description, default contents and ids; lengths imperial or metric.
  void applyDefaults(bool metric);

  OdInt16 m_styleVersion = 2;
  OdInt32 m_auxiliaryValue = 0;
#define ODDB_MLS_FIELD(type, name, def, code) type m_##name = def;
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
#define ODDB_MLS_ACCESSORS(type, name, def, code) \
  type fetch_##name() const;                      \
  void assign_##name(const type& value);
  ODDB_MLEADERSTYLE_PROPERTIES(ODDB_MLS_ACCESSORS)
#undef ODDB_MLS_ACCESSORS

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
