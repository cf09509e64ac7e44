/*
 * call_match.cpp: tokens of a call's text, and the row-by-row comparison.
 */
#include "tests/calls/call_match.h"

#include <cctype>
#include <cstdlib>

#include "tests/calls/message_names.h"

namespace calltrace {
namespace {

// Splits on blanks and keeps each bracket, brace, comma and "->" as a token of its own, so
// "GetDC(window) -> windowDc" gives GetDC ( window ) -> windowDc. A quoted string stays one token
// with its quotes, blanks and commas included. No token is empty, which lets the tests below read
// token[0].
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (c == '"') {
      const size_t end = text.find('"', i + 1);
      out.push_back(text.substr(i, end - i + 1));
      i = end + 1;
    } else if (text.compare(i, 2, "->") == 0) {
      out.push_back("->");
      i += 2;
    } else if (std::string("(){},").find(c) != std::string::npos) {
      out.push_back(std::string(1, c));
      ++i;
    } else {
      size_t end = i;
      // A word also stops before "->", while a lone minus stays in it, so "-5" is one token.
      while (end < text.size() && std::string(" (){},\"").find(text[end]) == std::string::npos &&
             text.compare(end, 2, "->") != 0)
        ++end;
      out.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

// Base 0 lets 0x2B and 43 compare equal. The first-character test refuses what strtoll would
// accept, such as a leading plus sign. *value is written even when the answer is false.
bool IsNumber(const std::string& token, long long* value) {
  if (token.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(token.c_str(), &end, 0);
  return *end == '\0' && (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-');
}

// "null" is left out so that it is compared as a literal and never bound to a handle.
bool IsVariable(const std::string& token) {
  return std::islower(static_cast<unsigned char>(token[0])) && token != "null";
}

bool IsConstant(const std::string& token) {
  return std::isupper(static_cast<unsigned char>(token[0]));
}

// Index past the group that starts at tokens[at] ("{" ... "}"), or at + 1.
size_t PastValue(const std::vector<std::string>& tokens, size_t at) {
  // Counts nested braces, so "{1, {2, 3}}" is passed as one value; a group that never closes takes
  // the rest of the tokens.
  if (tokens[at] != "{") return at + 1;
  int open = 0;
  for (size_t i = at; i < tokens.size(); ++i) {
    open += tokens[i] == "{" ? 1 : tokens[i] == "}" ? -1 : 0;
    if (open == 0) return i + 1;
  }
  return tokens.size();
}

// Holds the caller's Names by reference, so a binding made in one row lasts into later rows and
// tables.
struct RowMatch {
  Names& names;
  std::string why;

  // Both maps are checked and filled together, which keeps names and handles one to one: a known
  // name must show its old handle, and a new name may not take a handle already named.
  bool bind(const std::string& name, const std::string& token) {
    long long value = 0;
    const std::string handle = IsNumber(token, &value) ? AsKnownHandle(token) : token;
    if (handle[0] != '@') return why = name + " stands for a handle, the call has " + handle, false;
    auto bound = names.handleOf.find(name);
    if (bound != names.handleOf.end()) {
      if (bound->second == handle) return true;
      auto other = names.nameOf.find(handle);
      return why = name + " was another handle" +
                   (other != names.nameOf.end() ? ", this one is " + other->second : ""),
             false;
    }
    auto taken = names.nameOf.find(handle);
    if (taken != names.nameOf.end())
      return why = "the handle named " + name + " is " + taken->second, false;
    names.handleOf[name] = handle;
    names.nameOf[handle] = name;
    return true;
  }

  // The order matters: a lower-case name is bound before any comparison of spelling, and equal
  // text passes before values are looked up. After that a constant or number matches by value, so
  // 0x10 accepts 16.
  bool token(const std::string& want, const std::string& got) {
    long long wanted = 0, value = 0;
    if (IsVariable(want)) return bind(want, got);
    if (want == got) return true;  // a name the call shows as a name, a literal
    if (IsConstant(want) && want != "->" && ConstantValue(want, &wanted))
      return IsNumber(got, &value) && value == wanted
                 ? true
                 : (why = want + " expected, got " + got, false);
    if (IsNumber(want, &wanted))
      return IsNumber(got, &value) && value == wanted
                 ? true
                 : (why = want + " expected, got " + got, false);
    return want == got ? true : (why = want + " expected, got " + got, false);
  }

  bool row(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> want = Tokens(expected), got = Tokens(actual);
    size_t w = 0, g = 0;
    for (; w < want.size() && g < got.size(); ++w) {
      // The skip may cover many tokens of the call, so the two indexes advance separately.
      if (want[w] == "_") {
        g = PastValue(got, g);
        continue;
      }
      if (!token(want[w], got[g])) return false;
      ++g;
    }
    // "ReleaseDC(window, windowDc)" thus accepts the same call followed by "-> 1", but not one
    // with a further argument.
    if (w == want.size() && (g == got.size() || got[g] == "->"))
      return true;  // no "->": result open
    return why = "the call has " + std::string(g < got.size() ? "more" : "less") + " than the row",
           false;
  }
};

}  // namespace

::testing::AssertionResult Matches(const Calls& actual, const std::vector<Row>& table,
                                   Names& names) {
  std::vector<std::string> expected;
  // A row with times 8 becomes eight entries, so that index i means the same call in both lists.
  for (const Row& row : table)
    for (int i = 0; i < row.times; ++i) expected.push_back(row.call);
  RowMatch match{names, ""};
  // Running to the longer length makes a missing or surplus call fail too, shown as "(nothing)" on
  // the side that ran out.
  for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(nothing)";
    const std::string got = i < actual.size() ? actual[i]->text() : "(nothing)";
    if (i < expected.size() && i < actual.size() && match.row(want, got)) continue;
    return ::testing::AssertionFailure()
           << "call " << i << ": expected " << want << "\n  got " << got
           << (match.why.empty() ? "" : "\n  (" + match.why + ")") << "\nall the calls:\n"
           << Listing(actual);
  }
  return ::testing::AssertionSuccess();
}

// The pointers lead into the log itself, so they hold only while its records stay in place.
Calls TopLevel() {
  Calls out;
  for (const Record& r : Log())
    if (r.depth == 0) out.push_back(&r);
  return out;
}

// The message must be an element of the log, since its index comes from pointer subtraction. The
// walk stops at the first record no deeper than the message: after one of depth 0, depths 1, 2, 1,
// 0 yield the two of depth 1.
Calls Within(const Record* message) {
  Calls out;
  if (!message) return out;
  const std::vector<Record>& log = Log();
  for (size_t i = size_t(message - log.data()) + 1; i < log.size() && log[i].depth > message->depth;
       ++i)
    if (log[i].depth == message->depth + 1) out.push_back(&log[i]);
  return out;
}

// nth counts down only on records that match, because && tests it last.
const Record* MessageRecord(UINT message, int nth) {
  for (const Record& r : Log())
    if (r.isMessage && r.message == message && nth-- == 0) return &r;
  return nullptr;
}

// The numbers are the same indexes that a failed match reports.
std::string Listing(const Calls& calls) {
  std::string out;
  for (size_t i = 0; i < calls.size(); ++i)
    out += "  " + std::to_string(i) + ": " + calls[i]->text() +
           (calls[i]->injected ? "  (failed on purpose)" : "") + "\n";
  return out;
}

}  // namespace calltrace
