#pragma once
// Shared by the corpus tests and the benchmark of the bitmap device: a drawing's model space
// attached to a view whose camera fits its extents into the picture.

#include <algorithm>
#include <vector>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "devices/bitmap/OdGsBitmapVectorizeView.h"
#include "gi/stages/OdGiFastExtCalc.h"

namespace bitmap_model_space {

// Attaches every model-space entity to the view and fits the camera to their extents with a
// margin, for a picture of the given aspect (width / height). Answers the entities, kept open;
// none when the drawing has nothing to show.
inline std::vector<OdDbObjectPtr> attachFitted(OdGsBitmapVectorizeView& view, OdDbDatabase& db,
                                               OdGiContextForDbDatabase& context, double aspect) {
  std::vector<OdDbObjectPtr> entities;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db.idOfModelSpace().fetchObject());
  if (space.isNull()) return entities;
  OdStaticRxObject<OdGiFastExtCalc> measure;
  measure.setContext(&context);
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr entity = it->openCurrent();
    if (entity.isNull()) continue;
    measure.measure(entity.get());
    view.attachDrawable(entity.get(), nullptr);
    entities.push_back(entity);
  }
  OdGeExtents3d box;
  measure.extents(box);
  if (!box.isNonEmpty()) return {};
  const OdGePoint3d c((box.minPoint().x + box.maxPoint().x) / 2, (box.minPoint().y + box.maxPoint().y) / 2, 0);
  const double w = std::max(box.maxPoint().x - box.minPoint().x, 1e-6) * 1.02,
               h = std::max(box.maxPoint().y - box.minPoint().y, 1e-6) * 1.02;
  view.placeCamera(c + OdGeVector3d(0, 0, 1), c, OdGeVector3d(0, 1, 0), std::max(w, h * aspect),
                   std::max(h, w / aspect), 0);
  return entities;
}

}  // namespace bitmap_model_space
