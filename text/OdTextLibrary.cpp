#include "text/OdTextLibrary.h"

#include "database/object/OdDbClassRegistration.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/entities/OdDbText.h"
#include "text/fields/OdFieldEvaluatorModule.h"
#include "text/mtext/OdDbMText.h"
#include "text/services/OdDbRootModule.h"

namespace {

// The text library's rows of the built-in class table.
constexpr OdDbBuiltinClass kTextClasses[] = {ODDB_BUILTIN_CLASS(OdDbText), ODDB_BUILTIN_CLASS(OdDbAttribute),
                                             ODDB_BUILTIN_CLASS(OdDbAttributeDefinition),
                                             ODDB_BUILTIN_CLASS(OdDbMText)};

}  // namespace

void odTextRegisterLibrary() {
  acquireRootModule();
  odFieldEvaluatorModuleInit();
  registerBuiltinClasses(kTextClasses);
}

void odTextUnregisterLibrary() {
  unregisterBuiltinClasses(kTextClasses);
  odFieldEvaluatorModuleUninit();
  releaseRootModule();
}
