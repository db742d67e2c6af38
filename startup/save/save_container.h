#pragma once
// The save file is its JSON text followed by one closing line that marks it complete:
//   #end length=<bytes of the JSON text> crc32=<8 hex digits over them> sequence=<n>
// A file cut short or changed after it was written fails the mark. The sequence grows by one with
// every save, so of several complete files the newest is known. A file without the line (written by
// an older version, or repaired by hand with the line deleted) is taken as plain JSON.

#include <cstdint>
#include <string>
#include <string_view>

enum class ContainerState {
  Sealed,    // the closing line matches the text before it
  Unsealed,  // no closing line: plain JSON
  Broken,    // a closing line that is cut short or does not match
};

struct SaveContainer {
  ContainerState state = ContainerState::Unsealed;
  std::string_view body;  // the JSON text, without the closing line
  uint64_t sequence = 0;  // 0 unless sealed
  std::string error;      // why a container is broken
};

SaveContainer OpenSaveContainer(std::string_view text);
// Appends the closing line for the JSON text already in text.
void SealSaveContainer(std::string& text, uint64_t sequence);

// CRC-32 (ISO-HDLC, as zlib and PNG use it).
uint32_t Crc32(std::string_view data);
