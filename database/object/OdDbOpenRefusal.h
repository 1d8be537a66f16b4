#pragma once
// While a load reads objects on several threads (database threading mode 2 with deferred
// releases), an open of an object that is not pinned is refused with OdError 39; a thread that
// gives the flag learns of every refusal it met, even one its caller swallowed. Null stops it.
void odDbNoteRefusedOpensOnThisThread(bool* refused);
