// The web edition's program: the page has mounted the data directory from the
// browser's storage before main runs. The run goes through the programs'
// launcher, which makes the page's backend from the backend list and runs the
// shutdown; the printer prints into a file in memory that the page is handed.
// A main of its own (not programs/main.cpp) for what only the page needs:
// the data directory (the data path kept inside it), the printer file, the
// idle hook (prints and screen changes to the page), every complete picture kept, and the page told the exit code.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/view_screen.h"
#include "pc/backends/web/web_backend.h"
#include "pc/platform_setup.h"
#include "programs/launcher.h"
#include "web/src/data_directory.h"
#include "web/src/picture_keeper.h"
#include "web/src/print_capture.h"
#include "web/src/screen_notice.h"
#include "web/src/web_build.h"

EM_JS(void, vornax_js_ended, (int exitCode), { Module.vornaxPage.ended(exitCode); });
EM_JS(void, vornax_js_failed, (const char* message), { Module.vornaxPage.failed(UTF8ToString(message)); });

namespace {
// Whatever the program did before it asked for input is finished: a print
// goes to the page, and so does a change of the screen.
void whenIdle() {
    web::takeFinishedPrint();
    web::tellScreenChanges();
}
}  // namespace

int main() {
    // Emscripten's libc starts with a umask of 0777, which would make every
    // file the program writes unreadable; 022 is the usual one of a desktop.
    umask(022);
    if (chdir(web::kDataDirectory) != 0) {
        vornax_js_failed("the data directory in the browser's storage cannot be opened");
        return 1;
    }
    // The data path stays in the stored directory: the browser keeps nothing
    // outside it, so a file written there would be gone at the next start.
    pc::confineDirectoriesTo(web::kDataDirectory);
    setPictureCompletedHook(&web::keepCompletedPicture);
    // When the directory cannot be made the printer cannot be opened: the
    // launcher then runs the program on, and every print reports a write error.
    web::preparePrintFile();
    pc::web::setIdleHook(&whenIdle);
    std::string program = web::programName();
    std::string printerOption = "--printer";
    std::string printer = web::printFilePath();
    char* argv[] = {program.data(), printerOption.data(), printer.data(), nullptr};
    const int exitCode = launchProgram(3, argv, web::programBuild());
    web::takeFinishedPrint();
    vornax_js_ended(exitCode);
    return exitCode;
}
