#pragma once
// A view that draws itself: for each update it borrows a vectorizer, runs the pass over its root
// drawables and records the outcome in its state bits. OdGsBaseViewVectorizer embeds the one
// vectorizer it lends.

#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdGsBaseVectorizeView : public OdGsViewImpl {
 public:
  ~OdGsBaseVectorizeView() override;

  OdGiContext* drawingContext() const override;
  void assignDrawingContext(OdGiContext* context) override;
  void updateView() override { updateViewImpl(); }
  void updateViewImpl();
  // Selects through the cache with a vectorizer lent for the selection; a device with an update
  // loop of its own brings its views up to date first.
  void selectInView(const OdGeFlatPoint* points, int count, OdInt32 mode, SelectionReactor* reactor) override;
  // A bounds pass (nothing reaches the device), its world extents turned into a block in eye
  // coordinates. A device with an update loop of its own brings its views up to date first; a
  // device that was valid is valid afterwards.
  bool collideInView(OdGeBoundBlock3d& block) override;
  // The pass alone: recomputes the view's drawable extents without regenerating anything.
  bool runBoundsPass(OdGsBaseVectorizer* vectorizer, OdGeBoundBlock3d& block);
  // The block of world extents seen from the view's eye; false for no extents or a block without
  // size.
  static bool eyeBoundingBlock(const OdGeExtents3d& extents, const OdGsViewImpl& view, OdGeBoundBlock3d& block);
  // The linetype caches of the vectorizer the view lends go.
  void clearLinetypeCache() override;
  // Updates every view of the owning device.
  virtual void updateAllDeviceViews();
  // The halves of an update of every view of a device: regenerate what the view shows, then
  // play it without regenerating.
  // Both answer whether a drawable asked to stop; the request is then withdrawn, so that the
  // next update goes on.
  bool regenerationPass();
  bool displayPass();

  virtual int maxVectorizerCount() const = 0;
  // Threads the view asks for when it regenerates a model's root container; plain views ask for
  // one.
  virtual OdUInt32 requestedThreadCount() const { return 1; }
  virtual OdGsBaseVectorizer* obtainVectorizer(bool forUpdate) = 0;
  virtual void releaseVectorizer(OdGsBaseVectorizer* vectorizer) = 0;
  // A vectorizer for one pass; one lent for an update takes the next worker index of the device.
  OdGsBaseVectorizer* leaseVectorizer(bool forUpdate);
  // Ends a pass's lease of the vectorizer: its worker index goes back to 0, and outside a parallel
  // update of the device's views so does the device's count.
  void releaseLease(OdGsBaseVectorizer* vectorizer);

 private:
  OdSmartPtr<OdGiContext> m_context;
};

class OdGsBaseViewVectorizer : public OdGsBaseVectorizeView {
 public:
  OdGsBaseViewVectorizer();

  int maxVectorizerCount() const override { return 1; }
  OdGsBaseVectorizer* obtainVectorizer(bool forUpdate) override;
  void releaseVectorizer(OdGsBaseVectorizer* vectorizer) override { (void)vectorizer; }

  OdGsBaseVectorizer& vectorizer() { return m_vectorizer; }

 private:
  OdStaticRxObject<OdGsBaseVectorizer> m_vectorizer;
};
