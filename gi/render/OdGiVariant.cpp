/*
 * Implements a value that holds nothing, a boolean, an integer, a double, a color, a string or a
 * table of named variants. m_type tells which field is live: setters clear the old contents before
 * storing, and getters throw when asked for another kind. Copying recurses between assignFrom and
 * setTableElement, so nested tables are duplicated rather than shared, and comparison recurses
 * between equalAt and tablesEqual.
 */
#include "gi/interfaces/OdGiVariant.h"

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Tables inside tables come from drawings; deeper nesting than this is refused.
constexpr int kMaxTableDepth = 32;

OdRxObjectPtr createVariant() { return OdRxObjectPtr(OdRxObjectImpl<OdGiVariant>::createObject()); }

bool equalAt(const OdGiVariant& a, const OdGiVariant& b, int depth);

bool tablesEqual(const OdGiVariant& a, const OdGiVariant& b, int depth) {
  // The outermost table is at depth 0, so depth 32 is still compared and depth 33 counts as
  // unequal, whatever it contains.
  if (depth > kMaxTableDepth) return false;
  const OdInt32 n = a.tableSize();
  // With equal sizes and the unique names that setTableElement maintains, looking up each name of
  // a in b is enough; order does not matter.
  if (n != b.tableSize()) return false;
  for (OdInt32 i = 0; i < n; ++i) {
    OdString name;
    const OdGiVariant* left = a.tableElementAt(i, name);
    const OdGiVariant* right = b.tableElementNamed(name);
    if (!right || !left || !equalAt(*left, *right, depth + 1)) return false;
  }
  return true;
}

bool equalAt(const OdGiVariant& a, const OdGiVariant& b, int depth) {
  // Kinds are never converted, so integer 1 and double 1.0 differ. Equal tags also mean that each
  // getter below is asked for the kind its variant holds.
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case OdGiVariant::kUndefined: return true;
    case OdGiVariant::kBoolean: return a.booleanValue() == b.booleanValue();
    case OdGiVariant::kInt: return a.integerValue() == b.integerValue();
    case OdGiVariant::kDouble: return a.doubleValue() == b.doubleValue();
    case OdGiVariant::kColor: return a.colorValue() == b.colorValue();
    case OdGiVariant::kString: return a.stringValue() == b.stringValue();
    case OdGiVariant::kTable: return tablesEqual(a, b, depth);
  }
  return false;
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiVariant, OdRxObject, OD_T("OdGiVariant"), createVariant, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdGiVariantPtr OdGiVariant::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdGiVariantPtr(desc()->createInstance());
}

// Leaves m_type and the plain scalars alone, so every caller must set the tag right afterwards.
void OdGiVariant::drop() {
  m_color = nullptr;
  m_table = nullptr;
  m_string = OdString();
}

void OdGiVariant::setBooleanValue(bool value) {
  drop();
  m_type = kBoolean;
  m_bool = value;
}
void OdGiVariant::setIntegerValue(OdInt32 value) {
  drop();
  m_type = kInt;
  m_int = value;
}
void OdGiVariant::setDoubleValue(double value) {
  drop();
  m_type = kDouble;
  m_double = value;
}
void OdGiVariant::setStringValue(const OdString& value) {
  // The argument may refer to this object's own m_string, which drop() empties.
  const OdString copy = value;
  drop();
  m_type = kString;
  m_string = copy;
}
void OdGiVariant::setColorValue(const OdCmRawColor& value) {
  const OdCmRawColor copy = value;  // the value may live in the container being replaced
  drop();
  m_type = kColor;
  m_color = OdRxObjectImpl<OdGiVariantColorContainer>::createObject();
  m_color->color = copy;
}

