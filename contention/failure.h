// Messages on standard error: one line each, "program: message".
#pragma once

#include <string_view>

namespace contention {

// The program's name as it prefixes every message. Each program defines it; it is
// constant-initialised, so it is usable during start-up as well.
extern const char* const programName;

// Writes out what standard output holds so far, prints "program: message" on standard error
// and ends the process with exit status 1.
[[noreturn]] void fail(std::string_view message);

// Prints "program: message" on standard error; the run goes on.
void warn(std::string_view message);

// From now on warn() prints nothing (nor commandLine::reportAt(), which prints through it);
// fail() still does. For a check of one file among many whose only message is to be the one
// that ends it.
void silenceWarnings();

}  // namespace contention
