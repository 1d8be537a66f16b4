#include "app/OdServiceOps.h"

#include <cmath>
#include <cstring>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "platform/CodePageConv.h"

double insertionUnitsRatio(int fromUnit, int toUnit) {
  // Metres per unit, codes 1 to 20.
  static const double metres[21] = {0.0,    0.0254,  0.3048,  1609.344, 0.001,      0.01,         1.0,
                                    1000.0, 2.54e-8, 2.54e-5, 0.9144,   1e-10,      1e-9,         1e-6,
                                    0.1,    10.0,    100.0,   1e9,      1.49598e11, 9.4605284e15, 3.08568025e16};
  if (fromUnit < 1 || fromUnit > 20 || toUnit < 1 || toUnit > 20) return 1.0;
  return metres[fromUnit] / metres[toUnit];
}

double guardedDivide(double a, double b) {
  if (a == 0.0) return 0.0;
  if (b != 0.0) {
    int exponentA = 0;
    int exponentB = 0;
    std::frexp(a, &exponentA);
    std::frexp(b, &exponentB);
    if (exponentA - exponentB < 997) return a / b;
  }
  const bool negativeA = a < 0.0;
  const bool negativeB = b < 0.0;
  return negativeA == negativeB ? 1e300 : -1e300;
}

OdUInt8 setRenderModeValue(OdUInt8& stored, OdUInt8 mode) {
  stored = mode <= 6 ? mode : 0;
  return stored;
}

void copySixWords(OdUInt32 target[6], const OdUInt32 source[6]) { std::memcpy(target, source, 6 * sizeof(OdUInt32)); }

void setScaledValue(double& stored, OdUInt32& flags, double value) {
  stored = value;
  if (value < -1e-10 || value > 1e-10)
    flags |= 4u;
  else
    flags &= ~4u;
}

OdChar* multiByteToWide(OdChar* buffer, const char* text, int bufferSize, int codePage) {
  if (!buffer || !text || bufferSize <= 0) return nullptr;
  buffer[0] = 0;
  const int count = static_cast<int>(std::strlen(text)) + 1;  // the zero comes along
  if (multiByteToWide(codePage, text, count, buffer, bufferSize) <= 0) {
    buffer[0] = 0;
    return nullptr;
  }
  buffer[bufferSize - 1] = 0;
  return buffer;
}

OdDbObjectId* blockTableIdPlace(OdDbDatabaseCachedIds* impl) { return impl ? &impl->blockTableId() : nullptr; }

OdDbObjectId* linetypeTableIdPlace(OdDbDatabaseCachedIds* impl) { return impl ? &impl->linetypeTableId() : nullptr; }

OdSmartPtr<OdDbDatabase> castToDatabase(OdRxObject* object) { return OdSmartPtr<OdDbDatabase>::cast(object); }
