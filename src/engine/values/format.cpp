/*
 * Turns single values and whole composite patterns into text. FormatList walks a pattern, hands
 * each item's spec to FormatArg::ToString and pads what comes back. ToString answers flags, texts
 * and enum names directly and leaves shortest and exponent forms to fmt. Fixed, grouped, percent
 * and custom forms go through Decimal, which holds digits as strings so that scaling and rounding
 * work on decimal digits. A spec that is no standard specifier is split into sections, and
 * ApplyCustom reads the chosen one twice, first to measure it and then to write.
 */
#include "engine/values/format.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/values/text.h"

namespace engine {

namespace {

constexpr int kDoubleDigits = 15;

// An exact decimal: sign, integer digits (no leading zeros; empty for zero), fraction digits.
struct Decimal {
    bool negative = false;
    std::string whole;
    std::string frac;

    // Ignores the sign and accepts untrimmed digits, so it also serves after rounding: -0.004 cut
    // to "00" counts as zero and loses its minus.
    bool IsZero() const {
        return whole.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
    }

    // Multiplies by 10^places (negative divides).
    void Shift(int places) {
        // Moves digits from the front of the fraction to the end of the whole part, adding zeros
        // when the fraction runs out: 12.5 shifted by 2 takes "50" and becomes 1250.
        if (places > 0) {
            std::string moved = frac.substr(0, std::min<size_t>(frac.size(), static_cast<size_t>(places)));
            moved.append(static_cast<size_t>(places) - moved.size(), '0');
            whole += moved;
            frac.erase(0, std::min<size_t>(frac.size(), static_cast<size_t>(places)));
        } else if (places < 0) {
            size_t n = static_cast<size_t>(-places);
            // Left zeros guarantee at least n digits to cut off: 5 shifted by -3 is padded to
            // "005", which leaves an empty whole part and the fraction "005".
            std::string padded = std::string(n > whole.size() ? n - whole.size() : 0, '0') + whole;
            frac = padded.substr(padded.size() - n) + frac;
            whole = padded.substr(0, padded.size() - n);
        }
        Trim();
    }
    // Zero becomes an empty string here, so code that must show a digit has to put the "0" back
    // itself, as the D, N, F and P cases do.
    void Trim() {
        size_t nz = whole.find_first_not_of('0');
        whole = nz == std::string::npos ? std::string() : whole.substr(nz);
    }
    // Rounds to `digits` fraction digits, halves away from zero.
    void Round(int digits) {
        size_t d = static_cast<size_t>(std::max(digits, 0));
        // Padding gives the fraction exactly the requested number of digits, which the fixed
        // formats rely on to print 5 as "5.00".
        if (frac.size() <= d) {
            frac.append(d - frac.size(), '0');
            return;
        }
        // The first dropped digit alone decides, since anything from 5 upwards is at least half.
        // The sign plays no part, so halves move away from zero.
        bool up = frac[d] >= '5';
        frac.resize(d);
        if (!up) return;
        // Whole and fraction are joined so that a carry can cross the point: 9.995 to two digits
        // gives "999", which turns into "000".
        std::string all = whole + frac;
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran off the front, so a new leading digit is needed: "000" becomes "1000",
        // split again into 10 and "00". This also turns 0.5 rounded to no digits into 1, where the
        // joined string is empty.
        if (i < 0) all.insert(all.begin(), '1');
        whole = all.substr(0, all.size() - d);
        frac = all.substr(all.size() - d);
        Trim();
    }
};

// Puts a comma wherever the number of digits still to come is a multiple of three: in "1234567"
// that is before the 2 and before the 5. Expects bare digits without a sign.
std::string Group(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[static_cast<size_t>(i)]);
    }
    return out;
}

// One ASCII letter followed by digits only. "D2" passes, while "x#0" fails and is treated as a
// custom pattern. The length limit leaves at most nine digits, so the precision fits the int that
// atoi returns.
bool IsStandard(std::string_view spec) {
    if (spec.empty() || !((spec[0] >= 'A' && spec[0] <= 'Z') || (spec[0] >= 'a' && spec[0] <= 'z'))) return false;
    for (size_t i = 1; i < spec.size(); ++i)
        if (spec[i] < '0' || spec[i] > '9') return false;
    return spec.size() <= 10;
}

