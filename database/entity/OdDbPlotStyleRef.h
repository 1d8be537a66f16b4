#pragma once
// The plot style reference that entity and layer implementations share: the id of an entry of the
// "ACAD_PLOTSTYLENAME" dictionary, and the translations between plot style names and ids.

#include "database/object/OdDbObjectId.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;

// The plot style name to show; see PlotStyleRef::plotStyleNameFor.
OdString odDbPlotStyleNameFor(OdDbDatabase* database, const OdDbObjectId& plotStyleId, int colorIndex);
// The id of a plot style name, entering a placeholder for an absent one; see PlotStyleRef::plotStyleIdFor.
OdResult odDbPlotStyleIdFor(OdDbDatabase* database, const OdString& name, OdDbObjectId& plotStyleId);

template <class Base>
class PlotStyleRef : public Base {
 public:
  // Empty without a database. Under colour-dependent plot styles the name follows the colour index
  // (out of range counts as 256): "ByBlock", "ByLayer" or "Color_<index>". Otherwise the dictionary's
  // name of the id, its default entry's name for a null id, and "Normal" without a dictionary.
  // OdError_NotThatKindOfClass when the dictionary is not a dictionary with default.
  static OdString plotStyleNameFor(OdDbDatabase* database, const OdDbObjectId& plotStyleId, int colorIndex) {
    return odDbPlotStyleNameFor(database, plotStyleId, colorIndex);
  }
  // 122 without a database, 286 under colour-dependent plot styles, 2 when the dictionary can be
  // neither found nor made; else the lookup status. An absent name (26, which is returned) is entered
  // with a new placeholder whose id is answered.
  static OdResult plotStyleIdFor(OdDbDatabase* database, const OdString& name, OdDbObjectId& plotStyleId) {
    return odDbPlotStyleIdFor(database, name, plotStyleId);
  }

  OdDbObjectId m_plotStyleId;
};
