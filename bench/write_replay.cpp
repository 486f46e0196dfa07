// write-replay: writes a captured trace to standard output with the same write(2) calls that
// produced it, straight from memory, and prints on standard error how many nanoseconds the
// writes took: on the wall clock, then in processor time of the process. This is the floor
// that a trace's output path is measured against: the same bytes, the same calls, and no
// other work. Loading the files is not part of the time.
//
// usage: write-replay TRACE SIZES   (SIZES: one byte count per write, in order)
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write-replay TRACE SIZES\n");
    return 1;
  }
  std::ifstream traceFile(argv[1], std::ios::binary);
  const std::string trace{std::istreambuf_iterator<char>(traceFile), {}};
  std::ifstream sizesFile(argv[2]);
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; sizesFile >> size;) sizes.push_back(size);

  const auto start = std::chrono::steady_clock::now();
  const std::clock_t startCpu = std::clock();
  std::size_t offset = 0;
  for (std::size_t size : sizes) {
    if (offset + size > trace.size()) break;
    if (write(STDOUT_FILENO, trace.data() + offset, size) < 0) break;  // a closed pipe ends it
    offset += size;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const double cpuSeconds = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
  std::fprintf(stderr, "%lld %lld\n",
               static_cast<long long>(std::chrono::nanoseconds(elapsed).count()),
               static_cast<long long>(cpuSeconds * 1e9));
  return 0;
}
