// The game's benchmarks, as a caller and a sysop feel them: the writes and
// bytes a visit sends, the time from a key to the next prompt with one node
// and with 50 busy ones, the day's maintenance, the start-up and a node's
// memory. Every figure is printed beside a baseline measured in the same
// run, with the ratio. It prints; it never fails because the machine is
// slow.
//
//   voidrake_bench                 all figures
//   voidrake_bench --record FILE   also keeps the visit's byte stream
//   voidrake_bench --compare FILE  replays a kept stream and this build's
//                                  through the terminal, screen by screen
//   voidrake_bench --visit-only    only the visit's writes, bytes and
//                                  system calls
//   voidrake_bench --calls         also each key wait's system calls by name
//   voidrake_bench --maintenance-only
//                                  only the maintenance, alone and under the
//                                  50 busy nodes, each beside its floor
//   voidrake_bench --keys-only N   one node answering N camp keys, its
//                                  process id printed first (to profile it)
//   voidrake_bench --mount DIR     also one node's key to prompt and the
//                                  maintenance with the game directory in
//                                  DIR (a network file system), beside the
//                                  same on tmpfs (/dev/shm)
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/caller_line.h"
#include "bench/minimal_rendering.h"
#include "bench/syscall_counter.h"
#include "game/daily_maintenance.h"
#include "game/news.h"
#include "game/visit.h"
#include "records/locked_file.h"
#include "records/record_files.h"
#include "tests/game_directory.h"
#include "tests/game_fixtures.h"
#include "tests/terminal_screen.h"

