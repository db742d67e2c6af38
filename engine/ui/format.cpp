/*
 * Turns numbers, durations and texts into display strings. FormatArgs walks the format string,
 * splits a placeholder into index, alignment and format, and has the chosen FormatArg print
 * itself. ToString turns numbers into a Decimal, so that rounding, grouping and padding work on
 * decimal digits instead of binary fractions, then picks a letter format, a custom pattern or a
 * time pattern. The helpers keep no state between calls.
 */
#include "engine/ui/format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

namespace {

// Joins pieces by appending: GCC 12 at -O3 raises a false -Wrestrict on "literal" + std::string.
template <class... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  (out.append(parts), ...);
  return out;
}

// A decimal number as its significant digits: value = 0.d1d2d3... x 10^point (digits without
// leading or trailing zeros; empty for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  // May be negative or exceed the digit count: 0.05 is "5" with point -1, 1200 is "12" with point
  // 4.
  int point = 0;
};

Decimal FromInteger(bool negative, uint64_t magnitude) {
  Decimal d;
  d.negative = negative && magnitude != 0;
  if (magnitude == 0) return d;
  d.digits = std::to_string(magnitude);
  // Taken before the trailing zeros go, since it must count them: 1200 keeps point 4 while its
  // digits shrink to "12".
  d.point = static_cast<int>(d.digits.size());
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Doubles keep 15 significant digits and floats 7, the precision their text form promises.
Decimal FromFloating(double v, int precision) {
  Decimal d;
  if (v == 0 || !std::isfinite(v)) {
    d.negative = std::signbit(v) && v != 0;
    return d;
  }
  d.negative = v < 0;
  char buf[64];
  // One digit stands before the point, so precision - 1 decimals give exactly `precision`
  // significant digits. This hides binary noise: the double nearest 1.005 lies slightly below it,
  // yet 15 digits read 1.00500000000000, so F2 later gives 1.01 and not 1.00.
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
  // "d.ddddde+XX"
  std::string s(buf);
  size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::atoi(s.c_str() + e + 1);
  mant.erase(std::remove(mant.begin(), mant.end(), '.'), mant.end());
  d.digits = mant;
  // The exponent form has one digit before the point and Decimal has none, hence the shift by one.
  d.point = exp + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.negative = false;
  return d;
}

// Rounds to keep `decimals` digits after the point, ties away from zero.
Decimal RoundTo(Decimal d, int decimals) {
  // Index of the first digit to drop. Negative means that even the first digit lies beyond the
  // rounding place, as with 0.05 to 0 decimals, so the result is zero.
  int keep = d.point + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return d;
  if (keep < 0) {
    d.digits.clear();
    d.negative = false;
    return d;
  }
  bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    // The carry runs left through nines. For 9.99 to one decimal, "99" becomes "00", a 1 goes in
    // front and the point moves from 1 to 2, which reads 10. With keep 0 the loop is skipped and
    // 0.5 becomes 1 the same way.
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[i];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // A value rounded away to zero loses its sign, so -0.001 with F2 prints 0.00.
  if (d.digits.empty()) d.negative = false;
  return d;
}

std::string IntegerPart(const Decimal& d) {
  if (d.point <= 0 || d.digits.empty()) return "0";
  std::string s;
  // Zeros stand in for the trimmed digits: "12" with point 4 gives 1200.
  for (int i = 0; i < d.point; ++i) s += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
  return s;
}

std::string FractionPart(const Decimal& d, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    // Negative for the zeros between the point and the first digit: 0.05 has point -1, so two
    // places read index -1 as '0' and index 0 as '5'. Digits past `count` are cut, so callers
    // round first.
    int idx = d.point + i;
    s += idx >= 0 && idx < static_cast<int>(d.digits.size()) ? d.digits[idx] : '0';
  }
  return s;
}

