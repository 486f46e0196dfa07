// The texts of the console trace and the three line groups built from them.
#pragma once

#include <cstdint>
#include <string_view>

#include "records.h"

namespace contention {

inline constexpr std::string_view check = "Checking time slot: ";
inline constexpr std::string_view collisionsStr = "  collisions: ";
inline constexpr std::string_view backing = ": backing off to slot ";
inline constexpr std::string_view dashes = "--------------------------------------------------\n";
inline constexpr std::string_view stationStr = "\tStation ";
inline constexpr std::string_view successWord = " Success! ";
inline constexpr std::string_view noAttemptLine = "\tNO ATTEMPTS\n";

// A line of hyphens, then "Checking time slot: " and the slot; ends the line with a flush.
void printSlotHeader(int64_t slot);

// "\tStation n: backing off to slot X  collisions: c"; ends the line with a flush.
void printBackoffLine(int stationNumber, const stations& station);

// A line of hyphens and an empty line; the flush ends every slot's output.
void printSlotCloser();

// "\tStation n Success! " without a line end: what follows the success word is each
// program's own.
void printSuccessStart(int stationNumber);

}  // namespace contention
