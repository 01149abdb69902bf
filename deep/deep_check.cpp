/*
 * Recomputes a sample of a counts file's pixels in MPFR and compares the depths. checkCountsFile
 * hands its row reader to chooseCheckPixels, which picks the pixels in one pass over the rows and
 * returns their indices, with the file's depths in the same order. Threads then draw positions in
 * that list from a shared counter and write to the matching slots of two arrays; the result is put
 * together from these once the threads have joined.
 */
#include "deep/deep_check.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <queue>
#include <random>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "deep/counts_file.h"
#include "deep/mpfr_depth.h"

namespace {

// A few differing pixels are named; the count says the rest.
constexpr std::size_t kNamedDifferences = 10;

}  // namespace

std::vector<std::int64_t> chooseCheckPixels(int width, int height, std::uint32_t maxDepth, int samples,
                                            std::uint64_t seed, const std::function<bool(std::uint32_t*)>& readRow,
                                            std::vector<std::uint32_t>& depthsOfChosen, std::string& error) {
    const std::int64_t total = std::int64_t{width} * height;
    const bool everyPixel = samples >= total;
    std::mt19937_64 random(seed);
    std::unordered_set<std::int64_t> chosen;
    // With 200 samples on a larger picture, 100 pixels are drawn here; of the other 100, 50 go to
    // the deepest and 50 to changes of depth. The loop ends because fewer pixels are asked for
    // than the picture has.
    const int atRandom = everyPixel ? 0 : samples / 2;
    while (static_cast<int>(chosen.size()) < atRandom) chosen.insert(static_cast<std::int64_t>(random() % total));
    const int rest = everyPixel ? 0 : samples - atRandom;
    // More at random, to fill in when the picture has fewer candidates.
    std::unordered_set<std::int64_t> spares;
    // Drawn before the first row is read: the rows go by once, so a spare's depth has to be noted
    // as its row passes.
    while (!everyPixel && static_cast<int>(spares.size()) < rest &&
           static_cast<std::int64_t>(chosen.size() + spares.size()) < total) {
        const auto p = static_cast<std::int64_t>(random() % total);
        if (chosen.count(p) == 0) spares.insert(p);
    }
    const int deepest = rest / 2;
    const int changes = rest - deepest;
    // The deepest pixels below the limit (a heap of the smallest on top), and
    // a reservoir of the pixels next to a change of depth, with spares for
    // those that turn out to be among the deepest.
    using Ranked = std::pair<std::uint32_t, std::int64_t>;
    std::priority_queue<Ranked, std::vector<Ranked>, std::greater<Ranked>> deep;
    std::vector<std::int64_t> reservoir;
    // Twice is enough: up to deepest of the entries may also be in the heap, and deepest never
    // exceeds changes, so a full reservoir still leaves changes others.
    const std::size_t reservoirSize = static_cast<std::size_t>(changes) * 2;
    std::int64_t changesSeen = 0;
    std::vector<std::uint32_t> above(static_cast<std::size_t>(width)), row(static_cast<std::size_t>(width));
    std::unordered_map<std::int64_t, std::uint32_t> depthAt;
    for (int j = 0; j < height; ++j) {
        if (!readRow(row.data())) {
            error = "the file ends before row " + std::to_string(j + 1) + " of " + std::to_string(height);
            return {};
        }
        for (int i = 0; i < width; ++i) {
            const std::int64_t index = std::int64_t{j} * width + i;
            const std::uint32_t d = row[static_cast<std::size_t>(i)];
            if (everyPixel) {
                depthAt[index] = d;
                continue;
            }
            // Pixels already drawn stay out of the heap and the reservoir, so they take no place
            // there from other candidates.
            if (chosen.count(index) != 0) {
                depthAt[index] = d;
                continue;
            }
            if (spares.count(index) != 0) depthAt[index] = d;
            if (d > 0 && d < maxDepth && deepest > 0) {
                // With deepest at 2 and depths 5, 9, 7 in turn, the 7 pushes out the 5. A depth
                // equal to the smallest one held changes nothing.
                if (static_cast<int>(deep.size()) < deepest) {
                    deep.push({d, index});
                } else if (d > deep.top().first) {
                    deep.pop();
                    deep.push({d, index});
                }
            }
            // For an edge between two rows the lower pixel is the one marked, since the row below
            // is not read yet when the upper one is looked at.
            const bool change = (i + 1 < width && row[static_cast<std::size_t>(i) + 1] != d) ||
                                (i > 0 && row[static_cast<std::size_t>(i) - 1] != d) ||
                                (j > 0 && above[static_cast<std::size_t>(i)] != d);
            if (change && reservoirSize > 0) {
                ++changesSeen;
                if (reservoir.size() < reservoirSize) {
                    reservoir.push_back(index);
                } else {
                    // The n-th change gets in with a chance of reservoirSize / n, which keeps the
                    // choice even over the whole picture: with 100 places, the 400th change draws
                    // a slot from 0 to 399 and is kept when it is below 100.
                    const auto slot = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(changesSeen));
                    if (slot < static_cast<std::int64_t>(reservoirSize))
                        reservoir[static_cast<std::size_t>(slot)] = index;
                }
            }
            // Remembered for every candidate; the unchosen are dropped below.
            if (change || (d > 0 && d < maxDepth)) depthAt[index] = d;
        }
        // The row just read becomes the one above; the older buffer is free for readRow to fill.
        std::swap(above, row);
        // Keep the memory to the candidates still in the heap and reservoir.
        if (depthAt.size() > 8 * static_cast<std::size_t>(samples) + 4096) {
            // With 200 samples this runs once the map passes 5696 entries and leaves at most 350:
            // 100 chosen, 100 spares, 100 in the reservoir and 50 in the heap. A dropped pixel is
            // not needed again, because a pixel can enter the heap or reservoir only while its own
            // row is scanned. When every pixel is taken the map cannot grow past samples, so
            // nothing is dropped.
            std::unordered_set<std::int64_t> keep(chosen.begin(), chosen.end());
            keep.insert(spares.begin(), spares.end());
            for (const std::int64_t r : reservoir) keep.insert(r);
            auto copy = deep;
            while (!copy.empty()) keep.insert(copy.top().second), copy.pop();
            for (auto it = depthAt.begin(); it != depthAt.end();)
                it = keep.count(it->first) ? std::next(it) : depthAt.erase(it);
        }
    }
    std::vector<std::int64_t> result;
    if (everyPixel) {
        for (std::int64_t p = 0; p < total; ++p) result.push_back(p);
    } else {
        while (!deep.empty()) chosen.insert(deep.top().second), deep.pop();
        // Counts just the entries that were new to chosen; one already there as a deepest pixel
        // does not use up the share of changes.
        int added = 0;
        for (const std::int64_t r : reservoir) {
            if (added == changes) break;
            if (chosen.insert(r).second) ++added;
        }
        // Makes up what a flat or shallow picture left short. A spare that is already in chosen
        // adds nothing, and the loop moves on to the next.
        for (const std::int64_t spare : spares) {
            if (static_cast<int>(chosen.size()) >= samples) break;
            chosen.insert(spare);
        }
        result.assign(chosen.begin(), chosen.end());
        std::sort(result.begin(), result.end());
    }
    depthsOfChosen.clear();
    for (const std::int64_t p : result) depthsOfChosen.push_back(depthAt[p]);
    return result;
}

