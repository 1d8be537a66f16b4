#pragma once
// Named layer filters kept in a drawing: property filters that select layers by an expression,
// layer groups that list layers by id, under a root "All" that always holds "All Used Layers".
// The manager stores the tree as xrecords below the layer table's extension dictionary.

#include <memory>

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbDxfFiler;
class OdDbLayerTableRecord;
class OdLyBoolExprImpl;
class OdLyLayerFilter;
using OdLyLayerFilterPtr = OdSmartPtr<OdLyLayerFilter>;

class OdLyLayerFilterImpl {
 public:
  virtual ~OdLyLayerFilterImpl();

  OdString filterName;
  OdLyLayerFilter* parentFilter = nullptr;  // not held
  OdArray<OdLyLayerFilterPtr> childFilters;
  OdString expressionText;
  std::unique_ptr<OdLyBoolExprImpl> expressionTree;  // null while the text is empty
  OdDbDatabase* filterDatabase = nullptr;  // not held
};

class OdLyGroupFilterImpl : public OdLyLayerFilterImpl {
 public:
  OdArray<OdDbObjectId> groupLayerIds;
};

class OdLyLayerFilter : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdLyLayerFilter);

  virtual OdString filterName() const;
  // False, and no change, for a name holding "$", "#" or "*".
  virtual bool assignName(const OdString& name);
  virtual bool canRename() const { return true; }
  virtual OdLyLayerFilter* parentFilter() const;
  virtual const OdArray<OdLyLayerFilterPtr>& childFilters() const;
  // Appends the filter and makes this its parent. eInvalidInput for a null filter, this filter
  // or one of its parents (the tree would close on itself).
  virtual OdResult addChildFilter(OdLyLayerFilter* filter);
  // Removes the first occurrence; eKeyNotFound when absent.
  virtual OdResult removeChildFilter(OdLyLayerFilter* filter);
  virtual OdResult regenerateChildren() { return eOk; }
  virtual bool isGenerated() const { return false; }
  virtual bool acceptsChildren() const { return true; }
  virtual bool canDelete() const { return true; }
  virtual bool isProxyFilter() const { return false; }
  virtual bool isLayerListFilter() const { return false; }
  // True without an expression; else the expression for the layer.
  virtual bool acceptsLayer(const OdDbLayerTableRecord* layer) const;
  virtual OdString expressionText() const;
  // Empty text drops the expression; text that does not parse answers eInvalidInput and keeps
  // the old one.
  virtual OdResult assignExpression(const OdString& text);
  virtual bool isSameFilter(const OdLyLayerFilter* other) const;
  // Groups 90 (ignored), 300 name, 301 expression; others skipped. Always eOk.
  virtual OdResult readFromFiler(OdDbDxfFiler* filer);
  virtual void writeToFiler(OdDbDxfFiler* filer) const;

  OdLyLayerFilterImpl* implementation() const { return m_impl.get(); }

 protected:
  OdLyLayerFilter();
  explicit OdLyLayerFilter(std::unique_ptr<OdLyLayerFilterImpl> impl);
  ~OdLyLayerFilter() override;
  // One group other than 90 and 300 while reading; false when it is not taken.
  virtual bool readGroup(OdDbDxfFiler* filer, int groupCode);

 private:
  std::unique_ptr<OdLyLayerFilterImpl> m_impl;
};

class OdLyRootFilter : public OdLyLayerFilter {
 public:
  ODRX_DECLARE_MEMBERS(OdLyRootFilter);
  bool canRename() const override { return false; }
  bool isGenerated() const override { return true; }
  bool canDelete() const override { return false; }
  bool acceptsLayer(const OdDbLayerTableRecord*) const override { return true; }

 protected:
  OdLyRootFilter();
};

class OdLyInUseFilter : public OdLyLayerFilter {
 public:
  ODRX_DECLARE_MEMBERS(OdLyInUseFilter);
  bool canRename() const override { return false; }
  bool isGenerated() const override { return true; }
  bool canDelete() const override { return false; }
  // The layer record's in-use flag.
  bool acceptsLayer(const OdDbLayerTableRecord* layer) const override;

 protected:
  OdLyInUseFilter();
};

class OdLyLayerGroup : public OdLyLayerFilter {
 public:
  ODRX_DECLARE_MEMBERS(OdLyLayerGroup);
  bool isLayerListFilter() const override { return true; }
  // Exactly the layers listed.
  bool acceptsLayer(const OdDbLayerTableRecord* layer) const override;
  void writeToFiler(OdDbDxfFiler* filer) const override;
  virtual void addGroupLayer(const OdDbObjectId& id);
  // Removes the first occurrence; eKeyNotFound when absent.
  virtual OdResult removeGroupLayer(const OdDbObjectId& id);
  virtual const OdArray<OdDbObjectId>& groupLayers() const;

 protected:
  OdLyLayerGroup();
  bool readGroup(OdDbDxfFiler* filer, int groupCode) override;

 private:
  OdLyGroupFilterImpl* group() const;
};

class OdLyLayerFilterManager : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdLyLayerFilterManager);
  virtual OdResult loadFilters(OdLyLayerFilterPtr& root, OdLyLayerFilterPtr& current) = 0;
  virtual OdResult saveFilters(OdLyLayerFilter* root, OdLyLayerFilter* current) = 0;
};
using OdLyLayerFilterManagerPtr = OdSmartPtr<OdLyLayerFilterManager>;

class OdLyLayerFilterManagerImpl : public OdLyLayerFilterManager {
 public:
  ODRX_DECLARE_MEMBERS(OdLyLayerFilterManagerImpl);
  // The root and current filter last saved, else the tree read from the drawing.
  OdResult loadFilters(OdLyLayerFilterPtr& root, OdLyLayerFilterPtr& current) override;
  // Rewrites the whole storage of the drawing from the tree.
  OdResult saveFilters(OdLyLayerFilter* root, OdLyLayerFilter* current) override;
  void setDatabase(OdDbDatabase* database) { m_database = database; }
  OdDbDatabase* database() const { return m_database; }

 protected:
  OdLyLayerFilterManagerImpl() = default;

 private:
  OdLyLayerFilterPtr m_root;
  OdLyLayerFilterPtr m_current;
  OdDbDatabase* m_database = nullptr;  // not held
};

// A new filter of a registered class (OdError 254 when it is not registered,
// OdError_NotThatKindOfClass when the class makes something else).
OdLyLayerFilterPtr odLyNewLayerFilter(OdRxClass* filterClass);
// A manager for the database (OdError 254 when the class is not registered).
OdLyLayerFilterManagerPtr odLyLayerFilterManager(OdDbDatabase* database);

void odLyRegisterLayerFilterClasses();
void odLyUnregisterLayerFilterClasses();
