// The linetype redirection stage. Both linetypers know every source; a source feeds only the one
// in use, or the destination while that one has nothing to do.

#include <vector>

#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/linetype/OdGiLinetypeRedir.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Keeps two linetypers in step and lets one of them work at a time. Settings go through both(), so
// either linetyper can take over without being configured again. setLinetype picks the working one
// through switchMode, and m_active follows that choice. Changes that can alter who does the work
// end in pointSourcesAt(feedTarget()), which sends the sources to the active linetyper or straight
// to the destination.
class OdGiLinetypeRedirImpl : public OdGiConveyorNodeImpl<OdGiLinetypeRedirImpl, OdGiLinetypeRedir> {
  using Node = OdGiConveyorNodeImpl<OdGiLinetypeRedirImpl, OdGiLinetypeRedir>;

 public:
  OdGiLinetypeRedirImpl() : m_standard(odGiCreateStage<OdGiLinetyper>()), m_active(m_standard.get()) {}
  // Detaching comes first because detachSource still reaches into both linetypers, so they must be
  // alive until the loop ends. The loop walks a copy, so a detach that edits m_sources cannot
  // disturb it.
  ~OdGiLinetypeRedirImpl() override {
    // The linetypers let go of the sources they were told about; the sources stay with the caller.
    for (OdGiConveyorOutput* source : std::vector<OdGiConveyorOutput*>(m_sources)) detachSource(*source);
    m_deviationValues.clear();
    m_dgn = nullptr;
    m_standard = nullptr;
  }

  // Both linetypers, the standard one first. Each re-points the sources it knows at itself, so
  // they are pointed back at the one in use afterwards.
  template <class Call>
  void both(Call call) {
    call(*m_standard);
    if (m_dgn) call(static_cast<OdGiLinetyper&>(*m_dgn));
    // The target is worked out after the calls, since a call such as enable or disable can change
    // whether the active linetyper offers a geometry at all.
    pointSourcesAt(feedTarget());
  }

  void bindConveyorContext(OdGiConveyorContext* context) override {
    // Kept here as well, because a DGN-style linetyper made later is bound to this context in
    // createDgnLinetyper.
    Node::m_context = context;
    both([&](OdGiLinetyper& l) { l.bindConveyorContext(context); });
  }
  void setDeviationObject(const OdGiDeviation* deviation) override {
    m_deviation = deviation;
    both([&](OdGiLinetyper& l) { l.setDeviationObject(deviation); });
  }
  void setDeviationValues(const OdArray<double>& values) override {
    m_deviationValues = values;
    both([&](OdGiLinetyper& l) { l.setDeviationValues(values); });
  }
  OdUInt32 setLinetype(OdDbIdStub* linetypeId, double scale, double densityThreshold) override {
    OdUInt32 r = m_standard->setLinetype(linetypeId, scale, densityThreshold);
    // The standard linetyper has already opened the linetype when this bit shows that a provider
    // claimed it. The DGN-style one then opens it again, and its flags replace the first answer.
    if (r & kGiLtDgnStyle) {
      if (m_mode != 1) switchMode(1);
      r = m_dgn->setLinetype(linetypeId, scale, densityThreshold);
    } else if (m_mode != 0) {
      switchMode(0);
    }
    // Needed even when the mode stayed the same: going from a dashed to a continuous linetype can
    // turn the active linetyper's geometry to null, and the sources must then bypass it.
    pointSourcesAt(feedTarget());
    return r;
  }
  OdGiLinetypeTraits& linetypeTraits() override { return m_active->linetypeTraits(); }
  void enable() override {
    both([](OdGiLinetyper& l) { l.enable(); });
  }
  bool isEnabled() const override { return m_active->isEnabled(); }
  void disable() override {
    both([](OdGiLinetyper& l) { l.disable(); });
  }
  void setAnalyticArcs(bool on) override {
    both([&](OdGiLinetyper& l) { l.setAnalyticArcs(on); });
  }
  bool analyticArcs() const override { return m_active->analyticArcs(); }
  void setAnalyticCurves(bool on) override {
    both([&](OdGiLinetyper& l) { l.setAnalyticCurves(on); });
  }
  bool analyticCurves() const override { return m_active->analyticCurves(); }
  OdGiConveyorGeometry* activeGeometry() override { return m_active->activeGeometry(); }
  void enableCache() override {
    both([](OdGiLinetyper& l) { l.enableCache(); });
  }
  void disableCache() override {
    both([](OdGiLinetyper& l) { l.disableCache(); });
  }
  bool isCacheEnabled() const override { return m_active->isCacheEnabled(); }
  void clearCache() override {
    both([](OdGiLinetyper& l) { l.clearCache(); });
  }
  void setDestinationGeometry(OdGiConveyorGeometry& destination) override { Node::storeDestination(destination); }

