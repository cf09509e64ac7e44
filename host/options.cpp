/*
 * options.cpp: the options that may follow the switch, in the form
 * xscreensaver's hacks take them, so that its settings page can set them:
 *
 *   -hands hexagonal|quadrilateral   -balls | -no-balls
 *   -low-priority | -normal-priority -fps   -scale 1..4
 *
 * One or two leading hyphens are accepted.  An option overrides the settings
 * byte for this run only; a later option wins over an earlier one.  What is
 * unknown or lacks a good value is named in one line and left out.
 */
#include "host/saver_host.h"

const char* const kUsageLine =
    "usage: brovelin [/s | /p WINDOW | /c[:WINDOW]] [-hands hexagonal|quadrilateral] "
    "[-balls | -no-balls] [-low-priority | -normal-priority] [-fps] [-scale 1|2|3|4]";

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

bool SetHands(const std::string& value, SceneOptions& options) {
  if (value == "hexagonal") ForceSettingsBits(options, kHandBits, SETTINGS_HEXAGONAL_HANDS);
  else if (value == "quadrilateral") ForceSettingsBits(options, kHandBits, 0);
  else return false;
  return true;
}

bool SetScale(const std::string& value, SceneOptions& options) {
  if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kMaxSquareScale) return false;
  options.squareScale = value[0] - '0';
  return true;
}

struct ValuedOption {
  const char* name;
  const char* takes;  // for the complaint
  bool (*set)(const std::string& value, SceneOptions& options);
};

constexpr ValuedOption kValuedOptions[] = {
    {"hands", "hexagonal or quadrilateral", SetHands},
    {"scale", "1, 2, 3 or 4", SetScale},
};

const ValuedOption* ValuedOptionNamed(const std::string& name) {
  for (const ValuedOption& option : kValuedOptions)
    if (name == option.name) return &option;
  return nullptr;
}

// Takes the option's value from the words; the complaint when it has none
// or a bad one.
std::string TakeValue(const ValuedOption& option, const std::string& word, Words& words,
                      SceneOptions& options) {
  std::string value;
  const bool given = words.nextValue(value);
  if (given && option.set(value, options)) return "";
  std::string complaint = word + " takes " + option.takes;
  return given ? complaint + ", not \"" + value + "\"" : complaint;
}

// Applies one option; false when the word names none.
bool TakeFlag(const std::string& name, SceneOptions& options) {
  if (name == "balls") ForceSettingsBits(options, SETTINGS_NO_BALLS, 0);
  else if (name == "no-balls") ForceSettingsBits(options, SETTINGS_NO_BALLS, SETTINGS_NO_BALLS);
  else if (name == "low-priority")
    ForceSettingsBits(options, SETTINGS_LOW_PRIORITY, SETTINGS_LOW_PRIORITY);
  else if (name == "normal-priority") ForceSettingsBits(options, SETTINGS_LOW_PRIORITY, 0);
  else if (name == "fps") options.showFrameRate = true;
  else return false;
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
      complaint = TakeValue(*option, word, words, parsed.options);
    } else if (!TakeFlag(name, parsed.options)) {
      complaint = "unknown option \"" + word + "\"";
    }
    if (!complaint.empty()) parsed.complaints.push_back("brovelin: " + complaint);
  }
  return parsed;
}
