/*
 * Supplies the shared behaviour of dynamic-block elements: access-checked entry points, neutral
 * default answers, class registration, and storage in DWG, DXF and instance-data chains. A typical
 * public call checks the open mode, records the object as the implementation's m_element and then
 * calls the implementation's virtual method, where a concrete kind gives its own result.
 * Parameters add named properties and two stored flags on top of this. Each field reader and
 * writer runs its base class part first, so a derived part starts right after the base data. The
 * element class must be registered before the parameter class, which names it as parent.
 */
#include "dynblocks/elements/OdDbBlockElement.h"

#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/graph/OdDbEvalContext.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlockElement, OdDbBlockElementImpl, OdDbEvalConnectable, OdDbEvalConnectable)
ODDB_DEFINE_MEMBERS(OdDbBlockParameter, OdDbBlockParameterImpl, OdDbBlockElement, OdDbBlockElement)

namespace {

// Serves both as the registered class name and as the DXF subclass marker in group 100. Reader and
// writer share the constant, so changing it makes existing DXF data unreadable here.
const OdChar* const kElementMarker = OD_T("AcDbBlockElement");
const OdChar* const kParameterMarker = OD_T("AcDbBlockParameter");

// Looks up the implementation and points its m_element back at this public object. The result is
// non-const even for a const element, which lets read-only calls refresh m_element. No open-mode
// check is made here.
OdDbBlockElementImpl* elementImpl(const OdDbBlockElement* element) {
  OdDbBlockElementImpl* found = OdDbBlockElementImpl::getImpl(element);
  // Has to happen before the virtual call that follows, because implementation code reaches the
  // owning graph through m_element.
  found->m_element = element;
  return found;
}
// The check runs before the implementation is looked up and before m_element changes.
OdDbBlockElementImpl* readImpl(const OdDbBlockElement* element) {
  element->requireReadable();
  return elementImpl(element);
}
OdDbBlockElementImpl* writeImpl(OdDbBlockElement* element) {
  element->requireWritable();
  return elementImpl(element);
}
// Counterpart of elementImpl for parameters. It makes no mode check either, so a method that needs
// one calls requireReadable or requireWritable itself beforehand.
OdDbBlockParameterImpl* paramImpl(const OdDbBlockParameter* parameter) {
  OdDbBlockParameterImpl* found = OdDbBlockParameterImpl::getImpl(parameter);
  found->m_element = parameter;
  return found;
}

// Factory handed to both class descriptors. It yields a null pointer, so neither base class can be
// created through it.
OdRxObjectPtr makeNothing() { return OdRxObjectPtr(); }

// Elements written for programs after drawing version 25 carry the newer version pair.
bool writesNewerPair(const OdDbFiler* filer) { return filer->fileVersion() > 25; }

}  // namespace

// The static_cast has no run-time check: the object must carry an implementation derived from
// OdDbBlockElementImpl.
OdDbBlockElementImpl* OdDbBlockElementImpl::getImpl(const OdDbBlockElement* element) {
  return static_cast<OdDbBlockElementImpl*>(OdDbObjectImpl::getImpl(element));
}

OdDbBlockParameterImpl* OdDbBlockParameterImpl::getImpl(const OdDbBlockParameter* parameter) {
  return static_cast<OdDbBlockParameterImpl*>(OdDbObjectImpl::getImpl(parameter));
}

// Creates the descriptor with OdDbEvalConnectable as parent, so that class must be registered
// first. The check looks at g_classDesc before it is overwritten.
void OdDbBlockElement::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc =
      createClassDescriptor(kElementMarker, OdDbEvalConnectable::desc(), makeNothing, 25, 55, 0, OD_T(""), OD_T(""), 0);
}

void OdDbBlockElement::rxUninit() {
  rxUninitCheck(g_classDesc);
  // The descriptor is retired while the pointer still refers to it; clearing the pointer
  // afterwards lets a later rxInit start from null.
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

// Must run after OdDbBlockElement::rxInit, since that class's descriptor is fetched here as the
// parent.
void OdDbBlockParameter::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc =
      createClassDescriptor(kParameterMarker, OdDbBlockElement::desc(), makeNothing, 25, 55, 0, OD_T(""), OD_T(""), 0);
}

