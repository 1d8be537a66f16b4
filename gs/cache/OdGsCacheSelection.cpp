#include "gs/cache/OdGsCacheSelection.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/stages/OdGiSelectProc.h"
#include "gs/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsReferenceImpl.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "gs/cache/OdGsViewQueryShapes.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

OdSmartPtr<OdGiDrawable> drawableOf(const OdGsEntityNode& node, OdGsBaseVectorizer& v) {
  OdSmartPtr<OdGiDrawable> d = node.heldDrawable();
  if (d.isNull() && node.drawableId() && v.drawContext()) d = v.drawContext()->fetchDrawableForId(node.drawableId());
  return d;
}

// How a cached node is selected.
enum class Recorded {
  kNone,  // not from the cache: drawn
  kEntity,  // its recording for the view is played
  kReference,  // its own recording, its block's nodes where the block belongs and its attributes
};

// Whether a reference's content holds a multi-insert grid, whose cells the recordings do not repeat.
bool holdsGrid(const OdGsBlockReferenceNode& reference, OdInt32 viewIndex, int depth) {
  if (depth > OdGsBlockReferenceNode::kMaxNesting) return true;
  std::vector<OdGsEntityNode*> nodes;
  reference.collectSelectable(nodes, viewIndex);
  for (const OdGsEntityNode* node : nodes) {
    if (!node->isBlockReferenceNode()) continue;
    const auto* inner = static_cast<const OdGsBlockReferenceNode*>(node);
    if (inner->isMultiInsert() || holdsGrid(*inner, viewIndex, depth + 1)) return true;
  }
  return false;
}

Recorded recordedKind(const OdGsEntityNode* node, const OdGiDrawable* drawable, OdInt32 viewIndex) {
  if (!node || !node->model() || !node->metafileForView(viewIndex)) return Recorded::kNone;
  if (!node->isBlockReferenceNode() || node->model()->entityAccessor().isPlainCachedEntity(drawable))
    return Recorded::kEntity;
  const auto* reference = static_cast<const OdGsBlockReferenceNode*>(node);
  if (reference->isMultiInsert() || !reference->isValidForView(viewIndex) || holdsGrid(*reference, viewIndex, 0))
    return Recorded::kNone;
  return Recorded::kReference;
}

bool isDimensionLike(const OdGiDrawable* drawable) {
  const OdUInt32 dimensionLike = kGiAttrEntity | kGiAttrCompound | kGiAttrDimension;
  return drawable && (drawable->setDrawTraits(nullptr) & dimensionLike) == dimensionLike;
}

// An entity that nests other drawables (a leader's arrow block) but is cached as one plain
// recording: the recording flattens what it nests, so only drawing it reports the nested ones.
bool nestsUnderPlainRecording(const OdGsEntityNode* node, const OdGiDrawable* drawable, OdInt32 viewIndex) {
  return drawable && (drawable->setDrawTraits(nullptr) & kGiAttrCompound) &&
         recordedKind(node, drawable, viewIndex) == Recorded::kEntity;
}

// Whether a reference's content, at any depth, holds a dimension or another entity whose flat
// recording would hide what it nests: such a reference is drawn, as selecting the whole space does.
bool holdsNestingEntity(const OdGsBlockReferenceNode& reference, OdGsBaseVectorizer& v, OdInt32 viewIndex, int depth) {
  if (depth > OdGsBlockReferenceNode::kMaxNesting) return true;
  std::vector<OdGsEntityNode*> nodes;
  reference.collectSelectable(nodes, viewIndex);
  for (const OdGsEntityNode* node : nodes) {
    if (static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) return false;
    if (node->isBlockReferenceNode()) {
      if (holdsNestingEntity(*static_cast<const OdGsBlockReferenceNode*>(node), v, viewIndex, depth + 1)) return true;
      continue;
    }
    OdSmartPtr<OdGiDrawable> d = drawableOf(*node, v);
    if (isDimensionLike(d.get()) || nestsUnderPlainRecording(node, d.get(), viewIndex)) return true;
  }
  return false;
}

