/*
 * backend_select.cpp: which backend the layer talks to.
 *
 * Tests and tools install the headless simulator before anything else.  The
 * product's start-up names how its backend is made, so the first call makes
 * it, from a table of backends that this file reads without knowing any of
 * them: the one BROVELIN_BACKEND names, else the first that serves the
 * session, else the last.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/internal.h"

namespace platform {
namespace {

BackendMaker& ProductMaker() {
  static BackendMaker maker = nullptr;
  return maker;
}

std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

const char* BackendEnvironment::variable(const char* name) const {
  const size_t length = std::strlen(name);
  for (const char* const* entry = variables; entry && *entry; ++entry) {
    if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
      return (*entry)[length + 1] ? *entry + length + 1 : nullptr;
  }
  return nullptr;
}

const BackendRow& ChooseBackend(std::span<const BackendRow> rows,
                                const BackendEnvironment& environment) {
  if (const char* forced = environment.variable("BROVELIN_BACKEND")) {
    for (const BackendRow& row : rows)
      if (std::strcmp(row.name, forced) == 0) return row;
    std::string names;
    for (const BackendRow& row : rows) names.append(names.empty() ? "" : ", ").append(row.name);
    std::fprintf(stderr, "brovelin: BROVELIN_BACKEND \"%s\" is none of %s\n", forced,
                 names.c_str());
  }
  for (const BackendRow& row : rows)
    if (row.applies(environment)) return row;
  return rows.back();
}

// The installed backend; the first call without one makes the product's.
// Without either there is nothing to draw with, which only a tool that
// forgot to install the simulator can meet.
Backend& CurrentBackend() {
  std::unique_ptr<Backend>& backend = Installed();
  if (!backend && ProductMaker()) backend.reset(ProductMaker()());
  if (!backend) {
    std::fprintf(stderr, "brovelin: no backend to draw with\n");
    std::_Exit(1);
  }
  return *backend;
}

void SetProductBackendMaker(BackendMaker maker) { ProductMaker() = maker; }

// Replaces the backend in use; the old one is deleted.
void InstallBackend(Backend* backend) { Installed().reset(backend); }

// The backend in use, or null: never makes one.
Backend* InstalledBackend() { return Installed().get(); }

}  // namespace platform
