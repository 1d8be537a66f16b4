#pragma once
// The image device's own outputs over the target a conversion gives it: the picture output draws
// into the target's bitmap (ExGdiPictureOutput), the recording output into its metafile
// (ExGdiRecordingOutput). Both keep the target's colour mode and pen widths by the rules here.

#include <memory>

#include "devices/gdi/ExGdiOutputBackEnd.h"
#include "devices/gdi/ImageRenderTarget.h"

class ExGdiTargetOutput : public ExGdiOutputBackEnd {
 public:
  // The output of the target's kind: the recording for WMF and EMF output, else the picture.
  static std::unique_ptr<ExGdiTargetOutput> forTarget(const ImageRenderTarget& target);

  int colorMode() const override { return m_target.backMode; }
  OdUInt32 colorOfIndex(OdUInt16 index) const override;

  // The colour mode applied to a colour: contrast against the background, then grey or black.
  OdUInt32 mappedDrawColor(OdUInt32 color) const;
  // The current colour as the output draws it.
  OdUInt32 mappedDrawColor() const { return mappedDrawColor(drawColor); }
  // The colour mode alone (no contrast rule): the colours of shaded fills.
  OdUInt32 modeColor(OdUInt32 color) const;
  // Millimetres: the pen table's for an indexed colour (the colour as the primitive gave it, before
  // the colour mode changed it), else the lineweight's.
  double penWidthMm() const;

  // The target is the output's own copy; changes apply to what is drawn next.
  const ImageRenderTarget& target() const { return m_target; }
  ImageRenderTarget& target() { return m_target; }

 protected:
  explicit ExGdiTargetOutput(const ImageRenderTarget& target) : m_target(target) {}

  ImageRenderTarget m_target;
};
