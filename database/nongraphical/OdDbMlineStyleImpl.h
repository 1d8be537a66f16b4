#pragma once
// The data of a multiline style; the multiline code reads these fields directly.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbObjectImpl.h"
#include "platform/Turn.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbMlineStyle;
class OdDbAuditInfo;

struct OdDbMlineStyleElement {
  OdCmColor color;
  OdDbObjectId linetypeId;
  double offset = 0.0;
};

class OdDbMlineStyleImpl : public OdDbObjectImpl {
 public:
  static OdDbMlineStyleImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbMlineStyleImpl*>(OdDbObjectImpl::getImpl(object));
  }

  // Sorted: before the first element whose offset is not greater; else appended. The new index.
  int insertElement(double offset, const OdCmColor& color, const OdDbObjectId& linetypeId, bool sorted);

  // At most 31 UTF-16 units and no space.
  static bool isValidName(const OdString& name);
  // The first 31 units with spaces turned into "_".
  static OdString repairedName(const OdString& name);
  // Repairs an invalid name (reported to the audit when given) and renames its dictionary entry
  // to a free name; OdError_NotThatKindOfClass for an owner that is not a dictionary.
  static void verifyName(OdDbMlineStyle* style, OdDbAuditInfo* auditInfo);

  void auditImpl(OdDbAuditInfo* auditInfo) override;

  OdString m_name;
  OdString m_description;
  OdCmColor m_fillColor;
  double m_startAngle = std::numbers::pi / 2;
  double m_endAngle = std::numbers::pi / 2;
  OdUInt16 m_flags = 0;
  OdArray<OdDbMlineStyleElement> m_elements;

 protected:
  ~OdDbMlineStyleImpl() override = default;
};
