#!/usr/bin/env bash
# The files an install adds, checked by the tools that read them: the
# manual page renders with no warning, the desktop entry validates, the
# settings page is well-formed XML whose every switch begins with a hyphen,
# and xscreensaver-settings loads it without a word about it.
source "$SOURCE_DIR/tests/e2e/lib.sh"
for tool in groff man xmllint desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
data="$SOURCE_DIR/data"

warnings=$(groff -ww -z -man "$data/brovelin.6" 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
man -l --warnings=w "$data/brovelin.6" >/dev/null 2>"$E2E_TMP/man.err"
[ -s "$E2E_TMP/man.err" ] && fail "man: $(cat "$E2E_TMP/man.err")"
# Every variable the program reads has its entry in the manual's ENVIRONMENT.
environment=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$data/brovelin.6")
for variable in $(grep -rhoE 'getenv\("[A-Z_]+"\)' "$SOURCE_DIR"/{host,platform,scene,config} |
                  sed 's/getenv("\(.*\)")/\1/' | sort -u); do
  grep -qx "\.B $variable" <<<"$environment" || fail "the manual does not name $variable in ENVIRONMENT"
done

desktop-file-validate "$data/brovelin.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=brovelin /c' "$data/brovelin.desktop" || fail "the desktop entry does not open the dialog"

xmllint --noout "$data/brovelin.xml" || fail "brovelin.xml is not well-formed"
switches=$(xmllint --xpath '//@arg | //@arg-set' "$data/brovelin.xml" | sed 's/^ *arg\(-set\)\?="\([^"]*\)"$/\2/')
[ -n "$switches" ] || fail "no switches in brovelin.xml"
while read -r switch; do
  [ "${switch#-}" != "$switch" ] || fail "switch without a hyphen: \"$switch\""
  # Each one is an option the binary takes: no complaint when given.
  [ "$switch" = -s ] && continue
  out=$(DISPLAY= "$BROVELIN" /s $switch 2>&1)
  grep -q 'option\|takes' <<<"$out" && fail "brovelin refuses \"$switch\": $out"
done <<<"$switches"
[ "$(xmllint --xpath 'string(//command/@arg)' "$data/brovelin.xml")" = -s ] || fail "the command is not -s"

# xscreensaver-settings reads only its own folder: a private mount puts the
# page there for this process alone, which needs root and a mount namespace.
command -v xscreensaver-settings >/dev/null || { echo "SKIP: no xscreensaver-settings"; exit 77; }
unshare -m true 2>/dev/null || { echo "SKIP: no mount namespace for xscreensaver-settings"; exit 77; }
chmod 755 "$E2E_TMP"
mkdir -p "$E2E_TMP/config" "$E2E_TMP/home" "$E2E_TMP/bin"
cp "$data/brovelin.xml" "$E2E_TMP/config/"
# The hack on the path, as the package puts it, so that the preview pane runs
# it with the options the page gives and the window it names.
install -m 755 "$BROVELIN" "$E2E_TMP/bin/brovelin"
printf 'mode: one\nselected: 0\nprograms: \\\n  "Brovelin" brovelin -s -hands quadrilateral -no-balls -scale 2 -fps \\n\\\n' \
  >"$E2E_TMP/home/.xscreensaver"
chown -R nobody "$E2E_TMP/home"
start_xvfb 1024x768x24
status=0
unshare -m sh -c 'mount --bind "$1" /usr/share/xscreensaver/config && shift && exec "$@"' sh \
  "$E2E_TMP/config" runuser -u nobody -- env HOME="$E2E_TMP/home" DISPLAY="$DISPLAY" PATH="$E2E_TMP/bin:$PATH" \
  timeout 5 xscreensaver-settings >/dev/null 2>"$E2E_TMP/settings.err" || status=$?
[ "$status" = 124 ] || fail "xscreensaver-settings did not stay up (status $status): $(cat "$E2E_TMP/settings.err")"
grep -i 'brovelin' "$E2E_TMP/settings.err" && fail "xscreensaver-settings, or the hack in its preview, said something about brovelin"
echo PASS
