// Checks a whole trace held in memory against the rules of its program and the numbers of its
// random-number file, as the tests of the programs do: lines compared byte for byte, the
// numbers given as a list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trace_replay.h"

namespace traceCheck {

// The replay's statistics and the first fault.
struct checkResult : traceStatistics {
  std::string fault;  // "line N: expected ..., found ...: why", empty when the trace obeys
};

checkResult checkTrace(std::string_view trace, const std::vector<int32_t>& numbers,
                       const traceProgram& program, traceEnd end);

// The lines of a trace in memory.
class stringLines : public lineSource {
 public:
  explicit stringLines(std::string_view trace) : rest(trace) {}
  bool next(traceLine& line) override;

 private:
  std::string_view rest;
};

// The numbers of a file given as a list; the last one is reused once the list runs out. With
// a message for a word that is not a number, that word follows the list instead: the draw
// after the list's last number stops the run with the message.
class listedNumbers : public numberSource {
 public:
  explicit listedNumbers(const std::vector<int32_t>& numbers, std::string badWord = {})
      : numbers(numbers), badWord(std::move(badWord)) {}
  std::optional<numberTaken> take() override;
  std::string stopMessage() const override { return badWord; }

 private:
  const std::vector<int32_t>& numbers;
  std::string badWord;
  std::size_t taken = 0;
};

// Receives the explained lines and keeps none.
class ignoredExplanations : public explanationSink {
 public:
  void explain(const traceLine& /*line*/, const lineNote& /*note*/) override {}
};

}  // namespace traceCheck
