#pragma once
// The selection text of a property layer filter (NAME=="A*" AND COLOR=="1" OR ...): parsed into a
// disjunction of conjunctions of relational terms, evaluated for a layer, and built for the older
// filter records.

#include <memory>
#include <vector>

#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbLayerTableRecord;

// What a term compares for a layer; filled from a layer record by layerFilterProperties. The
// viewport values count only while a paper-space viewport is current.
struct OdLyLayerProperties {
  OdString name;
  bool locked = false;
  bool plottable = true;
  bool off = false;
  bool frozen = false;
  bool newViewportFrozen = false;
  bool hasLinetype = true;  // false when the linetype opened is no linetype record
  OdString linetype;
  int lineweight = -3;  // hundredths of a millimetre; -1 by layer, -2 by block, -3 default
  OdString colorText;
  OdString plotStyleName;
  bool hasViewport = false;
  bool viewportFrozen = false;
  OdString viewportColorText;
  bool hasViewportLinetype = true;
  OdString viewportLinetype;
  int viewportLineweight = -3;
};

class OdLyRelExprImpl {
 public:
  // One text of the form NAME=="value".
  static OdLyRelExprImpl fromText(const OdString& text);
  bool evaluateFor(const OdLyLayerProperties& layer) const;
  const OdString& constant() const { return m_constant; }
  const OdString& variable() const { return m_variable; }

 private:
  OdString m_constant;
  OdString m_variable;
};

class OdLyAndExprImpl {
 public:
  bool evaluateFor(const OdLyLayerProperties& layer) const;
  std::vector<OdLyRelExprImpl>& terms() { return m_terms; }
  const std::vector<OdLyRelExprImpl>& terms() const { return m_terms; }

 private:
  std::vector<OdLyRelExprImpl> m_terms;
};

class OdLyBoolExprImpl {
 public:
  bool evaluateFor(const OdLyLayerProperties& layer) const;
  bool evaluateFor(const OdDbLayerTableRecord* layer, OdDbDatabase* database) const;
  std::vector<OdLyAndExprImpl>& conjunctions() { return m_conjunctions; }
  const std::vector<OdLyAndExprImpl>& conjunctions() const { return m_conjunctions; }

 private:
  std::vector<OdLyAndExprImpl> m_conjunctions;
};

// eOk and the list, or eInvalidInput (the list untouched) when the text does not parse.
OdResult parseFilterExpression(const OdString& text, std::vector<OdLyAndExprImpl>& result);

// The properties of a layer as the terms see them; the database gives the current viewport.
OdLyLayerProperties layerFilterProperties(const OdDbLayerTableRecord* layer, OdDbDatabase* database);
// The texts a lineweight matches (short forms first); empty for a value that has none.
std::vector<OdString> lineweightTexts(int lineweight);

// The older filter record's parts, as the conversion of a drawing's filters reads them.
struct OdLyOlderFilter {
  OdString names, colors, linetypes, lineweights, plotStyles;
  OdUInt16 stateFlags = 0;
};
OdString expressionFromOlderFilter(const OdLyOlderFilter& filter);