void OdDbBlockParameter::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

// Tells whether the filer stands at the given subclass marker. The DXF readers ask this once the
// base part is read and return eBadDxfSequence on false, so that another class's data is not taken
// for their own.
bool odDbAtOwnMarker(OdDbDxfFiler* filer, const OdChar* marker) { return filer->isAtSubclassMarker(OdString(marker)); }

// ---------------------------------------------------------------------------------------------
// Implementation base answers.

bool OdDbBlockElementImpl::isConnectionCompatible(const OdDbEvalExpr*, const OdString&, OdInt32,
                                                  const OdString&) const {
  // The base implementation has no connection points, so this and the connection operations below
  // answer false or null, or add nothing. A kind that has links overrides them.
  return false;
}
bool OdDbBlockElementImpl::connectTo(const OdString&, OdInt32, const OdString&) { return false; }
bool OdDbBlockElementImpl::disconnectFrom(const OdString&, OdInt32, const OdString&) { return false; }
bool OdDbBlockElementImpl::hasConnectionNamed(const OdString&) const { return false; }
bool OdDbBlockElementImpl::connectedNamesFor(const OdString&, OdInt32, OdArray<OdString>&) const { return false; }
bool OdDbBlockElementImpl::connectedNodeIds(const OdString&, OdArray<OdInt32>&) const { return false; }
void OdDbBlockElementImpl::connectionNames(OdArray<OdString>&) const {}
bool OdDbBlockElementImpl::connectionTypeOf(const OdString&, OdInt32&) const { return false; }
OdResBufPtr OdDbBlockElementImpl::connectionValue(const OdString&) const { return OdResBufPtr(); }
void OdDbBlockElementImpl::keyPoints(OdArray<OdGePoint3d>&) const {}
void OdDbBlockElementImpl::moveKeyPoints(const OdArray<OdInt32>&, const OdGeVector3d&) {}
OdInt32 OdDbBlockElementImpl::reservedCount() const { return 0; }
bool OdDbBlockElementImpl::requiresFollowUpUpdate() const { return false; }
bool OdDbBlockElementImpl::hasInstanceData() const { return false; }
void OdDbBlockElementImpl::updateDerivedValues() {}
// Success is the default, so an element with nothing to compute does not make an evaluation fail.
// transformElementBy below likewise reports eOk while changing nothing.
bool OdDbBlockElementImpl::evaluate(const OdDbEvalContext*) { return true; }
OdResult OdDbBlockElementImpl::transformElementBy(const OdGeMatrix3d&) { return eOk; }

// Looks in the evaluation context for the pair stored under the enhanced-block key and returns its
// value. Callers must handle null, which comes back for a null context or a missing pair. The cast
// is unchecked, so whatever is stored under that key has to be an OdDbBlockRepresentationContext.
OdDbBlockRepresentationContext* OdDbBlockElementImpl::representationContextOf(const OdDbEvalContext* context) {
  if (!context) return nullptr;
  OdDbEvalContextPair pair(OdString(kOdDbEnhancedBlockEvaluateKey), nullptr);
  if (!context->findPair(pair)) return nullptr;
  return static_cast<OdDbBlockRepresentationContext*>(pair.value());
}

// The sums run in extended precision from start to end, as the stored hashes were made.
OdInt32 odDbElementNameHash(const OdString& className, bool backward) {
  // The factor is set from its exact bit pattern: a literal that rounded differently could change
  // the hashes, and stored chains would no longer match. It is built once, on the first call.
  static const double kFactor = [] {
    const unsigned long long bits = 0x3FFA49BA5FFFFFFFull;
    double value = 0.0;
    static_assert(sizeof(value) == sizeof(bits));
    __builtin_memcpy(&value, &bits, sizeof(value));
    return value;
  }();
  // Each step multiplies the running sum by the factor f and adds the next code unit. For the name
  // AB the forward sum is 65 * f + 66 and the backward one 66 * f + 65. An empty name gives 0, and
  // a one-letter name gives the same result both ways.
  const long double factor = kFactor;
  long double sum = 0.0L;
  const int count = className.getLength();
  for (int k = 0; k < count; ++k) {
    const OdChar unit = className.codeUnitAt(backward ? count - 1 - k : k);
    // Going through an unsigned 16-bit value keeps each term non-negative, whatever the signedness
    // of OdChar.
    sum = sum * factor + static_cast<long double>(static_cast<OdUInt16>(unit));
  }
  // Brings the sum below 2147483647 so that it fits a signed 32-bit integer; the cast then drops
  // the fraction. A sum of 2147483650.5 becomes 3.5 and is returned as 3.
  const long double reduced = std::fmod(sum, 2147483647.0L);
  return static_cast<OdInt32>(reduced);
}

