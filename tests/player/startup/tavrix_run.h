// Runs the built tavrix from a copy inside a scratch directory, so mp.cfg is looked for there.
#pragma once
#include <string>
#include <vector>

#include "scratch_files.h"
#include "tests/support/program_run.h"

ProgramResult run_tavrix(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});

// The usage text as it reaches a UTF-8 terminal.
extern const std::string tavrix_usage;
inline const std::string reading_playlist = "ＭＤＦファイルを読み込んでいます。しばらくお待ちください\n";
inline const std::string playlist_missing = "ＭＤＦファイルが見つかりません\n";
inline const std::string config_missing = "設定ファイルが見つかりません\n";
inline const std::string reading_config = "設定ファイルを読み込んでいます。しばらくお待ちください。\n";
