// What FINALE.EXE and its Linux twin do once they hold the plug-in's entry
// points, so that both print the same lines:
//
//   (no option)        the handshake, then the demo: both commands on the
//                      demo score, one line per note
//   --check            the handshake, checked answer by answer
//   --demo-check       the demo, with every record it writes checked
//   --dump FILE        with the demo: the document's bytes after each command
//   --run-job JOB RESULT  runs the command of a job file (document_job.h) on
//                      its document and writes the result file; prints nothing
#pragma once

#include <string>
#include <vector>

#include "handshake.h"

namespace harness {

// Runs the handshake, then what the options ask for, then terminates the
// plug-in. Answers the program's exit status: 0 when every check passed, 1
// when one failed, 2 for options it does not know (and for a job that could
// not be read, run or written).
int RunHarness(const PluginEntryPoints& plugin, const std::vector<std::string>& options);

}  // namespace harness
