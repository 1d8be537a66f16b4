#include "sections/OdSectionClasses.h"

#include "database/header/OdDbDefaultStyles.h"
#include "database/nongraphical/OdDbDictionary.h"

#include <iterator>

#include "sections/OdDbDetailViewStyle.h"
#include "sections/OdDbModelDocViewStyle.h"
#include "sections/OdDbSection.h"
#include "sections/OdDbSectionManager.h"
#include "sections/OdDbSectionViewStyle.h"
#include "sections/OdGiSectionGeometryMap.h"
#include "sections/OdDbSectionSettings.h"

namespace {

struct SectionClass {
  void (*init)();
  void (*uninit)();
};

// Parents before their children.
constexpr SectionClass kSectionClasses[] = {
    {OdDbSectionSettings::rxInit, OdDbSectionSettings::rxUninit},
    {OdDbSection::rxInit, OdDbSection::rxUninit},
    {OdDbSectionManager::rxInit, OdDbSectionManager::rxUninit},
    {OdDbModelDocViewStyle::rxInit, OdDbModelDocViewStyle::rxUninit},
    {OdDbDetailViewStyle::rxInit, OdDbDetailViewStyle::rxUninit},
    {OdDbSectionViewStyle::rxInit, OdDbSectionViewStyle::rxUninit},
};

template <class Style>
OdDbObjectId makeDefaultViewStyle(OdDbDatabase* database, OdDbDictionary* styles, const OdString& name) {
  OdSmartPtr<Style> style = Style::newInstance();
  // The style names itself by the drawing's measurement, so it goes into the dictionary first.
  const OdDbObjectId id = styles->putEntry(name, style.get());
  style->setDatabaseDefaults(database);
  return id;
}

}  // namespace

void odDbRegisterSectionClasses() {
  for (const SectionClass& entry : kSectionClasses) entry.init();
  odGiRegisterSectionGeometryClasses();
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kDetailView, makeDefaultViewStyle<OdDbDetailViewStyle>);
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kSectionView, makeDefaultViewStyle<OdDbSectionViewStyle>);
}

void odDbUnregisterSectionClasses() {
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kSectionView, nullptr);
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kDetailView, nullptr);
  odGiUnregisterSectionGeometryClasses();
  for (auto it = std::rbegin(kSectionClasses); it != std::rend(kSectionClasses); ++it) it->uninit();
}
