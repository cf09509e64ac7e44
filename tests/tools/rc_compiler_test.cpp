/*
 * rc_compiler_test.cpp: brovelin_rc on small scripts.  A good script gives
 * a table that compiles; each malformed one stops the compiler with a
 * failure status and a single line that names the script and the line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/common/test_files.h"

namespace {

// Runs the resource compiler as a separate process and checks its exit status, its error text and
// the source it writes. Compile puts a script into a scratch folder, starts the program through
// the shell and gathers the results in a RunResult. One test looks for table entries from a
// well-formed script; the other walks kBadScripts and compares status, message prefix and wording.
struct RunResult {
  int status;
  std::string errors;
  std::string output;
};

RunResult Compile(const restest::ScratchFolder& folder, const std::string& script) {
  std::string rc = folder.path() + "/test.rc", out = folder.path() + "/table.cpp",
              err = folder.path() + "/err";
  restest::WriteBytes(rc, restest::Bytes(script.begin(), script.end()));
  // The single quotes keep a path with spaces as one shell word; stderr goes to a file so it can
  // be read back after the run.
  std::string command =
      std::string("'") + BROVELIN_RC_PATH + "' '" + rc + "' '" + out + "' 2>'" + err + "'";
  int status = std::system(command.c_str());
  restest::Bytes e = restest::ReadBytes(err), o = restest::ReadBytes(out);
  // A run that did not exit normally gives -1, which matches neither the 0 nor the 1 the tests
  // expect.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(e.begin(), e.end()),
          std::string(o.begin(), o.end())};
}

TEST(ResourceCompiler, WritesATableForAGoodScript) {
  restest::ScratchFolder folder;
  restest::WriteBytes(folder.path() + "/one.bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   12,  0,   0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 9, 9});
  RunResult r = Compile(folder,
                        "LANGUAGE LANG_CZECH, SUBLANG_DEFAULT\n"
                        "7 BITMAP \"one.bmp\"\n"
                        "9 DIALOG 1, 2, 3, 4\n"
                        "CAPTION \"Ať\"\n"
                        "BEGIN\n"
                        "  CONTROL \"x\", 5, \"MyClass\", NOT WS_VISIBLE | 0x1, 1, 2, 3, 4, 0x20\n"
                        "END\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  // Type 2 is RT_BITMAP and 0x0405 is LANG_CZECH (5) plus SUBLANG_DEFAULT (1 << 10). The block has
  // 14 bytes: the 28 of the file less its 14-byte file header.
  EXPECT_NE(r.output.find("{2, 7, 0x0405, kBlock0, 14}"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("{5, 9, 0x0405, kBlock1, "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("const int kResourceCount = 2;"), std::string::npos);
}

struct BadScript {
  const char* what;
  const char* script;
  int line;
  const char* says;
};

const BadScript kBadScripts[] = {
    {"unknown resource kind", "\n\n169 PICTURE \"a.bmp\"\n", 3, "expected BITMAP, ICON or DIALOG"},
    {"missing file", "169 BITMAP \"absent.bmp\"\n", 1, "cannot read absent.bmp"},
    {"not a bitmap", "169 BITMAP \"test.rc\"\n", 1, "is not a BMP file"},
    {"not an icon", "\n137 ICON \"test.rc\"\n", 2, "is not an ICO file"},
    {"unterminated string", "1 DIALOG 0, 0, 1, 1\nCAPTION \"open\nBEGIN\nEND\n", 2,
     "unterminated string"},
    {"missing comma", "1 DIALOG 0, 0 1, 1\nBEGIN\nEND\n", 1, "expected ','"},
    {"unknown style name",
     "1 DIALOG 0, 0, 1, 1\nBEGIN\n CONTROL \"a\", 1, \"Button\", WS_SHINY, 0, 0, 1, 1\nEND\n", 3,
     "unknown name WS_SHINY"},
    {"dialog never ends",
     "1 DIALOG 0, 0, 1, 1\nBEGIN\n CONTROL \"a\", 1, \"Button\", 0, 0, 0, 1, 1\n", 4,
     "expected CONTROL or END"},
    {"id out of range", "70000 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", 1, "a resource id out of range"},
    {"coordinate out of range", "1 DIALOG 0, 0, 40000, 1\nBEGIN\nEND\n", 1,
     "out of range for a dialog unit"},
    {"defined twice",
     "1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n2 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n1 DIALOG "
     "0,0,1,1\nBEGIN\nEND\n",
     7, "defined twice"},
    {"text not UTF-8", "1 DIALOG 0, 0, 1, 1\nCAPTION \"\xC5\"\nBEGIN\nEND\n", 2, "not valid UTF-8"},
    {"foreign directive", "#include \"resource.h\"\n", 1, "unsupported directive"},
    {"unterminated comment", "\n/* never closed\n", 2, "unterminated comment"},
    {"stray character", "1 DIALOG 0, 0, 1, 1 ;\n", 1, "unexpected character ';'"},
};

TEST(ResourceCompiler, MalformedScriptsFailWithOneLineNamingTheLine) {
  for (const BadScript& bad : kBadScripts) {
    SCOPED_TRACE(bad.what);
    restest::ScratchFolder folder;
    RunResult r = Compile(folder, bad.script);
    EXPECT_EQ(r.status, 1);
    std::string prefix = folder.path() + "/test.rc:" + std::to_string(bad.line) + ": error: ";
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(r.errors.rfind(prefix, 0), 0u) << r.errors;
    EXPECT_NE(r.errors.find(bad.says), std::string::npos) << r.errors;
    // Empty output would pass here too, with npos on both sides; the prefix check above has
    // already failed it.
    EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << "exactly one line: " << r.errors;
  }
}

}  // namespace
