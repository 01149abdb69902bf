/*
 * Turns a data file into a checked frame, and that frame with the command's settings into a render
 * job. The later steps rely on the checks made while reading: a known mode, a method of 0 or 1, a
 * positive depth limit and a finite frame. The fixed-point warning is worked out from the finished
 * job, because the step depends on the final size and supersampling.
 */
#include "tools/poster_source.h"

#include <cmath>
#include <memory>

#include "core/constants.h"
#include "display/mode_table.h"
#include "tools/data_file_tool.h"

namespace {

// Below this many units per step the integer method's rounding of the step
// moves the far edge of the picture by more than about 3 % of its width.
constexpr long double kFewestFixedUnits = 16;

}  // namespace

// `frame` is written only after every check has passed, so a failure leaves it unchanged; `record`
// may already have been filled by then.
bool readPictureFrame(const std::string& path, ScreenRecord& record, PictureFrame& frame, std::string& error) {
    if (!readHostDataFile(path, record, error)) return false;
    const VideoMode* mode = findVideoMode(record.videoMode);
    if (mode == nullptr) {
        error = path + ": refused: the picture has no graphics mode";
        return false;
    }
    if (record.computeMode > 1 || record.maxDepth < 1 || record.maxDepth > kMaxDepthLimit) {
        error = path + ": refused: the method or depth limit is not one the program sets";
        return false;
    }
    // The checks are made on the doubles that the job will use, not on the record's own fields.
    const double centerX = record.centerX, centerY = record.centerY, frameLength = record.frameLength;
    if (!std::isfinite(centerX) || !std::isfinite(centerY) || !std::isfinite(frameLength) || !(frameLength > 0)) {
        error = path + ": refused: the frame is not a finite frame of positive length";
        return false;
    }
    frame.centerX = centerX;
    frame.centerY = centerY;
    frame.frameLength = frameLength;
    frame.videoMode = record.videoMode;
    frame.computeMode = record.computeMode;
    frame.maxDepth = record.maxDepth;
    frame.modeWidth = mode->graphics.width;
    frame.modeHeight = mode->graphics.height;
    return true;
}

// The record is needed only while reading, so it is held on the heap and dropped on return.
bool readPictureFrame(const std::string& path, PictureFrame& frame, std::string& error) {
    const auto record = std::make_unique<ScreenRecord>();
    return readPictureFrame(path, *record, frame, error);
}

PosterJob posterJob(const PictureFrame& frame, const PosterSettings& settings, int width, int height,
                    const PictureColors& colors) {
    PosterJob job;
    job.centerX = frame.centerX;
    job.centerY = frame.centerY;
    job.frameLength = frame.frameLength;
    job.width = width;
    job.height = height;
    job.supersample = settings.supersample;
    // A method of -1 means not given, while 0 is a real choice, hence the test for >= 0: with
    // --method real, a file saved with method 1 is computed in reals.
    job.fixedPoint = (settings.computeMode >= 0 ? settings.computeMode : frame.computeMode) != 0;
    job.build = settings.build;
    job.maxDepth = settings.maxDepth > 0 ? settings.maxDepth : frame.maxDepth;
    // Borrowed, not copied: the caller keeps the colours alive as long as the job is used.
    job.colors = &colors;
    return job;
}

std::string fixedPointWarning(const PosterJob& job) {
    if (!job.fixedPoint) return "";
    const long double units = posterStepUnits(job);
    // At 16 units, rounding the step by up to half a unit changes it by at most 0.5 / 16, about 3
    // %.
    if (units >= kFewestFixedUnits) return "";
    // The size is given in samples because supersampling makes the step finer: 1280 x 800 pixels
    // with 2 x 2 samples are 2560x1600.
    const std::string size =
        std::to_string(job.width * job.supersample) + "x" + std::to_string(job.height * job.supersample) + " samples";
    if (units < 1)
        return "the fixed-point method cannot resolve this frame at " + size +
               ": its step rounds to zero; use --method real";
    // The cast drops the fraction, so a step of 15.7 units is reported as 15.
    return "the fixed-point method barely resolves this frame at " + size + ": its step is only " +
           std::to_string(static_cast<long long>(units)) + " units of 2^-28; consider --method real";
}
