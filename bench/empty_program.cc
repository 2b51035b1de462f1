// The baseline of start-up and memory: a program that does nothing but say
// it is there, on the line descriptor the bench hands it.
#include <unistd.h>

int main() {
  return write(3, "x", 1) == 1 ? 0 : 1;
}
