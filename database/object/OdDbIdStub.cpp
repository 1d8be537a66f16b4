// Extension entries of id stubs. One entry is kept in the stub itself; more form a list in
// ascending order of kind bit, one node per kind.

#include "database/object/OdDbIdStub.h"

#include "runtime/errors/OdError.h"

namespace {

struct ExtensionNode {
  void* value;
  ExtensionNode* next;
};

constexpr OdUInt32 kKindMask = 0x007F0000u;  // 0x10000 up to 0x400000

bool isKind(OdUInt32 kind) { return (kind & kKindMask) == kind && kind != 0 && (kind & (kind - 1)) == 0; }

// Number of present kinds below `kind`: the node's place in the list.
int nodeIndexOf(OdUInt32 flags, OdUInt32 kind) {
  OdUInt32 below = flags & kKindMask & (kind - 1);
  int n = 0;
  for (; below; below &= below - 1) ++n;
  return n;
}

}  // namespace

void* OdDbIdStub::extensionEntry(OdUInt32 kind) const {
  if (!isKind(kind) || !(m_flags & kind)) return nullptr;
  if (m_flags & kExtDirect) return m_extension;
  const ExtensionNode* node = static_cast<const ExtensionNode*>(m_extension);
  for (int i = nodeIndexOf(m_flags, kind); i > 0 && node; --i) node = node->next;
  return node ? node->value : nullptr;
}

void OdDbIdStub::setExtensionEntry(OdUInt32 kind, void* value) {
  if (!isKind(kind)) throw OdError(eInvalidInput);
  if (m_flags & kind) {
    if (m_flags & kExtDirect) {
      m_extension = value;
      return;
    }
    ExtensionNode* node = static_cast<ExtensionNode*>(m_extension);
    for (int i = nodeIndexOf(m_flags, kind); i > 0 && node; --i) node = node->next;
    if (node) node->value = value;
    return;
  }
  if ((m_flags & kKindMask) == 0) {
    m_extension = value;
    m_flags |= kExtDirect | kind;
    return;
  }
  // Allocate both nodes before changing anything, so a failure leaves the stub as it was.
  ExtensionNode* added = new ExtensionNode{value, nullptr};
  if (m_flags & kExtDirect) {
    ExtensionNode* first;
    try {
      first = new ExtensionNode{m_extension, nullptr};
    } catch (...) {
      delete added;
      throw;
    }
    m_extension = first;
    m_flags &= ~OdUInt32(kExtDirect);
  }
  const int place = nodeIndexOf(m_flags, kind);
  if (place == 0) {
    added->next = static_cast<ExtensionNode*>(m_extension);
    m_extension = added;
  } else {
    ExtensionNode* before = static_cast<ExtensionNode*>(m_extension);
    for (int i = place - 1; i > 0; --i) before = before->next;
    added->next = before->next;
    before->next = added;
  }
  m_flags |= kind;
}

void OdDbIdStub::removeExtensionEntry(OdUInt32 kind) {
  if (!isKind(kind) || !(m_flags & kind)) return;
  if (m_flags & kExtDirect) {
    m_flags &= ~(OdUInt32(kExtDirect) | kind);
    m_extension = nullptr;
    return;
  }
  ExtensionNode* head = static_cast<ExtensionNode*>(m_extension);
  const int place = nodeIndexOf(m_flags, kind);
  if (place == 0) {
    if (head) {
      m_extension = head->next;
      delete head;
    }
  } else {
    ExtensionNode* before = head;
    for (int i = place - 1; i > 0 && before; --i) before = before->next;
    if (before && before->next) {
      ExtensionNode* node = before->next;
      before->next = node->next;
      delete node;
    }
  }
  m_flags &= ~kind;
}

void OdDbIdStub::freeExtensionList() {
  if (!(m_flags & kExtDirect)) {
    ExtensionNode* node = static_cast<ExtensionNode*>(m_extension);
    while (node) {
      ExtensionNode* next = node->next;
      delete node;
      node = next;
    }
  }
  m_extension = nullptr;
  m_flags &= ~(kKindMask | OdUInt32(kExtDirect));
}
