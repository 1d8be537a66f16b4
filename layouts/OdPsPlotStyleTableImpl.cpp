/*
 * Keeps plot styles in three collections that share the same objects: a map for lookup by name,
 * the list callers see, and a master list of what was added. Adding a style enters it in all
 * three, and mapAciToStyles rebuilds the visible list from names or falls back on the master list.
 * Each table also holds a reference on the services object that was current at its construction
 * and gives it back when destroyed. Copying shares the styles and leaves out the master list and
 * the services pointer.
 */
#include "layouts/OdPsPlotStyleTableImpl.h"

#include "layouts/OdPsPlotStyleServicesImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// The 27 lineweights a new table starts with, in ascending order.
const double kDefaultCustomLineweights[] = {0.0, 0.05, 0.09, 0.1,  0.13, 0.15, 0.18, 0.2,  0.25,
                                            0.3, 0.35, 0.4,  0.45, 0.5,  0.53, 0.6,  0.65, 0.7,
                                            0.8, 0.9,  1.0,  1.06, 1.2,  1.4,  1.58, 2.0,  2.11};

}  // namespace

OdPsPlotStyleTableImpl::OdPsPlotStyleTableImpl() {
  m_customLineweights.reserve(27);
  for (double v : kDefaultCustomLineweights) m_customLineweights.append(v);
  m_master.reserve(256);
  // The services module stays loaded while tables exist.
  if (OdPsPlotStyleServicesImpl* services = OdPsPlotStyleServicesImpl::current()) {
    services->addReference();
    // Remembered so that the destructor releases the object that was referenced, even if current()
    // has changed since.
    m_services = services;
  }
}

OdPsPlotStyleTableImpl::~OdPsPlotStyleTableImpl() {
  if (m_services) m_services->releaseReference();
}

OdSmartPtr<OdPsPlotStyleTableImpl> OdPsPlotStyleTableImpl::createTable() {
  return OdRxObjectImpl<OdPsPlotStyleTableImpl>::createObject();
}

double OdPsPlotStyleTableImpl::customLineweightAt(unsigned int index) const {
  if (index >= m_customLineweights.length()) throw OdError_InvalidIndex();
  return m_customLineweights[index];
}

OdPsPlotStylePtr OdPsPlotStyleTableImpl::plotStyleAt(int index) const {
  if (index < 0 || static_cast<unsigned int>(index) >= m_styles.length()) throw OdError_InvalidIndex();
  return m_styles[static_cast<unsigned int>(index)];
}

// Finds a style by the localized name it had when it was added, and returns null for an unknown
// name.
OdPsPlotStylePtr OdPsPlotStyleTableImpl::findPlotStyle(const OdString& name) const {
  auto it = m_map.find(name);
  return it == m_map.end() ? OdPsPlotStylePtr() : it->second;
}

OdPsPlotStylePtr OdPsPlotStyleTableImpl::createPlotStyle(const OdString& name) {
  OdString styleName = name;
  // An empty name is replaced by one made from the current count, so a table showing three styles
  // gets "Style 3".
  if (styleName.isEmpty()) styleName.printFormatted(OD_T("Style %d"), int(plotStyleCount()));
  OdPsPlotStylePtr style(OdPsPlotStyleImpl::createStyle().get());
  style->setName(styleName);
  // Both names are set before the style is added, because addPlotStyle uses the localized one as
  // its key.
  style->setLocalizedName(styleName);
  addPlotStyle(style.get());
  return style;
}

