#pragma once
// Registration of the stored index objects, the layer filter and the filtered block iterators;
// removal in the opposite order.

void odDbRegisterIndexClasses();
void odDbUnregisterIndexClasses();
