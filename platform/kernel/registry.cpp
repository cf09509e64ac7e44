/*
 * registry.cpp: an in-memory registry for RegOpenKeyA and RegQueryValueExA.
 *
 * Linux has no registry, so the store is empty and the saver finds no
 * password setting.  Tests fill it with SetRegistryValue.  Key paths and
 * value names compare case-insensitively, as they do on Windows.
 */
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace {

constexpr LONG kErrorInvalidParameter = 87;
constexpr DWORD kRegBinary = 3;

using Values = std::map<std::string, std::vector<BYTE>>;

std::string Lower(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Joins a key path under HKEY_CURRENT_USER, without leading or trailing
// backslashes, so that "A\B" and "\A\B\" name the same key.
std::string JoinPath(const std::string& base, const char* sub) {
  std::string tail = Lower(sub);
  while (!tail.empty() && tail.front() == '\\') tail.erase(tail.begin());
  while (!tail.empty() && tail.back() == '\\') tail.pop_back();
  if (base.empty()) return tail;
  if (tail.empty()) return base;
  return base + "\\" + tail;
}

struct Store {
  std::map<std::string, Values> keys;     // path under HKEY_CURRENT_USER
  std::map<uintptr_t, std::string> open;  // open handle -> path
  uintptr_t nextHandle = 0x1000;
};

Store& TheStore() {
  static Store store;
  return store;
}

// The path an open key names, or null for a handle that is not open.
const std::string* PathOf(HKEY key) {
  static const std::string root;
  if (key == HKEY_CURRENT_USER) return &root;
  auto it = TheStore().open.find(reinterpret_cast<uintptr_t>(key));
  return it == TheStore().open.end() ? nullptr : &it->second;
}

// A key exists when it holds values or lies on the path to one that does.
bool KeyExists(const std::string& path) {
  if (path.empty()) return true;
  for (const auto& [name, values] : TheStore().keys) {
    if (name == path || name.compare(0, path.size() + 1, path + "\\") == 0) return true;
  }
  return false;
}

}  // namespace

namespace platform {

// Stores a value under a key of HKEY_CURRENT_USER (the prefix "HKEY_CURRENT_USER\" is optional).
void SetRegistryValue(const char* key, const char* name, const void* data, DWORD size) {
  std::string path = Lower(key);
  const std::string prefix = "hkey_current_user";
  if (path.compare(0, prefix.size(), prefix) == 0) path.erase(0, prefix.size());
  const BYTE* bytes = static_cast<const BYTE*>(data);
  TheStore().keys[JoinPath("", path.c_str())][Lower(name)].assign(bytes, bytes + size);
}

// Empties the store and closes every key.
void ClearRegistry() { TheStore() = Store(); }

}  // namespace platform

// Opens an existing key below an open one; ERROR_FILE_NOT_FOUND otherwise.
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, HKEY* result) {
  if (!result) return kErrorInvalidParameter;
  const std::string* base = PathOf(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::string path = JoinPath(*base, subKey);
  if (!KeyExists(path)) return ERROR_FILE_NOT_FOUND;
  uintptr_t handle = TheStore().nextHandle++;
  TheStore().open[handle] = path;
  *result = reinterpret_cast<HKEY>(handle);
  return ERROR_SUCCESS;
}

// Copies a value; ERROR_MORE_DATA (and the size needed) when it does not fit.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size) {
  (void)reserved;
  const std::string* path = PathOf(key);
  if (!path) return ERROR_INVALID_HANDLE;
  if (data && !size) return kErrorInvalidParameter;
  auto keyIt = TheStore().keys.find(*path);
  if (keyIt == TheStore().keys.end()) return ERROR_FILE_NOT_FOUND;
  auto valueIt = keyIt->second.find(Lower(name));
  if (valueIt == keyIt->second.end()) return ERROR_FILE_NOT_FOUND;
  const std::vector<BYTE>& value = valueIt->second;
  DWORD needed = static_cast<DWORD>(value.size());
  if (type) *type = kRegBinary;
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data && needed) std::memcpy(data, value.data(), needed);
  if (size) *size = needed;
  return ERROR_SUCCESS;
}

// Closes a key opened by RegOpenKeyA.
LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  return TheStore().open.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS
                                                                 : ERROR_INVALID_HANDLE;
}