namespace {

using bench::CallerLine;
using bench::Clock;
using std::chrono::milliseconds;

constexpr int kBusyNodes = 50;
constexpr int kRosterSize = 200;
constexpr int kVisitRoster = 15;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- the table of figures ----------------------------------------------------

struct Figure {
  std::string name;
  double value;
  double baseline;
  std::string baseline_name;
  int decimals;
};
std::vector<Figure> figures;

void add_figure(const std::string& name, double value, double baseline,
                const std::string& baseline_name, int decimals = 0) {
  figures.push_back({name, value, baseline, baseline_name, decimals});
}

void print_figures() {
  std::printf("\n%-44s %10s %10s %8s  %s\n", "figure", "value", "baseline", "ratio", "baseline is");
  for (const Figure& f : figures) {
    char ratio[32] = "-";
    if (f.baseline > 0) {
      std::snprintf(ratio, sizeof ratio, "%.2fx", f.value / f.baseline);
    }
    char baseline[32] = "-";  // a figure without a baseline shows none
    if (!f.baseline_name.empty()) {
      std::snprintf(baseline, sizeof baseline, "%.*f", f.decimals, f.baseline);
    }
    std::printf("%-44s %10.*f %10s %8s  %s\n", f.name.c_str(), f.decimals, f.value, baseline, ratio,
                f.baseline_name.c_str());
  }
}

// ---- games -------------------------------------------------------------------

std::string alias_of(int slot) {
  return "Ace" + std::to_string(slot);
}
std::string caller_of(int slot) {
  return "Pilot " + std::to_string(slot);
}
std::string prompt_of(int slot) {
  return "Pick one " + alias_of(slot) + " =>";
}

// A game of `pilots` pilots, "Pilot N" flying "AceN", all on today, whose
// maintenance has run today and whose pilots never expire however often the
// bench runs it again (a year of runs).
bool make_bench_game(session::GameDirectory& game, int pilots) {
  std::vector<PlayerRecord> roster;
  for (int slot = 1; slot <= pilots; ++slot) {
    PlayerRecord pilot = session::jane_as_ace();
    pilot.bbs_name = caller_of(slot);
    pilot.alias = alias_of(slot);
    pilot.last_on = today_date();
    roster.push_back(pilot);
  }
  if (!session::make_game(game, roster, today_date())) {
    return false;
  }
  std::optional<GameConfig> config = game.read_config();
  if (!config) {
    return false;
  }
  config->deletion_days = 365;
  config->resurrection_days = 365;
  if (!game.write_config(*config)) {
    return false;
  }
  // As a sysop's game is: installed some time ago, not a moment before its
  // first caller (files changed in the last seconds are not kept by a node).
  DIR* directory = opendir(game.path().c_str());
  if (directory == nullptr) {
    return false;
  }
  struct timespec hour_ago;
  clock_gettime(CLOCK_REALTIME, &hour_ago);
  hour_ago.tv_sec -= 3600;
  const struct timespec times[2] = {hour_ago, hour_ago};
  while (const struct dirent* entry = readdir(directory)) {
    utimensat(dirfd(directory), entry->d_name, times, 0);
  }
  closedir(directory);
  return true;
}

// The steps of a call up to the camp's prompt.
bool log_on_to_camp(CallerLine& line, int slot) {
  if (!line.wait_for("Zap a Key")) {
    return false;
  }
  line.type(" ");
  if (!line.wait_for("Press A Key")) {
    return false;
  }
  line.type(" ");
  if (!line.wait_for("Zap a Key, " + alias_of(slot))) {
    return false;
  }
  line.type(" ");
  if (!line.wait_for(prompt_of(slot))) {
    return false;
  }
  line.type("E");
  return line.wait_for(prompt_of(slot));
}

// ---- the scripted visit: writes and bytes --------------------------------------

struct Segment {
  std::string screen;  // what the caller gets in it
  CallerLine::Received received;
};

struct VisitStep {
  const char* screen;
  std::string wait;
  const char* key;
};

bool run_visit(const std::string& voidrake, const std::string& game, std::vector<Segment>& visit,
               long& peak_kib) {
  const std::string prompt = prompt_of(1);
  const std::string zap = "Zap a Key, " + alias_of(1);
  const std::vector<VisitStep> steps = {
      {"title picture", "Zap a Key", " "},
      {"title screen", "Press A Key", " "},
      {"log-on", zap, " "},
      {"main menu help", prompt, "I"},
      {"instructions page", "<S>top, <N>onstop or <ENTER> for more? ", "N"},
      {"instructions rest", zap, " "},
      {"main menu help", prompt, "P"},
      {"pilot list", zap, " "},
      {"main menu prompt", prompt, "E"},
      {"camp help", prompt, "V"},
      {"stats screen", zap, " "},
      {"camp help", prompt, "P"},
      {"pilot list", zap, " "},
      {"camp help", prompt, "?"},
      {"camp help", prompt, "Q"},
      {"quit question", "Do you really want to quit? (y/n)=> ", "Y"},
  };
  CallerLine line;
  if (!line.start_node(voidrake, game, 1, caller_of(1))) {
    return false;
  }
  for (const VisitStep& step : steps) {
    if (!line.wait_for(step.wait)) {
      std::string got = line.take_received().raw;
      for (char& c : got) {
        c = c == 27 ? '~' : c;
      }
      std::fprintf(stderr, "visit: no \"%s\" for the %s; the door sent: %s\n", step.wait.c_str(),
                   step.screen, got.substr(got.size() > 400 ? got.size() - 400 : 0).c_str());
      return false;
    }
    // Whatever else the door sends before it waits for the key.
    line.settle(milliseconds(30));
    visit.push_back({step.screen, line.take_received()});
    line.type(step.key);
  }
  line.wait_for("for playing");
  line.settle(milliseconds(200));
  struct rusage usage = {};
  line.hang_up_and_wait(usage);
  peak_kib = usage.ru_maxrss;
  return true;
}

// ---- the scripted visit: system calls per key wait ----------------------------

// The same kind of visit from the main menu on, with Scotty's weapon list,
// traced: the system calls the node makes from a key to its next key wait
// (from the wait's return to the next wait's start).
struct CallsOfWait {
  std::string screen;
  std::map<long, int> calls;
  int total() const {
    int sum = 0;
    for (const auto& [number, count] : calls) {
      sum += count;
    }
    return sum;
  }
};

bool run_traced_visit(const std::string& voidrake, const std::string& game,
                      std::vector<CallsOfWait>& waits) {
  const std::string prompt = prompt_of(1);
  const std::string zap = "Zap a Key, " + alias_of(1);
  const std::string counter = "Buy  Sell  List  Quit =>";
  const std::vector<VisitStep> steps = {
      {"log-on", zap, " "},
      {"main menu help", prompt, "I"},
      {"instructions page", "<S>top, <N>onstop or <ENTER> for more? ", "N"},
      {"instructions rest", zap, " "},
      {"main menu help", prompt, "P"},
      {"pilot list", zap, " "},
      {"main menu prompt", prompt, "E"},
      {"camp help", prompt, "V"},
      {"stats screen", zap, " "},
      {"camp help", prompt, "P"},
      {"pilot list", zap, " "},
      {"camp help", prompt, "?"},
      {"camp help", prompt, "S"},
      {"Scotty's help", prompt, "W"},
      {"weapon counter", counter, "L"},
      {"weapon list", counter, "Q"},
      {"Scotty's prompt", prompt, "L"},
      {"camp help", prompt, "Q"},
      {"quit question", "Do you really want to quit? (y/n)=> ", "Y"},
  };
  // On a stream socket, as a BBS hands one over: a read that takes less
  // than it asked for then says the line is empty.
  CallerLine line;
  if (!line.start_node(voidrake, game, 1, caller_of(1), true) || !line.wait_for("Zap a Key")) {
    return false;
  }
  bench::SyscallCounter counter_of_calls;
  if (!counter_of_calls.attach(line.pid())) {
    std::fprintf(stderr, "system calls: this machine does not let the bench trace a node\n");
    return false;
  }
  line.type(" ");
  if (!line.wait_for("Press A Key")) {
    return false;
  }
  line.type(" ");
  bool first = true;
  for (const VisitStep& step : steps) {
    if (!line.wait_for(step.wait)) {
      std::fprintf(stderr, "traced visit: no \"%s\" for the %s\n", step.wait.c_str(), step.screen);
      return false;
    }
    line.settle(milliseconds(30));  // until the node waits for the key
    line.take_received();
    std::map<long, int> calls = counter_of_calls.take();
    if (!first) {
      waits.push_back({step.screen, std::move(calls)});  // the log-on's own are left out
    }
    first = false;
    line.type(step.key);
  }
  line.wait_for("for playing");
  line.settle(milliseconds(200));
  // The node ends by itself after the goodbye; the counter reaps it.
  counter_of_calls.finish();
  struct rusage usage = {};
  line.hang_up_and_wait(usage);
  return true;
}

// What a key wait needs at least: read the key, look for mail, write the
// record, write the screen, wait for the next key.
constexpr int kCallsAKeyWaitNeeds = 5;

// The first wait is the log-on's end (the first main menu, where the pilot
// goes on line and the node first opens the files it keeps): printed, but
// left out of the figures, which run from the main menu on.
void syscall_figures(const std::vector<CallsOfWait>& waits, bool breakdown) {
  int most = 0;
  std::string most_where;
  int sum = 0;
  int counted = 0;
  for (const CallsOfWait& wait : waits) {
    const int total = wait.total();
    const bool log_on = &wait == &waits.front();
    if (breakdown) {
      std::printf("  %-20s %4d:", wait.screen.c_str(), total);
      for (const auto& [number, count] : wait.calls) {
        std::printf(" %s %d", bench::syscall_name(number), count);
      }
      std::printf("%s\n", log_on ? "  (the log-on's end)" : "");
    }
    if (log_on) {
      add_figure("system calls, the log-on's end (first menu)", total, kCallsAKeyWaitNeeds,
                 "what a wait needs");
      continue;
    }
    sum += total;
    ++counted;
    if (total > most) {
      most = total;
      most_where = wait.screen;
    }
  }
  add_figure("system calls per key wait, most (" + most_where + ")", most, kCallsAKeyWaitNeeds,
             "what a wait needs");
  add_figure("system calls per key wait, mean",
             counted == 0 ? 0 : static_cast<double>(sum) / static_cast<double>(counted),
             kCallsAKeyWaitNeeds, "what a wait needs", 2);
}

// Cells that differ between two terminals, as a caller would see them (a
// blank shows only its background); the first of them in `first`
// ("row,column: a | b").
int differing_cells(const session::TerminalScreen& a, const session::TerminalScreen& b,
                    std::string* first = nullptr) {
  int differ = 0;
  for (int row = 0; row < a.rows(); ++row) {
    for (int column = 0; column < a.columns(); ++column) {
      const session::ScreenCell x = a.cell(row, column);
      const session::ScreenCell y = b.cell(row, column);
      if (!bench::cells_look_alike(x, y)) {
        if (differ == 0 && first != nullptr) {
          std::ostringstream cell;
          cell << row + 1 << "," << column + 1 << ": '" << x.text << "' " << x.foreground << "/"
               << x.background << (x.bold ? " bold" : "") << " | '" << y.text << "' "
               << y.foreground << "/" << y.background << (y.bold ? " bold" : "");
          *first = cell.str();
        }
        ++differ;
      }
    }
  }
  return differ;
}

void visit_figures(const std::vector<Segment>& visit) {
  bench::MinimalRendering minimal;
  session::TerminalScreen sent(25, 80, session::Charset::cp437);
  session::TerminalScreen yardstick(25, 80, session::Charset::cp437);
  std::map<std::string, std::pair<size_t, size_t>> bytes;  // sent, minimal
  std::vector<std::string> order;
  int most_writes = 0;
  std::string most_where;
  int writes = 0;
  int screens_differing = 0;
  for (const Segment& segment : visit) {
    std::string least = minimal.feed(segment.received.raw);
    least += minimal.at_key_wait();
    sent.feed(segment.received.raw, nullptr);
    yardstick.feed(least, nullptr);
    std::string first;
    if (differing_cells(sent, yardstick, &first) != 0) {
      ++screens_differing;
      std::printf("  the %s is unlike its minimal rendering at %s\n", segment.screen.c_str(),
                  first.c_str());
    }
    if (segment.received.packets > most_writes) {
      most_writes = segment.received.packets;
      most_where = segment.screen;
    }
    writes += segment.received.packets;
    if (!bytes.count(segment.screen)) {
      order.push_back(segment.screen);
    }
    bytes[segment.screen].first += segment.received.bytes;
    bytes[segment.screen].second += least.size();
  }
  add_figure("writes per key wait, most (" + most_where + ")", most_writes, 1, "one write");
  add_figure("writes per key wait, mean of the visit",
             static_cast<double>(writes) / static_cast<double>(visit.size()), 1, "one write", 2);
  for (const std::string& screen : order) {
    add_figure("bytes: " + screen, static_cast<double>(bytes[screen].first),
               static_cast<double>(bytes[screen].second), "minimal rendering");
  }
  add_figure("screens unlike the minimal rendering's", screens_differing, 0, "none");
}

// Kept streams: one line per segment, its name, a tab and its length, then
// the bytes.
void record_visit(const std::vector<Segment>& visit, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const Segment& segment : visit) {
    out << segment.screen << '\t' << segment.received.raw.size() << '\n' << segment.received.raw;
  }
}

