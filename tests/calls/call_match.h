/*
 * call_match.h: the recorded calls compared with a table of the documented
 * ones, row by row.  A row reads as a call does: "GetDC(window) -> windowDc".
 *   - a name in lower case stands for a handle: the first row it appears in
 *     binds it, later rows must show the same handle, and no two names share
 *     one ("null" is the null handle);
 *   - a name in upper case is a constant (WM_TIMER, SRCCOPY, TRUE);
 *   - "_" matches any one value, a whole {...} included;
 *   - a row without "->" leaves the result open.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/calls/traced.h"

namespace calltrace {

struct Row {
  const char* call;
  int times = 1;  // the same row, this many times in a row
};

// The handles the tables' names stand for, kept across the tables of a test.
struct Names {
  std::map<std::string, std::string> handleOf;  // name -> "@n"
  std::map<std::string, std::string> nameOf;    // "@n" -> name
};

using Calls = std::vector<const Record*>;

::testing::AssertionResult Matches(const Calls& actual, const std::vector<Row>& table,
                                   Names& names);

Calls TopLevel();                     // the saver's own calls outside its window's messages
Calls Within(const Record* message);  // the calls the message's handling made itself
// The nth (from 0) recorded message of this kind, or null.
const Record* MessageRecord(UINT message, int nth = 0);
std::string Listing(const Calls& calls);

}  // namespace calltrace
