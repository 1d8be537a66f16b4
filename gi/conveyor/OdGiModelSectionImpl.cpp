// The model section stage: to section space, the ortho clipper, back again.

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeTolerance.h"
#include "gi/conveyor/OdGiModelSection.h"
#include "gi/conveyor/OdGiOrthoClipperImpl.h"
#include "gi/conveyor/OdGiXformImpl.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// The stage's own sides hand everything to the inner chain: its input is the first transform's,
// its output the second's. Its own receiver (an empty geometry) is never fed.
class OdGiModelSectionImpl : public OdGiConveyorNodeImpl<OdGiModelSectionImpl, OdGiModelSection>,
                             public OdGiEmptyGeometry {
  using Node = OdGiConveyorNodeImpl<OdGiModelSectionImpl, OdGiModelSection>;

 public:
  // The three inner stages are linked once here in flow order; setting a section later changes
  // only their matrices and the prism.
  OdGiModelSectionImpl() {
    m_clipper.inputSide().attachSource(m_toSection.outputSide());
    m_fromSection.inputSide().attachSource(m_clipper.outputSide());
  }
  // Takes the links apart while all three members are still alive, last link first.
  ~OdGiModelSectionImpl() override {
    m_fromSection.inputSide().detachSource(m_clipper.outputSide());
    m_clipper.inputSide().detachSource(m_toSection.outputSide());
  }

  void attachSource(OdGiConveyorOutput& source) override { m_toSection.inputSide().attachSource(source); }
  void detachSource(OdGiConveyorOutput& source) override { m_toSection.inputSide().detachSource(source); }
  void routeTo(OdGiConveyorGeometry& destination) override { m_fromSection.outputSide().routeTo(destination); }
  OdGiConveyorGeometry& routedTo() override { return m_fromSection.outputSide().routedTo(); }

  void bindConveyorContext(OdGiConveyorContext* context) override {
    // The inner stages are members, not sources of this node, so each one has to be handed the
    // context here.
    Node::m_context = context;
    m_toSection.bindConveyorContext(context);
    m_clipper.bindConveyorContext(context);
    m_fromSection.bindConveyorContext(context);
  }
  void setSection(const OdGiClipBoundary* section) override {
    if (!section) return;
    // Stored first, because setSectionTransform() at the end reads it.
    m_normal = section->normal;
    // The back clip plane becomes the clipper's lower plane and the front one its upper plane,
    // both as heights along z of section space.
    m_clipper.setBoundaryArray(section->points, section->backClipOn, section->backClipDistance, section->frontClipOn,
                               section->frontClipDistance);
    // Starts again from an identity matrix, so a matrix set earlier is lost: a caller with its own
    // matrix must call setSectionTransform() after setSection().
    setSectionTransform(OdGeMatrix3d());
  }
  void setSectionTransform(const OdGeMatrix3d& matrix) override {
    OdGeMatrix3d x = matrix;
    // A normal of no length gives no direction: the z axis stands.
    const double length = m_normal.length();
    // A normal of (0, 0, 5) has length 5 and divides to (0, 0, 1), so no turn is added. With (1,
    // 0, 0) the caller's matrix is applied first and the turn into the normal's frame second. The
    // length test stands first so that a zero normal is not divided.
    if (length > geDefaultTolerance.equalVector() && !(m_normal / length).isEqualTo(geAxisZ, geDefaultTolerance))
      x = OdGeMatrix3d::worldToNormalFrame(m_normal) * x;
    m_toSection.loadMatrix(x);
    // The inverse undoes the turn and the caller's matrix together, so cut geometry leaves in the
    // coordinates it came in.
    m_fromSection.loadMatrix(x.inverse());
    // Loading a transform also turns the stage on, even after setEnabled(false).
    m_enabled = true;
  }
  bool isEnabled() const override { return m_enabled; }
  void setEnabled(bool enabled) override { m_enabled = enabled; }

 private:
  bool m_enabled = false;
  OdGeVector3d m_normal = geAxisZ;
  OdStaticRxObject<OdGiXformImpl> m_toSection;
  OdStaticRxObject<OdGiOrthoClipperImpl> m_clipper;
  OdStaticRxObject<OdGiXformImpl> m_fromSection;
};

OdRxObjectPtr createModelSection() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiModelSectionImpl, OdGiModelSection>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiModelSection, OdGiConveyorNode, OD_T("OdGiModelSection"), createModelSection, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
