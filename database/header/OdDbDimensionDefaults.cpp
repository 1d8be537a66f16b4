// Dimension-variable defaults by DIMSTYLE group code and the undo-suppression guard.

#include "database/header/OdDbDimensionDefaults.h"

#include "database/object/OdDbObject.h"

namespace OdDbDimDefaults {

// In each of these functions a nonzero m selects the first value and zero the second. Here the two
// are reciprocals: 1 / 25.4 is 0.03937007874016.
double altUnitsFactor(OdInt32 m) { return m ? 0.03937007874016 : 25.4; }
OdInt16 altDecimalPlaces(OdInt32 m) { return m ? 3 : 2; }
OdInt16 constantTwo() { return 2; }
OdInt16 constantThree() { return 3; }
OdInt16 constantZero() { return 0; }
double centreMarkSize(OdInt32 m) { return m ? 2.5 : 0.09; }
OdCmColor colorByBlock() {
  OdCmColor color;
  color.setRawValue(0xC1000000u);
  return color;
}
OdInt16 decimalPlaces(OdInt32 m) { return m ? 2 : 4; }
double dimLineIncrement(OdInt32 m) { return m ? 3.75 : 0.38; }
// Character codes: 44 is the comma and 46 the full stop.
OdInt16 decimalSeparator(OdInt32 m) { return m ? 44 : 46; }
double extLineExtension(OdInt32 m) { return m ? 1.25 : 0.18; }
double extLineOffset(OdInt32 m) { return m ? 0.625 : 0.0625; }
double textGap(OdInt32 m) { return m ? 0.625 : 0.09; }
OdInt16 textAboveLine(OdInt32 m) { return m ? 1 : 0; }
double arrowAndTextSize(OdInt32 m) { return m ? 2.5 : 0.18; }
OdString emptyText() { return OdString(); }
OdDbObjectId noObject() { return OdDbObjectId(); }

}  // namespace OdDbDimDefaults

// Sets the kind and the one matching field, so the caller must look at the kind before reading a
// value. Code 140 gives kReal with 2.5 for a nonzero m and 0.18 for zero. An unlisted code returns
// the result as it was constructed.
OdDbDimVarDefault dimensionVariableDefault(int groupCode, OdInt32 m) {
  using namespace OdDbDimDefaults;
  OdDbDimVarDefault d;
  // The two lambdas set the kind together with the value, so that they cannot disagree.
  auto real = [&](double v) {
    d.kind = OdDbDimVarDefault::kReal;
    d.real = v;
  };
  auto int16 = [&](OdInt16 v) {
    d.kind = OdDbDimVarDefault::kInt16;
    d.int16 = v;
  };
  switch (groupCode) {
    case 143: real(altUnitsFactor(m)); break;
    case 171:
    case 274: int16(altDecimalPlaces(m)); break;
    case 273:
    case 277: int16(constantTwo()); break;
    case 289: int16(constantThree()); break;
    case 69:
    case 79:
    case 90:
    case 179:
    case 275:
    case 276:
    case 279:
    case 280: int16(constantZero()); break;
    case 141: real(centreMarkSize(m)); break;
    case 70:
    case 176:
    case 177:
    case 178:
      d.kind = OdDbDimVarDefault::kColor;
      d.color = colorByBlock();
      break;
    case 271:
    case 272: int16(decimalPlaces(m)); break;
    case 43: real(dimLineIncrement(m)); break;
    case 278: int16(decimalSeparator(m)); break;
    case 44: real(extLineExtension(m)); break;
    case 42: real(extLineOffset(m)); break;
    case 147: real(textGap(m)); break;
    case 77: int16(textAboveLine(m)); break;
    case 41:
    case 140: real(arrowAndTextSize(m)); break;
    case 3:
    case 4:
    case 296:
    case 298:
      // The kind is set even though the text is empty, which lets the caller tell an empty default
      // from a code without one.
      d.kind = OdDbDimVarDefault::kText;
      d.text = emptyText();
      break;
    case 340:
    case 341:
    case 342:
    case 343:
    case 344:
    case 345:
    case 346:
    case 347:
      d.kind = OdDbDimVarDefault::kId;
      d.id = noObject();
      break;
    default: break;
  }
  return d;
}

OdDbUndoSuppressionGuard::OdDbUndoSuppressionGuard(OdDbObject* object) : m_object(object) {
  // A null object is allowed and makes the guard do nothing.
  if (m_object) m_object->suppressUndo(true);
}

// Ends the suppression on each way out of the scope, including an exception; after an explicit
// release() it does nothing more.
OdDbUndoSuppressionGuard::~OdDbUndoSuppressionGuard() { release(); }

void OdDbUndoSuppressionGuard::release() {
  if (!m_object) return;
  OdDbObject* object = m_object;
  // Cleared before the call, so a second release() or the destructor cannot end the suppression
  // twice and upset one set by someone else.
  m_object = nullptr;
  object->suppressUndo(false);
}