// A cached node as the selection stage sees it: the drawable's identity, drawn by playing what
// the node recorded for the view. A block reference plays its own recordings, its block's nodes
// where the block belongs (under the block's descriptor and each its own, as drawing the
// reference nests them) and its attributes.
class RecordedDrawable : public OdGsDrawableWrapper {
 public:
  RecordedDrawable(const OdGiDrawable* drawable, const OdGsEntityNode& node, const OdGsBlockReferenceNode* reference,
                   OdGsBaseVectorizer& v, OdInt32 viewIndex)
      : OdGsDrawableWrapper(drawable), m_node(node), m_reference(reference), m_v(v), m_viewIndex(viewIndex) {}
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    // A drawable the view's filter takes as hit needs no look at its recordings.
    if (m_v.selectByViewFilter(held())) return true;
    if (const OdGsEntityNode::MetafilePtr m = m_node.metafileForView(m_viewIndex)) {
      for (const OdGsMetafileChain& chunk : m->chunks) {
        if (chunk.isNestedMarker()) {
          if (m_reference) selectContent(*m_reference);
        } else if (m_v.showsChunk(chunk)) {
          m_v.playMetafile(chunk.metafile.get());
        }
      }
    }
    if (m_reference && !m_reference->attributeNodes().empty()) {
      // The attributes follow the reference's drawing as its attribute phase: each takes the
      // next marker, as drawing the reference numbers them, so that a pick tells them apart.
      m_v.markAttributesFollow();
      for (OdGsEntityNode* attribute : m_reference->attributeNodes()) selectNested(*attribute, m_v, m_viewIndex);
    }
    return true;
  }
  // Selects a node with its recordings; kNone when the node has none to select from.
  static Recorded select(const OdGsEntityNode* node, const OdGiDrawable* drawable, OdGsBaseVectorizer& v,
                         OdInt32 viewIndex) {
    const Recorded kind = recordedKind(node, drawable, viewIndex);
    if (kind == Recorded::kNone) return kind;
    const auto* reference = kind == Recorded::kReference ? static_cast<const OdGsBlockReferenceNode*>(node) : nullptr;
    if (reference && holdsNestingEntity(*reference, v, viewIndex, 0)) return Recorded::kNone;
    OdStaticRxObject<RecordedDrawable> recorded(drawable, *node, reference, v, viewIndex);
    v.drawNestedDrawable(&recorded);
    return kind;
  }
  // A node inside a reference: without recordings there is nothing to select (drawing it would
  // miss the placement of the reference).
  static void selectNested(const OdGsEntityNode& node, OdGsBaseVectorizer& v, OdInt32 viewIndex) {
    if (static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) return;
    OdSmartPtr<OdGiDrawable> d = drawableOf(node, v);
    if (!d.isNull()) select(&node, d.get(), v, viewIndex);
  }

 private:
  class ContentSelector : public OdGsBlockReferenceNodeImpl::NodeSelector {
   public:
    ContentSelector(OdGsBaseVectorizer& v, OdInt32 viewIndex) : m_v(v), m_viewIndex(viewIndex) {}
    void selectNode(OdGsEntityNode* node) override { RecordedDrawable::selectNested(*node, m_v, m_viewIndex); }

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
    OdGsBlockReferenceNodeImpl* contents = reference.contentsForView(m_viewIndex);
    OdGsBlockNode* block = reference.blockNode();
    if (!contents || !block) return;
    OdSmartPtr<OdGiDrawable> d = block->drawable();
    if (d.isNull() && block->drawableId() && m_v.drawContext())
      d = m_v.drawContext()->fetchDrawableForId(block->drawableId());
    if (d.isNull()) return;
    OdStaticRxObject<RecordedBlock> recorded(d.get(), *contents, m_v, m_viewIndex);
    m_v.drawNestedDrawable(&recorded);
  }

  const OdGsEntityNode& m_node;
  const OdGsBlockReferenceNode* m_reference;
  OdGsBaseVectorizer& m_v;
  OdInt32 m_viewIndex;
};

// The children of a container that its spatial index names for the view's query shape around
// the eye points; false when the container keeps no index (every child is then asked).
bool selectInContainer(const OdGsViewImpl& view, OdGsContainerNode& container, const std::vector<OdGeFlatPoint>& eye,
                       std::unordered_set<const void*>& near) {
  OdGsSpatialIndex* index = container.spatialIndex() ? container.ownSpatialIndex() : nullptr;
  if (!index) return false;
  OdGeExtents3d extents, own;
  if (!index->indexExtents(extents)) extents = OdGeExtents3d();
  if (container.cachedExtents(own) && own.isNonEmpty()) extents.includeExtents(own);
  ViewQueryShapes shapes;
  const OdSiShape* shape = shapes.buildForView(view, extents, OdUInt32(eye.size()), eye.data());
  std::vector<const void*> found;
  index->queryShape(*shape, found);
  near.insert(found.begin(), found.end());
  return true;
}

