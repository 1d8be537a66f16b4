/*
 * Registers and removes the run-time classes for sections and their view styles from one ordered
 * table, walked forwards to register and backwards to remove, with the section geometry classes
 * handled apart from it.
 */
#include "xref/section/OdSectionClasses.h"

#include <iterator>

#include "xref/section/OdDbDetailViewStyle.h"
#include "xref/section/OdDbModelDocViewStyle.h"
#include "xref/section/OdDbSection.h"
#include "xref/section/OdDbSectionManager.h"
#include "xref/section/OdDbSectionViewStyle.h"
#include "xref/section/OdGiSectionGeometryMap.h"
#include "xref/section/OdDbSectionSettings.h"

namespace {

// Pairing both calls in one row means a class added to the table is also removed at
// unregistration.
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

}  // namespace

void odDbRegisterSectionClasses() {
  for (const SectionClass& entry : kSectionClasses) entry.init();
  odGiRegisterSectionGeometryClasses();
}

void odDbUnregisterSectionClasses() {
  // Registered last, so removed first.
  odGiUnregisterSectionGeometryClasses();
  // Runs from OdDbSectionViewStyle back to OdDbSectionSettings, so children go before their
  // parents.
  for (auto it = std::rbegin(kSectionClasses); it != std::rend(kSectionClasses); ++it) it->uninit();
}
