#pragma once
// The progress meter of file conversions; it holds nothing until a converter drives it.

class OdDbConversionMeter {
 public:
  OdDbConversionMeter() = default;
  OdDbConversionMeter(const OdDbConversionMeter&) = delete;
  OdDbConversionMeter& operator=(const OdDbConversionMeter&) = delete;
};
