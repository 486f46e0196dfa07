# A student's rtt-table in Python: the three time-out tables P3A.txt, P3B.txt and P3C.txt from
# an EstimatedRTT of 4.0 and a SampleRTT of 1.0 at every step, in double precision.
def write_table(name, gain, deviation):
    estimate = 4.0
    lines = ["Iteration #\tSampleRTT\tEstimatedRTT\tDeviation\tDifference\tTimeout",
             "0\t-\t%.4f\t%.4f\t-\t-" % (estimate, deviation)]
    iteration = 1
    while True:
        sample = 1.0
        difference = sample - estimate
        estimate = estimate + gain * difference
        deviation = deviation + gain * (abs(difference) - deviation)
        timeout = estimate + 4 * deviation
        lines.append("%d\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f"
                     % (iteration, sample, estimate, deviation, difference, timeout))
        if timeout <= 4.0 or iteration == 999:
            break
        iteration += 1
    with open(name, "w") as table:
        table.write("\n".join(lines) + "\n")


write_table("P3A.txt", 0.125, 0.5)
write_table("P3B.txt", 0.125, 1.5)
write_table("P3C.txt", 0.25, 0.5)
