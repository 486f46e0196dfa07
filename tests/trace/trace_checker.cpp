#include "trace_checker.h"

#include <charconv>
#include <map>
#include <optional>

namespace traceCheck {
namespace {

// The trace's lines as a reader sees them, without their newlines.
constexpr std::string_view hyphens = "--------------------------------------------------";
constexpr std::string_view headerText = "Checking time slot: ";
constexpr std::string_view stationText = "\tStation ";
constexpr std::string_view backingText = ": backing off to slot ";
constexpr std::string_view collisionsText = "  collisions: ";
constexpr std::string_view successText = " Success! ";
constexpr std::string_view noAttemptsText = "\tNO ATTEMPTS";

constexpr int64_t slotAfterSuccess = 2;

// A line that breaks a rule.
struct faultFound {
  std::size_t line;  // counted from 1
  std::string what;
};

// A stopped trace has ended at an end-of-line.
struct traceStopped {};

std::string shown(std::string_view text) {
  std::string out = "\"";
  for (char c : text) out += c == '\t' ? std::string("\\t") : std::string(1, c);
  return out + "\"";
}

int64_t modOperandOf(int64_t c) { return c >= 31 ? 2147483647 : (int64_t{1} << c) - 1; }

struct replay {
  const std::vector<int32_t>& numbers;
  const traceProgram& program;
  bool mayStop;

  std::vector<std::string_view> lines{};
  std::size_t next = 0;
  bool atEndOfLine = true;  // the lines taken so far end with an end-of-line (a flush)

