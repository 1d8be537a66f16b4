// Protocol reactor lists, managers and the manager factory.

#include "runtime/rx/OdRxProtocolReactorManagerFactory.h"

#include <algorithm>
#include <map>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdRxProtocolReactor, OdRxObject, OD_T("OdRxProtocolReactor"))
ODRX_DEFINE_RTTI(OdRxProtocolReactorIterator, OdRxObject, OD_T("OdRxProtocolReactorIterator"))
ODRX_DEFINE_RTTI(OdRxProtocolReactorList, OdRxObject, OD_T("OdRxProtocolReactorList"))
ODRX_DEFINE_RTTI(OdRxProtocolReactorListIterator, OdRxObject, OD_T("OdRxProtocolReactorListIterator"))
ODRX_DEFINE_RTTI(OdRxProtocolReactorManager, OdRxObject, OD_T("OdRxProtocolReactorManager"))
ODRX_DEFINE_RTTI(OdRxProtocolReactorManagerFactory, OdRxObject, OD_T("OdRxProtocolReactorManagerFactory"))

namespace {

class OdRxProtocolReactorListImpl : public OdRxProtocolReactorList {
 public:
  OdRxClass* reactorClass() const override { return m_reactorClass; }
  void setReactorClass(OdRxClass* c) { m_reactorClass = c; }

  bool addReactor(OdRxProtocolReactor* reactor) override {
    if (!reactor || !reactor->supportsInterface(m_reactorClass)) return false;
    m_reactors.push_back(reactor);
    return true;
  }
  void removeReactor(OdRxProtocolReactor* reactor) override {
    auto it = std::find(m_reactors.begin(), m_reactors.end(), reactor);
    if (it != m_reactors.end()) m_reactors.erase(it);
  }
  OdRxProtocolReactorIteratorPtr newIterator() const override;

  const std::vector<OdRxProtocolReactor*>& reactors() const { return m_reactors; }

 private:
  OdRxClass* m_reactorClass = nullptr;  // no reference
  std::vector<OdRxProtocolReactor*> m_reactors;  // no references
};

class OdRxProtocolReactorIteratorImpl : public OdRxProtocolReactorIterator {
 public:
  explicit OdRxProtocolReactorIteratorImpl(const OdRxProtocolReactorListImpl* list) : m_list(list) {}
  OdRxClass* reactorClass() const override { return m_list->reactorClass(); }
  void start() override { m_position = 0; }
  bool next() override {
    if (!done()) ++m_position;
    return !done();
  }
  bool done() const override { return m_position >= m_list->reactors().size(); }
  OdRxProtocolReactor* object() const override { return done() ? nullptr : m_list->reactors()[m_position]; }

 private:
  const OdRxProtocolReactorListImpl* m_list;  // no reference
  std::size_t m_position = 0;
};

OdRxProtocolReactorIteratorPtr OdRxProtocolReactorListImpl::newIterator() const {
  return OdRxObjectImpl<OdRxProtocolReactorIteratorImpl, OdRxProtocolReactorIterator>::createObject(this);
}

using ReactorListMap = std::map<const OdRxClass*, OdRxProtocolReactorListPtr>;

class OdRxProtocolReactorListIteratorImpl : public OdRxProtocolReactorListIterator {
 public:
  explicit OdRxProtocolReactorListIteratorImpl(const ReactorListMap* map) : m_map(map), m_current(map->begin()) {}
  void start() override { m_current = m_map->begin(); }
  bool next() override {
    if (m_current != m_map->end()) ++m_current;
    return m_current != m_map->end();
  }
  bool done() const override { return m_current == m_map->end(); }
  OdRxProtocolReactorList* object() const override { return done() ? nullptr : m_current->second.heldObject(); }

 private:
  const ReactorListMap* m_map;  // no reference
  ReactorListMap::const_iterator m_current;
};

class OdRxProtocolReactorManagerImpl : public OdRxProtocolReactorManager {
 public:
  OdRxProtocolReactorList* reactorListFor(OdRxClass* reactorClass) override {
    auto found = m_lists.find(reactorClass);
    if (found != m_lists.end()) return found->second.heldObject();
    OdSmartPtr<OdRxProtocolReactorListImpl> list = OdRxObjectImpl<OdRxProtocolReactorListImpl>::createObject();
    list->setReactorClass(reactorClass);
    m_lists.emplace(reactorClass, list);
    return list.heldObject();
  }
  OdRxProtocolReactorListIteratorPtr newListIterator() const override {
    return OdRxObjectImpl<OdRxProtocolReactorListIteratorImpl, OdRxProtocolReactorListIterator>::createObject(&m_lists);
  }

 private:
  ReactorListMap m_lists;
};

class OdRxProtocolReactorManagerFactoryImpl : public OdRxProtocolReactorManagerFactory {
 public:
  OdRxProtocolReactorManager* managerFor(OdRxClass* rxClass) override {
    if (!rxClass) throw OdError(eInvalidInput);
    OdRxClass* protocol = OdRxProtocolReactorManager::desc();
    OdRxObjectPtr extension = rxClass->extensionFor(protocol);
    if (extension) {
      // Throws OdError_NotThatKindOfClass for an extension of another kind.
      OdRxProtocolReactorManagerPtr manager(extension);
      return manager.heldObject();
    }
    OdRxProtocolReactorManagerPtr made =
        OdRxObjectImpl<OdRxProtocolReactorManagerImpl, OdRxProtocolReactorManager>::createObject();
    rxClass->addExtension(protocol, made.heldObject());
    return made.heldObject();
  }
};

}  // namespace

OdRxProtocolReactorManagerFactoryPtr newProtocolReactorManagerFactory() {
  return OdRxObjectImpl<OdRxProtocolReactorManagerFactoryImpl, OdRxProtocolReactorManagerFactory>::createObject();
}
