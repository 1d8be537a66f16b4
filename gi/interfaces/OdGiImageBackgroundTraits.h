/*
 * Declares an abstract contract of paired setters and getters through which an image background
 * passes its file name, fit, aspect, tiling, offsets and scales to an implementing traits class.
 * No values or defaults are stored here, and nothing ties the switches to each other, so how they
 * combine is up to the implementing class.
 */
#pragma once
// Traits of an image background.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/strings/OdString.h"

class OdGiImageBackgroundTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiImageBackgroundTraits);

  virtual void setImageFilename(const OdString& name) = 0;
  virtual OdString imageFilename() const = 0;
  virtual void setFitToScreen(bool on) = 0;
  virtual bool fitToScreen() const = 0;
  virtual void setMaintainAspectRatio(bool on) = 0;
  virtual bool maintainAspectRatio() const = 0;
  virtual void setUseTiling(bool on) = 0;
  virtual bool useTiling() const = 0;
  virtual void setXOffset(double value) = 0;
  virtual double xOffset() const = 0;
  virtual void setYOffset(double value) = 0;
  virtual double yOffset() const = 0;
  virtual void setXScale(double value) = 0;
  virtual double xScale() const = 0;
  virtual void setYScale(double value) = 0;
  virtual double yScale() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiImageBackgroundTraits, OdGiDrawableTraits, OD_T("OdGiImageBackgroundTraits"))

using OdGiImageBackgroundTraitsPtr = OdSmartPtr<OdGiImageBackgroundTraits>;
