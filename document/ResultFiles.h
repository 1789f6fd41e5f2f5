#pragma once

// The four binary result files beside a model: ".rst" static results per load combination,
// ".dyn" eigen and response-spectrum results (the modes' responses, then their combination and
// base shears when the static run made them), ".rcd" concrete design, ".rsd" steel design.
// Little-endian record images with 32-bit counts, no header: the reader is told the version of
// the model file the results belong to.
//
// After the records each file carries a supplement, found from the end of the file: the stamp
// of the input the results were computed from (CpqStruct::ResultStamps, pqModelFingerprint),
// what a family keeps beyond its records (".dyn": the response spectrum's own stamp, all zero
// without one, then the modes' effective mass ratios), the supplement's length (uint32) and
// the tag "TrvInput". Files written before it have none, or the earlier tag "TrvModel" with a
// mark that is no stamp; the record readers read every kind alike, and their results are left
// out as unmarked on opening.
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

// What became of a result file saved beside a model when the model was opened.
enum class SavedResults { Read, OtherModel, Unmarked, Unreadable };

// Reads the result file basePath + extension (".rst", ".dyn", ".rcd", ".rsd") into the model
// with the stamp it was saved with (ResultStamps; ".dyn" also the spectrum's). A file without
// a stamp (of an earlier version: Unmarked) or one that cannot be read leaves that family
// cleared. Whether the results read are the model's is the model's own rule, which the caller
// runs once every file was read (SettleReadResults).
SavedResults ReadSavedResults(CpqStruct& model, const std::string& basePath, const std::string& extension,
                              double version);

// After every result file was read: the results that are not the model's as read go
// (CpqStruct::ClearStaleResults), and their files are marked OtherModel among the outcomes; a
// response spectrum left out while its modes stand is added as a part of ".dyn".
void SettleReadResults(CpqStruct& model, std::vector<std::pair<std::string, SavedResults>>& outcomes);

// The files left out for belonging to another state of the model or to none known, a line each
// ("m.rst: static results computed for another state of the model ..."); empty when none was.
std::string LeftOutResultsText(const std::string& basePath,
                               const std::vector<std::pair<std::string, SavedResults>>& outcomes);
