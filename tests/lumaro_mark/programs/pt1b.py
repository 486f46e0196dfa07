# A student's pt1b-solver in Python: six stations, one packet each, slot by slot up to the
# sixth success, each collision taking the next number of Lumaro_part1_rn.txt.
import sys

numbers = [int(word) for word in open("Lumaro_part1_rn.txt").read().split()]
taken = 0


def next_number():
    global taken
    value = numbers[min(taken, len(numbers) - 1)]
    taken += 1
    return value


DASHES = "-" * 50 + "\n"
arrival = [0] * 6
collisions = [0] * 6
scheduled = {}
successes = 0
slot = 0
done = False
out = []
while not done and slot < 100000:
    for station in range(6):
        if station == 0:
            out.append(DASHES + "Checking time slot: %d\n" % slot)
        if scheduled.get(slot, 0) == 1 and arrival[station] == slot:
            successes += 1
            last = successes == 6
            out.append("\tStation %d Success! " % station)
            if station == 0:
                out.append("\t\t<==== \tSolution Part1a and Part1b Solution \n")
            elif last:
                out.append("\t\t<====\tSolution Part1b \n")
            else:
                out.append("\t\t<==== \tSolution Part1b\n")
            if last:
                out.append(DASHES + "\n")
                done = True
                break
        elif arrival[station] == slot or slot == 0:
            collisions[station] += 1
            arrival[station] = slot + 1 + next_number() % (2 ** collisions[station])
            scheduled[arrival[station]] = scheduled.get(arrival[station], 0) + 1
            out.append("\tStation %d: backing off to slot %d  collisions: %d\n"
                       % (station, arrival[station], collisions[station]))
        elif scheduled.get(slot, 0) == 0 and station == 5:
            out.append("\tNO ATTEMPTS\n")
        if station == 5:
            out.append(DASHES + "\n")
    slot += 1
sys.stdout.write("".join(out))