  OdGiDgLinetypeTraits& dgLinetypeTraits() override { return forwardToDgnLinetyper(); }
  OdGiDgLinetypeTraits& forwardToDgnLinetyper() override {
    if (!m_dgn) throw OdError(eNullObjectPointer);
    return m_dgn->dgLinetypeTraits();
  }

  void switchMode(OdInt32 mode) override {
    if (mode == m_mode) return;
    if (mode == 0) {
      m_active = m_standard.get();
    } else if (mode == 1) {
      // m_dgn must exist before m_active takes its address. Once made it is kept, so switching
      // back and forth does not build it again.
      if (!m_dgn) createDgnLinetyper();
      m_active = m_dgn.get();
    }
    m_mode = mode;
    pointSourcesAt(feedTarget());
  }
  OdInt32 mode() const override { return m_mode; }
  OdGiLinetyper* activeLinetyper() override { return m_active; }
  const OdGiLinetyper* activeLinetyper() const override { return m_active; }

  OdGiConveyorGeometry* activeFeedTarget() { return m_active->activeGeometry(); }
  // A null geometry from the active linetyper means it has nothing to do, so the sources skip it
  // and feed the destination directly.
  OdGiConveyorGeometry& feedTarget() {
    OdGiConveyorGeometry* target = activeFeedTarget();
    return target ? *target : *m_destination;
  }

  // Routing: every linetyper knows every source.
  void attachSource(OdGiConveyorOutput& source) override {
    m_standard->inputSide().attachSource(source);
    if (m_dgn) m_dgn->inputSide().attachSource(source);
    Node::attachSource(source);
  }
  void detachSource(OdGiConveyorOutput& source) override {
    m_standard->inputSide().detachSource(source);
    if (m_dgn) m_dgn->inputSide().detachSource(source);
    Node::detachSource(source);
  }
  void routeTo(OdGiConveyorGeometry& destination) override {
    m_standard->outputSide().routeTo(destination);
    if (m_dgn) m_dgn->outputSide().routeTo(destination);
    Node::routeTo(destination);
  }

 private:
  // Brings a new DGN-style linetyper to the state the standard one has now. m_dgn is assigned
  // last, so an exception on the way leaves it null and the next switch to mode 1 starts afresh.
  void createDgnLinetyper() {
    OdGiDgLinetyperPtr dgn = odGiCreateStage<OdGiDgLinetyper>();
    dgn->bindConveyorContext(Node::m_context);
    dgn->setDeviationValues(m_deviationValues);
    dgn->setDeviationObject(m_deviation);
    // The standard linetyper serves as the record of the current switches, since both() hands it
    // every change.
    if (m_standard->isEnabled())
      dgn->enable();
    else
      dgn->disable();
    dgn->setAnalyticArcs(m_standard->analyticArcs());
    dgn->setAnalyticCurves(m_standard->analyticCurves());
    if (m_standard->isCacheEnabled())
      dgn->enableCache();
    else
      dgn->disableCache();
    dgn->outputSide().routeTo(*m_destination);
    for (OdGiConveyorOutput* source : m_sources) dgn->inputSide().attachSource(*source);
    m_dgn = dgn;
  }

  OdGiLinetyperPtr m_standard;
  OdGiDgLinetyperPtr m_dgn;
  // Points into m_standard or m_dgn without owning; it is declared after m_standard because the
  // constructor reads that member to fill it.
  OdGiLinetyper* m_active;
  OdInt32 m_mode = 0;
  OdArray<double> m_deviationValues;
  const OdGiDeviation* m_deviation = nullptr;
};

OdRxObjectPtr createLinetypeRedir() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiLinetypeRedirImpl, OdGiLinetypeRedir>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiLinetypeRedir, OdGiDgLinetyper, OD_T("OdGiLinetypeRedir"), createLinetypeRedir, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
