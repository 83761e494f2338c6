#!/usr/bin/env bash
# A Samba share served on this computer and mounted twice, as two computers of a school
# mount its shared folder, for the data folder lock's process tests:
#   samba_share.sh start DIR   serves DIR/share as //127.0.0.1/kanji by an smbd of its own
#                              (port 445 of the loopback only, guests mapped to root) and
#                              mounts it at DIR/m1 and DIR/m2 with the FUSE client smbnetfs,
#                              each a client of its own name (PC1, PC2) with its own session;
#                              prints the share's folder and the two mounted folders, one a
#                              line
#   samba_share.sh stop DIR    unmounts both and stops the server
# Exits 77, with the reason on standard error, where it cannot be done here: smbd or smbnetfs
# missing (Debian packages samba and smbnetfs, scripts/install-deps.sh --tests), no FUSE, not
# root, or port 445 taken. The kernel's CIFS client is not used: the machines this runs on
# have no CIFS module, and smbnetfs behaves as it does for what the lock needs (O_EXCL decided
# by the server, neither RENAME_NOREPLACE nor hard links).
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
dir=$(realpath -m "$dir")

skip() { echo "$*" >&2; exit 77; }

stop() {
  for i in 1 2; do
    if [ -f "$dir/run/client$i.pid" ]; then
      umount -l "$dir/m$i" 2>/dev/null || true
      kill "$(cat "$dir/run/client$i.pid")" 2>/dev/null || true
      rm -f "$dir/run/client$i.pid"
    fi
  done
  if [ -f "$dir/run/smbd.pid" ]; then
    kill "$(cat "$dir/run/smbd.pid")" 2>/dev/null || true
    rm -f "$dir/run/smbd.pid"
  fi
}

# Waits up to `$1` seconds for the command after it to succeed.
wait_for() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

case "$cmd" in
  stop) stop; exit 0 ;;
  start) ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

[ "$(id -u)" -eq 0 ] || skip "serving a share on port 445 and mounting it needs root"
command -v smbd >/dev/null || skip "smbd is not installed (Debian package samba)"
command -v smbnetfs >/dev/null || skip "smbnetfs is not installed (Debian package smbnetfs)"
[ -c /dev/fuse ] && grep -qw fuse /proc/filesystems || skip "this kernel has no FUSE"
if ss -ltn 2>/dev/null | grep -q '127.0.0.1:445 '; then
  skip "port 445 of the loopback is taken by another server"
fi

mkdir -p "$dir"/{share,private,lock,state,cache,log,run,m1,m2,client1/.smb,client2/.smb}
chmod 777 "$dir/share"
cat >"$dir/smb.conf" <<EOF
[global]
  workgroup = WORKGROUP
  netbios name = KANJISERVER
  server role = standalone server
  interfaces = lo
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  server min protocol = SMB2
  map to guest = Bad User
  guest account = root
  private dir = $dir/private
  lock directory = $dir/lock
  state directory = $dir/state
  cache directory = $dir/cache
  pid directory = $dir/run
  ncalrpc dir = $dir/run/ncalrpc
  log file = $dir/log/smbd.log
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
[kanji]
  path = $dir/share
  read only = no
  guest ok = yes
  force user = root
EOF
smbd -D -s "$dir/smb.conf"
wait_for 10 bash -c "ss -ltn | grep -q '127.0.0.1:445 '" || { stop; skip "smbd did not start (see $dir/log/smbd.log)"; }

for i in 1 2; do
  cat >"$dir/client$i/.smb/smb.conf" <<EOF
[global]
  workgroup = WORKGROUP
  netbios name = PC$i
  client min protocol = SMB2
  disable netbios = yes
EOF
  printf 'auth "guest" ""\nhost 127.0.0.1 visible=true\n' >"$dir/client$i/.smb/smbnetfs.conf"
  chmod 600 "$dir/client$i/.smb/smbnetfs.conf"
  HOME="$dir/client$i" setsid smbnetfs "$dir/m$i" -f -o smb_query_browsers=false,use_libsecret=false,direct_io,attr_timeout=0,entry_timeout=0,negative_timeout=0 \
    </dev/null >"$dir/log/client$i.log" 2>&1 &
  echo $! >"$dir/run/client$i.pid"
done
for i in 1 2; do
  wait_for 20 ls "$dir/m$i/127.0.0.1/kanji" || { stop; skip "smbnetfs could not mount the share (see $dir/log/client$i.log)"; }
done
# A lock file keeps computers apart only when the server decides O_CREAT | O_EXCL for all
# its clients. Both mounts create the same names at the same moments: each name must be won
# by one of them alone.
probe=$(python3 - "$dir/m1/127.0.0.1/kanji" "$dir/m2/127.0.0.1/kanji" <<'PY'
import os, sys, time, multiprocessing
def race(folder, results):
    won = 0
    for i in range(40):
        time.sleep(0.02 - time.time() % 0.02)  # the next tick of 20 ms, shared by both
        try:
            os.close(os.open(os.path.join(folder, "excl-probe-%d" % i), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644))
            won += 1
        except FileExistsError:
            pass
    results.put(won)
results = multiprocessing.Queue()
copies = [multiprocessing.Process(target=race, args=(folder, results)) for folder in sys.argv[1:3]]
for c in copies: c.start()
for c in copies: c.join()
print(results.get() + results.get())
PY
)
rm -f "$dir"/share/excl-probe-*
if [ "$probe" != 40 ]; then
  stop
  skip "the FUSE client smbnetfs does not pass O_EXCL on to the server: two clients creating 40 names at the same moments both created one $((probe - 40)) times, so no lock file can keep two computers apart through it"
fi
echo "$dir/share"
echo "$dir/m1/127.0.0.1/kanji"
echo "$dir/m2/127.0.0.1/kanji"
