#pragma once
// The base of every spline-surface sub-type: the approximating B-spline surface (or its summary),
// the fit tolerance, ranges, closure, singularity and discontinuities in u and v, and the version
// of the sub-type's data. It makes the B-spline surface through which a spline face is evaluated.

#include <memory>

#include "acis/spline/BSpline.h"
#include "acis/spline/Discontinuity.h"
#include "acis/subtype/SubtypeObject.h"

class OdGeCurve3d;

namespace ACIS {
class ABc_NURBSCurve;
}
class OdGeSurface;

namespace ACIS {

class Spl_sur : public SUBTYPE_OBJECT {
 public:
  explicit Spl_sur(File* file);
  ~Spl_sur() override;
  // The base fields.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string subtypeName(int32_t) const override { return "spl_sur"; }
  void presetLeadFields() override { dataVersion = defaultDataVersion(); }
  void readLeadFields(AUXStreamIn& in) override { in.readLong(dataVersion); }
  void writeLeadFields(AUXStreamOut& out) override {
    if (out.version() >= 21200) out.writeLong(dataVersion);
  }
  virtual int32_t defaultDataVersion() const { return 20900; }
  virtual void newApproximation(BS3_Surface** surface);
  virtual void setApproximation(BS3_Surface* surface, bool owns);
  virtual OdGeParamInterval uRange() const { return m_uRange; }
  virtual OdGeParamInterval vRange() const { return m_vRange; }
  virtual void setURange(const OdGeParamInterval& range) { m_uRange = range; }
  virtual void setVRange(const OdGeParamInterval& range) { m_vRange = range; }
  // A geometry-library surface that stands exactly for the sub-type, owned by the caller, or null.
  virtual OdGeSurface* exactGeSurface() { return nullptr; }
  // Fills the surface; false when the sub-type can make none.
  virtual bool buildBsplineSurface(BS3_Surface& surface);
  // A new cross-section curve at the spine parameter, owned by the caller; code 5 here.
  virtual ABc_NURBSCurve* crossSectionAt(const ABc_NURBSCurve& spine, double parameter);
  virtual bool hasApproximation() const { return approxLevel.value() != 2; }
  virtual bool makeApproximationFull();

  // The surface through which the sub-type is evaluated (kept), or null.
  BS3_Surface* bsplineSurface();
  void writeAsExactSurface(AUXStreamOut& out);
  void summaryRanges(OdGeParamInterval& u, OdGeParamInterval& v) const;
  void clear();

  Enum::Save_Approx_Level approxLevel{2};
  double fitTolerance = 0.0;
  BS3_Surface* approxSurface() const { return m_approxSurface; }
  Summary_BS3_Surface summary;
  Enum::Bs_BigForm uForm;
  Enum::Bs_BigForm vForm;
  Enum::Bs_BigSing uSingularity;
  Enum::Bs_BigSing vSingularity;
  Discontinuity_info uDiscontinuities;
  Discontinuity_info vDiscontinuities;
  int32_t dataVersion = 0;

 protected:
  OdGeParamInterval m_uRange{1e-12};
  OdGeParamInterval m_vRange{1e-12};

 private:
  std::unique_ptr<BS3_Surface> m_evaluationSurface;
  BS3_Surface* m_approxSurface = nullptr;
  bool m_ownsApproxSurface = true;
};

}  // namespace ACIS
