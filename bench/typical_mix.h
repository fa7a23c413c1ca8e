#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::bench {

// Statements of the kind people type into the designer, for throughput measurements: one to
// four tables joined on their keys, two to six columns, an aggregate with GROUP BY in about
// half of them (HAVING in some of those), WHERE in most, ORDER BY and LIMIT in many; about
// 320 bytes each, lines ending in CR LF as vantor-sql hands them to the core. The same seed
// gives the same statements on every machine.
std::vector<std::string> TypicalMix(int count, std::uint32_t seed = 1);

} // namespace vantor::bench
