#pragma once
// The processor's vector registers, left clean before long work. Qt 6.4's string hash (every
// QHash or QSet look-up by text) takes a path with 256-bit registers on processors with VAES
// and AVX-512 and returns without clearing their upper halves; until something clears them,
// every SSE instruction of ours waits on them, and reading a recordset's rows took twice as
// long right after a few look-ups. Clearing them costs a few cycles.

namespace win {

inline void ClearVectorUpperHalves() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (avx)
        asm volatile("vzeroupper" ::
                         : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
                           "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
#endif
}

} // namespace win
