#pragma once
// Reads a SAP2000 .s2k text file into a model. The subset read is this library's own:
// joints, frames, areas (three or four joints), solids, restraints, frame releases and local
// angles, materials, frame and area sections with their assignments, load patterns, joint,
// frame and area loads, linear static load cases and linear-add combinations (nested ones
// expanded into load patterns). Other tables, and what the model cannot hold of the tables read,
// are named in a note.
//
// Values are converted from the file's units (PROGRAM CONTROL, CurrUnits) into the model's;
// Z is vertical. The model is changed only when the whole file was read: on any error Process
// returns false, Error() names the table and line, and the model is as it was.
#include <string>
#include <vector>

class CpqStruct;

class CSap2000Importer {
public:
    CSap2000Importer(std::string path, CpqStruct& model);

    // True when the file was imported into the model.
    bool Process();

    // Why Process failed.
    const std::string& Error() const { return m_error; }
    // Lines for the command history: the tables left out, a file without units, the load
    // patterns whose self weight the model cannot hold (it holds one load case's), modifiers
    // and section types it cannot hold, combinations and load cases left out.
    const std::vector<std::string>& Notes() const { return m_notes; }

private:
    std::string m_path;
    CpqStruct& m_model;
    std::string m_error;
    std::vector<std::string> m_notes;
};
