// For tests only: another node of the game directory, played by a forked
// process that holds a pilot's presence (records/presence.h) as a node at
// play does, so a test can see what every other node sees meanwhile.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "records/presence.h"

// Another node, in a process of its own, holding the presence of `slot`
// until it ends (at end() or when the object goes).
class OtherNode {
 public:
  explicit OtherNode(int slot) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(go_) != 0) {
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(go_[1]);
      const bool held = hold_presence(slot) == RecordStatus::ok;
      const char byte = held ? 'y' : 'n';
      if (write(ready[1], &byte, 1) != 1) {
        _exit(3);
      }
      char wait_byte;
      if (read(go_[0], &wait_byte, 1) < 0) {
        _exit(3);
      }
      _exit(held ? 0 : 1);
    }
    close(ready[1]);
    close(go_[0]);
    char byte = 'n';
    held_ = read(ready[0], &byte, 1) == 1 && byte == 'y';
    close(ready[0]);
  }
  ~OtherNode() { end(); }
  bool held() const { return held_; }
  // The other node ends (its lock goes with it).
  void end() {
    if (pid_ > 0) {
      close(go_[1]);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int go_[2] = {-1, -1};
  bool held_ = false;
};
