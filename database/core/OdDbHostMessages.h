#pragma once
// The host services that format messages and take warnings for a database: its own, or a quiet
// default when it has none, so that reports never depend on a host being attached.

class OdDbDatabase;
class OdDbHostAppServices;

OdDbHostAppServices& hostServicesFor(const OdDbDatabase* database);