std::vector<Segment> load_visit(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Segment> visit;
  std::string header;
  while (std::getline(in, header)) {
    const size_t tab = header.find('\t');
    if (tab == std::string::npos) {
      break;
    }
    Segment segment;
    segment.screen = header.substr(0, tab);
    segment.received.raw.resize(std::stoul(header.substr(tab + 1)));
    in.read(segment.received.raw.data(), static_cast<std::streamsize>(segment.received.raw.size()));
    visit.push_back(std::move(segment));
  }
  return visit;
}

void compare_visits(const std::vector<Segment>& kept, const std::vector<Segment>& now) {
  std::printf("\nThe kept visit and this build's, screen by screen at every key wait:\n");
  session::TerminalScreen before(25, 80, session::Charset::cp437);
  session::TerminalScreen after(25, 80, session::Charset::cp437);
  size_t before_bytes = 0;
  size_t after_bytes = 0;
  for (size_t i = 0; i < std::max(kept.size(), now.size()); ++i) {
    if (i >= kept.size() || i >= now.size() || kept[i].screen != now[i].screen) {
      std::printf("  the visits part at step %zu\n", i + 1);
      return;
    }
    before.feed(kept[i].received.raw, nullptr);
    after.feed(now[i].received.raw, nullptr);
    before_bytes += kept[i].received.raw.size();
    after_bytes += now[i].received.raw.size();
    const int differ = differing_cells(before, after);
    std::printf(
        "  %2zu %-20s %6zu -> %6zu bytes  %s\n", i + 1, now[i].screen.c_str(),
        kept[i].received.raw.size(), now[i].received.raw.size(),
        differ == 0 ? "same screen" : ("DIFFERENT: " + std::to_string(differ) + " cells").c_str());
  }
  std::printf("  all: %zu -> %zu bytes\n", before_bytes, after_bytes);
}

