// The news of the day (today.dat; yestrday.dat holds the day before): the
// header every fresh today.dat begins with, the one way an entry is added,
// and the texts of the entries that more than one place writes, so each is
// spelled once.
#pragma once

#include <string>

// The first two lines of every fresh today.dat.
std::string news_header();

// Adds an entry to today.dat under its lock; trouble is told to the caller
// and the entry is lost, nothing else.
void append_news(const std::string& entry);

// A caller's posting (the barracks' U). today.dat takes postings only while
// it holds less than kMostPostedBytes, so that no flood of one caller makes
// the day's news too large to be shown: then "The news is full for today."
// is told and the posting is lost. The game's own entries still go in.
bool news_is_full();
void post_news_entry(const std::string& entry);
void say_news_is_full();

// An EJECTED pilot made READY again: by the day's maintenance or at log-on.
std::string rescued_news(const std::string& alias);
