#pragma once
// The cache of drawn geometry that the views showing the same drawables share: the views that use
// it, one record per view of whether the view's cached geometry is valid, and the local viewport
// ids the records are indexed by. The cache nodes themselves belong to the node cache.

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "gs/OdGsModel.h"
#include "gs/cache/OdGsLazyLock.h"
#include "gs/cache/OdGsModelViewRecord.h"
#include "gs/model/OdGsBaseModelLocalIds.h"

class OdGsView;
class OdGsViewImpl;
class OdGsBaseVectorizeDevice;
class OdGiDrawable;

class OdGsContainerNode;
class OdGsLayerNode;
class OdGsBaseVectorizer;
class OdGiContext;
class OdGsMaterialCache;
class OdGsModelRecord;
class OdGsEntityNode;
class OdGsCache;
class OdGsNode;
class OdGiIndirectEntityAccessor;
class OdGiPathNode;
class OdGsModule;
class OdGsBlockNode;
class OdDbIdStub;
class OdGiVisualStyle;
class OdGsVisualStyleProperties;

class OdGsBaseModel : public OdGsModel {
 public:
  ODRX_DECLARE_MEMBERS(OdGsBaseModel);

  static constexpr OdUInt32 kRecordInvalid = 0x80000000u;
  static constexpr OdUInt32 kEverything = 0x1ffffffu;

  OdGsBaseModel();
  ~OdGsBaseModel() override;

  // Views: each counted once per drawable it shows with this model, its module likewise. The
  // first view that offers an entity accessor lends it to the model.
  void addViewReference(OdGsViewImpl* view);
  void removeViewReference(OdGsViewImpl* view);
  int viewCount() const { return static_cast<int>(m_views.size()); }
  OdGsViewImpl* viewAt(int index) const;
  // The uses of the view (0 when it is not one of the model's views).
  int viewUses(const OdGsViewImpl* view) const;
  int moduleCount() const { return static_cast<int>(m_modules.size()); }
  // The uses of the module (0 when no view of the model belongs to it).
  int moduleUses(const OdGsModule* module) const;
  OdGsBaseVectorizeDevice* firstViewDevice() const;

  // Local viewport ids: one small number per view that asked, kept until the view is destroyed,
  // reused after that, and shared by views that are the same view.
  // The view's id, taking over the reference view's id when the view has none yet.
  OdInt32 viewportIdFor(const OdGsViewImpl* view, const OdGsViewImpl* reference);
  OdInt32 localViewportId(const OdGsViewImpl* view);
  OdInt32 maxLocalViewportId() const { return m_localIds->maxViewId(); }
  OdGsBaseModelLocalIds* localIds() const { return m_localIds.get(); }
  // Every block node shown from the database drops what it caches of the block's contents, once.
  void markUnloadedBlockNodes(OdRxObject* database);

  // View records.
  void refreshViewRecord(const OdGsViewImpl* view);
  bool hasViewRecord(OdInt32 localId) const;
  // True when the view's record is missing or marked invalid.
  bool isViewRecordInvalid(const OdGsViewImpl* view);
  void clearViewRecordMark(const OdGsViewImpl* view);
  void invalidateViewCaches(const OdGsViewImpl* view, OdUInt32 mask);
  // Everything cached for the view, or (null) for every view of the model, is drawn again.
  void invalidateForView(OdGsView* view);
  void invalidateByScope(int scope);

  // The view's record (null when the view has none yet) and its changed mask: what differs
  // from the view's previous update, with the invalidations made since; everything for a view
  // the model has not seen.
  const OdGsModelViewRecord* viewRecord(OdInt32 localId) const;
  OdUInt32 viewChangedMask(OdInt32 localId) const;
  int viewRecordCount() const { return static_cast<int>(m_records.size()); }
  const std::vector<OdGsModelViewRecord>& viewRecords() const { return m_records; }

  // The spare-cache notices: the root containers move their children's metafiles aside (before
  // the views that drew them go, so that views made afterwards on a device of the same class
  // adopt what still matches them instead of drawing again), or let them go. A full invalidation
  // lets them go too.
  void moveCachesToSpare();
  void dropSpareCaches();

