/* <malloc.h> for the browser build: its C library reports the allocator's figures only in the
   older struct mallinfo (int fields); the profiler reads the wider mallinfo2. Only on the
   include path of the browser build. */
#pragma once
#include_next <malloc.h>

#include <stddef.h>

struct mallinfo2 {
    size_t arena, ordblks, smblks, hblks, hblkhd, usmblks, fsmblks, uordblks, fordblks, keepcost;
};

static inline struct mallinfo2 mallinfo2(void) {
    const struct mallinfo m = mallinfo();
    struct mallinfo2 r = {(size_t)m.arena,    (size_t)m.ordblks,  (size_t)m.smblks,   (size_t)m.hblks,
                          (size_t)m.hblkhd,   (size_t)m.usmblks,  (size_t)m.fsmblks,  (size_t)m.uordblks,
                          (size_t)m.fordblks, (size_t)m.keepcost};
    return r;
}
