// The command stack: groups, lookups, running commands and reactor notification.

#include "runtime/editor/OdEdCommandStack.h"

#include <mutex>

#include "runtime/editor/GroupHolder.h"
#include "runtime/editor/OdEdCancel.h"
#include "runtime/editor/OdEdCommandContext.h"
#include "runtime/errors/OdError.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/rx/OdRxDictionaryImpl.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"

namespace {
OdRxObjectPtr newCommandStackObject();
}

ODRX_DEFINE_RTTI(OdEdCommand, OdRxObject, OD_T("OdEdCommand"))
ODRX_DEFINE_RTTI(OdEdCommandStackReactor, OdRxObject, OD_T("OdEdCommandStackReactor"))
ODRX_DEFINE_RTTI(GroupHolder, OdRxObject, OD_T("GroupHolder"))
ODRX_DEFINE_MEMBERS(OdEdCommandStack, OdRxObject, OD_T("OdEdCommandStack"), newCommandStackObject, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

OdString OdEdCommand::commandLocalName() const { return commandGlobalName(); }
OdRxModule* OdEdCommand::commandModule() const { return nullptr; }
void OdEdCommand::setLookupExclusion(bool) {}
OdUInt32 OdEdCommand::commandFlags() const { return 0; }

void OdEdCommandStackReactor::noteCommandAdded(OdEdCommand*) {}
void OdEdCommandStackReactor::noteCommandRemoving(OdEdCommand*) {}
void OdEdCommandStackReactor::noteCommandStarting(OdEdCommand*, OdEdCommandContext*) {}
void OdEdCommandStackReactor::noteCommandFinished(OdEdCommand*, OdEdCommandContext*) {}
void OdEdCommandStackReactor::noteCommandCancelled(OdEdCommand*, OdEdCommandContext*) {}
void OdEdCommandStackReactor::noteCommandFailed(OdEdCommand*, OdEdCommandContext*) {}
OdEdCommandPtr OdEdCommandStackReactor::resolveUnknownCommand(const OdString&, OdEdCommandContext*) {
  return OdEdCommandPtr();
}

namespace {

OdRxDictionaryPtr newGroupDictionary() {
  return OdRxObjectImpl<OdRxDictionaryImpl, OdRxDictionary>::createObject(OdRxDictionaryImpl::kCaseInsensitive,
                                                                          OdRxDictionaryImpl::kLockedWhenThreaded);
}

class OdEdCommandImpl : public OdEdCommand {
 public:
  OdEdCommandImpl(const OdString& group, const OdString& global, const OdString& local, OdUInt32 flags,
                  OdEdCommandFunction function, OdRxModule* module)
      : m_group(group), m_global(global), m_local(local), m_flags(flags), m_function(function), m_module(module) {}

  OdString commandGroupName() const override { return m_group; }
  OdString commandGlobalName() const override { return m_global; }
  OdString commandLocalName() const override { return m_local; }
  void runCommand(OdEdCommandContext* context) override {
    if (!m_function) throw OdError(eNotApplicable);
    m_function(context);
  }
  OdRxModule* commandModule() const override { return m_module; }
  void setLookupExclusion(bool exclude) override {
    if (exclude)
      m_flags |= kOdEdCommandExcludedFromLookup;
    else
      m_flags &= ~static_cast<OdUInt32>(kOdEdCommandExcludedFromLookup);
  }
  OdUInt32 commandFlags() const override { return m_flags; }

 private:
  OdString m_group;
  OdString m_global;
  OdString m_local;
  OdUInt32 m_flags;
  OdEdCommandFunction m_function;
  OdRxModule* m_module;
};

class GroupHolderImpl : public GroupHolder {
 public:
  GroupHolderImpl() : m_global(newGroupDictionary()), m_local(newGroupDictionary()) {}
  OdRxDictionary* globalNames() const override { return m_global.heldObject(); }
  OdRxDictionary* localNames() const override { return m_local.heldObject(); }

  OdRxDictionaryPtr m_global;
  OdRxDictionaryPtr m_local;
  // The group list in most-recently-used order; the group dictionary holds the references.
  GroupHolderImpl* m_previous = nullptr;
  GroupHolderImpl* m_next = nullptr;
};

using GroupHolderImplPtr = OdSmartPtr<GroupHolderImpl>;

// Walks the groups from the most recently used; the current object is the global-name dictionary.
class CmdGroupIterator : public OdRxIterator {
 public:
  explicit CmdGroupIterator(GroupHolderImpl* head) : m_current(head) {}
  bool isDone() const override { return m_current.isNull(); }
  bool advance() override {
    if (m_current) m_current = m_current->m_next;
    return !isDone();
  }
  OdRxObjectPtr currentObject() const override {
    if (!m_current) return OdRxObjectPtr();
    return OdRxObjectPtr(m_current->globalNames());
  }

 private:
  GroupHolderImplPtr m_current;
};

// Every command, group after group in the group dictionary's index order.
class CmdRxIterator : public OdRxIterator {
 public:
  explicit CmdRxIterator(OdRxDictionaryIteratorPtr groups) : m_groups(groups) { settle(); }
  bool isDone() const override { return m_commands.isNull(); }
  bool advance() override {
    if (!m_commands) return false;
    m_commands->advance();
    if (m_commands->isDone()) {
      m_groups->advance();
      settle();
    }
    return !isDone();
  }
  OdRxObjectPtr currentObject() const override {
    if (!m_commands) return OdRxObjectPtr();
    return m_commands->currentObject();
  }

 private:
  // Stands on the first command of the current group or of the next group that has one.
  void settle() {
    m_commands = nullptr;
    for (; !m_groups->isDone(); m_groups->advance()) {
      OdSmartPtr<GroupHolder> group = OdSmartPtr<GroupHolder>::cast(m_groups->currentObject());
      if (!group) continue;
      OdRxDictionaryIteratorPtr commands = group->globalNames()->createIterator(kRxIterByIndex);
      if (commands && !commands->isDone()) {
        m_commands = commands;
        return;
      }
    }
  }

  OdRxDictionaryIteratorPtr m_groups;
  OdRxDictionaryIteratorPtr m_commands;
};

class OdEdCommandStackImpl : public OdEdCommandStack {
 public:
  OdEdCommandStackImpl() : m_groups(newGroupDictionary()) {}

  void attachReactor(OdEdCommandStackReactor* reactor) override {
    std::lock_guard<OdMutex> lock(m_mutex);
    if (reactor && !isAttached(reactor)) m_reactors.append(OdEdCommandStackReactorPtr(reactor));
  }

  void detachReactor(OdEdCommandStackReactor* reactor) override {
    std::lock_guard<OdMutex> lock(m_mutex);
    for (OdUInt32 i = 0; i < m_reactors.lengthOf(); ++i) {
      if (m_reactors[i].heldObject() == reactor) {
        m_reactors.removeAt(i);
        return;
      }
    }
  }

  OdArray<OdEdCommandStackReactorPtr> reactorList() const override {
    std::lock_guard<OdMutex> lock(m_mutex);
    return m_reactors;
  }

  void addCommandFunction(const OdString& groupName, const OdString& globalName, const OdString& localName,
                          OdUInt32 flags, OdEdCommandFunction function, OdRxModule* module) override {
    OdEdCommandPtr command = makeFunctionCommand(groupName, globalName, localName, flags, function, module);
    addCommandObject(command);
  }

  void addCommandObject(OdEdCommand* command) override {
    if (!command) throw OdError(eInvalidInput);
    std::lock_guard<OdMutex> lock(m_mutex);
    const OdString groupName = command->commandGroupName();
    GroupHolderImplPtr group = findGroup(groupName);
    if (!group) {
      group = OdRxObjectImpl<GroupHolderImpl>::createObject();
      m_groups->storeByKey(groupName, group.heldObject());
      linkAtHead(group.heldObject());
    }
    const OdString globalName = command->commandGlobalName();
    if (OdRxObjectPtr other = group->m_global->storeByKey(globalName, command)) {
      group->m_global->storeByKey(globalName, other);
      throw OdError(eDuplicateKey);
    }
    const OdString localName = command->commandLocalName();
    if (OdRxObjectPtr other = group->m_local->storeByKey(localName, command)) {
      group->m_local->storeByKey(localName, other);
      group->m_global->removeByKey(globalName);
      throw OdError(eDuplicateKey);
    }
    notifyCommandReactors([&](OdEdCommandStackReactor* r) { r->noteCommandAdded(command); });
  }

  OdRxIteratorPtr groupCommandIterator(const OdString& groupName) override {
    std::lock_guard<OdMutex> lock(m_mutex);
    GroupHolderImplPtr group = findGroup(groupName);
    if (!group) throw OdError(eInvalidKey);
    return OdRxIteratorPtr(group->m_global->createIterator(kRxIterByIndex));
  }

  OdRxIteratorPtr allCommandsIterator() override {
    std::lock_guard<OdMutex> lock(m_mutex);
    return OdRxObjectImpl<CmdRxIterator, OdRxIterator>::createObject(m_groups->createIterator(kRxIterByIndex));
  }

  OdRxIteratorPtr groupIterator() override {
    std::lock_guard<OdMutex> lock(m_mutex);
    return OdRxObjectImpl<CmdGroupIterator, OdRxIterator>::createObject(m_head);
  }

  OdEdCommandPtr findCommand(const OdString& name, int lookupBits, const OdString& groupName) override {
    std::lock_guard<OdMutex> lock(m_mutex);
    if (!groupName.isEmpty()) {
      GroupHolderImplPtr group = findGroup(groupName);
      return group ? findInGroup(group.heldObject(), name, lookupBits) : OdEdCommandPtr();
    }
    OdEdCommandPtr yielding;
    for (GroupHolderImpl* g = m_head; g; g = g->m_next) {
      OdEdCommandPtr found = findInGroup(g, name, lookupBits);
      if (!found) continue;
      if (!(found->commandFlags() & kOdEdCommandYieldsToLater)) return found;
      if (!yielding) yielding = found;
    }
    return yielding;
  }

  void runCommandByName(const OdString& name, OdEdCommandContext* context, int lookupBits,
                        const OdString& groupName) override {
    OdEdCommandPtr command = findCommand(name, lookupBits, groupName);
    if (!command) {
      const OdArray<OdEdCommandStackReactorPtr> reactors = reactorList();
      for (OdUInt32 i = 0; i < reactors.lengthOf() && !command; ++i)
        command = reactors[i]->resolveUnknownCommand(name, context);
    }
    if (command) runCommandObject(command, context);
  }

  void runCommandObject(OdEdCommand* command, OdEdCommandContext* context) override {
    if (!command) throw OdError(eInvalidInput);
    OdEdCommandPtr hold(command);
    notifyCommandReactorsLocked([&](OdEdCommandStackReactor* r) { r->noteCommandStarting(command, context); });
    try {
      command->runCommand(context);
    } catch (const OdEdCancel&) {
      notifyCommandReactorsLocked([&](OdEdCommandStackReactor* r) { r->noteCommandCancelled(command, context); });
      throw;
    } catch (const OdError& error) {
      try {
        notifyCommandReactorsLocked([&](OdEdCommandStackReactor* r) { r->noteCommandFailed(command, context); });
      } catch (const OdError& later) {
        OdError raised(later);
        raised.setPreviousError(error);
        throw raised;
      }
      throw;
    } catch (...) {
      notifyCommandReactorsLocked([&](OdEdCommandStackReactor* r) { r->noteCommandFailed(command, context); });
      throw;
    }
    notifyCommandReactorsLocked([&](OdEdCommandStackReactor* r) { r->noteCommandFinished(command, context); });
  }

  void removeCommandObject(OdEdCommand* command) override {
    if (!command) throw OdError(eInvalidInput);
    removeCommandByName(command->commandGroupName(), command->commandGlobalName());
  }

  void removeCommandByName(const OdString& groupName, const OdString& globalName) override {
    std::lock_guard<OdMutex> lock(m_mutex);
    GroupHolderImplPtr group = findGroup(groupName);
    if (!group) throw OdError(eInvalidInput);
    OdEdCommandPtr command = OdEdCommandPtr::cast(group->m_global->itemByKey(globalName));
    if (!command) throw OdError(eInvalidInput);
    const OdString localName = command->commandLocalName();
    if (!group->m_local->hasKey(localName)) throw OdError(eInvalidInput);
    notifyCommandReactors([&](OdEdCommandStackReactor* r) { r->noteCommandRemoving(command); });
    group->m_global->removeByKey(globalName);
    group->m_local->removeByKey(localName);
    if (group->m_global->entryCount() == 0) removeGroupAtIndex(group.heldObject(), groupName);
  }

  void removeGroup(const OdString& groupName) override {
    std::lock_guard<OdMutex> lock(m_mutex);
    GroupHolderImplPtr group = findGroup(groupName);
    if (!group) return;
    if (!m_reactors.isEmpty()) {
      for (OdRxDictionaryIteratorPtr it = group->m_global->createIterator(kRxIterByIndex); !it->isDone();
           it->advance()) {
        OdEdCommandPtr command = OdEdCommandPtr::cast(it->currentObject());
        if (command) notifyCommandReactors([&](OdEdCommandStackReactor* r) { r->noteCommandRemoving(command); });
      }
    }
    removeGroupAtIndex(group.heldObject(), groupName);
  }

  OdResult moveGroupToTop(const OdString& groupName) override {
    std::lock_guard<OdMutex> lock(m_mutex);
    GroupHolderImplPtr group = findGroup(groupName);
    if (!group) return eKeyNotFound;
    unlink(group.heldObject());
    linkAtHead(group.heldObject());
    return eOk;
  }

 protected:
  ~OdEdCommandStackImpl() override = default;

 private:
  GroupHolderImplPtr findGroup(const OdString& groupName) const {
    OdRxObjectPtr entry = m_groups->itemByKey(groupName);
    if (!entry) return GroupHolderImplPtr();
    // A foreign object under a group name raises OdError_NotThatKindOfClass.
    OdSmartPtr<GroupHolder> group(entry);
    return GroupHolderImplPtr(static_cast<GroupHolderImpl*>(group.heldObject()));
  }

  static OdEdCommandPtr findInGroup(GroupHolderImpl* group, const OdString& name, int bits) {
    OdEdCommandPtr found;
    if (bits & kOdEdLookupLocal) found = OdEdCommandPtr::cast(group->m_local->itemByKey(name));
    if (!found && (bits & kOdEdLookupGlobal)) found = OdEdCommandPtr::cast(group->m_global->itemByKey(name));
    if (found && (bits & kOdEdLookupExcluding) && (found->commandFlags() & kOdEdCommandExcludedFromLookup))
      return OdEdCommandPtr();
    return found;
  }

  void linkAtHead(GroupHolderImpl* group) {
    group->m_previous = nullptr;
    group->m_next = m_head;
    if (m_head) m_head->m_previous = group;
    m_head = group;
  }

  void unlink(GroupHolderImpl* group) {
    if (group->m_previous) group->m_previous->m_next = group->m_next;
    if (group->m_next) group->m_next->m_previous = group->m_previous;
    if (m_head == group) m_head = group->m_next;
    group->m_previous = group->m_next = nullptr;
  }

  // Unlinks the group and takes it out of the group dictionary by its index there.
  void removeGroupAtIndex(GroupHolderImpl* group, const OdString& groupName) {
    unlink(group);
    const OdInt32 index = m_groups->indexOfKey(groupName);
    if (index >= 0) m_groups->removeAtIndex(static_cast<OdUInt32>(index));
  }

  bool isAttached(const OdEdCommandStackReactor* reactor) const {
    for (OdUInt32 i = 0; i < m_reactors.lengthOf(); ++i)
      if (m_reactors[i].heldObject() == reactor) return true;
    return false;
  }

  // Calls every reactor of a shared copy of the list that is still attached at its turn.
  template <class F>
  void notifyCommandReactors(F call) {
    const OdArray<OdEdCommandStackReactorPtr> snapshot = m_reactors;
    for (OdUInt32 i = 0; i < snapshot.lengthOf(); ++i) {
      OdEdCommandStackReactor* reactor = snapshot[i].heldObject();
      if (isAttached(reactor)) call(reactor);
    }
  }
  template <class F>
  void notifyCommandReactorsLocked(F call) {
    std::lock_guard<OdMutex> lock(m_mutex);
    notifyCommandReactors(call);
  }

  mutable OdMutex m_mutex;
  OdRxDictionaryPtr m_groups;
  OdArray<OdEdCommandStackReactorPtr> m_reactors;
  GroupHolderImpl* m_head = nullptr;
};

OdRxObjectPtr newCommandStackObject() { return OdRxObjectImpl<OdEdCommandStackImpl, OdRxObject>::createObject(); }

}  // namespace

OdEdCommandPtr makeFunctionCommand(const OdString& groupName, const OdString& globalName, const OdString& localName,
                                   OdUInt32 flags, OdEdCommandFunction function, OdRxModule* module) {
  if (!module) module = currentInitializingModule();
  return OdRxObjectImpl<OdEdCommandImpl, OdEdCommand>::createObject(groupName, globalName, localName, flags, function,
                                                                    module);
}

OdEdCommandStackPtr registeredCommands() {
  OdRxObjectPtr entry = systemRegistry()->itemByKey(OdString(OD_T("ODRX_REGISTERED_COMMANDS")));
  return OdEdCommandStackPtr::cast(entry);
}
