/*
 * Builds both ends of a TCP connection inside one process, then plays the caller on one of them.
 * After open() the door is started with the other end, and handed_over() drops the test's copy;
 * from then on type() writes keys and pump() passes what arrives to the Conversation base.
 */
#include "tests/loopback_caller.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "gtest/gtest.h"

namespace session {

LoopbackCaller::~LoopbackCaller() {
  handed_over();
  hang_up();
}

bool LoopbackCaller::open(int buffer_bytes) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is left at 0, so bind picks a free one and getsockname writes it back into `address`
  // for the connect below.
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener >= 0) {
      close(listener);
    }
    return false;
  }
  caller_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set before connect, because TCP settles its window scaling during the handshake.
  if (buffer_bytes != 0) {
    setsockopt(caller_, SOL_SOCKET, SO_RCVBUF, &buffer_bytes, sizeof buffer_bytes);
  }
  // The listen backlog completes the handshake, so connect returns before accept is called and one
  // thread can do both.
  if (connect(caller_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    close(listener);
    return false;
  }
  door_side_ = accept(listener, nullptr, nullptr);  // without CLOEXEC: inherited
  close(listener);
  if (door_side_ >= 0 && buffer_bytes != 0) {
    setsockopt(door_side_, SOL_SOCKET, SO_SNDBUF, &buffer_bytes, sizeof buffer_bytes);
  }
  return door_side_ >= 0;
}

void LoopbackCaller::handed_over() {
  if (door_side_ >= 0) {
    close(door_side_);
    door_side_ = -1;
  }
}

void LoopbackCaller::hang_up() {
  if (caller_ >= 0) {
    close(caller_);
    caller_ = -1;
  }
}

void LoopbackCaller::type(std::string_view keys) {
  // With the noise on, a one-key send is four bytes in a single write.
  const std::string bytes =
      (negotiation_noise_ ? std::string("\xFF\xFB\x18") : "") + std::string(keys);
  ASSERT_GE(caller_, 0) << "the caller has hung up";
  ASSERT_EQ(write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

bool LoopbackCaller::pump(Milliseconds timeout) {
  if (caller_ < 0) {
    return false;
  }
  // False means the line has ended; a quiet timeout or an interrupted call returns true.
  pollfd ready = {caller_, POLLIN, 0};
  const int count = poll(&ready, 1, static_cast<int>(timeout.count()));
  if (count < 0) {
    return errno == EINTR;
  }
  if (count == 0) {
    return true;
  }
  char bytes[4096];
  const ssize_t got = read(caller_, bytes, sizeof bytes);
  if (got > 0) {
    const std::string_view line(bytes, static_cast<size_t>(got));
    if (!telnet_) {
      received(line);
      return true;
    }
    std::string shown;
    for (char byte : line) {
      // A negative result is a byte not to be shown. The cast keeps 0xFF at 255 where char is
      // signed.
      const int data = telnet_filter_.feed(static_cast<uint8_t>(byte));
      if (data >= 0) {
        shown.push_back(static_cast<char>(data));
      }
    }
    received(line, shown);
    return true;
  }
  // A read of 0 bytes is the door's end closing.
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace session
