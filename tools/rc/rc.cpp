/*
 * rc.cpp: brovelin_rc, the resource compiler.
 *
 * Reads a resource script in the standard syntax (the subset Brovelin uses:
 * LANGUAGE, BITMAP, ICON and DIALOG with CONTROL statements) and writes a C++
 * source file holding platform::kResourceTable, the blocks the executable
 * carries: packed DIBs (bitmap files without their 14-byte file header), icon
 * groups split into RT_GROUP_ICON and RT_ICON entries, and dialogs compiled to
 * the classic binary DLGTEMPLATE.  Any fault in the script stops it with one
 * line on stderr naming the script line.
 *
 *   brovelin_rc <script.rc> <output.cpp>
 */
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kTypeBitmap = 2, kTypeIcon = 3, kTypeDialog = 5, kTypeGroupIcon = 14;

struct CompileError {
  int line;
  std::string message;
};

[[noreturn]] void Fail(int line, const std::string& message) { throw CompileError{line, message}; }

/* ---- Lexer -------------------------------------------------------------- */

enum class Kind { End, Number, String, Name, Comma, Bar };

struct Token {
  Kind kind = Kind::End;
  std::string text;  // names and decoded strings (UTF-8)
  int64_t number = 0;
  int line = 0;
};

class Lexer {
 public:
  explicit Lexer(std::string source) : src_(std::move(source)) {}

  std::vector<Token> Tokens() {
    std::vector<Token> out;
    for (;;) {
      SkipSpaceAndComments();
      Token t;
      t.line = line_;
      if (pos_ >= src_.size()) {
        out.push_back(t);
        return out;
      }
      char c = src_[pos_];
      if (c == '#') {
        Directive();
        continue;
      }
      if (c == ',') {
        t.kind = Kind::Comma, ++pos_;
      } else if (c == '|') {
        t.kind = Kind::Bar, ++pos_;
      } else if (c == '{' || c == '}') {
        t.kind = Kind::Name, t.text = (c == '{') ? "BEGIN" : "END", ++pos_;
      } else if (c == '"') {
        t.kind = Kind::String, t.text = StringLiteral();
      } else if (IsDigit(c) || (c == '-' && pos_ + 1 < src_.size() && IsDigit(src_[pos_ + 1]))) {
        t.kind = Kind::Number, t.number = NumberLiteral();
      } else if (IsNameStart(c)) {
        t.kind = Kind::Name, t.text = NameLiteral();
      } else {
        Fail(line_, std::string("unexpected character '") + c + "'");
      }
      out.push_back(t);
    }
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  }
  static bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

  void SkipSpaceAndComments() {
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '\n') {
        ++line_, ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (src_.compare(pos_, 2, "//") == 0) {
        while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
      } else if (src_.compare(pos_, 2, "/*") == 0) {
        int start = line_;
        size_t close = src_.find("*/", pos_ + 2);
        if (close == std::string::npos) Fail(start, "unterminated comment");
        for (size_t i = pos_; i < close; ++i) line_ += src_[i] == '\n';
        pos_ = close + 2;
      } else {
        return;
      }
    }
  }

  // Only the code-page pragma is accepted; it must name UTF-8, the one
  // encoding the compiler reads.
  void Directive() {
    size_t end = src_.find('\n', pos_);
    std::string text = src_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text != "#pragma code_page(65001)") Fail(line_, "unsupported directive: " + text);
    pos_ = end == std::string::npos ? src_.size() : end;
  }

  std::string StringLiteral() {
    int start = line_;
    std::string out;
    ++pos_;
    for (;;) {
      if (pos_ >= src_.size() || src_[pos_] == '\n') Fail(start, "unterminated string");
      char c = src_[pos_++];
      if (c == '"') {
        if (pos_ < src_.size() && src_[pos_] == '"') {  // "" stands for one quote
          out += '"', ++pos_;
          continue;
        }
        return out;
      }
      if (c == '\\') {
        if (pos_ >= src_.size()) Fail(start, "unterminated string");
        char e = src_[pos_++];
        switch (e) {
          case 'n': out += '\n'; break;
          case 't': out += '\t'; break;
          case '\\': out += '\\'; break;
          case '"': out += '"'; break;
          default: Fail(start, std::string("unknown escape \\") + e);
        }
        continue;
      }
      out += c;
    }
  }

  int64_t NumberLiteral() {
    bool negative = src_[pos_] == '-';
    if (negative) ++pos_;
    size_t start = pos_;
    int base = 10;
    if (src_.compare(pos_, 2, "0x") == 0 || src_.compare(pos_, 2, "0X") == 0) base = 16, pos_ += 2;
    size_t digits = pos_;
    while (pos_ < src_.size() && std::isxdigit(static_cast<unsigned char>(src_[pos_]))) ++pos_;
    std::string text = src_.substr(digits, pos_ - digits);
    if (text.empty() || (base == 10 && text.find_first_not_of("0123456789") != std::string::npos))
      Fail(line_, "malformed number " + src_.substr(start, pos_ - start));
    if (pos_ < src_.size() && (src_[pos_] == 'L' || src_[pos_] == 'l')) ++pos_;
    if (pos_ < src_.size() && IsNameChar(src_[pos_])) Fail(line_, "malformed number");
    if (text.size() > 10) Fail(line_, "number out of range");
    int64_t value = std::stoll(text, nullptr, base);
    if (value > 0xFFFFFFFFLL) Fail(line_, "number out of range");
    return negative ? -value : value;
  }

  std::string NameLiteral() {
    size_t start = pos_;
    while (pos_ < src_.size() && IsNameChar(src_[pos_])) ++pos_;
    return src_.substr(start, pos_ - start);
  }

  std::string src_;
  size_t pos_ = 0;
  int line_ = 1;
};

