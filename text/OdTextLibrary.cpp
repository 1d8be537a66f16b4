#include "text/OdTextLibrary.h"

#include "database/core/OdDbTextHooks.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/object/OdDbClassRegistration.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/explode/OdTextExplodeMakers.h"
#include "text/fields/OdFieldEvaluatorModule.h"
#include "text/mtext/MTextCodePages.h"
#include "text/mtext/OdDbMText.h"
#include "text/services/OdDbRootModule.h"

namespace {

// The text library's rows of the built-in class table.
constexpr OdDbBuiltinClass kTextClasses[] = {ODDB_BUILTIN_CLASS(OdDbText), ODDB_BUILTIN_CLASS(OdDbAttribute),
                                             ODDB_BUILTIN_CLASS(OdDbAttributeDefinition),
                                             ODDB_BUILTIN_CLASS(OdDbMText)};

// The hooks installed before this library; its own answer the context data of texts and pass
// every other object on to them.
OdDbEntityHooks g_previousHooks;
OdDbEntityHooks g_textHooks;
constexpr OdDbTextHooks kDecodingHooks = {decodeTextForStyleCodePage};

OdDbObjectContextDataPtr contextDataOfTexts(const OdDbObject* object, const OdDbAnnotationScale* context) {
  OdDbObjectContextDataPtr data = textContextData(object, context);
  if (!data.isNull() || !g_previousHooks.referenceContextData) return data;
  return g_previousHooks.referenceContextData(object, context);
}

}  // namespace

void odTextRegisterLibrary() {
  acquireRootModule();
  odFieldEvaluatorModuleInit();
  registerBuiltinClasses(kTextClasses);
  odDbRegisterTextContextDataClasses();
  g_previousHooks = odDbEntityHooks();
  g_textHooks = g_previousHooks;
  g_textHooks.referenceContextData = contextDataOfTexts;
  odDbInstallEntityHooks(&g_textHooks);
  odDbInstallTextHooks(&kDecodingHooks);
  odTextInstallExplodeMakers(true);
}

void odTextUnregisterLibrary() {
  odTextInstallExplodeMakers(false);
  odDbInstallTextHooks(nullptr);
  odDbInstallEntityHooks(&g_previousHooks);
  odDbUnregisterTextContextDataClasses();
  unregisterBuiltinClasses(kTextClasses);
  odFieldEvaluatorModuleUninit();
  releaseRootModule();
}
