#pragma once
// The generic stage: a stage interface, its input side and its output side in one object.
// A stage class derives from OdGiConveyorNodeImpl<Stage, Interface> and from OdGiConveyorGeometry
// (its receiver), and may define feedTarget() to say where its sources point: by default its own
// receiver. Producers always hold the receiver of the next working stage, so an idle stage costs
// nothing per primitive.
//
// Sources hold plain pointers into a stage: whoever wires a chain detaches (or re-routes) every
// source before releasing the stage. A debug build stops the program when a stage dies with
// sources still attached.

#include <vector>

#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"

class OdGiConveyorContext;

// Reports a stage destroyed while sources still point at it; aborts in a debug build.
void odGiReportStageDestroyedWithSources(std::size_t sourceCount);

template <class TImpl, class TInterface>
class OdGiConveyorNodeImpl : public TInterface, public OdGiConveyorInput, public OdGiConveyorOutput {
 public:
  OdGiConveyorNodeImpl() { m_sources.reserve(1); }
  ~OdGiConveyorNodeImpl() override {
    if (!m_sources.empty()) odGiReportStageDestroyedWithSources(m_sources.size());
  }
  OdGiConveyorNodeImpl(const OdGiConveyorNodeImpl&) = delete;
  OdGiConveyorNodeImpl& operator=(const OdGiConveyorNodeImpl&) = delete;

  OdGiConveyorInput& inputSide() override { return *this; }
  OdGiConveyorOutput& outputSide() override { return *this; }

  void attachSource(OdGiConveyorOutput& source) override {
    m_sources.push_back(&source);
    source.routeTo(self().feedTarget());
  }
  void detachSource(OdGiConveyorOutput& source) override {
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it) {
      if (*it == &source) {
        m_sources.erase(it);
        source.routeTo(OdGiEmptyGeometry::defaultInstance());
        return;
      }
    }
  }
  void routeTo(OdGiConveyorGeometry& destination) override {
    m_destination = &destination;
    pointSourcesAt(self().feedTarget());
  }
  OdGiConveyorGeometry& routedTo() override { return *m_destination; }

  // Stores a destination without re-pointing the sources.
  // An override only where the stage's interface declares them: the same template serves both kinds.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
  virtual void storeDestination(OdGiConveyorGeometry& destination) { m_destination = &destination; }
  virtual void bindConveyorContext(OdGiConveyorContext* context) { m_context = context; }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

  // Routes every attached source to the receiver, in list order.
  void pointSourcesAt(OdGiConveyorGeometry& receiver) {
    for (OdGiConveyorOutput* source : m_sources) source->routeTo(receiver);
  }

  // The default rule: the stage's own receiver.
  OdGiConveyorGeometry& feedTarget() { return static_cast<OdGiConveyorGeometry&>(self()); }

  OdGiConveyorGeometry& destination() const { return *m_destination; }
  OdGiConveyorContext* conveyorContext() const { return m_context; }
  const std::vector<OdGiConveyorOutput*>& sources() const { return m_sources; }

 protected:
  TImpl& self() { return static_cast<TImpl&>(*this); }

  std::vector<OdGiConveyorOutput*> m_sources;
  OdGiConveyorContext* m_context = nullptr;
  OdGiConveyorGeometry* m_destination = &OdGiEmptyGeometry::defaultInstance();
};
