// The distance in space between a point the host's curve services write into an array and a
// point of the part, for the curve tests of the host stand-in.
#pragma once

#include "host/control.hpp"

#include <cmath>

namespace host_test {

inline double distance_between(const double* p, const vantu::control::point3& q)
{
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

}  // namespace host_test
