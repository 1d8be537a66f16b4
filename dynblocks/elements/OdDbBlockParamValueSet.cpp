#include "dynblocks/elements/OdDbBlockParamValueSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"

namespace {

constexpr double kNoIncrement = 1e-10;
// A list a property offers a user; no block holds more.
constexpr OdInt32 kMaxListValues = 1 << 16;

}  // namespace

double OdDbBlockParamValueSet::clampValue(double value, double reference) const {
  if (flags & kList) {
    double nearest = reference;
    double distance = std::numeric_limits<double>::max();
    for (double entry : values) {
      const double gap = std::fabs(entry - value);
      if (gap < distance) {
        distance = gap;
        nearest = entry;
      }
    }
    return std::fabs(reference - value) < distance ? reference : nearest;
  }
  if ((flags & kMaximum) && value > maximum) return maximum;
  if ((flags & kMinimum) && value < minimum) return minimum;
  if ((flags & kIncrement) && std::fabs(increment) > kNoIncrement) {
    const double k = std::floor((value - reference) / increment);
    const double lower = reference + k * increment;
    const double upper = reference + (k + 1) * increment;
    return std::fabs(value - lower) < std::fabs(upper - value) ? lower : upper;
  }
  return value;
}

bool OdDbBlockParamValueSet::isValueAllowed(double value, double tolerance) const {
  if (flags & kList) {
    for (double entry : values)
      if (std::fabs(entry - value) <= tolerance) return true;
    return false;
  }
  if ((flags & kMaximum) && value > maximum) return false;
  if ((flags & kMinimum) && value < minimum) return false;
  // A zero step makes no grid: every value between the bounds is allowed.
  if ((flags & kIncrement) && std::fabs(increment) > kNoIncrement) {
    const double k = std::floor((value - minimum) / increment);
    return std::fabs(minimum + k * increment - value) <= tolerance ||
           std::fabs(minimum + (k + 1) * increment - value) <= tolerance;
  }
  return true;
}

OdArray<double> OdDbBlockParamValueSet::allowedValuesIncluding(double value) const {
  std::vector<double> list(values.begin(), values.end());
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
  std::sort(list.begin(), list.end());
  OdArray<double> out;
  for (double entry : list) out.push_back(entry);
  return out;
}

OdResult OdDbBlockParamValueSet::readDwgRecord(OdDbDwgFiler* filer) {
  flags = filer->readInt32();
  minimum = filer->readDouble();
  maximum = filer->readDouble();
  increment = filer->readDouble();
  const OdInt32 count = filer->readInt32();
  values.clear();
  if (!filed::countFits(filer, count, 2, kMaxListValues)) return eObjectImproperlyRead;
  for (OdInt32 i = 0; i < count; ++i) values.push_back(filer->readDouble());
  return eOk;
}

void OdDbBlockParamValueSet::writeDwgRecord(OdDbDwgFiler* filer) const {
  filer->writeInt32(flags);
  filer->writeDouble(minimum);
  filer->writeDouble(maximum);
  filer->writeDouble(increment);
  filer->writeInt32(static_cast<OdInt32>(values.size()));
  for (double entry : values) filer->writeDouble(entry);
}

// A list shorter than its count ends at the first other group, which goes back to the
// parameter's reader.
void OdDbBlockParamValueSet::readDxfRecord(OdDbDxfFiler* filer, int flagsCode, int baseCode, int countCode,
                                           int nameCode) {
  values.clear();
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == flagsCode) {
      flags = filer->readInt32();
    } else if (code == baseCode) {
      minimum = filer->readDouble();
    } else if (code == baseCode + 1) {
      maximum = filer->readDouble();
    } else if (code == baseCode + 2) {
      increment = filer->readDouble();
    } else if (code == nameCode) {
      filer->readString();
    } else if (code == countCode) {
      const OdInt16 count = filer->readInt16();
      for (OdInt16 i = 0; i < count && !filer->atDataSectionEnd(); ++i) {
        if (filer->nextGroupCode() != baseCode + 3) {
          filer->replayCurrentItem();
          break;
        }
        values.push_back(filer->readDouble());
      }
    } else {
      filer->replayCurrentItem();
      return;
    }
  }
}

void OdDbBlockParamValueSet::writeDxfRecord(OdDbDxfFiler* filer, int flagsCode, int baseCode, int countCode,
                                            int nameCode) const {
  filer->writeString(nameCode, OdString());
  filer->writeInt32(flagsCode, flags);
  filer->writeDouble(baseCode, minimum);
  filer->writeDouble(baseCode + 1, maximum);
  filer->writeDouble(baseCode + 2, increment);
  filer->writeInt16(countCode, static_cast<OdInt16>(values.size()));
  for (double entry : values) filer->writeDouble(baseCode + 3, entry);
}
