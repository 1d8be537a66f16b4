#pragma once
// Ids the cache meets may be redirected to another object (an id of a referenced drawing standing
// for one of its host); what an id stands for is known only to the drawing's own layer, which
// installs the answer. Until then every id stands for itself.

class OdDbIdStub;

using OdGsIdResolver = OdDbIdStub* (*)(OdDbIdStub* id);

void odGsSetIdResolver(OdGsIdResolver resolver);
// The object the id stands for: itself unless redirected; null for a redirection without target.
OdDbIdStub* odGsResolvedId(OdDbIdStub* id);
