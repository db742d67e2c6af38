/*
 * Closes a save's text with a line that records its length, checksum and sequence, and checks that
 * line when the text is read back. Sealing measures the text first and then appends to it. Opening
 * finds the last line, reads its fields in the order they were written, then compares the length
 * and the checksum, so the error names the first test that fails.
 */
#include "startup/save/save_container.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view kMark = "#end ";

// Each entry is one byte's value after eight shifts of the bit-reflected polynomial, so Crc32 can
// take a whole byte per step.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Reads "<name>=<number in base>" at the front of line and moves past it and one following space.
bool ReadField(std::string_view& line, std::string_view name, int base, uint64_t& out) {
  // A failed read may leave line partly consumed, so callers must give up on it. A number too
  // large for 64 bits fails too.
  if (line.substr(0, name.size()) != name || line.size() <= name.size() || line[name.size()] != '=') return false;
  line.remove_prefix(name.size() + 1);
  auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), out, base);
  if (ec != std::errc() || ptr == line.data()) return false;
  line.remove_prefix(static_cast<size_t>(ptr - line.data()));
  if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return true;
}

}  // namespace

uint32_t Crc32(std::string_view data) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : data) c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The text must already end with a line break, or the closing line would join the last JSON line
// and not be found when opening.
void SealSaveContainer(std::string& text, uint64_t sequence) {
  const size_t length = text.size();
  const uint32_t crc = Crc32(text);
  char line[96];
  int n = std::snprintf(line, sizeof line, "#end length=%zu crc32=%08x sequence=%llu\n", length, crc,
                        static_cast<unsigned long long>(sequence));
  text.append(line, static_cast<size_t>(n));
}

// The body is a view into text, so the caller's buffer must outlive the result. Empty text comes
// back as Unsealed with an empty body.
SaveContainer OpenSaveContainer(std::string_view text) {
  SaveContainer out;
  // The closing line is the last line; the JSON text before it ends with a line break.
  std::string_view rest = text;
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  size_t start = rest.rfind('\n');
  start = start == std::string_view::npos ? 0 : start + 1;
  std::string_view line = rest.substr(start);
  // One character decides: JSON cannot start a line with "#", so a mark cut to "#en" counts as
  // broken, not as plain JSON.
  if (line.substr(0, 1) != "#") {
    out.body = text;
    return out;
  }
  out.state = ContainerState::Broken;
  out.body = text.substr(0, start);
  uint64_t length = 0, crc = 0, sequence = 0;
  // The final line break is the last byte written. Without this test "sequence=123" cut to
  // "sequence=12" would pass, since the checksum does not cover the closing line.
  if (line.substr(0, kMark.size()) != kMark || text.back() != '\n') {
    out.error = "its closing line is cut short";
    return out;
  }
  line.remove_prefix(kMark.size());
  if (!ReadField(line, "length", 10, length) || !ReadField(line, "crc32", 16, crc) ||
      !ReadField(line, "sequence", 10, sequence) || !line.empty()) {
    out.error = "its closing line is cut short or malformed";
    return out;
  }
  if (length != out.body.size()) {
    out.error = "it holds " + std::to_string(out.body.size()) + " bytes where " + std::to_string(length) +
                " were written";
    return out;
  }
  if (crc != Crc32(out.body)) {
    out.error = "its checksum does not match";
    return out;
  }
  out.state = ContainerState::Sealed;
  out.sequence = sequence;
  return out;
}
