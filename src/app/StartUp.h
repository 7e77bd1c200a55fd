#pragma once

// Runs the program from process start to its end; returns the exit code.
int RunProgram(int argc, char **argv);
