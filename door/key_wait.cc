#include "door/key_wait.h"

#include <algorithm>
#include <cstdint>

#include "door/kit_state.h"
#include "door/line.h"
#include "door/output.h"
#include "door/sysop_keys.h"

namespace door_internal {

namespace {

constexpr int kIdleStepMilliseconds = 60 * 1000;
constexpr int kIdleStepsAllowed = 3;

[[noreturn]] void end_with_message(const char* message, DoorEndReason reason) {
  want_colour(14, 0);
  put_text(message);
  flush_output();
  sleep_milliseconds(1000);
  end_call(reason);
}

}  // namespace

int wait_for_key() {
  handle_pending_signal();
  end_if_carrier_lost();
  draw_status_line();
  // The local logon's name prompt is read before the call has begun: no
  // limits count there yet.
  if (!kit.initialised) {
    return next_key();
  }
  // No flush before the wait: it sends the output when it has to wait, so a
  // key already typed (a line typed ahead) adds its echo to the next write.
  int64_t last_step = now_milliseconds();
  int idle_steps = 0;
  while (true) {
    handle_pending_signal();
    end_if_carrier_lost();
    if (!kit.keys.empty() && is_sysop_key(kit.keys.front())) {
      const int key = kit.keys.front();
      kit.keys.pop_front();
      handle_sysop_key(key);
      // The sysop was busy at the keyboard: the caller's idle count starts
      // afresh.
      last_step = now_milliseconds();
      idle_steps = 0;
      continue;
    }
    if (!kit.keys.empty()) {
      // The time limit holds before a key that is already there too: a
      // caller who keeps typing must not keep the call going past its time.
      if (minutes_left() < 1) {
        end_with_message("\nSorry, your time has expired!\n", DoorEndReason::time_limit);
      }
      const int key = kit.keys.front();
      kit.keys.pop_front();
      return key;
    }
    const int64_t now = now_milliseconds();
    if (now - last_step > kIdleStepMilliseconds) {
      last_step = now;
      draw_status_line();
      if (++idle_steps >= kIdleStepsAllowed) {
        end_with_message("\nKeyboard input time has expired!\n", DoorEndReason::idle);
      }
    }
    if (minutes_left() < 1) {
      end_with_message("\nSorry, your time has expired!\n", DoorEndReason::time_limit);
    }
    if (kit.status_shown && minutes_on() != kit.status_time_on) {
      draw_status_line();
    }
    // Wake for whichever comes first: the next idle step, the end of the
    // time allowed, or the next minute of the status line's clock.
    const int64_t elapsed = std::max<int64_t>(0, now - kit.start_milliseconds);
    int64_t next = last_step + kIdleStepMilliseconds + 1 - now;
    const int64_t allowed = static_cast<int64_t>(kit.caller.minutes_allowed) * 60000;
    if (allowed > elapsed) {
      next = std::min(next, allowed - elapsed);
    }
    next = std::min(next, (elapsed / 60000 + 1) * 60000 - elapsed);
    wait_for_input(static_cast<int>(std::clamp<int64_t>(next, 1, kIdleStepMilliseconds)));
  }
}

std::string read_line(int size) {
  std::string line;
  while (true) {
    const int key = wait_for_key();
    if (key == '\r') {
      put_char('\n');
      return line;
    }
    if (key == 8 || key == 127) {
      if (!line.empty()) {
        line.pop_back();
        emit("\b \b");
      }
    } else if (is_printable(key) && static_cast<int>(line.size()) < size - 1) {
      line.push_back(static_cast<char>(key));
      put_char(static_cast<char>(key));
    }
  }
}

}  // namespace door_internal
