#include "gs/cache/OdGsRegenContext.h"

#include "gs/model/OdGsBaseModel.h"

OdGsRegenContext::OdGsRegenContext(OdGsBaseVectorizer& v, OdGsViewImpl& w, OdGsBaseModel& m, OdInt32 index,
                                   const OdGiDrawable* rootDrawable)
    : vectorizer(v), view(w), model(m), viewIndex(index), root(rootDrawable), changedMask(m.viewChangedMask(index)) {}
