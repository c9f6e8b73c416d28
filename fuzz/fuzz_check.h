// The fuzz programs' own checks of what a reader must hold to: a check that fails names the
// program and what broke, and aborts, so that libFuzzer keeps the input as a finding.
#ifndef VISTREL_FUZZ_CHECK_H
#define VISTREL_FUZZ_CHECK_H

#include <errno.h>  // program_invocation_short_name

#include <cstdio>
#include <cstdlib>

inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
  std::abort();
}

#endif
