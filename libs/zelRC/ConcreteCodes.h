#pragma once
// The concrete design codes. The model stores the code as 1..6; only the first two are built.
#include <cstdint>
#include <string>

constexpr int32_t RC_CODE_ACI318_19 = 1;
constexpr int32_t RC_CODE_ACI318_14 = 2;

// Names by stored code - 1: "ACI 318-19", "ACI 318-14".
extern const char* const ConcreteDesignCodeTable[2];
constexpr int ConcreteDesignCodeCount = 2;

// The name of a stored code, empty for a code without a design.
std::string ConcreteDesignCodeName(int32_t code);
bool IsConcreteDesignCodeAvailable(int32_t code);
