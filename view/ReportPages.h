#pragma once
// Texts of the printed member report pages shared with their tests.

// Chart titles of the envelope components 0 to 5 (N, Vy, Vz, T, My, Mz).
extern const char* const EnvelopeComponentTitles[6];
