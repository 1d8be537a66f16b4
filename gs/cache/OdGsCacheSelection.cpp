#include "gs/cache/OdGsCacheSelection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/stages/OdGiSelectProc.h"
#include "gs/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsReferenceImpl.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "runtime/OdError.h"
#include "runtime/OdStaticRxObject.h"

namespace {

int g_candidates = 0;
int g_recordedReferences = 0;

// One child: ended while it is still the drawable being drawn, so that inside modes judge it.
class SelectedChild : public OdGsDrawableWrapper {
public:
  SelectedChild(const OdGiDrawable* child, OdGiSelectProc& select) : OdGsDrawableWrapper(child), m_select(select) {}
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const bool drawn = m_held->produceWorldGeometry(draw);
    m_select.endOfDrawable(0);
    return drawn;
  }

private:
  OdGiSelectProc& m_select;
};

OdSmartPtr<OdGiDrawable> drawableOf(const OdGsEntityNode& node, OdGsBaseVectorizer& v) {
  OdSmartPtr<OdGiDrawable> d = node.heldDrawable();
  if (d.isNull() && node.drawableId() && v.drawContext()) d = v.drawContext()->fetchDrawableForId(node.drawableId());
  return d;
}

// A block reference whose recordings for the view can be selected: one drawn through the
// reference node's own path, with one content (not a multi-insert grid).
OdGsBlockReferenceNode* recordedReference(OdGsEntityNode* node, const OdGiDrawable* drawable, OdInt32 viewIndex) {
  if (!node || !node->isBlockReferenceNode()) return nullptr;
  auto* reference = static_cast<OdGsBlockReferenceNode*>(node);
  OdGsBaseModel* model = reference->model();
  if (!model || reference->isMultiInsert() || !reference->isValidForView(viewIndex) ||
      !reference->metafileForView(viewIndex) || model->entityAccessor().isPlainCachedEntity(drawable))
    return nullptr;
  return reference;
}

// A cached node as the selection stage sees it: the drawable's identity, drawn by playing what
// the node recorded for the view. A block reference plays its own recordings, its block's nodes
// where the block belongs (under the block's descriptor and each its own, as drawing the
// reference nests them) and its attributes. The outermost one is ended as a child is.
class RecordedDrawable : public OdGsDrawableWrapper {
public:
  RecordedDrawable(const OdGiDrawable* drawable, const OdGsEntityNode& node, OdGsBaseVectorizer& v, OdInt32 viewIndex,
                   OdGiSelectProc* endAtFinish)
      : OdGsDrawableWrapper(drawable), m_node(node), m_v(v), m_viewIndex(viewIndex), m_end(endAtFinish) {}
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    const OdGsEntityNode::MetafilePtr m = m_node.metafileForView(m_viewIndex);
    const OdGsBlockReferenceNode* reference =
        m_node.isBlockReferenceNode() ? static_cast<const OdGsBlockReferenceNode*>(&m_node) : nullptr;
    if (m) {
      for (const OdGsRecordedChunk& chunk : m->chunks) {
        if (chunk.geometry.isNull()) {
          if (reference) selectContent(*reference);
        } else if (m_v.showsChunk(chunk)) {
          m_v.playRecording(*chunk.geometry);
        }
      }
    }
    if (reference)
      for (OdGsEntityNode* attribute : reference->attributeNodes()) selectRecorded(*attribute, m_v, m_viewIndex);
    if (m_end) m_end->endOfDrawable(0);
    return true;
  }
  static void selectRecorded(const OdGsEntityNode& node, OdGsBaseVectorizer& v, OdInt32 viewIndex) {
    if (static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) return;
    OdSmartPtr<OdGiDrawable> d = drawableOf(node, v);
    if (d.isNull()) return;
    OdStaticRxObject<RecordedDrawable> recorded(d.get(), node, v, viewIndex, nullptr);
    v.drawNestedDrawable(&recorded);
  }

