#!/usr/bin/env bash
# The game's cost in a real window: the built game on a private Xvfb display, in the window
# it opens there (506x900), pinned to one core, first on the idle title, then in a match
# against the practice bot over a local stack, once as it runs and once drawing every frame
# (ZT_DRAW_EVERY_FRAME). Prints the process's CPU (% of a core, from /proc) and the frame
# cost split the game logs (ZT_LOG_FRAME_COSTS): logic, physics, drawing.
#   bench/window_bench.sh [--seconds S] [--game BINARY]...
# --game adds a run of another build (e.g. an older one) beside this build's; its split is
# shown when it logs one. GAME_CPU picks the core (default: the last one).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
seconds=20
games=("$build_dir/app/ziptumble")
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --game) games+=("$2"); shift 2 ;;
    *) sed -n '2,10s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done
for tool in Xvfb xdotool taskset; do
  command -v "$tool" >/dev/null || { echo "window bench: $tool is not installed (scripts/install-deps)" >&2; exit 1; }
done
cpu=${GAME_CPU:-$(($(nproc) - 1))}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to the pipe.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" &
pids+=($!)
read -r -t 5 -u "$fd" number || { echo "window bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

base=$((20000 + RANDOM % 20000))
"$build_dir/server/ziptumble-server" all --host 127.0.0.1 --data "$work/services" --rooms-port "$base" \
  --backend-port $((base + 1)) --reports-port $((base + 2)) --files-port $((base + 3)) >"$work/services.log" 2>&1 &
pids+=($!)
"$build_dir/bot/ziptumble-bot" --profile "$work/bot" --rooms "127.0.0.1:$base" --level 3 --matches 1000 \
  >"$work/bot.log" 2>&1 &
pids+=($!)
sleep 1

hz=$(getconf CLK_TCK)
# CPU % of a core that process $1 used over $seconds seconds, all its threads.
cpu_pct() {
  local t0 t1
  t0=$(awk '{print $14 + $15}' "/proc/$1/stat")
  sleep "$seconds"
  t1=$(awk '{print $14 + $15}' "/proc/$1/stat")
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) * 100 / (hz * s) }'
}
# The mean of the frame cost lines logged after line $2 of log $1: drawn a second, logic,
# physics and drawing ms a frame.
split() {
  tail -n +"$(($2 + 1))" "$1" | awk '/window: frame cost over/ {
      for (i = 1; i <= NF; ++i) {
        if ($i == "frames,") { f += $(i - 1); d += $(i + 1) }
        if ($i == "logic") l += $(i + 1)
        if ($i == "physics") p += $(i + 1)
        if ($i == "drawing") w += $(i + 1)
      }
      ++n
    }
    END { if (n) printf "%.1f | %.3f | %.3f | %.3f", d / f * 60, l / n, p / n, w / n; else printf "– | – | – | –" }'
}

echo "machine: $(nproc) cores, game on CPU $cpu, load average $(cut -d' ' -f1-3 /proc/loadavg)"
results=()
run=0
for game in "${games[@]}"; do
  modes=(skip every)
  [ "$game" != "${games[0]}" ] && modes=(as-built)
  for mode in "${modes[@]}"; do
    run=$((run + 1))
    env=(ZT_LOG_FRAME_COSTS=1)
    [ "$mode" = every ] && env+=(ZT_DRAW_EVERY_FRAME=1)
    log="$work/game-$run.log"
    env "${env[@]}" taskset -c "$cpu" "$game" --profile "$work/player-$run" --rooms "127.0.0.1:$base" \
      --backend "http://127.0.0.1:$((base + 1))" --reports "http://127.0.0.1:$((base + 2))" \
      --files "http://127.0.0.1:$((base + 3))" >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    sleep 10  # the title is up, its buttons have come in, its pictures are rasterised
    renderer=$(sed -n 's/.*window: drawing with \(.*\)/\1/p' "$log" | head -1)
    mark=$(wc -l <"$log")
    title=$(cpu_pct "$pid")
    title_split=$(split "$log" "$mark")
    # Play, where the title draws it: the middle of the window, two thirds down.
    window=$(xdotool search --pid "$pid" --name '^ziptumble$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT * 672 / 1000)) click 1
    for _ in $(seq 1 30); do grep -q "window: the match begins" "$log" && break; sleep 1; done
    if grep -q "window: the match begins" "$log"; then
      mark=$(wc -l <"$log")
      match=$(cpu_pct "$pid")
      match_split=$(split "$log" "$mark")
    else
      match="no match" match_split="– | – | – | –"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    results+=("| $game | ${renderer:-?} | $mode | title | $title | $title_split |")
    results+=("| $game | ${renderer:-?} | $mode | match | $match | $match_split |")
  done
done
echo
echo "| build | renderer | frames | screen | CPU % of a core | drawn/s | logic ms | physics ms | drawing ms |"
echo "|---|---|---|---|---:|---:|---:|---:|---:|"
printf '%s\n' "${results[@]}"