std::string Group(const std::string& integer) {
  std::string out;
  int n = static_cast<int>(integer.size());
  for (int i = 0; i < n; ++i) {
    out += integer[i];
    // Counts the digits still to come, so groups form from the right: in 12345 three remain after
    // the 2, giving 12,345.
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

std::string Fixed(const Decimal& value, int decimals, bool grouped) {
  Decimal d = RoundTo(value, decimals);
  std::string integer = IntegerPart(d);
  std::string s = grouped ? Group(integer) : integer;
  if (decimals > 0) s = Cat(s, ".", FractionPart(d, decimals));
  return d.negative ? Cat("-", s) : s;
}

// Shortest form with at most `precision` significant digits; exponent form outside 1e-5 .. 1e15.
std::string General(const Decimal& value, int precision) {
  // Adding the point back inside RoundTo leaves exactly `precision` digits to keep, wherever the
  // point lies.
  Decimal d = RoundTo(value, precision - value.point);
  if (d.digits.empty()) return "0";
  int exp = d.point - 1;
  std::string sign = d.negative ? "-" : "";
  // The upper limit follows the precision: 1234 with G3 rounds to "123", its exponent 3 reaches
  // the limit and it prints 1.23E+03. At the lower end 0.00001 has exponent -5 and still prints in
  // full, while 0.000001 becomes 1E-06.
  if (exp < -5 || exp >= precision) {
    std::string s = sign + d.digits.substr(0, 1);
    if (d.digits.size() > 1) s = Cat(s, ".", d.digits.substr(1));
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    return s + buf;
  }
  int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.point);
  return decimals > 0 ? Cat(sign, IntegerPart(d), ".", FractionPart(d, decimals)) : Cat(sign, IntegerPart(d));
}

std::string Scientific(const Decimal& value, int decimals, char e) {
  // Zero has no digits, so it must leave before digits[0] is read below.
  if (value.digits.empty()) return Cat("0.", std::string(decimals, '0'), std::string(1, e), "+000");
  Decimal d = RoundTo(value, decimals + 1 - value.point);
  // Read after rounding, because a carry can raise it: 9.99 with one decimal becomes 1.0 with
  // exponent 1.
  int exp = d.point - 1;
  std::string s = Cat(d.negative ? "-" : "", std::string(1, d.digits[0]));
  if (decimals > 0) {
    s += '.';
    for (int i = 1; i <= decimals; ++i) s += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%c%03d", e, exp < 0 ? '-' : '+', std::abs(exp));
  return s + buf;
}

// Custom numeric patterns: '0' digit or zero, '#' digit if any, '.' decimal point, ',' grouping,
// '%' percent, quotes and backslashes for literals, anything else literal.
std::string CustomNumber(Decimal value, std::string_view pattern) {
  // One pass over the pattern collects literals and digit counts, and the number is built
  // afterwards. For 1234.5 with "#,##0.00" it finds minInt 1, minFrac and maxFrac 2 and grouping
  // on, which yields 1,234.50.
  std::string prefix, suffix;
  int minInt = 0, minFrac = 0, maxFrac = 0;
  bool grouping = false, seenPoint = false, seenDigit = false, percent = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    std::string literal;
    if (c == '\\' && i + 1 < pattern.size()) {
      literal = pattern[++i];
    } else if (c == '\'' || c == '"') {
      size_t end = pattern.find(c, i + 1);
      if (end == std::string_view::npos) end = pattern.size();
      literal = std::string(pattern.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '0' || c == '#') {
      seenDigit = true;
      if (seenPoint) {
        ++maxFrac;
        // A '0' also makes the '#' places before it mandatory.
        if (c == '0') minFrac = maxFrac;
      } else if (c == '0') {
        ++minInt;
      }
      continue;
    } else if (c == '.') {
      seenPoint = true;
      continue;
    } else if (c == ',') {
      // A comma counts only between the first digit placeholder and the point; elsewhere it is
      // dropped.
      if (seenDigit && !seenPoint) grouping = true;
      continue;
    } else {
      // A quoted or escaped percent sign takes an earlier branch, so it prints without scaling the
      // value.
      if (c == '%') percent = true;
      literal = c;
    }
    (seenDigit ? suffix : prefix) += literal;
  }
  // Moving the point two places multiplies by 100 exactly, and must precede rounding: 0.256 with
  // "0%" gives 26%.
  if (percent && !value.digits.empty()) value.point += 2;
  Decimal d = RoundTo(value, maxFrac);
  std::string integer = IntegerPart(d);
  // Without a '0' before the point a zero integer part vanishes, so 0.5 with "#.##" prints .5.
  if (integer == "0" && minInt == 0) integer.clear();
  while (static_cast<int>(integer.size()) < minInt) integer.insert(integer.begin(), '0');
  // Grouping follows the zero padding so that added zeros are grouped too: 7 with "0,000" gives
  // 0,007.
  if (grouping) integer = Group(integer);
  std::string frac = FractionPart(d, maxFrac);
  while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0') frac.pop_back();
  std::string number = frac.empty() ? integer : Cat(integer, ".", frac);
  // Zero under a pattern of '#' alone would leave nothing, so one 0 is printed.
  if (number.empty()) number.assign(1, '0');
  return Cat(d.negative ? "-" : "", prefix, number, suffix);
}

bool LooksLikeTimeSpan(std::string_view fmt) {
  // For plain numbers these letters mean currency and general form, not durations.
  if (fmt == "c" || fmt == "g" || fmt == "G") return false;
  for (char c : fmt)
    if (c == 'h' || c == 'm' || c == 's' || c == ':') return true;
  return fmt.find("\\:") != std::string_view::npos;
}

// Accepts one letter and up to two digits; precision -1 tells the caller that none was given and
// its default applies.
bool StandardNumeric(std::string_view fmt, char& letter, int& precision) {
  if (fmt.empty() || !std::isalpha(static_cast<unsigned char>(fmt[0]))) return false;
  for (size_t i = 1; i < fmt.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(fmt[i]))) return false;
  if (fmt.size() > 3) return false;
  letter = fmt[0];
  precision = fmt.size() > 1 ? std::atoi(std::string(fmt.substr(1)).c_str()) : -1;
  return true;
}

std::string Pad(std::string s, int width, bool left) {
  int n = static_cast<int>(s.size());
  // Longer text is kept whole, never cut.
  if (n >= width) return s;
  return left ? s + std::string(width - n, ' ') : std::string(width - n, ' ') + s;
}

std::string TimeSpanDefault(double seconds, bool general) {
  bool negative = seconds < 0;
  double a = std::fabs(seconds);
  // Whole units of 1e-7 seconds. Rounding once here, before the split, lets a fraction that rounds
  // up carry into seconds, minutes and days.
  auto ticks = static_cast<int64_t>(std::llround(a * 1e7));
  int64_t totalSeconds = ticks / 10000000, frac = ticks % 10000000;
  int64_t days = totalSeconds / 86400, h = totalSeconds / 3600 % 24, m = totalSeconds / 60 % 60,
          s = totalSeconds % 60;
  char buf[64];
  std::string out = negative ? "-" : "";
  // 90061.5 seconds prints 1:1:01:01.5 in the general form and 1.01:01:01.5000000 in the default
  // one.
  if (general) {
    if (days) out += std::to_string(days) + ":";
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
    out += buf;
    if (frac) {
      std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(frac));
      std::string f = buf;
      while (f.back() == '0') f.pop_back();
      out += f;
    }
    return out;
  }
  if (days) out += std::to_string(days) + ".";
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                static_cast<long long>(s));
  out += buf;
  if (frac) {
    std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(frac));
    out += buf;
  }
  return out;
}

}  // namespace

