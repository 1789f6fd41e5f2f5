/*
 * Implements a string that stores UTF-8 bytes in m_s but takes and returns positions and lengths
 * in characters, meaning code points. SequenceLength decides where characters end, and the other
 * helpers build on it. Operations either walk the bytes to turn a character index into a byte
 * offset, or decode everything to UTF-32, work there and encode the result back. Wide and UTF-16
 * text is converted on the way in and out. FormatText is a printf over tagged arguments, so a
 * conversion is checked against the kind of its argument instead of trusting the format.
 */
#include "framework/core/CString.h"

#include "framework/core/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

// Bytes that are not part of a valid UTF-8 sequence count as one character each and survive
// decoding and encoding unchanged (kept as U+DC80 + byte, which valid text never holds).
constexpr char32_t kRawByteBase = 0xDC00;

// Gives the byte length of the character at pos, which must be inside s. The lead byte sets the
// expected length, then the following bytes and the resulting code point are checked. A failed
// check returns 1, so a walk still advances by one byte and never passes the end.
size_t SequenceLength(const std::string& s, size_t pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  size_t n = 0;
  char32_t min = 0;
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) { n = 2; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { n = 3; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { n = 4; min = 0x10000; }
  else return 1;
  // A sequence cut off by the end of the string counts as single bytes.
  if (pos + n > s.size()) return 1;
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  char32_t cp = b & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[pos + i]);
    if ((c & 0xC0) != 0x80) return 1;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms, surrogates and values beyond Unicode. C0 80, for example, decodes to
  // 0, which is below the two-byte minimum 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
  return n;
}

// Relies on SequenceLength having validated the bytes, so it only assembles bits. A length of 1
// with a byte of 0x80 or more means a raw byte: 0xE9 alone becomes 0xDCE9.
char32_t DecodeAt(const std::string& s, size_t pos, size_t& len) {
  len = SequenceLength(s, pos);
  const auto b = static_cast<unsigned char>(s[pos]);
  if (len == 1) return b < 0x80 ? b : kRawByteBase + b;
  char32_t cp = b & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
  return cp;
}

// Inverse of DecodeAt; appends to out. The raw byte range is tested first because it lies inside
// the surrogates, which are otherwise replaced by U+FFFD. For example 0x20AC takes the three-byte
// branch and gives E2 82 AC.
void EncodeChar(char32_t cp, std::string& out) {
  if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF) {
    out += static_cast<char>(cp - kRawByteBase);
  } else if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    EncodeChar(0xFFFD, out);
  }
}

// One element per character, so an index into the result is also the character index used by the
// public methods. The byte count is an upper bound for the reservation.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    size_t len = 0;
    out += DecodeAt(s, pos, len);
    pos += len;
  }
  return out;
}

std::string Encode(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) EncodeChar(c, out);
  return out;
}

// In pure ASCII text bytes and characters coincide, which lets GetLength skip the walk.
bool IsAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Byte offset of character 'index' (clamped to the end).
size_t ByteOffset(const std::string& s, int index) {
  if (index <= 0) return 0;
  size_t pos = 0;
  for (int i = 0; i < index && pos < s.size(); ++i) pos += SequenceLength(s, pos);
  return pos;
}

// Counts the characters that start before byteOffset. An offset inside a character therefore
// yields the index of the next one, which Find uses to detect such offsets.
int CharIndex(const std::string& s, size_t byteOffset) {
  int n = 0;
  for (size_t pos = 0; pos < byteOffset && pos < s.size(); ++n) pos += SequenceLength(s, pos);
  return n;
}

// ASCII white space only; a no-break space (U+00A0) is not trimmed.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool InSet(char32_t c, const std::u32string& set) { return set.find(c) != std::u32string::npos; }

}  // namespace

// Covers ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic with fixed offsets,
// independent of the locale. Other characters are returned unchanged.
char32_t ToLowerChar(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    // In these two ranges the capitals are odd, so 0x139 becomes 0x13A. In the rest of the block
    // they are even, so 0x100 becomes 0x101.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    // These have no partner at the neighbouring code; without the exception 0x138 would become
    // 0x139.
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

// Mirrors ToLowerChar, but not every pair survives a round trip: 0x130 lowers to 'i', which uppers
// to 'I'. The sharp s (0xDF) stays as it is, since its capital form is outside these
// single-character rules.
char32_t ToUpperChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x178 || c == 0x17F) return c;
    return (c & 1) ? c - 1 : c;
  }
  // Final sigma (0x3C2) is left alone because subtracting 0x20 would give 0x3A2, which is
  // unassigned.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

