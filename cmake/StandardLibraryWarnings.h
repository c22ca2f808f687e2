// Included first in every C++ source when GCC 12 builds the project (see CMakeLists.txt).
// GCC 12's optimiser reports std::string code it inlined from libstdc++'s own headers as
// overlapping copies (-Wrestrict: GCC bugs 105329 and 105651), naming those headers as the place.
// The headers are read here, with that warning off for their lines only: the warning stays on for
// every line of ours, inlined into or not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
