// Writing a host file as one step. Every output of the programs goes through
// here: a regular file (or a path not there yet) is written to a temporary
// file of its own, created exclusively under a unique name beside the target,
// and renamed over the target only once it is complete and flushed; so a
// failed write never destroys the previous file, concurrent writers of one
// path all succeed (the last complete one wins), and a reader never sees a
// part. A symbolic link at the path is followed: its target is replaced. A
// FIFO or a device at the path is written into directly, and so is a
// descriptor the process holds (/dev/stdout, /dev/fd/N); a directory there
// is refused. A FIFO without a reader is refused at once, so that nothing
// planted can hold the program, unless waitForFifoReaders(true) was called.
// After removeTemporariesOnInterrupt() (host/interrupt_cleanup.h) an interrupt
// removes the temporary files of the outputs still open.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace host {

// A command-line tool writing into a FIFO it was told to write waits for
// the reader to open it, as every filter does; the program does not.
void waitForFifoReaders(bool wait);

class AtomicOutput {
public:
    AtomicOutput() = default;
    ~AtomicOutput();  // an output not committed is abandoned
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    // False with error() set when `path` cannot be written.
    bool open(const std::string& path);
    // False once any byte could not be taken; commit() then fails too.
    bool write(const void* bytes, std::size_t count);
    // The open output for libraries that write through stdio.
    std::FILE* stream() const { return file_; }
    // The file the bytes go to while open: the temporary file, or the target
    // itself when that is written into directly. For a program that writes
    // the output by name (ffmpeg); commit() then puts it in place.
    const std::string& pathBeingWritten() const { return temporary_.empty() ? target_ : temporary_; }
    // Flushes and puts the output in place. False (the target as it was)
    // when any write failed or the file could not be completed.
    bool commit();
    // Drops what was written; the target stays as it was.
    void abandon();

    // Why open() or commit() failed, in words ("is a directory", ...).
    const std::string& error() const { return error_; }
    // The errno of the failure, for callers that map it to their own codes.
    int errorNumber() const { return errno_; }

private:
    bool fail(int number, const std::string& words);
    bool openDirect();
    bool openReplacing();
    void dropTemporary();

    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;  // empty when writing into a FIFO or device
    std::string error_;
    int errno_ = 0;
    bool failed_ = false;
};

}  // namespace host
