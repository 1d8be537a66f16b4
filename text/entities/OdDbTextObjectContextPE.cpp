/*
 * Makes the per-scale records of texts, MTexts and attributes, and attaches the extensions that do
 * so to the entity classes. Each createContextData checks the entity's class, makes a record for
 * the given context and copies the entity's current values into it, so what the entity holds at
 * that moment is what the new scale starts with. The attribute extension relies on this: it loads
 * the values in force into the attribute before the inherited addContext runs. The extension
 * classes must be initialised before they are attached, and detached before they are
 * uninitialised.
 */
#include "text/entities/OdDbTextObjectContextPE.h"

#include <cmath>

#include "database/annotation/OdDbObjectContext.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextContextData.h"

namespace {

template <class T>
OdRxObjectPtr newExtension() {
  // The temporary pointer lives to the end of the full expression, so the object is still held
  // while the returned pointer is built from it.
  return OdRxObjectPtr(OdRxObjectImpl<T>::createObject().get());
}

// Null for a null context as well as for one that is not an annotation scale, so callers test the
// result.
const OdDbAnnotationScale* scaleOf(const OdDbObjectContext* context) {
  return dynamic_cast<const OdDbAnnotationScale*>(context);
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbObjectContextMTextPE, OdDbObjectContextPE, OD_T("OdDbObjectContextMTextPE"),
                    newExtension<OdDbObjectContextMTextPE>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbObjectContextTextPE, OdDbObjectContextPE, OD_T("OdDbObjectContextTextPE"),
                    newExtension<OdDbObjectContextTextPE>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbObjectContextAttributePE, OdDbObjectContextTextPE, OD_T("OdDbObjectContextAttributePE"),
                    newExtension<OdDbObjectContextAttributePE>, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdDbObjectContextDataPtr OdDbObjectContextMTextPE::createContextData(const OdDbObject* object,
                                                                     const OdDbObjectContext* context) const {
  // The cast gives null for a null object too; the error then carries a null class descriptor.
  const OdDbMText* mtext = dynamic_cast<const OdDbMText*>(object);
  if (!mtext) throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbMText::desc());
  OdDbMTextObjectContextDataPtr record =
      OdDbMTextObjectContextDataPtr::cast(newRecordOf(OdDbMTextObjectContextData::desc(), context).get());
  // Must come before the box is scaled, since the sizes divided below are the copied ones.
  record->copyContentsFrom(mtext);
  double ratio = 0.0;
  const OdDbAnnotationScale* scale = scaleOf(context);
  // The box stays as copied when the context is no annotation scale, its ratio cannot be had or
  // the ratio is practically zero, which would blow up the division. With a ratio of 0.5, a width
  // of 10 becomes 20.
  if (scale && scale->scaleRatio(ratio) == eOk && std::fabs(ratio) > 1e-10) {
    record->assignBoxHeight(record->boxHeightOf() / ratio);
    record->assignBoxWidth(record->boxWidthOf() / ratio);
  }
  return OdDbObjectContextDataPtr(record.get());
}

OdDbObjectContextDataPtr OdDbObjectContextTextPE::createContextData(const OdDbObject* object,
                                                                    const OdDbObjectContext* context) const {
  const OdDbText* text = dynamic_cast<const OdDbText*>(object);
  if (!text) throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbText::desc());
  // Decides the record's class. The attribute extension inherits this method, so attributes arrive
  // here as well as definitions.
  const bool attributeKind =
      dynamic_cast<const OdDbAttribute*>(object) || dynamic_cast<const OdDbAttributeDefinition*>(object);
  // The attribute record fills its embedded MText record, with the same context, from the MText.
  OdDbTextObjectContextDataPtr record = OdDbTextObjectContextDataPtr::cast(
      newRecordOf(attributeKind ? OdDbMTextAttributeObjectContextData::desc() : OdDbTextObjectContextData::desc(),
                  context)
          .get());
  record->copyContentsFrom(text);
  return OdDbObjectContextDataPtr(record.get());
}

OdResult OdDbObjectContextAttributePE::addContext(OdDbObject* object, const OdDbObjectContext* context) const {
  OdDbAttribute* attribute = dynamic_cast<OdDbAttribute*>(object);
  if (!attribute) throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbAttribute::desc());
  // The values of the scale in force first, so that the new record copies them.
  attribute->requireWritable();
  OdDbAttributeImpl* impl = OdDbAttributeImpl::getImpl(attribute);
  // Null when no scale record is in force; the attribute's own values are then left as they are.
  const OdRxObjectPtr current = OdDbContextDataStore::currentScaleData(impl, attribute);
  if (!current.isNull()) {
    OdDbTextObjectContextDataPtr data = OdDbTextObjectContextDataPtr::cast(current.get());
    // Raised before any value is applied or any context added.
    if (data.isNull()) throw OdError_NotThatKindOfClass(current->classDescriptor(), OdDbTextObjectContextData::desc());
    data->applyToEntity(attribute);
  }
  if (!impl->m_mtext.isNull()) {
    const OdDbObjectContextInterfacePtr own = OdDbObjectContextInterface::queryFor(impl->m_mtext.get());
    // The result is dropped: the value returned below tells only of the attribute's own context,
    // even if the MText did not take it.
    if (!own.isNull()) (void)own->addContext(impl->m_mtext.get(), context);
  }
  return OdDbObjectContextTextPE::addContext(object, context);
}

void odDbRegisterTextObjectContextPEs() {
  // The text extension goes before the attribute one, which names it as its base class.
  OdDbObjectContextMTextPE::rxInit();
  OdDbObjectContextTextPE::rxInit();
  OdDbObjectContextAttributePE::rxInit();
  odDbAttachObjectContextPE(OdDbMText::desc(), OdDbObjectContextMTextPE::desc());
  // Texts and attribute definitions share one extension object.
  const OdRxObjectPtr text = OdDbObjectContextTextPE::desc()->createInstance();
  // A class whose descriptor is still null is skipped, as are both when the interface has none.
  for (OdRxClass* kind : {OdDbText::desc(), OdDbAttributeDefinition::desc()})
    if (kind && OdDbObjectContextInterface::desc()) kind->addExtension(OdDbObjectContextInterface::desc(), text.get());
  odDbAttachObjectContextPE(OdDbAttribute::desc(), OdDbObjectContextAttributePE::desc());
}

void odDbUnregisterTextObjectContextPEs() {
  // All four classes are detached while the extension classes still exist; those are then taken
  // down in reverse order, derived before base.
  for (OdRxClass* kind : {OdDbAttribute::desc(), OdDbAttributeDefinition::desc(), OdDbText::desc(), OdDbMText::desc()})
    odDbDetachObjectContextPE(kind);
  OdDbObjectContextAttributePE::rxUninit();
  OdDbObjectContextTextPE::rxUninit();
  OdDbObjectContextMTextPE::rxUninit();
}