// ---- key to next prompt -----------------------------------------------------------

// Busy callers: each logs on to the camp and then asks for the camp's menu
// again as soon as its prompt is there, flat out, until told to stop.
class BusyNodes {
 public:
  bool start(const std::string& voidrake, const std::string& game, int count) {
    for (int i = 0; i < count; ++i) {
      const int slot = i + 2;
      auto line = std::make_unique<CallerLine>();
      if (!line->start_node(voidrake, game, slot, caller_of(slot))) {
        return false;
      }
      lines_.push_back(std::move(line));
    }
    thread_ = std::thread([this] { drive(); });
    while (ready_.load() < static_cast<int>(lines_.size()) && !failed_.load()) {
      std::this_thread::sleep_for(milliseconds(20));
    }
    return !failed_.load();
  }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    for (auto& line : lines_) {
      line->hang_up();
    }
    for (auto& line : lines_) {
      struct rusage usage;
      line->hang_up_and_wait(usage);
    }
    lines_.clear();
  }
  ~BusyNodes() { stop(); }
  long keys() const { return keys_.load(); }

 private:
  void drive() {
    // Each line's place in the log-on, then its loop.
    std::vector<int> step(lines_.size(), 0);
    std::vector<Clock::time_point> last(lines_.size(), Clock::now());
    while (!stop_) {
      std::vector<pollfd> ready;
      for (auto& line : lines_) {
        ready.push_back({line->fd(), POLLIN, 0});
      }
      poll(ready.data(), ready.size(), 50);
      for (size_t i = 0; i < lines_.size(); ++i) {
        CallerLine& line = *lines_[i];
        const int slot = static_cast<int>(i) + 2;
        if (ready[i].revents != 0 && !line.read_some(0)) {
          failed_ = true;
          return;
        }
        const std::string waits[] = {"Zap a Key", "Press A Key", "Zap a Key, " + alias_of(slot),
                                     prompt_of(slot), prompt_of(slot)};
        const char* keys[] = {" ", " ", " ", "E", "?"};
        const int at = std::min(step[i], 4);
        if (line.wait_for(waits[at], milliseconds(0))) {
          line.take_received();
          line.type(keys[at]);
          if (step[i] == 4) {
            ++keys_;
          } else if (++step[i] == 4) {
            ++ready_;
          }
        }
      }
    }
  }

  std::vector<std::unique_ptr<CallerLine>> lines_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<int> ready_{0};
  std::atomic<long> keys_{0};
};

struct Percentiles {
  double p50 = 0;
  double p99 = 0;
};

Percentiles percentiles(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) {
    return {};
  }
  return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

// `keys` times: the camp's menu again, from the key to its prompt.
bool key_to_prompt(CallerLine& line, const std::string& prompt, const char* key, int keys,
                   Percentiles& result) {
  std::vector<double> samples;
  for (int i = 0; i < keys; ++i) {
    const auto start = Clock::now();
    line.type(key);
    if (!line.wait_for(prompt)) {
      return false;
    }
    samples.push_back(milliseconds_since(start));
    line.take_received();
  }
  result = percentiles(samples);
  return true;
}

// Key to prompt of the game and of its baseline under the same conditions:
// a key to one, then a key to the other, `keys` times, so that any drift of
// the machine's load meets both alike.
bool keys_side_by_side(CallerLine& node, CallerLine& baseline, const std::string& prompt, int keys,
                       Percentiles& node_result, Percentiles& baseline_result) {
  std::vector<double> node_samples;
  std::vector<double> baseline_samples;
  for (int i = 0; i < keys; ++i) {
    for (auto [line, samples] :
         {std::pair{&node, &node_samples}, std::pair{&baseline, &baseline_samples}}) {
      const auto start = Clock::now();
      line->type("?");
      if (!line->wait_for(prompt)) {
        return false;
      }
      samples->push_back(milliseconds_since(start));
      line->take_received();
    }
  }
  node_result = percentiles(node_samples);
  baseline_result = percentiles(baseline_samples);
  return true;
}

// ---- the day's maintenance ---------------------------------------------------------

