#include "tool/tool_usage.h"

#include "machine/system/runtime.h"
#include "tool/tool_status.h"

namespace {

constexpr char tool_title_line[] = "QUENDA  [files] section writer for playlists  Ver1.00";

}

void print_tool_usage()
{
    dos_print(DosStream::standard_output, tool_title_line);
    dos_print(DosStream::standard_output, "\n");
    dos_print(DosStream::standard_output, "QUENDA.EXE <条件> <設定ファイル名>\n");
    dos_print(DosStream::standard_output, "  ex. QUENDA.EXE *.md lirabel.mdf\n");
    dos_print(DosStream::standard_output, "      拡張子が ｢md｣ のファイルを、設定ファイル <lirabel.mdf> の\n");
    dos_print(DosStream::standard_output, "      セクション [files] に書き込みます。\n");
    dos_print(DosStream::standard_output, "      拡張子が <mdf> の場合は、省略してもかまいません。\n");
    dos_exit(status_usage);
}