  std::array<int64_t, mostStations> arrivalTimeSlot{};
  std::array<int64_t, mostStations> collisions{};
  std::array<int64_t, mostStations> scheduledIn{};  // the slot of the station's latest draw
  std::map<int64_t, int64_t> timeArray{};           // attempts per slot, every slot kept
  std::size_t numbersTaken = 0;
  checkResult result{};
};

[[noreturn]] void faultAt(std::size_t line, std::string what) {
  throw faultFound{line, std::move(what)};
}

bool atTraceEnd(const replay& run) { return run.next == run.lines.size(); }

// Ends the check when the trace has no more lines where the line described by what is due:
// cleanly for a stopped trace that ends at an end-of-line, with a fault otherwise.
void requireLine(const replay& run, const std::string& what) {
  if (!atTraceEnd(run)) return;
  if (run.mayStop && run.atEndOfLine) throw traceStopped{};
  faultAt(run.next + 1, "the trace ends where " + what + " should follow");
}

// Takes the next line, described by what; endsWithFlush says whether the program ends it with
// an end-of-line, after which a stopped trace may end.
std::string_view takeLine(replay& run, const std::string& what, bool endsWithFlush) {
  requireLine(run, what);
  run.atEndOfLine = endsWithFlush;
  return run.lines[run.next++];
}

void expectLine(replay& run, std::string_view expected, bool endsWithFlush) {
  std::string_view line = takeLine(run, shown(expected), endsWithFlush);
  if (line != expected) faultAt(run.next, "expected " + shown(expected) + ", found " + shown(line));
}

void expectEndOfTrace(const replay& run, const std::string& why) {
  if (!atTraceEnd(run))
    faultAt(run.next + 1, "output goes on after " + why + ": " + shown(run.lines[run.next]));
}

void expectSlotHeader(replay& run, int64_t slot) {
  expectLine(run, hyphens, false);
  expectLine(run, std::string(headerText) + std::to_string(slot), true);
}

void expectSlotCloser(replay& run) {
  expectLine(run, hyphens, false);
  expectLine(run, "", true);
}

// A decimal number as the program prints it: digits only, no leading zero.
std::optional<int64_t> canonicalNumber(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::string backoffLineOf(int n) { return "the backoff line of station " + std::to_string(n); }

// Takes station n's backoff line; returns the slot it names after checking that the slot lies
// in [lowest, highest] and that the line shows the collision count c.
int64_t takeBackoffLine(replay& run, int n, int64_t c, int64_t lowest, int64_t highest) {
  const std::string prefix =
      std::string(stationText) + std::to_string(n) + std::string(backingText);
  std::string_view line = takeLine(run, backoffLineOf(n), true);
  const std::string expected =
      shown(prefix + "X" + std::string(collisionsText) + std::to_string(c));
  if (!line.starts_with(prefix))
    faultAt(run.next, "expected " + expected + ", found " + shown(line));
  std::string_view rest = line.substr(prefix.size());
  std::size_t split = rest.find(collisionsText);
  if (split == std::string_view::npos)
    faultAt(run.next, "expected " + expected + ", found " + shown(line));
  std::optional<int64_t> slot = canonicalNumber(rest.substr(0, split));
  std::optional<int64_t> shownCollisions =
      canonicalNumber(rest.substr(split + collisionsText.size()));
  if (!slot || !shownCollisions)
    faultAt(run.next, "expected " + expected + ", found " + shown(line));
  if (*shownCollisions != c) {
    faultAt(run.next, "station " + std::to_string(n) + " shows collisions " +
                          std::to_string(*shownCollisions) + ", expected " + std::to_string(c));
  }
  if (*slot < lowest || *slot > highest) {
    faultAt(run.next, "station " + std::to_string(n) + " backs off to slot " +
                          std::to_string(*slot) + ", outside " + std::to_string(lowest) + " ... " +
                          std::to_string(highest));
  }
  return *slot;
}

int32_t takeNumber(replay& run) {
  if (run.numbers.empty()) faultAt(run.next, "a backoff took a number, but the file holds none");
  ++run.result.numbersRead;
  if (run.numbersTaken < run.numbers.size()) return run.numbers[run.numbersTaken++];
  run.result.numbersReused = true;
  return run.numbers.back();
}

int64_t attemptsIn(const replay& run, int64_t slot) {
  auto entry = run.timeArray.find(slot);
  return entry == run.timeArray.end() ? 0 : entry->second;
}

void schedule(replay& run, int n, int64_t from, int64_t target) {
  run.arrivalTimeSlot[n] = target;
  run.scheduledIn[n] = from;
  ++run.timeArray[target];
}

void noteArrival(replay& run, int n, int64_t slot) {
  run.result.farthestReachedJump =
      std::max(run.result.farthestReachedJump, slot - run.scheduledIn[n]);
}

void replayFirstSlot(replay& run) {
  expectSlotHeader(run, 0);
  for (int n = 0; n < run.program.stationsExamined; ++n) {
    int64_t slot = takeBackoffLine(run, n, 1, 1, 2);
    ++run.result.firstSlotDraws;
    if (slot == 2) ++run.result.firstSlotTwos[n];
    run.collisions[n] = 1;
    schedule(run, n, 0, slot);
  }
  expectSlotCloser(run);
  run.result.lastSlotClosed = 0;
}

void replayBackoff(replay& run, int n, int64_t slot) {
  const int64_t c = run.collisions[n] + 1;
  if (c == 1 && slot == 2) run.result.slotOneSuccessReturned = true;
  // The program takes the number before it prints the line: a trace stopped here by a failed
  // read ends just before it.
  run.result.endsAtNumberRead = atTraceEnd(run);
  requireLine(run, backoffLineOf(n));
  const int64_t upperEnd = takeNumber(run) % modOperandOf(c);
  const int64_t target = takeBackoffLine(run, n, c, slot + 1, slot + 1 + upperEnd);
  if (upperEnd >= 1) {
    ++run.result.backoffsWithRange;
    run.result.backoffFractionSum +=
        static_cast<double>(target - slot - 1) / static_cast<double>(upperEnd);
  }
  run.collisions[n] = c;
  schedule(run, n, slot, target);
}

// Replays slot T >= 1. Returns whether a success in it ended the run.
bool replaySlot(replay& run, int64_t slot) {
  expectSlotHeader(run, slot);
  const int last = run.program.stationsExamined - 1;
  for (int n = 0; n <= last; ++n) {
    if (attemptsIn(run, slot) == 1 && run.arrivalTimeSlot[n] == slot) {
      noteArrival(run, n, slot);
      expectLine(run, std::string(stationText) + std::to_string(n) + std::string(successText),
                 true);
      expectSlotCloser(run);
      if (run.program.endsAtFirstSuccess) return true;
      run.arrivalTimeSlot[n] = slotAfterSuccess;
      run.scheduledIn[n] = slot;
      run.collisions[n] = 0;
    } else if (run.arrivalTimeSlot[n] == slot) {
      noteArrival(run, n, slot);
      replayBackoff(run, n, slot);
    } else if (n == last && attemptsIn(run, slot) == 0) {
      expectLine(run, noAttemptsText, false);
    }
  }
  expectSlotCloser(run);
  run.result.lastSlotClosed = slot;
  return false;
}

void replayRun(replay& run) {
  replayFirstSlot(run);
  for (int64_t slot = 1; run.program.slotLimit == 0 || slot < run.program.slotLimit; ++slot) {
    if (replaySlot(run, slot)) {
      run.result.endedBySuccess = true;
      expectEndOfTrace(run, "the success that ends the run");
      return;
    }
  }
  expectEndOfTrace(run, "the last slot of the run");
}

void splitLines(replay& run, std::string_view trace) {
  while (!trace.empty()) {
    std::size_t newline = trace.find('\n');
    if (newline == std::string_view::npos) {
      faultAt(run.lines.size() + 1, "the trace ends inside a line: " + shown(trace));
    }
    run.lines.push_back(trace.substr(0, newline));
    trace.remove_prefix(newline + 1);
  }
}

}  // namespace

checkResult checkTrace(std::string_view trace, const std::vector<int32_t>& numbers,
                       const traceProgram& program, traceEnd end) {
  replay run{numbers, program, end == traceEnd::stoppedEarly};
  try {
    splitLines(run, trace);
    replayRun(run);
  } catch (const faultFound& fault) {
    run.result.fault = "line " + std::to_string(fault.line) + ": " + fault.what;
  } catch (const traceStopped&) {
  }
  return run.result;
}

}  // namespace traceCheck
