#pragma once
// The cache of drawn geometry that the views showing the same drawables share: the views that use
// it, one record per view of whether the view's cached geometry is valid, and the local viewport
// ids the records are indexed by. The cache nodes themselves belong to the node cache.

#include <vector>

#include "geometry/OdGeMatrix3d.h"
#include "gs/OdGsModel.h"

class OdGsViewImpl;
class OdGsBaseVectorizeDevice;
class OdGiDrawable;

// What a model keeps per view.
struct OdGsModelViewRecord {
  const OdGsViewImpl* view = nullptr;  // null: retired
  OdUInt32 validity = 0;               // bit 31 invalid; low 25 bits an invalidation mask
};

class OdGsBaseModel : public OdGsModel {
public:
  ODRX_DECLARE_MEMBERS(OdGsBaseModel);

  static constexpr OdUInt32 kRecordInvalid = 0x80000000u;
  static constexpr OdUInt32 kEverything = 0x1ffffffu;

  OdGsBaseModel() = default;
  ~OdGsBaseModel() override;

  // Views.
  void addViewReference(OdGsViewImpl* view);
  void removeViewReference(OdGsViewImpl* view);
  int viewCount() const { return static_cast<int>(m_views.size()); }
  OdGsViewImpl* viewAt(int index) const;
  OdGsBaseVectorizeDevice* firstViewDevice() const;

  // Local viewport ids: one small number per view that asked, reused after the view gives it back.
  OdInt32 localViewportId(const OdGsViewImpl* view);
  void releaseLocalViewportId(const OdGsViewImpl* view);

  // View records.
  void refreshViewRecord(const OdGsViewImpl* view);
  bool hasViewRecord(OdInt32 localId) const;
  // True when the view's record is missing or marked invalid.
  bool isViewRecordInvalid(const OdGsViewImpl* view);
  void clearViewRecordMark(const OdGsViewImpl* view);
  void invalidateViewCaches(const OdGsViewImpl* view, OdUInt32 mask);
  void invalidateForView(OdGsViewImpl* view);
  void invalidateByScope(int scope);

  // Change notifications of the drawing. Drawables without cache nodes leave the views alone:
  // the node cache is what tells which device regions a change touches.
  void noteModified(OdGiDrawable* drawable, OdGiDrawable* parent);

  void assignPlacement(const OdGeMatrix3d& m) { m_placement = m; }
  const OdGeMatrix3d& placement() const { return m_placement; }
  void assignDrawingOrderClass(OdInt32 value) { m_drawingOrderClass = value; }
  OdInt32 drawingOrderClass() const { return m_drawingOrderClass; }

private:
  struct Counted {
    OdGsViewImpl* view;
    int uses;
  };
  std::vector<Counted> m_views;
  std::vector<OdGsModelViewRecord> m_records;
  std::vector<const OdGsViewImpl*> m_localIds;  // index is the id; null is a free id
  OdGeMatrix3d m_placement;
  OdInt32 m_drawingOrderClass = 0;
};

using OdGsBaseModelPtr = OdSmartPtr<OdGsBaseModel>;
