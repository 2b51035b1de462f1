// For tests only: a fresh temporary directory made the current directory for
// the life of the object, removed with everything in it afterwards, so every
// test case works on its own game directory and the suite runs in parallel.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class TestDirectory {
 public:
  TestDirectory() {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) != nullptr) {
      previous_ = here;
    }
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/voidrake-test-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0) {
      path_ = pattern;
    }
  }
  ~TestDirectory() {
    if (previous_.empty() || chdir(previous_.c_str()) != 0) {
      if (chdir("/") != 0) {
        // Nowhere left to go; the removal below still works by full path.
      }
    }
    if (!path_.empty()) {
      nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }
  }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  // False when the directory could not be made; the test should stop then.
  bool ready() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  static int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
  }

  std::string previous_;
  std::string path_;
};

// Whole-file helpers for setting up and checking fixtures without going
// through the code under test.
inline void write_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(name.c_str(), "wb");
  if (file != nullptr) {
    if (!bytes.empty()) {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    std::fclose(file);
  }
}

inline std::vector<uint8_t> file_bytes(const std::string& name) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(name.c_str(), "rb");
  if (file != nullptr) {
    int c;
    while ((c = std::fgetc(file)) != EOF) {
      bytes.push_back(static_cast<uint8_t>(c));
    }
    std::fclose(file);
  }
  return bytes;
}

// The names in the current directory, sorted, without "." and "..".
inline std::vector<std::string> directory_entries() {
  std::vector<std::string> names;
  DIR* directory = opendir(".");
  if (directory != nullptr) {
    while (const struct dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    }
    closedir(directory);
  }
  std::sort(names.begin(), names.end());
  return names;
}
