#pragma once
// The bitmap device of the module "WinGDIIMG": the converter's image device drawing into a DIB
// section of its own (ExGsBitmapDevice), through its GDI output (it takes no "OutputTarget").

#include "devices/gdi/ExGsBitmapDevice.h"
#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"

class ExGsGDIBitmapVectorizeDeviceImage : public ExGsBitmapDevice<ExGsGDIVectorizeDevicePDF> {
 public:
  ExGsGDIBitmapVectorizeDeviceImage()
      : ExGsBitmapDevice<ExGsGDIVectorizeDevicePDF>(ExGsDeviceProperties::kImageBitmapDevice) {}
};
