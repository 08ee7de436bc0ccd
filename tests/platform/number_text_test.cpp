// Numbers in messages and on the heroes' panel read as a stream printed them before the browser
// build dropped streams: the same text for whole, fractional, tiny, huge, negative and
// non-finite values, from floats as from doubles.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

template <class T>
std::string Streamed(T value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

TEST(NumberText, ReadsAsAStreamPrintsIt) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double doubles[] = {0,      120,     1.5,  -2.25, 0.1,  1e-5,
                            123456, 1234567, 1e21, -0.0,  kInf, -kInf};
  for (double v : doubles) EXPECT_EQ(korvane::NumberText(v), Streamed(v)) << v;
  const float floats[] = {0.1f, 0.3f, 2.7f, 1500.f, 1e-3f, 16.6667f};
  for (float v : floats) EXPECT_EQ(korvane::NumberText(v), Streamed(v)) << v;
  EXPECT_EQ(korvane::NumberText(120), "120");
  EXPECT_EQ(korvane::NumberText(1.5f), "1.5");
}

}  // namespace
