#pragma once
// The ways the spigot's passes can be run on this CPU, one per instruction set.

#include <cstdint>

#include "calc/SpigotKernel.h"

namespace spigot {

enum class Path { Sse2, Avx2, Avx512 };

// Whether this CPU (and the operating system) can run the path. Sse2 is part of x86-64.
bool Available(Path path);
// The fastest path available here.
Path Best();

// Runs every pass of the spigot on the path (which must be available).
void RunPasses(const Tables& tables, Path path);

// One per instruction set, each in its own source file compiled for that set.
void RunPassesSse2(const Tables& tables);
void RunPassesAvx2(const Tables& tables);
void RunPassesAvx512(const Tables& tables);

}  // namespace spigot
