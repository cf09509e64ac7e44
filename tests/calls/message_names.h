/*
 * message_names.h: the names of the messages and constants the call tables
 * are written with, so that a table reads as the documentation does.
 */
#pragma once

#include <string>

#include "platform/win32.h"

namespace calltrace {

std::string MessageName(UINT message);  // "WM_TIMER", or the number
// The value of a constant's name in a table; false for an unknown name.
bool ConstantValue(const std::string& name, long long* value);

}  // namespace calltrace
