/*
 * Connects the text library to the rest of the program through one table of start and stop pairs,
 * whose order lets a later row rely on earlier ones. Besides registering classes and extensions,
 * it puts its own functions into the global entity and text hook tables. Through the entity hooks,
 * an attribute can be turned into single-line text, and the MText inside a multi-line attribute
 * can be rebuilt from the attribute's per-scale data. The entity hook tables are shared state: the
 * previous one is saved on installation and put back on removal.
 */
#include "text/OdTextLibrary.h"

#include "runtime/rx/OdRxRegistrationPair.h"

#include "database/core/OdDbTextHooks.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/entity/OdDbEntityWithGrDataPE.h"
#include "database/object/OdDbClassRegistration.h"
#include "text/arctext/OdDbArcAlignedText.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/entities/OdDbTextObjectContextPE.h"
#include "text/explode/OdTextExplodeMakers.h"
#include "text/fields/OdFieldEvaluatorModule.h"
#include "text/mtext/MTextCodePages.h"
#include "text/mtext/OdDbMText.h"
#include "text/rtext/RText.h"
#include "text/services/OdDbRootModule.h"

namespace {

// The text library's rows of the built-in class table.
constexpr OdDbBuiltinClass kTextClasses[] = {ODDB_BUILTIN_CLASS(OdDbText), ODDB_BUILTIN_CLASS(OdDbAttribute),
                                             ODDB_BUILTIN_CLASS(OdDbAttributeDefinition),
                                             ODDB_BUILTIN_CLASS(OdDbMText)};

// The hooks installed before this library; its own make the texts of attributes and refresh the
// MText of multi-line attributes, and pass every other object on to them.
OdDbEntityHooks g_previousHooks;
// A copy of the previous hooks with two entries replaced. Static storage keeps the address given
// to the installer valid after installEntityHooks returns.
OdDbEntityHooks g_textHooks;
OdString encodedForStyleCodePage(const OdString& text, OdDbDatabase* database, const OdDbObjectId& styleId) {
  return OdString(encodeMTextForCodePages(text, database, styleId));
}
// Initialised by position: the decoder comes first, the encoder second.
constexpr OdDbTextHooks kDecodingHooks = {decodeTextForStyleCodePage, encodedForStyleCodePage};

// The single-line text an attribute turns into when its reference is exploded into geometry.
OdDbEntityPtr textOfAttribute(const OdDbEntity* entity, bool& hidden) {
  // For anything but an attribute the result is null and the hidden flag stays unwritten, so the
  // caller must test the pointer before reading the flag.
  const OdDbAttribute* attribute = dynamic_cast<const OdDbAttribute*>(entity);
  if (!attribute) return {};
  // An invisible attribute still yields a text; the flag leaves it to the caller what to do with
  // it.
  hidden = attribute->isInvisible();
  OdDbTextPtr text = OdDbText::createObject();
  text->adoptPropertiesOf(attribute);
  text->setPlaneNormal(attribute->planeNormal());
  text->setBasePoint(attribute->basePoint());
  text->setJustifyPoint(attribute->justifyPoint());
  text->setExtrusionThickness(attribute->extrusionThickness());
  text->setSlantAngle(textvalue::nearestSlantAngle(attribute->slantAngle()));
  text->setBaselineAngle(attribute->baselineAngle());
  text->setCharHeight(attribute->charHeight());
  // Stored directly in the implementation object, so no setter runs for this value.
  OdDbTextImpl::getImpl(text.get())->m_widthFactor = attribute->charWidthScale();
  text->setFlippedX(attribute->isFlippedX());
  text->setFlippedY(attribute->isFlippedY());
  text->setPlainString(attribute->plainString());
  text->setStyleId(OdDbTextImpl::getImpl(attribute)->m_styleId);
  text->setHorizontalJustify(attribute->horizontalJustify());
  text->setVerticalJustify(attribute->verticalJustify());
  // The base-class pointer is built while the local smart pointer still holds the text, so the
  // object stays alive during the hand-over.
  return OdDbEntityPtr(text.get());
}

// A multi-line attribute's MText holds the MText part of each of the attribute's scale data,
// nothing else.
bool refreshAttributeMText(OdDbEntity* entity) {
  // False means there was nothing to refresh: the entity is no attribute, or it has no MText. True
  // is also returned when no scale data was found and the MText's list ends up empty.
  if (!dynamic_cast<OdDbAttribute*>(entity)) return false;
  OdDbAttributeImpl* impl = OdDbAttributeImpl::getImpl(entity);
  if (impl->m_mtext.isNull()) return false;
  const OdString scales(kAnnotationScalesCollection);
  OdDbEntityImpl* mtext = OdDbEntityImpl::getImpl(impl->m_mtext.get());
  if (!mtext->contextDataStore()) mtext->resetScaleMap();
  OdDbContextDataStore* own = mtext->contextDataStore();
  // Clearing first drops scales the attribute no longer has and keeps a second refresh from adding
  // duplicates. It happens even if the attribute has no store of its own.
  own->clearData(scales);
  if (const OdDbContextDataStore* store = impl->contextDataStore()) {
    for (const OdRxObjectPtr& item : store->dataList(scales)) {
      OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextDataPtr::cast(item.get());
      OdDbMTextObjectContextDataPtr embedded =
          data.isNull() ? OdDbMTextObjectContextDataPtr() : data->embeddedMTextDataOf();
      if (embedded.isNull()) continue;
      // Counted in the target store, not by loop position, so skipped items don't use up the
      // default. If the first of three items has no MText part, the second becomes the default and
      // the third does not.
      const bool first = own->dataCount(scales) == 0;
      embedded->setDefaultFlag(first);
      own->addContextData(scales, embedded.get(), first);
    }
  }
  return true;
}

// Both directions read the same table, so a class added to kTextClasses is also unregistered
// without further changes.
void registerTextClasses() { registerBuiltinClasses(kTextClasses); }
void unregisterTextClasses() { unregisterBuiltinClasses(kTextClasses); }
// Attributes find the extension of single-line texts.
void attachAnnotativeExtensions() {
  // Works on class descriptors, so its row has to follow the one that registers these classes.
  odDbAttachAnnotativePE(OdDbMText::desc(), &odDbAnnotativeEntityPE());
  odDbAttachAnnotativePE(OdDbText::desc(), &odDbAnnotativeEntityPE());
}
void detachAnnotativeExtensions() {
  odDbDetachAnnotativePE(OdDbText::desc());
  odDbDetachAnnotativePE(OdDbMText::desc());
}
void installEntityHooks() {
  // The copy must be taken before installing. A second install without a restore between would
  // save this library's own hooks as the previous ones.
  g_previousHooks = odDbEntityHooks();
  g_textHooks = g_previousHooks;
  g_textHooks.textOfAttribute = textOfAttribute;
  g_textHooks.refreshAttributeMText = refreshAttributeMText;
  odDbInstallEntityHooks(&g_textHooks);
}
// Installs the saved copy, which must therefore outlive the library's registration. Entity hooks
// that were installed on top in the meantime are replaced too.
void restoreEntityHooks() { odDbInstallEntityHooks(&g_previousHooks); }
void installTextHooks() { odDbInstallTextHooks(&kDecodingHooks); }
// Unlike the entity hooks, no earlier set is saved, so removal leaves none installed.
void removeTextHooks() { odDbInstallTextHooks(nullptr); }
// The class carries the graphics extension of entities with recorded graphics; it draws and
// measures itself.
void attachRTextGraphicsData() { odDbRegisterGrDataExtension(RText::desc()); }
void detachRTextGraphicsData() { odDbUnregisterGrDataExtension(RText::desc()); }
void installExplodeMakers() { odTextInstallExplodeMakers(true); }
void removeExplodeMakers() { odTextInstallExplodeMakers(false); }

// Run forwards by the entry function and backwards by the exit.
constexpr OdRxRegistrationPair kTextLibrary[] = {
    {acquireRootModule, releaseRootModule},
    {odFieldEvaluatorModuleInit, odFieldEvaluatorModuleUninit},
    {registerTextClasses, unregisterTextClasses},
    {attachAnnotativeExtensions, detachAnnotativeExtensions},
    {odDbRegisterTextContextDataClasses, odDbUnregisterTextContextDataClasses},
    {odDbRegisterTextObjectContextPEs, odDbUnregisterTextObjectContextPEs},
    ODRX_CLASS_REGISTRATION(OdDbArcAlignedText),
    ODRX_CLASS_REGISTRATION(RText),
    {attachRTextGraphicsData, detachRTextGraphicsData},
    {installEntityHooks, restoreEntityHooks},
    {installTextHooks, removeTextHooks},
    {installExplodeMakers, removeExplodeMakers},
};

}  // namespace

void odTextRegisterLibrary() { runRegistrations(kTextLibrary); }

// Going backwards removes hooks and explode makers while the text classes are still registered,
// and releases the root module last.
void odTextUnregisterLibrary() { runUnregistrations(kTextLibrary); }
