#include "text/OdTextLibrary.h"

#include "text/fields/OdFieldEvaluatorModule.h"
#include "text/services/OdDbRootModule.h"

void odTextRegisterLibrary() {
  acquireRootModule();
  odFieldEvaluatorModuleInit();
}

void odTextUnregisterLibrary() {
  odFieldEvaluatorModuleUninit();
  releaseRootModule();
}
