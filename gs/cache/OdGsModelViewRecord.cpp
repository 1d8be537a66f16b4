/*
 * Copies from a view the properties that cached geometry may depend on, and compares two such
 * copies into a mask of changed properties. The taking side normalises values so that the
 * comparing side can use plain equality: an absent clip plane becomes DBL_MAX and a missing kind
 * becomes 2.
 */
#include "gs/cache/OdGsModelViewRecord.h"

#include <cfloat>

#include "gs/view/OdGsViewImpl.h"

void OdGsModelViewRecord::takeFromView(const OdGsViewImpl& v) {
  viewportId = v.viewportId();
  // A view that never set a kind still counts as taken.
  regenKind = v.regenerationKind() != 0 ? v.regenerationKind() : 2;
  renderingStyle = v.renderingStyle();
  worldToEye = v.worldToEyeMatrix();
  cameraPosition = v.eyePoint();
  cameraTarget = v.lookAtPoint();
  upVector = v.upDirection();
  // Points from the target to the eye and keeps its length: eye (0,0,10) and target (0,0,0) give
  // (0,0,10).
  viewDirection = v.eyePoint() - v.lookAtPoint();
  OdGePoint3d target = v.lookAtPoint();
  target.transformBy(worldToEye);
  const double hw = v.visibleWidth() / 2.0, hh = v.visibleHeight() / 2.0;
  // The window is centred on the target in eye coordinates: a target at (10,5) with width 8 and
  // height 6 gives 6, 2, 14, 8.
  window[0] = target.x - hw, window[1] = target.y - hh, window[2] = target.x + hw, window[3] = target.y + hh;
  for (int kind = 0; kind < 5; ++kind) {
    OdGePoint3d at(0, 0, 0);
    // In perspective the deviation is sampled at the eye-space origin carried to world space,
    // otherwise at the world origin.
    if (v.usesPerspective()) at.transformBy(v.eyeToWorldMatrix());
    deviations[kind] = v.deviationAt(kind, at);
  }
  frontClip = v.hasNearPlane() ? v.nearPlane() : DBL_MAX;
  backClip = v.hasFarPlane() ? v.farPlane() : DBL_MAX;
  frozenLayers = v.frozenLayersInView();
  multiplier = v.linetypeScaleFactor();
  serial = 0;
}

OdUInt32 OdGsModelViewRecord::differenceMask(const OdGsModelViewRecord& o) const {
  // Kind 0 marks a record never filled, so its other fields mean nothing and everything counts as
  // changed.
  if (regenKind == 0 || o.regenKind == 0) return kVpEverything;
  OdUInt32 mask = 0;
  if (viewportId != o.viewportId) mask |= kVpViewportId;
  if (regenKind != o.regenKind) mask |= kVpRegenKind;
  if (renderingStyle != o.renderingStyle) mask |= kVpRenderStyle;
  for (int r = 0; r < 4 && !(mask & kVpWorldToEye); ++r)
    for (int c = 0; c < 4; ++c)
      if (worldToEye.entry[r][c] != o.worldToEye.entry[r][c]) {
        mask |= kVpWorldToEye;
        break;
      }
  // Each kind has its own bit: a change of kind 2 sets 0x40 shifted by 2, which is 0x100.
  for (int kind = 0; kind < 5; ++kind)
    if (deviations[kind] != o.deviations[kind]) mask |= OdUInt32(kVpDeviation) << kind;
  if (!cameraPosition.isEqualTo(o.cameraPosition)) mask |= kVpCameraPosition;
  if (!cameraTarget.isEqualTo(o.cameraTarget)) mask |= kVpCameraTarget;
  if (!upVector.isEqualTo(o.upVector)) mask |= kVpCameraUp;
  if (!viewDirection.isEqualTo(o.viewDirection)) mask |= kVpViewDirection;
  const OdGePoint3d lo(window[0], window[1], 0), hi(window[2], window[3], 0);
  const OdGePoint3d olo(o.window[0], o.window[1], 0), ohi(o.window[2], o.window[3], 0);
  if (!lo.isEqualTo(olo) || !hi.isEqualTo(ohi)) mask |= kVpVisibleWindow;
  if (frontClip != o.frontClip || backClip != o.backClip) mask |= kVpClipPlanes;
  if (frozenLayers != o.frozenLayers) mask |= kVpFrozenLayers;
  // A changed deviation of kind 0 or 1 therefore sets two bits, its own and this one.
  if (multiplier != o.multiplier || deviations[0] != o.deviations[0] || deviations[1] != o.deviations[1])
    mask |= kVpLinetype;
  if (serial != o.serial) mask |= kVpSerial;
  return mask;
}
