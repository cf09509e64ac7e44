/*
 * resource.cpp: FindResourceA, LoadResource, LockResource, SizeofResource
 * over the resource table that brovelin_rc compiles from resources/brovelin.rc
 * into the executable.  A bitmap's block is its packed DIB; blocks are
 * read-only and live as long as the process.
 */
#include "platform/internal.h"

namespace {

const platform::ResourceEntry* FindEntry(uint16_t type, uint16_t id) {
  for (int i = 0; i < platform::kResourceCount; ++i) {
    const platform::ResourceEntry& e = platform::kResourceTable[i];
    if (e.type == type && e.id == id) return &e;
  }
  return nullptr;
}

const platform::ResourceEntry* EntryOf(HRSRC resource) {
  return reinterpret_cast<const platform::ResourceEntry*>(resource);
}

}  // namespace

// The resource of that integer id and type in the executable; null for other
// modules, string names and ids the table lacks.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  if (module && module != GetModuleHandleA(nullptr)) return nullptr;
  if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type) || !name || !type) return nullptr;
  auto id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
  auto kind = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(type));
  return reinterpret_cast<HRSRC>(const_cast<platform::ResourceEntry*>(FindEntry(kind, id)));
}

// The block of a found resource (null for null); nothing to free.
HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  return const_cast<unsigned char*>(EntryOf(resource)->data);
}

// The block's first byte: the block handle is its address.
LPVOID LockResource(HGLOBAL block) { return block; }

// The block's length in bytes; 0 for null.
DWORD SizeofResource(HMODULE, HRSRC resource) { return resource ? EntryOf(resource)->size : 0; }
