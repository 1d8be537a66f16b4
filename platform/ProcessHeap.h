#pragma once
// The heap of a program that loads drawings.

// Reserves the heap a load grows into and asks the system to back it with large pages: a drawing's
// objects touch thousands of fresh small pages otherwise, and taking each one costs more than the
// work done in it. Blocks up to some megabytes stay on the heap instead of taking mappings of their
// own. Call once at the start of main, before the engine starts; a system without large pages
// keeps small ones. Under an address-space limit the process was given nothing is reserved: the
// heap grows by what it needs, as the C library grows it.
void prepareProcessHeap();
