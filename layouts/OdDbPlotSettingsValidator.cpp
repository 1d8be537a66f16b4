/*
 * Registers the validator class and the class of its extension, builds validators, and finds the
 * extension attached to the validator's class descriptor. That lookup needs both descriptors, so
 * registration comes first. A separate helper updates the plot configuration link from a device
 * name.
 */
#include "layouts/OdDbPlotSettingsValidator.h"

#include "database/nongraphical/OdDbFileDependencyLink.h"
#include "layouts/OdDbPlotSettingsValidatorImpl.h"
#include "layouts/OdDbPlotSettingsValidatorPE.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdDbPlotSettingsValidator, OdRxObject, OD_T("OdDbPlotSettingsValidator"))
ODRX_DEFINE_RTTI(OdDbPlotSettingsValidatorPE, OdRxObject, OD_T("OdDbPlotSettingsValidatorPE"))

void registerPlotSettingsValidatorClasses() {
  OdDbPlotSettingsValidator::rxInit();
  OdDbPlotSettingsValidatorPE::rxInit();
}

void unregisterPlotSettingsValidatorClasses() {
  // Reverse order of registration.
  OdDbPlotSettingsValidatorPE::rxUninit();
  OdDbPlotSettingsValidator::rxUninit();
}

OdDbPlotSettingsValidatorPtr newPlotSettingsValidator() {
  return OdRxObjectImpl<OdDbPlotSettingsValidatorImpl, OdDbPlotSettingsValidator>::createObject();
}

void updatePlotConfigDependency(OdDbFileDependencyLink& link, const OdString& deviceName, OdDbDatabase* database,
                                bool fromFile) {
  const int n = deviceName.getLength();
  if (n < 4) return;
  OdString tail = deviceName.trailing(4);
  // Only the copied tail is lowered: "Plot.PC3" matches through ".pc3", yet the link receives the
  // name in its own case.
  tail.toLowerInPlace();
  if (tail == OdString(OD_T(".pc3"))) link.replaceFileName(deviceName, database, fromFile);
}

OdDbPlotSettingsValidatorPEPtr fetchValidatorExtension() {
  OdRxClass* cls = OdDbPlotSettingsValidator::desc();
  OdRxClass* peClass = OdDbPlotSettingsValidatorPE::desc();
  if (!cls || !peClass) return OdDbPlotSettingsValidatorPEPtr();
  OdRxObjectPtr ext = cls->extensionFor(peClass);
  // No extension is an ordinary outcome, so callers must test for null; one of the wrong class
  // throws below.
  if (ext.isNull()) return OdDbPlotSettingsValidatorPEPtr();
  OdRxObject* asked = ext->queryInterface(peClass);
  if (!asked) throw OdError_NotThatKindOfClass(ext->classDescriptor(), peClass);
  // Adopting takes over the reference from queryInterface without adding another.
  return OdDbPlotSettingsValidatorPEPtr(static_cast<OdDbPlotSettingsValidatorPE*>(asked), kOdAdopt);
}
