#pragma once
// Composite format strings for display texts: numbered placeholders in any order, repeated or not,
// "{{" and "}}" for braces, optional alignment and a format string after a colon:
//   Format("Level {0}", 12)              -> "Level 12"
//   Format("{1}/{0}", 5, 3)              -> "3/5"
//   Format("{0:F2} {1:N0} {2:D3}", 1.5, 12345, 7) -> "1.50 12,345 007"
//   Format("{0:X2}", 255)                -> "FF"
//   Format("{0:0.00}", 2.5)              -> "2.50" (custom numeric patterns with 0, #, ',' and '.')
//   Format("{0:mm\\:ss}", 75s)           -> "01:15" (a std::chrono duration, or a number of seconds)
// Numbers use '.' for decimals and ',' for groups; ties round away from zero on the value's shortest
// decimal form (2.345 with F2 gives 2.35). A bad placeholder is logged and left as written.

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Float, Double, Text, Bool, Char, Duration };

  template <class T>
    requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>)
  FormatArg(T v) : kind_(Kind::Signed), i_(v), bits_(sizeof(T) * 8) {}
  template <class T>
    requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
  FormatArg(T v) : kind_(Kind::Unsigned), u_(v), bits_(sizeof(T) * 8) {}
  FormatArg(float v) : kind_(Kind::Float), d_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(bool v) : kind_(Kind::Bool), u_(v ? 1 : 0) {}
  FormatArg(char v) : kind_(Kind::Char), i_(v) {}
  FormatArg(const char* v) : kind_(Kind::Text), s_(v ? v : "") {}
  FormatArg(std::string_view v) : kind_(Kind::Text), s_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::Text), s_(v) {}
  template <class Rep, class Period>
  FormatArg(std::chrono::duration<Rep, Period> d)
      : kind_(Kind::Duration), d_(std::chrono::duration<double>(d).count()) {}

  // Formats this argument with a format string such as "F2" ("" for the default form).
  std::string ToString(std::string_view fmt) const;

 private:
  Kind kind_;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double d_ = 0;
  std::string_view s_;
  int bits_ = 64;
};

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatArgs(format, std::span<const FormatArg>(list.data(), list.size()));
}

// A duration in seconds formatted with a time-span pattern such as "mm\\:ss" or "hh\\:mm\\:ss".
std::string FormatTimeSpan(double seconds, std::string_view pattern);

}  // namespace engine
