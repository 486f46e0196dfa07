// The reasons of a line that belongs to another station of the slot than the one due, or to a
// station that has finished.
#include "line_text.h"
#include "output.h"
#include "replay_core.h"

namespace traceCheck::replayCore {
namespace {

// Whether station m has a line in slot s after station n's: all stations have one in slot 0,
// and later those scheduled in the slot, in increasing number.
bool hasLineAfter(const replay& run, int m, int n, int64_t s) {
  return m > n && m < run.program.stationsExamined && (s == 0 || run.st[m].arrivalTimeSlot == s);
}

// Whether station m, numbered below n, drew in slot s, so that its line there came before.
bool hadLineBefore(const replay& run, int m, int n, int64_t s) {
  return m < n && (s == 0 || run.scheduledIn[m] == s);
}

// Whether the text starts with the words of a trace text, its blanks, tabs and newline aside,
// and what follows them.
bool startsWithWordsOf(std::string_view& text, std::string_view words) {
  std::size_t at = 0;
  for (char byte : words) {
    if (byte == ' ' || byte == '\t' || byte == '\n') continue;
    if (at == text.size() || text[at] != byte) return false;
    ++at;
  }
  text.remove_prefix(at);
  return true;
}

std::string stationsRange(const replay& run) {
  return "0 to " + std::to_string(run.program.stationsExamined - 1);
}

}  // namespace

int stationAfter(const replay& run, int n, int64_t s) {
  for (int m = n + 1; m < run.program.stationsExamined; ++m) {
    if (hasLineAfter(run, m, n, s)) return m;
  }
  return -1;
}

bool beginsAsStationLine(replay& run, std::string_view found, int m) {
  std::array<char, 64> startText{};
  char* at = contention::append(startText.data(), contention::stationStr);
  at = contention::append(contention::append(at, int64_t{m}), ":");
  const std::string_view start(startText.data(), static_cast<std::size_t>(at - startText.data()));
  return withoutBlanks(found, run.foundRoom).starts_with(withoutBlanks(start, run.partRoom));
}

std::string reasonOfOtherNumber(const replay& run, int n, int m, int64_t s) {
  const std::string due = "station " + std::to_string(n) + " is due: ";
  const std::string stations = ", " + stationsRange(run);
  // A trace that counts from 1 shows it first at station 0's line of slot 0.
  if (m == n + 1 && ((n == 0 && s == 0) || m == run.program.stationsExamined)) {
    return due + "stations are numbered from 0" + stations;
  }
  if (hasLineAfter(run, m, n, s)) {
    return due + "stations are examined in increasing number" + stations;
  }
  const std::string other = due + "the line found is station " + std::to_string(n) +
                            "'s line with the number of station " + std::to_string(m);
  if (m >= run.program.stationsExamined) return other + "; the stations are " + stationsRange(run);
  if (hasFinished(run, m)) return other + "; " + finishedStation(run, m);
  if (hadLineBefore(run, m, n, s)) {
    return other + ", whose line in slot " + std::to_string(s) + " came before";
  }
  return other + ", which has no attempt in slot " + std::to_string(s);
}

std::string reasonOfLineDueNext(const replay& run, int n, int m) {
  return "station " + std::to_string(n) + " is due: the line found is station " +
         std::to_string(m) + "'s, the one due after it; stations are examined in increasing " +
         "number, " + stationsRange(run);
}

int stationNamedBy(replay& run, std::string_view found) {
  std::string_view words = withoutBlanks(found, run.foundRoom);
  if (!startsWithWordsOf(words, contention::stationStr)) return -1;
  std::size_t digits = 0;
  while (digits < words.size() && words[digits] >= '0' && words[digits] <= '9') ++digits;
  const std::optional<int64_t> m = canonicalNumber(words.substr(0, digits));
  if (!m || *m >= static_cast<int64_t>(mostStations)) return -1;
  words.remove_prefix(digits);
  if (startsWithWordsOf(words, ":") || startsWithWordsOf(words, contention::successWord) ||
      startsWithWordsOf(words, contention::reportTransmitted)) {
    return static_cast<int>(*m);
  }
  return -1;
}

bool hasFinished(const replay& run, int m) {
  if (m < 0 || m >= run.program.stationsExamined || run.successSlotOf[m] < 0) return false;
  switch (run.program.kind) {
    case traceKind::slotTrace:
    case traceKind::reportedTrace: return true;
    case traceKind::generatorTrace: return run.successSlotOf[m] >= slotAfterSuccess;
    case traceKind::finalReport: break;
  }
  return false;
}

std::string finishedStation(const replay& run, int m) {
  const std::string station = "station " + std::to_string(m);
  const std::string where =
      std::to_string(run.successSlotOf[m]) + " (line " + std::to_string(run.successLineOf[m]) + ")";
  if (run.program.kind == traceKind::generatorTrace) {
    return station + " succeeded in slot " + where + ", and a success after slot " +
           std::to_string(slotAfterSuccess - 1) + " sends a station back to slot " +
           std::to_string(slotAfterSuccess) + ", which has passed: it sends no more";
  }
  return station + " sent its only packet in slot " + where + "; in " +
         std::string(run.program.name) + " a station sends one packet";
}

}  // namespace traceCheck::replayCore
