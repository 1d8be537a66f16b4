#include "layouts/OdPsPlotStyleImpl.h"

#include "runtime/OdRxObjectImpl.h"

OdSmartPtr<OdPsPlotStyleImpl> OdPsPlotStyleImpl::createStyle() {
  return OdRxObjectImpl<OdPsPlotStyleImpl>::createObject();
}
