#!/bin/sh
# Signs one Windows file in place (Authenticode, SHA-256) when a release is signed:
#   SIGN_PFX            the certificate and key (PKCS#12); unset: the file stays as it is
#   SIGN_PASSWORD       its password, handed to osslsigncode on a pipe, never as an argument
#   SIGN_TIMESTAMP_URL  a time-stamping server (optional)
# scripts/package.sh --sign sets them; the setup program's script calls this for the setup
# program and its uninstaller, the package build for each staged exe.
set -eu
file=$1
[ -n "${SIGN_PFX:-}" ] || exit 0
set -- sign -h sha256 -pkcs12 "$SIGN_PFX" -readpass /dev/stdin
if [ -n "${SIGN_TIMESTAMP_URL:-}" ]; then
    set -- "$@" -ts "$SIGN_TIMESTAMP_URL"
fi
rm -f "$file.signed"
printf '%s' "${SIGN_PASSWORD:-}" | osslsigncode "$@" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
