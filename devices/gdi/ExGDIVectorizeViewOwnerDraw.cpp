// Self-painting objects of the GDI view. While a drawable's geometry is cached the object is kept
// as a record of its placement and painted when the cache plays; a cache holds eye coordinates,
// so the record takes them to the device at each display and serves every zoom.

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiSelfGdiDrawable.h"
#include "gi/metafile/OdGiGeometryMetafile.h"
#include "gs/view/OdGsViewImpl.h"

namespace {

class RecOwnerDrawDc : public OdGiGeometryMetafile::Record {
 public:
  OdGePoint3d origin;
  OdGeVector3d u, v;
  OdGiSelfGdiDrawablePtr object;
  bool dcAligned = false;
  bool allowClipping = false;
  bool inEyeCoordinates = false;

  void replay(OdGiConveyorGeometry&, OdGiConveyorContext* context) const override {
    auto* vectorizer = dynamic_cast<ExGDIVectorizer*>(context);
    if (!vectorizer || !vectorizer->view() || object.isNull()) return;
    OdGePoint3d o = origin;
    OdGeVector3d a = u, b = v;
    if (inEyeCoordinates) {
      const OdGeMatrix3d toDevice = vectorizer->view()->eyeToDeviceTransform();
      o = OdGeMatrix3d::transformPoint(toDevice, o);
      a = OdGeMatrix3d::transformVector(toDevice, a);
      b = OdGeMatrix3d::transformVector(toDevice, b);
    }
    vectorizer->paintOwnerDrawn(o, a, b, object.get(), dcAligned);
  }
};

}  // namespace

void ExGDIVectorizer::drawOwnerDrawn(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                     const OdGiSelfGdiDrawable* object, bool dcAligned, bool allowClipping) {
  ExGsGDIVectorizeDevice* gdi = device();
  if (!object || !gdi || gdi->drawSelection || !view()) return;
  OdGsBaseVectorizer::traitsChangedNotice();
  const OdGeMatrix3d toEye = modelToView().modelToEyeTransform();
  if (isRecording()) {
    auto record = std::make_unique<RecOwnerDrawDc>();
    // A cached drawing is kept in eye coordinates, anything else in device ones.
    record->inEyeCoordinates = view()->hasCachedDrawables();
    const OdGeMatrix3d m = record->inEyeCoordinates ? modelToView().eyeToOutputTransform() * toEye
                                                    : view()->eyeToDeviceTransform() * toEye;
    record->origin = OdGeMatrix3d::transformPoint(m, origin);
    record->u = OdGeMatrix3d::transformVector(m, u);
    record->v = OdGeMatrix3d::transformVector(m, v);
    record->object = object;
    record->dcAligned = dcAligned;
    record->allowClipping = allowClipping;
    appendOwnRecord(record.release());
    return;
  }
  const OdGeMatrix3d m = view()->eyeToDeviceTransform() * toEye;
  paintOwnerDrawn(OdGeMatrix3d::transformPoint(m, origin), OdGeMatrix3d::transformVector(m, u),
                  OdGeMatrix3d::transformVector(m, v), object, dcAligned);
}

void ExGDIVectorizer::paintOwnerDrawn(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                      const OdGiSelfGdiDrawable* object, bool dcAligned) {
  if (ExGsGDIVectorizeDevice* gdi = device()) gdi->drawOwnerDrawn(viewportDraw(), origin, u, v, object, dcAligned);
}