// A repeat of zero or less gives an empty string.
CString::CString(char32_t ch, int repeat) {
  std::string one;
  EncodeChar(ch, one);
  for (int i = 0; i < repeat; ++i) m_s += one;
}

CString::CString(const char16_t* utf16) : CString(utf16 ? std::u16string_view(utf16) : std::u16string_view()) {}

CString::CString(std::u16string_view utf16) {
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra increment consumes the second unit.
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Must happen before EncodeChar, which would take a lone unit from 0xDC80 to 0xDCFF for a
      // raw byte and write that byte.
      c = 0xFFFD;
    }
    EncodeChar(c, m_s);
  }
}

CString::CString(const wchar_t* wide) {
  if (!wide) return;
  for (; *wide; ++wide) EncodeChar(static_cast<char32_t>(*wide), m_s);
}

// Lossy for raw bytes: each becomes U+FFFD, because its marker would be an unpaired surrogate in
// UTF-16.
std::u16string CString::ToUtf16() const {
  std::u16string out;
  for (char32_t c : Decode(m_s)) {
    if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) c = 0xFFFD;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// Raw bytes keep their 0xDC80 to 0xDCFF markers here, and the wide constructor turns those back
// into the same bytes.
std::wstring CString::ToWide() const {
  std::wstring out;
  for (char32_t c : Decode(m_s)) out += static_cast<wchar_t>(c);
  return out;
}

int CString::GetLength() const {
  if (IsAscii(m_s)) return static_cast<int>(m_s.size());
  return CharIndex(m_s, m_s.size());
}

// An index outside the string returns 0 instead of failing.
wchar_t CString::GetAt(int index) const {
  if (index < 0) return 0;
  const size_t pos = ByteOffset(m_s, index);
  if (pos >= m_s.size()) return 0;
  size_t len = 0;
  return static_cast<wchar_t>(DecodeAt(m_s, pos, len));
}

// The new character may need more or fewer bytes than the old one, so the whole sequence is
// replaced. An index outside the string changes nothing; the string is not extended.
void CString::SetAt(int index, wchar_t ch) {
  if (index < 0) return;
  const size_t pos = ByteOffset(m_s, index);
  if (pos >= m_s.size()) return;
  std::string enc;
  EncodeChar(static_cast<char32_t>(ch), enc);
  m_s.replace(pos, SequenceLength(m_s, pos), enc);
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(m_s.substr(0, ByteOffset(m_s, count)));
}

CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  return CString(m_s.substr(std::min(ByteOffset(m_s, first), m_s.size())));
}

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count <= 0) return CString();
  const size_t a = ByteOffset(m_s, first);
  if (a >= m_s.size()) return CString();
  size_t b = a;
  // Stepping character by character stops at the end, so a huge count is fine and first + count is
  // never computed.
  for (int i = 0; i < count && b < m_s.size(); ++i) b += SequenceLength(m_s, b);
  return CString(m_s.substr(a, b - a));
}

// Right(2) of "abcde" is Mid(3), "de". A count of zero starts at the end and gives an empty
// string.
CString CString::Right(int count) const {
  const int n = GetLength();
  if (count >= n) return *this;
  return Mid(n - count);
}

CString CString::SpanIncluding(const char* set) const {
  const std::u32string chars = Decode(set ? set : ""), s = Decode(m_s);
  size_t i = 0;
  while (i < s.size() && InSet(s[i], chars)) ++i;
  return CString(Encode(s.substr(0, i)));
}

// With a null or empty set nothing stops the scan and the whole string is returned, whereas
// SpanIncluding returns an empty one.
CString CString::SpanExcluding(const char* set) const {
  const std::u32string chars = Decode(set ? set : ""), s = Decode(m_s);
  size_t i = 0;
  while (i < s.size() && !InSet(s[i], chars)) ++i;
  return CString(Encode(s.substr(0, i)));
}

int CString::Find(wchar_t ch, int start) const {
  std::string enc;
  EncodeChar(static_cast<char32_t>(ch), enc);
  return Find(enc.c_str(), start);
}