bool OdGiVariant::booleanValue() const {
  if (m_type != kBoolean) throw OdError_InvalidVariantType();
  return m_bool;
}
OdInt32 OdGiVariant::integerValue() const {
  if (m_type != kInt) throw OdError_InvalidVariantType();
  return m_int;
}
double OdGiVariant::doubleValue() const {
  if (m_type != kDouble) throw OdError_InvalidVariantType();
  return m_double;
}
const OdString& OdGiVariant::stringValue() const {
  if (m_type != kString) throw OdError_InvalidVariantType();
  return m_string;
}
// The reference allows editing in place, but a later setter releases the container behind it, so
// it should not be kept.
OdCmRawColor& OdGiVariant::colorValue() {
  if (m_type != kColor || m_color.isNull()) throw OdError_InvalidVariantType();
  return m_color->color;
}
const OdCmRawColor& OdGiVariant::colorValue() const {
  if (m_type != kColor || m_color.isNull()) throw OdError_InvalidVariantType();
  return m_color->color;
}

OdInt32 OdGiVariant::tableSize() const {
  if (m_type != kTable || m_table.isNull()) throw OdError_InvalidVariantType();
  return OdInt32(m_table->elements.size());
}

// Throws through tableSize() when this is not a table. A bad index gives null and leaves name
// untouched.
OdGiVariant* OdGiVariant::tableElementAt(OdInt32 index, OdString& name) const {
  const OdInt32 n = tableSize();
  if (index < 0 || index >= n) return nullptr;
  const OdGiVariantTableElem& e = m_table->elements[index];
  name = e.name;
  return e.value.get();
}

OdGiVariant* OdGiVariant::tableElementNamed(const OdString& name) const {
  const OdInt32 n = tableSize();
  for (OdInt32 i = 0; i < n; ++i)
    if (m_table->elements[i].name == name) return m_table->elements[i].value.get();
  return nullptr;
}

void OdGiVariant::setTableElement(const OdString& name, const OdGiVariant& value) {
  // A table given itself as a value is copied before it grows.
  OdGiVariantPtr snapshot;
  const OdGiVariant* source = &value;
  if (source == this) {
    snapshot = createObject();
    snapshot->assignFrom(value);
    source = snapshot.get();
  }
  // Any other kind of value is discarded here: an integer 5 becomes a table holding just the new
  // element.
  if (m_type != kTable || m_table.isNull()) {
    drop();
    m_type = kTable;
    m_table = OdRxObjectImpl<OdGiVariantTableContainer>::createObject();
  }
  // An existing name is overwritten in its slot, which keeps names unique: setting a = 1, b = 2, a
  // = 3 leaves two elements, a = 3 and b = 2.
  if (OdGiVariant* found = tableElementNamed(name)) {
    found->assignFrom(*source);
    return;
  }
  OdGiVariantTableElem e;
  e.name = name;
  e.value = createObject();
  // The copy is finished before the append, so an exception here adds no half-built element.
  e.value->assignFrom(*source);
  m_table->elements.append(e);
}

void OdGiVariant::assignFrom(const OdGiVariant& source) {
  if (&source == this) return;
  switch (source.type()) {
    case kUndefined:
      drop();
      m_type = kUndefined;
      m_bool = false;
      break;
    case kBoolean: setBooleanValue(source.m_bool); break;
    case kInt: setIntegerValue(source.m_int); break;
    case kDouble: setDoubleValue(source.m_double); break;
    case kString: setStringValue(source.m_string); break;
    // Goes through the getter, which throws on a missing container before this object has been
    // changed.
    case kColor: setColorValue(source.colorValue()); break;
    case kTable: {
      // Elements are copied through setTableElement, so an empty source gives an undefined value.
      OdSmartPtr<OdGiVariantTableContainer> from = source.m_table;
      // If source is an element inside this table, drop() may destroy it; the smart pointer taken
      // above keeps its elements alive for the loop.
      drop();
      m_type = kUndefined;
      m_bool = false;
      if (from.isNull()) break;
      for (const OdGiVariantTableElem& e : from->elements)
        if (e.value.get()) setTableElement(e.name, *e.value);
      break;
    }
    default: break;
  }
}

bool OdGiVariant::isEqualTo(const OdGiVariant& other) const { return equalAt(*this, other, 0); }

void OdGiVariant::copyContentsFrom(const OdRxObject* source) {
  if (!source) throw OdError(eNullObjectPointer);
  // Requires the exact class, so an object of a derived class is refused too; the cast below
  // relies on this check.
  if (source->classDescriptor() != classDescriptor()) throw OdError(eWrongObjectType);
  assignFrom(*static_cast<const OdGiVariant*>(source));
}
