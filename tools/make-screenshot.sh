#!/usr/bin/env bash
# Takes the screenshot of the software centres' listing, packaging/screenshots/main-window.png: the program of a
# build folder, installed into a scratch program folder with a sample company and the sample customers of
# packaging/screenshots/customers.csv imported through its own import window, on a virtual screen.
# Usage: tools/make-screenshot.sh [<build folder>]     (default: build)
# Needs xvfb, xdotool and imagemagick. The windows have fixed layouts and the virtual screen has no window
# manager, so the clicks go to fixed places on the screen.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
folder="$work/Tallyfern"
"$here/tools/install-program-folder.sh" "$build" "$folder"
printf '[jbxx]\r\ngsmc=青禾商贸有限公司\r\ngsdz=南京市鼓楼区中山路168号\r\ngsdh1=025-83001234\r\ngsdh2=025-83005678\r\nlxr=赵晓兰\r\nlxrdh=13905171234\r\n' |
    iconv -f UTF-8 -t GB18030 >"$folder/data/khda.ini"
cp "$here/packaging/screenshots/customers.csv" "$work/"

cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
set -euo pipefail
export XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8
mkdir -m 700 "\$XDG_RUNTIME_DIR"
cd "$folder"
./tallyfern &
program=\$!
trap 'kill \$program' EXIT
window() { for _ in \$(seq 100); do xdotool search --onlyvisible --name "\$1" && return; sleep 0.1; done; return 1; }
click() { xdotool mousemove "\$1" "\$2" click 1; sleep 1; }
login=\$(window 登录窗口 | head -1)
xdotool windowfocus --sync "\$login" type --delay 50 40517
xdotool key Return
main=\$(window Tallyfern管理 | head -1)
sleep 1
click 83 61                                       # 系统维护
click 113 238                                     # 导入客户…
xdotool type --delay 20 "$work/customers.csv"     # into the file dialog
xdotool key Return
window 导入客户 >/dev/null
click 641 494                                     # 导入
xdotool key Return                                # make the five regions
sleep 1
xdotool key Return                                # 已导入 8 位客户
sleep 1
click 58 121                                      # open 北京市 in the region tree
click 120 141                                     # its first customer
click 454 128                                     # 浏览查询
import -window "\$main" "$work/main-window.png"
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh"
install -m 0644 "$work/main-window.png" "$here/packaging/screenshots/main-window.png"
echo "$here/packaging/screenshots/main-window.png"
