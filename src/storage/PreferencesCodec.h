#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Result.h"
#include "model/Preferences.h"

// The stored form of the preferences: the 88-byte record image, then one
// 43-byte section record per wanted break, found only through the links.
inline constexpr std::size_t PreferencesRecordSize = 88;
// A bound on the break records read, so a crafted file cannot exhaust memory;
// far more than anyone types in.
inline constexpr std::size_t MaxStoredBreaks = 4000;

std::vector<std::uint8_t> EncodePreferences(const Preferences& prefs);

// Reads a whole file image. A damaged image gives a short reason ("cut
// short", ...). Bytes after the last break record are
// ignored.
Result<Preferences> DecodePreferences(std::span<const std::uint8_t> bytes);
