#pragma once

// The four binary result files beside a model: ".rst" static results per load combination,
// ".dyn" eigen and response-spectrum results (the modes' responses, then their combination and
// base shears when the static run made them), ".rcd" concrete design, ".rsd" steel design.
// Little-endian record images with 32-bit counts, no header: the reader is told the version of
// the model file the results belong to.
//
// After the records each file carries a supplement, found from the end of the file: the
// fingerprint of the model file the results were computed from (pqModelFingerprint), what a
// family keeps beyond its records (".dyn": the modes' effective mass ratios), the supplement's
// length (uint32) and the tag "TrvModel". Files written before it have none; the record readers
// read both kinds alike. Only a file whose fingerprint is the model's is taken as its results
// on opening (ReadSavedResults).
//
// Writers replace their file only when everything was written (a failed write leaves the old
// file), delete it when the model has nothing of that kind to store, and return false with
// error set when the file cannot be written. Readers check every count against the model where
// the format says so and against the bytes the file holds before allocating; they fill the
// model only when the whole file was read, so a false result leaves the model's results as
// they were (the caller then clears that family).

#include <string>
#include <utility>
#include <vector>

class CpqStruct;
struct pqModelFingerprint;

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

// The same, with the fingerprint of the model file the results were computed from (a save takes
// the family's stamp, CpqStruct::ResultStamps); the writers above take the stamp, or that of the
// file the model would write for results that carry none.
bool WriteStaticResults(const CpqStruct& model, const std::string& path, std::string* error,
                        const std::string& modelFile, const pqModelFingerprint& fingerprint);
bool WriteFrequencyResults(const CpqStruct& model, const std::string& path, std::string* error,
                           const std::string& modelFile, const pqModelFingerprint& fingerprint);
bool WriteConcreteResults(const CpqStruct& model, const std::string& path, std::string* error,
                          const std::string& modelFile, const pqModelFingerprint& fingerprint);
bool WriteSteelResults(const CpqStruct& model, const std::string& path, std::string* error,
                       const std::string& modelFile, const pqModelFingerprint& fingerprint);

bool ReadStaticResults(CpqStruct& model, const std::string& path, double version, std::string* error = nullptr);
bool ReadFrequencyResults(CpqStruct& model, const std::string& path, double version, std::string* error = nullptr);
bool ReadConcreteResults(CpqStruct& model, const std::string& path, double version, std::string* error = nullptr);
bool ReadSteelResults(CpqStruct& model, const std::string& path, double version, std::string* error = nullptr);

// Whose results a result file holds: the model's of the fingerprint given, another state's of
// it, nobody's known (a file without a fingerprint), or there is no such file to read.
enum class ResultOwner { ThisModel, OtherModel, Unmarked, Missing };
ResultOwner OwnerOfResultFile(const std::string& path, const pqModelFingerprint& model);

// What became of a result file saved beside a model when the model was opened.
enum class SavedResults { Read, OtherModel, Unmarked, Unreadable };

// Reads the result file basePath + extension (".rst", ".dyn", ".rcd", ".rsd") into the model
// only when it holds the results of the model as it is (its fingerprint); results of another
// state of the model, or of none known, are never taken for its own. In every other case the
// model's results of that family are cleared.
SavedResults ReadSavedResults(CpqStruct& model, const std::string& basePath, const std::string& extension,
                              double version, const pqModelFingerprint& fingerprint);

// The files left out for belonging to another state of the model or to none known, a line each
// ("m.rst: static results computed for another state of the model ..."); empty when none was.
std::string LeftOutResultsText(const std::string& basePath,
                               const std::vector<std::pair<std::string, SavedResults>>& outcomes);
