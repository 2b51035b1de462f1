#include "door/coded_text.h"

#include <algorithm>

#include "door/door.h"
#include "door/output.h"

namespace {

constexpr int kMaxColour = 15;

// The next place, from a position on, where one code character stands. Texts
// are mostly plain runs between their codes: the character is looked for
// with find (memchr) and again only once the position has passed it, so
// each byte of a text is searched once.
class NextCode {
 public:
  NextCode(std::string_view text, char code) : text_(text), code_(code), at_(text.find(code)) {}
  size_t from(size_t position) {
    if (at_ < position) {
      at_ = text_.find(code_, position);
    }
    return at_;
  }

 private:
  std::string_view text_;
  char code_;
  size_t at_;  // npos once there is none left
};

void expand(std::string_view text, std::span<const CodedMacro> macros, bool with_macros,
            const CodedSink& sink) {
  NextCode next_colour(text, '^');
  NextCode next_macro(with_macros ? text : std::string_view(), '@');
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '^') {
      if (i + 1 < text.size()) {
        int colour = text[i + 1] - 'A';
        // Letters beyond P would ask the kit for colours it does not have.
        if (colour >= 0 && colour <= kMaxColour) {
          sink.colour(colour);
        }
      }
      i += 2;
      continue;
    }
    if (c == '@' && with_macros) {
      if (i + 1 < text.size()) {
        for (const CodedMacro& macro : macros) {
          if (macro.letter == text[i + 1]) {
            if (macro.coded) {
              expand(macro.value, macros, false, sink);
            } else {
              sink.text(macro.value);
            }
            break;
          }
        }
      }
      i += 2;
      continue;
    }
    // Plain text up to the next code; without macros '^' is the only one.
    const size_t end = std::min({next_colour.from(i + 1), next_macro.from(i + 1), text.size()});
    sink.text(text.substr(i, end - i));
    i = end;
  }
}

}  // namespace

void expand_coded(std::string_view text, std::span<const CodedMacro> macros,
                  const CodedSink& sink) {
  expand(text, macros, true, sink);
}

void door_print_coded(std::string_view text, std::span<const CodedMacro> macros) {
  const CodedSink sink{
      [](int colour) { door_set_color(colour, 0); },
      [](std::string_view plain) { door_internal::put_text(plain); },
  };
  expand_coded(text, macros, sink);
}
