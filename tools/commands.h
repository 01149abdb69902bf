// The subcommands of vorntool; each returns the process exit code.
#pragma once

int renderCommand(int argc, char** argv);
int infoCommand(int argc, char** argv);
int exportCommand(int argc, char** argv);
int printPreviewCommand(int argc, char** argv);
int posterCommand(int argc, char** argv);
int flightCommand(int argc, char** argv);
int deepCommand(int argc, char** argv);
int deepCheckCommand(int argc, char** argv);
int deepFlightCommand(int argc, char** argv);

// For a command that takes `count` file names (argv[0] is the command's
// name): "--help" alone prints `usage` on stdout and gives 0; any other
// number of arguments, or an option, is named on stderr with the usage and
// gives 2; -1 means the arguments are there to be used.
int checkFileArguments(int argc, char** argv, int count, const char* usage);
