// Set-up of the PC services around the program: the event log, the printer
// sink and the mouse driver's presence. Used by the launcher, the tools and tests.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// One line per platform event: "mode 10h", "beep", "tone HZ MS", "key 51h",
// "key 00h 48h", "mouse DX DY B", "snap NAME", "open NAME", "create NAME",
// "saved NAME", "page N bytes", "printer error". False when the file cannot be
// made, with the reason ("a FIFO that nobody reads", or the system's words):
// the open never waits.
bool openEventLog(const std::string& path, std::string& reason);
bool openEventLog(const std::string& path);
void closeEventLog();
void logEvent(std::string_view line);

// The printer byte sink, opened at start and kept open. An empty spec is the
// file "vornax.prn" in the current directory; "|COMMAND" collects each page and
// hands it to `sh -c COMMAND` at its form feed; anything else is a file or
// device. Files are appended to. False when the sink cannot be opened: every
// printerWrite then returns false. Nothing here waits: a FIFO that nobody
// reads yet is opened at the first print, and a print that finds no reader
// then fails as any printer error does.
bool openPrinter(const std::string& spec);
// Pages handed to a command go over on a thread of their own; a page the
// command does not take (it cannot start, ends with a non-zero status, or
// stops reading) beeps at the next keyboard poll. `programName` begins the
// messages of closePrinter. With `settleAtPolls` (the headless backend) a
// poll first waits, up to two seconds, for the pages handed over before it,
// so that the beep comes at the same point in every run.
void setPrinterReports(const std::string& programName, bool settleAtPolls);
// Hands over an unfinished page (to a command), waits up to three seconds for
// the pages still in hand, names on stderr every page of the run that did not
// reach the command, and closes the sink.
void closePrinter();
// At a run that ends at once: drops the pages still in hand without a word
// (the writer thread is stopped) and closes the sink.
void abandonPrinter();

// The run's own files (`role` as the command line names it: "--log"): the
// data files, snaps and temp.vrn of the run are never written over one of
// them. keptFileAt tells which one `path` is ("--log log.txt": the same file
// through links, or the same name in any case in the same directory), empty
// when none.
void keepFileApart(const std::string& role, const std::string& path);
std::string keptFileAt(const std::string& path);
void forgetKeptFiles();

// With false the mouse driver reports no buttons (and so no mouse).
void setMouseInstalled(bool installed);

// Bounds the directories changeDirectory may make current to `hostRoot` (an
// absolute host directory) and the directories under it: any other is
// refused as one that does not exist. Empty, as at start: no bounds.
void confineDirectoriesTo(const std::string& hostRoot);

}  // namespace pc
