// The subcommands of vorntool; each returns the process exit code.
#pragma once

int renderCommand(int argc, char** argv);
int infoCommand(int argc, char** argv);
int exportCommand(int argc, char** argv);
int printPreviewCommand(int argc, char** argv);
int posterCommand(int argc, char** argv);
int flightCommand(int argc, char** argv);