// A child that can meet the area, and its node when the cache holds one.
struct Candidate {
  OdSmartPtr<OdGiDrawable> drawable;
  OdGsEntityNode* node = nullptr;
};

// The root as the selection stage sees it: its own identity, and the children that can meet the
// area, each ended on its own so that inside modes judge every child apart (the root itself is
// not judged). Children are selected from their recordings when the cache holds them for the
// view, else by drawing them.
class SelectedRoot : public OdGsDrawableWrapper {
 public:
  SelectedRoot(const OdGiDrawable* root, OdGsBaseVectorizer& v, OdGiSelectProc& select,
               const std::vector<Candidate>& children, OdInt32 viewIndex, int& recordedReferences)
      : OdGsDrawableWrapper(root), m_v(v), m_select(select), m_children(children), m_viewIndex(viewIndex),
        m_recordedReferences(recordedReferences) {}
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    struct Ends {
      OdGsBaseVectorizer& v;
      ~Ends() { v.setSelectionEnds(nullptr); }
    } ends{m_v};
    m_v.setSelectionEnds(&m_select);
    for (const Candidate& child : m_children) {
      if (static_cast<const OdGiCommonDraw&>(m_v).isAbortRequested()) break;
      // A dimension's recording flattens the block it draws; drawn, it nests the block's entities
      // as the selection of the whole space sees them.
      if (isDimensionLike(child.drawable.get()) ||
          nestsUnderPlainRecording(child.node, child.drawable.get(), m_viewIndex)) {
        m_v.drawNestedDrawable(child.drawable.get());
        continue;
      }
      const Recorded kind = RecordedDrawable::select(child.node, child.drawable.get(), m_v, m_viewIndex);
      if (kind == Recorded::kReference) ++m_recordedReferences;
      if (kind != Recorded::kNone) continue;
      m_v.drawNestedDrawable(child.drawable.get());
    }
    return true;
  }

 private:
  OdGsBaseVectorizer& m_v;
  OdGiSelectProc& m_select;
  const std::vector<Candidate>& m_children;
  OdInt32 m_viewIndex;
  int& m_recordedReferences;
};

}  // namespace

OdGsCacheSelection::Pass OdGsCacheSelection::selectNodes(OdGsBaseVectorizer& v, const OdGeFlatPoint* points, int count,
                                                         OdInt32 mode, SelectionReactor* reactor) {
  OdGsViewImpl* view = v.view();
  if (!view || !points || count <= 0 || !reactor) throw OdError(eInvalidInput);
  Pass pass;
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
      OdStaticRxObject<SelectedRoot> whole(drawable.get(), v, *select, candidates, viewIndex, pass.recordedReferences);
      v.drawNestedDrawable(&whole);
      continue;
    }
    // Only the children whose extents meet the area's box can be selected; of those filed in the
    // container's index, only the ones its query names.
    std::unordered_set<const void*> near;
    const bool indexed = selectInContainer(*view, *root, eye, near);
    for (OdGsEntityNode* child : root->children()) {
      // A child the viewer keeps from the display is not picked either.
      if (child->nodeFlags() & OdGsEntityNode::kDisplaySuppressed) continue;
      if (indexed && (child->nodeFlags() & OdGsEntityNode::kInSpatialIndex) && !near.count(child)) continue;
      OdGeExtents3d box;
      if (!child->cachedExtents(box)) continue;
      box.reboxAfterTransform(view->worldToEyeMatrix());
      // Extents measured from the recordings may end a rounding short of the geometry: a pick
      // that touches an entity at its outermost point still asks it.
      const double tol =
          1e-9 * (1.0 + std::max({std::fabs(low.x), std::fabs(low.y), std::fabs(high.x), std::fabs(high.y)}));
      if (box.maxPoint().x + tol < low.x || box.minPoint().x - tol > high.x || box.maxPoint().y + tol < low.y ||
          box.minPoint().y - tol > high.y)
        continue;
      OdSmartPtr<OdGiDrawable> d = drawableOf(*child, v);
      if (!d.isNull()) candidates.push_back(Candidate{d, child});
    }
    pass.candidates += int(candidates.size());
    OdStaticRxObject<SelectedRoot> selected(drawable.get(), v, *select, candidates, viewIndex, pass.recordedReferences);
    v.drawNestedDrawable(&selected);
  }
  select->endOfDrawable(OdGiSelectProc::kEndOfSelection);
  return pass;
}
