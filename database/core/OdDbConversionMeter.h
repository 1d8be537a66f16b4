#pragma once
// The progress meter of a database conversion, one inside every database implementation. It does
// not know how many steps a conversion takes: it spreads 66 of the host meter's 100 ticks over as
// many steps as the database has object ids, then gives each further phase 0.66 of the ticks left,
// so the host meter moves but never reaches its end. While started, the database reports that a
// conversion runs (OdDbDatabase::isImplFlagSet).

#include "database/core/OdDbHostAppServices.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabaseImpl;

class OdDbConversionMeter : public OdDbHostAppProgressMeter {
 public:
  OdDbConversionMeter() = default;
  OdDbConversionMeter(const OdDbConversionMeter&) = delete;
  OdDbConversionMeter& operator=(const OdDbConversionMeter&) = delete;
  ~OdDbConversionMeter() override = default;

  // Start: the text is not used; the host meter shows the services' own conversion text.
  void meterBegin(const OdString& displayString = OdString()) override;
  // Stop.
  void meterEnd() override;
  // One conversion step.
  void meterAdvance() override;
  // Set limit: does nothing.
  void meterLimit(int limit) override;

  void bind(OdDbDatabaseImpl* impl) noexcept { m_impl = impl; }
  // start with the host meter given instead of the one the host services hand out (may be null).
  void startWithHostMeter(OdDbHostAppProgressMeter* hostMeter);
  bool isActive() const noexcept { return m_active; }
  OdDbHostAppProgressMeter* hostMeter() const noexcept { return m_hostMeter; }

 private:
  OdInt32 objectIdCount() const;

  OdDbDatabaseImpl* m_impl = nullptr;
  OdDbHostAppProgressMeter* m_hostMeter = nullptr;
  OdInt8 m_total = 100;
  OdInt32 m_firstShare = 66;
  OdInt32 m_share = 66;
  OdInt32 m_ticks = 0;
  OdInt32 m_remaining = 34;
  OdInt32 m_stepCount = 0;
  OdInt32 m_phaseLimit = 0;
  OdInt32 m_phaseBase = 0;
  bool m_active = false;
};
