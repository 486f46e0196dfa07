#include "grade_shares.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lumaroMark {
namespace {

// Larger than any grade a worksheet holds, small enough that no sum of shares overflows.
constexpr double largestHundredths = 1e12;

}  // namespace

int64_t hundredths(double points) {
  if (!(points > 0)) return 0;
  return static_cast<int64_t>(std::llround(std::min(points * 100, largestHundredths)));
}

std::string hundredthsText(int64_t value) {
  const int64_t whole = value / 100;
  const int64_t cents = value % 100;
  return std::to_string(whole) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

int64_t maximumHundredths(const classMarks& marks) { return hundredths(marks.maximumGrade); }

int64_t gradeHundredths(const studentMark& student, int64_t maximum) {
  return std::clamp<int64_t>(hundredths(student.grade), 0, maximum);
}

std::vector<int64_t> apportioned(int64_t total, const std::vector<double>& weights,
                                 const std::vector<int64_t>& caps) {
  const std::size_t count = weights.size();
  std::vector<int64_t> shares(count, 0);
  double weightSum = 0;
  for (const double weight : weights) weightSum += std::isfinite(weight) && weight > 0 ? weight : 0;
  if (count == 0 || total <= 0) return shares;
  // An even split where the weights say nothing.
  std::vector<double> exact(count, static_cast<double>(total) / static_cast<double>(count));
  for (std::size_t i = 0; weightSum > 0 && i < count; ++i) {
    const double weight = std::isfinite(weights[i]) && weights[i] > 0 ? weights[i] : 0;
    exact[i] = static_cast<double>(total) * weight / weightSum;
  }
  for (std::size_t i = 0; i < count; ++i) {
    shares[i] = std::min(static_cast<int64_t>(std::floor(exact[i])), caps[i]);
  }
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return exact[a] - std::floor(exact[a]) > exact[b] - std::floor(exact[b]);
  });
  int64_t left = total - std::accumulate(shares.begin(), shares.end(), int64_t{0});
  // The hundredths that rounding left over, one to each share in that order that has room.
  for (const std::size_t i : order) {
    if (left == 0) break;
    if (shares[i] >= caps[i]) continue;
    ++shares[i];
    --left;
  }
  // What capped shares could not take goes to the others, as much as each has room for.
  for (const std::size_t i : order) {
    if (left == 0) break;
    const int64_t given = std::min(left, caps[i] - shares[i]);
    if (given <= 0) continue;
    shares[i] += given;
    left -= given;
  }
  return shares;
}

std::vector<partShare> partShares(const studentMark& student, int64_t maximum) {
  const std::size_t count = student.parts.size();
  std::vector<double> maxima;
  std::vector<double> points;
  for (const partMark& part : student.parts) {
    maxima.push_back(part.maxPoints);
    points.push_back(std::min(part.points, part.maxPoints));
  }
  const std::vector<int64_t> noCap(count, maximum);
  const std::vector<int64_t> partMaxima = apportioned(maximum, maxima, noCap);
  // A grade whose parts earned nothing by their own record is split by the parts' maxima.
  const bool anyPoints = std::any_of(points.begin(), points.end(), [](double p) { return p > 0; });
  const std::vector<int64_t> scores =
      apportioned(gradeHundredths(student, maximum), anyPoints ? points : maxima, partMaxima);
  std::vector<partShare> shares;
  for (std::size_t i = 0; i < count; ++i) shares.push_back({scores[i], partMaxima[i]});
  return shares;
}

}  // namespace lumaroMark
