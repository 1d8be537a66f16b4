#pragma once
// The heap of a program that loads drawings.

// Reserves the heap a load grows into and asks the system to back it with large pages: a drawing's
// objects touch thousands of fresh small pages otherwise, and taking each one costs more than the
// work done in it. Blocks up to some megabytes stay on the heap instead of taking mappings of their
// own. Call once at the start of main, before the engine starts; a system without large pages
// keeps small ones.
void prepareProcessHeap();

// While a memory limit bounds what the process may map, the heap grows by what it needs and no
// reserve on top (a reserve would fail a growth the limit allows); false brings the reserve back.
void holdHeapGrowthToNeed(bool held);
