#include "libs/zelRC/ConcreteCodes.h"

const char* const ConcreteDesignCodeTable[2] = {"ACI 318-19", "ACI 318-14"};

bool IsConcreteDesignCodeAvailable(int32_t code)
{
    return code >= 1 && code <= ConcreteDesignCodeCount;
}

std::string ConcreteDesignCodeName(int32_t code)
{
    return IsConcreteDesignCodeAvailable(code) ? ConcreteDesignCodeTable[code - 1] : std::string();
}
