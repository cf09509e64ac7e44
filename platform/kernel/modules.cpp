/*
 * modules.cpp: the table behind LoadLibraryA, GetProcAddress, FreeLibrary and
 * GetModuleHandleA.
 *
 * Linux has none of the Windows modules the saver looks for (IMM32.DLL,
 * PASSWORD.CPL, MPR.DLL), so the table starts empty and the saver takes its
 * documented "module missing" paths.  Tests register stand-ins to reach the
 * other paths.  Names compare case-insensitively, as Windows file names do.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/internal.h"

namespace {

// The executable's own instance handle: any fixed non-null value will do.
HINSTANCE const kExecutableInstance = reinterpret_cast<HINSTANCE>(uintptr_t{0x00400000});

struct Module {
  std::string name;  // upper case
  std::vector<platform::ModuleExport> exports;
  HMODULE handle;
  int loadCount = 0;
};

std::vector<Module>& Modules() {
  static std::vector<Module> modules;
  return modules;
}

// Upper case, with ".DLL" added to a bare name as LoadLibraryA does.
std::string CanonicalName(const char* name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.find('.') == std::string::npos) upper += ".DLL";
  return upper;
}

Module* FindByName(const char* name) {
  if (!name) return nullptr;
  std::string wanted = CanonicalName(name);
  for (Module& m : Modules()) {
    if (m.name == wanted) return &m;
  }
  return nullptr;
}

Module* FindByHandle(HMODULE handle) {
  for (Module& m : Modules()) {
    if (m.handle == handle) return &m;
  }
  return nullptr;
}

HMODULE HandleForSlot(size_t slot) {
  return reinterpret_cast<HMODULE>(uintptr_t{0x10000000} + (slot + 1) * 0x10000);
}

}  // namespace

namespace platform {

// Adds a stand-in (or replaces its exports); the same handle for the same name.
HMODULE RegisterModule(const char* name, const ModuleExport* exports, int count) {
  if (!name) return nullptr;
  Module* existing = FindByName(name);
  if (!existing) {
    Modules().push_back(Module{CanonicalName(name), {}, HandleForSlot(Modules().size())});
    existing = &Modules().back();
  }
  existing->exports.assign(exports, exports + std::max(count, 0));
  return existing->handle;
}

// Empties the table, as on Linux.
void UnregisterAllModules() { Modules().clear(); }

// LoadLibraryA minus FreeLibrary so far; 0 for an unknown name.
int ModuleLoadCount(const char* name) {
  Module* m = FindByName(name);
  return m ? m->loadCount : 0;
}

}  // namespace platform

// Null: the executable's instance; a name: a module present in the process.
HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return kExecutableInstance;
  Module* m = FindByName(name);
  return m ? m->handle : nullptr;
}

// A module of the table with one more load reference, or null.
HMODULE LoadLibraryA(LPCSTR name) {
  Module* m = FindByName(name);
  if (!m) return nullptr;
  ++m->loadCount;
  return m->handle;
}

// Drops one load reference; FALSE for a handle that names no loaded module.
BOOL FreeLibrary(HMODULE module) {
  Module* m = FindByHandle(module);
  if (!m || m->loadCount == 0) return FALSE;
  --m->loadCount;
  return TRUE;
}

// The named export of a module of the table, or null.
FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  Module* m = FindByHandle(module);
  if (!m || !name || IS_INTRESOURCE(name)) return nullptr;
  for (const platform::ModuleExport& e : m->exports) {
    if (e.name && std::strcmp(e.name, name) == 0) return e.proc;
  }
  return nullptr;
}
