#pragma once
// After a load: the stored numbers that are not finite of the header and of the records a drawing
// draws with are taken as absent, and the host hears of them; and the kinds of repair of such
// numbers, which the readers note in the host's repair report.

class OdDbDatabase;
struct OdDbRepairKind;

// An entity left out, with what it holds, for a number that is not finite (the loaders, and a
// solid's model).
extern const OdDbRepairKind kNotFiniteEntityLeftOut;
// A table record or header variable whose number that is not finite is taken as absent; the
// record ('LTYPE "DASHX"', "header variable $LTSCALE") with what it took ("a continuous line").
extern const OdDbRepairKind kNotFiniteValueTakenAsAbsent;

// Each header variable (the dimension variables with them) and each record of the block, linetype,
// text style and dimension style tables that holds a number that is not finite takes the value it
// has without it, each noted (kNotFiniteValueTakenAsAbsent).
void odDbTakeNotFiniteNumbersAsAbsent(OdDbDatabase* database);