bool checkCountsFile(const std::string& path, const DeepCheckSettings& settings,
                     const std::function<void(int, int)>& progress, DeepCheckResult& result, std::string& error) {
    CountsReader reader;
    if (!reader.open(path, error)) return false;
    const DeepLocation& l = reader.location();
    std::vector<std::uint32_t> fileDepths;
    std::string why;
    const std::vector<std::int64_t> pixels = chooseCheckPixels(
        l.width, l.height, l.maxDepth, settings.samples, settings.seed,
        [&](std::uint32_t* row) { return reader.readRow(row); }, fileDepths, why);
    if (pixels.empty()) {
        error = path + ": " + why;
        return false;
    }
    const long precision = referencePrecision(l);
    const FloatExp step = frameStep(l);
    const int total = static_cast<int>(pixels.size());
    std::vector<int> verdict(pixels.size());  // 0 equal, 1 differs, 2 unstable
    std::vector<std::uint32_t> computed(pixels.size());
    std::atomic<int> next{0}, done{0};
    std::mutex reporting;
    const auto work = [&] {
        // The atomic increment gives each position to exactly one thread, so the slots written
        // below need no lock.
        for (int k = next++; k < total; k = next++) {
            const auto at = static_cast<std::size_t>(k);
            const int i = static_cast<int>(pixels[at] % l.width);
            const int j = static_cast<int>(pixels[at] / l.width);
            const std::uint32_t low = mpfrPixelDepth(l, step, i, j, precision);
            const std::uint32_t high = mpfrPixelDepth(l, step, i, j, precision + 64);
            computed[at] = low;
            // The file is compared only where both precisions agree; an unstable pixel never
            // counts as a difference.
            verdict[at] = low != high ? 2 : low != fileDepths[at] ? 1 : 0;
            const int finished = ++done;
            if (progress) {
                // One call of progress at a time. The count is taken before the lock, so a caller
                // may see 8 before 7.
                std::lock_guard<std::mutex> lock(reporting);
                progress(finished, total);
            }
        }
    };
    unsigned threads =
        settings.threads > 0 ? static_cast<unsigned>(settings.threads) : std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number is not known; the lower bound then leaves
    // one thread.
    threads = std::clamp(threads, 1u, 256u);
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too, and no more threads are used than there
    // are pixels.
    for (unsigned t = 1; t < threads && t < pixels.size(); ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            // A thread that cannot be started is no failure: those already running and the calling
            // thread share out all the pixels.
            break;
        }
    }
    work();
    for (std::thread& w : workers) w.join();
    result = DeepCheckResult{};
    result.checked = total;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        if (verdict[k] == 2) ++result.unstable;
        // Unstable pixels stay in checked but go no further. The pixels are sorted, so the
        // differences named are the first from the top row down.
        if (verdict[k] != 1) continue;
        ++result.differ;
        if (result.differences.size() < kNamedDifferences)
            result.differences.push_back("pixel (" + std::to_string(pixels[k] % l.width) + ", " +
                                         std::to_string(pixels[k] / l.width) + "): " + std::to_string(fileDepths[k]) +
                                         " in the file, " + std::to_string(computed[k]) + " in MPFR");
    }
    return true;
}