// Replaces chain with a four-item header: forward hash, backward hash, then two 16-bit items
// holding 31 and 1. An override calls this first and appends its own items at the end.
void OdDbBlockElementImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  // The name comes from the run-time class descriptor, so the header identifies the concrete kind
  // that wrote the chain and not this base class.
  const OdString name = element->classDescriptor()->className();
  chain = OdResBuf::newWithInt32(1071, odDbElementNameHash(name, false));
  chain->linkNext(OdResBuf::newWithInt32(1071, odDbElementNameHash(name, true)).get())
      ->linkNext(OdResBuf::newWithInt16(70, 31).get())
      ->linkNext(OdResBuf::newWithInt16(70, 1).get());
}

// Accepts a chain only when its first two items are the hashes of this element's own class name.
// The walk uses a local pointer, so position is unchanged when the result is false.
bool OdDbBlockElementImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  const OdString name = element->classDescriptor()->className();
  OdResBufPtr item = position;
  for (int k = 0; k < 2; ++k) {
    // k is 0 for the forward hash and 1 for the backward one, the order in which saveInstanceData
    // writes them. The null and type tests come first, so a value is read from a 1071 item only.
    if (item.isNull() || item->typeCode() != 1071 || item->int32Value() != odDbElementNameHash(name, k == 1))
      return false;
    item = item->next();
  }
  // Steps over the two 16-bit header items without looking at their values.
  for (int k = 0; k < 2 && !item.isNull(); ++k) item = item->next();
  // At least one item must follow the header: a chain of exactly four items is refused, while one
  // of five leaves position on the fifth.
  if (item.isNull()) return false;
  position = item;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Public element.

bool OdDbBlockElement::evaluate(const OdDbEvalContext* context) { return writeImpl(this)->evaluate(context); }
void OdDbBlockElement::connectionNames(OdArray<OdString>& names) const { readImpl(this)->connectionNames(names); }
bool OdDbBlockElement::hasConnectionNamed(const OdString& name) const {
  return readImpl(this)->hasConnectionNamed(name);
}
bool OdDbBlockElement::connectionTypeOf(const OdString& name, OdInt32& type) const {
  return readImpl(this)->connectionTypeOf(name, type);
}
OdResBufPtr OdDbBlockElement::connectionValue(const OdString& name) const {
  return readImpl(this)->connectionValue(name);
}
bool OdDbBlockElement::connectTo(const OdString& name, OdInt32 otherNodeId, const OdString& otherName) {
  return writeImpl(this)->connectTo(name, otherNodeId, otherName);
}
bool OdDbBlockElement::disconnectFrom(const OdString& name, OdInt32 otherNodeId, const OdString& otherName) {
  return writeImpl(this)->disconnectFrom(name, otherNodeId, otherName);
}
bool OdDbBlockElement::isConnectionCompatible(const OdString& name, OdInt32 otherNodeId,
                                              const OdString& otherName) const {
  return readImpl(this)->isConnectionCompatible(this, name, otherNodeId, otherName);
}
bool OdDbBlockElement::connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const {
  return readImpl(this)->connectedNodeIds(name, ids);
}
bool OdDbBlockElement::connectedNamesFor(const OdString& name, OdInt32 otherNodeId, OdArray<OdString>& names) const {
  return readImpl(this)->connectedNamesFor(name, otherNodeId, names);
}