  // Change notifications of the drawing. A change invalidates the device region of the changed
  // drawable in every view that shows it (or marks the parent container changed where no view
  // knows its region yet), and the node drops what it recorded.
  void noteModified(OdGiDrawable* drawable, OdGiDrawable* parent);
  // A drawable was added to its parent: a container that has collected its children takes it as
  // a new child (at the front while setting B is 1). A long transaction added without parent marks
  // the block it edits.
  void noteAdded(OdGiDrawable* added, OdGiDrawable* parent);
  // A drawable was erased: its region is invalidated, it leaves its container and loses its node.
  // A long transaction erased without node unmarks the block it edited.
  void noteErased(OdGiDrawable* erased, OdGiDrawable* parent);
  // The same, with the parent named by id and opened through the drawable opener.
  virtual void noteAddedById(OdGiDrawable* added, OdDbIdStub* parentId);
  virtual void noteModifiedById(OdGiDrawable* drawable, OdDbIdStub* parentId);
  virtual void noteErasedById(OdGiDrawable* erased, OdDbIdStub* parentId);
  // A layer changed: the entities whose drawing consulted it are drawn again.
  void noteLayerModified(OdDbIdStub* layerId);

  // Device regions of a change: the region of the drawable (or node) below its parent in every
  // view that knows its extents. With the flag and a parent, a node without valid extents marks a
  // container that is some view's root changed instead (bit 31), as does a change no view could
  // place.
  void invalidateNodeRegion(OdGsNode* node, OdGsContainerNode* parent, bool flag);
  void invalidateDrawableRegion(OdGiDrawable* drawable, OdGiDrawable* parent, bool flag);
  // Every pending layer node drops what it read; the pending list empties.
  void invalidateListedNodes();

  // Highlighting along a path of drawables (root last in the chain of parents): the nodes on the
  // path keep highlight branches down to the leaf's selection marker; what changed is redrawn
  // through device regions where the first view's device supports it (flags 0x8 and 0x10), else
  // as a modification of the drawable below the root. The third argument is not used.
  void highlightPath(const OdGiPathNode& path, bool on, bool unused = false);

  // Layouts: whether a switch of the active layout to the layout can keep the cache (the spaces'
  // containers rebuild their layout state); false after invalidating everything.
  bool handleLayoutSwitch(OdDbIdStub* layoutId, OdGiIndirectEntityAccessor* accessor);
  // The layout's block changed: the model space's and the layout block's containers clear their
  // layout state.
  void handleLayoutBlockChange(OdDbIdStub* layoutId, OdGiIndirectEntityAccessor* accessor);
  OdInt32 layoutWord(int index) const { return m_layoutWords[index & 1]; }
  void assignLayoutWord(int index, OdInt32 value) { m_layoutWords[index & 1] = value; }
  // 1 once a long transaction's change reached the model, 0 after it was erased.
  OdInt32 longTransactionMarker() const { return m_longTransaction; }
  void markLongTransaction() { m_longTransaction = 1; }

  // The node lists: one per node kind, newest first, linked through the nodes' own links.
  OdGsNode* firstNode(int kind) const { return kind >= 0 && kind < kListCount ? m_lists[kind] : nullptr; }
  void linkNode(OdGsNode* node);
  // Unlinks and deletes the node.
  void detachNode(OdGsNode* node);
  void destroyAllNodes();
  // The node of the drawable for this model, made on first use: a container for a drawable that
  // draws others (attribute 0x2), a light node for a light, a material node for a drawable that
  // asks for material traits, an entity node for anything else.
  OdGsNode* makeNodeFor(OdGiDrawable* drawable);
  // Whether the node no longer suits the drawable (it became or stopped being a layer, a
  // material, a light or, where the device caches blocks, a block reference).
  bool nodeKindMismatch(const OdGiDrawable* drawable, const OdGsNode* node, OdGiIndirectEntityAccessor& accessor,
                        const OdGsBaseVectorizeDevice* device) const;
  // The node of the drawable that belongs to this model; null when it has none.
  OdGsNode* ownNodeOf(const OdGiDrawable* drawable) const;
  // The block nodes: for each, the definitions drawn for the view meeting the mask go; or each
  // definition becomes out of date in every view.
  void forEachBlockNodeForView(const OdGsViewImpl* view, OdUInt32 mask);
  void forEachBlockNode();
  // Whether some view of the model shows the container as one of its roots.
  bool isRootOfSomeView(const OdGsContainerNode* container) const;
  // Opens a drawable by id (null without opener).
  OdSmartPtr<OdGiDrawable> openById(OdDbIdStub* id) const;
  // The database the views draw (through the first view's device); null without views.
  OdRxObject* drawingDatabase() const;

