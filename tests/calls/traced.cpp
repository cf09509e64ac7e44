/*
 * traced.cpp: the record of the saver's platform calls and messages, the
 * text of their arguments, and the failures a test has armed.
 */
#include "tests/calls/traced.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "tests/calls/message_names.h"

namespace calltrace {
namespace {

// Keeps the log of calls and messages in one shared state object, together with the nesting depth,
// handle numbers and armed failures. Begin appends a record and deepens the nesting, the real call
// or window procedure runs, and End fills in that record by its index. Calls made in between land
// later in the log at a greater depth. The formatting functions turn arguments and results into
// text that does not depend on actual handle addresses.
struct State {
  std::vector<Record> log;
  int depth = 0;
  std::map<const void*, int> handles;  // number by first sight
  std::map<std::string, int> armed;    // calls left until the one that fails
  // Where RecordingProc forwards each message; set by RegisterClassRecorded and kept across
  // ResetLog.
  WNDPROC savedProc = nullptr;
};

// A function-local static is built on first use, so callers need not care about initialization
// order between source files.
State& S() {
  static State state;
  return state;
}

// Documented failure values that are not 0 or null.
const std::map<std::string, intptr_t>& NonZeroFailures() {
  static const std::map<std::string, intptr_t> values = {
      {"RealizePalette", static_cast<intptr_t>(GDI_ERROR)},
      {"GetMessageA", -1},
      {"DialogBoxParamA", -1},
      {"GetPixel", static_cast<intptr_t>(CLR_INVALID)},
      {"SetBkColor", static_cast<intptr_t>(CLR_INVALID)},
      {"SetTextColor", static_cast<intptr_t>(CLR_INVALID)},
      {"RegOpenKeyA", ERROR_FILE_NOT_FOUND},
      {"RegQueryValueExA", ERROR_FILE_NOT_FOUND},
      {"GetDpiForMonitor", static_cast<intptr_t>(E_INVALIDARG)},
  };
  return values;
}

std::string Join(std::initializer_list<std::string> parts) {
  std::string out = "{";
  for (const std::string& part : parts) out += (out.size() > 1 ? ", " : "") + part;
  return out + "}";
}

std::string Decimal(long long value) { return std::to_string(value); }

// The recording procedure of the saver's window class.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  // Logged before forwarding, so the message precedes the calls its handler makes, and those get a
  // greater depth.
  const size_t entry = Begin(MessageName(message).c_str());
  s.log[entry].isMessage = true;
  s.log[entry].message = message;
  // The handler may append records and so move the vector's storage, which is why the entry is
  // held as an index and not as a reference.
  const LRESULT result = s.savedProc(window, message, wParam, lParam);
  End(entry, {Format(window), Format(wParam), Format(lParam)}, Format(result), false);
  return result;
}

}  // namespace

std::string Record::text() const {
  std::string out = name + "(";
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
  out += ")";
  if (!result.empty()) out += " -> " + result;
  return out;
}

std::vector<Record>& Log() { return S().log; }

void ResetLog() {
  // The registered window class still points at RecordingProc after a reset, and without this
  // pointer the next message would call through null.
  const WNDPROC proc = S().savedProc;
  S() = State();
  S().savedProc = proc;
}

// Arming a name again replaces its countdown rather than adding a second failure.
void FailCall(const char* name, int nth) { S().armed[name] = nth; }

// Each query of an armed name counts as one call. Armed with 3, the countdown goes to 2 and 1 with
// false, then reaches 0, is erased and gives true; later calls go through again.
bool TakeFailure(const char* name) {
  auto found = S().armed.find(name);
  if (found == S().armed.end() || --found->second > 0) return false;
  S().armed.erase(found);
  return true;
}

intptr_t FailureValue(const char* name) {
  auto found = NonZeroFailures().find(name);
  return found == NonZeroFailures().end() ? 0 : found->second;
}

// Every Begin needs its End, or later records stay one level too deep. ResetLog must not run
// between them, since it empties the log that the returned index refers to.
size_t Begin(const char* name) {
  State& s = S();
  Record record;
  record.depth = s.depth++;
  record.name = name;
  s.log.push_back(record);
  return s.log.size() - 1;
}

