#pragma once
// Small operations beside the host services and the database implementation.

#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbDatabaseCachedIds;
class OdDbObjectId;
class OdRxObject;

// The factor from the first insertion unit to the second (codes 1 inch ... 20 parsec); 1.0 when
// either code lies outside 1 to 20.
double insertionUnitsRatio(int fromUnit, int toUnit);
// a / b, except: 0 when a is 0; +-1e300 (sign of a times sign of b, b = 0 positive) when b is 0 or
// the binary exponent of a exceeds that of b by 997 or more.
double guardedDivide(double a, double b);
// Stores a render mode of 0 to 6 and answers it; a larger value stores and answers 0.
OdUInt8 setRenderModeValue(OdUInt8& stored, OdUInt8 mode);
// Copies a record of six 32-bit words.
void copySixWords(OdUInt32 target[6], const OdUInt32 source[6]);
// Stores the value; flag bit 4 is set when it lies outside -1e-10 to 1e-10, else cleared.
void setScaledValue(double& stored, OdUInt32& flags, double value);
// Zero-ends the buffer and converts the narrow text of the code page (a platform code page number)
// into it; the buffer, or null when a pointer is null, the size is not positive or the conversion
// fails.
OdChar* multiByteToWide(OdChar* buffer, const char* text, int bufferSize, int codePage);
// Where the database implementation keeps the block table id and the linetype table id; null for
// null.
OdDbObjectId* blockTableIdPlace(OdDbDatabaseCachedIds* impl);
OdDbObjectId* linetypeTableIdPlace(OdDbDatabaseCachedIds* impl);
// The object as a database through its class's interface query; null stays null.
OdSmartPtr<OdDbDatabase> castToDatabase(OdRxObject* object);