  // Layer nodes: the node of a layer for this model, made on first use, with its traits current
  // for the vectorizer's view; null when the layer does not open.
  OdGsLayerNode* layerNodeFor(OdDbIdStub* layerId, OdGsBaseVectorizer& vectorizer);
  int layerNodeCount() const { return m_layerNodeCount; }
  // Re-reads the layers reported modified. A layer whose traits changed (beyond being turned on
  // or off) has what was drawn with it drawn again in every view; one only turned on or off is
  // shown again from the recordings, which leave out the chunks of layers that are off.
  void refreshLayerNode(OdGsBaseVectorizeDevice* device, OdGiContext* opener);
  bool hasPendingLayers() const { return !m_pendingLayers.empty(); }

  // The node cache: the root container of a view's root drawable (made on first use), and the
  // nodes the model owns.
  OdGsContainerNode* rootContainerFor(const OdGiDrawable* drawable);
  // The container made for the drawable; null when none was.
  OdGsContainerNode* existingRootContainer(const OdGiDrawable* drawable) const;
  // The container of the drawable named by id or pointer; null when none was made.
  OdGsContainerNode* containerFor(OdDbIdStub* id, const OdGiDrawable* drawable) const;
  // The containers, in the order they were made.
  std::vector<OdGsContainerNode*> rootContainers() const;
  OdGsMaterialCache& materialCache();
  // Null while no material was made current.
  OdGsMaterialCache* existingMaterialCache() const { return m_materials; }
  // The database window of the cache; a model starts with one that answers nothing.
  OdGiIndirectEntityAccessor& entityAccessor() const;
  void assignEntityAccessor(OdGiIndirectEntityAccessor* accessor) { m_accessor = accessor; }
  // While the model holds no accessor, takes the one the drawing context offers.
  void takeEntityAccessorFrom(OdGiContext* context);
  // The node of a drawable that needs more than an entity node (block references, lights); null
  // for the others.
  OdGsEntityNode* makeSpecialEntityNode(const OdGiDrawable* drawable);
  // The node cache's companion record of the model.
  OdGsModelRecord& record();
  // The root container whose children include the node; null when none does.
  OdGsContainerNode* rootContainerHolding(const OdGsEntityNode* node) const;
  // Counters of the cache's work, for tests and benchmarks.
  // Counted from every regenerating thread.
  class Count {
   public:
    Count() = default;
    Count(const Count& other) : m_value(other.m_value.load()) {}
    Count& operator=(const Count& other) {
      m_value.store(other.m_value.load());
      return *this;
    }
    Count& operator++() {
      m_value.fetch_add(1, std::memory_order_relaxed);
      return *this;
    }
    operator OdUInt64() const { return m_value.load(); }

   private:
    std::atomic<OdUInt64> m_value{0};
  };
  struct Counters {
    Count regenerated;  // metafiles recorded
    Count borrowed;  // metafiles taken from another view
    Count adapted;  // metafiles kept without the layers frozen since
    Count played;  // metafiles played
    Count spared;  // metafiles kept in spare slots
    Count reused;  // spare metafiles adopted
  };
  Counters& counters() { return m_counters; }

  void assignPlacement(const OdGeMatrix3d& m) { m_placement = m; }
  const OdGeMatrix3d& placement() const { return m_placement; }
  void assignDrawingOrderClass(OdInt32 value) { m_drawingOrderClass = value; }
  OdInt32 drawingOrderClass() const { return m_drawingOrderClass; }
  // Plain stored settings; setting A is the render-mode setting, 7 meaning none.
  void assignSettingA(OdInt32 value) { m_settingA = value; }
  OdInt32 settingA() const { return m_settingA; }
  void assignSettingB(OdInt32 value) { m_settingB = value; }
  OdInt32 settingB() const { return m_settingB; }
  void assignSettingC(OdInt32 value) { m_settingC = value; }
  OdInt32 settingC() const { return m_settingC; }

