#include "backoff_variant.h"

#include <array>
#include <span>

#include "backoff.h"
#include "float_text.h"
#include "output.h"
#include "records.h"
#include "success_markers.h"
#include "success_report.h"
#include "trace_texts.h"

namespace exercises {
namespace {

using contention::stations;

// The numbers of one variant, drawn when a run first takes them; every run reads them from
// the start, as each program reads the file.
class drawnNumbers {
 public:
  drawnNumbers(splitMix64& generator, const variantRules& rules)
      : generator(generator), rules(rules) {}

  // The next number of a run that has taken taken of them; nullopt past mostNumbers.
  std::optional<int32_t> take(std::size_t& taken) {
    if (taken == numbers.size()) {
      if (numbers.size() == mostNumbers) return std::nullopt;
      numbers.push_back(
          static_cast<int32_t>(drawBetween(generator, rules.lowestNumber, rules.highestNumber)));
    }
    return numbers[taken++];
  }

  std::vector<int32_t> numbers;

 private:
  splitMix64& generator;
  const variantRules& rules;
};

void addText(std::string& out, std::string_view text) { out.append(text); }

void addNumber(std::string& out, int64_t number) {
  std::array<char, contention::numberRoom> room{};
  out.append(room.data(), contention::append(room.data(), number));
}

void addSlotHeader(std::string& out, int64_t slot) {
  addText(out, contention::dashes);
  addText(out, contention::check);
  addNumber(out, slot);
  out += '\n';
}

void addBackoffLine(std::string& out, int stationNumber, const stations& station) {
  addText(out, contention::stationStr);
  addNumber(out, stationNumber);
  addText(out, contention::backing);
  addNumber(out, station.arrivalTimeSlot);
  addText(out, contention::collisionsStr);
  addNumber(out, station.collisions);
  out += '\n';
}

void addSlotCloser(std::string& out) {
  addText(out, contention::dashes);
  out += '\n';
}

void addSuccessReport(std::string& out, int stationNumber, int64_t slot) {
  std::array<char, contention::successReportRoom> room{};
  out.append(room.data(), contention::appendSuccessReport(room.data(), stationNumber, slot));
}

// The run of pt1b-solver and pt1ab-solver, whose traces differ only in their success lines.
struct traceRun {
  std::string pt1b;
  std::string pt1ab;
  success first{};
  success sixth{};
};

constexpr contention::programSizes traceSizes = contention::pt1bSizes;
constexpr int traceLastStation = traceSizes.stationsExamined - 1;
constexpr int32_t traceAllSuccesses = traceSizes.stationsExamined;

// Station n's success in slot s, the transmissions-th of the run, in both traces; whether it
// ends the run.
bool addTraceSuccess(traceRun& run, int n, int64_t s, int32_t transmissions) {
  const bool last = transmissions == traceAllSuccesses;
  addText(run.pt1b, contention::stationStr);
  addNumber(run.pt1b, n);
  addText(run.pt1b, contention::successWord);
  if (n == 0) {
    addText(run.pt1b, contention::stationZeroMarker);
  } else {
    addText(run.pt1b, last ? contention::finalMarker : contention::successMarker);
  }
  addSuccessReport(run.pt1ab, n, s);
  if (transmissions == 1) {
    addText(run.pt1ab, contention::firstMarker);
  } else {
    addText(run.pt1ab, last ? contention::finalMarker : contention::successMarker);
  }
  if (last) {
    addSlotCloser(run.pt1b);
    addSlotCloser(run.pt1ab);
  }
  if (transmissions == 1) run.first = {n, s};
  if (last) run.sixth = {n, s};
  return last;
}

// Both traces up to the sixth success; nullopt when it falls after rules.latestLastSuccess or
// the file would need more than mostNumbers.
std::optional<traceRun> runTraces(drawnNumbers& numbers, const variantRules& rules) {
  traceRun run;
  std::array<stations, contention::stationRecords> st{};
  std::vector<int32_t> timeArray(static_cast<std::size_t>(rules.latestLastSuccess) + 1, 0);
  // Attempts past the latest slot examined are not counted: no slot beyond it is examined.
  const contention::slotTables tables{timeArray, {}};
  std::size_t taken = 0;
  int32_t transmissions = 0;
  for (int64_t s = 0; s <= rules.latestLastSuccess; ++s) {
    const auto slot = static_cast<std::size_t>(s);
    addSlotHeader(run.pt1b, s);
    addSlotHeader(run.pt1ab, s);
    for (int n = 0; n <= traceLastStation; ++n) {
      stations& station = st[n];
      if (timeArray[slot] == 1 && station.arrivalTimeSlot == s) {
        if (addTraceSuccess(run, n, s, ++transmissions)) return run;
      } else if (station.arrivalTimeSlot == s || s == 0) {
        const std::optional<int32_t> r = numbers.take(taken);
        if (!r) return std::nullopt;
        contention::applyBackoff(station, *r, tables);
        addBackoffLine(run.pt1b, n, station);
        addBackoffLine(run.pt1ab, n, station);
      } else if (timeArray[slot] == 0 && n == traceLastStation) {
        addText(run.pt1b, contention::noAttemptLine);
        addText(run.pt1ab, contention::noAttemptLine);
      }
    }
    addSlotCloser(run.pt1b);
    addSlotCloser(run.pt1ab);
  }
  return std::nullopt;
}

constexpr contention::programSizes reportSizes = contention::pt1cSizes;
constexpr int reportLastStation = reportSizes.stationsExamined - 1;

// pt1c-solver's report: a banner, the slot, then the success of station n in slot s.
std::string finalReport(int n, int64_t s) {
  std::string out = "\n";
  addText(out, contention::reportAsterisks);
  addText(out, contention::reportTitle);
  addText(out, contention::reportAsterisks);
  addText(out, contention::check);
  addNumber(out, s);
  out += '\n';
  addSuccessReport(out, n, s);
  out += '\n';
  return out;
}

struct reportRun {
  std::string report;
  success last;
};

// pt1c-solver's silent run: the stations waiting alone for a slot transmit, the others collide
// and draw in increasing number; a station that transmitted sends again nextPacketDelay slots
// later. nullopt when no report comes within its slots or the file would need more than
// mostNumbers.
std::optional<reportRun> runReport(drawnNumbers& numbers) {
  std::array<stations, contention::stationRecords> st{};
  std::size_t taken = 0;
  int32_t firstTransmissions = 0;
  for (int64_t s = 0; s < static_cast<int64_t>(reportSizes.slots); ++s) {
    int32_t attempts = 0;
    for (int n = 0; n <= reportLastStation; ++n) attempts += st[n].arrivalTimeSlot == s ? 1 : 0;
    for (int n = 0; n <= reportLastStation; ++n) {
      stations& station = st[n];
      if (station.arrivalTimeSlot != s) continue;
      if (attempts == 1) {
        ++station.packetsTransmitted;
        if (station.packetsTransmitted == 1 &&
            ++firstTransmissions == reportSizes.stationsExamined) {
          return reportRun{finalReport(n, s), {n, s}};
        }
        station.arrivalTimeSlot = s + contention::nextPacketDelay;
        station.collisions = 0;
        break;
      }
      const std::optional<int32_t> r = numbers.take(taken);
      if (!r) return std::nullopt;
      contention::rescheduleAfterCollision(station, *r);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<backoffVariant> drawBackoffVariant(splitMix64& generator, const variantRules& rules) {
  drawnNumbers numbers(generator, rules);
  std::optional<traceRun> traces = runTraces(numbers, rules);
  if (!traces || traces->sixth.slot < rules.earliestLastSuccess) return std::nullopt;
  std::optional<reportRun> report = runReport(numbers);
  if (!report) return std::nullopt;
  return backoffVariant{std::move(numbers.numbers),
                        std::move(traces->pt1b),
                        std::move(traces->pt1ab),
                        std::move(report->report),
                        traces->first,
                        traces->sixth,
                        report->last};
}

std::string numberFileText(const std::vector<int32_t>& numbers) {
  constexpr std::size_t perLine = 20;
  std::string out;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    addNumber(out, numbers[i]);
    out += (i + 1) % perLine == 0 || i + 1 == numbers.size() ? '\n' : ' ';
  }
  return out;
}

std::string slotTimeText(int64_t slot) {
  std::array<char, contention::floatTextRoom> room{};
  return {room.data(), contention::appendDefaultFloat(room.data(), contention::slotTime(slot))};
}

uint64_t numbersHash(const std::vector<int32_t>& numbers) {
  constexpr uint64_t offsetBasis = 0xcbf29ce484222325U;
  constexpr uint64_t prime = 0x100000001b3U;
  constexpr unsigned byteBits = 8;
  uint64_t hash = offsetBasis;
  for (const int32_t number : numbers) {
    auto bits = static_cast<uint32_t>(number);
    for (int byte = 0; byte < 4; ++byte, bits >>= byteBits) {
      hash = (hash ^ (bits & 0xffU)) * prime;
    }
  }
  return hash;
}

}  // namespace exercises