// Rewrites the exponent to at least minDigits digits and drops surplus leading zeros: "1.5e+07"
// gives "+07" for 2 and "+007" for 3. Text without an exponent comes back unchanged.
std::string Exponent(std::string text, bool upper, int minDigits) {
    // fmt writes "1.5e+07"; the data expects "1.5E+07" (G) or "1.500000E+007" (E).
    size_t e = text.find_first_of("eE");
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    char sign = text[e + 1] == '-' ? '-' : '+';
    std::string digits = text.substr(e + 2);
    while (digits.size() > 1 && digits[0] == '0' && static_cast<int>(digits.size()) > minDigits) digits.erase(0, 1);
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    return mantissa + (upper ? "E" : "e") + sign + digits;
}

std::string SpecialDouble(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-\u221E" : "\u221E";
}

// The pieces of one custom section.
struct Custom {
    std::string text;  // the section with quotes and escapes still in
};

// Splits at semicolons outside quotes and escapes: "0;'a;b'" gives two sections. Quotes and
// backslashes stay in because ApplyCustom interprets them itself. The result has at least one
// section, even for an empty spec.
std::vector<std::string> SplitSections(std::string_view spec) {
    std::vector<std::string> out(1);
    char quote = 0;
    for (size_t i = 0; i < spec.size(); ++i) {
        char c = spec[i];
        if (quote) {
            if (c == quote) quote = 0;
            out.back().push_back(c);
        } else if (c == '\\' && i + 1 < spec.size()) {
            out.back().push_back(c);
            out.back().push_back(spec[++i]);
        } else if (c == '\'' || c == '"') {
            quote = c;
            out.back().push_back(c);
        } else if (c == ';') {
            out.emplace_back();
        } else {
            out.back().push_back(c);
        }
    }
    return out;
}

