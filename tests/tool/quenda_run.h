// Runs the built quenda in a scratch directory: arguments, the key answered, and what came back.
#pragma once
#include <string>
#include <vector>

#include "scratch_files.h"
#include "tests/support/program_run.h"

ProgramResult run_quenda(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                         const std::string& keys = "", off_t file_size_limit = -1);

// The question, as it reaches a UTF-8 terminal.
inline const std::string title_question = "タイトルを付けますか？  : ";