// Searches bytes but takes and returns character indexes. An empty sub is found at start, clamped
// to the length.
int CString::Find(const char* sub, int start) const {
  if (!sub || start < 0) return -1;
  const size_t from = ByteOffset(m_s, start);
  if (start > 0 && from >= m_s.size() && *sub) return -1;
  // A byte match must begin on a character boundary to count.
  for (size_t pos = m_s.find(sub, from); pos != std::string::npos; pos = m_s.find(sub, pos + 1)) {
    // Converting to a character index and back returns pos only on a boundary. Searching "é" (C3
    // A9) for the byte A9 hits offset 1, which maps back to 2 and is rejected.
    if (ByteOffset(m_s, CharIndex(m_s, pos)) == pos) return CharIndex(m_s, pos);
  }
  return -1;
}

int CString::ReverseFind(wchar_t ch) const {
  const std::u32string s = Decode(m_s);
  const size_t pos = s.rfind(static_cast<char32_t>(ch));
  return pos == std::u32string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* set) const {
  const std::u32string chars = Decode(set ? set : ""), s = Decode(m_s);
  for (size_t i = 0; i < s.size(); ++i)
    if (InSet(s[i], chars)) return static_cast<int>(i);
  return -1;
}

// Compares bytes, which for valid UTF-8 gives code point order. A null argument counts as empty.
int CString::Compare(const char* other) const {
  const int r = std::strcmp(m_s.c_str(), other ? other : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Compares lowered code points; when one text is a prefix of the other the shorter sorts first, so
// "ab" against "ABC" gives -1.
int CString::CompareNoCase(const char* other) const {
  const std::u32string a = Decode(m_s), b = Decode(other ? other : "");
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const char32_t x = ToLowerChar(a[i]), y = ToLowerChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

CString& CString::MakeUpper() {
  std::u32string s = Decode(m_s);
  for (auto& c : s) c = ToUpperChar(c);
  m_s = Encode(s);
  return *this;
}

CString& CString::MakeLower() {
  std::u32string s = Decode(m_s);
  for (auto& c : s) c = ToLowerChar(c);
  m_s = Encode(s);
  return *this;
}

// Reverses characters, not bytes, since reversed bytes would break multi-byte sequences.
CString& CString::MakeReverse() {
  std::u32string s = Decode(m_s);
  std::u32string r(s.rbegin(), s.rend());
  m_s = Encode(r);
  return *this;
}

namespace {
// The predicate sees decoded characters, and str is rewritten only when something was trimmed.
template <class Pred>
void TrimLeftIf(std::string& str, Pred pred) {
  const std::u32string s = Decode(str);
  size_t i = 0;
  while (i < s.size() && pred(s[i])) ++i;
  if (i) str = Encode(s.substr(i));
}
template <class Pred>
void TrimRightIf(std::string& str, Pred pred) {
  const std::u32string s = Decode(str);
  size_t n = s.size();
  while (n > 0 && pred(s[n - 1])) --n;
  if (n != s.size()) str = Encode(s.substr(0, n));
}
}  // namespace

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }
CString& CString::TrimLeft() { TrimLeftIf(m_s, IsSpace); return *this; }
CString& CString::TrimRight() { TrimRightIf(m_s, IsSpace); return *this; }
CString& CString::TrimLeft(wchar_t ch) {
  TrimLeftIf(m_s, [ch](char32_t c) { return c == static_cast<char32_t>(ch); });
  return *this;
}
CString& CString::TrimRight(wchar_t ch) {
  TrimRightIf(m_s, [ch](char32_t c) { return c == static_cast<char32_t>(ch); });
  return *this;
}
// A null or empty set matches no character, so nothing is trimmed.
CString& CString::TrimLeft(const char* set) {
  const std::u32string chars = Decode(set ? set : "");
  TrimLeftIf(m_s, [&](char32_t c) { return InSet(c, chars); });
  return *this;
}
CString& CString::TrimRight(const char* set) {
  const std::u32string chars = Decode(set ? set : "");
  TrimRightIf(m_s, [&](char32_t c) { return InSet(c, chars); });
  return *this;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
  std::u32string s = Decode(m_s);
  int n = 0;
  for (auto& c : s)
    if (c == static_cast<char32_t>(oldCh)) { c = static_cast<char32_t>(newCh); ++n; }
  if (n) m_s = Encode(s);
  return n;
}

// Replaces from left to right and returns the number of replacements. An empty search text is
// refused, as it would match everywhere without advancing.
int CString::Replace(const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  const std::string from(oldText), to(newText ? newText : "");
  std::string out;
  int n = 0;
  size_t pos = 0;
  for (size_t hit = m_s.find(from); hit != std::string::npos; hit = m_s.find(from, pos)) {
    out.append(m_s, pos, hit - pos);
    out += to;
    // Continuing behind the hit keeps inserted text from being searched again: "aa" to "a" in
    // "aaaa" makes two replacements and leaves "aa".
    pos = hit + from.size();
    ++n;
  }
  if (n) {
    out.append(m_s, pos, std::string::npos);
    m_s = std::move(out);
  }
  return n;
}

int CString::Remove(wchar_t ch) {
  std::u32string s = Decode(m_s);
  const size_t before = s.size();
  std::erase(s, static_cast<char32_t>(ch));
  const int n = static_cast<int>(before - s.size());
  if (n) m_s = Encode(s);
  return n;
}

// The index is clamped to the string, so a large one appends. Returns the new length in
// characters.
int CString::Insert(int index, const char* text) {
  const int len = GetLength();
  if (index < 0) index = 0;
  if (index > len) index = len;
  m_s.insert(ByteOffset(m_s, index), text ? text : "");
  return GetLength();
}

int CString::Insert(int index, wchar_t ch) {
  std::string enc;
  EncodeChar(static_cast<char32_t>(ch), enc);
  return Insert(index, enc.c_str());
}

// A count beyond the end deletes up to the end; an index beyond it deletes nothing.
int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0) {
    const size_t a = ByteOffset(m_s, index);
    size_t b = a;
    for (int i = 0; i < count && b < m_s.size(); ++i) b += SequenceLength(m_s, b);
    m_s.erase(a, b - a);
  }
  return GetLength();
}