// A day's maintenance never follows another within milliseconds, yet the
// bench runs fifteen in a row: each run ages every busy node's record, and
// each node then catches up at its next prompt (the day's share, its own
// record written again). Back to back, every run would meet the nodes of
// the run before still catching up. Each run, ours and the floor's, starts
// once they have settled: a node at the bench's pace passes a prompt about
// every millisecond.
constexpr auto kSettleBetweenRuns = milliseconds(20);

// Runs the maintenance of the game in the current directory `runs` times,
// in this process, each time on a date it has not run on; milliseconds each.
bool maintenance_runs(int runs, std::vector<double>& samples) {
  for (int i = 0; i < runs; ++i) {
    std::this_thread::sleep_for(kSettleBetweenRuns);
    if (read_config(visit.config) != RecordStatus::ok) {
      return false;
    }
    visit.config.last_maintenance = {2000, 1, 1};
    if (write_config(visit.config) != RecordStatus::ok) {
      return false;
    }
    visit.pilot_count = kRosterSize;
    const auto start = Clock::now();
    daily_maintenance();
    samples.push_back(milliseconds_since(start));
    if (!(visit.config.last_maintenance == today_date())) {
      std::fprintf(stderr, "maintenance did not run\n");
      return false;
    }
  }
  return true;
}

double median(std::vector<double> samples) {
  return percentiles(std::move(samples)).p50;
}

// The floor under the maintenance: players.dat read and written back whole
// under one lock, with no rules in between; milliseconds, the median of `runs`.
double roster_rewrite_ms(int runs) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    LockedFile file;
    std::string roster;
    if (file.open(kPlayersFile, O_RDWR, LockMode::exclusive) == RecordStatus::ok &&
        file.read_all(roster, 1 << 20) == RecordStatus::ok) {
      file.write_at(0, reinterpret_cast<const uint8_t*>(roster.data()), roster.size());
    }
    file.close();
    samples.push_back(milliseconds_since(start));
  }
  return median(samples);
}

