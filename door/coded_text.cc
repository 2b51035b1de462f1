#include "door/coded_text.h"

#include "door/door.h"
#include "door/output.h"

namespace {

constexpr int kMaxColour = 15;

void expand(std::string_view text, std::span<const CodedMacro> macros, bool with_macros,
            const CodedSink& sink) {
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
    // Without macros, '^' is the only code to stop at.
    const char macro = with_macros ? '@' : '^';
    size_t end = i + 1;
    while (end < text.size() && text[end] != '^' && text[end] != macro) {
      ++end;
    }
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
