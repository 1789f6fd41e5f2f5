#pragma once

// The text results that batch mode leaves beside a model for other programs to read: static
// results per load combination with the Shell4 areas, eigen results, and the concrete Shell4
// design. Integers in decimal, doubles in scientific notation with six digits after the point.
//
// Each writer returns false when the file cannot be written or when the model holds no results
// of its kind (the file is then removed). A record that the results refer to and the model
// lacks throws pqException; the file is written through a temporary one, so a failed writer
// never leaves a half-written file behind. A false result tells why in *error (with the path).

#include <string>

class CpqStruct;

bool WriteBatchStaticText(const CpqStruct& model, const std::string& path, std::string* error = nullptr,
                          const std::string& modelFile = std::string());
bool WriteBatchEigenText(const CpqStruct& model, const std::string& path, std::string* error = nullptr,
                         const std::string& modelFile = std::string());
bool WriteBatchConcreteText(const CpqStruct& model, const std::string& path, std::string* error = nullptr,
                            const std::string& modelFile = std::string());

// The area of a Shell4 in its own plane (four corner points, counter-clockwise or not).
double Shell4Area(const double corners[4][3]);