private:
  class ContentSelector : public OdGsBlockReferenceNodeImpl::NodeSelector {
  public:
    ContentSelector(OdGsBaseVectorizer& v, OdInt32 viewIndex) : m_v(v), m_viewIndex(viewIndex) {}
    void selectNode(OdGsEntityNode* node) override { RecordedDrawable::selectRecorded(*node, m_v, m_viewIndex); }

  private:
    OdGsBaseVectorizer& m_v;
    OdInt32 m_viewIndex;
  };
  // The block as the reference draws it: its nodes nested under it.
  class RecordedBlock : public OdGsDrawableWrapper {
  public:
    RecordedBlock(const OdGiDrawable* block, OdGsBlockReferenceNodeImpl& contents, OdGsBaseVectorizer& v,
                  OdInt32 viewIndex)
        : OdGsDrawableWrapper(block), m_contents(contents), m_v(v), m_viewIndex(viewIndex) {}
    bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
      ContentSelector selector(m_v, m_viewIndex);
      m_contents.select(m_v, selector);
      return true;
    }

  private:
    OdGsBlockReferenceNodeImpl& m_contents;
    OdGsBaseVectorizer& m_v;
    OdInt32 m_viewIndex;
  };
  void selectContent(const OdGsBlockReferenceNode& reference) const {
    OdGsBlockReferenceNodeImpl* contents = reference.contents();
    OdGsBlockNode* block = reference.blockNode();
    if (!contents || !block) return;
    OdSmartPtr<OdGiDrawable> d = block->drawable();
    if (d.isNull() && block->drawableId() && m_v.drawContext()) d = m_v.drawContext()->fetchDrawableForId(block->drawableId());
    if (d.isNull()) return;
    OdStaticRxObject<RecordedBlock> recorded(d.get(), *contents, m_v, m_viewIndex);
    m_v.drawNestedDrawable(&recorded);
  }

  const OdGsEntityNode& m_node;
  OdGsBaseVectorizer& m_v;
  OdInt32 m_viewIndex;
  OdGiSelectProc* m_end;
};

// A child that can meet the area, and its node when the cache holds one.
struct Candidate {
  OdSmartPtr<OdGiDrawable> drawable;
  OdGsEntityNode* node = nullptr;
};

// The root as the selection stage sees it: its own identity, and the children that can meet the
// area, each ended on its own so that inside modes judge every child apart. Block references
// are selected from their recordings, other children by drawing them.
class SelectedRoot : public OdGsDrawableWrapper {
public:
  SelectedRoot(const OdGiDrawable* root, OdGsBaseVectorizer& v, OdGiSelectProc& select,
               const std::vector<Candidate>& children, OdInt32 viewIndex)
      : OdGsDrawableWrapper(root), m_v(v), m_select(select), m_children(children), m_viewIndex(viewIndex) {}
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    for (const Candidate& child : m_children) {
      if (static_cast<const OdGiCommonDraw&>(m_v).isAbortRequested()) break;
      if (OdGsBlockReferenceNode* reference = recordedReference(child.node, child.drawable.get(), m_viewIndex)) {
        ++g_recordedReferences;
        OdStaticRxObject<RecordedDrawable> recorded(child.drawable.get(), *reference, m_v, m_viewIndex, &m_select);
        m_v.drawNestedDrawable(&recorded);
        continue;
      }
      OdStaticRxObject<SelectedChild> one(child.drawable.get(), m_select);
      m_v.drawNestedDrawable(&one);
    }
    return true;
  }

private:
  OdGsBaseVectorizer& m_v;
  OdGiSelectProc& m_select;
  const std::vector<Candidate>& m_children;
  OdInt32 m_viewIndex;
};

}  // namespace

int OdGsCacheSelection::lastCandidates() { return g_candidates; }
int OdGsCacheSelection::lastRecordedReferences() { return g_recordedReferences; }