namespace {

// Index of the first entry holding the style, or -1.
int indexOfStyle(const OdPsPlotStyleArray& list, const OdPsPlotStyle* style) {
  for (unsigned int i = 0; i < list.length(); ++i)
    if (list[i].get() == style) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Takes the style out of the map and its first entry out of each list, then returns a neighbour:
// the style before it, the new first one if it was first or not in the list, or null when the list
// is empty. Removing index 3 returns entry 2.
OdPsPlotStylePtr OdPsPlotStyleTableImpl::removePlotStyle(OdPsPlotStyle* style) {
  if (!style) throw OdError(eInvalidInput);
  auto it = m_map.find(style->localizedName());
  if (it == m_map.end()) throw OdError(eInvalidInput);
  // The caller passes a plain pointer, and the collections may hold the last references to it.
  OdPsPlotStylePtr hold(style);  // keep it alive while the lists drop it
  m_map.erase(it);
  const int inMaster = indexOfStyle(m_master, style);
  if (inMaster >= 0) m_master.removeAt(static_cast<unsigned int>(inMaster));
  const int inList = indexOfStyle(m_styles, style);
  if (inList >= 0) m_styles.removeAt(static_cast<unsigned int>(inList));
  if (m_styles.isEmpty()) return OdPsPlotStylePtr();
  return m_styles[inList > 0 ? static_cast<unsigned int>(inList - 1) : 0u];
}

// Replaces an existing entry and cannot append. An index equal to the length throws as well,
// though with another exception than a larger one.
void OdPsPlotStyleTableImpl::setCustomLineweightAt(double value, int index) {
  if (index < 0 || static_cast<unsigned int>(index) > m_customLineweights.length()) throw OdError(eInvalidIndex);
  if (static_cast<unsigned int>(index) == m_customLineweights.length()) throw OdError_InvalidIndex();
  m_customLineweights.setAt(static_cast<unsigned int>(index), value);
}

void OdPsPlotStyleTableImpl::addPlotStyle(OdPsPlotStyle* style) {
  if (!style) throw OdError(eInvalidInput);
  OdPsPlotStylePtr ref(style);
  // emplace does not overwrite, so of two styles with the same name the first is the one found,
  // while both appear in the lists.
  m_map.emplace(style->localizedName(), ref);  // an entry of that name is kept
  m_master.append(ref);
  m_styles.append(ref);
}

// Maps all names or none: a single unknown name makes the visible list fall back on the master
// list. A style may stand under several indexes, so 255 names give 255 entries even if they name
// just a few styles.
void OdPsPlotStyleTableImpl::mapAciToStyles(const OdArray<OdString>& names) {
  const unsigned int n = names.length();
  bool complete = n != 0;
  if (complete) {
    // Built apart, so a name that fails halfway leaves no partial list behind.
    OdPsPlotStyleArray mapped;
    mapped.reserve(n);
    for (unsigned int i = 0; i < n && complete; ++i) {
      OdPsPlotStylePtr found = findPlotStyle(names[i]);
      if (found.isNull())
        complete = false;
      else
        mapped.append(found);
    }
    if (complete) m_styles = mapped;
  }
  if (!complete) m_styles = m_master;
}

// The style pointers are shared, so a change to a style shows in both tables. m_services is left
// out because each table releases the reference it took itself.
void OdPsPlotStyleTableImpl::copyFrom(const OdPsPlotStyleTableImpl& other) {
  m_description = other.m_description;
  m_scaleFactor = other.m_scaleFactor;
  m_flags = other.m_flags;
  m_customLineweights = other.m_customLineweights;
  m_map = other.m_map;
  m_styles = other.m_styles;
}

OdRxObjectPtr OdPsPlotStyleTableImpl::cloneObject() const {
  OdPsPlotStyleTableImplPtr copy = createTable();
  copy->copyFrom(*this);
  return OdRxObjectPtr(copy.get());
}

void OdPsPlotStyleTableImpl::copyContentsFrom(const OdRxObject* source) {
  // The cast also gives null for a null source, which is why the exception below tests source
  // before asking for its class.
  const auto* other = dynamic_cast<const OdPsPlotStyleTableImpl*>(source);
  if (!other)
    throw OdError_NotThatKindOfClass(source ? source->classDescriptor() : nullptr, OdPsPlotStyleTable::desc());
  copyFrom(*other);
}
