// Country conventions from the C library's current locale.
#include <iconv.h>
#include <langinfo.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/cp/internal.h"

namespace cp {
namespace {

// Expands the composite conversions into their fields, so that the fields
// of "%D" or "%r" are seen.
std::string Expand(std::string_view fmt, std::string_view ampm, int depth = 0) {
  std::string out;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    // A '%' that ends the text has no conversion to name and is copied as it stands.
    if (fmt[i] != '%' || i + 1 >= fmt.size()) {
      out += fmt[i];
      continue;
    }
    // Keep flags, width and E/O modifiers with their conversion.
    std::size_t j = i + 1;
    while (j < fmt.size() && std::strchr("-_0^#", fmt[j])) ++j;
    while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
    if (j < fmt.size() && (fmt[j] == 'E' || fmt[j] == 'O')) ++j;
    if (j >= fmt.size()) {
      out.append(fmt.substr(i));
      break;
    }
    const char c = fmt[j];
    const char* sub = nullptr;
    switch (c) {
      case 'D': sub = "%m/%d/%y"; break;
      case 'F': sub = "%Y-%m-%d"; break;
      case 'T': sub = "%H:%M:%S"; break;
      case 'R': sub = "%H:%M"; break;
      default: break;
    }
    // Flags and width go with the composite they were written on: "%-D" comes out as plain
    // "%m/%d/%y".
    if (sub) {
      out += sub;
    } else if (c == 'r' && depth < 2) {
      // The 12-hour format may itself contain "%r", so the depth bounds the recursion: at depth 2
      // a "%r" is copied unexpanded.
      out += Expand(ampm.empty() ? std::string_view("%I:%M:%S %p") : ampm, ampm, depth + 1);
    } else {
      // "%%" comes through here too, and both characters are taken in one step, so the second is
      // not mistaken for the start of a conversion.
      out.append(fmt.substr(i, j - i + 1));
    }
    i = j;
  }
  return out;
}

// Offsets are into the string given to Fields, from the '%' to one past the conversion character:
// "%d.%m" gives d at 0 to 2 and m at 3 to 5.
struct Field {
  char conv;               // conversion character
  std::size_t start, end;  // the field's text in the format
};

// Fields does not expand composites, so "%D" would be one field of no known part; formats go
// through Expand first.
std::vector<Field> Fields(std::string_view fmt) {
  std::vector<Field> out;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    std::size_t j = i + 1;
    while (j < fmt.size() && std::strchr("-_0^#", fmt[j])) ++j;
    while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
    if (j < fmt.size() && (fmt[j] == 'E' || fmt[j] == 'O')) ++j;
    if (j >= fmt.size()) break;
    out.push_back({fmt[j], i, j + 1});
    i = j;
  }
  return out;
}

enum class Part { None, Day, Month, Year, Hour, Minute };

// Weekdays and other conversions give None, so "%a %d.%m" counts as starting with the day.
Part DatePart(char c) {
  switch (c) {
    case 'd':
    case 'e': return Part::Day;
    case 'm':
    case 'b':
    case 'B':
    case 'h': return Part::Month;
    case 'y':
    case 'Y':
    case 'C':
    case 'G':
    case 'g': return Part::Year;
    default: return Part::None;
  }
}

Part TimePart(char c) {
  switch (c) {
    case 'H':
    case 'I':
    case 'k':
    case 'l': return Part::Hour;
    case 'M': return Part::Minute;
    default: return Part::None;
  }
}

