/*
 * dialog_template.h: the classic binary DLGTEMPLATE / DLGITEMTEMPLATE layout,
 * read into plain records.  The resource compiler writes that layout; the
 * dialog manager builds windows from what this parser returns.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform {

struct DialogItemTemplate {
  DWORD style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  int id = 0;                        // the WORD id, sign-extended (-1 for 0xFFFF)
  WORD classAtom = 0;                // 0x0080 button, 0x0082 static; 0 when named
  std::u16string className;          // when the class is named
  std::u16string title;              // when the title is text
  bool titleIsOrdinal = false;
  WORD titleOrdinal = 0;  // a resource id (the bitmap of an SS_BITMAP static)
};

struct DialogTemplate {
  DWORD style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::u16string title;
  int pointSize = 0;        // when DS_SETFONT
  std::u16string faceName;  // when DS_SETFONT
  std::vector<DialogItemTemplate> items;
};

// False for a block that is truncated or uses a layout we do not read (a menu,
// a named dialog class, the extended DLGTEMPLATEEX).
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out);

// UTF-16 to UTF-8, lone surrogates becoming U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace platform
