#pragma once

// The four binary result files beside a model: ".rst" static results per load combination,
// ".dyn" eigen and response-spectrum results (the modes' responses, then their combination and
// base shears when the static run made them), ".rcd" concrete design, ".rsd" steel design.
// Little-endian record images with 32-bit counts, no header: the reader is told the version of
// the model file the results belong to.
//
// Writers replace their file only when everything was written (a failed write leaves the old
// file), delete it when the model has nothing of that kind to store, and return false with
// error set when the file cannot be written. Readers check every count against the model where
// the format says so and against the bytes the file holds before allocating; they fill the
// model only when the whole file was read, so a false result leaves the model's results as
// they were (the caller then clears that family).

#include <string>

class CpqStruct;

bool WriteStaticResults(const CpqStruct& model, const std::string& path, std::string* error = nullptr);
bool WriteFrequencyResults(const CpqStruct& model, const std::string& path, std::string* error = nullptr);
bool WriteConcreteResults(const CpqStruct& model, const std::string& path, std::string* error = nullptr);
bool WriteSteelResults(const CpqStruct& model, const std::string& path, std::string* error = nullptr);

// The same, for the model file modelFile: a new result file takes no more permission than it,
// and a result file that is the model itself is neither replaced nor removed (false, saying so).
bool WriteStaticResults(const CpqStruct& model, const std::string& path, std::string* error,
                        const std::string& modelFile);
bool WriteFrequencyResults(const CpqStruct& model, const std::string& path, std::string* error,
                           const std::string& modelFile);
bool WriteConcreteResults(const CpqStruct& model, const std::string& path, std::string* error,
                          const std::string& modelFile);
bool WriteSteelResults(const CpqStruct& model, const std::string& path, std::string* error,
                       const std::string& modelFile);

bool ReadStaticResults(CpqStruct& model, const std::string& path, double version, std::string* error = nullptr);
bool ReadFrequencyResults(CpqStruct& model, const std::string& path, double version, std::string* error = nullptr);
bool ReadConcreteResults(CpqStruct& model, const std::string& path, double version, std::string* error = nullptr);
bool ReadSteelResults(CpqStruct& model, const std::string& path, double version, std::string* error = nullptr);
