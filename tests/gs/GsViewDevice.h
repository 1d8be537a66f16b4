#pragma once
// A vectorize device whose views are plain view vectorizers, for tests that route a view's
// output to a primitive log.

#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace gstest {

class ViewDevice : public OdGsBaseVectorizeDevice {
 protected:
  OdGsViewImplPtr createView() override {
    return OdGsViewImplPtr(OdRxObjectImpl<OdGsBaseViewVectorizer>::createObject().get());
  }
};

}  // namespace gstest
