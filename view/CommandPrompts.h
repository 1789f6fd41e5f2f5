#pragma once
// The prompts of the command line: each is a state of the interpreter, and the text typed
// after it is read according to it.

inline constexpr const char* PROMPT_COMMAND = "Command: ";
inline constexpr const char* PROMPT_COORDINATES = "Enter nodal coordinates: ";
inline constexpr const char* PROMPT_NODE_OR_COORDINATES = "Enter node ID or nodal coordinates: ";
inline constexpr const char* PROMPT_2_NODES = "Enter 2 node IDs: ";
inline constexpr const char* PROMPT_4_NODES = "Enter 4 node IDs: ";
inline constexpr const char* PROMPT_8_NODES = "Enter 8 node IDs: ";
inline constexpr const char* PROMPT_DISTANCE_NODES = "Enter 2 distance node IDs to measure: ";
