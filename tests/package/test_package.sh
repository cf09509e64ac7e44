#!/usr/bin/env bash
# The Debian package as a user gets it: ./dev package builds it, its files
# are where an xscreensaver hack's belong, its manual page renders, and the
# unpacked hack runs under the real xscreensaver daemon as an unprivileged
# user: activated it shows the clock, deactivated it is gone.
source "$SOURCE_DIR/tests/e2e/lib.sh"
source "$(dirname "$0")/xscreensaver_daemon.sh"
for tool in dpkg-buildpackage dpkg-deb lintian xscreensaver xscreensaver-command man readelf; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "SKIP: the daemon runs as another user, which needs root"; exit 77; }
chmod 755 "$E2E_TMP"  # the daemon's user reads the unpacked hack

deb=$("$SOURCE_DIR/dev" package "$E2E_TMP/dist" 2>"$E2E_TMP/package.err") ||
  fail "./dev package: $(tail -n 20 "$E2E_TMP/package.err")"
version=$(cd "$SOURCE_DIR" && dpkg-parsechangelog -S Version)
[ "$deb" = "$E2E_TMP/dist/brovelin_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $deb"
[ -f "$deb" ] || fail "no $deb"

root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root"
hack="$root/usr/libexec/xscreensaver/brovelin"
[ -x "$hack" ] || fail "no hack in /usr/libexec/xscreensaver"
readelf -S "$hack" | grep -q '\.symtab' && fail "the hack is not stripped"
[ "$(readlink "$root/usr/bin/brovelin")" = ../libexec/xscreensaver/brovelin ] ||
  fail "/usr/bin/brovelin: $(ls -l "$root/usr/bin/brovelin")"
for file in usr/share/xscreensaver/config/brovelin.xml usr/share/man/man6/brovelin.6.gz \
            usr/share/applications/brovelin.desktop usr/share/doc/brovelin/copyright; do
  [ -f "$root/$file" ] || fail "no /$file"
done
for size in 16 32 48; do
  icon="$root/usr/share/icons/hicolor/${size}x$size/apps/brovelin.png"
  cmp -s "$icon" "$SOURCE_DIR/resources/brovelin-$size.png" || fail "icon ${size}x$size"
done
rendered=$(man -l --warnings=w "$root/usr/share/man/man6/brovelin.6.gz" 2>"$E2E_TMP/man.err")
[ -s "$E2E_TMP/man.err" ] && fail "man: $(cat "$E2E_TMP/man.err")"
grep -q 'XSCREENSAVER_WINDOW' <<<"$rendered" || fail "the manual page lacks its environment"
man -M "$root/usr/share/man" -w brovelin >/dev/null 2>&1 || fail "man finds no page named brovelin"

# Under the daemon: the hack from the unpacked package, as nobody.
start_xvfb 800x600x24
home="$E2E_TMP/home"
xs_home "$home" "$hack -s -no-balls"
xs_start "$home"
[ -z "$(saver_window)" ] || fail "a saver window before activation"
xs_as "$home" xscreensaver-command -activate >/dev/null || fail "-activate refused"
wait_until 20 clock_shown 0 226 || fail "no clock on the screen: $("$XHELPER" bbox 0)"
xs_as "$home" xscreensaver-command -deactivate >/dev/null || fail "-deactivate refused"
screen_black() { [ "$("$XHELPER" bbox 0 | cut -d' ' -f5)" = 0 ]; }
wait_until 20 screen_black || fail "the clock stays after deactivation: $("$XHELPER" bbox 0)"
xs_stop "$home"
grep -i 'brovelin' "$E2E_TMP/xscreensaver.err" && fail "xscreensaver said something about the hack"
echo PASS
