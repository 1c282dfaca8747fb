#pragma once
// Loops over every pixel of a picture get copies for newer instruction sets,
// so the compiler can take three interleaved bytes apart (or put them
// together) in vectors; the sanitizer build keeps one plain copy.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define CORVALA_PIXEL_LOOP __attribute__((target_clones("avx2", "ssse3", "default")))
#else
#define CORVALA_PIXEL_LOOP
#endif
