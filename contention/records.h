// The records and table sizes of the contention model: the state of the stations and of the
// time slots that every simulator keeps for one run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace contention {

// Bookkeeping for one time slot. Only totalCollisions is kept up to date; no trace depends
// on any of the fields, and pt1c-solver, which prints no trace, keeps no table of them.
struct timeSlot {
  int32_t timeOfTransmission;  // the slot of a transmission
  int32_t totalCollisions;     // backoff draws that have scheduled a station into this slot
  bool collided;               // a collision occurred in this slot
  bool transmitted;            // a transmission succeeded in this slot
};

// The state of one station. One record serves every simulator; packetsTransmitted is used by
// pt1c-solver alone and stays 0 elsewhere.
struct stations {
  // The slot of the pending attempt. 64 bits wide: after 31 collisions a backoff is the number
  // read itself, so an attempt can lie 2^31 - 1 slots ahead of any slot of the run.
  int64_t arrivalTimeSlot;
  // Collisions since the start of the run or the program's last reset. 64 bits wide because
  // the endless trace keeps colliding stations forever.
  int64_t collisions;
  int32_t packetsTransmitted;  // successful transmissions of the station
  int32_t backoff;             // slots skipped after the latest collision
  timeSlot A;                  // a slot record of the station's own; unused by every trace
};

// The duration of one slot in microseconds; the time of slot s is s * timeInterval.
inline constexpr double timeInterval = 51.2;

// How many stations a program examines per slot and how many slots its tables hold.
struct programSizes {
  int stationsExamined;  // stations 0 to stationsExamined - 1 take part
  std::size_t slots;     // the slot limit of the run, and the length of timeArray and t where
                         // the program keeps them
};

// Every program holds six station records, whether it examines five or six.
inline constexpr std::size_t stationRecords = 6;

inline constexpr programSizes pt1bSizes{6, 100000};
inline constexpr programSizes pt1abSizes{6, 100000};
inline constexpr programSizes pt1cSizes{5, 100000};
// In pt1c-solver a station that has transmitted has its next packet ready this many slots
// later.
inline constexpr int64_t nextPacketDelay = 3;
// The generator traces keep their counts in a few entries of fixed memory, not in a table
// (trace5/pending_slot_counts.h): backoff-trace5 goes on past its 10000 slots, and
// backoff-trace6 examines only its ten.
inline constexpr programSizes trace5Sizes{5, 10000};
inline constexpr programSizes trace6Sizes{6, 10};

}  // namespace contention
