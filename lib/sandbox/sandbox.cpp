/*
 * Supplies the allowance for compiler runs and the words that name the limit which ended a run.
 */
#include "sandbox.h"

namespace sandbox {

limits compilerLimits() {
  // Starts from the struct's defaults, so what is not set below keeps them, such as 64 open files
  // and 16 MiB of /tmp.
  limits limit;
  limit.cpuSeconds = 30;
  limit.wallSeconds = 90;
  // 1 GiB of address space for each process, twice the default of 512 MiB.
  limit.memoryBytes = 1ULL << 30;
  limit.processes = 32;
  return limit;
}

const char* limitName(limitHit hit) {
  switch (hit) {
    case limitHit::none: return "none";
    case limitHit::cpu: return "CPU time";
    case limitHit::wall: return "wall clock";
    case limitHit::output: return "output size";
    case limitHit::memory: return "memory";
    case limitHit::workFolder: return "work folder size";
  }
  // Reached only by a value outside the enumeration, as the switch has a case for each limitHit
  // and no default.
  return "none";
}

}  // namespace sandbox