// The floor under the maintenance, as plain system calls with no rules in
// between: what the day must read and write. maint.lck locked and its stage
// written down four times (the last time with the roster's records), the
// date put into a new vrcfg.dat renamed over the old one, today.dat renamed
// to yestrday.dat behind a fresh one, and players.dat read and written back
// once under one lock.
void maintenance_floor() {
  const int journal = open(kMaintenanceLockFile, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // The locks are waited for in the kernel: no retries, no pauses.
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  fcntl(journal, F_OFD_SETLKW, &whole);
  uint8_t stage[179] = {};
  pwrite(journal, stage, sizeof stage, 0);
  // The date.
  std::vector<uint8_t> config(kGameConfigSize);
  const int old_config = open(kConfigFile, O_RDONLY | O_CLOEXEC);
  pread(old_config, config.data(), config.size(), 0);
  close(old_config);
  const int new_config = open("vrcfg.dat.floor", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  pwrite(new_config, config.data(), config.size(), 0);
  fsync(new_config);
  close(new_config);
  rename("vrcfg.dat.floor", kConfigFile);
  pwrite(journal, stage, sizeof stage, 0);
  // The news.
  link("today.dat", "yestrday.dat.floor");
  rename("yestrday.dat.floor", "yestrday.dat");
  const std::string header = news_header();
  const int news = open("today.dat.floor", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  pwrite(news, header.data(), header.size(), 0);
  close(news);
  rename("today.dat.floor", "today.dat");
  pwrite(journal, stage, sizeof stage, 0);
  // The pilots.
  const int players = open(kPlayersFile, O_RDWR | O_CLOEXEC);
  fcntl(players, F_OFD_SETLKW, &whole);
  std::vector<uint8_t> roster(static_cast<size_t>(kRosterSize + 1) * kPlayerRecordSize);
  pread(players, roster.data(), roster.size(), 0);
  pwrite(journal, roster.data() + kPlayerRecordSize, roster.size() - kPlayerRecordSize, 179);
  pwrite(journal, stage, sizeof stage, 0);
  pwrite(players, roster.data() + kPlayerRecordSize, roster.size() - kPlayerRecordSize,
         kPlayerRecordSize);
  close(players);
  pwrite(journal, stage, sizeof stage, 0);
  close(journal);
}

double maintenance_floor_ms(int runs) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    std::this_thread::sleep_for(kSettleBetweenRuns);
    const auto start = Clock::now();
    maintenance_floor();
    samples.push_back(milliseconds_since(start));
  }
  return median(samples);
}

// The system calls of `work`, run once in a child of the bench (in the
// current directory) that the counter traces; -1 when it cannot be traced.
template <typename Work>
int system_calls_of(Work work) {
  int go[2];
  if (pipe(go) != 0) {
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    char byte;
    close(go[1]);
    if (read(go[0], &byte, 1) != 1) {
      _exit(1);
    }
    work();
    _exit(0);
  }
  close(go[0]);
  bench::SyscallCounter counter;
  const bool traced = counter.attach(child);
  if (write(go[1], "x", 1) != 1) {
    return -1;
  }
  close(go[1]);
  counter.finish();  // reaps the child
  if (!traced) {
    waitpid(child, nullptr, 0);
    return -1;
  }
  int calls = 0;
  for (const auto& [number, count] : counter.take()) {
    calls += count;
  }
  return calls - 2;  // the child's read of the go-ahead and its exit
}

// One maintenance on a date it has not run on, in the current directory.
void one_maintenance() {
  visit.config.last_maintenance = {2000, 1, 1};
  write_config(visit.config);
  visit.pilot_count = kRosterSize;
  const int calls = system_calls_of([] { daily_maintenance(); });
  const int floor = system_calls_of(maintenance_floor);
  add_figure("maintenance of 200 pilots, system calls", calls, floor, "the floor's");
}

// ---- start-up and memory -------------------------------------------------------------

bool start_up_times(const std::string& voidrake, const std::string& game, const std::string& empty,
                    int runs, double& game_ms, double& empty_ms, long& empty_kib) {
  std::vector<double> game_samples;
  std::vector<double> empty_samples;
  for (int i = 0; i < runs; ++i) {
    {
      CallerLine line;
      const auto start = Clock::now();
      if (!line.start_node(voidrake, game, 90, caller_of(1)) || !line.wait_for("Zap a Key")) {
        return false;
      }
      game_samples.push_back(milliseconds_since(start));
      struct rusage usage;
      line.hang_up_and_wait(usage);
    }
    {
      CallerLine line;
      const auto start = Clock::now();
      if (!line.start(game, {empty}) || !line.wait_for("x")) {
        return false;
      }
      empty_samples.push_back(milliseconds_since(start));
      struct rusage usage;
      line.hang_up_and_wait(usage);
      empty_kib = usage.ru_maxrss;
    }
  }
  game_ms = median(game_samples);
  empty_ms = median(empty_samples);
  return true;
}

// ---- on a network file system ----------------------------------------------------------

struct PlaceFigures {
  Percentiles keys;
  double maintenance_ms = 0;
};

// One node's key to prompt and the maintenance, with the game directory
// made under `root`.
bool place_figures(const std::string& voidrake, const std::string& root, PlaceFigures& result) {
  setenv("TMPDIR", root.c_str(), 1);  // where GameDirectory makes its directory
  session::GameDirectory game;
  if (!make_bench_game(game, kRosterSize)) {
    std::fprintf(stderr, "cannot make a game under %s\n", root.c_str());
    return false;
  }
  CallerLine node;
  if (!node.start_node(voidrake, game.path(), 1, caller_of(1)) || !log_on_to_camp(node, 1) ||
      !key_to_prompt(node, prompt_of(1), "?", 1000, result.keys)) {
    std::fprintf(stderr, "the node under %s did not reach its prompts\n", root.c_str());
    return false;
  }
  std::vector<double> samples;
  const bool ran = chdir(game.path().c_str()) == 0 && maintenance_runs(10, samples);
  if (chdir("/") != 0 || !ran) {
    return false;
  }
  result.maintenance_ms = median(samples);
  return true;
}

bool volume_figures(const std::string& voidrake, const std::string& mount) {
  constexpr const char* kTmpfs = "/dev/shm";
  struct statfs kind;
  if (statfs(kTmpfs, &kind) != 0 || kind.f_type != 0x01021994) {  // TMPFS_MAGIC
    std::fprintf(stderr, "%s is not a tmpfs here; the baseline is what it is\n", kTmpfs);
  }
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir != nullptr ? tmpdir : "";
  PlaceFigures tmpfs;
  PlaceFigures volume;
  std::printf("One node and the maintenance on tmpfs, then in %s ...\n", mount.c_str());
  const bool measured =
      place_figures(voidrake, kTmpfs, tmpfs) && place_figures(voidrake, mount, volume);
  tmpdir != nullptr ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
  if (!measured) {
    return false;
  }
  add_figure("key to prompt p50, 1 node, mount (ms)", volume.keys.p50, tmpfs.keys.p50, "tmpfs", 3);
  add_figure("key to prompt p99, 1 node, mount (ms)", volume.keys.p99, tmpfs.keys.p99, "tmpfs", 3);
  add_figure("maintenance of 200 pilots, mount, median (ms)", volume.maintenance_ms,
             tmpfs.maintenance_ms, "tmpfs", 2);
  return true;
}

// The maintenance alone and under the busy nodes, each beside its floor
// in the same conditions: the part of the run that --maintenance-only keeps.
bool maintenance_figures(const std::string& voidrake, const std::string& game) {
  if (chdir(game.c_str()) != 0) {
    return false;
  }
  std::printf("Maintenance of %d pilots alone ...\n", kRosterSize);
  std::vector<double> alone;
  if (!maintenance_runs(15, alone)) {
    return false;
  }
  const double floor_ms = maintenance_floor_ms(15);
  std::printf("%d busy nodes ...\n", kBusyNodes);
  BusyNodes busy;
  if (!busy.start(voidrake, game, kBusyNodes)) {
    std::fprintf(stderr, "the busy nodes did not reach their prompts\n");
    return false;
  }
  std::vector<double> loaded;
  if (!maintenance_runs(15, loaded)) {
    return false;
  }
  const double floor_loaded_ms = maintenance_floor_ms(15);
  busy.stop();
  add_figure("maintenance of 200 pilots, median (ms)", median(alone), floor_ms, "the floor (bench)",
             3);
  add_figure("maintenance, 50 busy nodes, median (ms)", median(loaded), floor_loaded_ms,
             "the floor, same load", 3);
  add_figure("maintenance, 50 busy nodes, slowest (ms)",
             *std::max_element(loaded.begin(), loaded.end()), floor_loaded_ms,
             "the floor, same load", 3);
  return true;
}

// The baseline of key to prompt: a program that answers every key with the
// bytes the game answers the camp's "?" with (its help and prompt), read
// from `reply_file`, and does nothing else.
int echo_prompts(const char* reply_file) {
  std::ifstream in(reply_file, std::ios::binary);
  const std::string reply{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (reply.empty()) {
    return 1;
  }
  char key[64];
  for (;;) {
    const ssize_t got = read(3, key, sizeof key);
    if (got <= 0) {
      return 0;
    }
    if (write(3, reply.data(), reply.size()) < 0) {
      return 0;
    }
  }
}

// What the measured node sends for the camp's "?", kept in `path` for the
// echo program.
bool keep_camp_reply(CallerLine& node, const std::string& path) {
  node.take_received();
  node.type("?");
  if (!node.wait_for(prompt_of(1))) {
    return false;
  }
  node.settle(milliseconds(20));
  std::ofstream(path, std::ios::binary) << node.take_received().raw;
  return true;
}

// A node at the camp answering `keys` keys, its process id printed first:
// for a profiler attached to it (`perf record -p`).
int keys_only(const std::string& voidrake, const std::string& game, int keys) {
  CallerLine node;
  if (!node.start_node(voidrake, game, 1, caller_of(1)) || !log_on_to_camp(node, 1)) {
    std::fprintf(stderr, "the node did not reach its prompts\n");
    return 1;
  }
  std::printf("node %d at the camp; %d keys ...\n", static_cast<int>(node.pid()), keys);
  std::fflush(stdout);
  Percentiles result;
  if (!key_to_prompt(node, prompt_of(1), "?", keys, result)) {
    return 1;
  }
  add_figure("key to prompt p50, 1 node (ms)", result.p50, 0, "", 3);
  add_figure("key to prompt p99, 1 node (ms)", result.p99, 0, "", 3);
  print_figures();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--echo") == 0) {
    return echo_prompts(argv[2]);
  }
  std::string record_path;
  std::string compare_path;
  std::string mount_path;
  bool visit_only = false;
  bool show_calls = false;
  bool maintenance_only = false;
  int keys = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--visit-only") == 0) {
      visit_only = true;
    } else if (std::strcmp(argv[i], "--maintenance-only") == 0) {
      maintenance_only = true;
    } else if (std::strcmp(argv[i], "--calls") == 0) {
      show_calls = true;
    }
  }
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--record") == 0) {
      record_path = argv[i + 1];
    } else if (std::strcmp(argv[i], "--compare") == 0) {
      compare_path = argv[i + 1];
    } else if (std::strcmp(argv[i], "--mount") == 0) {
      mount_path = argv[i + 1];
    } else if (std::strcmp(argv[i], "--keys-only") == 0) {
      keys = std::atoi(argv[i + 1]);
    }
  }
  if (std::strcmp(argv[argc - 1], "--mount") == 0) {
    std::fprintf(stderr, "--mount needs the directory on the volume to measure in\n");
    return 2;
  }
  if (!mount_path.empty() && access(mount_path.c_str(), W_OK | X_OK) != 0) {
    std::fprintf(stderr, "cannot make a game in %s: %s\n", mount_path.c_str(),
                 std::strerror(errno));
    return 2;
  }
  const std::string voidrake = session::voidrake_path();
  const std::string empty = BENCH_EMPTY_PROGRAM;
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) < 0) {
    return 1;
  }

  session::GameDirectory visit_game;
  session::GameDirectory busy_game;
  if (!make_bench_game(visit_game, kVisitRoster) || !make_bench_game(busy_game, kRosterSize)) {
    std::fprintf(stderr, "cannot make the bench's games\n");
    return 1;
  }
  if (keys > 0) {
    return keys_only(voidrake, busy_game.path(), keys);
  }
  if (maintenance_only) {
    if (!maintenance_figures(voidrake, busy_game.path())) {
      return 1;
    }
    print_figures();
    return 0;
  }

  std::printf("A scripted visit: title, log-on, help, instructions, lists, stats ...\n");
  std::vector<Segment> visit;
  long node_kib = 0;
  if (!run_visit(voidrake, visit_game.path(), visit, node_kib)) {
    return 1;
  }
  visit_figures(visit);
  std::printf("The visit again, its system calls counted ...\n");
  std::vector<CallsOfWait> traced;
  if (run_traced_visit(voidrake, visit_game.path(), traced)) {
    syscall_figures(traced, show_calls);
  }
  if (!record_path.empty()) {
    record_visit(visit, record_path);
  }
  if (visit_only) {
    print_figures();
    if (!compare_path.empty()) {
      compare_visits(load_visit(compare_path), visit);
    }
    return 0;
  }

  std::printf("Start-up ...\n");
  double start_ms = 0;
  double empty_ms = 0;
  long empty_kib = 0;
  if (!start_up_times(voidrake, visit_game.path(), empty, 20, start_ms, empty_ms, empty_kib)) {
    std::fprintf(stderr, "start-up runs failed\n");
    return 1;
  }
  add_figure("start-up to the first prompt, median (ms)", start_ms, empty_ms, "empty program", 2);
  add_figure("peak resident memory of a node (KiB)", static_cast<double>(node_kib),
             static_cast<double>(empty_kib), "empty program");

  std::printf("Key to next prompt, one node ...\n");
  Percentiles echo;
  Percentiles alone;
  Percentiles loaded;
  CallerLine node;
  const std::string reply = busy_game.path() + "/camp-reply.bench";
  Percentiles warm_up;
  if (!node.start_node(voidrake, busy_game.path(), 1, caller_of(1)) || !log_on_to_camp(node, 1) ||
      !key_to_prompt(node, prompt_of(1), "?", 200, warm_up) || !keep_camp_reply(node, reply)) {
    std::fprintf(stderr, "the measured node did not reach its prompts\n");
    return 1;
  }
  // The echo program stays at its key wait for the whole run, as the node does.
  CallerLine echo_line;
  if (!echo_line.start(busy_game.path(), {self, "--echo", reply}) ||
      !keys_side_by_side(node, echo_line, prompt_of(1), 2000, alone, echo)) {
    return 1;
  }
  add_figure("key to prompt p50, 1 node (ms)", alone.p50, echo.p50, "echo round trip", 3);
  add_figure("key to prompt p99, 1 node (ms)", alone.p99, echo.p99, "echo round trip", 3);

  // Maintenance alone: the measured node waits at its prompt meanwhile.
  if (chdir(busy_game.path().c_str()) != 0) {
    return 1;
  }
  std::printf("Maintenance of %d pilots alone ...\n", kRosterSize);
  std::vector<double> maintenance_alone;
  if (!maintenance_runs(15, maintenance_alone)) {
    return 1;
  }
  const double rewrite_ms = roster_rewrite_ms(15);
  const double floor_ms = maintenance_floor_ms(15);
  one_maintenance();

  std::printf("%d busy nodes ...\n", kBusyNodes);
  BusyNodes busy;
  if (!busy.start(voidrake, busy_game.path(), kBusyNodes)) {
    std::fprintf(stderr, "the busy nodes did not reach their prompts\n");
    return 1;
  }
  const long keys_before = busy.keys();
  const auto load_start = Clock::now();
  Percentiles echo_loaded;
  if (!keys_side_by_side(node, echo_line, prompt_of(1), 2000, loaded, echo_loaded)) {
    return 1;
  }
  std::vector<double> maintenance_loaded;
  if (!maintenance_runs(15, maintenance_loaded)) {
    return 1;
  }
  const double floor_loaded_ms = maintenance_floor_ms(15);
  const double busy_keys_per_second =
      static_cast<double>(busy.keys() - keys_before) / (milliseconds_since(load_start) / 1000.0);
  busy.stop();

  // Every slot of the roster busy but the measured node's: 200 nodes in all.
  constexpr int kManyBusyNodes = kRosterSize - 1;
  std::printf("%d busy nodes ...\n", kManyBusyNodes);
  Percentiles loaded_many;
  Percentiles echo_many;
  double many_keys_per_second = 0;
  {
    BusyNodes many;
    if (!many.start(voidrake, busy_game.path(), kManyBusyNodes)) {
      std::fprintf(stderr, "the busy nodes did not reach their prompts\n");
      return 1;
    }
    const long many_before = many.keys();
    const auto many_start = Clock::now();
    if (!keys_side_by_side(node, echo_line, prompt_of(1), 2000, loaded_many, echo_many)) {
      return 1;
    }
    many_keys_per_second =
        static_cast<double>(many.keys() - many_before) / (milliseconds_since(many_start) / 1000.0);
  }
  add_figure("key to prompt p50, 50 busy nodes (ms)", loaded.p50, alone.p50, "1 node", 3);
  add_figure("key to prompt p99, 50 busy nodes (ms)", loaded.p99, alone.p99, "1 node", 3);
  add_figure("echo round trip p50 / p99, 50 busy (ms)", echo_loaded.p50, echo_loaded.p99,
             "(p99 in baseline)", 3);
  add_figure("keys per second of the 50 busy nodes", busy_keys_per_second, 0, "", 0);
  add_figure("key to prompt p50, 200 nodes (ms)", loaded_many.p50, echo_many.p50, "echo, same load",
             3);
  add_figure("key to prompt p99, 200 nodes (ms)", loaded_many.p99, echo_many.p99, "echo, same load",
             3);
  add_figure("keys per second of the 199 busy nodes", many_keys_per_second, 0, "", 0);
  add_figure("maintenance of 200 pilots, median (ms)", median(maintenance_alone), floor_ms,
             "the floor (bench)", 3);
  add_figure("roster read and written once, median (ms)", rewrite_ms, floor_ms, "the floor", 3);
  add_figure("maintenance, 50 busy nodes, median (ms)", median(maintenance_loaded), floor_ms,
             "the floor alone", 3);
  add_figure("maintenance, 50 busy nodes, slowest (ms)",
             *std::max_element(maintenance_loaded.begin(), maintenance_loaded.end()), floor_ms,
             "the floor alone", 3);
  add_figure("maintenance, 50 busy nodes, median (ms) ", median(maintenance_loaded),
             floor_loaded_ms, "the floor, same load", 3);
  if (!mount_path.empty() && !volume_figures(voidrake, mount_path)) {
    return 1;
  }
  print_figures();

  if (!compare_path.empty()) {
    compare_visits(load_visit(compare_path), visit);
  }
  return 0;
}
