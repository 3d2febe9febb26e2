#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// Writes bytes to a temporary file beside target, flushes it to disk and
// renames it over target, so a crash or a full disk never leaves a half-written
// target. On failure the target is untouched, the temporary file is removed
// and error says in a few words what went wrong.
bool WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         std::string& error);
