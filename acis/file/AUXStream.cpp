/*
 * Builds the composite reads and writes, such as intervals, transforms and header strings, from
 * the single-value operations that the text and binary streams supply. Each reader takes its
 * values in the order they stand in the data, and for intervals and transforms that is the order
 * of the writer here, so both sides must change together. The interval layout also depends on the
 * stream's version, which has to be set before such a call.
 */
#include "acis/file/AUXStream.h"

#include <cmath>
#include <limits>

#include "acis/file/AUXLogical.h"

namespace ACIS {

// The limit is about 1.3e154: 1e154 passes, 2e154 does not. Infinity exceeds it, and NaN fails
// because a comparison with it is false.
bool isUsableReal(double x) {
  static const double largest = std::sqrt(std::numeric_limits<double>::max());
  return std::fabs(x) <= largest;
}

int AUXStreamBufODIn::peekChar() {
  if (remaining() <= 0) return -1;
  const int c = readChar();
  pushBack(1);
  return c;
}

void AUXStreamBufODIn::skipWhitespace() {
  while (remaining() > 0) {
    const int c = readChar();
    // The first other byte is put back, so the next read starts on it.
    if (!isWhitespace(c)) {
      pushBack(1);
      return;
    }
  }
}

// Versions from 21200 on that are not listed get 26, so 21200 and 21900 both give 26 while 21100
// gives 0.
int32_t headerFlagForVersion(int32_t version) {
  if (version < 21200) return 0;
  switch (version) {
    case 21500: return 24;
    case 21600: return 8;
    case 21700: return 4;
    case 21800: return 12;
    default: return 26;
  }
}

// Before version 106 both limits are plain numbers. Later each end has a flag, followed by its
// number when bounded: an interval from 0 with no upper end becomes "F", 0, "I".
AUXStreamOut& AUXStreamOut::writeInterval(const OdGeParamInterval& interval) {
  if (m_version < 106) {
    writeDouble(interval.lowerLimit());
    writeDouble(interval.upperLimit());
    return *this;
  }
  const AUXLogicalFiniteInterval lower(interval.isBoundedBelow());
  writeLogical(lower);
  if (lower) writeDouble(interval.lowerLimit());
  const AUXLogicalFiniteInterval upper(interval.isBoundedAbove());
  writeLogical(upper);
  if (upper) writeDouble(interval.upperLimit());
  return *this;
}

AUXStreamOut& AUXStreamOut::writeEndOfAsmData() {
  writeTypeName("End-of-ASM-data");
  return newLineIndent();
}

AUXStreamOut& AUXStreamOut::writeEndOfAcisData() {
  writeTypeName("End-of-ACIS-data");
  return newLineIndent();
}

AUXStreamOut& AUXStreamOut::writeTransform(const OdGeMatrix3d& matrix, double scale, const AUXLogical& rotate,
                                           const AUXLogical& reflect, const AUXLogical& shear) {
  writeMatrix(matrix);
  writeDouble(scale);
  writeLogical(rotate);
  writeLogical(reflect);
  return writeLogical(shear);
}

AUXStreamOut& AUXStreamOut::writeMatrix(const OdGeMatrix3d& matrix) {
  writeVector(matrix.axisX());
  writeVector(matrix.axisY());
  writeVector(matrix.axisZ());
  return writeVector(matrix.translation());
}

AUXStreamIn& AUXStreamIn::readInterval(OdGeParamInterval& interval) {
  interval = OdGeParamInterval(1e-12);
  if (m_version < 106) {
    const double lower = doubleValue();
    const double upper = doubleValue();
    interval.setBounds(lower, upper);
    return *this;
  }
  // One flag object serves both ends in turn, so each must be used before the next is read.
  AUXLogicalFiniteInterval bounded;
  readLogical(bounded);
  if (bounded) interval.setLowerBound(doubleValue());
  readLogical(bounded);
  if (bounded) interval.setUpperBound(doubleValue());
  return *this;
}

// The position resolution comes before the normal resolution, the reverse of their order in
// FileHeader.
AUXStreamIn& AUXStreamIn::readHeaderStrings(FileHeader& header) {
  readCountedString(header.productId);
  readCountedString(header.acisVersionText);
  readCountedString(header.saveDate);
  readDouble(header.unitScale);
  readDouble(header.positionResolution);
  return readDouble(header.normalResolution);
}

AUXStreamIn& AUXStreamIn::readTransform(OdGeMatrix3d& matrix, double& scale, AUXLogical& rotate, AUXLogical& reflect,
                                        AUXLogical& shear) {
  readMatrix(matrix);
  readDouble(scale);
  readLogical(rotate);
  readLogical(reflect);
  return readLogical(shear);
}

AUXStreamIn& AUXStreamIn::readMatrix(OdGeMatrix3d& matrix) {
  OdGePoint3d x, y, z, origin;
  readPosition(x);
  readPosition(y);
  readPosition(z);
  readPosition(origin);
  // The origin is read last but passed first.
  matrix.setFromAxes(origin, x.asVector(), y.asVector(), z.asVector());
  return *this;
}

AUXStreamIn& AUXStreamIn::expectHistoryEnd() {
  static const char kMarker[] = "End-of-ACIS-History-Section";
  if (!m_buffer) raise(ABError::kUnexpectedData);
  m_buffer->skipWhitespace();
  // Compares byte by byte with case, and stops right after the marker's last letter without taking
  // what follows.
  for (const char* c = kMarker; *c; ++c)
    if (m_buffer->readChar() != static_cast<unsigned char>(*c)) raise(ABError::kUnexpectedData);
  return *this;
}

}  // namespace ACIS
