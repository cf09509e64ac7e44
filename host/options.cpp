/*
 * options.cpp: the options that may follow the switch, in the form
 * xscreensaver's hacks take them, so that its settings page can set them:
 *
 *   -hands hexagonal|quadrilateral   -balls | -no-balls
 *   -low-priority | -normal-priority -fps   -scale 1..4
 *   -window-id ID   (the X window to draw into, as XSCREENSAVER_WINDOW names it)
 *
 * One or two leading hyphens are accepted.  An option overrides the settings
 * byte for this run only; a later option wins over an earlier one.  What is
 * unknown or lacks a good value is named in one line and left out.
 */
#include "host/saver_host.h"

const char* const kUsageLine =
    "usage: brovelin [/s | /p WINDOW | /c[:WINDOW]] [-hands hexagonal|quadrilateral] "
    "[-balls | -no-balls] [-low-priority | -normal-priority] [-fps] [-scale 1|2|3|4] [-window-id "
    "ID]";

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

struct ValuedOption {
  const char* name;
  const char* takes;  // for the complaint
  bool (*set)(const std::string& value, ParsedOptions& parsed);
};

constexpr ValuedOption kValuedOptions[] = {
    {"hands", "hexagonal or quadrilateral", SetHands},
    {"scale", "1, 2, 3 or 4", SetScale},
    {"window-id", "a window id (0x and hexadecimal, or decimal)", SetWindowId},
};

const ValuedOption* ValuedOptionNamed(const std::string& name) {
  for (const ValuedOption& option : kValuedOptions)
    if (name == option.name) return &option;
  return nullptr;
}

// Takes the option's value from the words; the complaint when it has none
// or a bad one.
std::string TakeValue(const ValuedOption& option, const std::string& word, Words& words,
                      ParsedOptions& parsed) {
  std::string value;
  const bool given = words.nextValue(value);
  if (given && option.set(value, parsed)) return "";
  std::string complaint = word + " takes " + option.takes;
  return given ? complaint + ", not \"" + value + "\"" : complaint;
}

// Applies one option; false when the word names none.
bool TakeFlag(const std::string& name, SceneOptions& options) {
  if (name == "balls")
    ForceSettingsBits(options, SETTINGS_NO_BALLS, 0);
  else if (name == "no-balls")
    ForceSettingsBits(options, SETTINGS_NO_BALLS, SETTINGS_NO_BALLS);
  else if (name == "low-priority")
    ForceSettingsBits(options, SETTINGS_LOW_PRIORITY, SETTINGS_LOW_PRIORITY);
  else if (name == "normal-priority")
    ForceSettingsBits(options, SETTINGS_LOW_PRIORITY, 0);
  else if (name == "fps")
    options.showFrameRate = true;
  else
    return false;
  return true;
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
    const std::string name = OptionName(word);
    std::string complaint;
    if (const ValuedOption* option = ValuedOptionNamed(name)) {
      complaint = TakeValue(*option, word, words, parsed);
    } else if (!TakeFlag(name, parsed.options)) {
      complaint = "unknown option \"" + word + "\"";
    }
    if (!complaint.empty()) parsed.complaints.push_back("brovelin: " + complaint);
  }
  return parsed;
}
