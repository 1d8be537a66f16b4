#pragma once
// Registration of the section plane, its settings and manager, and the model documentation view
// styles; removal in the opposite order.

void odDbRegisterSectionClasses();
void odDbUnregisterSectionClasses();