OdString OdDbBlockElement::elementName() const { return readImpl(this)->m_elementName; }
void OdDbBlockElement::setElementName(const OdString& name) { writeImpl(this)->m_elementName = name; }
OdInt32 OdDbBlockElement::firstVersion() const { return 126; }
OdInt32 OdDbBlockElement::lastVersion() const { return 32766; }
// Goes through elementImpl and so makes no read check, while moveKeyPoints below demands write
// access.
void OdDbBlockElement::keyPoints(OdArray<OdGePoint3d>& points) const { elementImpl(this)->keyPoints(points); }
void OdDbBlockElement::moveKeyPoints(const OdArray<OdInt32>& indices, const OdGeVector3d& offset) {
  writeImpl(this)->moveKeyPoints(indices, offset);
}
OdInt32 OdDbBlockElement::reservedCount() const { return elementImpl(this)->reservedCount(); }
bool OdDbBlockElement::requiresFollowUpUpdate() const { return elementImpl(this)->requiresFollowUpUpdate(); }
bool OdDbBlockElement::hasInstanceData() const { return readImpl(this)->hasInstanceData(); }

bool OdDbBlockElement::loadInstanceData(const OdResBuf* chain) {
  // The cast satisfies the smart pointer's type; the base implementation only reads the items. It
  // advances this local pointer, so the caller learns success or failure but not where reading
  // stopped.
  OdResBufPtr position(const_cast<OdResBuf*>(chain));
  return writeImpl(this)->loadInstanceData(this, position);
}

// The implementation fills the empty pointer. The element is passed along because the header is
// hashed from its class name.
OdResBufPtr OdDbBlockElement::saveInstanceData() const {
  OdResBufPtr chain;
  readImpl(this)->saveInstanceData(chain, this);
  return chain;
}

void OdDbBlockElement::updateDerivedValues() { elementImpl(this)->updateDerivedValues(); }
bool OdDbBlockElement::isDisplayed() const { return elementImpl(this)->m_displayed; }
void OdDbBlockElement::setDisplayed(bool displayed) { elementImpl(this)->m_displayed = displayed; }
OdResult OdDbBlockElement::transformElementBy(const OdGeMatrix3d& matrix) {
  return writeImpl(this)->transformElementBy(matrix);
}

// DWG data is positional: the name, two version integers and one more integer, in exactly the
// order writeDwgFields emits them. None of these is read when the base part fails.
OdResult OdDbBlockElement::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbEvalExpr::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockElementImpl* self = elementImpl(this);
  self->m_elementName = filer->readString();
  self->m_elementVersionFirst = filer->readInt32();
  self->m_elementVersionSecond = filer->readInt32();
  self->m_elementInteger = filer->readInt32();
  return eOk;
}

void OdDbBlockElement::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEvalExpr::writeDwgFields(filer);
  const OdDbBlockElementImpl* self = elementImpl(this);
  // The version pair follows from the target file version alone, not from the values read earlier.
  // File version 25 gets 25 and 104; version 26 gets 27 and 1.
  const bool newer = writesNewerPair(filer);
  filer->writeString(self->m_elementName);
  filer->writeInt32(newer ? 27 : 25);
  filer->writeInt32(newer ? 1 : 104);
  filer->writeInt32(self->m_elementInteger);
}

OdResult OdDbBlockElement::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbEvalExpr::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kElementMarker)) return eBadDxfSequence;
  OdDbBlockElementImpl* self = elementImpl(this);
  // Fields are matched by group code, so their order within the section does not matter, and a
  // field that is absent keeps its current value. The loop ends with this section, which leaves
  // the next marker for the derived reader.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 98: self->m_elementVersionFirst = filer->readInt32(); break;
      case 99: self->m_elementVersionSecond = filer->readInt32(); break;
      case 300: self->m_elementName = filer->readString(); break;
      case 1071: self->m_elementInteger = filer->readInt32(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockElement::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEvalExpr::writeDxfFields(filer);
  const OdDbBlockElementImpl* self = elementImpl(this);
  const bool newer = writesNewerPair(filer);
  // The marker has to come straight after the base data, because readDxfFields tests for it before
  // it reads any field of this class.
  filer->writeString(100, OdString(kElementMarker));
  filer->writeString(300, self->m_elementName);
  filer->writeInt32(98, newer ? 27 : 25);
  filer->writeInt32(99, newer ? 1 : 104);
  filer->writeInt32(1071, self->m_elementInteger);
}

