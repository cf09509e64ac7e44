/*
 * options.cpp: the options that may follow the switch, in the form
 * xscreensaver's hacks take them ("-scale 2", "--no-balls"), so that its
 * settings page can set them, and the usage text that lists them.  One or two leading hyphens are accepted.  An option overrides the settings
 * byte for this run only; a later option wins over an earlier one.  What is
 * unknown or lacks a good value is named in one line and left out.  One
 * table, kOptions, holds the options; the parser and the usage both read it.
 */
#include "host/saver_host.h"

namespace {

// The argument text as blank-separated words.
class Words {
 public:
  explicit Words(LPCSTR text) : p_(text) {}
  bool next(std::string& word) {
    while (IsBlankByte(*p_)) ++p_;
    LPCSTR start = p_;
    while (*p_ != '\0' && !IsBlankByte(*p_)) ++p_;
    word.assign(start, p_);
    return !word.empty();
  }
  // The next word when it is a value rather than another option.
  bool nextValue(std::string& value) {
    Words ahead = *this;
    if (!ahead.next(value) || value[0] == '-') return false;
    *this = ahead;
    return true;
  }

 private:
  LPCSTR p_;
};

constexpr ClockSettings kHandBits = 0x3F;  // bits 0-5: exactly 0x01 is hexagonal

// The name of an option without its one or two leading hyphens; empty when
// the word is no option at all.
std::string OptionName(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return "";
  return word.substr(word[1] == '-' ? 2 : 1);
}

bool SetHands(const std::string& value, ParsedOptions& parsed) {
  if (value == "hexagonal")
    ForceSettingsBits(parsed.options, kHandBits, SETTINGS_HEXAGONAL_HANDS);
  else if (value == "quadrilateral")
    ForceSettingsBits(parsed.options, kHandBits, 0);
  else
    return false;
  return true;
}

bool SetScale(const std::string& value, ParsedOptions& parsed) {
  if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kMaxSquareScale) return false;
  parsed.options.squareScale = value[0] - '0';
  return true;
}

