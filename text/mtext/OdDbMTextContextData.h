#pragma once
// An MText's data for one annotation scale: a full copy of its layout parameters and columns, of
// which the placement, the box and the columns are filed.

#include "database/entity/OdDbContextDataObject.h"
#include "entities/library/OdDbAnnotationVisibility.h"
#include "text/mtext/OdDbMTextImpl.h"

class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbMText;
class OdGiCommonDraw;

class OdDbMTextObjectContextData : public OdDbAnnotScaleObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbMTextObjectContextData);

  static OdSmartPtr<OdDbMTextObjectContextData> createObject();

  OdGeVector3d xDirectionOf() const { return m_data.xDirection; }
  void assignXDirection(const OdGeVector3d& direction) { m_data.xDirection = direction; }
  OdGePoint3d locationOf() const { return m_data.location; }
  void assignLocation(const OdGePoint3d& location) { m_data.location = location; }
  OdUInt8 attachmentOf() const { return m_data.attachment; }
  void assignAttachment(OdUInt8 attachment) { m_data.attachment = attachment; }
  double boxHeightOf() const { return m_data.definedHeight; }
  void assignBoxHeight(double height) { m_data.definedHeight = height; }
  double boxWidthOf() const { return m_data.referenceWidth; }
  void assignBoxWidth(double width) { m_data.referenceWidth = width; }
  double measuredWidthOf() const { return m_data.measuredWidth; }
  double measuredHeightOf() const { return m_data.measuredHeight; }
  void assignMeasuredSize(double width, double height) {
    m_data.measuredWidth = width;
    m_data.measuredHeight = height;
  }
  // The box sizes at the record's scale: stored size x (paper units / drawing units) of the scale
  // object the context leads to; 0 (getter) or nothing stored (setter) without one, and the setter
  // stores nothing for a ratio within 1e-10 of 0.
  double scaledBoxWidth() const;
  void assignScaledBoxWidth(double width);
  double scaledBoxHeight() const;
  void assignScaledBoxHeight(double height);

  OdInt32 columnTypeOf() const { return m_columns.type; }
  void assignColumnType(OdInt32 type) { m_columns.type = type; }
  OdInt32 columnCountOf() const { return m_columns.count; }
  void assignColumnCount(OdInt16 count) { m_columns.count = count; }
  bool columnAutoHeightOf() const { return m_columns.autoHeight; }
  void assignColumnAutoHeight(bool on) { m_columns.autoHeight = on; }
  bool columnFlowFlagOf() const { return m_columns.flowReversed; }
  void assignColumnFlowFlag(bool on) { m_columns.flowReversed = on; }
  double columnGutterOf() const { return m_columns.gutter; }
  void assignColumnGutter(double gutter) { m_columns.gutter = gutter; }
  double columnWidthOf() const { return m_columns.width; }
  void assignColumnWidth(double width) { m_columns.width = width; }
  std::size_t columnHeightCount() const { return m_columns.heights.size(); }
  // OdError_InvalidIndex for an index that is negative or not below the number of heights.
  double columnHeightAt(int index) const;
  void assignColumnHeightAt(int index, double height);
  void assignColumnHeights(const OdArray<double>& heights) { m_columns.heights = heights; }

  const OdMTextRendererData& rendererData() const { return m_data; }
  const MTextColumns& columnData() const { return m_columns; }

  // The record's own fields, after the common ones. Writing raises OdError_InvalidIndex when the
  // heights to be written are fewer than the column count.
  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  // Reads groups up to the end of the data section, in any order, skipping unknown ones.
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;

  // Takes the whole layout parameters and columns of the MText.
  void copyContentsFrom(const OdDbMText* mtext);
  // A record of the same class is copied whole, an MText as above; anything else is passed over.
  void copyContentsFrom(const OdRxObject* source) override;

  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;
  // An MText takes the values of the scale (adoptMTextScaleValues) and lays itself out anew.
  void applyToEntity(OdDbEntity* entity) const override;

 private:
  OdMTextRendererData m_data;
  MTextColumns m_columns;
};

using OdDbMTextObjectContextDataPtr = OdSmartPtr<OdDbMTextObjectContextData>;

// The MText takes the values of one annotation scale: attachment, x direction, location, the box
// sizes as stored and the columns (heights sized to the column count). Given the data of the scale
// in use until now, the text height follows the change of scale. The layout is left as it is.
void adoptMTextScaleValues(OdDbMText* mtext, const OdDbMTextObjectContextData& adopted,
                           const OdDbObjectContextData* previous);

// The ratio of the scale object the context leads to (paper units / drawing units); false when the
// context has no scale object that opens.
bool contextScaleRatio(const OdDbObjectContextData* data, double& ratio);

// The height of a text that takes the values of the adopted scale's data, given the data of the scale
// in use until now: stored × previous scale ÷ adopted scale; unchanged without previous data or when
// either scale cannot be read or is (nearly) zero.
double heightAtScale(double stored, const OdDbObjectContextData& adopted, const OdDbObjectContextData* previous);

// The annotation scale data an entity draws with: its data for the drawing's current annotation
// scale ("CANNOSCALE") or, given a draw, for the scale in force there (that of the paper-space
// viewport being drawn), and the default data of its collection (null when it has none). Null when
// the entity's own values are in force (no scale data, or the default data answers).
OdRxObjectPtr dataAtCurrentScale(const OdDbEntityImpl* impl, const OdDbEntity* entity,
                                 OdDbObjectContextDataPtr& defaultData, const OdGiCommonDraw* draw = nullptr);

// The placement and sizes of one scale's MText data carried by a transformation: location, x
// direction (kept unit length) and the box and column sizes along the transformed axes.
void transformMTextScaleData(OdDbMTextObjectContextData& data, const OdGeMatrix3d& xform);

// The MText as it looks at the drawing's current annotation scale ("CANNOSCALE"): a copy, outside
// the database, that holds the values of that scale's data. Null when the MText's own values are in
// force (no scale data, or the default data answers). Data of another class raises
// OdError_NotThatKindOfClass.
// Given a draw, the scale in force there is taken instead.
OdSmartPtr<OdDbMText> mtextAtCurrentScale(const OdDbMText* mtext, const OdGiCommonDraw* draw = nullptr);
// The MText as it looks with the values of the scale data (the reference data give the scale the
// MText's own sizes are for; null: the sizes are kept): a copy outside the database.
OdSmartPtr<OdDbMText> mtextWithScaleData(const OdDbMText* mtext, const OdDbMTextObjectContextData& data,
                                         const OdDbObjectContextData* reference);