  // Opens a drawable by its id for the notifications that name their parent by id.
  using DrawableOpener = OdSmartPtr<OdGiDrawable> (*)(OdDbIdStub* id);
  void setDrawableOpener(DrawableOpener opener) { m_opener = opener; }
  // Null without an opener or an id.
  OdSmartPtr<OdGiDrawable> openDrawable(OdDbIdStub* id) const;

  // The model's visual style: a null id drops it; another id makes visual style properties
  // (OdError 254 while their class is not registered) that read the object the opener gives.
  void assignVisualStyleById(OdDbIdStub* visualStyleId);
  // The id the properties are bound to; null without properties or when bound by pointer.
  OdDbIdStub* visualStyleId() const;
  // Replaces the style the properties hold; nothing without properties.
  void storeVisualStyle(const OdGiVisualStyle* style);
  // False without properties or style; otherwise the style is copied into the container.
  bool copyVisualStyleInto(OdGiVisualStyle& container) const;

  // While a long transaction of the model's drawing is edited, what lies outside its work set is
  // shown faded.
  void setFadesOutsideWorkSet(bool on) { m_fadesOutsideWorkSet = on; }
  bool fadesOutsideWorkSet() const { return m_fadesOutsideWorkSet; }

  // Held by a view for each pass over the model while threads run: the views of one model take
  // turns (its nodes, records and shared drawings are written by the view that draws them), views
  // of other models go on side by side.
  OdGsLazyLock& viewPassLock() { return m_viewPassLock; }

 private:
  static constexpr int kListCount = 5;
  void noteNodeModified(OdGsNode* node, OdGiDrawable* drawable, OdGiDrawable* parent);
  void noteModifiedWithoutNode(OdGiDrawable* drawable, OdGiDrawable* parent);
  // The container node of the drawable in this model; null when it has none.
  OdGsContainerNode* containerNodeOf(const OdGiDrawable* drawable) const;
  // Calls the view's region invalidation for every view that knows where the node is.
  bool invalidatePathInViews(OdGsNode* node, const OdGiPathNode& path);
  // The node is leaving the model's list (it is being deleted).
  void unlinkNode(OdGsNode* node);
  friend class OdGsNode;
  // A drawable inside a block changed: the block's node and every reference of it drop their
  // drawing. False when the node belongs to a root container.
  bool noteModifiedInBlock(OdGsEntityNode* node, OdGiDrawable* parent);
  // The view no longer shows anything of this model: its record goes, unless a view with the
  // same id still uses it.
  void dropViewRecordOf(const OdGsViewImpl* view);

  struct Counted {
    OdGsViewImpl* view;
    int uses;
  };
  struct CountedModule {
    OdGsModule* module;
    int uses;
  };
  OdGsLazyLock m_viewPassLock;
  OdGsNode* m_lists[kListCount] = {};
  OdInt32 m_layoutWords[2] = {0, 0};
  OdInt32 m_longTransaction = 0;
  std::vector<Counted> m_views;
  std::vector<CountedModule> m_modules;
  std::vector<OdGsModelViewRecord> m_records;
  int m_layerNodeCount = 0;
  OdGsBaseModelLocalIdsPtr m_localIds;
  OdGeMatrix3d m_placement;
  OdInt32 m_drawingOrderClass = 0;
  OdInt32 m_settingA = 7;
  OdInt32 m_settingB = 0;
  OdInt32 m_settingC = 0;
  bool m_fadesOutsideWorkSet = false;
  DrawableOpener m_opener = nullptr;
  OdSmartPtr<OdGsVisualStyleProperties> m_visualStyle;
  std::map<OdDbIdStub*, OdGsLayerNode*> m_layerNodeById;  // of the layers held by id
  OdGsLayerNode* ownLayerNode(OdGiDrawable* layer) const;
  std::vector<OdGsLayerNode*> m_pendingLayers;  // newest first
  OdGsMaterialCache* m_materials = nullptr;
  OdGiIndirectEntityAccessor* m_accessor = nullptr;
  Counters m_counters;
  // Destroyed after the nodes: the block nodes it lists are deleted with them.
  std::unique_ptr<OdGsModelRecord> m_record;
};

using OdGsBaseModelPtr = OdSmartPtr<OdGsBaseModel>;
