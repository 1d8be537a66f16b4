// The conversion meter: phases of shrinking shares of the host meter's ticks.

#include "database/core/OdDbConversionMeter.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"

OdInt32 OdDbConversionMeter::objectIdCount() const { return m_impl ? m_impl->handleTree().stubCount() : 0; }

void OdDbConversionMeter::meterBegin(const OdString&) {
  OdDbHostAppServices* services = m_impl ? m_impl->hostAppServices() : nullptr;
  startWithHostMeter(services ? services->meterObject() : nullptr);
}

void OdDbConversionMeter::startWithHostMeter(OdDbHostAppProgressMeter* hostMeter) {
  m_hostMeter = hostMeter;
  if (m_hostMeter) {
    m_share = m_firstShare;
    m_ticks = 0;
    m_stepCount = 0;
    m_phaseBase = 0;
    m_remaining = m_total - m_firstShare;
    m_phaseLimit = objectIdCount();
    m_hostMeter->meterLimit(m_total);
    OdDbHostAppServices* services = m_impl ? m_impl->hostAppServices() : nullptr;
    m_hostMeter->meterBegin(services ? services->formatCodeMessage(eMsgDatabaseConversion) : OdString());
  }
  m_active = true;
}

void OdDbConversionMeter::meterEnd() {
  if (m_hostMeter) {
    OdDbHostAppProgressMeter* held = m_hostMeter;
    m_hostMeter = nullptr;
    held->meterEnd();
    OdDbHostAppServices* services = m_impl ? m_impl->hostAppServices() : nullptr;
    if (services) services->dropMeterObject(held);
  }
  m_active = false;
}

void OdDbConversionMeter::meterAdvance() {
  if (!m_hostMeter) return;
  ++m_stepCount;
  unsigned target = 0;
  if (m_phaseLimit != m_phaseBase) {
    const double share =
        static_cast<double>(m_stepCount - m_phaseBase) * m_share / static_cast<double>(m_phaseLimit - m_phaseBase);
    target = static_cast<OdUInt8>(static_cast<OdInt32>(share));
  }
  while (static_cast<OdInt64>(m_ticks) < static_cast<OdInt64>(target)) {
    m_hostMeter->meterAdvance();
    ++m_ticks;
  }
  if (m_stepCount >= m_phaseLimit) {
    const OdInt32 share = static_cast<OdInt32>(m_remaining * 0.66);
    m_share = share;
    m_remaining -= share;
    m_phaseBase = m_stepCount;
    m_phaseLimit = objectIdCount();
    if (m_stepCount >= m_phaseLimit) m_phaseLimit = m_stepCount + 1;
    m_ticks = 0;
  }
}

void OdDbConversionMeter::meterLimit(int) {}

void OdDbDatabaseImpl::stepConversionMeter() { m_conversionMeter.meterAdvance(); }

bool OdDbDatabase::isImplFlagSet(const OdDbDatabase* database) {
  return database && database->impl() && database->impl()->m_conversionMeter.isActive();
}
