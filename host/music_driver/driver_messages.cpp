// Texts of the music driver; compiled as Shift-JIS like the DOS programs' own.
#include "host/music_driver/driver_messages.h"

// clang-format off
const DriverMessages driver_messages = {
    "音源ドライバを常駐しました",
    "音源ドライバは既に常駐しています",
    "音源ドライバの常駐を解除しました",
    "音源ドライバが常駐していません",
    "音声出力装置が開けません。無音で演奏します",
    "音声出力を開けません",
    "制御用のソケットを作れません",
    "常駐部 music-driver-resident が起動できません",
    "ファイルが見つかりません",
    "演奏可能なファイルではありません",
    "曲番号が範囲を超えています",
    "メモリが足りません",
    "RAZEVA3RUが常駐していません",
    "オプションが違います: ",
    "ドライバ名で起動してください (SOLANV3.EXE KIVRA.COM TOLMA.COM PERDIX.COM VANTO.COM QUILLO.COM)",
    {
        "使い方: ドライバ [/F長さ] [/V音量] [/I補間] [/N] [/Bボード]  常駐",
        "        ドライバ ファイル名 [曲番号]      演奏",
        "        ドライバ /f                        フェードアウト",
        "        ドライバ /s                        演奏停止",
        "        ドライバ /r                        常駐解除",
        "  /F長さ フェードアウトの長さ (0-60、標準 3、1 につき 0.4 秒)",
        "  /V音量 音量 (0-100、標準 100)   /N 曲を繰り返さない",
        "  /I補間 サンプルの補間のタップ数 (1、2、4、8、標準 8)",
        "  /Bボード 音源ボード (26K、86、73、標準は ADPCM メモリ付きの YM2608)",
        nullptr,
    },
};
// clang-format on