std::string FormatTimeSpan(double seconds, std::string_view pattern) {
  if (pattern.empty() || pattern == "c" || pattern == "t" || pattern == "T") return TimeSpanDefault(seconds, false);
  if (pattern == "g" || pattern == "G") return TimeSpanDefault(seconds, true);
  // Patterns print the magnitude; the sign does not appear.
  double a = std::fabs(seconds);
  auto ticks = static_cast<int64_t>(std::floor(a * 1e7 + 0.5));
  int64_t total = ticks / 10000000;
  // Hours wrap at 24 and the rest goes to days: 90000 seconds with "hh" gives 01, with the day
  // shown only by 'd'.
  int64_t parts[4] = {total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
  int64_t frac = ticks % 10000000;
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // A run of one letter is a single field, its length being the minimum digit count; the end of
    // the loop skips the whole run.
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    auto number = [&](int64_t v, size_t minDigits) {
      std::string s = std::to_string(v);
      while (s.size() < minDigits) s.insert(s.begin(), '0');
      out += s;
    };
    switch (c) {
      case 'd': number(parts[0], run); break;
      case 'h': number(parts[1], std::min<size_t>(run, 2)); break;
      case 'm': number(parts[2], std::min<size_t>(run, 2)); break;
      case 's': number(parts[3], std::min<size_t>(run, 2)); break;
      case 'f':
      case 'F': {
        size_t digits = std::min<size_t>(run, 7);
        // The added 10000000 keeps leading zeros: for 0.05 seconds, 500000 becomes "10500000", and
        // two digits after the first give 05. Further digits are cut, not rounded.
        std::string f = std::to_string(frac + 10000000).substr(1, digits);
        if (c == 'F')
          while (!f.empty() && f.back() == '0') f.pop_back();
        out += f;
        break;
      }
      case '\\':
        if (i + 1 < pattern.size()) out += pattern[++i];
        run = 1;
        continue;
      case '\'':
      case '"': {
        size_t end = pattern.find(c, i + 1);
        if (end == std::string_view::npos) end = pattern.size();
        out += pattern.substr(i + 1, end - i - 1);
        i = end;
        // Jumps past the run skip below, since i already stands on the closing quote.
        continue;
      }
      default: out += std::string(run, c); break;
    }
    i += run - 1;
  }
  return out;
}

