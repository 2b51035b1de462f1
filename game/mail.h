// Pilots' private messages. Every pilot has one mail file, mail.N with N his
// slot in players.dat, to which pilots (their messages) and the game (its
// notices of fights and transfers) append whole message blocks:
//
//   *BEGIN
//   sender's slot, 0 for a notice of the game, which cannot be answered
//   text lines, shown through the printer
//   *END
//
// The addressee's game shows the file at his next prompt or log-on and
// removes what it has shown. Other nodes append to the file at any moment, so
// the reader takes a snapshot, shows it, and then cuts from the file exactly
// the blocks it has shown: a message that arrives meanwhile stays in the file
// for the next prompt, and a call that ends halfway leaves the blocks not yet
// shown where they were. The quote of the last block shown is kept in this
// node's memory, never in a file another node could overwrite.
//
// A letter or notice goes in only while the slot still holds the pilot it
// was meant for (checked under the mail file's lock, against players.dat),
// and only while the mail file holds less than kMostPostedBytes, so that no
// flood makes it too large for its reader. A slot that is freed takes its
// mail file with it (remove_text_file, after the record is freed).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_files.h"

// Shows the caller's waiting mail, offering a reply to each pilot's message.
// Prints nothing when there is none.
void read_mail();

// The composer: reads lines until an empty one and sends them, as one
// message of the caller, to the pilot who holds `slot` as it begins. A
// letter that cannot go in (the mailbox is full, or the pilot has left and
// his slot may be someone else's by now) is refused with a message that says
// so, before the typing when it is known then.
void write_mail(int slot);

// Appends a notice of the game (sender 0) with these text lines to the mail
// file of `slot`, when the slot still holds the pilot of BBS name `bbs_name`.
// A notice for a pilot who has gone is dropped, and
// one for a full mailbox too (the caller is told); both give ok, since there
// is nothing the caller could mend.
RecordStatus send_notice(int slot, std::string_view bbs_name,
                         const std::vector<std::string>& lines);

// The blocks as the writers produce them. A notice: "\n\n*BEGIN", "\n0",
// "\n" before each line, "\n*END" with no line end after it. A pilot's
// message: "\n*BEGIN", "\n" and the sender's slot, the header line, the quote
// (each of its lines behind ^K, then an empty line) when `quote` is given,
// every typed line as "^C%s\n", and "*END\n".
std::string notice_block(const std::vector<std::string>& lines);
std::string pilot_message_block(int sender_slot, std::string_view sender_alias,
                                const std::string* quote, const std::vector<std::string>& typed);

struct MailBlock {
  int sender = 0;
  std::vector<std::string> lines;  // as read: at most 80 characters, line end included
  size_t end = 0;                  // offset in the file's bytes just after the block
};
// The blocks of a mail file's bytes (CR LF line ends), read as the game reads
// a text file: lines of at most 80 characters (a line end included), CR
// dropped, Ctrl-Z the end.
// Lines outside blocks are skipped; a block without its *END runs to the end.
std::vector<MailBlock> parse_mail(std::string_view bytes);

// What a reply quotes of a block: every shown line as "=> " and the line,
// except those that already hold a quote ("=>") or the header line.
std::string quote_of(const MailBlock& block);