// Call repeatedly with the same start variable, initially 0, until it becomes -1. For "a,b" split
// at commas the calls return "a" with start 2, "b" with start 3, then an empty string with -1.
// Runs of delimiters are skipped as one, so "a,,b" yields no empty token.
CString CString::Tokenize(const char* delimiters, int& start) const {
  const std::u32string s = Decode(m_s), delims = Decode(delimiters ? delimiters : "");
  if (start < 0) return CString();
  size_t i = static_cast<size_t>(start);
  while (i < s.size() && InSet(s[i], delims)) ++i;
  if (i >= s.size()) {
    start = -1;
    return CString();
  }
  size_t j = i;
  while (j < s.size() && !InSet(s[j], delims)) ++j;
  // Steps over the delimiter that ended the token. At the end of the text start stays at the
  // length, so the end is reported by the next call and the last token is not mistaken for it.
  start = static_cast<int>(j < s.size() ? j + 1 : j);
  return CString(Encode(s.substr(i, j - i)));
}

CString& CString::operator+=(wchar_t ch) {
  EncodeChar(static_cast<char32_t>(ch), m_s);
  return *this;
}

std::ostream& operator<<(std::ostream& os, const CString& s) { return os << s.str(); }

namespace {
// snprintf of one directive, sized to fit whatever width it asks for.
template <class T>
void AppendPrintf(std::string& out, const std::string& directive, T value) {
  char buf[128];
  const int n = std::snprintf(buf, sizeof buf, directive.c_str(), value);
  if (n < 0) return;
  // The result of snprintf excludes the terminator, so a length of exactly 128 no longer fits and
  // takes the second path.
  if (n < static_cast<int>(sizeof buf)) {
    out.append(buf, static_cast<size_t>(n));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), directive.c_str(), value);
  out.append(big.data(), static_cast<size_t>(n));
}
}  // namespace

