// A video of a flight's frames made by the system's ffmpeg program: the
// frames' PNG files go to it through a pipe, and it writes the video into
// an AtomicOutput, which replaces the target only once ffmpeg has finished it.
#pragma once

#include <sys/types.h>

#include <string>

#include "host/atomic_output.h"

// The name of frame `index` (1-based) of a flight: frame00001.png.
std::string flightFrameName(int index);

// The most frames a flight has.
constexpr int kMaxFrames = 9999999;

// --range K:M: 1 <= K <= M <= kMaxFrames.
bool parseFlightRange(const std::string& text, int& first, int& last);

// Whether an executable `ffmpeg` is on the PATH.
bool ffmpegAvailable();

class VideoEncoder {
public:
    VideoEncoder() = default;
    ~VideoEncoder();  // an unfinished video is abandoned
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    bool start(const std::string& path, double fps, std::string& error);
    // Sends the PNG file at `framePath` as the next frame.
    bool addFrame(const std::string& framePath, std::string& error);
    bool finish(std::string& error);

private:
    void abandon();
    int waitForFfmpeg();

    std::string path_;
    host::AtomicOutput output_;
    int pipe_ = -1;
    pid_t child_ = -1;
};
