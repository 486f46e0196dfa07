// pt1c-plain: the yardstick of bench/pt1c-silent-run. The algorithm of pt1c-solver written the
// plain way: the numbers through std::ifstream >> int, the report through std::cout, and the
// full tables of the run (station records, attempts per slot, slot records) as global arrays.
// On a file of valid numbers it prints what pt1c-solver prints; it judges no word and reports
// no error, so it is a measuring stick, not a program to install.
#include <fstream>
#include <iostream>

struct timeSlot {
  int timeOfTransmission;
  int totalCollisions;
  bool collided;
  bool transmitted;
};

struct stations {
  long long arrivalTimeSlot;  // 64 bits: a backoff can reach 2^31 - 1 slots ahead
  long long collisions;
  int packetsTransmitted;
  int backoff;
  timeSlot A;
};

const int numberOfSlots = 100000;
const int numberOfStations = 5;

stations st[6];
int timeArray[numberOfSlots];
timeSlot t[numberOfSlots];
std::ifstream inputFile;
int numFromFile = 0;

// Takes the next number; when the file has run out, the last one stays.
void readNumber() {
  int number = 0;
  if (inputFile >> number) numFromFile = number;
}

void countAttempt(long long slot) {
  if (slot < numberOfSlots) ++timeArray[slot];
}

void backoffDraw(stations& station) {
  station.arrivalTimeSlot += 1;
  station.collisions += 1;
  readNumber();
  // From 31 collisions on, 2^c lies above every number of the file: the backoff is the number.
  station.backoff = station.collisions > 30 ? numFromFile : numFromFile % (1 << station.collisions);
  station.arrivalTimeSlot += station.backoff;
  countAttempt(station.arrivalTimeSlot);
  if (station.arrivalTimeSlot < numberOfSlots) ++t[station.arrivalTimeSlot].totalCollisions;
}

int main() {
  inputFile.open("Lumaro_part1_rn.txt");
  int firstTransmissions = 0;
  bool end = false;
  for (long long timeSlot = 0; timeSlot < numberOfSlots && !end; ++timeSlot) {
    for (int n = 0; n < numberOfStations && !end; ++n) {
      stations& station = st[n];
      if (timeArray[timeSlot] == 1 && station.arrivalTimeSlot == timeSlot) {
        ++station.packetsTransmitted;
        if (station.packetsTransmitted == 1) ++firstTransmissions;
        if (firstTransmissions == numberOfStations && station.packetsTransmitted == 1) {
          std::cout << "\n****************************************************\nPart1c: \n"
                    << "****************************************************\n"
                    << "Checking time slot: " << timeSlot << std::endl
                    << "Station " << n << " has successfully transmitted\n"
                    << "in slot number " << timeSlot << " which is "
                    << static_cast<double>(timeSlot) * 51.2 << " micro seconds\n";
          end = true;
        } else {
          station.arrivalTimeSlot = timeSlot + 3;
          countAttempt(station.arrivalTimeSlot);
          station.collisions = 0;
        }
      } else if (station.arrivalTimeSlot == timeSlot) {
        backoffDraw(station);
      }
    }
  }
  inputFile.close();
  return 0;
}
