// vorntool: batch rendering, data-file inspection, PNG export and print preview.
#include <cstdio>
#include <cstring>

#include "shell/platform/atomic_output.h"
#include "tools/commands.h"

namespace {
void printUsage(std::FILE* out) {
    std::fputs(
        "usage: vorntool COMMAND ...\n"
        "  render --build 16|32 --mode N --method real|fixed --max D --center X,Y --length L\n"
        "         [--engine plain|fast] [--threads N] [--runs FILE] [--summary] [-o FILE.vrn] [--png OUT.png]\n"
        "  info FILE.vrn\n"
        "  export FILE.vrn OUT.png\n"
        "  print-preview IN.pcl OUT.png\n"
        "  poster FILE.vrn -o OUT.png [--size WxH] [--supersample N] [--method real|fixed] [--build 16|32]\n"
        "         [--max D] [--threads N]\n"
        "  flight FROM.vrn TO.vrn -o DIR | flight FILE.vrn -o DIR [--frames N] [--size WxH] [--range K:M]\n"
        "         [--video OUT.mp4] [--fps F] [poster options]\n",
        out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    const char* command = argv[1];
    pc::host::waitForFifoReaders(true);
    if (std::strcmp(command, "render") == 0) return renderCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "info") == 0) return infoCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "export") == 0) return exportCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "print-preview") == 0) return printPreviewCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "poster") == 0) return posterCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "flight") == 0) return flightCommand(argc - 1, argv + 1);
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        printUsage(stdout);
        return 0;
    }
    std::fprintf(stderr, "vorntool: unknown command '%s'\n", command);
    printUsage(stderr);
    return 2;
}