void End(size_t entry, std::vector<std::string> args, std::string result, bool injected) {
  State& s = S();
  --s.depth;
  Record& record = s.log[entry];
  record.args = std::move(args);
  record.result = std::move(result);
  record.injected = injected;
}

// "@N"; appended, not "@" + to_string(), which g++ 12 -O2 wrongly flags (-Wrestrict).
std::string HandleName(int number) {
  std::string name(1, '@');
  return name.append(std::to_string(number));
}

// emplace adds a number only for a new pointer, so the first is @1, the second @2, and a repeat
// keeps its own. Null takes no number.
std::string Handle(const void* pointer) {
  if (!pointer) return "null";
  auto [at, fresh] = S().handles.emplace(pointer, int(S().handles.size()) + 1);
  return HandleName(at->second);
}

// Base 0 reads both forms Number writes, decimal and 0x. Text that is no number parses as 0, which
// is never a key because Handle skips null, so it comes back unchanged.
std::string AsKnownHandle(const std::string& number) {
  const uintptr_t value = static_cast<uintptr_t>(std::strtoull(number.c_str(), nullptr, 0));
  auto found = S().handles.find(reinterpret_cast<const void*>(value));
  return found == S().handles.end() ? number : HandleName(found->second);
}

std::string Number(long long value, bool isUnsigned) {
  // Subtracting in unsigned arithmetic also handles the lowest long long, whose plain negation
  // would overflow. For example, 65535 stays "65535", while -65536 has magnitude 0x10000 and
  // becomes "-0x10000".
  const unsigned long long magnitude = isUnsigned || value >= 0
                                           ? static_cast<unsigned long long>(value)
                                           : 0ull - static_cast<unsigned long long>(value);
  if (magnitude < 0x10000) return Decimal(value);
  char text[24];
  std::snprintf(text, sizeof text, "%s0x%llX", !isUnsigned && value < 0 ? "-" : "", magnitude);
  return text;
}

std::string Text(const char* text) {
  if (!text) return "null";
  // A resource number travels in the pointer itself, so it must be caught before the text is read
  // as a string.
  if (IS_INTRESOURCE(text))
    return Decimal(static_cast<long long>(reinterpret_cast<uintptr_t>(text)));
  std::string quoted(1, '"');  // appended, for the same -Wrestrict as HandleName's
  quoted.append(text);
  return quoted.append(1, '"');
}

std::string Fields(const RECT* r) {
  return Join({Decimal(r->left), Decimal(r->top), Decimal(r->right), Decimal(r->bottom)});
}

std::string Fields(const POINT* p) { return Join({Decimal(p->x), Decimal(p->y)}); }

std::string Fields(const MSG* m) {
  return Join({Format(m->hwnd), MessageName(m->message), Format(m->wParam), Format(m->lParam)});
}

std::string Fields(const WNDCLASSA* wc) {
  return Join({Format(wc->style), Format(wc->lpfnWndProc), Format(wc->cbClsExtra),
               Format(wc->cbWndExtra), Format(wc->hInstance), Format(wc->hIcon),
               Format(wc->hCursor), Format(wc->hbrBackground), Text(wc->lpszMenuName),
               Text(wc->lpszClassName)});
}

std::string Fields(const LOGPALETTE* palette) {
  return Join({Format(palette->palVersion), Format(palette->palNumEntries)});
}

std::string Fields(const OSVERSIONINFOA* info) {
  return Join({Format(info->dwOSVersionInfoSize), Format(info->dwPlatformId)});
}

ATOM RegisterClassRecorded(const WNDCLASSA* wc) {
  return Invoke<ATOM>(
      "RegisterClassA",
      [](const WNDCLASSA* given) {
        // Only the copy gets the replaced procedure, so the logged arguments still show the one
        // the caller passed.
        WNDCLASSA recorded = *given;
        // Saved before registering, so RecordingProc has its target before any window of the class
        // exists. An armed failure skips this whole lambda and leaves the earlier procedure in
        // place.
        S().savedProc = given->lpfnWndProc;
        recorded.lpfnWndProc = RecordingProc;
        return ::RegisterClassA(&recorded);
      },
      wc);
}

}  // namespace calltrace
