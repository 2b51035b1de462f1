// The kit's screen model fed with any bytes, as it is by whatever the game
// sends the caller: its own texts, but also files the sysop wrote, such as
// instruct.doc, which the kit shows as they are. The cursor never leaves the
// caller's part of the screen, the screen drawn back from the model (as
// after a chat or the sysop's shell) is the same screen, and the model fed
// the bytes one at a time ends as the one fed them in pieces (which reads
// runs of text and whole sequences at once). The kit's own colour changes,
// which the model takes without reading their bytes, end as if it had.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "door/screen_model.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "screen_model_fuzzer: %s\n", what);
    std::abort();
  }
}

void require_cursor_inside(const ScreenModel& model) {
  require(model.column() >= 1 && model.column() <= ScreenModel::kColumns, "cursor column outside");
  require(model.row() >= 1 && model.row() <= model.rows(), "cursor row outside");
}

bool same_model(const ScreenModel& a, const ScreenModel& b) {
  if (a.column() != b.column() || a.row() != b.row() || a.attribute() != b.attribute() ||
      a.other_rendition() != b.other_rendition()) {
    return false;
  }
  for (int row = 1; row <= a.rows(); ++row) {
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      if (!(a.cell(column, row) == b.cell(column, row))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Byte 0 chooses the caller's rows (1 to 25; a local logon keeps 23); the
// rest is fed in two pieces split at byte 1, so sequences cut between two
// writes are fed too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  const int rows = data[0] % ScreenModel::kRows + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t split = data[1] < bytes.size() ? data[1] : bytes.size();

  ScreenModel model(rows);
  require(model.rows() == rows, "rows not kept");
  model.feed(bytes.substr(0, split));
  require_cursor_inside(model);
  model.feed(bytes.substr(split));
  require_cursor_inside(model);

  ScreenModel by_bytes(rows);
  for (char c : bytes) {
    by_bytes.feed(std::string_view(&c, 1));
  }
  require(same_model(by_bytes, model), "fed byte by byte, the screen ends otherwise");
  // What the state says but no cell shows yet (a wrap that waits, a
  // sequence begun) shows in what the next bytes do.
  for (std::string_view probe : {"X", "\033[1;31mY", "\nZ"}) {
    ScreenModel model_after = model;
    ScreenModel by_bytes_after = by_bytes;
    model_after.feed(probe);
    for (char c : probe) {
      by_bytes_after.feed(std::string_view(&c, 1));
    }
    require(same_model(by_bytes_after, model_after),
            "fed byte by byte, the screen goes on otherwise");
  }

  // A colour change of the kit's own, from the colour the screen has (or
  // from an unknown one), taken without its bytes ends as reading them.
  const int to = data[1];
  for (int from : {model.other_rendition() ? -1 : static_cast<int>(model.attribute()), -1}) {
    const ColourChange change = colour_change(from, to);
    ScreenModel read = model;
    ScreenModel taken = model;
    read.feed(change.text());
    taken.take_colour(change);
    require(same_model(read, taken), "a colour change taken ends otherwise than read");
    read.feed("X");
    taken.feed("X");
    require(same_model(read, taken), "after a colour change taken, the screen goes on otherwise");
  }

  for (bool colours : {true, false}) {
    ScreenModel copy(rows);
    copy.feed(model.redraw(colours));
    require_cursor_inside(copy);
    require(copy.column() == model.column() && copy.row() == model.row(),
            "the redrawn screen has its cursor elsewhere");
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= ScreenModel::kColumns; ++column) {
        const ScreenModel::Cell& cell = model.cell(column, row);
        const ScreenModel::Cell& drawn = copy.cell(column, row);
        require(drawn.character == cell.character, "the redrawn screen shows other characters");
        if (colours) {
          require(drawn.attribute == cell.attribute, "the redrawn screen shows other colours");
        }
      }
    }
    if (colours) {
      require(copy.attribute() == model.attribute(), "the redrawn screen writes in other colours");
    }
  }
  return 0;
}
