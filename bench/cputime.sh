# cputime.sh: what the CPU benchmarks share, sourced by x11_perf.sh and
# wayland_perf.sh.

hz=$(getconf CLK_TCK)

# cputime PID: its CPU time in nanoseconds, from schedstat where the kernel
# keeps it (exact), else utime + stime in clock ticks.
cputime() {
  if [ -r "/proc/$1/schedstat" ]; then
    awk '{print $1}' "/proc/$1/schedstat"
  else
    awk -v hz="$hz" '{printf "%.0f\n", ($14 + $15) * 1e9 / hz}' "/proc/$1/stat"
  fi
}
