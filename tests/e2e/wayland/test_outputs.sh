#!/usr/bin/env bash
# Several outputs: a 1920x1080 one beside a 1280x1024 one each show one
# whole clock, never cut by the seam, for as long as the shots run; an
# output that goes leaves the other's clock running; an output made while
# the saver runs shows its clock within a second (longer only on a loaded
# machine).
source "$(dirname "$0")/lib.sh"
command -v swaymsg >/dev/null || { echo "SKIP: swaymsg is not installed"; exit 77; }

start_sway 1920x1080
output_count() { [ "$(as_nobody swaymsg -t get_outputs | grep -c '"name": "HEADLESS-')" = "$1" ]; }
as_nobody swaymsg create_output >/dev/null || fail "sway made no second output"
wait_until 20 output_count 2 || fail "sway shows no second output"
as_nobody swaymsg output HEADLESS-2 resolution 1280x1024 position 1920 0 >/dev/null ||
  fail "the second output takes no mode"
second_placed() { as_nobody swaymsg -t get_outputs | tr -d ' \n' | grep -q '"x":1920,"y":0,"width":1280,"height":1024'; }
wait_until 20 second_placed || fail "the second output is not at 1920,0 in 1280x1024"

# whole_clock NAME: the output holds one clock: lit pixels within one
# square and touching none of the output's edges, as a clock that a seam or
# an edge cut would.
whole_clock() {
  local x0 y0 x1 y1 count width height
  as_nobody grim -t ppm -o "$1" "$WL_TMP/run/$1.ppm" || return 1
  read -r width height < <(sed -n 2p "$WL_TMP/run/$1.ppm")
  read -r x0 y0 x1 y1 count < <("$PPM_TOOL" bbox "$WL_TMP/run/$1.ppm")
  [ "$count" -gt 1000 ] && [ $((x1 - x0)) -le 326 ] && [ $((y1 - y0)) -le 326 ] &&
    [ "$x0" -gt 0 ] && [ "$y0" -gt 0 ] && [ "$x1" -lt "$width" ] && [ "$y1" -lt "$height" ]
}
bbox_of() { "$PPM_TOOL" bbox "$WL_TMP/run/$1.ppm"; }

spawn saver "$BROVELIN" /s
saver=$LAST_PID
for name in HEADLESS-1 HEADLESS-2; do
  wait_until 20 whole_clock $name || fail "no whole clock on $name: $(bbox_of $name)"
done
end=$((SECONDS + 15))
while [ $SECONDS -lt $end ]; do
  for name in HEADLESS-1 HEADLESS-2; do
    whole_clock $name || fail "the clock on $name is not whole: $(bbox_of $name)"
  done
done

as_nobody swaymsg output HEADLESS-2 disable >/dev/null || fail "the second output does not go"
sleep 1
running "$saver" || fail "the saver ended when an output went"
wait_until 20 whole_clock HEADLESS-1 || fail "no clock left on HEADLESS-1: $(bbox_of HEADLESS-1)"

# A new output: timed from when sway lists it.
as_nobody swaymsg create_output >/dev/null || fail "sway made no third output"
wait_until 20 output_count 3 || fail "sway shows no third output"
start=$(date +%s%N)
wait_until 20 whole_clock HEADLESS-3 || fail "no clock on the new output: $(bbox_of HEADLESS-3)"
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
echo "the new output showed its clock after $elapsed_ms ms"
read -r load _ </proc/loadavg
if [ "$elapsed_ms" -gt 1000 ] && awk -v l="$load" -v n="$(nproc)" 'BEGIN { exit !(l < n) }'; then
  fail "the new output took $elapsed_ms ms to show its clock on an idle machine (load $load)"
fi
whole_clock HEADLESS-1 || fail "the first output lost its clock: $(bbox_of HEADLESS-1)"
running "$saver" || fail "the saver ended"
echo PASS
