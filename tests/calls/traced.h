/*
 * traced.h: the recording layer between the saver and the platform.  The
 * saver's sources are built a second time for these tests with
 * traced_names.h forced in first, which turns every platform call they make
 * into a call of Traced<&Real, "Name">::call: it writes the call down with
 * its arguments (as they stand after it, so out-parameters show what came
 * back) and its result, or, when a test asked for it, fails the call with
 * the operation's documented failure value without calling the platform.
 * The product is built without any of this.
 *
 * The saver window's messages are recorded too: RegisterClassA hands the
 * platform a procedure that records each message around the saver's own.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/win32.h"

namespace calltrace {

// One recorded call or message.  Messages have message set and name "WM_...".
struct Record {
  int depth = 0;  // 0: made by the saver outside any message of its window
  bool isMessage = false;
  UINT message = 0;
  bool injected = false;  // the call was failed on purpose
  std::string name;
  std::vector<std::string> args;
  std::string result;        // empty for void
  std::string text() const;  // Name(arg, arg) -> result
};

std::vector<Record>& Log();
void ResetLog();  // also forgets armed failures and the names of handles

// Makes the n-th call (1 = the next one) of the named operation fail.
void FailCall(const char* name, int nth = 1);
bool TakeFailure(const char* name);  // true: this call is to fail
// The documented failure value of an operation (0 for most).
intptr_t FailureValue(const char* name);

// Argument and result text: handles as "@n" (numbered by first sight),
// null as "null", numbers in decimal (hexadecimal from 0x10000 on),
// strings in quotes, and the structures the saver passes by their fields.
std::string Handle(const void* pointer);
std::string Number(long long value, bool isUnsigned);
// A number that is a handle seen before (a window passed as wParam), as that handle.
std::string AsKnownHandle(const std::string& number);
std::string Text(const char* text);  // a string, or a resource number
std::string Fields(const RECT* rect);
std::string Fields(const POINT* point);
std::string Fields(const MSG* msg);
std::string Fields(const WNDCLASSA* wc);
std::string Fields(const LOGPALETTE* palette);
std::string Fields(const OSVERSIONINFOA* info);

template <class T>
std::string Format(T value) {
  using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
  if constexpr (std::is_same_v<T, const char*>) {
    return Text(value);
  } else if constexpr (std::is_same_v<T, RECT*> || std::is_same_v<T, const RECT*> ||
                       std::is_same_v<T, POINT*> || std::is_same_v<T, MSG*> ||
                       std::is_same_v<T, const MSG*> || std::is_same_v<T, const WNDCLASSA*> ||
                       std::is_same_v<T, const LOGPALETTE*> || std::is_same_v<T, OSVERSIONINFOA*>) {
    return value ? Fields(value) : "null";
  } else if constexpr (std::is_function_v<Pointee>) {
    return Handle(reinterpret_cast<const void*>(value));
  } else if constexpr (std::is_pointer_v<T>) {
    return Handle(static_cast<const void*>(value));  // handles and other addresses
  } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
    return "null";
  } else {
    return Number(static_cast<long long>(value), std::is_unsigned_v<T>);
  }
}

// A failed call leaves what it would have handed back through a pointer null.
template <class T>
void ClearOnFailure(T) {}
inline void ClearOnFailure(void** out) {
  if (out) *out = nullptr;
}

template <class R>
R AsResult(intptr_t value) {
  if constexpr (std::is_pointer_v<R>) {
    return reinterpret_cast<R>(value);
  } else {
    return static_cast<R>(value);
  }
}

size_t Begin(const char* name);
void End(size_t entry, std::vector<std::string> args, std::string result, bool injected);

template <class R, class Real, class... A>
R Invoke(const char* name, Real real, A... args) {
  const size_t entry = Begin(name);
  const bool fail = TakeFailure(name);
  if constexpr (std::is_void_v<R>) {
    if (!fail) real(args...);
    End(entry, {Format(args)...}, "", fail);
  } else {
    R result{};
    if (fail) {
      result = AsResult<R>(FailureValue(name));
      (ClearOnFailure(args), ...);
    } else {
      result = real(args...);
    }
    End(entry, {Format(args)...}, Format(result), fail);
    return result;
  }
}

template <size_t N>
struct Name {
  char text[N];
  constexpr Name(const char (&name)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

template <auto Real, Name name>
struct Traced;

template <class R, class... A, R (*Real)(A...), Name name>
struct Traced<Real, name> {
  static R call(A... args) { return Invoke<R>(name.text, Real, args...); }
};

// RegisterClassA with the recording procedure in the saver's place.
ATOM RegisterClassRecorded(const WNDCLASSA* wc);

}  // namespace calltrace
