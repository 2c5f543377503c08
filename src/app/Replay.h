#pragma once
// --replay FILE [--game K]: plays logged games again from their lines. Every selected line is checked
// before anything plays; one game plays in this process, several each in a child process of its own.

#include "app/CommandLine.h"

namespace torqly {

int RunReplay(const CommandLine& commandLine);

}  // namespace torqly