// Spaces and bytes from 0x80 up are refused, so a format whose fields are parted only by blanks or
// non-ASCII text yields no separator.
bool IsAsciiPunct(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7F && !((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
}

// The first ASCII punctuation of the literal text between two fields
// (conversions in between, such as a weekday, do not count).
char SeparatorBetween(std::string_view fmt, const Field& a, const Field& b) {
  // Offsets in inner count from a.end, so a.end is added back below. In "%d %a-%m" a.end is 2 and
  // the weekday lies at 1 to 3, so the scan jumps from 3 to 5 and finds '-'.
  const std::vector<Field> inner = Fields(fmt.substr(a.end, b.start - a.end));
  std::size_t i = a.end;
  std::size_t k = 0;
  while (i < b.start) {
    if (k < inner.size() && i == a.end + inner[k].start) {
      i = a.end + inner[k].end;
      ++k;
      continue;
    }
    if (fmt[i] == '%' && i + 1 < b.start && fmt[i + 1] == '%') {
      i += 2;
      continue;
    }
    if (IsAsciiPunct(fmt[i])) return fmt[i];
    ++i;
  }
  // Zero tells the caller to use its own default.
  return 0;
}

// A locale text converted to code page 437; '?' where it has no equivalent.
std::string ToCp437(const char* text) {
  if (text == nullptr) return {};
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0) return Utf8ToCp437(text);
  bool ascii = true;
  for (const char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) ascii = false;
  if (ascii) return text;
  iconv_t cd = iconv_open("UTF-8", codeset);
  // One '?' per byte keeps the failure visible: the currency code below looks for '?' to choose
  // the international code instead.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(std::strlen(text), '?');
  // The input is copied because iconv takes a pointer to non-const text. An output buffer that
  // proved too small would make iconv fail, not overrun.
  std::string in = text, out(in.size() * 4 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  std::size_t il = in.size(), ol = out.size();
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return std::string(in.size(), '?');
  // iconv leaves in ol the bytes it did not use.
  out.resize(out.size() - ol);
  return Utf8ToCp437(out);
}

// One character for a two-byte separator field; Unicode spaces (the
// narrow no-break space of French numbers) read as a space.
char SingleChar(const char* text, char fallback) {
  if (text == nullptr || *text == '\0') return fallback;
  const std::string_view s = text;
  // Tested before the conversion, which would turn the no-break space into byte 0xFF and the two
  // narrow ones into '?'.
  if (s == "\xC2\xA0" || s == "\xE2\x80\xAF" || s == "\xE2\x80\x89") return ' ';
  const std::string c = ToCp437(text);
  return c.size() == 1 ? c[0] : fallback;
}

// Cuts the text to fit and always terminates it; size must be at least 1, or size - 1 wraps
// around.
void CopyText(char* dst, std::size_t size, const std::string& src) {
  const std::size_t n = src.size() < size - 1 ? src.size() : size - 1;
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

}  // namespace

DateTimeConventions ConventionsFromFormats(std::string_view dFmtIn, std::string_view tFmtIn,
                                           std::string_view tFmtAmPm) {
  DateTimeConventions c{DATEFMT_MM_DD_YY, '/', ':', true};
  const std::string dFmt = Expand(dFmtIn, tFmtAmPm);
  const std::string tFmt = Expand(tFmtIn, tFmtAmPm);

  std::vector<Field> dates;
  for (const Field& f : Fields(dFmt))
    if (DatePart(f.conv) != Part::None) dates.push_back(f);
  if (!dates.empty()) {
    // The first date field alone settles the order: "%d.%m.%Y" is day first, "%Y-%m-%d" year
    // first, and a month in front keeps the default.
    const Part first = DatePart(dates[0].conv);
    c.dateOrder = first == Part::Year ? DATEFMT_YY_MM_DD : first == Part::Day ? DATEFMT_DD_MM_YY : DATEFMT_MM_DD_YY;
  }
  const char dateFallback = c.dateOrder == DATEFMT_YY_MM_DD ? '-' : '/';
  c.dateSeparator = dateFallback;
  if (dates.size() >= 2) {
    const char sep = SeparatorBetween(dFmt, dates[0], dates[1]);
    if (sep) c.dateSeparator = sep;
  }

  const std::vector<Field> times = Fields(tFmt);
  c.clock24 = true;
  // A 12-hour field or an am/pm mark anywhere in the format is enough.
  for (const Field& f : times)
    if (f.conv == 'I' || f.conv == 'l' || f.conv == 'p' || f.conv == 'P') c.clock24 = false;
  for (std::size_t i = 0; i + 1 < times.size(); ++i) {
    // The two must be neighbouring fields; if no such pair exists the ':' set at the start
    // remains.
    if (TimePart(times[i].conv) == Part::Hour && TimePart(times[i + 1].conv) == Part::Minute) {
      const char sep = SeparatorBetween(tFmt, times[i], times[i + 1]);
      c.timeSeparator = sep ? sep : ':';
      break;
    }
  }
  return c;
}

}  // namespace cp

APIRET DosQueryCtryInfo(ULONG cb, COUNTRYCODE* pcc, COUNTRYINFO* pci, PULONG pcbActual) {
  if (pcc == nullptr || pci == nullptr || pcbActual == nullptr) return ERROR_INVALID_PARAMETER;
  // Only the user's own conventions are known here, and texts are code
  // page 437 throughout.
  if (pcc->codepage != 0 && pcc->codepage != 437) return ERROR_NLS_NO_CTRY_CODE;

  // Country 1 stands when the locale gives no usable telephone prefix; strtol yields 0 for an
  // empty one.
  ULONG country = 1;
  if (const char* prefix = nl_langinfo(_NL_TELEPHONE_INT_PREFIX)) {
    const long v = std::strtol(prefix, nullptr, 10);
    if (v > 0 && v < 10000) country = static_cast<ULONG>(v);
  }
  // A request for country 0 accepts whatever the locale gives.
  if (pcc->country != 0 && pcc->country != country) return ERROR_NLS_NO_CTRY_CODE;

  // Zeroed first, so the separators stored below as single characters are terminated strings.
  COUNTRYINFO ci{};
  ci.country = country;
  ci.codepage = 437;
  const cp::DateTimeConventions dt =
      cp::ConventionsFromFormats(nl_langinfo(D_FMT), nl_langinfo(T_FMT), nl_langinfo(T_FMT_AMPM));
  ci.fsDateFmt = dt.dateOrder;
  ci.szDateSeparator[0] = dt.dateSeparator;
  ci.szTimeSeparator[0] = dt.timeSeparator;
  ci.fsTimeFmt = dt.clock24 ? TIMEFMT_24_HOUR : TIMEFMT_12_HOUR;

  ci.szDecimal[0] = cp::SingleChar(nl_langinfo(RADIXCHAR), '.');
  ci.szThousandsSeparator[0] = cp::SingleChar(nl_langinfo(THOUSEP), ',');
  // Must differ from the decimal character, or a list of numbers could not be split: "1,5;2,5".
  ci.szDataSeparator[0] = ci.szDecimal[0] == ',' ? ';' : ',';

  // The currency symbol, or its international code where code page 437
  // lacks the symbol (the euro sign).
  std::string symbol = cp::ToCp437(nl_langinfo(CURRENCY_SYMBOL));
  if (symbol.find('?') != std::string::npos || symbol.size() > 4) {
    // The international code ends with its own separator, often a space, which is not part of the
    // name: "EUR " becomes "EUR".
    std::string code = cp::ToCp437(nl_langinfo(INT_CURR_SYMBOL));
    while (!code.empty() && code.back() == ' ') code.pop_back();
    symbol = code;
  }
  cp::CopyText(ci.szCurrency, sizeof ci.szCurrency, symbol);
  const char* precedes = nl_langinfo(P_CS_PRECEDES);
  const char* bySpace = nl_langinfo(P_SEP_BY_SPACE);
  const char* digits = nl_langinfo(FRAC_DIGITS);
  // Bit 0 puts the symbol after the amount and bit 1 adds a space, so a locale writing "5 EUR"
  // gets 3.
  if (precedes && *precedes == 0) ci.fsCurrencyFmt |= 1;
  if (bySpace && *bySpace == 1) ci.fsCurrencyFmt |= 2;
  // CHAR_MAX is the C library's mark for "not specified"; that and values outside 0 to 9 give 2
  // places.
  ci.cDecimalPlace = digits && *digits != CHAR_MAX && *digits >= 0 && *digits <= 9 ? static_cast<UCHAR>(*digits) : 2;

  // A short buffer gets the leading part of the structure along with the truncation error; a
  // larger one is left untouched past the structure's end.
  const ULONG n = cb < sizeof ci ? cb : static_cast<ULONG>(sizeof ci);
  std::memcpy(pci, &ci, n);
  *pcbActual = n;
  return n < sizeof ci ? ERROR_NLS_TABLE_TRUNCATED : NO_ERROR;
}
