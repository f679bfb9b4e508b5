#pragma once
// The program is built for any x86-64 processor, so its floating-point code uses the
// SSE instructions. The C library's AVX-512 copy and fill routines can leave the upper
// halves of the vector registers in use; on some processors every SSE instruction then
// also waits for the last one that wrote its register, and a loop of divisions runs
// about four times slower. Long numeric loops start by clearing that state.

namespace wavelore {

inline void clearUpperVectorHalves()
{
#if defined(__x86_64__) && !defined(__AVX__)
    // Only the upper halves change, which code built without AVX never uses.
    if (__builtin_cpu_supports("avx"))
        asm volatile("vzeroupper");
#endif
}

}  // namespace wavelore
