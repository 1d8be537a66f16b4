#pragma once
// The layer by which a GDI device can be drawn as a client of a composite device. Attached to one
// (device flag kAttachedToComposite), a device with its own update loop leaves the regeneration of
// its views to the composite and only presents them; asked to vectorize only, it regenerates its
// views and leaves presenting to the composite. Unattached, the device updates as it always does.

#include <utility>

#include "gs/device/OdGsBaseVectorizeDevice.h"

class ExGsCompositeClientDeviceIface {
 public:
  enum : OdUInt32 { kClientVectorizeOnly = 0x1, kClientFlagB = 0x2 };

  virtual ~ExGsCompositeClientDeviceIface() = default;
  virtual bool clientVectorizeOnly() const { return (m_clientFlags & kClientVectorizeOnly) != 0; }
  virtual void setClientVectorizeOnly(bool on) { setClientFlag(kClientVectorizeOnly, on); }
  virtual bool clientFlagB() const { return (m_clientFlags & kClientFlagB) != 0; }
  virtual void setClientFlagB(bool on) { setClientFlag(kClientFlagB, on); }
  virtual bool clientDrawsOverlays() const { return false; }
  virtual bool clientSharesContext() const { return false; }
  virtual void clientStateChanged() {}
  OdUInt32 clientFlags() const { return m_clientFlags; }

 private:
  void setClientFlag(OdUInt32 bit, bool on) { m_clientFlags = on ? (m_clientFlags | bit) : (m_clientFlags & ~bit); }
  OdUInt32 m_clientFlags = 0;
};

template <class Base>
class ExGsCompositeClientDevice : public Base, public ExGsCompositeClientDeviceIface {
 public:
  template <class... Args>
  explicit ExGsCompositeClientDevice(Args&&... args) : Base(std::forward<Args>(args)...) {
    this->setStateFlags(OdGsBaseVectorizeDevice::kCompositeClientCapable, true);
  }

  void updateDevice(OdGsDCRect* changed) override {
    if (attachedToComposite() && this->usesOwnUpdateLoop() && clientVectorizeOnly()) {
      this->vectorizeViews();
      return;
    }
    Base::updateDevice(changed);
  }
  // Attached and not asked to vectorize: the composite regenerates the views.
  void vectorizeViews() override {
    if (attachedToComposite() && !clientVectorizeOnly()) return;
    Base::vectorizeViews();
  }
  void presentViews() override { Base::presentViews(); }
  // The layer has no loop of its own; a device built on it may have one.
  bool usesOwnUpdateLoop() const override { return false; }

 private:
  bool attachedToComposite() const { return (this->stateFlags() & OdGsBaseVectorizeDevice::kAttachedToComposite) != 0; }
};
