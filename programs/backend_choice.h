// What the launcher asks of the backend list (programs/backend_list.h): the
// options that choose a backend or belong to one, their part of the usage
// text, what is wrong with them, and the backend they choose.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "programs/backend_list.h"
#include "programs/launch_options.h"

// The entry `option` chooses ("--headless"), or nullptr.
const BackendEntry* backendChosenBy(const std::string& option);
// The backend's own option named `name` ("--script"), or nullptr.
const BackendOption* backendOptionNamed(const std::string& name);
// The entry the command line chose; nullptr when the build has none for it.
const BackendEntry* chosenBackend(const LaunchOptions& options);

// The backends' part of the usage's first line ("[--headless --script FILE]
// [--clock YYYY-MM-DDTHH:MM:SS.hh]") and their lines of it.
std::string backendSynopsis();
std::string backendUsage();
// What chooses a backend without a window ("--headless --script FILE");
// empty when the build has none.
std::string backendWithoutWindow();

// What is wrong with the backends' options, the last problem found (as the
// launcher tells its own problems); empty when nothing is.
std::string backendOptionsProblem(const LaunchOptions& options);
// The files the backends' options name for reading: option and path.
std::vector<std::pair<std::string, std::string>> backendInputFiles(const LaunchOptions& options);
