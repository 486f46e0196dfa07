// Messages on standard error: one line each, "program: message".
#pragma once

#include <string_view>

namespace contention {

// The program's name as it prefixes every message. Each program defines it; it is
// constant-initialised, so it is usable during start-up as well.
extern const char* const programName;

// Writes out what standard output holds so far, prints "program: message" on standard error
// and ends the process with the failure status: 1 unless setFailureStatus() chose another.
[[noreturn]] void fail(std::string_view message);

// The same with the given exit status, whatever the failure status is.
[[noreturn]] void failWithStatus(int status, std::string_view message);

// The exit status of a failure from now on. The simulators keep 1; the checkers, whose 1 means
// "the input is wrong", give 2 for trouble (input that cannot be read, a failed write, no
// memory), as diff and cmp do.
void setFailureStatus(int status);
int failureStatus();

// Prints "program: message" on standard error; the run goes on.
void warn(std::string_view message);

// From now on warn() prints nothing (nor commandLine::reportAt(), which prints through it);
// fail() still does. For a check of one file among many whose only message is to be the one
// that ends it.
void silenceWarnings();

}  // namespace contention
