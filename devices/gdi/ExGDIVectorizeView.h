#pragma once
// The view of the GDI device: a view with its own vectorizer, whose output ends in the device's
// geometry output and whose traits become the geometry's pens and brushes.

#include "gs/device/OdGsBaseVectorizeView.h"
#include "runtime/OdStaticRxObject.h"

class ExGsGDIVectorizeDevice;

class ExGDIVectorizer : public OdGsBaseVectorizer {
public:
  void startViewPass() override;
  void finishViewPass() override;
  void traitsChangedNotice() override;
  // The device's "DrawDragging".
  bool isInteractiveDrag() const override;

  // Whether the traits fill areas in the rendering style: fill type "always", and in style 1 only
  // for primitives with one of the draw flags 0x10, 0x8000, 0x100000.
  static bool fillsArea(const OdGiEffectiveTraitsData& traits, OdInt32 renderingStyle);

private:
  ExGsGDIVectorizeDevice* device() const;
  bool m_clipPushed = false;
};

class ExGDIVectorizeView : public OdGsBaseVectorizeView {
public:
  ExGDIVectorizeView();

  int maxVectorizerCount() const override { return 1; }
  OdGsBaseVectorizer* obtainVectorizer(bool forUpdate) override;
  void releaseVectorizer(OdGsBaseVectorizer*) override {}

  ExGDIVectorizer& vectorizer() { return m_vectorizer; }
  // Learns whether the device is a GDI device: the view draws only into one.
  void attachToDevice(OdGsBaseVectorizeDevice* device, const OdGsClientViewInfo* info) override;
  ExGsGDIVectorizeDevice* gdiDevice() const;

private:
  ExGsGDIVectorizeDevice* m_gdiDevice = nullptr;
  OdStaticRxObject<ExGDIVectorizer> m_vectorizer;
};