/* ---- Binary helpers ------------------------------------------------------ */

using little_endian::PutDword;
using little_endian::PutWord;
void AlignDword(Bytes& out) {
  while (out.size() % 4) out.push_back(0);
}
uint32_t GetWord(const Bytes& in, size_t at) { return in[at] | (in[at + 1] << 8); }
uint32_t GetDword(const Bytes& in, size_t at) {
  return GetWord(in, at) | (GetWord(in, at + 2) << 16);
}

// UTF-8 to NUL-terminated UTF-16, little-endian.
void PutUtf16(Bytes& out, const std::string& text, int line) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = text[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= text.size()) Fail(line, "text is not valid UTF-8");
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = text[i + k];
      if ((d >> 6) != 2) Fail(line, "text is not valid UTF-8");
      cp = (cp << 6) | (d & 0x3F);
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      PutWord(out, 0xD800 + (cp >> 10));
      PutWord(out, 0xDC00 + (cp & 0x3FF));
    } else {
      PutWord(out, cp);
    }
  }
  PutWord(out, 0);
}

/* ---- Symbols ------------------------------------------------------------ */

// The names a script may use in place of numbers: styles and languages.
const std::map<std::string, uint32_t>& Symbols() {
  static const std::map<std::string, uint32_t> table = {
      {"WS_POPUP", 0x80000000u},
      {"WS_CHILD", 0x40000000},
      {"WS_VISIBLE", 0x10000000},
      {"WS_DISABLED", 0x08000000},
      {"WS_CAPTION", 0x00C00000},
      {"WS_BORDER", 0x00800000},
      {"WS_DLGFRAME", 0x00400000},
      {"WS_SYSMENU", 0x00080000},
      {"WS_GROUP", 0x00020000},
      {"WS_TABSTOP", 0x00010000},
      {"DS_SETFONT", 0x40},
      {"DS_MODALFRAME", 0x80},
      {"BS_PUSHBUTTON", 0x0},
      {"BS_DEFPUSHBUTTON", 0x1},
      {"BS_AUTOCHECKBOX", 0x3},
      {"BS_GROUPBOX", 0x7},
      {"BS_AUTORADIOBUTTON", 0x9},
      {"BS_OWNERDRAW", 0xB},
      {"BS_CENTER", 0x300},
      {"BS_FLAT", 0x8000},
      {"SS_BITMAP", 0xE},
      {"LANG_NEUTRAL", 0x00},
      {"LANG_CZECH", 0x05},
      {"SUBLANG_NEUTRAL", 0x00},
      {"SUBLANG_DEFAULT", 0x01},
      {"IDOK", 1},
      {"IDCANCEL", 2},
      {"IDC_STATIC", 0xFFFFFFFFu},
  };
  return table;
}

