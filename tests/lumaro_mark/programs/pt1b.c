/* A student's pt1b-solver in C: six stations, one packet each, slot by slot up to the sixth
   success, each collision taking the next number of Lumaro_part1_rn.txt. */
#include <stdio.h>
#include <stdlib.h>

#define SLOTS 100000
#define STATIONS 6

/* Counts, for each slot, the stations due to send in it. The 1024 extra elements take back-offs
   that land just past the last slot the loop visits. */
static int scheduled[SLOTS + 1024];
static const char *dashes = "--------------------------------------------------\n";

int main(void) {
  FILE *file = fopen("Lumaro_part1_rn.txt", "r");
  int number = 0, successes = 0, done = 0;
  long arrival[STATIONS] = {0};
  int collisions[STATIONS] = {0};
  if (file == NULL) return 1;
  for (long slot = 0; slot < SLOTS && !done; ++slot) {
    for (int station = 0; station < STATIONS; ++station) {
      if (station == 0) printf("%sChecking time slot: %ld\n", dashes, slot);
      /* Exactly one station due means success. Nothing is scheduled for slot 0, so all six
         stations fall through to the collision branch there and draw their first numbers. */
      if (scheduled[slot] == 1 && arrival[station] == slot) {
        /* A station that succeeded keeps its arrival at this slot, which later slots no longer
           match, so it sends no more. */
        int last = ++successes == STATIONS;
        printf("\tStation %d Success! ", station);
        if (station == 0) {
          printf("\t\t<==== \tSolution Part1a and Part1b Solution \n");
        } else if (last) {
          printf("\t\t<====\tSolution Part1b \n");
        } else {
          printf("\t\t<==== \tSolution Part1b\n");
        }
        if (last) {
          printf("%s\n", dashes);
          done = 1;
          break;
        }
      } else if (arrival[station] == slot || slot == 0) {
        if (fscanf(file, "%d", &number) != 1) { /* the last number again */ }
        ++collisions[station];
        /* The window doubles with each collision: in slot 4, a third collision drawing 13 gives 4
           + 1 + 13 % 8 = slot 10. */
        arrival[station] = slot + 1 + number % (1L << collisions[station]);
        if (arrival[station] < SLOTS + 1024) ++scheduled[arrival[station]];
        printf("\tStation %d: backing off to slot %ld  collisions: %d\n", station,
               arrival[station], collisions[station]);
      } else if (scheduled[slot] == 0 && station == STATIONS - 1) {
        printf("\tNO ATTEMPTS\n");
      }
      if (station == STATIONS - 1) printf("%s\n", dashes);
    }
  }
  fclose(file);
  return 0;
}
