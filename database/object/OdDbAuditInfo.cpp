#include "database/object/OdDbAuditInfo.h"

void OdDbAuditInfo::reportObjectError(const OdDbObject* object, const OdString& valueText,
                                      const OdString& validationText, const OdString& defaultText) {
  reportNamedError(describeObject(object), valueText, validationText, defaultText);
}