// Predefined window classes are stored as 0xFFFF + atom.
int ClassAtom(const std::string& name) {
  static const std::map<std::string, int> atoms = {{"BUTTON", 0x80},    {"EDIT", 0x81},
                                                   {"STATIC", 0x82},    {"LISTBOX", 0x83},
                                                   {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto it = atoms.find(upper);
  return it == atoms.end() ? -1 : it->second;
}

/* ---- Parser -------------------------------------------------------------- */

struct Resource {
  uint16_t type, id, language;
  Bytes data;
};

struct DialogItem {
  std::string text;
  bool textIsOrdinal = false;
  uint32_t ordinal = 0;
  uint32_t id = 0;
  std::string className;
  uint32_t style = 0, exStyle = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  int line = 0;
};

class Parser {
 public:
  Parser(std::vector<Token> tokens, std::filesystem::path folder)
      : tokens_(std::move(tokens)), folder_(std::move(folder)) {}

  std::vector<Resource> Parse() {
    while (Peek().kind != Kind::End) Statement();
    return resources_;
  }

 private:
  const Token& Peek(size_t ahead = 0) const {
    size_t at = std::min(pos_ + ahead, tokens_.size() - 1);
    return tokens_[at];
  }
  const Token& Next() {
    const Token& t = Peek();
    if (pos_ < tokens_.size() - 1) ++pos_;
    return t;
  }
  bool IsName(const Token& t, const char* name) const {
    return t.kind == Kind::Name && t.text == name;
  }
  int Line() const { return Peek().line; }

  void Expect(Kind kind, const char* what) {
    if (Peek().kind != kind) Fail(Line(), std::string("expected ") + what + Found());
    Next();
  }
  std::string Found() const {
    const Token& t = Peek();
    switch (t.kind) {
      case Kind::End: return ", found the end of the script";
      case Kind::Number: return ", found " + std::to_string(t.number);
      case Kind::String: return ", found \"" + t.text + "\"";
      case Kind::Name: return ", found " + t.text;
      case Kind::Comma: return ", found ','";
      case Kind::Bar: return ", found '|'";
    }
    return "";
  }

  uint32_t Term() {
    const Token& t = Peek();
    if (t.kind == Kind::Number) return static_cast<uint32_t>(Next().number);
    if (t.kind == Kind::Name) {
      auto it = Symbols().find(t.text);
      if (it == Symbols().end()) Fail(t.line, "unknown name " + t.text);
      Next();
      return it->second;
    }
    Fail(t.line, "expected a number" + Found());
  }

  // A style expression: terms joined by '|', each term may be "NOT term",
  // which clears those bits from what has been built so far.
  uint32_t Flags(uint32_t start) {
    uint32_t value = start;
    for (;;) {
      if (IsName(Peek(), "NOT")) {
        Next();
        value &= ~Term();
      } else {
        value |= Term();
      }
      if (Peek().kind != Kind::Bar) return value;
      Next();
    }
  }

  int32_t Coordinate() {
    const Token& t = Peek();
    if (t.kind != Kind::Number) Fail(t.line, "expected a number" + Found());
    if (t.number < -32768 || t.number > 32767) Fail(t.line, "value out of range for a dialog unit");
    return static_cast<int32_t>(Next().number);
  }

  uint16_t Ordinal(const char* what) {
    const Token& t = Peek();
    if (t.kind != Kind::Number) Fail(t.line, std::string("expected ") + what + Found());
    if (t.number < 1 || t.number > 0xFFFF) Fail(t.line, std::string(what) + " out of range");
    return static_cast<uint16_t>(Next().number);
  }

  std::string String(const char* what) {
    if (Peek().kind != Kind::String) Fail(Line(), std::string("expected ") + what + Found());
    return Next().text;
  }

  uint16_t LanguagePair() {
    uint32_t primary = Term();
    Expect(Kind::Comma, "','");
    uint32_t sub = Term();
    if (primary > 0x3FF || sub > 0x3F) Fail(Line(), "language out of range");
    return static_cast<uint16_t>((sub << 10) | primary);
  }

  void SkipMemoryOptions() {
    static const char* options[] = {"DISCARDABLE", "MOVEABLE", "FIXED",     "PURE",
                                    "IMPURE",      "PRELOAD",  "LOADONCALL"};
    for (bool again = true; again;) {
      again = false;
      for (const char* o : options)
        if (IsName(Peek(), o)) Next(), again = true;
    }
  }

  void Statement() {
    if (IsName(Peek(), "LANGUAGE")) {
      Next();
      language_ = LanguagePair();
      return;
    }
    uint16_t id = Ordinal("a resource id");
    const Token& kind = Peek();
    if (IsName(kind, "BITMAP")) return Next(), Bitmap(id);
    if (IsName(kind, "ICON")) return Next(), Icon(id);
    if (IsName(kind, "DIALOG")) return Next(), Dialog(id);
    Fail(kind.line, "expected BITMAP, ICON or DIALOG" + Found());
  }

  Bytes ReadFile(const std::string& name, int line) {
    std::ifstream in(folder_ / name, std::ios::binary);
    if (!in) Fail(line, "cannot read " + name);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  void Add(uint16_t type, uint16_t id, uint16_t language, Bytes data, int line) {
    for (const Resource& r : resources_)
      if (r.type == type && r.id == id)
        Fail(line, "resource " + std::to_string(id) + " defined twice");
    resources_.push_back({type, id, language, std::move(data)});
  }

  // The packed DIB is the file without its 14-byte BITMAPFILEHEADER.
  void Bitmap(uint16_t id) {
    SkipMemoryOptions();
    int line = Line();
    std::string name = String("a file name");
    Bytes file = ReadFile(name, line);
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
      Fail(line, name + " is not a BMP file");
    Add(kTypeBitmap, id, language_, Bytes(file.begin() + 14, file.end()), line);
  }

  // An .ico file becomes one RT_ICON per image and an RT_GROUP_ICON directory
  // whose entries name those images by ordinal in place of file offsets.
  void Icon(uint16_t id) {
    SkipMemoryOptions();
    int line = Line();
    std::string name = String("a file name");
    Bytes file = ReadFile(name, line);
    if (file.size() < 6 || GetWord(file, 0) != 0 || GetWord(file, 2) != 1)
      Fail(line, name + " is not an ICO file");
    uint32_t count = GetWord(file, 4);
    if (count == 0 || file.size() < 6 + 16 * count) Fail(line, name + " has a broken directory");
    Bytes group;
    PutWord(group, 0), PutWord(group, 1), PutWord(group, count);
    for (uint32_t i = 0; i < count; ++i) {
      size_t entry = 6 + 16 * i;
      uint32_t length = GetDword(file, entry + 8), offset = GetDword(file, entry + 12);
      if (offset > file.size() || length > file.size() - offset)
        Fail(line, name + " has a broken image entry");
      uint16_t imageId = nextIconId_++;
      group.insert(group.end(), file.begin() + entry, file.begin() + entry + 12);
      PutWord(group, imageId);
      Add(kTypeIcon, imageId, language_,
          Bytes(file.begin() + offset, file.begin() + offset + length), line);
    }
    Add(kTypeGroupIcon, id, language_, group, line);
  }

  void Dialog(uint16_t id) {
    int line = Line();
    SkipMemoryOptions();
    int32_t box[4];
    for (int i = 0; i < 4; ++i) {
      if (i) Expect(Kind::Comma, "','");
      box[i] = Coordinate();
    }
    uint16_t language = language_;
    bool hasStyle = false, hasFont = false, hasCaption = false;
    int captionLine = line, faceLine = line;
    uint32_t style = 0, exStyle = 0, pointSize = 0;
    std::string caption, face;
    for (;;) {
      const Token& t = Peek();
      if (IsName(t, "STYLE")) {
        Next(), style = Flags(0), hasStyle = true;
      } else if (IsName(t, "EXSTYLE")) {
        Next(), exStyle = Flags(0);
      } else if (IsName(t, "CAPTION")) {
        Next(), captionLine = Line(), caption = String("a caption"), hasCaption = true;
      } else if (IsName(t, "FONT")) {
        Next();
        pointSize = Ordinal("a point size");
        Expect(Kind::Comma, "','");
        faceLine = Line(), face = String("a font name"), hasFont = true;
      } else if (IsName(t, "LANGUAGE")) {
        Next(), language = LanguagePair();
      } else {
        break;
      }
    }
    if (!IsName(Peek(), "BEGIN")) Fail(Line(), "expected BEGIN" + Found());
    Next();
    std::vector<DialogItem> items;
    while (!IsName(Peek(), "END")) items.push_back(Control());
    Next();
    if (items.size() > 0xFFFF) Fail(line, "too many controls");
    // As the standard compiler does: no STYLE means a popup with border and
    // system menu, and FONT and CAPTION add the styles they need.
    if (!hasStyle) style = 0x80000000u | 0x00800000 | 0x00080000;
    if (hasFont) style |= 0x40;
    if (hasCaption) style |= 0x00C00000;
    Bytes out;
    PutDword(out, style), PutDword(out, exStyle), PutWord(out, items.size());
    for (int32_t v : box) PutWord(out, static_cast<uint16_t>(v));
    PutWord(out, 0), PutWord(out, 0);  // no menu, the standard dialog class
    PutUtf16(out, caption, captionLine);
    if (style & 0x40) {
      PutWord(out, pointSize);
      PutUtf16(out, face, faceLine);
    }
    for (const DialogItem& item : items) PutItem(out, item);
    Add(kTypeDialog, id, language, out, line);
  }

  // CONTROL text, id, class, style, x, y, cx, cy [, exstyle]
  DialogItem Control() {
    if (!IsName(Peek(), "CONTROL")) Fail(Line(), "expected CONTROL or END" + Found());
    Next();
    DialogItem item;
    item.line = Line();
    if (Peek().kind == Kind::Number) {
      item.textIsOrdinal = true;
      item.ordinal = Ordinal("a resource ordinal");
    } else {
      item.text = String("a control text");
    }
    Expect(Kind::Comma, "','");
    uint32_t id = Term();
    if (id > 0xFFFF && id != 0xFFFFFFFFu) Fail(Line(), "control id out of range");
    item.id = id & 0xFFFF;
    Expect(Kind::Comma, "','");
    item.className = String("a window class");
    Expect(Kind::Comma, "','");
    item.style = Flags(0x40000000 | 0x10000000);  // WS_CHILD | WS_VISIBLE unless removed
    int32_t* box[] = {&item.x, &item.y, &item.cx, &item.cy};
    for (int32_t* v : box) {
      Expect(Kind::Comma, "','");
      *v = Coordinate();
    }
    if (Peek().kind == Kind::Comma) Next(), item.exStyle = Flags(0);
    return item;
  }

  static void PutItem(Bytes& out, const DialogItem& item) {
    AlignDword(out);
    PutDword(out, item.style), PutDword(out, item.exStyle);
    for (int32_t v : {item.x, item.y, item.cx, item.cy}) PutWord(out, static_cast<uint16_t>(v));
    PutWord(out, item.id);
    int atom = ClassAtom(item.className);
    if (atom >= 0) {
      PutWord(out, 0xFFFF), PutWord(out, atom);
    } else {
      PutUtf16(out, item.className, item.line);
    }
    if (item.textIsOrdinal) {
      PutWord(out, 0xFFFF), PutWord(out, item.ordinal);
    } else {
      PutUtf16(out, item.text, item.line);
    }
    PutWord(out, 0);  // no creation data
  }

  std::vector<Token> tokens_;
  size_t pos_ = 0;
  std::filesystem::path folder_;
  std::vector<Resource> resources_;
  uint16_t language_ = 0;
  uint16_t nextIconId_ = 1;
};

/* ---- Output -------------------------------------------------------------- */

std::string TableSource(const std::vector<Resource>& resources, const std::string& scriptName) {
  std::ostringstream out;
  out << "/* Generated by brovelin_rc from " << scriptName << "; do not edit. */\n"
      << "#include \"platform/internal.h\"\n\nnamespace platform {\nnamespace {\n";
  char hex[8];
  for (size_t i = 0; i < resources.size(); ++i) {
    out << "alignas(4) const unsigned char kBlock" << i << "[] = {";
    const Bytes& data = resources[i].data;
    for (size_t k = 0; k < data.size(); ++k) {
      std::snprintf(hex, sizeof hex, "0x%02X,", data[k]);
      out << (k % 16 ? "" : "\n  ") << hex;
    }
    out << "\n};\n";
  }
  out << "}  // namespace\n\nconst ResourceEntry kResourceTable[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    std::snprintf(hex, sizeof hex, "0x%04X", r.language);
    out << "  {" << r.type << ", " << r.id << ", " << hex << ", kBlock" << i << ", "
        << r.data.size() << "},\n";
  }
  out << "};\nconst int kResourceCount = " << resources.size() << ";\n\n}  // namespace platform\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: brovelin_rc <script.rc> <output.cpp>\n");
    return 2;
  }
  std::filesystem::path script = argv[1];
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "brovelin_rc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string source((std::istreambuf_iterator<char>(in)), {});
  std::vector<Resource> resources;
  try {
    Lexer lexer(source);
    Parser parser(lexer.Tokens(), script.parent_path());
    resources = parser.Parse();
  } catch (const CompileError& e) {
    std::fprintf(stderr, "%s:%d: error: %s\n", argv[1], e.line, e.message.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << TableSource(resources, script.filename().string());
  if (!out.flush()) {
    std::fprintf(stderr, "brovelin_rc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