// An X window id as xscreensaver writes them: 0x and hexadecimal digits, or
// decimal digits; never 0.
bool IsWindowId(const std::string& value) {
  const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
  const size_t from = hex ? 2 : 0;
  if (value.size() <= from || value.size() - from > (hex ? 8 : 10)) return false;
  bool nonZero = false;
  for (size_t i = from; i < value.size(); ++i) {
    const char c = value[i];
    const bool digit =
        (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return false;
    nonZero = nonZero || c != '0';
  }
  return nonZero;
}

bool SetWindowId(const std::string& value, ParsedOptions& parsed) {
  if (!IsWindowId(value)) return false;
  parsed.hackWindow = value;
  return true;
}

bool SetFlag(ParsedOptions& parsed, ClockSettings mask, ClockSettings bits) {
  ForceSettingsBits(parsed.options, mask, bits);
  return true;
}
bool SetBalls(const std::string&, ParsedOptions& p) { return SetFlag(p, SETTINGS_NO_BALLS, 0); }
bool SetNoBalls(const std::string&, ParsedOptions& p) {
  return SetFlag(p, SETTINGS_NO_BALLS, SETTINGS_NO_BALLS);
}
bool SetLowPriority(const std::string&, ParsedOptions& p) {
  return SetFlag(p, SETTINGS_LOW_PRIORITY, SETTINGS_LOW_PRIORITY);
}
bool SetNormalPriority(const std::string&, ParsedOptions& p) {
  return SetFlag(p, SETTINGS_LOW_PRIORITY, 0);
}
bool SetFrameRate(const std::string&, ParsedOptions& p) {
  p.options.showFrameRate = true;
  return true;
}

// Every option, once: the parser and the usage text both read this table.
struct OptionRow {
  const char* name;      // without its hyphens
  const char* argument;  // its value as the usage shows it; null for a flag
  const char* takes;     // the values it takes, for a complaint
  bool (*set)(const std::string& value, ParsedOptions& parsed);  // false: a bad value
  const char* usage;                                             // its line in the usage
};

constexpr OptionRow kOptions[] = {
    {"hands", "hexagonal|quadrilateral", "hexagonal or quadrilateral", SetHands,
     "the shape of the clock hands"},
    {"balls", nullptr, nullptr, SetBalls, "show the orbiting balls"},
    {"no-balls", nullptr, nullptr, SetNoBalls, "no orbiting balls: a smaller clock"},
    {"low-priority", nullptr, nullptr, SetLowPriority, "run at the lowest thread priority"},
    {"normal-priority", nullptr, nullptr, SetNormalPriority, "run at the normal priority"},
    {"fps", nullptr, nullptr, SetFrameRate, "show the frames drawn per second"},
    {"scale", "1|2|3|4", "1, 2, 3 or 4", SetScale,
     "show the clock that many times larger on a full screen"},
    {"window-id", "ID", "a window id (0x and hexadecimal, or decimal)", SetWindowId,
     "draw into this X window (as XSCREENSAVER_WINDOW names one)"},
};

const OptionRow* OptionNamed(const std::string& name) {
  for (const OptionRow& option : kOptions)
    if (name == option.name) return &option;
  return nullptr;
}

// Applies one option, taking its value from the words when it has one; the
// complaint when it has none or a bad one.
std::string TakeOption(const OptionRow& option, const std::string& word, Words& words,
                       ParsedOptions& parsed) {
  if (!option.argument) {
    option.set("", parsed);
    return "";
  }
  std::string value;
  const bool given = words.nextValue(value);
  if (given && option.set(value, parsed)) return "";
  std::string complaint = word + " takes " + option.takes;
  return given ? complaint + ", not \"" + value + "\"" : complaint;
}

// The switches, as the usage lists them before the options.
constexpr const char* kSwitchUsage[][2] = {
    {"/s", "run full screen (the switch for xscreensaver's programs: line)"},
    {"/p WINDOW", "preview inside the X window of this decimal id (/l is the same)"},
    {"/c[:WINDOW]", "the settings dialog, owned by WINDOW or by the window in front"},
    {"(none)", "the settings dialog"},
    {"/a WINDOW", "change the password (Windows 9x only: refused here)"},
};
constexpr size_t kUsageColumn = 34;

std::string UsageLine(const std::string& left, const char* right) {
  std::string line = "  " + left;
  line.append(line.size() < kUsageColumn ? kUsageColumn - line.size() : 1, ' ');
  return line + right + "\n";
}

}  // namespace

// The switch's own word ends at the first blank after where it stopped
// reading ("/screensaver", "/s:1234" are one word); options follow.
ParsedOptions ParseSaverOptions(LPCSTR afterSwitch) {
  ParsedOptions parsed;
  while (*afterSwitch != '\0' && !IsBlankByte(*afterSwitch)) ++afterSwitch;
  Words words(afterSwitch);
  std::string word;
  while (words.next(word)) {
    std::string complaint;
    if (const OptionRow* option = OptionNamed(OptionName(word))) {
      complaint = TakeOption(*option, word, words, parsed);
    } else {
      complaint = "unknown option \"" + word + "\"";
    }
    if (!complaint.empty()) parsed.complaints.push_back("brovelin: " + complaint);
  }
  return parsed;
}

std::string UsageText() {
  std::string text =
      "usage: brovelin [/s | /p WINDOW | /c[:WINDOW]] [options]\n"
      "switches (a leading / or -, in either case):\n";
  for (const auto& row : kSwitchUsage) text += UsageLine(row[0], row[1]);
  text += "options, after /s or /p, for that run only (one or two hyphens):\n";
  for (const OptionRow& option : kOptions) {
    std::string left = std::string("-") + option.name;
    if (option.argument) left += std::string(" ") + option.argument;
    text += UsageLine(left, option.usage);
  }
  return text;
}
