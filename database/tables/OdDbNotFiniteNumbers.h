#pragma once
// After a load: the stored numbers that are not finite of the header and of the records a drawing
// draws with are taken as absent, and the host hears of them.

class OdDbDatabase;

// Each header variable (the dimension variables with them) and each record of the block, linetype,
// text style and dimension style tables that holds a number that is not finite takes the value it
// has without it; the host hears how many did and which was first
// (OdDbHostAppServices::noteNotFiniteRecords).
void odDbTakeNotFiniteNumbersAsAbsent(OdDbDatabase* database);