// ---------------------------------------------------------------------------------------------
// Parameter base.

void OdDbBlockParameterImpl::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray&) const {}
// The base knows no properties, so it answers each name with a null value here and with false in
// setPropertyValue.
OdResBufPtr OdDbBlockParameterImpl::propertyValue(const OdString&, const OdGeMatrix3d&) const { return OdResBufPtr(); }
bool OdDbBlockParameterImpl::setPropertyValue(const OdString&, const OdResBuf*, const OdGeMatrix3d&) { return false; }
OdString OdDbBlockParameterImpl::propertyLabel(OdInt32) const { return OdString(); }
// Every id gets the not-listed answer, so a caller has to test for 4 before it uses the result as
// an index.
OdInt32 OdDbBlockParameterImpl::gripIndexOf(OdInt32) const { return 4; }

OdString OdDbBlockParameter::propertyLabel(OdInt32 argument) const { return paramImpl(this)->propertyLabel(argument); }
void OdDbBlockParameter::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const {
  requireReadable();
  paramImpl(this)->propertyDescriptions(descriptions);
}
// Passes on the caller's matrix, whereas propertyValue below supplies a default-constructed one.
// Both end in the same implementation method, so a concrete kind has one place to override.
OdResBufPtr OdDbBlockParameter::propertyValueTransformed(const OdString& name, const OdGeMatrix3d& matrix) const {
  return paramImpl(this)->propertyValue(name, matrix);
}
OdResBufPtr OdDbBlockParameter::propertyValue(const OdString& name) const {
  requireReadable();
  return paramImpl(this)->propertyValue(name, OdGeMatrix3d());
}
OdInt32 OdDbBlockParameter::gripIndexOf(OdInt32 gripNodeId) const { return paramImpl(this)->gripIndexOf(gripNodeId); }
// Mind the argument order: the public method takes name, matrix, value, and the implementation
// takes name, value, matrix.
bool OdDbBlockParameter::setPropertyValue(const OdString& name, const OdGeMatrix3d& matrix, const OdResBuf* value) {
  requireWritable();
  return paramImpl(this)->setPropertyValue(name, value, matrix);
}
bool OdDbBlockParameter::setPropertyValueUntransformed(const OdString& name, const OdResBuf* value) {
  return paramImpl(this)->setPropertyValue(name, value, OdGeMatrix3d());
}
bool OdDbBlockParameter::defersCommit() const { return paramImpl(this)->m_defersCommit; }
void OdDbBlockParameter::setDefersCommit(bool defers) { paramImpl(this)->m_defersCommit = defers; }
bool OdDbBlockParameter::primaryFlag() const { return paramImpl(this)->m_primary; }
void OdDbBlockParameter::setPrimaryFlag(bool primary) { paramImpl(this)->m_primary = primary; }

// The two flags follow the element data with the primary flag first. writeDwgFields must keep that
// order, since nothing in the DWG stream labels them.
OdResult OdDbBlockParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockElement::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockParameterImpl* self = paramImpl(this);
  self->m_primary = filer->readBool();
  self->m_defersCommit = filer->readBool();
  return eOk;
}

void OdDbBlockParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockElement::writeDwgFields(filer);
  const OdDbBlockParameterImpl* self = paramImpl(this);
  filer->writeBool(self->m_primary);
  filer->writeBool(self->m_defersCommit);
}

OdResult OdDbBlockParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockElement::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kParameterMarker)) return eBadDxfSequence;
  OdDbBlockParameterImpl* self = paramImpl(this);
  // The element reader has stopped at the end of its own section, so this loop handles the
  // parameter's section.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      // Any nonzero value counts as true on reading; the writer emits just 1 or 0.
      case 280: self->m_primary = filer->readInt8() != 0; break;
      case 281: self->m_defersCommit = filer->readInt8() != 0; break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockElement::writeDxfFields(filer);
  const OdDbBlockParameterImpl* self = paramImpl(this);
  filer->writeString(100, OdString(kParameterMarker));
  filer->writeInt8(280, self->m_primary ? 1 : 0);
  filer->writeInt8(281, self->m_defersCommit ? 1 : 0);
}
