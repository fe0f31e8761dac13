#include "app/HeapPolicy.h"

// <cstdlib> first: it is what defines __GLIBC__ on glibc, and without it the test below would
// quietly compile the policy out.
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace app {

void KeepFreedHeapForNextFrame() {
#ifdef __GLIBC__
    // On a machine without a GPU the window draws through Mesa's software driver, which takes
    // about 2 MiB from the drawing thread's heap for every frame, in blocks of 64 KiB and up, and
    // frees them from its rasteriser threads once the frame is drawn. By default glibc gives the
    // freed top of the heap back to the system as soon as it passes 128 KiB and hands out every
    // block from 128 KiB up as a mapping of its own, so each frame took all of those pages back,
    // each with a system call and a page fault: dozens of brk calls a frame, and the drawing
    // thread's time nearly doubled. So blocks under 4 MiB come from the heap, and freed memory up
    // to 16 MiB (several frames of the driver's) stays with the process. Bigger blocks (the
    // driver's of 8 MiB) still get a mapping of their own and go back at once, which keeps the
    // program's peak memory where it was.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

}  // namespace app