void OdGsCacheSelection::selectNodes(OdGsBaseVectorizer& v, const OdGeFlatPoint* points, int count, OdInt32 mode,
                                     SelectionReactor* reactor) {
  OdGsViewImpl* view = v.view();
  if (!view || !points || count <= 0 || !reactor) throw OdError(eInvalidInput);
  g_candidates = 0;
  g_recordedReferences = 0;
  v.startViewPass();
  const OdGeMatrix3d deviceToEye = view->eyeToDeviceTransform().inverse();
  std::vector<OdGeFlatPoint> eye;
  auto add = [&](double x, double y) {
    const OdGePoint3d p = OdGeMatrix3d::transformPoint(deviceToEye, OdGePoint3d(x, y, 0.0));
    eye.push_back(OdGeFlatPoint(p.x, p.y));
  };
  if (count == 1) {
    add(points[0].x, points[0].y);
    add(points[0].x + 1.0, points[0].y + 1.0);
  } else {
    for (int i = 0; i < count; ++i) add(points[i].x, points[i].y);
  }
  OdGeFlatPoint low = eye.front(), high = eye.front();
  for (const OdGeFlatPoint& p : eye) {
    low = OdGeFlatPoint(std::min(low.x, p.x), std::min(low.y, p.y));
    high = OdGeFlatPoint(std::max(high.x, p.x), std::max(high.y, p.y));
  }

  OdSmartPtr<OdGiSelectProc> select = odGiCreateStage<OdGiSelectProc>();
  select->bindConveyorContext(&v);
  select->setSelectionArea(eye.data(), OdUInt32(eye.size()), mode, reactor);
  OdGiConveyorGeometry& previous = v.vectorizerOutput().routedTo();
  const OdGeMatrix3d previousOutput = v.modelToView().eyeToOutputTransform();
  // The area is in eye coordinates: what is drawn reaches the stage there.
  v.setOutputTransform(OdGeMatrix3d());
  select->inputSide().attachSource(v.vectorizerOutput());
  struct Restore {
    OdGsBaseVectorizer& v;
    OdGiSelectProc& select;
    OdGiConveyorGeometry& previous;
    const OdGeMatrix3d& output;
    ~Restore() {
      select.inputSide().detachSource(v.vectorizerOutput());
      v.vectorizerOutput().routeTo(previous);
      v.setOutputTransform(output);
      v.finishViewPass();
    }
  } restore{v, *select, previous, previousOutput};

  const std::vector<OdGsViewDrawableEntry> entries = view->rootDrawables();
  for (const OdGsViewDrawableEntry& entry : entries) {
    if (static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) break;
    OdSmartPtr<OdGiDrawable> drawable = view->openEntryDrawable(entry);
    if (drawable.isNull()) continue;
    OdGsContainerNode* root =
        (entry.model.isNull() || view->usesPerspective()) ? nullptr : entry.model->rootContainerFor(drawable.get());
    std::vector<Candidate> candidates;
    const OdInt32 viewIndex = entry.model.isNull() ? -1 : entry.model->localViewportId(view);
    if (!root || !root->childrenCollected()) {
      // Without a cache every child is asked.
      std::vector<OdSmartPtr<OdGiDrawable>> children;
      odGsCollectNestedDrawables(v.drawContext(), drawable.get(), children);
      for (const OdSmartPtr<OdGiDrawable>& child : children) candidates.push_back(Candidate{child, nullptr});
      OdStaticRxObject<SelectedRoot> whole(drawable.get(), v, *select, candidates, viewIndex);
      v.drawNestedDrawable(&whole);
      continue;
    }
    // Only the children whose extents meet the area's box can be selected.
    for (OdGsEntityNode* child : root->children()) {
      OdGeExtents3d box;
      if (!child->cachedExtents(box)) continue;
      box.reboxAfterTransform(view->worldToEyeMatrix());
      // Extents measured from the recordings may end a rounding short of the geometry: a pick
      // that touches an entity at its outermost point still asks it.
      const double tol = 1e-9 * (1.0 + std::max({std::fabs(low.x), std::fabs(low.y), std::fabs(high.x), std::fabs(high.y)}));
      if (box.maxPoint().x + tol < low.x || box.minPoint().x - tol > high.x || box.maxPoint().y + tol < low.y ||
          box.minPoint().y - tol > high.y)
        continue;
      OdSmartPtr<OdGiDrawable> d = drawableOf(*child, v);
      if (!d.isNull()) candidates.push_back(Candidate{d, child});
    }
    g_candidates += int(candidates.size());
    OdStaticRxObject<SelectedRoot> selected(drawable.get(), v, *select, candidates, viewIndex);
    v.drawNestedDrawable(&selected);
  }
  select->endOfDrawable(OdGiSelectProc::kEndOfSelection);
}
