#pragma once
// The progress meter interface through which the engine reports long operations to its host.

#include "runtime/strings/OdString.h"

// Progress of a long operation. The host's own implementation prints; DefProgressMeter is silent.
class OdDbHostAppProgressMeter {
 public:
  virtual ~OdDbHostAppProgressMeter() = default;
  virtual void meterBegin(const OdString& text = OdString()) = 0;
  virtual void meterEnd() = 0;
  virtual void meterAdvance() = 0;
  virtual void meterLimit(int limit) = 0;

  // The same operations under the names some loaders call.
  void start(const OdString& text = OdString()) { meterBegin(text); }
  void stop() { meterEnd(); }
  void meterProgress() { meterAdvance(); }
  void setLimit(int limit) { meterLimit(limit); }
};

class DefProgressMeter : public OdDbHostAppProgressMeter {
 public:
  void meterBegin(const OdString&) override {}
  void meterEnd() override {}
  void meterAdvance() override {}
  void meterLimit(int) override {}
};
