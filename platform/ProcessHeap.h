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

// While a memory limit bounds one drawing's work, that work's memory is what the process maps
// anew. The heap holds memory that earlier work freed and a drawing would take without mapping any
// (the free blocks of the heap, and the room reserved for the heaps of other threads): the drawing
// would then meet its limit or not by what the batch converted before it. While one of these
// lives, every thread allocates from the one heap, whose free blocks are taken out of use; they
// come back at its end. Construct it where nothing lets the heap grow (the limit set to what the
// process holds): every block it takes then comes out of the free ones.
class FreeHeapTaken {
 public:
  FreeHeapTaken();
  ~FreeHeapTaken();
  FreeHeapTaken(const FreeHeapTaken&) = delete;
  FreeHeapTaken& operator=(const FreeHeapTaken&) = delete;

 private:
  // The blocks taken, each holding the next one's address.
  void* m_blocks = nullptr;
};