// Each directive is parsed and rebuilt without its length modifier, then printed with one that
// matches the type actually passed. Missing arguments print as zero or empty text, surplus ones
// are ignored, and a null format gives an empty string.
std::string FormatText(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  if (!format) return out;
  auto next = args.begin();
  auto take = [&]() -> const FormatArg* { return next == args.end() ? nullptr : &*next++; };
  // Integer view of an argument, also used for '*' widths. Reals lose their fraction, so 3.9 gives
  // 3; text, pointers and missing arguments give 0.
  auto asInt = [](const FormatArg* a) -> long long {
    if (!a) return 0;
    switch (a->kind) {
      case FormatArg::Kind::Int: case FormatArg::Kind::Char: return a->i;
      case FormatArg::Kind::UInt: return static_cast<long long>(a->u);
      case FormatArg::Kind::Real: return static_cast<long long>(a->d);
      default: return 0;
    }
  };
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    // %[flags][width][.precision][length]conversion
    std::string directive = "%";
    const char* q = p + 1;
    while (*q && std::strchr("-+ #0'", *q)) directive += *q++;
    if (*q == '*') {
      // The number is written into the directive as text. A negative width thus reads as the '-'
      // flag plus a width, which is how printf defines it.
      directive += std::to_string(asInt(take()));
      ++q;
    } else {
      while (*q >= '0' && *q <= '9') directive += *q++;
    }
    if (*q == '.') {
      directive += *q++;
      if (*q == '*') {
        directive += std::to_string(asInt(take()));
        ++q;
      } else {
        while (*q >= '0' && *q <= '9') directive += *q++;
      }
    }
    bool wideLength = false;
    // Length modifiers are dropped because the argument carries its own type. The test of *q is
    // needed since strchr also finds the terminator.
    while (*q && std::strchr("hlLqjztI", *q)) {
      if (*q == 'l') wideLength = true;
      ++q;
    }
    while (*q == '6' || *q == '4' || *q == '3' || *q == '2') ++q;  // I64, I32
    const char conv = *q;
    // The format ended inside a directive; the unfinished part is copied as it stands.
    if (!conv) {
      out += p;
      break;
    }
    p = q + 1;
    const FormatArg* a = nullptr;
    // %n takes no argument and writes to no memory; the default case prints it as text.
    if (conv != 'n') a = take();
    switch (conv) {
      case 'd': case 'i': {
        // "%5d" becomes "%5lld", matching the long long from asInt.
        AppendPrintf(out, directive + "lld", asInt(a));
        break;
      }
      case 'u': case 'x': case 'X': case 'o': {
        unsigned long long v = 0;
        if (a) v = a->kind == FormatArg::Kind::UInt ? a->u : static_cast<unsigned long long>(asInt(a));
        AppendPrintf(out, directive + "ll" + conv, v);
        break;
      }
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
        double v = 0;
        // UInt is converted directly, because going through asInt would make values of 2^63 and
        // above negative.
        if (a) v = a->kind == FormatArg::Kind::Real ? a->d
                   : a->kind == FormatArg::Kind::UInt ? static_cast<double>(a->u)
                                                      : static_cast<double>(asInt(a));
        out += FormatRealDirective(directive + conv, v);
        break;
      }
      case 'c': case 'C': {
        std::string ch;
        // A character can need up to four bytes, which %c cannot print, so it is encoded and
        // printed as a string.
        EncodeChar(static_cast<char32_t>(asInt(a)), ch);
        AppendPrintf(out, directive + "s", ch.c_str());
        break;
      }
      case 's': case 'S': {
        const char* text = (a && a->kind == FormatArg::Kind::Text) ? a->s : "";
        (void)wideLength;
        // Width and precision count characters, not bytes.
        std::string t(text);
        // Width and precision are read back from the rebuilt directive, where '*' is already a
        // number. "%-6.3s" with "abcdef" cuts to "abc" and adds three spaces on the right.
        int precision = -1, width = 0;
        bool left = false;
        size_t k = 1;
        while (k < directive.size() && std::strchr("-+ #0'", directive[k])) left |= directive[k++] == '-';
        while (k < directive.size() && std::isdigit(static_cast<unsigned char>(directive[k]))) width = width * 10 + (directive[k++] - '0');
        if (k < directive.size() && directive[k] == '.') {
          // A dot without digits means precision 0, which prints no text.
          precision = 0;
          ++k;
          while (k < directive.size() && std::isdigit(static_cast<unsigned char>(directive[k]))) precision = precision * 10 + (directive[k++] - '0');
        }
        CString cs(t);
        if (precision >= 0) cs = cs.Left(precision);
        const int len = cs.GetLength();
        std::string pad(width > len ? static_cast<size_t>(width - len) : 0, ' ');
        out += left ? cs.str() + pad : pad + cs.str();
        break;
      }
      case 'p': {
        // Flags and width are not applied to pointers; an argument of another kind prints as a
        // null pointer.
        AppendPrintf(out, "%p", a && a->kind == FormatArg::Kind::Pointer ? a->p : nullptr);
        break;
      }
      default:
        // An unknown conversion is printed as a percent sign and its letter, without flags or
        // width.
        out += '%';
        out += conv;
        break;
    }
  }
  return out;
}
