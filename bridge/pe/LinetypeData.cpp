/*
 * Copies a linetype record's pattern into the graphics form, dividing lengths by a scale, and
 * provides the checked cast that turns an opened object into such a record. The target can be
 * reused, since its old dashes are dropped, and flags other than the length one are kept.
 */
#include "bridge/pe/LinetypeData.h"

#include <cmath>

#include "database/tables/OdDbLinetypeTableRecord.h"
#include "gi/stages/OdGiLinetypeDash.h"
#include "runtime/errors/OdError.h"

void fillLinetypeDashes(const OdDbLinetypeTableRecord& record, double scale, OdGiLinetypeDashes& linetype) {
  linetype.length = record.patternLength() / scale;
  // Tested after scaling, so a large scale can make a short pattern count as having no length.
  if (std::fabs(linetype.length) > 1e-10)
    linetype.flags |= OdGiLinetypeDashes::kLengthValid;
  else
    linetype.flags &= ~OdGiLinetypeDashes::kLengthValid;
  linetype.dashes.clear();
  const int count = record.numDashes();
  for (int i = 0; i < count; ++i) {
    OdGiLinetypeDash dash;
    dash.length = record.dashLengthAt(i) / scale;
    dash.styleId = record.shapeStyleAt(i).stub();
    dash.shapeNumber = static_cast<OdInt16>(record.shapeNumberAt(i));
    const OdGeFlatVector offset = record.shapeOffsetAt(i);
    dash.shapeOffset.set(offset.x / scale, offset.y / scale);
    dash.shapeRotation = record.shapeRotationAt(i);
    dash.shapeScale = record.shapeScaleAt(i) / scale;
    dash.text = record.textAt(i);
    dash.flags = record.dashFlagsAt(i);
    // Absolute rotation is asked for separately and added to the flags the record returns.
    if (record.isRotationAbsoluteAt(i)) dash.flags |= OdGiLinetypeDash::kRotationAbsolute;
    linetype.dashes.append(dash);
  }
  // The length set above survives only for a pattern without dashes.
  if (!linetype.dashes.isEmpty()) {
    linetype.flags &= ~OdGiLinetypeDashes::kLengthValid;
    linetype.length = 0.0;
  }
}

// The class check must come before the static cast, which verifies nothing itself. The result
// points to the same object and holds no reference.
const OdDbLinetypeTableRecord* asLinetypeRecord(const OdDbObject* object) {
  if (!object) return nullptr;
  if (!object->classDescriptor()->isDerivedFromClass(OdDbLinetypeTableRecord::desc()))
    throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbLinetypeTableRecord::desc());
  return static_cast<const OdDbLinetypeTableRecord*>(object);
}
