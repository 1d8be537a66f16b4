#pragma once
// The view kept by view and viewport records and viewport entities: camera, size, clipping and
// shading, after the UCS fields.

#include <vector>

#include "database/color/OdCmColor.h"
#include "database/tables/OdUCSInfo.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbObject;
class OdDbAuditInfo;
class OdGiDrawableTraits;
class OdGiToneOperatorParameters;

// A stored value that a view cannot use, and what is taken in its place, as the drawing's warning
// names them: "view centre (nan, 5)", "the plan view".
struct OdViewValueFault {
  OdString value;
  OdString taken;
};
using OdViewValueFaults = std::vector<OdViewValueFault>;

// Whether a stored coordinate can place anything: finite and of a magnitude the drawing's own
// checks take (1e100 at most).
bool odViewCoordinateUsable(double value);
// The value as the warning gives it: "nan", "(1, 2)", "(0, 0, 1e+300)".
OdString odViewValueText(double value);
OdString odViewValueText(const OdGeFlatPoint& value);
OdString odViewValueText(double x, double y, double z);
// The record's faults as one repair of a value it may not take, in the database's repair report:
// 'VPORT "*Active" (handle 29): takes the plan view for its view centre (nan, 5), and 50 for its lens
// length 0'. The record as the report names it ('VPORT "*Active"', "VIEWPORT") and its id.
void odNoteViewValueFaults(const OdDbDatabase* database, const OdString& record, const OdDbObjectId& id,
                           const OdViewValueFaults& faults);

struct OdViInfo : OdUCSInfo {
  // View mode bits.
  enum : OdUInt8 {
    kPerspective = 0x01,
    kFrontClip = 0x02,
    kBackClip = 0x04,
    kUcsFollow = 0x08,
    kFrontClipAtEye = 0x10,
  };

  OdGeFlatPoint m_viewCenter;
  OdGeVector3d m_viewDirection{0.0, 0.0, 1.0};
  OdGePoint3d m_target;
  double m_height = 1.0;
  double m_lensLength = 50.0;
  double m_frontClip = 0.0;
  double m_backClip = 0.0;
  double m_twist = 0.0;
  OdUInt8 m_renderMode = 0;
  OdDbObjectId m_backgroundId;
  OdDbObjectId m_visualStyleId;
  OdUInt32 m_reserved = 0;
  bool m_defaultLightingOn = true;
  OdUInt8 m_defaultLightingType = 1;
  double m_brightness = 0.0;
  double m_contrast = 0.0;
  OdCmColor m_ambientColor;
  OdDbObjectId m_sunId;
  OdInt16 m_gridMajor = 5;
  OdUInt8 m_viewMode = kFrontClipAtEye;
  // Set by takeUsableView when the file's camera could not place a view: the plan view stands in
  // for it, and a picture of the saved view shows the extents instead. Not filed.
  bool m_takenAsPlan = false;

  // The visual-style name of a render mode 0 to 6 ("2dWireframe" for any other value).
  static const OdChar* renderModeStyleName(int renderMode);

  // The view-parameter audit; the number of findings (fixed in fix mode).
  int audit(const OdDbObject* object, OdDbAuditInfo* auditInfo);

  // After reading a file: the values a view cannot use, each replaced and added to faults. A camera
  // that cannot place a view (target, direction, twist, view centre, view height, and the width when
  // one is given) becomes the plan view: from above, untwisted, at the origin, without perspective,
  // its usable height and width kept (else the other, else 1). The lens length, clip distances,
  // elevation, UCS, brightness and contrast take their defaults (a clip distance with its clipping
  // off). True when the camera was replaced.
  bool takeUsableView(double* width, OdViewValueFaults& faults);

  // After reading a file: a record without visual style takes the one of its render mode (later
  // versions: "2dWireframe"). Takes write access on the object.
  void applyRenderModeVisualStyle(OdDbObject* object, int format, int version);

  // Hands the view's shading to the traits of the view being set up (nothing to traits that are no
  // viewport traits): visual style, sun, background, default lighting, ambient colour, brightness
  // and contrast; then the drawing's render environment, the render settings (the own ones when
  // they are live, else the drawing's active ones) and the tone operator kept with the object.
  void assignShadingTo(OdGiDrawableTraits* traits, const OdDbObject* object, OdDbDatabase* database,
                       const OdDbObjectId& ownRenderSettings) const;
};

// A live object of the class registered under the name (or of a class derived from it); false
// while the class's library is not loaded.
bool odDbIsLiveObjectOf(const OdDbObjectId& id, const OdChar* className);
// The entry of the named objects dictionary when it is a live object of the class, else null.
OdDbObjectId odDbRootEntryOfClass(OdDbDatabase* database, const OdChar* key, const OdChar* className);

// The tone operator settings of the object's "ADSK_XREC_TONE_OPERATOR_INFO" xrecord, and its real
// of group 40 when asked; false when the object has no such xrecord (OdError_NotThatKindOfClass for
// an extension dictionary that is none).
bool readToneOperatorXrecord(const OdDbObject* object, OdGiToneOperatorParameters& parameters, double* real);
// The settings of that xrecord, else the defaults. Needs read access on the object.
void fetchToneOperatorParameters(const OdDbObject* object, OdGiToneOperatorParameters& parameters);
