#!/bin/sh
# Makes the program archive of an update for this platform: "rerevoru.zip" holds the
# program folder as the install step lays it out, and "rerevoru.zip.sig" beside it is
# its detached Ed25519 signature. Both go on the update server next to the tables.
#
#   scripts/make-program-archive.sh BUILD_DIR PRIVATE_KEY.pem OUT_DIR
#
# The installations must have been built with the matching public key:
#   -DRV_UPDATE_PUBKEY=$(openssl pkey -in PRIVATE_KEY.pem -pubout -outform DER | tail -c 32 | od -An -tx1 | tr -d ' \n')
# A new key pair: openssl genpkey -algorithm ed25519 -out PRIVATE_KEY.pem
set -eu
build=$1
key=$2
out=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/program" >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)
# The archive replaces program files only; the data folders are the installation's.
(cd "$stage/program" && rm -rf datos calculos declaranot &&
 cmake -E tar cf "$out/rerevoru.zip" --format=zip -- $(ls -A))
openssl pkeyutl -sign -rawin -inkey "$key" -in "$out/rerevoru.zip" -out "$out/rerevoru.zip.sig"
echo "$out/rerevoru.zip"
echo "$out/rerevoru.zip.sig"
