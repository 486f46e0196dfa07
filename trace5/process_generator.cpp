#include "process_generator.h"

#include <exception>
#include <string>

#include "failure.h"

namespace generatorTrace {
namespace {

// Lets the standard library pick its best nondeterministic source: libstdc++ does that for
// "default"; libc++ (that of the WebAssembly build) knows only "/dev/urandom", which it reads
// through getentropy.
#if defined(_LIBCPP_VERSION)
constexpr const char* randomDeviceToken = "/dev/urandom";
#else
constexpr const char* randomDeviceToken = "default";
#endif

// random_device can be neither copied nor moved; returning the prvalue initialises rand_dev in
// place (guaranteed copy elision), which lets start-up catch the device's failure here.
std::random_device openRandomDevice() {
  try {
    return std::random_device(randomDeviceToken);
  } catch (const std::exception& error) {
    contention::fail(std::string("cannot open the random device: ") + error.what());
  }
}

std::random_device::result_type seedFromRandomDevice() {
  try {
    return rand_dev();
  } catch (const std::exception& error) {
    contention::fail(std::string("cannot read the random device: ") + error.what());
  }
}

}  // namespace

// Both in this one file, in this order: rand_dev is open before generator takes its seed.
std::random_device rand_dev = openRandomDevice();
std::mt19937 generator(seedFromRandomDevice());

int32_t drawUniform(int32_t a, int32_t b) {
  std::uniform_int_distribution<int32_t> distribution(a, b);
  return distribution(generator);
}

}  // namespace generatorTrace
