#pragma once
// A copy filer base that can work for a filer controller, so the reference note of the DWG filer
// (hard-pointer marks, owned ids queued once) reaches the controller.

#include "database/filers/OdDbFiler.h"

class OdDbFilerController;

template <class TBase>
class OdCopyFilerImpl : public TBase {
 public:
  void attachController(OdDbFilerController* controller) override { m_controller = controller; }
  OdDbFilerController* attachedController() const override { return m_controller; }

 protected:
  template <class... Args>
  explicit OdCopyFilerImpl(Args&&... args) : TBase(static_cast<Args&&>(args)...) {}
  ~OdCopyFilerImpl() override = default;

 private:
  OdDbFilerController* m_controller = nullptr;  // not counted: the controller outlives the copy
};
