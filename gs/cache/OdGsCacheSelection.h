#pragma once
// Selection through the node cache: a pick point or a window of device points is answered by
// drawing into a selection stage only what can meet it. For a root held by a container node only
// the children whose cached extents meet the selection area are asked; other roots are drawn whole.
// Children are selected from what the cache recorded of them for the view, without drawing again;
// inside block references each block entity and attribute is judged on its own.

#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/base/OdTypes.h"

class OdGsBaseVectorizer;
class SelectionReactor;
class OdGiSelectProc;

class OdGsCacheSelection {
 public:
  // What a pass asked: the children of the containers whose cached extents met the area, and how
  // many of them were block references selected from their recordings.
  struct Pass {
    int candidates = 0;
    int recordedReferences = 0;
  };
  // One point picks a one-pixel window. The drawables the reactor is told of stand for the
  // children (OdGsDrawableWrapper::unwrapped gives the child). The selection modes are those of the selection stage.
  // Raises OdError 5 without a view, points or reactor. The vectorizer's routing and transforms
  // are restored afterwards, also after an abort between roots.
  static Pass selectNodes(OdGsBaseVectorizer& vectorizer, const OdGeFlatPoint* points, int count, OdInt32 mode,
                          SelectionReactor* reactor);
};
