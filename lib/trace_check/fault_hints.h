// The hint of a wrong line: the rule that the line due follows, in words, without the line
// due or any value of it, so that a student is led to the mistake without being handed the
// answer ("the collision count after a collision is one more than before").
#pragma once

#include <string>
#include <string_view>

#include "trace_replay.h"

namespace traceCheck {

// What is due where the fault is: a line of the trace (its text) or a description of what is
// due instead (such as "the end of the trace"), and the note of the line due, or nullptr.
struct dueForHint {
  std::string_view text;
  bool isLine;
  const lineNote* note;
};

// The hint for a line due and the line found (quoted, or what was found instead of a line);
// reason is the fault's reason, the hint when it is one of the rules in words that tell no
// value.
std::string hintOf(const dueForHint& due, std::string_view found, std::string_view reason);

}  // namespace traceCheck
