// The one clock of the terminal layer: the keyboard's deadlines and quiet
// times, and the policy's.

#ifndef PERSONALE_TERMINALE_TASTIERA_OROLOGIO_H_
#define PERSONALE_TERMINALE_TASTIERA_OROLOGIO_H_

#include <chrono>

namespace terminale {

using Orologio = std::chrono::steady_clock;
// A wait without a deadline.
inline constexpr Orologio::time_point kSenzaLimite = Orologio::time_point::max();

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_TASTIERA_OROLOGIO_H_
