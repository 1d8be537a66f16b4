#pragma once
// The services that create, load and save plot style tables ("PlotStyleServices").

#include <atomic>
#include <string>

#include "layouts/OdPsPlotStyleTableImpl.h"
#include "runtime/services/OdPsPlotStyleServices.h"
#include "runtime/streams/OdStreamBuf.h"

class OdPsPlotStyleServicesImpl : public OdPsPlotStyleServices {
 public:
  // Largest body text accepted from a file; real tables are a few hundred kilobytes at most.
  static constexpr OdUInt32 kMaxBodyTextBytes = 16u * 1024u * 1024u;

  void* moduleHandle() const override { return nullptr; }
  void deleteModule() override {}
  void initializeModule() override;
  void uninitializeModule() override;
  OdString moduleName() const override;

  void addReference() override { m_refCount.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override { m_refCount.fetch_sub(1, std::memory_order_acq_rel); }
  OdInt32 referenceCount() const override { return m_refCount.load(std::memory_order_acquire); }

  virtual OdPsPlotStyleTableImplPtr createPlotStyleTable();
  // Null for a file that is not a plot style table or whose body is damaged.
  virtual OdPsPlotStyleTableImplPtr loadPlotStyleTable(OdStreamBuf* stream);
  virtual void savePlotStyleTable(OdStreamBuf* stream, const OdPsPlotStyleTable* table);

  // The module that new tables hold a reference on (null outside initialisation).
  static OdPsPlotStyleServicesImpl* current();
  // The process-wide services object.
  static OdPsPlotStyleServicesImpl& instance();

 private:
  std::atomic<OdInt32> m_refCount{0};
};

// The parse and write steps on body text, so that callers holding the text can use them directly.
// parsePlotStyleText returns null when the text's block structure is broken.
OdPsPlotStyleTableImplPtr parsePlotStyleText(const char* text, OdUInt32 length);
void buildPlotStyleText(const OdPsPlotStyleTable& table, std::string& text);
