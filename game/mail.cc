#include "game/mail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "door/door.h"
#include "game/file_display.h"
#include "game/file_trouble.h"
#include "game/printer.h"
#include "game/typed_line.h"
#include "game/visit.h"
#include "records/leading_number.h"
#include "records/locked_file.h"
#include "records/text_files.h"

namespace {

// A read of the mail file: at most 80 characters, its line end included, so
// a line of 79 characters and its line end come in one read.
constexpr size_t kMailReadLength = 80;
constexpr char kEndOfText = 0x1A;  // Ctrl-Z

// Reads a file's raw bytes line by line as a text-mode fgets would, while
// keeping track of where in the bytes each read ended.
class MailLineReader {
 public:
  explicit MailLineReader(std::string_view bytes) : bytes_(bytes) {}
  bool read(std::string& line) {
    line.clear();
    while (!ended_ && position_ < bytes_.size() && line.size() < kMailReadLength) {
      const char c = bytes_[position_];
      if (c == kEndOfText) {
        ended_ = true;
        break;
      }
      ++position_;
      if (c == '\r') {
        continue;
      }
      line.push_back(c);
      if (c == '\n') {
        break;
      }
    }
    return !line.empty();
  }
  size_t position() const { return position_; }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
  bool ended_ = false;
};

RecordStatus read_mail_bytes(const std::string& name, std::string& bytes) {
  LockedFile file;
  const RecordStatus opened = file.open(name, O_RDONLY, LockMode::shared);
  if (opened != RecordStatus::ok) {
    return opened;
  }
  return file.read_all(bytes, kMostTextFileBytes);
}

// Cuts `shown` from the front of the mail file, under its lock, when the file
// still begins with it. What another node appended after it stays; when
// nothing is left the file goes. A writer that waited for the lock meanwhile
// follows the name to the file that holds the rest.
RecordStatus remove_shown_mail(const std::string& name, std::string_view shown) {
  constexpr int kTries = 10;
  LockedFile file;
  for (int i = 0; i < kTries; ++i) {
    const RecordStatus opened = file.open(name, O_RDWR, LockMode::exclusive);
    if (opened == RecordStatus::missing) {
      return RecordStatus::ok;  // deleted meanwhile (the editor): nothing left to cut
    }
    if (opened != RecordStatus::ok) {
      return opened;
    }
    if (file.still_named(name)) {
      break;
    }
    file.close();
  }
  if (!file.is_open()) {
    return RecordStatus::busy;
  }
  std::string bytes;
  RecordStatus status = file.read_all(bytes, kMostTextFileBytes);
  if (status != RecordStatus::ok) {
    return status;
  }
  if (!std::string_view(bytes).starts_with(shown)) {
    return RecordStatus::ok;  // not the file that was shown: leave it whole
  }
  if (bytes.size() == shown.size()) {
    return ::unlink(name.c_str()) == 0 ? RecordStatus::ok : RecordStatus::io_error;
  }
  if (shown.empty()) {
    return RecordStatus::ok;
  }
  const std::string rest = bytes.substr(shown.size());
  return replace_file(name, reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
}

// Why a letter or notice to `slot` may not go in now, or ok. `size` is what
// the mail file holds. The letter goes only to the pilot it was begun for:
// `bbs_name` is his, and the slot must still hold him (a slot freed and given
// to a new pilot meanwhile has a new owner). An empty `bbs_name` stands for
// whoever holds the slot, as long as someone does. `record_status` gets the
// trouble of reading the slot, when there was any.
RecordStatus mail_admission(int slot, std::string_view bbs_name, int64_t size,
                            RecordStatus& record_status) {
  if (size >= kMostPostedBytes) {
    return RecordStatus::full;
  }
  PlayerRecord addressee;
  record_status = read_pilot(slot, addressee);
  if (record_status == RecordStatus::short_file) {
    record_status = RecordStatus::ok;
    return RecordStatus::taken;  // no such slot (a reply to a sender number from a damaged file)
  }
  if (record_status != RecordStatus::ok) {
    return record_status;
  }
  const bool held = !is_free_slot(addressee) && addressee.bbs_name != kNpcName &&
                    (bbs_name.empty() || addressee.bbs_name == bbs_name);
  return held ? RecordStatus::ok : RecordStatus::taken;
}

// What the mail file of `slot` holds now, 0 when there is none.
int64_t mailbox_size(int slot) {
  struct stat status;
  return ::stat(mail_file_name(slot).c_str(), &status) == 0 ? status.st_size : 0;
}

// Says why a letter was refused; false when it was not refused.
bool report_refusal(RecordStatus status, RecordStatus record_status, int slot) {
  switch (status) {
    case RecordStatus::ok:
      return false;
    case RecordStatus::full:
      print_coded("\n^EThat pilot's mailbox is full. Your message was not sent.");
      return true;
    case RecordStatus::taken:
      print_coded("\n^ESorry, but that pilot has left the Rebellion. Your message was not sent.");
      return true;
    default:
      report_file_trouble(status,
                          record_status != RecordStatus::ok ? kPlayersFile : mail_file_name(slot));
      return true;
  }
}

// The composer. The addressee is the pilot who holds the slot now, as the
// letter is begun. A reply (`sender_alias` the alias its message names) goes
// only to a pilot of that alias: the sender may have left since and his
// slot be a stranger's, who must not get the reply or its quote.
void compose_mail(int slot, const std::string* quote, const std::string* sender_alias) {
  PlayerRecord addressee;
  RecordStatus status = read_pilot(slot, addressee);
  if (status != RecordStatus::ok && status != RecordStatus::short_file) {
    report_file_trouble(status, kPlayersFile);
    return;
  }
  if (status == RecordStatus::ok && sender_alias != nullptr && addressee.alias != *sender_alias) {
    report_refusal(RecordStatus::taken, RecordStatus::ok, slot);
    return;
  }
  // A slot past the file's end has nobody: the check below says so.
  const std::string bbs_name = status == RecordStatus::ok ? addressee.bbs_name : kFreeSlotName;
  // A letter that could not go in is refused before it is typed.
  RecordStatus record_status = RecordStatus::ok;
  status = mail_admission(slot, bbs_name, mailbox_size(slot), record_status);
  if (report_refusal(status, record_status, slot)) {
    return;
  }
  print_coded("\n\n^JType your message here. (Blank line quits):\n^G");
  door_printf("%s", kTypingRuler);
  const std::vector<std::string> typed = read_message_lines();
  const std::string name = mail_file_name(slot);
  const std::string block =
      pilot_message_block(visit.current_slot, visit.current_pilot.alias, quote, typed);
  // Checked again under the mail file's lock: the slot's pilot may have gone
  // (expired, retired, deleted) and another taken the slot while this was typed.
  record_status = RecordStatus::ok;
  status = append_text_file(name, block, true, [&](int64_t size) {
    return mail_admission(slot, bbs_name, size, record_status);
  });
  report_refusal(status, record_status, slot);
}

bool can_answer(int sender) {
  return sender >= 1 && sender <= kMaxPilots;
}

// The alias a pilot's message names in its header line, as
// pilot_message_block() writes it; none for a header of another shape.
std::optional<std::string> sender_alias_of(const MailBlock& block) {
  constexpr std::string_view kFront = "^K";
  constexpr std::string_view kBack = " ^Pleft you this message:";
  if (block.lines.empty()) {
    return std::nullopt;
  }
  std::string_view header = block.lines.front();
  while (header.ends_with('\n')) {
    header.remove_suffix(1);
  }
  if (!header.starts_with(kFront) || !header.ends_with(kBack) ||
      header.size() < kFront.size() + kBack.size()) {
    return std::nullopt;
  }
  header.remove_prefix(kFront.size());
  header.remove_suffix(kBack.size());
  return std::string(header);
}

}  // namespace

std::string notice_block(const std::vector<std::string>& lines) {
  std::string block = "\n\n*BEGIN\n0";
  for (const std::string& line : lines) {
    block += "\n";
    block += line;
  }
  block += "\n*END";
  return block;
}

std::string pilot_message_block(int sender_slot, std::string_view sender_alias,
                                const std::string* quote, const std::vector<std::string>& typed) {
  std::string block = "\n*BEGIN\n" + std::to_string(sender_slot) + "\n^K";
  block += sender_alias;
  block += " ^Pleft you this message:\n";
  if (quote != nullptr) {
    // Every line of the quote behind ^K, each keeping its own line end.
    size_t start = 0;
    while (start < quote->size()) {
      size_t end = quote->find('\n', start);
      end = end == std::string::npos ? quote->size() : end + 1;
      block += "^K";
      block.append(*quote, start, end - start);
      start = end;
    }
    block += "\n";
  }
  for (const std::string& line : typed) {
    block += "^C" + line + "\n";
  }
  block += "*END\n";
  return block;
}

std::vector<MailBlock> parse_mail(std::string_view bytes) {
  std::vector<MailBlock> blocks;
  MailLineReader reader(bytes);
  std::string line;
  while (reader.read(line)) {
    if (!line.starts_with("*BEGIN")) {
      continue;
    }
    MailBlock block;
    if (reader.read(line)) {
      block.sender = leading_number(line);
      while (reader.read(line) && !line.starts_with("*END")) {
        block.lines.push_back(line);
      }
    }
    block.end = reader.position();
    blocks.push_back(std::move(block));
  }
  return blocks;
}

std::string quote_of(const MailBlock& block) {
  std::string quote;
  for (const std::string& line : block.lines) {
    if (line.find("=>") == std::string::npos &&
        line.find("left you this message:") == std::string::npos) {
      quote += "=> " + line;
    }
  }
  return quote;
}

RecordStatus send_notice(int slot, std::string_view bbs_name,
                         const std::vector<std::string>& lines) {
  RecordStatus record_status = RecordStatus::ok;
  const RecordStatus status = append_text_file(
      mail_file_name(slot), notice_block(lines), true,
      [&](int64_t size) { return mail_admission(slot, bbs_name, size, record_status); });
  switch (status) {
    case RecordStatus::full:
      print_coded("\n^EThat pilot's mailbox is full, so the notice of this was not sent.");
      return RecordStatus::ok;
    case RecordStatus::taken:
      return RecordStatus::ok;  // the pilot has gone: nobody is left to tell
    default:
      return status;
  }
}

void write_mail(int slot) {
  compose_mail(slot, nullptr, nullptr);
}

void read_mail() {
  if (visit.current_slot <= 0) {
    return;
  }
  const std::string name = mail_file_name(visit.current_slot);
  std::string bytes;
  RecordStatus status = read_mail_bytes(name, bytes);
  if (status == RecordStatus::missing) {
    return;
  }
  if (status != RecordStatus::ok) {
    report_file_trouble(status, name);  // it stays for the next prompt
    return;
  }
  const std::vector<MailBlock> blocks = parse_mail(bytes);
  // A file that holds no block still gets the heading before it goes: the
  // heading says there was a mail file, and nothing in it could be shown.
  door_clear_screen();
  print_coded("^K   You have messages...");
  print_coded("\n^J~~~~~~~~~~~~~~~~~~~~~~~~~~");
  size_t shown = 0;
  for (const MailBlock& block : blocks) {
    door_printf("\n\n");
    for (const std::string& line : block.lines) {
      print_coded(line);
    }
    if (!can_answer(block.sender)) {
      zap_key();
    } else {
      print_coded("\n^JWould you like to respond?");
      if (ask_yes_no()) {
        print_coded("\n\n^JQuote the message?");
        const bool quoting = ask_yes_no();
        const std::string quote = quote_of(block);
        const std::optional<std::string> sender = sender_alias_of(block);
        compose_mail(block.sender, quoting ? &quote : nullptr,
                     sender.has_value() ? &*sender : nullptr);
      }
    }
    // The block has been seen and answered: only now does it leave the file.
    status = remove_shown_mail(name, std::string_view(bytes).substr(shown, block.end - shown));
    if (status != RecordStatus::ok) {
      report_file_trouble(status, name);
      return;  // the rest is shown again at the next prompt
    }
    shown = block.end;
  }
  report_file_trouble(remove_shown_mail(name, std::string_view(bytes).substr(shown)), name);
}