std::string FormatArg::ToString(std::string_view fmt) const {
  switch (kind_) {
    // s_ only views the caller's text, which must outlive this call. Texts, bools and chars ignore
    // the format.
    case Kind::Text: return std::string(s_);
    case Kind::Bool: return u_ ? "True" : "False";
    case Kind::Char: return std::string(1, static_cast<char>(i_));
    case Kind::Duration: return FormatTimeSpan(d_, fmt);
    default: break;
  }
  bool isInteger = kind_ == Kind::Signed || kind_ == Kind::Unsigned;
  // Comes before the numeric forms, because a lone "s" or "m" would pass there as a standard
  // letter. A number is then taken as seconds.
  if (!fmt.empty() && LooksLikeTimeSpan(fmt)) {
    double seconds = kind_ == Kind::Signed ? static_cast<double>(i_) : kind_ == Kind::Unsigned ? static_cast<double>(u_) : d_;
    return FormatTimeSpan(seconds, fmt);
  }
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t, whose
  // signed negation would overflow.
  Decimal value = kind_ == Kind::Signed     ? FromInteger(i_ < 0, i_ < 0 ? 0 - static_cast<uint64_t>(i_) : static_cast<uint64_t>(i_))
                  : kind_ == Kind::Unsigned ? FromInteger(false, u_)
                                            : FromFloating(d_, kind_ == Kind::Float ? 7 : 15);
  if (!isInteger && !std::isfinite(d_)) return std::isnan(d_) ? "NaN" : d_ < 0 ? "-Infinity" : "Infinity";
  int generalPrecision = kind_ == Kind::Float ? 7 : 15;
  if (fmt.empty()) return isInteger ? Fixed(value, 0, false) : General(value, generalPrecision);
  char letter = 0;
  int precision = -1;
  if (!StandardNumeric(fmt, letter, precision)) return CustomNumber(value, fmt);
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'F': return Fixed(value, precision < 0 ? 2 : precision, false);
    case 'N': return Fixed(value, precision < 0 ? 2 : precision, true);
    case 'P': {
      Decimal p = value;
      if (!p.digits.empty()) p.point += 2;
      return Fixed(p, precision < 0 ? 2 : precision, true) + "%";
    }
    case 'C': {
      std::string s = Fixed(value, precision < 0 ? 2 : precision, true);
      // The sign goes before the currency mark: -1234.5 gives -$1,234.50.
      return s[0] == '-' ? Cat("-$", s.substr(1)) : Cat("$", s);
    }
    case 'E': return Scientific(value, precision < 0 ? 6 : precision, letter);
    // Integers without a precision print every digit; General would round those longer than 15
    // digits.
    case 'G': return isInteger && precision < 0 ? Fixed(value, 0, false) : General(value, precision <= 0 ? generalPrecision : precision);
    case 'R': return General(value, 17);
    case 'D': {
      if (!isInteger) {
        Log::Error("[Format]: the D format takes whole numbers only");
        return General(value, generalPrecision);
      }
      std::string digits = IntegerPart(value);
      while (static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), '0');
      return (value.negative ? "-" : "") + digits;
    }
    case 'X': {
      if (!isInteger) {
        Log::Error("[Format]: the X format takes whole numbers only");
        return General(value, generalPrecision);
      }
      uint64_t bits = kind_ == Kind::Signed ? static_cast<uint64_t>(i_) : u_;
      // Narrow signed values were sign-extended to 64 bits; the mask restores their own width, so
      // a 32-bit -1 prints FFFFFFFF. A full 64 is left out because shifting by 64 is undefined.
      if (bits_ < 64) bits &= (uint64_t{1} << bits_) - 1;
      char buf[32];
      std::snprintf(buf, sizeof buf, std::isupper(static_cast<unsigned char>(letter)) ? "%llX" : "%llx",
                    static_cast<unsigned long long>(bits));
      std::string s = buf;
      while (static_cast<int>(s.size()) < precision) s.insert(s.begin(), '0');
      return s;
    }
    // A letter with no meaning of its own is read as a custom pattern: 5 with "Q" prints Q5.
    default: return CustomNumber(value, fmt);
  }
}

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '}') {
      // A single closing brace outside a placeholder is kept as it is.
      if (i + 1 < format.size() && format[i + 1] == '}') ++i;
      out += '}';
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    // {index[,alignment][:format]}; a backslash inside the format keeps the next character (as in "mm\:ss").
    size_t end = i + 1;
    while (end < format.size() && format[end] != '}') {
      if (format[end] == '\\' && end + 1 < format.size()) ++end;
      ++end;
    }
    if (end >= format.size()) {
      Log::Error("[Format]: unclosed placeholder in \"" + std::string(format) + "\"");
      // The rest of the string is copied unchanged and the loop ends.
      out += format.substr(i);
      break;
    }
    std::string_view body = format.substr(i + 1, end - i - 1);
    std::string_view fmt;
    // The format is split off at the first colon, before the comma is sought: later colons stay in
    // a time pattern, and the comma in {0:#,##0} is not taken for an alignment.
    if (size_t colon = body.find(':'); colon != std::string_view::npos) {
      fmt = body.substr(colon + 1);
      body = body.substr(0, colon);
    }
    int align = 0;
    if (size_t comma = body.find(','); comma != std::string_view::npos) {
      align = std::atoi(std::string(body.substr(comma + 1)).c_str());
      body = body.substr(0, comma);
    }
    while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
    bool valid = !body.empty() && std::all_of(body.begin(), body.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
    size_t index = valid ? static_cast<size_t>(std::atoi(std::string(body).c_str())) : 0;
    if (!valid || index >= args.size()) {
      Log::Error("[Format]: placeholder {" + std::string(body) + "} has no argument in \"" + std::string(format) + "\"");
      out += format.substr(i, end - i + 1);
      i = end;
      continue;
    }
    std::string text = args[index].ToString(fmt);
    // A negative alignment pads on the right, a positive one on the left: 7 in {0,3} gives two
    // spaces and 7.
    out += align ? Pad(text, std::abs(align), align < 0) : text;
    i = end;
  }
  return out;
}

}  // namespace engine