// A custom numeric pattern applied to an exact decimal (absolute value; sign handled here).
std::string ApplyCustom(std::string_view section, Decimal value, bool writeSign) {
    // Survey the pattern.
    int intPlaces = 0, fracPlaces = 0, firstIntZero = -1, lastFracZero = -1, percent = 0, scaleCommas = 0;
    // These flags and the counts above describe the whole section. They must be complete before
    // writing starts, because the first placeholder's output depends on how many follow it.
    bool seenPoint = false, grouping = false, seenDigit = false;
    int pendingCommas = 0;
    char quote = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c == '0' || c == '#') {
            // A comma between two integer placeholders means grouping, as in "#,##0". One before
            // the first placeholder has no effect, as seenDigit is still false.
            if (pendingCommas && seenDigit && !seenPoint) grouping = true;
            pendingCommas = 0;
            seenDigit = true;
            if (seenPoint) {
                ++fracPlaces;
                // Holds a count, not an index: "0.0#" gives 1, so one fraction digit is kept even
                // when it is zero, and the second is optional.
                if (c == '0') lastFracZero = fracPlaces;
            } else {
                if (c == '0' && firstIntZero < 0) firstIntZero = intPlaces;
                ++intPlaces;
            }
        } else if (c == ',') {
            if (!seenPoint) ++pendingCommas;
        } else if (c == '.') {
            if (!seenPoint) {
                // Commas directly before the point scale instead of grouping: "0,,." counts two
                // and divides by a million.
                scaleCommas += seenDigit ? pendingCommas : 0;
                pendingCommas = 0;
                seenPoint = true;
            }
        } else if (c == '%') {
            ++percent;
        }
    }
    // Without a point, commas after the last placeholder scale in the same way, so "0," shows
    // 12345 as 12.
    if (!seenPoint && seenDigit) scaleCommas += pendingCommas;

    // Scaling must come before rounding, so that the cut falls at the places shown: 0.12345 with
    // "0.0%" becomes 12.345 and then 12.3.
    value.Shift(2 * percent - 3 * scaleCommas);
    value.Round(fracPlaces);
    // Everything from the first "0" placeholder rightwards must show a digit: "#00" has three
    // places with the first zero at index 1, which makes a minimum of 2. With "#" alone the
    // minimum is 0, and zero prints no digit.
    int minInt = firstIntZero < 0 ? 0 : intPlaces - firstIntZero;
    int minFrac = lastFracZero < 0 ? 0 : lastFracZero;
    std::string frac = value.frac;
    while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();
    std::string whole = value.whole;
    if (static_cast<int>(whole.size()) < minInt) whole.insert(0, static_cast<size_t>(minInt) - whole.size(), '0');
    // Judged on the rounded digits, so -0.4 with "0" prints "0" and not "-0".
    bool negative =
        value.negative && writeSign &&
        !(whole.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos);

    std::string out;
    // The sign goes before any literal text of the section: -5 with "x#0" gives "-x5".
    if (negative) out.push_back('-');
    // Integer digits are right-aligned on the placeholders; extra digits go to the first one.
    int wholeLen = static_cast<int>(whole.size());
    int placeholder = 0;
    int fracIndex = 0;
    seenPoint = false;
    quote = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out.push_back(c);
            continue;
        }
        if (c == '\\') {
            if (i + 1 < section.size()) out.push_back(section[++i]);
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if ((c == '0' || c == '#') && !seenPoint) {
            int fromRight = intPlaces - 1 - placeholder;  // digit position this placeholder shows
            if (grouping) {
                // The first placeholder writes the whole grouped number and the others write
                // nothing, so a literal standing between integer placeholders appears after the
                // complete number.
                if (placeholder == 0) out += Group(whole);
            } else if (placeholder == 0) {
                // Digits beyond the placeholders are written first: 1234 with "00" has two extra,
                // so "12" goes out here, then "3", and the second placeholder adds "4".
                int extra = wholeLen - intPlaces;
                if (extra > 0) out += whole.substr(0, static_cast<size_t>(extra));
                if (fromRight < wholeLen) out.push_back(whole[static_cast<size_t>(wholeLen - 1 - fromRight)]);
            } else if (fromRight < wholeLen) {
                out.push_back(whole[static_cast<size_t>(wholeLen - 1 - fromRight)]);
            }
            ++placeholder;
        } else if ((c == '0' || c == '#') && seenPoint) {
            // Optional trailing zeros were removed above, so placeholders past the end of the
            // fraction write nothing.
            if (fracIndex < static_cast<int>(frac.size())) out.push_back(frac[static_cast<size_t>(fracIndex)]);
            ++fracIndex;
        } else if (c == '.') {
            // The point needs a fraction digit after it: 3 with "0.##" prints "3", and "0." prints
            // no point at all.
            if (!seenPoint && !frac.empty()) out.push_back('.');
            seenPoint = true;
        } else if (c == ',') {
            // grouping or scaling: never written
        } else {
            // Literals arrive here, and so does "%", which the survey counted for scaling but
            // which must still be shown.
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

// Flags and plain texts ignore the specifier. A named enum is held as Text, so its number is read
// from _enumNumber; only an empty, G or F specifier without digits prints the name.
std::string FormatArg::ToString(std::string_view spec) const {
    if (_kind == Kind::Bool) return _i ? "True" : "False";
    if (_kind == Kind::Text && !_isEnum) return _text;

    bool isInteger = _kind == Kind::Signed || _kind == Kind::Unsigned || _isEnum;
    int64_t signedValue = _isEnum ? _enumNumber : _i;
    double d = _kind == Kind::Float || _kind == Kind::Double ? _d : 0;

    if (_isEnum) {
        if (spec.empty() || spec == "G" || spec == "g" || spec == "F" || spec == "f") return _text;
    }

    // Builds the decimal that the fixed and custom forms start from. fracNeeded is the number of
    // fraction digits the caller will use, counted before any shift for percent.
    auto exact = [&](int fracNeeded) {
        Decimal dec;
        if (isInteger) {
            if (_kind == Kind::Unsigned) {
                dec.whole = std::to_string(_u);
            } else {
                dec.negative = signedValue < 0;
                // Negating the lowest int64_t directly would overflow. Adding 1 first, negating,
                // and adding the 1 back as unsigned gives 9223372036854775808.
                uint64_t magnitude =
                    dec.negative ? static_cast<uint64_t>(-(signedValue + 1)) + 1 : static_cast<uint64_t>(signedValue);
                dec.whole = std::to_string(magnitude);
            }
        } else {
            dec.negative = std::signbit(d);
            std::string s = fmt::format("{:.{}f}", std::fabs(d), std::min(fracNeeded + 25, 400));
            size_t point = s.find('.');
            dec.whole = s.substr(0, point);
            dec.frac = point == std::string::npos ? "" : s.substr(point + 1);
            dec.Trim();
            // Doubles carry 15 significant digits, as the data's authors saw them:
            // 2.675 is the half it was written as, not the binary value just below.
            int significant = kDoubleDigits;
            // Below 1, significant digits start at the first nonzero fraction digit: 0.00123 has
            // two leading zeros, so 17 fraction digits are kept.
            if (dec.whole.empty()) {
                size_t nz = dec.frac.find_first_not_of('0');
                if (nz != std::string::npos) dec.Round(static_cast<int>(nz) + significant);
            } else if (static_cast<int>(dec.whole.size()) >= significant) {
                dec.Round(0);
            } else {
                // Digits of the whole part use up the allowance: 2.675 keeps 14 fraction digits,
                // which restores the 5 that a later rounding to two places needs to reach 2.68.
                dec.Round(significant - static_cast<int>(dec.whole.size()));
            }
        }
        dec.Trim();
        return dec;
    };
    // Must be given the decimal after rounding, so that a value rounded to zero prints without a
    // minus.
    auto signedText = [](const Decimal& dec, std::string body) {
        return dec.negative && !dec.IsZero() ? "-" + body : body;
    };

    // NaN and infinities have no digits to split, so they leave before exact can be called,
    // whatever the specifier.
    if (!isInteger && !std::isfinite(d)) return SpecialDouble(d);

    if (spec.empty() || (IsStandard(spec) && (spec[0] == 'G' || spec[0] == 'g' || spec[0] == 'R' || spec[0] == 'r'))) {
        int precision = spec.size() > 1 ? std::atoi(std::string(spec.substr(1)).c_str()) : 0;
        bool upper = spec.empty() || spec[0] == 'G' || spec[0] == 'R';
        if (isInteger) return _kind == Kind::Unsigned ? std::to_string(_u) : std::to_string(signedValue);
        std::string s;
        // The empty specifier also reaches this branch; its precision is 0, so spec[0] is not read
        // here.
        if (precision > 0 && (spec[0] == 'G' || spec[0] == 'g'))
            s = fmt::format("{:.{}g}", d, precision);
        else if (_kind == Kind::Float)
            s = fmt::format("{}", static_cast<float>(d));
        else
            s = fmt::format("{}", d);
        return Exponent(s, upper, 2);
    }

    if (IsStandard(spec)) {
        char kind = spec[0];
        bool hasPrecision = spec.size() > 1;
        int precision = hasPrecision ? std::atoi(std::string(spec.substr(1)).c_str()) : -1;
        switch (kind) {
            case 'D':
            case 'd': {
                if (!isInteger) throw FormatError("format \"D\" needs an integer");
                Decimal dec = exact(0);
                std::string digits = dec.whole.empty() ? "0" : dec.whole;
                // The minimum counts digits only and the sign comes on top: -5 with "D3" gives
                // "-005".
                if (static_cast<int>(digits.size()) < precision)
                    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
                return dec.negative ? "-" + digits : digits;
            }
            case 'N':
            case 'n':
            case 'F':
            case 'f':
            case 'P':
            case 'p': {
                int p = precision < 0 ? 2 : precision;
                // The two extra digits are for percent, whose shift moves two of them in front of
                // the point before rounding: 0.1234 with "P1" becomes 12.34 and prints "12.3 %".
                Decimal dec = exact(p + 2);
                if (kind == 'P' || kind == 'p') dec.Shift(2);
                dec.Round(p);
                std::string whole = dec.whole.empty() ? "0" : dec.whole;
                if (kind != 'F' && kind != 'f') whole = Group(whole);
                std::string body = p > 0 ? whole + "." + dec.frac : whole;
                if (kind == 'P' || kind == 'p') body += " %";
                return signedText(dec, body);
            }
            case 'X':
            case 'x': {
                if (!isInteger) throw FormatError("format \"X\" needs an integer");
                // A negative number within the 32-bit range is written as 32 bits, so -1 gives
                // "FFFFFFFF". Lower values use all 64 bits.
                uint64_t bits = _kind == Kind::Unsigned ? _u
                                : (signedValue < 0 && signedValue >= std::numeric_limits<int32_t>::min())
                                    ? static_cast<uint32_t>(static_cast<int32_t>(signedValue))
                                    : static_cast<uint64_t>(signedValue);
                std::string s = kind == 'X' ? fmt::format("{:X}", bits) : fmt::format("{:x}", bits);
                if (static_cast<int>(s.size()) < precision) s.insert(0, static_cast<size_t>(precision) - s.size(), '0');
                return s;
            }
            case 'E':
            case 'e': {
                int p = precision < 0 ? 6 : precision;
                // Integers are converted to double here, so very large ones can lose their last
                // digits.
                double v = isInteger ? static_cast<double>(_kind == Kind::Unsigned ? static_cast<double>(_u)
                                                                                   : static_cast<double>(signedValue))
                                     : d;
                return Exponent(fmt::format("{:.{}e}", v, p), kind == 'E', 3);
            }
            default: break;  // other letters are custom patterns made of literals
        }
    }

    // Custom pattern with up to three sections: positive; negative; zero.
    std::vector<std::string> sections = SplitSections(spec);
    Decimal dec = exact(40);
    // The section is chosen on the value before the pattern rounds it: 0.001 with three sections
    // uses the first, even if that shows it as 0.
    if (dec.IsZero() && sections.size() >= 3) return ApplyCustom(sections[2], dec, false);
    // A negative section supplies its own marking, so no minus is added: -5 with "0;(0)" gives
    // "(5)". If that section is empty, the first one is used and writes the sign.
    if (dec.negative && sections.size() >= 2 && !sections[1].empty()) return ApplyCustom(sections[1], dec, false);
    return ApplyCustom(sections[0], dec, true);
}

// Copies literal text and replaces items from left to right. Any malformed item throws
// FormatError, so the caller gets no partial result.
std::string FormatList(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            throw FormatError("unmatched '}' in \"" + std::string(pattern) + "\"");
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // An item: {index[,alignment][:spec]}
        size_t j = i + 1;
        size_t index = 0;
        bool anyDigit = false;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
            index = index * 10 + static_cast<size_t>(pattern[j] - '0');
            anyDigit = true;
            ++j;
        }
        while (j < pattern.size() && pattern[j] == ' ') ++j;
        if (!anyDigit) throw FormatError("format item without an index in \"" + std::string(pattern) + "\"");
        int alignment = 0;
        if (j < pattern.size() && pattern[j] == ',') {
            ++j;
            while (j < pattern.size() && pattern[j] == ' ') ++j;
            // A minus means left-aligned, with the spaces added after the text. The sign is kept
            // in alignment and its size gives the width.
            bool left = j < pattern.size() && pattern[j] == '-';
            if (left) ++j;
            int width = 0;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9')
                width = width * 10 + (pattern[j++] - '0');
            while (j < pattern.size() && pattern[j] == ' ') ++j;
            alignment = left ? -width : width;
        }
        std::string spec;
        if (j < pattern.size() && pattern[j] == ':') {
            ++j;
            while (j < pattern.size()) {
                if (pattern[j] == '}') {
                    // Doubled braces are taken before a closing one is considered, so "{0:0}}}"
                    // has the spec "0}". With only two braces the item stays open and throws.
                    if (j + 1 < pattern.size() && pattern[j + 1] == '}') {
                        spec.push_back('}');
                        j += 2;
                        continue;
                    }
                    break;
                }
                if (pattern[j] == '{')
                    throw FormatError("'{' inside a format item of \"" + std::string(pattern) + "\"");
                spec.push_back(pattern[j++]);
            }
        }
        // Also catches a stray character after the index or width, such as the x in "{0x}".
        if (j >= pattern.size() || pattern[j] != '}')
            throw FormatError("unclosed format item in \"" + std::string(pattern) + "\"");
        if (index >= args.size())
            throw FormatError("format item {" + std::to_string(index) + "} has no argument in \"" +
                              std::string(pattern) + "\"");
        std::string text = args[index].ToString(spec);
        // The width is compared with TextLength, not with the byte count from size(). Text that is
        // already wide enough is kept whole, not cut.
        size_t length = TextLength(text);
        size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (length < width) {
            if (alignment > 0)
                text.insert(0, width - length, ' ');
            else
                text.append(width - length, ' ');
        }
        out += text;
        // Continues after the closing brace in the pattern. The inserted text is not scanned
        // again, so braces inside an argument come out as they are.
        i = j + 1;
    }
    return out;
}

}  // namespace engine
