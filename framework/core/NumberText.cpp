/*
 * Turns doubles into text and back without regard to the process's locale. The plain conversions
 * use to_chars and from_chars, which ignore locales; a printf directive is formatted while this
 * thread is switched to the "C" locale. A failed conversion gives an empty string or false.
 */
#include "framework/core/NumberText.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The "C" locale for this thread while one directive is formatted: the process's locale and
// every other thread's stay as they are.
class ScopedCNumbers {
 public:
  // If the "C" locale cannot be created, m_previous stays null and nothing is switched or
  // restored.
  ScopedCNumbers() : m_previous(CLocale() ? uselocale(CLocale()) : nullptr) {}
  ~ScopedCNumbers() {
    if (m_previous) uselocale(m_previous);
  }
  ScopedCNumbers(const ScopedCNumbers&) = delete;
  ScopedCNumbers& operator=(const ScopedCNumbers&) = delete;

 private:
  static locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
  }
  locale_t m_previous;
};

}  // namespace

std::string NumberText(double value) {
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double: 0.1
  // gives "0.1".
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ec == std::errc() ? end : buf);
}

std::string NumberText(double value, int significant) {
  char buf[400];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant);
  return std::string(buf, ec == std::errc() ? end : buf);
}

bool ParseNumber(std::string_view text, double& value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars takes no sign of its own here, so "+-1" and "--1" fail as they should.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used, so "12abc" and "1,5" fail, as do "1e999", "inf" and "nan". The
  // caller's value is written only on success.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = negative ? -v : v;
  return true;
}

std::string FormatRealDirective(const std::string& directive, double value) {
  ScopedCNumbers cNumbers;
  char buf[128];
  const int n = std::snprintf(buf, sizeof buf, directive.c_str(), value);
  if (n < 0) return {};
  if (n < static_cast<int>(sizeof buf)) return std::string(buf, static_cast<size_t>(n));
  // snprintf returned the full length without the terminator: 1e300 under "%f" needs 308
  // characters, so 309 bytes are reserved and the last is cut off again.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), directive.c_str(), value);
  big.resize(static_cast<size_t>(n));
  return big;
}
