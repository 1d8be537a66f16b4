// The audit of a viewport entity: a usable rectangle, positive snap spacing, the overall viewport
// on layer "0" and a usable saved UCS.

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbLayerTable.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"

// Checks run in a fixed order: rectangle, snap spacing, layer, saved UCS. Each one reports first
// and changes the data only when the audit is fixing, so a check-only run leaves the viewport as
// it was. The object is opened even when erased, and without an id or a database only the base
// class audit runs.
void OdDbViewportImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbEntityImpl::auditImpl(auditInfo);
  if (!auditInfo || m_id.isNull() || !m_pDatabase) return;
  OdDbObjectPtr self = m_id.fetchObject(OdDb::kForRead, true);
  OdDbViewportPtr viewport = OdDbViewportPtr::cast(self);
  if (viewport.isNull()) return;
  const bool fixing = auditInfo->fixErrors();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  int errors = 0;
  auto report = [&](const OdString& name, const OdString& value, const OdString& fallback) {
    auditInfo->reportObjectError(self.get(), name, value, fallback);
    ++errors;
  };
  // Must run before each repair, since the repairs assign fields directly instead of going through
  // the setters. The upgrade is skipped when the object is already open for write.
  auto writable = [&]() {
    if (!self->isOpenForWrite()) self->upgradeToWrite();
    viewport->requireWritable();
  };
  const OdString notPositive = host.formatCodeMessage(eMsgNot0);

  // Written as a negated comparison so that a NaN width also fails; a plain <= test would let it
  // through.
  if (!(m_paperWidth > 1e-10)) {
    report(host.formatCodeMessage(eMsgWidthG, m_paperWidth), notPositive, host.formatCodeMessage(eMsgSetToG, 1.0));
    if (fixing) {
      writable();
      m_paperWidth = 1.0;
    }
  }
  if (!(m_paperHeight > 1e-10)) {
    report(host.formatCodeMessage(eMsgHeightG, m_paperHeight), notPositive, host.formatCodeMessage(eMsgSetToG, 1.0));
    if (fixing) {
      writable();
      m_paperHeight = 1.0;
    }
  }

  const double fallbackSpacing = m_pDatabase->getMEASUREMENT() == 1 ? 10.0 : 0.5;
  if (!(m_snapIncrements.x >= 1e-13)) {
    report(host.formatCodeMessage(eMsgSnapXIncrementG, m_snapIncrements.x), notPositive,
           host.formatCodeMessage(eMsgSetToG, fallbackSpacing));
    if (fixing) {
      writable();
      // The other spacing is preferred to the default: x 0 with y 2 gives x 2, while 0 for both in
      // a metric drawing gives x 10.
      m_snapIncrements.x = m_snapIncrements.y >= 1e-13 ? m_snapIncrements.y : fallbackSpacing;
    }
  }
  if (!(m_snapIncrements.y >= 1e-13)) {
    report(host.formatCodeMessage(eMsgSnapYIncrementG, m_snapIncrements.y), notPositive,
           host.formatCodeMessage(eMsgSetToG, fallbackSpacing));
    if (fixing) {
      writable();
      // When fixing, x is already positive here, either from the start or through the repair
      // above, so copying it is enough. This relies on x being handled first.
      m_snapIncrements.y = m_snapIncrements.x;
    }
  }

  if (viewport->isOverallViewport()) {
    OdDbObjectId layerZero;
    if (OdSmartPtr<OdDbLayerTable> layers =
            OdSmartPtr<OdDbLayerTable>::cast(m_pDatabase->idOfLayerTable().fetchObject(OdDb::kForRead)))
      layerZero = layers->lookupId(OdString(OD_T("0")));
    const OdDbObjectId layer = layerIdOrDefault();
    // If the layer table cannot be opened or holds no "0", layerZero stays null and the check is
    // skipped.
    if (!layerZero.isNull() && layerZero != layer) {
      const OdString toZero = host.formatCodeMessage(eMsgSetToDefaultLayerLs, OdString(OD_T("0")));
      report(host.formatCodeMessage(eMsgLayerIdLs, describeObjectId(layer)), toZero, toZero);
      if (fixing) {
        writable();
        setLayerId(layerZero, true, viewport.get());
      }
    }
  }

  if (m_ucsPerViewport) {
    const bool xZero = m_xAxis.isNegligible();
    const bool yZero = m_yAxis.isNegligible();
    if (xZero || yZero) {
      report(host.formatCodeMessage(eMsgViewportSavedUCS), host.formatCodeMessage(eMsgInvalid), OdString());
      if (fixing) {
        writable();
        if (xZero && yZero) {
          m_xAxis = OdGeVector3d(1.0, 0.0, 0.0);
          m_yAxis = OdGeVector3d(0.0, 1.0, 0.0);
        } else if (xZero) {
          // The surviving axis is kept and only the missing one is rebuilt at a right angle to it.
          m_xAxis = m_yAxis.perpendicular();
        } else {
          m_yAxis = m_xAxis.perpendicular();
        }
      }
    }
  }

  auditInfo->countFoundErrors(errors);
  // Each report above is paired with a repair, so in fixing mode the found and fixed counts are
  // equal.
  if (fixing) auditInfo->countFixedErrors(errors);
}
